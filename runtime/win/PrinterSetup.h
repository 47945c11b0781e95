#pragma once

#include <memory>

class QPrintDialog;
class QPrinter;
class QWidget;

namespace rt {

// The printer the program prints on and its set-up dialog. While a responder is installed
// it answers the dialog in its place.
class PrinterSetup {
public:
    // The program's printer, made on first use with the system's default printer.
    static QPrinter& printer();
    // Shows the printer set-up dialog for the program's printer: 1 accepted, 0 cancelled.
    static int show();
    // The set-up dialog itself: it chooses and sets up the printer and prints nothing, so its
    // title and its button say so ("Configuración de impresión", "Aceptar").
    static std::unique_ptr<QPrintDialog> dialog(QWidget* parent);
};

} // namespace rt
