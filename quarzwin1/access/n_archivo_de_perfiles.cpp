/*
 * Reads connection profiles from an INI file: claves turns the list entry into section names, and
 * nombre and valor look up entries under those names.
 */
#include "access/n_archivo_de_perfiles.h"

n_archivo_de_perfiles::n_archivo_de_perfiles(const QString& archivo) : ini_(archivo) {}

QStringList n_archivo_de_perfiles::claves() const
{
    const QString listado = ini_.profile_string(QStringLiteral("Perfiles"), QStringLiteral("Listado"));
    if (listado.isEmpty())
        return {};
    // The value is not empty here, so split gives at least one piece and last() is valid.
    QStringList claves = listado.split(u';');
    if (claves.last().trimmed().isEmpty())
        claves.removeLast();
    // A key listed twice is one profile: it shows once, where it is first listed.
    claves.removeDuplicates();
    return claves;
}

QString n_archivo_de_perfiles::nombre(const QString& clave) const { return valor(clave, QStringLiteral("Nombre")); }

QString n_archivo_de_perfiles::valor(const QString& clave, const QString& entrada, const QString& defecto) const
{
    return ini_.profile_string(clave, entrada, defecto);
}
