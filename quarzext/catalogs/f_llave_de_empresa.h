#pragma once

#include <QString>

// The stored key of the company `empresa`, as the rows it owns carry it in idf_empresa; empty
// when there is no such company or no connection.
QString f_llave_de_empresa(const QString& empresa);
