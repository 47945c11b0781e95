#pragma once

#include <QString>

// Makes the folder (with its parents) when it is missing. True when it is there and this user
// may write in it.
bool f_preparar_directorio(const QString& directorio);
