#pragma once

#include "core/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>

namespace rt {
class Transaction;
}

namespace qz {

// The one writer of accounting documents. It checks a document's header and lines against the
// company's books and writes them in the transaction it is given; it never commits. A refused
// or failed write may have written part of its work: the caller rolls back (and commits only
// when its whole change succeeded).
//
// A new document takes its number in the period (secuencia_mes_fiscal) from the period's
// counter as the last step of its write, in the same statement that proves the period is the
// company's and open and locks it, so a closing run on another station either waits for the
// save or makes it fail; no document lands in a closed period. Editing and deleting lock the stored period the same way.
// Saves of several stations into one period take their turns in the period's queue
// (TurnoDePeriodo, unless written without one) and then the lock (ReintentoPorConflicto); the
// number is given inside the save's transaction, so a save rolled back leaves no gap.
// A voided document is final: it is never written again, so it keeps no lines. So are a
// reversed document and its reversal, which cancel out only as they were written.
//
// A document of a VAT book carries as its VAT (`iva`) what its lines move on the company's VAT
// accounts (those the chart of accounts marks as holding crédito or débito fiscal VAT, never
// known by their names), debits for a purchase and credits for a sale, the other way round for
// a credit note: every save takes it from the lines (pr_poner_iva_de_lineas, the database's
// rule), whatever path wrote the document. A foreign-currency document keeps it in its own
// currency and also as the lines hold it in the company's, which the VAT books print.
class EscritorDeDocumentos {
public:
    // The origins the program writes documents under; each is created for the company the
    // first time it is used, by whichever station comes first (the others read it back).
    static inline const QString k_manual = QStringLiteral("MANUAL");
    static inline const QString k_reversion = QStringLiteral("REVERSION");
    static inline const QString k_csv = QStringLiteral("CSV");
    static inline const QString k_empresa = QStringLiteral("EMPRESA");
    static inline const QString k_cierre = QStringLiteral("CIERRE");

    struct Linea {
        QString idf_cuenta_contable;
        QString descripcion = {};
        rt::Decimal debe = 0;
        rt::Decimal haber = 0;
    };

    struct Documento {
        QString id_documento_contable; // empty: a new document, which gets its key here
        QString idf_empresa;
        QString idf_periodo_mensual;
        QString idf_tipo_de_documento;
        QDate fecha;
        QString numero = {};
        QString descripcion = {};
        QString origen = k_manual;
        QString usuario = {};
        QList<Linea> lineas = {};
        int secuencia_mes_fiscal = 0;  // set by a successful write
    };

    // Empty when it was written; otherwise the reason, for the user.
    using Resultado = QString;

    // How a new document meets the other saves into its month. A window's save waits its turn
    // in the month's queue (TurnoDePeriodo). Work nobody watches (an import, a closing) numbers
    // many documents and holds the month until its COMMIT: it takes no turn, so that no save
    // of another month waits behind it, and meets the saves on the counter.
    enum class Turno { en_cola, sin_cola };

    explicit EscritorDeDocumentos(rt::Transaction& tr, Turno turno = Turno::en_cola) : tr_(tr), turno_(turno) {}

    // Writes a new document or replaces the stored one, header and lines.
    Resultado escribir(Documento& documento);
    // Deletes a stored document of the company with its lines.
    Resultado borrar(const QString& empresa, const QString& id_documento);
    // Writes `espejo`, the reversal of document `original` (its lines mirrored by the caller),
    // and undoes what the original did from the reversal's date on: the reversal takes the
    // original's value, party, series, branch, bank account and VAT split (the VAT books count
    // a reversal with the opposite sign). The original's applications, those it made and
    // those made to it, are kept: the reversal the original names ends them from its date on,
    // so that the books before that date read as they were. A reversal dated before its
    // original is refused. `marcadas`: how many applications it ended.
    Resultado revertir(Documento& espejo, const QString& original, int* marcadas = nullptr);
    // Refuses a reversal of `original` dated before it.
    Resultado revisar_fecha_de_reversion(const QString& original, const QDate& fecha);
    // The applications of a document, made by it or to it, that no reversal ended.
    int aplicaciones(const QString& documento);

    // A purchase already in the books with the type, series, number and NIT that the one
    // keyed `documento` (empty: a new one) is about to be saved with: how the user is told of it
    // ("COMPRA 201 del 17/02/2026 por 5,600.00, período «Febrero de 2026»") in `cual`, empty
    // when there is none, when the type is of no purchases book or the number or NIT is blank.
    // Voided and reversed documents are no longer in the books.
    Resultado compra_repetida(const QString& empresa, const QString& documento, const QString& tipo, const QString& serie,
                              const QString& numero, const QString& nit, QString* cual);

    // The checks a write makes, for other paths that store lines: a line (number `n`) has one
    // side, a non-zero amount of two decimals and a detail account of the company; a date
    // lies in the period's month (period 13: its single date).
    Resultado revisar_linea(const QString& empresa, const Linea& linea, int n);
    Resultado revisar_fecha(const QString& empresa, const QString& periodo, const QDate& fecha);

    // The database's answer to the last statement on `tr`, as the user is told of it; a lock
    // that did not come free in time is said as what happened and what to do.
    static Resultado respuesta_de_la_base(rt::Transaction& tr);

    // The VAT of a document of VAT book `libro` ('C' purchases, 'V' sales) whose lines move
    // `movido` (debits less credits) on the VAT accounts, `signo` -1 for a credit note: the rule
    // pr_iva_de_lineas applies at save, for what checks a document before it is written.
    static rt::Decimal iva_del_libro(const rt::Decimal& movido, const QString& libro, int signo)
    {
        return movido * rt::Decimal(libro == u"V" ? -signo : signo);
    }

    // "1,234.50": how the writer's messages and the windows show an amount.
    static QString monto(const rt::Decimal& d);

    // The number of the document that reverses one numbered `numero`: marked "R-" so that type
    // and number still tell the two apart in the month; within the column's 30 characters. A
    // document without a number gives a reversal without one.
    static QString numero_de_reversion(const QString& numero);

private:
    Resultado revisar_lineas(const Documento& d);
    Resultado escribir_lineas(const Documento& d);
    // Sets the VAT of a document of a VAT book to what its lines move on the VAT accounts.
    Resultado tomar_iva_de_lineas(const QString& documento);
    // Refuses a reversed document and a reversal: the pair is final.
    Resultado revisar_reversion(const QString& documento);
    // Gives a new document, already written, the period's next number.
    Resultado numerar(const Documento& d, int* secuencia);
    // Proves the period is the company's and open and locks it; with `numerar` it also hands
    // out the period's next document number.
    Resultado tomar_periodo(const QString& empresa, const QString& periodo, bool numerar, int* secuencia);
    Resultado origen(const QString& empresa, const QString& nombre_corto, QString* id);
    Resultado error_de_base();

    rt::Transaction& tr_;
    Turno turno_;
};

} // namespace qz
