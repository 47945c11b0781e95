/*
 * Makes the callbacks that menu items run, together with the helpers they share. Each factory
 * captures its parameters by value and returns a closure, and anything that can change, such as
 * the frame or the open company, is read only when the item is chosen. Sheets are opened through
 * abrir_hoja(), which needs the frame and then a registered class. Factories that are given window
 * classes wrap their closure in que_abre(), so that clases_que_abre() can list those classes
 * without running anything.
 */
#include "menus/acciones_de_menu.h"

#include "app/globals.h"
#include "app/w_zudevirare_frame.h"
#include "core/Application.h"
#include "core/ClassRegistry.h"
#include "core/FunctionRegistry.h"
#include "core/Log.h"
#include "win/MessageBox.h"
#include "win/Window.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace qz::acciones {

namespace {

// A named type, so the classes can be read back from the std::function holding it.
struct AccionQueAbre {
    QStringList clases;
    rt::MenuAction accion;
    void operator()(rt::MenuItem& item) const { accion(item); }
};

} // namespace

rt::MenuAction que_abre(QStringList clases, rt::MenuAction accion)
{
    return AccionQueAbre{std::move(clases), std::move(accion)};
}

QStringList clases_que_abre(const rt::MenuAction& accion)
{
    // target() matches the exact stored type, so a plain lambda such as the one from dispara()
    // yields null and an empty list. Wrapping an AccionQueAbre in another closure would hide its
    // classes.
    const AccionQueAbre* a = accion.target<AccionQueAbre>();
    return a ? a->clases : QStringList();
}

// Null both when there is no frame and when the frame window is of another class, so callers must
// test the result.
w_zudevirare_frame* marco() { return dynamic_cast<w_zudevirare_frame*>(qz::gw_frame.get()); }

rt::Value disparar_en_marco(const QString& evento)
{
    rt::Window* frame = qz::gw_frame.get();
    // Without a frame the answer is a null Value, the same as an event that gives no result;
    // abrir_documento() relies on telling null from a number.
    return frame ? frame->trigger_event(evento) : rt::Value();
}

void postear_en_marco(const QString& evento)
{
    if (rt::Window* frame = qz::gw_frame.get())
        frame->post_event(evento);
}

bool disponible(const QString& clase)
{
    if (rt::ClassRegistry::instance().contains(clase))
        return true;
    rt::log_error(QStringLiteral("No existe la clase \"%1\"").arg(clase));
    // Report classes are named wr_ and wrc_; the rest are windows.
    rt::message_box(QStringLiteral("Mensaje"), clase.startsWith(QLatin1String("wr"), Qt::CaseInsensitive)
                                                   ? QStringLiteral("Este reporte todavía no está disponible.")
                                                   : QStringLiteral("Esta ventana todavía no está disponible."));
    return false;
}

rt::MenuAction abre(const QString& clase)
{
    return que_abre({clase}, [clase](rt::MenuItem&) {
        if (disponible(clase))
            rt::Window::open(clase);
    });
}

void abrir_hoja(const QString& clase)
{
    // The frame is tested first: without one, nothing opens and the user gets no message about the
    // class either.
    if (w_zudevirare_frame* frame = marco(); frame && disponible(clase))
        frame->of_abrir_ventana(clase);
}

rt::MenuAction abre_hoja(const QString& clase)
{
    return que_abre({clase}, [clase](rt::MenuItem&) { abrir_hoja(clase); });
}

rt::MenuAction abre_hoja_sin_parametro(const QString& clase)
{
    return que_abre({clase}, [clase](rt::MenuItem&) {
        // Cleared before the open, because abre_hoja_del_lado() leaves its "P" or "C" in this same
        // slot.
        rt::Application::instance().message().string_parm = QString();
        abrir_hoja(clase);
    });
}

rt::MenuAction dispara(const QString& evento)
{
    return [evento](rt::MenuItem&) { disparar_en_marco(evento); };
}

rt::MenuAction postea(const QString& evento)
{
    return [evento](rt::MenuItem&) { postear_en_marco(evento); };
}

rt::MenuAction arregla(rt::ArrangeSheets modo)
{
    return [modo](rt::MenuItem&) {
        if (rt::Window* frame = qz::gw_frame.get())
            frame->arrange_sheets(modo);
    };
}

