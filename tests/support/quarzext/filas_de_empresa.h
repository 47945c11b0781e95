#pragma once

#include <QString>
#include <QStringList>

namespace rt {
class Transaction;
}

// Every row of a company, table by table in the order the company copy writes them, each
// table in key order, as text ("tabla: v1|v2|..."): two databases hold the same company when
// these lists are equal. The users' rights are left out, as the copy leaves them.
QStringList filas_de_empresa(rt::Transaction& tr, const QString& empresa);
