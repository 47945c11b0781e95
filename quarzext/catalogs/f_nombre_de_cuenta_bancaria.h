#pragma once

#include <QString>

// The name of a bank account, as the reconciliation's title shows it; "" when there is none.
QString f_nombre_de_cuenta_bancaria(const QString& id_cuentabancaria);
