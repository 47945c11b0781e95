#include "startup/f_conexion_inicial.h"

#include "access/n_archivo_de_perfiles.h"
#include "app/globals.h"
#include "core/Application.h"
#include "core/Registration.h"
#include "db/DataSources.h"
#include "db/EmbeddedFileLock.h"
#include "db/Transaction.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "schema/f_revisar_base_de_datos.h"
#include "services/n_administrador_de_conexiones.h"
#include "settings/n_configuracion_del_programa.h"
#include "win/MessageBox.h"
#include "win/Window.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString k_local = QStringLiteral("Local");
const QString k_fuente_de_datos = QStringLiteral("FuenteDeDatos");

bool falla(QString* error, const QString& texto)
{
    if (error)
        *error = texto;
    return false;
}

bool es_la_base_local(const QString& ruta)
{
    return QFileInfo(ruta).absoluteFilePath() == QFileInfo(qz_local_database_path()).absoluteFilePath();
}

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
    // Only the default local data source gets a database made for it, on the first start; any
    // other data source names books that must already exist.
    const bool primera_vez = dsn.compare(k_local, Qt::CaseInsensitive) == 0 && es_la_base_local(entry->database)
                             && !QFileInfo::exists(entry->database);
    if (primera_vez) {
        QString error;
        // The demo books take some seconds to write: the user sees why the program waits.
        rt::WeakRef<rt::Window> espera(
            rt::Window::open_with_parm(QStringLiteral("w_preparando"), QStringLiteral("Preparando la base de datos"),
                                       rt::Window::find_open(QStringLiteral("w_zudevirare_frame"))));
        const bool hecha = qz_crear_base_local(entry->database, &error);
        if (rt::Window* w = espera.get())
            w->close();
        if (!hecha)
            return fallo(QStringLiteral("No se pudo crear la base de datos %1:\n%2").arg(QDir::toNativeSeparators(entry->database), error));
    }
    if (!qz::gn_conexion)
        return fallo(QStringLiteral("No conectado"));
    if (qz::gn_conexion->of_conectar(dsn, entry->user, entry->password) != 1)
        return fallo(qz_texto_de_conexion_fallida(*entry, qz::gn_conexion->of_get_mensaje()));
    return 1;
}

bool qz_crear_base_local(const QString& path, QString* error)
{
    // Made and filled under another name, and renamed into place only when complete: a start
    // cut short (power, kill) must never leave a half-made file under the real name, which
    // the next start would take for the books. A leftover of such a start is begun anew.
    // One process makes it: another started at the same time (a second copy, another PC on a
    // shared folder) neither makes it too nor opens it half made, and finds it made once this
    // one let go.
    if (const QString rechazo = rt::EmbeddedFileLock::begin_creation(path); !rechazo.isEmpty())
        return falla(error, rechazo);
    const auto fin = qScopeGuard([&] { rt::EmbeddedFileLock::end_creation(path); });
    if (QFileInfo::exists(path))
        return true;
    const QString temporal = path + QStringLiteral(".nueva");
    if (QFileInfo::exists(temporal) && !QFile::remove(temporal))
        return falla(error, QStringLiteral("No se pudo borrar el archivo %1 que dejó un inicio interrumpido.")
                                .arg(QDir::toNativeSeparators(temporal)));
    if (!rt::Transaction::create_database(temporal, error))
        return false;
    // The engine's lock is the new file's as soon as it exists, before it is filled, and stays
    // with it through the rename; the note beside it is written under the final name when it
    // opens.
    if (const QString rechazo = rt::EmbeddedFileLock::acquire(temporal); !rechazo.isEmpty())
        return falla(error, rechazo);
    QFile::remove(rt::EmbeddedFileLock::lock_file(temporal));
    {
        rt::Transaction tr;
        tr.database = temporal;
        if (tr.connect() != 0)
            return falla(error, tr.sql_err_text());
        const bool hecha = qz::revisar_base_de_datos(tr, error);
        // Closed before the rename, so the engine holds nothing of the file.
        if (tr.disconnect() != 0 && hecha)
            return falla(error, tr.sql_err_text());
        if (!hecha)
            return false;
    }
    if (::rename(QFile::encodeName(temporal).constData(), QFile::encodeName(path).constData()) != 0)
        return falla(error, QString::fromLocal8Bit(std::strerror(errno)));
    // The new name must outlive a power cut as the file's contents do.
    const int carpeta = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (carpeta >= 0) {
        ::fsync(carpeta);
        ::close(carpeta);
    }
    return true;
}

QString qz_texto_de_conexion_fallida(const rt::DataSources::Entry& fuente, const QString& del_motor)
{
    const QString ruta = fuente.database;
    const qsizetype dos_puntos = ruta.indexOf(u':');
    // "host/port:path" or "host:path"; a path of this machine has no ":" or starts with "/".
    const bool servidor = dos_puntos > 0 && !QFileInfo(ruta).isAbsolute();
    QString texto;
    if (servidor)
        texto = QStringLiteral("No se pudo conectar con el servidor %1 de la fuente de datos «%2»: %3")
                    .arg(ruta.left(dos_puntos), fuente.name, ruta.mid(dos_puntos + 1));
    else if (!QFileInfo::exists(ruta))
        texto = QStringLiteral("No encuentro la base de datos de «%1»: %2").arg(fuente.name, QDir::toNativeSeparators(ruta));
    else if (QFileInfo(ruta).isDir())
        texto = QStringLiteral("La base de datos de «%1» es una carpeta, no un archivo: %2").arg(fuente.name, QDir::toNativeSeparators(ruta));
    else
        texto = QStringLiteral("No se pudo abrir la base de datos de «%1»: %2").arg(fuente.name, QDir::toNativeSeparators(ruta));
    if (!del_motor.isEmpty())
        texto += QStringLiteral("\n\nDetalle: ") + del_motor;
    return texto;
}

RT_REGISTER_FUNCTION(f_conexion_inicial);
