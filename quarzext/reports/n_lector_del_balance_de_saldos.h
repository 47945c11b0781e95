#pragma once

#include "reports/n_lector_de_libros.h"

#include <QStringList>

// The trial balance's rows, read as its SQL defines them but added up here: each account's
// balance at the range's start from the stored closings (pr_saldos_al_inicio), the range's
// lines read period by period as narrow rows and summed per account without a sort, then
// every account's figures carried up to its ancestors and shown under its first-level class.
class n_lector_del_balance_de_saldos : public n_lector_de_libros {
public:
    // The columns its rows hold, in order.
    static QStringList columnas();

    int write(rt::Transaction& tr, const rt::DwDefinition& definition, const rt::Args& arguments,
              rt::DwRowWriter& out) const override;

private:
    struct Balance;
    // Its phases, in order; the readers answer false on a database error.
    static bool leer_cuentas(rt::Transaction& tr, const rt::Value& empresa, Balance& b);
    static bool leer_saldos_iniciales(rt::Transaction& tr, const Rango& r, Balance& b);
    static bool leer_movimientos(rt::Transaction& tr, const Rango& r, Balance& b);
    static void sumar_hacia_arriba(Balance& b);
    static void escribir(const Balance& b, rt::DwRowWriter& out);
};
