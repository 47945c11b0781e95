#pragma once

#include "win/Window.h"

#include <QString>

// The gate before adding an annex to a report: it answers the marker "$QRX$" when the signed-in
// user may change the open company's annexes (the administrator, or a right code of "9" or
// "2" on the company, the users trusted with changes others see), and otherwise tells the user
// why and answers "". It is opened with the report's DataWindow and shows nothing of its own
// when the answer is yes.
class w_reporte_acceso : public rt::Window {
public:
    w_reporte_acceso();

    static const QString k_marca;
    // Whether `usuario` may add annexes to the reports of `empresa`.
    static bool of_puede_cambiar(const QString& empresa, const QString& usuario);

private:
    rt::Value open(const rt::Args&);
};
