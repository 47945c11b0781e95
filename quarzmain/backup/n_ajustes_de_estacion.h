#pragma once

#include <QString>

// The station's backup settings, shared by the backup and restore windows: three values of the
// settings store under the key gs_clave_estacion (below the program's own key), and the tool the
// user last picked, in the station INI file.
namespace qz {
extern QString gs_clave_estacion;
extern QString gs_valor_programa_backup;
extern QString gs_valor_directorio_backup;
extern QString gs_valor_base_remota;
} // namespace qz

class n_ajustes_de_estacion {
public:
    // The stored tool, else of_programa_por_omision(). A stored path is taken as it stands.
    static QString of_programa();
    // Debian's gbak by its full path when it is installed, else "gbak" for the PATH.
    static QString of_programa_por_omision();
    // The stored folder, else `por_omision`.
    static QString of_directorio(const QString& por_omision);
    static QString of_base_remota();
    // After a backup that ended well: the tool, the database argument and the folder, in that order.
    static void of_grabar(const QString& programa, const QString& base, const QString& directorio);

    // The station INI file, in the configuration folder.
    static QString of_archivo_ini();
    // The tool picked with the program chooser, into `archivo_ini`: section "PARAMETROS_ESTACION",
    // key "ProgramaBackup". Nothing in the program reads it back.
    static void of_grabar_programa_elegido(const QString& archivo_ini, const QString& programa);

    // Default folders in the user's home.
    static QString of_carpeta_de_backups();
    static QString of_carpeta_de_restaurados();
};
