/*
 * Reads and writes the backup settings of the station. Three values go through configuration
 * functions called by name, under one shared key, by way of leer and grabar; the tool and the
 * folder fall back to a default when the stored text is empty, the remote database does not. The
 * tool picked by hand takes a separate path, straight into an INI file.
 */
#include "backup/n_ajustes_de_estacion.h"

#include "core/FunctionRegistry.h"
#include "core/Log.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>

namespace qz {
// Reading and writing share these names: a changed name leaves values stored under the old one
// unread.
QString gs_clave_estacion = QStringLiteral("Estacion");
QString gs_valor_programa_backup = QStringLiteral("ProgramaBackup");
QString gs_valor_directorio_backup = QStringLiteral("DirectorioBackup");
QString gs_valor_base_remota = QStringLiteral("BaseRemota");
} // namespace qz

namespace {

QString leer(const QString& valor)
{
    return rt::FunctionRegistry::instance().call(QStringLiteral("f_leer_configuracion"), {qz::gs_clave_estacion, valor}).string_or();
}

void grabar(const QString& valor, const QString& dato)
{
    const rt::Value r =
        rt::FunctionRegistry::instance().call(QStringLiteral("f_grabar_configuracion"), {qz::gs_clave_estacion, valor, dato});
    // A result without a number counts as -1, a failure. It is only logged, so of_grabar still
    // goes on to the values that follow.
    if (r.int_or(-1) != 1)
        rt::log_error(QStringLiteral("No se pudo guardar el ajuste de la estación %1").arg(valor));
}

} // namespace

QString n_ajustes_de_estacion::of_programa_por_omision()
{
    const QString debian = QStringLiteral("/usr/bin/gbak");
    return QFileInfo(debian).isFile() ? debian : QStringLiteral("gbak");
}

QString n_ajustes_de_estacion::of_programa()
{
    const QString programa = leer(qz::gs_valor_programa_backup);
    return programa.isEmpty() ? of_programa_por_omision() : programa;
}

QString n_ajustes_de_estacion::of_directorio(const QString& por_omision)
{
    const QString directorio = leer(qz::gs_valor_directorio_backup);
    return directorio.isEmpty() ? por_omision : directorio;
}

QString n_ajustes_de_estacion::of_base_remota() { return leer(qz::gs_valor_base_remota); }

void n_ajustes_de_estacion::of_grabar(const QString& programa, const QString& base, const QString& directorio)
{
    grabar(qz::gs_valor_programa_backup, programa);
    grabar(qz::gs_valor_base_remota, base);
    grabar(qz::gs_valor_directorio_backup, directorio);
}

QString n_ajustes_de_estacion::of_archivo_ini() { return QDir(rt::Paths::config_dir()).filePath(QStringLiteral("estacion.ini")); }

void n_ajustes_de_estacion::of_grabar_programa_elegido(const QString& archivo_ini, const QString& programa)
{
    // The section and key are literals here, so changing the qz names above does not move this
    // entry.
    rt::IniFile(archivo_ini).set_profile_string(QStringLiteral("PARAMETROS_ESTACION"), QStringLiteral("ProgramaBackup"), programa);
}

QString n_ajustes_de_estacion::of_carpeta_de_backups() { return QDir::home().filePath(QStringLiteral("Backups")); }

QString n_ajustes_de_estacion::of_carpeta_de_restaurados() { return QDir::home().filePath(QStringLiteral("Restaurados")); }
