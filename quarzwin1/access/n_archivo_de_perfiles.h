#pragma once

#include "platform/IniFile.h"

#include <QString>
#include <QStringList>

// The connection-profile file: [Perfiles] Listado holds the profile keys separated by ";",
// and each profile has a section of its own, named by its key, with its display name in
// "Nombre". Missing file, section or key read as "".
class n_archivo_de_perfiles {
public:
    explicit n_archivo_de_perfiles(const QString& archivo);

    // The keys of "Listado" in order. Every piece before a ";" is a key exactly as written
    // (even empty); the piece after the last ";" counts only when it is not blank, and is
    // then kept untrimmed. The whole value is split, however long; a key listed again is left out.
    QStringList claves() const;
    // "Nombre" of the profile's section; "" when there is none.
    QString nombre(const QString& clave) const;
    // Any other entry of the profile's section.
    QString valor(const QString& clave, const QString& entrada, const QString& defecto = {}) const;

private:
    rt::IniFile ini_;
};
