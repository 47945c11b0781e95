#pragma once

#include "backup/w_herramienta_gbak.h"

#include <QString>

#include <optional>

class n_orden_de_gbak;

// Restores a .fbk into a new, dated database file with gbak (File ▸ Backup externo ▸ Restaurar
// backup externo). gbak creates the file through the embedded engine with the program's own
// Firebird environment; the live connection is not used. A restore never replaces a file: an
// existing target is refused before the run and gbak's create mode refuses it again. A failed
// restore leaves no file behind: gbak writes under a temporary name beside the target, and
// the file takes its name only after gbak ended well and the file opens as a database of this
// program; gbak ends with the program. Nothing is stored in the station's settings.
class w_restore_firebird : public w_herramienta_gbak {
public:
    w_restore_firebird();
    ~w_restore_firebird() override;

    // "quarzmain_{yymmddhhmm}.FDB", of now.
    static QString of_nombre_base();
    // gbak's run: create mode with the switches of the server generation, SYSDBA without a
    // password (the embedded engine writes the file), the backup and the new file.
    static n_orden_de_gbak of_orden(const QString& programa, const std::optional<QString>& dbversion, const QString& backup,
                                    const QString& ruta);
    // Asks for the backup file; on a choice fills `backup` and proposes the new file's name.
    void of_elegir_backup();
    // Why the database gbak restored into `restaurada` is not one of this program's (for the
    // user, naming `ruta`), or nothing.
    static std::optional<QString> of_revisar_base(const QString& restaurada, const QString& ruta);

protected:
    void of_llenar() override;
    void of_ejecutar() override;
    void of_boton(const QString& nombre) override;
};
