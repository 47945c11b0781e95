#include "win/PrinterSetup.h"

#include "win/Responder.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPushButton>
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
    return dialog(QApplication::activeWindow())->exec() == QDialog::Accepted ? 1 : 0;
}

std::unique_ptr<QPrintDialog> PrinterSetup::dialog(QWidget* parent)
{
    auto d = std::make_unique<QPrintDialog>(&printer(), parent);
    d->setWindowTitle(QStringLiteral("Configuración de impresión"));
    if (auto* buttons = d->findChild<QDialogButtonBox*>())
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("&Aceptar"));
    return d;
}

} // namespace rt