bool hay_empresa(const QString& mensaje)
{
    if (!qz::gs_empresa.isEmpty())
        return true;
    rt::message_box(QStringLiteral("Alerta"), mensaje, rt::Icon::Exclamation);
    return false;
}

rt::MenuAction exporta_empresa(bool encabezados, std::int16_t tipo)
{
    return [encabezados, tipo](rt::MenuItem&) {
        const auto llamar = [](const QString& funcion, const rt::Args& args) {
            return rt::FunctionRegistry::instance().call(funcion, args);
        };
        rt::Window::open_response(QStringLiteral("w_seleccion_de_empresa"), QStringLiteral("ESCAPE"));
        // Copied at once, since string_parm is one slot shared by the whole application and later
        // opens can overwrite it.
        const QString empresa = rt::Application::instance().message().string_parm;
        // "(NULL!ID)" is the chooser's "no company": nothing to export either.
        if (empresa.isEmpty() || empresa == u"(NULL!ID)")
            return;
        // A count of 1 or more refuses the export; an answer that yields no integer counts as 0
        // and lets it go on.
        if (llamar(QStringLiteral("f_operaciones_con_cuenta_error"), {empresa, false}).int_or(0) >= 1) {
            rt::message_box(QStringLiteral("Error"),
                            QStringLiteral("No puedo exportar los datos de una empresa que tiene operaciones con cuenta error.  "
                                           "Por favor corrija esto. Ayuda ->Departamento de soporte->Correcciones automatizadas "
                                           "->Corrección de problemas de cuentas de otras empresas "));
            return;
        }
        // Takes no company, so blank NITs found by this check stop the export whichever company
        // was chosen.
        if (llamar(QStringLiteral("f_nits_en_blanco"), {}).int_or(0) >= 1) {
            rt::message_box(QStringLiteral("Error"),
                            QStringLiteral("No puedo exportar los datos de ninguna empresa si hay NITs de solo espacios en blanco"));
            rt::message_box(QStringLiteral("Error"), QStringLiteral("Consulte reporte de errores de NITs"));
            return;
        }
        llamar(QStringLiteral("f_exportar_empresa"), {empresa, encabezados, tipo});
    };
}

rt::MenuAction abre_hoja_del_lado(const QString& lado, const QString& clase)
{
    return que_abre({clase}, [lado, clase](rt::MenuItem&) {
        rt::Application::instance().message().string_parm = lado;
        abrir_hoja(clase);
    });
}

rt::MenuAction por_sucursales(PorSucursales pasos)
{
    QStringList clases;
    // Collects each class once, in step order, and skips steps that open nothing. If una and
    // varias share a class and the others have none, the list has one entry.
    for (const PasoPorSucursales* paso : {&pasos.sin_dato, &pasos.ninguna, &pasos.una, &pasos.varias})
        if (!paso->clase.isEmpty() && !clases.contains(paso->clase))
            clases << paso->clase;
    return que_abre(clases, [pasos](rt::MenuItem&) {
        // No open company is passed as null, not as an empty string.
        const rt::Value empresa = qz::gs_empresa.isEmpty() ? rt::Value() : rt::Value(qz::gs_empresa);
        const rt::Value cantidad =
            rt::FunctionRegistry::instance().call(QStringLiteral("f_cantidad_de_sucursales"), {empresa});
        const std::optional<std::int64_t> n = cantidad.is_null() ? std::nullopt : cantidad.to_int64();
        // The missing count must be tested first, because the later tests read *n. A count of 0
        // takes ninguna, 1 or -1 takes una, and 2 or 5 takes varias.
        const PasoPorSucursales& paso = !n ? pasos.sin_dato : *n == 0 ? pasos.ninguna : *n >= 2 ? pasos.varias : pasos.una;
        // Title and class are independent: a step may only inform, only open, or inform and then
        // open.
        if (!paso.titulo.isEmpty())
            rt::message_box(paso.titulo, paso.texto);
        if (!paso.clase.isEmpty())
            abrir_hoja(paso.clase);
    });
}

} // namespace qz::acciones
