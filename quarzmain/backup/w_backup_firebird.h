#pragma once

#include "backup/w_herramienta_gbak.h"

#include <QString>

class n_orden_de_gbak;

// Backs the open database up with gbak into a dated .fbk (File ▸ Backup externo ▸ Sacar backup
// externo). The form shows the connection and proposes the tool, the folder, the file and the
// database argument; a run never replaces a file, asks a server's SYSDBA password only for itself
// and keeps no password anywhere, and only a run that ended well stores the station's settings.
class w_backup_firebird : public w_herramienta_gbak {
public:
    w_backup_firebird();
    ~w_backup_firebird() override;

    // "QZ2_Backup_yymmdd_hhmmss.fbk", of now.
    static QString of_nombre_archivo();
    // gbak's run: the switches as the form holds them, SYSDBA, the password on standard input
    // for a server, the database and the backup file.
    static n_orden_de_gbak of_orden(const QString& programa, const QString& switches, const QString& base,
                                    const QString& ruta, bool servidor);

protected:
    void of_llenar() override;
    void of_ejecutar() override;
    void of_directorio_elegido() override;

private:
    // The SYSDBA password for a database on a server; none when the user cancelled.
    static std::optional<QString> of_password_de_servidor();
};
