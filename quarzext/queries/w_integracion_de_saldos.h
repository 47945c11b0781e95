#pragma once

#include "queries/w_consulta_base.h"

class QComboBox;
class QLineEdit;

// How an account's balance (with its sub-accounts, at any level) is made up in a monthly
// period: the opening balance, the period's lines one per document line, and the closing
// balance. The opening adds every line of the company's periods before the chosen one, taken
// in the order of the periods (year, then month), so balances carry across years and the
// year's closing document in period 13 brings the result accounts back to zero.
class w_integracion_de_saldos : public w_consulta_base {
public:
    w_integracion_de_saldos();
    int of_buscar() override;

    QLineEdit* sle_cuenta() const { return sle_cuenta_; }
    QComboBox* ddlb_periodo() const { return ddlb_periodo_; }
    rt::Decimal saldo_inicial() const { return inicial_; }
    rt::Decimal debe() const { return debe_; }
    rt::Decimal haber() const { return haber_; }
    rt::Decimal saldo_final() const { return inicial_ + debe_ - haber_; }

protected:
    void crear_filtros(QHBoxLayout* fila) override;
    void al_abrir() override;

private:
    QLineEdit* sle_cuenta_ = nullptr;
    QComboBox* ddlb_periodo_ = nullptr;
    rt::Decimal inicial_ = 0;
    rt::Decimal debe_ = 0;
    rt::Decimal haber_ = 0;
};
