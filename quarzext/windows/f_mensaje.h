#pragma once

#include <QString>

// An information box with a title and a text.
void f_mensaje(const QString& titulo, const QString& texto);
