#pragma once

#include "accounting/GuardiaDeEmpresa.h"
#include "processes/ImportacionDeDocumentos.h"
#include "win/Window.h"

#include <QList>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QTableWidget;

// Documents from a CSV file, one line of the file a line of a document. The columns are found
// by name (fecha, tipo, numero, descripcion, cuenta, debe, haber and, to group the lines, an
// optional documento); without documento, lines of the same type, number and date make one
// document. Optional columns nit, nombre and valor give the document's party and value, and
// aplicacion the charges of that party a payment or credit pays ("FACT 123=500.00", several
// separated by "|"), applied in the same transaction once every document is written. A document
// of a VAT book gets its VAT split: the VAT its lines move on the VAT accounts (or the iva column),
// and the parts the columns bienes ... exportaciones give; what had to be assumed is listed
// per document. Everything is checked before anything is written, and every fault is listed with
// its line; the documents are then written in one transaction under one recorded import.
class w_importar_documentos_csv : public rt::Window {
public:
    using Falta = qz::ImportacionDeDocumentos::Falta;

    w_importar_documentos_csv();

    // Checks the chosen file and lists its faults (none: the file can be imported).
    QList<Falta> of_validar();
    // Checks and imports it; the import's key, "" when refused, cancelled or failed.
    QString of_importar();
    // What the last check had to assume of the documents' VAT split, one per document.
    const QList<Falta>& of_supuestos() const { return avisos_; }
    // The purchases of the last check already in the books, or twice in the file, by type,
    // number and NIT: listed before anything is imported, as the import asks about them.
    const QList<Falta>& of_repetidos() const { return repetidos_; }

    QLineEdit* sle_archivo() const { return sle_archivo_; }
    QTableWidget* dw_errores() const { return dw_errores_; }
    QLabel* st_resumen() const { return st_resumen_; }

protected:
    void create_controls() override;

private:
    struct Plan {
        qz::ImportacionDeDocumentos::Documentos documentos;
        QList<qz::ImportacionDeDocumentos::Complemento> complementos;
        QStringList etiquetas;
        QString sha256;
        QList<Falta> avisos; // the VAT splits assumed
        QList<Falta> repetidos; // the purchases already in the books or twice in the file
    };
    rt::Value open(const rt::Args&);
    void buscar();
    // Reads and checks the file into `plan`; the faults found, in line order.
    QList<Falta> preparar(Plan* plan);
    // The same, with the faults (or the counts) shown.
    QList<Falta> revisar(Plan* plan);

    GuardiaDeEmpresa guardia_;
    QLineEdit* sle_archivo_ = nullptr;
    QTableWidget* dw_errores_ = nullptr;
    QLabel* st_resumen_ = nullptr;
    QList<Falta> avisos_;
    QList<Falta> repetidos_;
};
