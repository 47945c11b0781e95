#include "app/a_zudevirare.h"
#include "core/Application.h"
#include "core/Log.h"
#include "core/LogFile.h"
#include "db/FirebirdEnvironment.h"
#include "platform/Paths.h"
#include "platform/TerminationSignals.h"
#include "quarzext.h"
#include "win/MessageBox.h"

#include <QApplication>
#include <QDir>

int main(int argc, char* argv[])
{
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quarzelo"));
    // Started from the desktop, nobody reads stderr: support asks for this file instead.
    rt::LogFile::start(QDir(rt::Paths::data_dir()).filePath(QStringLiteral("quarzelo.log")));
    rt::log_info(QStringLiteral("Inicia el programa (Qt %1)").arg(QString::fromLatin1(qVersion())));
    rt::Application runtime;
    rt::TerminationSignals::install();

    // Before the first Firebird call: our own engine configuration, shared with gbak.
    QString error;
    if (!rt::FirebirdEnvironment::prepare(rt::Paths::data_dir(), &error)) {
        rt::log_error(error);
        rt::message_box(QStringLiteral("Error"), error, rt::Icon::StopSign);
        return 1;
    }
    quarzext_load();
    a_zudevirare application;
    const int rc = runtime.run(application);
    rt::log_info(QStringLiteral("Termina el programa (código %1)").arg(rc));
    return rc;
}
