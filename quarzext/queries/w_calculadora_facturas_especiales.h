#pragma once

#include "core/Decimal.h"
#include "win/Window.h"

#include <QString>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;

// Works out a special invoice: from an amount (with or without VAT) the base, the VAT and the
// ISR the buyer withholds, and the net paid to the seller. Needs no company: the VAT rate is the
// open company's fiscal year's for today when there is one, else the general rate.
class w_calculadora_facturas_especiales : public rt::Window {
public:
    struct Resultado {
        rt::Decimal total;
        rt::Decimal base;
        rt::Decimal iva;
        rt::Decimal isr;
        rt::Decimal neto;
    };
    // Base and taxes rounded to cents half away from zero; the VAT is what the base leaves of
    // the total, so the two always add up.
    static Resultado calcular(const rt::Decimal& monto, bool incluye_iva, const rt::Decimal& tasa_iva, const rt::Decimal& tasa_isr);
    // "1,120.00" or "1120": the amount typed; nothing when it is not a number.
    static std::optional<rt::Decimal> leer_monto(const QString& texto);

    w_calculadora_facturas_especiales();

    // Computes from the fields; false after saying what is wrong (the results are cleared).
    bool of_calcular();
    QString of_texto_resultado() const;

    QLineEdit* sle_monto() const { return sle_monto_; }
    QCheckBox* cbx_incluye_iva() const { return cbx_incluye_iva_; }
    QLineEdit* sle_tasa_iva() const { return sle_tasa_iva_; }
    QLineEdit* sle_tasa_isr() const { return sle_tasa_isr_; }
    QLabel* st_resultado() const { return st_resultado_; }
    const std::optional<Resultado>& resultado() const { return resultado_; }

protected:
    void create_controls() override;

private:
    rt::Value open(const rt::Args&);
    bool rechazar(const QString& texto, QWidget* campo);

    QLineEdit* sle_monto_ = nullptr;
    QCheckBox* cbx_incluye_iva_ = nullptr;
    QLineEdit* sle_tasa_iva_ = nullptr;
    QLineEdit* sle_tasa_isr_ = nullptr;
    QLabel* st_resultado_ = nullptr;
    std::optional<Resultado> resultado_;
};
