#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

// The open company. It is the one writer of the company globals (gs_empresa, gs_nombre_empresa,
// gs_nit_empresa, the masks, gs_moneda_empresa, gi_valor_de_mascara, gi_niveles_cuenta), which
// every window keeps reading by name; it sets or clears them together, so no window ever sees
// one company's key beside another's mask, and tells the windows that follow it through
// `cambiada`, once per change.
class n_empresa_actual : public QObject {
    Q_OBJECT
public:
    // What the company query gives; the edit mask and the levels are derived from the mask.
    struct Datos {
        QString empresa;
        QString nombre; // null when the company has none
        QString nit;
        QString mascara_cuenta;
        QString moneda; // null when the company has none; "" is a value
        std::int16_t valor_de_mascara = 0;
    };

    static n_empresa_actual& instance();

    // Makes `datos` the open company. Nothing is told when every value stays as it was (the
    // same company loaded again).
    void establecer(const Datos& datos);
    // No company open: every company global is cleared.
    void olvidar();
    static bool hay_empresa();

    // "#.##.###" gives the edit mask "@.@@.@@@", the level pattern "1-22-333" and 3 levels (the
    // level of the last digit position).
    static void convertir_mascara(const QString& mascara, QString& edicion, QString& patron, std::int16_t* niveles = nullptr);

signals:
    void cambiada();

private:
    n_empresa_actual() = default;
};
