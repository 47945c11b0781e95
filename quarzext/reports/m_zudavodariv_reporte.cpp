/*
 * Builds the report's popup and passes its choices on as events: the filter dialog is asked of the
 * window, the rest of the DataWindow. The items are made before of_preparar names a target, so
 * they look the target up through weak references when clicked and do nothing if there is none.
 * The user, class and object are just kept for the accessors.
 */
#include "reports/m_zudavodariv_reporte.h"

#include "core/Registration.h"
#include "dw/view/DataWindow.h"
#include "win/Window.h"

m_zudavodariv_reporte::m_zudavodariv_reporte() : rt::Menu(QStringLiteral("m_zudavodariv_reporte"))
{
    // Each item fires its event on the report, or on the window for the filter dialog.
    const auto al_reporte = [this](const char* evento) {
        // The lambda keeps the bare pointer, which holds because the names passed below are string
        // literals; the text of a temporary would be gone by the click.
        return [this, evento](rt::MenuItem&) {
            if (rt::DataWindow* dw = idw_reporte.get())
                dw->trigger_event(QString::fromLatin1(evento));
        };
    };
    const rt::MenuTable tabla = {
        {.name = QStringLiteral("m_filtrar"), .text = QStringLiteral("Filtrar…"),
         .clicked = [this](rt::MenuItem&) {
             if (rt::Window* w = iw_ventana.get())
                 w->trigger_event(QStringLiteral("ue_filtro_simple"));
         }},
        {.name = QStringLiteral("m_quitar_filtro"), .text = QStringLiteral("Quitar filtro"),
         .clicked = al_reporte("ue_quitar_filtro")},
        {.name = QStringLiteral("m_separador"), .text = QStringLiteral("-")},
        {.name = QStringLiteral("m_agregar_anexo"), .text = QStringLiteral("Agregar anexo…"),
         .clicked = al_reporte("ue_anexo_agregar")},
        {.name = QStringLiteral("m_ver_anexos"), .text = QStringLiteral("Ver anexos"),
         .clicked = al_reporte("ue_anexo_consultar")},
    };
    build(rt::MenuDefinition{QStringLiteral("m_zudavodariv_reporte"), {&tabla}, {}});
    define_event(QStringLiteral("of_preparar"), [this](const rt::Args& a) {
        // Arguments go by position: window, report, user, class and object. An object of another
        // kind becomes null, and the items that need it do nothing.
        return rt::Value(of_preparar(dynamic_cast<rt::Window*>(a.value(0).to_object()),
                                     dynamic_cast<rt::DataWindow*>(a.value(1).to_object()), a.value(2).string_or(),
                                     a.value(3).string_or(), a.value(4).string_or()));
    });
}

std::int16_t m_zudavodariv_reporte::of_preparar(rt::Window* ventana, rt::DataWindow* reporte, const QString& usuario,
                                                const QString& clase, const QString& objeto)
{
    // All five are replaced together, so one menu can serve one report after another.
    iw_ventana = ventana;
    idw_reporte = reporte;
    is_usuario = usuario;
    is_clase = clase;
    is_objeto = objeto;
    return 1;
}

RT_REGISTER_CLASS(m_zudavodariv_reporte);
