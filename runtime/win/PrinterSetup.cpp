#include "win/PrinterSetup.h"

#include "win/Responder.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>

namespace rt {

QPrinter& PrinterSetup::printer()
{
    // Kept to the end of the process: destroying it after the application object is gone
    // would reach into a print system already torn down.
    static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
    return *printer;
}

int PrinterSetup::show()
{
    if (Responder* r = Responder::current())
        return r->answer_printer_setup();
    QPrintDialog dialog(&printer(), QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Configuración de impresión"));
    return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

} // namespace rt
