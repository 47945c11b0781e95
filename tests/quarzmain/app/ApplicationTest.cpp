/*
 * Drives the application object through its whole life, from the create and open events to close
 * and destroy, and checks the globals, the frame and the two connections on the way. The start-up
 * routine does not run inside open: it waits in the posted queue, so each test decides when it
 * happens by calling process_posted(). The login, the company choice and the message boxes take
 * scripted answers, which have to be in place before that call.
 */
#include "app/a_zudevirare.h"
#include "app/globals.h"
#include "core/Application.h"
#include "db/DataSources.h"
#include "db/Transaction.h"
#include "platform/Paths.h"
#include "services/n_administrador_de_conexiones.h"
#include "settings/n_configuracion_del_programa.h"
#include "startup/f_conexion_inicial.h"
#include "testing/Answers.h"
#include "win/Window.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QTimer>

namespace {

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        n_configuracion_del_programa::cargar(); // the program's settings, as at load time
        QFile::remove(rt::DataSources::file());
        QFile::remove(qz_archivo_de_perfiles());
        database_ = QDir(rt::Paths::data_dir()).filePath(QStringLiteral("quarzelo.fdb"));
        QFile::remove(database_);
    }
    // Where start-up is expected to create the embedded database. SetUp deletes what an earlier
    // run left there, so finding the file afterwards proves that this run made it.
    QString database_;
};

} // namespace

TEST_F(ApplicationTest, OpenSetsTheGlobalsAndOpensTheMaximisedFrame)
{
    a_zudevirare app;
    app.trigger_event(QStringLiteral("create"));
    EXPECT_EQ(rt::Application::instance().app_name, QStringLiteral("a_zudevirare"));
    app.trigger_event(QStringLiteral("open"));

    EXPECT_EQ(qz::gs_version, QStringLiteral("2.25.0423a"));
    EXPECT_EQ(qz::ga_aplicacion.get(), &app);
    EXPECT_EQ(qz::gs_directorio_inicial, QDir::currentPath());
    ASSERT_TRUE(qz::gn_conexion && qz::gn_conexion_auxiliar && qz::gn_servicio);
    EXPECT_EQ(qz::gn_conexion->of_get_transaccion(), nullptr) << "no connection before the start-up routine";
    EXPECT_EQ(rt::Application::instance().toolbar_frame_title, QStringLiteral("Barra de botones"));
    EXPECT_TRUE(rt::Application::instance().toolbar_text);

    rt::Window* frame = qz::gw_frame.get();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->title(), QStringLiteral("Quarzelo Contador 2.25.0423a"));
    EXPECT_EQ(frame->window_state(), rt::WindowState::Maximized);
    // The program's own icon, not the toolkit's, on the frame and every window after it.
    const QImage icono = QIcon(QStringLiteral(":/programa/quarzelo.png")).pixmap(32).toImage();
    ASSERT_FALSE(icono.isNull());
    EXPECT_EQ(frame->widget()->windowIcon().pixmap(32).toImage(), icono);

    // The start-up routine runs after open: it writes the profile file with its one profile,
    // creates the embedded database and connects.
    {
        // The block ends this script with the start-up, and the quit question further down gets a
        // script of its own. The answer (NULL!ID) chooses no company, which brings up the notice
        // answered by the box.
        rt::testing::Answers start;
        start.respond(QStringLiteral("w_login"), QStringLiteral("admin"))
            .respond(QStringLiteral("w_seleccion_de_empresa"), QStringLiteral("(NULL!ID)"))
            .box(QStringLiteral("No se ha seleccionado empresa"), 1);
        rt::Application::process_posted();
    }
    EXPECT_TRUE(QFileInfo::exists(database_));
    EXPECT_EQ(qz::gs_perfil, QStringLiteral("Local"));
    EXPECT_EQ(qz::gs_usuario, QStringLiteral("admin"));
    ASSERT_NE(qz::gn_conexion->of_get_transaccion(), nullptr);
    EXPECT_TRUE(qz::gn_conexion->of_get_transaccion()->is_connected());

    rt::testing::Answers answers;
    answers.box(QStringLiteral("¿Está seguro que desea abandonar el programa?"), 1);
    EXPECT_TRUE(frame->close());
    n_administrador_de_conexiones* main = qz::gn_conexion;
    // The first call disconnects and returns 1. The second finds nothing connected, returns -1 and
    // leaves the reason in of_get_mensaje(), so the message is read after it. The close event then
    // has to cope with a connection already ended and still clear the global.
    EXPECT_EQ(main->of_desconectar(), 1);
    EXPECT_EQ(main->of_desconectar(), -1);
    EXPECT_EQ(main->of_get_mensaje(), QStringLiteral("No conectado"));
    app.trigger_event(QStringLiteral("close"));
    EXPECT_EQ(qz::gn_conexion, nullptr);
    app.trigger_event(QStringLiteral("destroy"));
    rt::Application::process_posted();
}

TEST_F(ApplicationTest, FailedConnectionStepEndsTheProgramAndCloseStillDisconnectsBoth)
{
    // The folder does not exist, so the database can be neither opened nor created there. The data
    // source has to be written before the start-up routine reads it.
    rt::DataSources::write({QStringLiteral("Local"), QStringLiteral("/no/existe/carpeta/quarzelo.fdb"),
                            QStringLiteral("SYSDBA"), {}, {}});
    rt::testing::Answers answers;
    // Answers the box whatever its text; title and text are checked afterwards from the recorded
    // boxes.
    answers.box(1);
    a_zudevirare app;
    app.trigger_event(QStringLiteral("create"));
    app.trigger_event(QStringLiteral("open"));
    n_administrador_de_conexiones* aux = qz::gn_conexion_auxiliar;
    rt::Application::process_posted();
    EXPECT_TRUE(rt::Application::instance().open_windows().isEmpty()) << "the frame closed itself";
    ASSERT_EQ(answers.boxes().size(), 1);
    EXPECT_EQ(answers.boxes()[0].title, QStringLiteral("Error"));
    EXPECT_TRUE(answers.boxes()[0].text.contains(QStringLiteral("/no/existe/carpeta")));

    // The start-up failed before this connection was made, so disconnecting reports -1, and the
    // close event must still clear its global.
    EXPECT_EQ(aux->of_desconectar(), -1);
    EXPECT_EQ(aux->of_get_mensaje(), QStringLiteral("No conectado"));
    app.trigger_event(QStringLiteral("close"));
    EXPECT_EQ(qz::gn_conexion_auxiliar, nullptr);
    app.trigger_event(QStringLiteral("destroy"));
    rt::Application::process_posted();
}

TEST_F(ApplicationTest, RunStartsAndStopsCleanly)
{
    a_zudevirare app;
    rt::testing::Answers answers;
    answers.respond(QStringLiteral("w_login"), QStringLiteral("admin"))
        .respond(QStringLiteral("w_seleccion_de_empresa"), QStringLiteral("(NULL!ID)"))
        .box(1)
        .box(1);
    // A zero timer fires once run() has entered the event loop. Draining the posted queue first
    // completes the start-up, so the frame is asked to end only after login and company choice.
    // The frame is read from its global inside the lambda because it does not exist yet when the
    // timer is set.
    QTimer::singleShot(0, [] {
        rt::Application::process_posted();
        if (rt::Window* frame = qz::gw_frame.get())
            frame->trigger_event(QStringLiteral("ue_terminar"));
    });
    EXPECT_EQ(rt::Application::instance().run(app), 0);
    EXPECT_EQ(qz::gn_conexion, nullptr);
    rt::Application::process_posted();
}
