#pragma once

#include "catalogs/w_catalogo_de_tabla.h"

#include <QString>

// The open company's chart of accounts. An account is typed as the company's mask writes it
// ("1.1.01" under "#.#.##.##.###"); its level and its parent account follow from the number,
// and a number that does not fit the mask, or whose parent account does not exist, is refused.
// The number of a saved account stays as it is: its movements and sub-accounts hang on it.
class w_cuentas_contables : public w_catalogo_de_tabla {
public:
    w_cuentas_contables();

    void ue_dw_recuperar() override;

    const QString& mascara() const { return is_mascara; }

protected:
    std::int32_t dw_1_itemchanged(int fila, const QString& columna, const QString& dato) override;

private:
    // The PUC account and cash-flow class each account takes from an ancestor (the class also
    // from its type), read once for the company: joined into the grid's query, the recursive
    // views would be read again for every account.
    void mostrar_heredados();

    QString is_mascara;
};
