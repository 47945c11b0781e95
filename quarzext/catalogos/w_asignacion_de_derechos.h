#pragma once

#include "catalogos/w_catalogo_de_tabla.h"

// The rights of each user on each company: one row per user and company with its code ("9"
// every right; "2" to "5" take away, step by step, administration, export and emptying, and
// configuration), offered by name. "admin" has every right on every company: it is never
// listed nor offered. A user without a row for a company does not see that company.
class w_asignacion_de_derechos : public w_catalogo_de_tabla {
public:
    w_asignacion_de_derechos();

    std::int32_t ue_salvar() override;
    void ue_insertar() override;
};
