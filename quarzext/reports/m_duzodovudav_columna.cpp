/*
 * Builds the popup of a report's column and turns a choice into a filter criterion. of_set_columna
 * and of_set_valor store what was clicked and refresh the captions through preparar_textos;
 * showing or hiding the value then goes through filtrar, which leaves the criterion in the
 * application's message object and triggers the report's event. The report is held by a weak
 * reference, so a choice made after it is gone does nothing.
 */
#include "reports/m_duzodovudav_columna.h"

#include "core/Application.h"
#include "core/MessageObject.h"
#include "core/Registration.h"
#include "dw/view/DataWindow.h"
#include "reports/f_expresion_de_filtro.h"

#include <utility>

namespace {

// A value as a menu caption shows it: on one line, its "&" no mnemonic, long ones cut.
QString en_titulo(const QString& valor)
{
    QString t = valor;
    t.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
    // A text of 61 characters or more becomes its first 59 and the ellipsis, 60 in all.
    if (t.size() > 60)
        t = t.left(59) + u'…';
    // Comes last, so that the doubled "&" neither counts towards the 60 nor is split by the cut.
    return t.replace(u'&', QStringLiteral("&&"));
}

} // namespace

m_duzodovudav_columna::m_duzodovudav_columna() : rt::Menu(QStringLiteral("m_duzodovudav_columna"))
{
    const rt::MenuTable tabla = {
        {.name = QStringLiteral("m_mostrar_solo"), .text = QStringLiteral("Mostrar solo «»"),
         .clicked = [this](rt::MenuItem&) { filtrar(true); }},
        {.name = QStringLiteral("m_ocultar"), .text = QStringLiteral("Ocultar «»"),
         .clicked = [this](rt::MenuItem&) { filtrar(false); }},
        {.name = QStringLiteral("m_separador"), .text = QStringLiteral("-")},
        {.name = QStringLiteral("m_quitar_filtro"), .text = QStringLiteral("Quitar filtro"),
         .clicked = [this](rt::MenuItem&) {
             if (rt::DataWindow* dw = idw_reporte.get())
                 dw->trigger_event(QStringLiteral("ue_quitar_filtro"));
         }},
    };
    build(rt::MenuDefinition{QStringLiteral("m_duzodovudav_columna"), {&tabla}, {}});
    // Needs the items that build has just made; with no column set yet it hides all but "Quitar
    // filtro".
    preparar_textos();
    // The setters can also be called as events, with arguments by position; a first argument that
    // is no DataWindow arrives as null.
    define_event(QStringLiteral("of_set_columna"), [this](const rt::Args& a) {
        return rt::Value(of_set_columna(dynamic_cast<rt::DataWindow*>(a.value(0).to_object()), a.value(1).string_or()));
    });
    define_event(QStringLiteral("of_set_enlaces"), [this](const rt::Args& a) {
        return rt::Value(of_set_enlaces(a.value(0).to_bool().value_or(false)));
    });
    define_event(QStringLiteral("of_set_valor"), [this](const rt::Args& a) { return rt::Value(of_set_valor(a.value(0))); });
}

std::int16_t m_duzodovudav_columna::of_set_columna(rt::DataWindow* reporte, const QString& objeto)
{
    idw_reporte = reporte;
    // Cleared first, so that an object of another type does not leave the previous column in
    // force.
    is_columna.clear();
    ib_texto = false;
    if (reporte && !objeto.isEmpty()) {
        const QString tipo = reporte->describe(objeto + QStringLiteral(".type"));
        if (tipo == QLatin1String("column") || tipo == QLatin1String("compute")) {
            is_columna = objeto;
            // A text column describes itself with its length, as "char(40)", hence the test on the
            // start alone.
            ib_texto = reporte->describe(objeto + QStringLiteral(".coltype")).startsWith(QLatin1String("char"));
        }
    }
    preparar_textos();
    return 1;
}

std::int16_t m_duzodovudav_columna::of_set_enlaces(bool enlaces)
{
    // Kept for enlaces(); neither the captions nor the filter depend on it.
    ib_enlaces = enlaces;
    return 1;
}

std::int16_t m_duzodovudav_columna::of_set_valor(const rt::Value& valor)
{
    // The whole value is kept and only the caption is cut, so the filter compares the full text.
    iv_valor = valor;
    preparar_textos();
    return 1;
}

void m_duzodovudav_columna::preparar_textos()
{
    const QString valor = en_titulo(iv_valor.string_or());
    const bool hay_columna = !is_columna.isEmpty();
    for (const auto& [nombre, texto] : {std::pair{QStringLiteral("m_mostrar_solo"), QStringLiteral("Mostrar solo «%1»")},
                                        std::pair{QStringLiteral("m_ocultar"), QStringLiteral("Ocultar «%1»")}}) {
        if (rt::MenuItem* i = item(nombre)) {
            i->set_text(texto.arg(valor));
            i->set_visible(hay_columna);
        }
    }
    if (rt::MenuItem* s = item(QStringLiteral("m_separador")))
        s->set_visible(hay_columna);
}

// The criterion goes to the report in the message object: "columna<TAB>valor" to keep the
// value, an expression built by the same escaping to hide it. A missing value is tested as
// such, since it equals no text.
void m_duzodovudav_columna::filtrar(bool mostrar)
{
    rt::DataWindow* dw = idw_reporte.get();
    if (!dw || is_columna.isEmpty())
        return;
    QString criterio;
    if (iv_valor.is_null()) {
        criterio = (mostrar ? QStringLiteral("isnull(%1)") : QStringLiteral("not isnull(%1)")).arg(is_columna);
    } else {
        // Texts are offered trimmed, so they are compared trimmed.
        const QString lado = ib_texto ? QStringLiteral("trim(%1)").arg(is_columna) : is_columna;
        // The tab makes f_expresion_de_filtro build a comparison. For the text column ciudad and
        // the value L'Alba, showing sends "trim(ciudad)<TAB>L'Alba", while hiding sends
        // isnull(ciudad) or not (string(trim(ciudad)) = 'L~'Alba').
        const QString igual = lado + u'\t' + iv_valor.to_string();
        // A comparison with null gives null, not true, so without the isnull the rows with no
        // value would vanish along with the hidden one.
        criterio = mostrar ? igual
                           : QStringLiteral("isnull(%1) or not (%2)").arg(is_columna, f_expresion_de_filtro(igual));
    }
    // Set before the trigger, which runs the report's event at once.
    rt::Application::instance().message().string_parm = criterio;
    dw->trigger_event(QStringLiteral("ue_filtro_parametro"));
}

RT_REGISTER_CLASS(m_duzodovudav_columna);
