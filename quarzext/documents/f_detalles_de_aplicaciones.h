#pragma once

#include <QString>

// The numbers ("3, 17") of the documents applied against a document of the company, from the
// applications table; "" when there are none. A failed read answers the database's text, so
// that no caller takes it for "none".
QString f_detalles_de_aplicaciones(const QString& empresa, const QString& documento);
