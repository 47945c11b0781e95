/*
 * Starts the runtime once for a test program, takes it down at the end, and after each test clears
 * what that test could leave for the next. run_tests() hands both the environment and the listener
 * to gtest, which owns and deletes them. SetUp() copies the library's reset function to a
 * file-level variable because the listener holds no pointer to the environment.
 */
#include "support/TestEnvironment.h"

#include "core/Application.h"
#include "db/FirebirdEnvironment.h"
#include "dw/DwDefinition.h"
#include "platform/Paths.h"
#include "support/UnscriptedUser.h"
#include "win/Keyboard.h"
#include "win/Responder.h"
#include "win/Window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
QString g_data_dir;
UnscriptedUser g_unscripted;
std::function<void()> g_reset;
} // namespace

TestEnvironment::TestEnvironment(Library library) : library_(std::move(library)) {}
TestEnvironment::~TestEnvironment() = default;

void TestEnvironment::SetUp()
{
    dir_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/qztest-XXXXXX"));
    ASSERT_TRUE(dir_->isValid());
    g_data_dir = dir_->path();
    // The folders are set first because prepare() below is handed data_dir().
    rt::Paths::set_data_dir(g_data_dir + QStringLiteral("/data"));
    rt::Paths::set_config_dir(g_data_dir + QStringLiteral("/config"));
    QString error;
    ASSERT_TRUE(rt::FirebirdEnvironment::prepare(rt::Paths::data_dir(), &error)) << error.toStdString();
    runtime_ = std::make_unique<rt::Application>();
    rt::Responder::install(&g_unscripted);
    if (!library_.datawindows.isEmpty()) {
        const QFileInfoList files = QDir(library_.datawindows).entryInfoList({QStringLiteral("*.json")}, QDir::Files);
        ASSERT_FALSE(files.isEmpty()) << library_.datawindows.toStdString();
        for (const QFileInfo& info : files) {
            QFile f(info.filePath());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << info.filePath().toStdString();
            // completeBaseName() drops only the last suffix, so d_a.b.json is registered as d_a.b.
            rt::DwDefinition::register_source(info.completeBaseName(), f.readAll());
        }
    }
    g_reset = library_.reset;
    if (library_.load)
        library_.load();
}

void TestEnvironment::TearDown()
{
    // Posted events run while the Application still exists, and the folder is deleted only after
    // the runtime that uses it is gone.
    rt::Application::process_posted();
    runtime_.reset();
    dir_.reset();
    g_reset = nullptr;
}

QString TestEnvironment::data_dir() { return g_data_dir; }

void TestEnvironment::LeftoverListener::OnTestEnd(const ::testing::TestInfo&)
{
    if (!rt::Application::exists())
        return;
    if (rt::Responder::current() != &g_unscripted) {
        ADD_FAILURE() << "La prueba dejó instalado un usuario con respuestas preparadas";
        rt::Responder::install(&g_unscripted);
    }
    // This is a list of its own, so closing a window cannot change what the loop walks over.
    const QList<rt::Window*> open = rt::Application::instance().open_windows();
    // Closing a window may bring up a question. Silence keeps that from adding failures to the one
    // already reported for the window, and it lasts through process_posted() because posted events
    // can ask too.
    g_unscripted.silent = true;
    for (rt::Window* w : open) {
        ADD_FAILURE() << "La prueba dejó abierta la ventana " << w->class_name().toStdString();
        w->close();
    }
    rt::Application::process_posted();
    g_unscripted.silent = false;
    // Keys a test said were held, or carried by its last event, are not held in the next.
    rt::Keyboard::release_all();
    if (g_reset)
        g_reset();
}

int run_tests(int argc, char** argv, TestEnvironment::Library library)
{
    // Must come before QApplication is constructed, since the platform plugin is chosen there. A
    // value already in the environment is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    ::testing::AddGlobalTestEnvironment(new TestEnvironment(std::move(library)));
    ::testing::UnitTest::GetInstance()->listeners().Append(new TestEnvironment::LeftoverListener());
    return RUN_ALL_TESTS();
}
