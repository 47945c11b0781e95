#include "startup/f_conexion_inicial.h"

#include "app/globals.h"
#include "db/DataSources.h"
#include "db/Transaction.h"
#include "platform/Paths.h"
#include "services/n_administrador_de_conexiones.h"
#include "win/MessageBox.h"

#include <QDir>
#include <QFileInfo>

QString qz_local_database_path() { return QDir(rt::Paths::data_dir()).filePath(QStringLiteral("quarzelo.fdb")); }

int f_conexion_inicial()
{
    const QString dsn = QStringLiteral("Local");
    if (!rt::DataSources::find(dsn)) {
        rt::DataSources::Entry entry{dsn, qz_local_database_path(), QStringLiteral("SYSDBA"), {}, {}};
        if (!rt::DataSources::write(entry)) {
            rt::message_box(QStringLiteral("Error"),
                            QStringLiteral("No se pudo escribir la fuente de datos en %1").arg(rt::DataSources::file()),
                            rt::Icon::StopSign);
            return -1;
        }
    }
    const auto entry = rt::DataSources::find(dsn);
    const bool embedded = !entry->database.contains(u':') || QFileInfo(entry->database).isAbsolute();
    if (embedded && !QFileInfo::exists(entry->database)) {
        QString error;
        if (!rt::Transaction::create_database(entry->database, &error)) {
            rt::message_box(QStringLiteral("Error"), QStringLiteral("No se pudo crear la base de datos %1:\n%2").arg(entry->database, error),
                            rt::Icon::StopSign);
            return -1;
        }
    }
    if (!qz::gn_conexion || qz::gn_conexion->of_conectar(dsn, entry->user, entry->password) != 1) {
        rt::message_box(QStringLiteral("Error"),
                        qz::gn_conexion ? qz::gn_conexion->of_get_mensaje() : QStringLiteral("No conectado"),
                        rt::Icon::StopSign);
        return -1;
    }
    return 1;
}
