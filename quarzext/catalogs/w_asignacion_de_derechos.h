#pragma once

#include "catalogs/w_catalogo_de_tabla.h"
#include "dw/DwRowStatus.h"

// The rights of each user on each company: one row per user and company with its code ("9"
// every right; "2" takes administration away, "3" and "4" alike export and emptying as well,
// "5" the configuration catalogues too), offered by name. "admin" has every right on every
// company: it is never listed nor offered. A user without a row for a company does not see
// that company.
// A user other than "admin" may change rights only on companies where his own code is "9",
// and never his own: the grid refuses such an edit or deletion, and the save checks every row
// it writes again, in its own transaction, before writing any.
class w_asignacion_de_derechos : public w_catalogo_de_tabla {
public:
    w_asignacion_de_derechos();

    std::int32_t ue_salvar() override;
    void ue_insertar() override;
    void ue_eliminar() override;

protected:
    std::int32_t dw_1_itemchanged(int fila, const QString& columna, const QString& dato) override;

private:
    // Why the signed-in user may not touch the rights of `usuario` on `empresa`; empty when he may.
    QString of_motivo_de_rechazo(const QString& usuario, const QString& empresa) const;
    // The refusal for a row of the grid as retrieved and as it stands; empty when allowed.
    QString of_motivo_de_fila(int fila, rt::DwBufferKind buffer) const;
};
