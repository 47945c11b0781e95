#pragma once

#include "win/Window.h"

#include <QPointer>

class QLabel;
class QLineEdit;
class QSpinBox;

namespace rt {
class DataWindow;
}

// Printing a report: the printer (its set-up through the program's printer dialog), the copies
// and the pages. It writes the copies and pages into the report it was given and closes with
// 1 to print, 2 when the user cancels.
class w_imprimir_reporte : public rt::Window {
public:
    w_imprimir_reporte();

protected:
    void create_controls() override;

private:
    rt::Value open(const rt::Args&);
    void of_imprimir();
    void mostrar_impresora();
    void responder(double respuesta);

    rt::WeakRef<rt::DataWindow> idw_reporte;
    QLabel* st_impresora_ = nullptr;
    QSpinBox* em_copias_ = nullptr;
    QLineEdit* sle_paginas_ = nullptr;
};
