#pragma once

#include "core/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>

namespace rt {
class Transaction;
}

namespace qz {

// The one writer of a document's applications: the charges (invoices, debit notes) of the
// same party and side that a credit (a payment, a credit note, a withholding) pays or credits.
// It writes in the transaction it is given, after the document itself, and never commits.
//
// A charge is of the credit's company and side and of its party (the same NIT); the amount
// applied is in the credit's currency and goes to the charge in the charge's currency through
// the two documents' exchange rates. Taking a charge below zero needs the user's consent: the
// application then carries the mark "sobreaplicacion" for the reports.
class EscritorDeAplicaciones {
public:
    struct Cargo {
        QString id_documento_contable = {};
        QString documento = {}; // "FACT 123"
        QDate fecha = {};
        QString moneda = {};
        rt::Decimal tasa = 1;
        rt::Decimal original = 0;
        rt::Decimal saldo = 0;   // open, in the charge's currency, without the credit's own applications
        rt::Decimal aplicado = 0; // what the credit applies to it now, in the credit's currency
        bool sobreaplicacion = false;
    };
    struct Aplicacion {
        QString idf_documento_aplicado;
        rt::Decimal valor = 0; // in the credit's currency
        bool sobreaplicacion = false;
    };
    // What a credit of a type and a party is: its side ('P', 'C') or none.
    struct Credito {
        QString id_documento_contable = {}; // empty for a new document
        QString idf_empresa = {};
        QString idf_tipo_de_documento = {};
        QString nit = {};
        QString moneda = {};  // empty: the company's
        rt::Decimal tasa = 1;
    };

    using Resultado = QString;

    explicit EscritorDeAplicaciones(rt::Transaction& tr) : tr_(tr) {}

    // The side of a type of the company whose documents are credits: 'P' or 'C', else "".
    QString lado_de_credito(const QString& empresa, const QString& tipo);
    // The charges a credit may pay: those of its party and side still open, and those it pays
    // already. `error` gets the database's answer when the reading fails.
    QList<Cargo> cargos(const Credito& credito, QString* error = nullptr);
    // An amount in the credit's currency, in the charge's.
    static rt::Decimal en_moneda_del_cargo(const Credito& credito, const Cargo& cargo, const rt::Decimal& valor);
    // Replaces the stored applications of the credit (written already) with these; those of
    // amount zero are left out. Those a reversal ended stay, as history; what a charge's
    // reversal set free is applied from that reversal's date on.
    Resultado escribir(const Credito& credito, const QList<Aplicacion>& aplicaciones, const QString& usuario);

    // The company's currency, that of its documents without one.
    QString moneda_de_empresa(const QString& empresa);

private:
    rt::Transaction& tr_;
};

} // namespace qz
