#include "menus_de_prueba.h"

#include "app/globals.h"
#include "core/Application.h"
#include "core/ClassRegistry.h"
#include "menu/Menu.h"
#include "menu/MenuItem.h"

#include <algorithm>
#include <utility>

namespace {

// The quotes make leading and trailing blanks visible, and a tab becomes the two characters \t, so
// a caption such as "Abrir<tab>Ctrl+A" reads «Abrir\tCtrl+A» on one line.
QString citado(QString s)
{
    s.replace(u'\t', QStringLiteral("\\t"));
    return u'«' + s + u'»';
}

// Parents are written before their children: each item adds its line to the shared `out` and then
// recurses one level deeper, which is where the two-blank indent comes from.
void describir_en(const rt::MenuItem& padre, int nivel, QString& out)
{
    for (const rt::MenuItem* i : padre.items()) {
        QStringList p{i->name(), citado(i->text())};
        if (!i->tag().isEmpty())
            p << QStringLiteral("tag=") + citado(i->tag());
        if (i->shortcut() != 0)
            p << QStringLiteral("atajo=%1").arg(i->shortcut());
        if (!i->microhelp().isEmpty())
            p << QStringLiteral("ayuda=") + citado(i->microhelp());
        if (!i->toolbar_picture().isEmpty())
            p << QStringLiteral("imagen=") + i->toolbar_picture();
        if (!i->toolbar_pressed_picture().isEmpty())
            p << QStringLiteral("presionada=") + i->toolbar_pressed_picture();
        if (!i->toolbar_text().isEmpty())
            p << QStringLiteral("barra=") + citado(i->toolbar_text());
        if (i->toolbar_order() != 0)
            p << QStringLiteral("orden=%1").arg(i->toolbar_order());
        if (i->toolbar_space() != 0)
            p << QStringLiteral("espacio=%1").arg(i->toolbar_space());
        if (!i->toolbar_visible())
            p << QStringLiteral("sin_boton");
        if (i->cascading())
            p << QStringLiteral("cascada");
        // Both 0 and 1 columns count as the default and print nothing.
        if (i->palette_columns() > 1)
            p << QStringLiteral("columnas=%1").arg(i->palette_columns());
        if (i->about())
            p << QStringLiteral("acerca");
        if (!i->visible())
            p << QStringLiteral("oculta");
        if (!i->enabled())
            p << QStringLiteral("inhabilitada");
        if (!i->rights().isEmpty())
            p << QStringLiteral("derechos=") + i->rights().join(u',');
        out += QString(nivel * 2, u' ') + p.join(u' ') + u'\n';
        describir_en(*i, nivel + 1, out);
    }
}

// Every setting an item takes from its row, as text, in a fixed order.
QList<std::pair<QString, QString>> ajustes(const rt::MenuItem& i)
{
    const auto si_no = [](bool b) { return b ? QStringLiteral("sí") : QStringLiteral("no"); };
    // `diferencias_en` pairs two of these lists by index, so the entries must keep the same number
    // and order for whatever item is passed.
    return {{"text", citado(i.text())},
            {"tag", citado(i.tag())},
            {"atajo", QString::number(i.shortcut())},
            {"ayuda", citado(i.microhelp())},
            {"imagen", i.toolbar_picture()},
            {"presionada", i.toolbar_pressed_picture()},
            {"barra", citado(i.toolbar_text())},
            {"orden", QString::number(i.toolbar_order())},
            {"espacio", QString::number(i.toolbar_space())},
            {"boton", si_no(i.toolbar_visible())},
            {"cascada", si_no(i.cascading())},
            {"columnas", QString::number(i.palette_columns())},
            {"acerca", si_no(i.about())},
            {"visible", si_no(i.visible())},
            {"habilitada", si_no(i.enabled())},
            {"derechos", i.rights().join(u',')}};
}

// Items are paired by position, not looked up by name. A pair whose names differ is reported as
// missing and not descended into.
void diferencias_en(const rt::MenuItem& de, const rt::MenuItem& con, QStringList& out)
{
    const QList<rt::MenuItem*> a = de.items();
    const QList<rt::MenuItem*> b = con.items();
    for (qsizetype k = 0; k < std::max(a.size(), b.size()); ++k) {
        // When `b` has run out, `k` is still below the larger size, so `a[k]` exists; the name
        // comparison is reached only when both sides have an item.
        if (k >= b.size() || (k < a.size() && a[k]->name() != b[k]->name())) {
            out << a[k]->name() + QStringLiteral(" falta");
            continue;
        }
        if (k >= a.size()) {
            out << b[k]->name() + QStringLiteral(" sobra");
            continue;
        }
        const auto x = ajustes(*a[k]);
        const auto y = ajustes(*b[k]);
        // The four-string `arg()` fills its places in one pass, so a %1 inside a caption is not
        // taken for a placeholder.
        for (qsizetype j = 0; j < x.size(); ++j)
            if (x[j].second != y[j].second)
                out << QStringLiteral("%1 %2 %3 %4").arg(a[k]->name(), x[j].first, x[j].second, y[j].second);
        diferencias_en(*a[k], *b[k], out);
    }
}

class w_ventana_de_prueba : public rt::Window {
public:
    explicit w_ventana_de_prueba(const QString& clase, const QString& menu = {})
    {
        set_class_name(clase);
        if (!menu.isEmpty())
            set_menu_class(menu);
        // The message object is shared by the whole application, so its fields are copied while
        // the event runs, before another opening can overwrite them.
        define_event(QStringLiteral("open"), [this](const rt::Args&) {
            const rt::MessageObject& m = rt::Application::instance().message();
            aperturas().append({class_name(), m.string_parm, m.object_parm.get(), window_type() == rt::WindowType::MdiSheet});
            return rt::Value();
        });
        // Goes into the same list as the openings, which keeps the order between a window opening
        // and its printing; the suffix tells the two apart.
        define_event(QStringLiteral("ue_imprimir"), [this](const rt::Args&) {
            aperturas().append({class_name() + QStringLiteral(" ue_imprimir"), {}, nullptr, true});
            return rt::Value();
        });
    }
};

} // namespace

