/*
 * Runs the program's start and end as four events bound by name in the constructor. create
 * prepares the standard objects and the icon, open fills the globals and opens the frame window,
 * close disconnects and deletes the service objects, and destroy removes what create set up. The
 * service objects live in the qz globals, but this class creates and deletes them.
 */
#include "app/a_zudevirare.h"

#include "app/globals.h"
#include "backup/n_archivo_en_curso.h"
#include "core/Application.h"
#include "core/Registration.h"
#include "services/n_administrador_de_conexiones.h"
#include "win/Window.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

#include <cstdlib>
#include <ctime>

namespace {
// The third service object; nothing in the program calls it yet.
class n_servicio : public rt::Object {
public:
    n_servicio() { set_class_name(QStringLiteral("n_servicio")); }
};
} // namespace

a_zudevirare::a_zudevirare()
{
    set_class_name(QStringLiteral("a_zudevirare"));
    define_event(QStringLiteral("create"), &a_zudevirare::create);
    define_event(QStringLiteral("open"), &a_zudevirare::open);
    define_event(QStringLiteral("close"), &a_zudevirare::close);
    define_event(QStringLiteral("destroy"), &a_zudevirare::destroy);
}

rt::Value a_zudevirare::create(const rt::Args&)
{
    rt::Application& app = rt::Application::instance();
    app.app_name = QStringLiteral("a_zudevirare");
    app.create_standard_objects();
    // Every window carries the program's icon, not the toolkit's.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/programa/quarzelo.png")));
    return {};
}

rt::Value a_zudevirare::open(const rt::Args&)
{
    using namespace qz;
    gs_version = QStringLiteral("2.25.0423a");
    ga_aplicacion = this;
    // Kept at start-up, since the process's current directory can change later.
    gs_directorio_inicial = QDir::currentPath();
    // The managers exist before the frame opens, so code started from it finds gn_conexion set.
    // Nothing is connected here.
    gn_conexion = new n_administrador_de_conexiones();
    gn_conexion_auxiliar = new n_administrador_de_conexiones();
    gn_servicio = new n_servicio();
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    // What a killed backup or restore of this station left half-written goes.
    n_archivo_en_curso::of_limpiar_la_estacion();
    rt::Application& app = rt::Application::instance();
    app.toolbar_frame_title = QStringLiteral("Barra de botones");
    app.toolbar_sheet_title = QStringLiteral("Barra de botones");
    app.toolbar_text = true;
    // Comes last because the frame's code may read the globals set above.
    rt::Window::open(QStringLiteral("w_zudevirare_frame"));
    return {};
}

rt::Value a_zudevirare::close(const rt::Args&)
{
    using namespace qz;
    // Both connections are ended while their managers still exist. The null tests let close run
    // even when open did not, or run twice.
    if (gn_conexion)
        gn_conexion->of_desconectar();
    if (gn_conexion_auxiliar)
        gn_conexion_auxiliar->of_desconectar();
    delete gn_conexion;
    // Cleared after the delete so that qz::transaccion() answers null from here on instead of
    // following a dead pointer.
    gn_conexion = nullptr;
    delete gn_conexion_auxiliar;
    gn_conexion_auxiliar = nullptr;
    delete gn_servicio;
    gn_servicio = nullptr;
    return {};
}

rt::Value a_zudevirare::destroy(const rt::Args&)
{
    rt::Application::instance().destroy_standard_objects();
    return {};
}

RT_REGISTER_CLASS(a_zudevirare);
