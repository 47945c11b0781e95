#pragma once

#include "dialogs/u_dw_basico.h"

class u_dw_busqueda_campo;

// The master-search field: one row with one editable string column, "busqueda". Enter in it
// fires "ue_enter" on the control; the edit text is the text as typed, accepted or not.
class u_dw_busqueda : public u_dw_basico {
public:
    u_dw_busqueda();

    QString get_text() const;
    void set_text(const QString& texto);
    // Selects characters from `inicio` (counted from 1) for `cuantos` characters.
    void select_text(int inicio, int cuantos);
    u_dw_busqueda_campo* campo() const { return campo_; }

protected:
    void on_item_changed(int fila, int columna) override;

private:
    u_dw_busqueda_campo* campo_;
};
