#pragma once

#include <QString>

// The first and the last account of a company's chart, as the chart writes them (in the
// company's mask): the account range a report proposes. "" when the company has no accounts
// or the lookup fails.
QString f_cuenta_inicial_de_empresa(const QString& empresa);
QString f_cuenta_final_de_empresa(const QString& empresa);
