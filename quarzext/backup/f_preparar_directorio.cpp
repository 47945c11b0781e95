/*
 * Prepares a destination folder: mkpath also succeeds on one that already exists, so writability
 * is checked separately afterwards.
 */
#include "backup/f_preparar_directorio.h"

#include "core/Registration.h"

#include <QDir>
#include <QFileInfo>

bool f_preparar_directorio(const QString& directorio)
{
    if (directorio.isEmpty() || !QDir().mkpath(directorio))
        return false;
    const QFileInfo info(directorio);
    return info.isDir() && info.isWritable();
}

RT_REGISTER_FUNCTION(f_preparar_directorio);