QString describir(const rt::MenuItem& raiz)
{
    QString out;
    describir_en(raiz, 0, out);
    return out;
}

QStringList diferencias(const rt::MenuItem& de, const rt::MenuItem& con)
{
    QStringList out;
    diferencias_en(de, con, out);
    return out;
}

QStringList inhabilitadas(const rt::MenuItem& raiz)
{
    QStringList out;
    raiz.for_each_descendant([&](rt::MenuItem& i) {
        if (!i.enabled())
            out.append(i.name());
    });
    return out;
}

QStringList menos(const QStringList& a, const QStringList& b)
{
    QStringList out;
    for (const QString& s : a)
        if (!b.contains(s))
            out.append(s);
    return out;
}

// The body runs after the base constructor, so these definitions come after any the base makes
// under the same names.
w_marco_de_prueba::w_marco_de_prueba()
{
    define_event(QStringLiteral("ue_postopen"), [](const rt::Args&) { return rt::Value(); });
    define_event(QStringLiteral("ue_smenu_display"), [this](const rt::Args&) {
        eventos.append(QStringLiteral("ue_smenu_display"));
        return rt::Value();
    });
    define_event(QStringLiteral("ue_open"), [this](const rt::Args&) {
        eventos.append(QStringLiteral("ue_open"));
        return respuesta_de_ue_open;
    });
}

// The key is set before the event is triggered, so a handler that reads it sees the new state.
void w_marco_de_prueba::empresa(bool abierta)
{
    qz::gs_empresa = abierta ? QStringLiteral("1") : QString();
    menu()->trigger_event(QStringLiteral("of_habilitar_por_empresa"), {rt::Value(static_cast<rt::Object*>(menu())), abierta});
}

void w_marco_de_prueba::cerrar_las_demas()
{
    for (rt::Window* w : rt::Application::instance().open_windows())
        if (w != this)
            w->close();
    rt::Application::process_posted();
}

// The flag has to be set before `close()`. The shared values are cleared last, after the posted
// work, so whatever runs during the closing still finds them.
void w_marco_de_prueba::cerrar()
{
    cerrar_las_demas();
    ib_salir_sin_confirmar = true;
    close();
    rt::Application::process_posted();
    qz::gs_empresa.clear();
    rt::Application::instance().message().string_parm.clear();
}

QList<Apertura>& aperturas()
{
    static QList<Apertura> lista;
    return lista;
}

void registrar_ventanas_de_prueba(const QStringList& clases)
{
    auto& registro = rt::ClassRegistry::instance();
    // The factory keeps its own copy of the name, because it is called long after the loop
    // variable has gone.
    for (const QString& clase : clases)
        registro.register_class(clase, [clase] { return std::make_unique<w_ventana_de_prueba>(clase); });
    registro.register_class(QStringLiteral("w_hoja_de_menu"), [] {
        return std::make_unique<w_ventana_de_prueba>(QStringLiteral("w_hoja_de_menu"), QStringLiteral("m_zudevirare_sheet"));
    });
    registro.register_class(QStringLiteral("w_reporte_de_menu"), [] {
        return std::make_unique<w_ventana_de_prueba>(QStringLiteral("w_reporte_de_menu"), QStringLiteral("m_zudevirare_reporte"));
    });
}

FuncionesDePrueba::FuncionesDePrueba(const QStringList& nombres)
{
    for (const QString& nombre : nombres)
        en_lugar_.push_back(std::make_unique<FunctionOverride>(nombre, [this, nombre](const rt::Args& args) {
            QStringList partes;
            for (const rt::Value& a : args)
                partes.append(a.is_null() ? QStringLiteral("null") : a.to_string());
            llamadas.append(nombre + u'(' + partes.join(QStringLiteral(", ")) + u')');
            return respuestas.value(nombre);
        }));
}

FuncionesDePrueba::~FuncionesDePrueba() = default;
