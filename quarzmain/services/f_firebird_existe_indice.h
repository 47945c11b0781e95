#pragma once

#include <QString>

// True when the database holds an index of that name.
bool f_firebird_existe_indice(const QString& indice);
