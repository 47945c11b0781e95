/*
 * Asks for printer, copies and pages before a report is printed, and leaves the answers on the
 * report itself. Opening takes the report from the application's message object and fills the
 * fields from its print settings. Accepting checks the page list, writes copies and pages back to
 * the report, then closes with 1; cancelling closes with 2 and writes neither. The printer is the
 * shared one of PrinterSetup, so a change made there stands even after a cancel.
 */
#include "reports/w_imprimir_reporte.h"

#include "core/Application.h"
#include "core/MessageObject.h"
#include "core/Registration.h"
#include "dw/view/DataWindow.h"
#include "win/MessageBox.h"
#include "win/PrinterSetup.h"
#include "windows/BotonesDeDialogo.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>

w_imprimir_reporte::w_imprimir_reporte() : rt::Window(rt::WindowType::Response)
{
    set_class_name(QStringLiteral("w_imprimir_reporte"));
    define_event(QStringLiteral("open"), &w_imprimir_reporte::open);
    // The keyboard ends in the same two calls as the buttons, so both ways give the same answers.
    define_event(QStringLiteral("key"), [this](const rt::Args& a) {
        return BotonesDeDialogo::teclas(*this, a, [this] { of_imprimir(); }, [this] { responder(2); });
    });
}

void w_imprimir_reporte::create_controls()
{
    set_title(QStringLiteral("Imprimir"));
    resize(1800, 900);
    auto* columnas = new QVBoxLayout(widget());
    auto* forma = new QFormLayout();
    st_impresora_ = new QLabel(widget());
    st_impresora_->setObjectName(QStringLiteral("st_impresora"));
    auto* cb_impresora = new QPushButton(QStringLiteral("Cambiar i&mpresora…"), widget());
    cb_impresora->setObjectName(QStringLiteral("cb_impresora"));
    // Enter presses the button that has the focus: back from the set-up, it goes to print.
    cb_impresora->setAutoDefault(false);
    QObject::connect(cb_impresora, &QPushButton::clicked, cb_impresora, [this] {
        rt::PrinterSetup::show();
        mostrar_impresora();
        // Looked up by object name at click time, because the button row is built further down;
        // the name must match the one given there.
        if (QWidget* imprimir = widget()->findChild<QPushButton*>(QStringLiteral("cb_imprimir")))
            imprimir->setFocus(Qt::OtherFocusReason);
    });
    auto* fila = new QHBoxLayout();
    fila->addWidget(st_impresora_, 1);
    fila->addWidget(cb_impresora);
    forma->addRow(QStringLiteral("Impresora:"), fila);
    em_copias_ = new QSpinBox(widget());
    em_copias_->setObjectName(QStringLiteral("em_copias"));
    em_copias_->setRange(1, 999);
    forma->addRow(QStringLiteral("&Copias:"), em_copias_);
    sle_paginas_ = new QLineEdit(widget());
    sle_paginas_->setObjectName(QStringLiteral("sle_paginas"));
    sle_paginas_->setPlaceholderText(QStringLiteral("Todas (o por ejemplo 1-3,5)"));
    forma->addRow(QStringLiteral("&Páginas:"), sle_paginas_);
    columnas->addLayout(forma);
    columnas->addLayout(BotonesDeDialogo::fila(widget(), {{"cb_imprimir", QStringLiteral("&Imprimir"), [this] { of_imprimir(); }},
                                                         {"cb_cancelar", QStringLiteral("Cancelar"), [this] { responder(2); }}}));
}

rt::Value w_imprimir_reporte::open(const rt::Args&)
{
    // Anything but a DataWindow leaves this null: the fields then keep their defaults, and
    // accepting still answers 1 with no settings written.
    idw_reporte = dynamic_cast<rt::DataWindow*>(rt::Application::instance().message().object_parm.get());
    mostrar_impresora();
    if (rt::DataWindow* dw = idw_reporte.get()) {
        // Text that is no number converts to 0, which becomes 1 copy; the spin box holds larger
        // values to 999.
        em_copias_->setValue(std::max(1, dw->describe(QStringLiteral("datawindow.print.copies")).toInt()));
        sle_paginas_->setText(dw->describe(QStringLiteral("datawindow.print.page.range")));
    }
    // Enter prints at once; the printer is changed only when asked for.
    if (QWidget* imprimir = widget()->findChild<QPushButton*>(QStringLiteral("cb_imprimir")))
        imprimir->setFocus(Qt::OtherFocusReason);
    return {};
}

void w_imprimir_reporte::mostrar_impresora()
{
    const QPrinter& p = rt::PrinterSetup::printer();
    // When output goes to a file, its name is shown in place of the printer's.
    st_impresora_->setText(p.outputFileName().isEmpty() ? p.printerName() : p.outputFileName());
}

// If the window does not close, the number parameter is left untouched.
void w_imprimir_reporte::responder(double respuesta)
{
    // The answer goes in the number parameter, once the window has closed.
    if (close_with_return(QString()))
        rt::Application::instance().message().double_parm = respuesta;
}

void w_imprimir_reporte::of_imprimir()
{
    // Only digits, commas and dashes go into the report's settings.
    const QString paginas = sle_paginas_->text().simplified().remove(u' ');
    // "1-3, 5" arrives as "1-3,5" and passes; "3-" and "1,,2" do not. Quotes cannot pass either,
    // which matters because the text is placed between single quotes in the modify expression
    // below.
    static const QRegularExpression rango(QStringLiteral("^(\\d+(-\\d+)?)(,\\d+(-\\d+)?)*$"));
    // An empty field skips the check and is written as an empty range, for all pages. A refused
    // one returns before anything is written, with the window still open.
    if (!paginas.isEmpty() && !rango.match(paginas).hasMatch()) {
        rt::message_box(QStringLiteral("Imprimir"),
                        QStringLiteral("Escriba las páginas como números separados por comas, o desde-hasta con "
                                       "un guion (por ejemplo 1-3,5)."),
                        rt::Icon::Exclamation);
        sle_paginas_->setFocus();
        return;
    }
    if (rt::DataWindow* dw = idw_reporte.get()) {
        dw->modify(QStringLiteral("datawindow.print.copies=%1").arg(em_copias_->value()));
        dw->modify(QStringLiteral("datawindow.print.page.range='%1'").arg(paginas));
    }
    // Comes last, so the report already holds its settings when the answer is given.
    responder(1);
}

RT_REGISTER_CLASS(w_imprimir_reporte);
