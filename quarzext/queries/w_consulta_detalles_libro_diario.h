#pragma once

#include "queries/w_consulta_base.h"

class QDateEdit;
class QLineEdit;

// The journal's lines between two dates (this month at first), narrowed by the start of the
// account number and by a text of the line's or the document's description, with the totals
// of debe and haber.
class w_consulta_detalles_libro_diario : public w_consulta_base {
public:
    w_consulta_detalles_libro_diario();
    int of_buscar() override;

    QDateEdit* em_desde() const { return em_desde_; }
    QDateEdit* em_hasta() const { return em_hasta_; }
    QLineEdit* sle_cuenta() const { return sle_cuenta_; }
    QLineEdit* sle_texto() const { return sle_texto_; }
    rt::Decimal total_debe() const { return debe_; }
    rt::Decimal total_haber() const { return haber_; }

protected:
    void crear_filtros(QHBoxLayout* fila) override;

private:
    QDateEdit* em_desde_ = nullptr;
    QDateEdit* em_hasta_ = nullptr;
    QLineEdit* sle_cuenta_ = nullptr;
    QLineEdit* sle_texto_ = nullptr;
    rt::Decimal debe_ = 0;
    rt::Decimal haber_ = 0;
};
