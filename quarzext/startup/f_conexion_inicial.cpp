#include "startup/f_conexion_inicial.h"

#include "access/n_archivo_de_perfiles.h"
#include "app/globals.h"
#include "core/Application.h"
#include "db/DataSources.h"
#include "db/Transaction.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "services/n_administrador_de_conexiones.h"
#include "settings/n_configuracion_del_programa.h"
#include "win/MessageBox.h"
#include "win/Window.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString k_local = QStringLiteral("Local");
const QString k_fuente_de_datos = QStringLiteral("FuenteDeDatos");

int fallo(const QString& texto)
{
    rt::message_box(QStringLiteral("Error"), texto, rt::Icon::StopSign);
    return -1;
}

// A first start has no profile file: one profile, the embedded database.
bool crear_archivo_de_perfiles(const QString& archivo)
{
    rt::IniFile ini(archivo);
    return ini.set_profile_string(QStringLiteral("Perfiles"), QStringLiteral("Listado"), k_local) &&
           ini.set_profile_string(k_local, QStringLiteral("Nombre"), QStringLiteral("Base de datos local")) &&
           ini.set_profile_string(k_local, k_fuente_de_datos, k_local);
}

// Puts the profile to work with in gs_perfil and its name in gs_perfil_nombre: the only one
// without asking, else the user's choice (the chooser sets the name). False when there is
// none or the user cancelled.
bool elegir_perfil(const n_archivo_de_perfiles& perfiles, const QString& archivo)
{
    const QStringList claves = perfiles.claves();
    if (claves.isEmpty()) {
        fallo(QStringLiteral("El archivo de perfiles %1 no tiene ningún perfil en la entrada Listado de [Perfiles].")
                  .arg(QDir::toNativeSeparators(archivo)));
        return false;
    }
    if (claves.size() == 1) {
        qz::gs_perfil = claves.first();
        qz::gs_perfil_nombre = perfiles.nombre(qz::gs_perfil);
        return true;
    }
    rt::Window::open_response(QStringLiteral("w_seleccion_de_perfil"), archivo);
    const QString clave = rt::Application::instance().message().string_parm;
    if (clave.isEmpty())
        return false;
    qz::gs_perfil = clave;
    return true;
}

} // namespace

QString qz_local_database_path() { return QDir(rt::Paths::data_dir()).filePath(QStringLiteral("quarzelo.fdb")); }

QString qz_archivo_de_perfiles()
{
    return QDir(rt::Paths::config_dir()).filePath(n_configuracion_del_programa::actual().archivo_de_perfiles);
}

int f_conexion_inicial()
{
    const QString archivo = qz_archivo_de_perfiles();
    if (!QFileInfo::exists(archivo) && !crear_archivo_de_perfiles(archivo))
        return fallo(QStringLiteral("No se pudo escribir el archivo de perfiles %1").arg(QDir::toNativeSeparators(archivo)));
    const n_archivo_de_perfiles perfiles(archivo);
    if (!elegir_perfil(perfiles, archivo))
        return -1;

    QString dsn = perfiles.valor(qz::gs_perfil, k_fuente_de_datos);
    if (dsn.isEmpty())
        dsn = qz::gs_perfil;
    if (!rt::DataSources::find(dsn)) {
        if (dsn.compare(k_local, Qt::CaseInsensitive) != 0)
            return fallo(QStringLiteral("La fuente de datos «%1» del perfil «%2» no está en %3")
                             .arg(dsn, qz::gs_perfil, rt::DataSources::file()));
        rt::DataSources::Entry entry{dsn, qz_local_database_path(), QStringLiteral("SYSDBA"), {}, {}};
        if (!rt::DataSources::write(entry))
            return fallo(QStringLiteral("No se pudo escribir la fuente de datos en %1").arg(rt::DataSources::file()));
    }
    const auto entry = rt::DataSources::find(dsn);
    const bool embedded = !entry->database.contains(u':') || QFileInfo(entry->database).isAbsolute();
    if (embedded && !QFileInfo::exists(entry->database)) {
        QString error;
        if (!rt::Transaction::create_database(entry->database, &error))
            return fallo(QStringLiteral("No se pudo crear la base de datos %1:\n%2").arg(entry->database, error));
    }
    if (!qz::gn_conexion || qz::gn_conexion->of_conectar(dsn, entry->user, entry->password) != 1)
        return fallo(qz::gn_conexion ? qz::gn_conexion->of_get_mensaje() : QStringLiteral("No conectado"));
    return 1;
}
