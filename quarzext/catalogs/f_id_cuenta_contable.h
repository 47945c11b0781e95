#pragma once

#include <QString>

// The key of the company's account numbered `cuenta` (as the account chooser answers it);
// empty when the company has no such account or the database could not be read.
QString f_id_cuenta_contable(const QString& empresa, const QString& cuenta);
