/*
 * Saves, deletes and reverses accounting documents with their debit and credit lines, in the
 * transaction it is given. escribir checks the document, writes header and lines and sees to its
 * number in the period; revertir saves the mirror document through it and then copies the
 * original's book data into it. Changes and deletions first take the row of the stored period,
 * which refuses a closed one and makes other stations wait. An empty result means success and a
 * text is the sentence for the user; nothing here undoes the steps before it, so the caller rolls
 * back.
 */
#include "accounting/EscritorDeDocumentos.h"

#include "accounting/ReintentoPorConflicto.h"
#include "accounting/TurnoDePeriodo.h"
#include "catalogs/f_nueva_llave.h"
#include "db/DbErrorText.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <QElapsedTimer>

#include <utility>

namespace qz {

namespace {

// Firebird's SQLCODE for a repeated unique key.
constexpr int k_llave_repetida = -803;

// The names the system origins get when they are created.
QString nombre_de_origen(const QString& corto)
{
    if (corto == EscritorDeDocumentos::k_manual)
        return QStringLiteral("Documentos ingresados a mano");
    if (corto == EscritorDeDocumentos::k_reversion)
        return QStringLiteral("Reversión de documentos");
    if (corto == EscritorDeDocumentos::k_csv)
        return QStringLiteral("Importación de documentos CSV");
    if (corto == EscritorDeDocumentos::k_empresa)
        return QStringLiteral("Importación de otra empresa");
    if (corto == EscritorDeDocumentos::k_cierre)
        return QStringLiteral("Cierre del año fiscal");
    // origen takes the empty name as the sign that the short name is no system origin, and refuses
    // it.
    return {};
}

} // namespace

QString EscritorDeDocumentos::monto(const rt::Decimal& d)
{
    QString texto = d.rescaled(2).to_string();
    const qsizetype inicio = texto.startsWith(u'-') ? 1 : 0;
    // Commas go in from the decimal point leftwards, three digits at a time: 1234567.50 gets them
    // at positions 4 and 1 and becomes 1,234,567.50. The loop stops at the first digit, after the
    // sign if there is one, so -123.00 does not turn into -,123.00.
    for (qsizetype i = texto.indexOf(u'.') - 3; i > inicio; i -= 3)
        texto.insert(i, u',');
    return texto;
}

QString EscritorDeDocumentos::numero_de_reversion(const QString& numero)
{
    const QString original = numero.trimmed();
    // The limit of 30 characters includes the prefix, so an original number of 30 characters loses
    // its last two. A blank number stays blank and does not become a bare "R-".
    return original.isEmpty() ? QString() : (QStringLiteral("R-") + original).left(30);
}

EscritorDeDocumentos::Resultado EscritorDeDocumentos::respuesta_de_la_base(rt::Transaction& tr)
{
    // A lock the writer waited for in vain: what happened and what to do. The sentence for
    // the user also logs the engine's text.
    const QString texto = rt::DbErrorText::for_user(tr);
    // The text was asked for before this choice, so its log entry is made for a conflict too.
    return ReintentoPorConflicto::es_conflicto(tr) ? ReintentoPorConflicto::mensaje() : texto;
}

EscritorDeDocumentos::Resultado EscritorDeDocumentos::error_de_base() { return respuesta_de_la_base(tr_); }

// The amounts are checked before the account, so a bad figure costs no query. `n` counts from 1
// and serves the messages.
EscritorDeDocumentos::Resultado EscritorDeDocumentos::revisar_linea(const QString& empresa, const Linea& l, int n)
{
    if (!l.debe.is_valid() || !l.haber.is_valid() || l.debe.sign() < 0 || l.haber.sign() < 0)
        return QStringLiteral("La línea %1 tiene un monto negativo o que no es un número.").arg(n);
    // escribir_lineas stores the amounts rescaled to two decimals. An amount of 10.005 would go in
    // as another figure, and the stored lines might no longer balance.
    if (l.debe.rescaled(2) != l.debe || l.haber.rescaled(2) != l.haber)
        return QStringLiteral("La línea %1 tiene un monto con más de dos decimales.").arg(n);
    if (!l.debe.is_zero() && !l.haber.is_zero())
        return QStringLiteral("La línea %1 tiene monto en el debe y en el haber: cada línea va a un solo lado.").arg(n);
    if (l.debe.is_zero() && l.haber.is_zero())
        return QStringLiteral("La línea %1 no tiene monto ni en el debe ni en el haber.").arg(n);
    QString cuenta;
    std::int32_t subcuentas = 0;
    // One query brings the account and the number of its subaccounts. As the company is part of
    // the condition, an account of another company is refused like an unknown one.
    const int rc = tr_.select_into(
        QStringLiteral("SELECT c.cuenta, (SELECT COUNT(*) FROM cuentas_contables h WHERE h.idf_cuenta_padre = c.id_cuenta_contable) "
                       "FROM cuentas_contables c WHERE c.id_cuenta_contable = ? AND c.idf_empresa = ?"),
        {l.idf_cuenta_contable, empresa}, {cuenta, subcuentas});
    if (rc == -1)
        return error_de_base();
    if (rc == 100)
        return QStringLiteral("La cuenta de la línea %1 no es de la empresa.").arg(n);
    if (subcuentas > 0)
        return QStringLiteral("La cuenta %1 de la línea %2 tiene subcuentas: los montos van en sus subcuentas.").arg(cuenta).arg(n);
    return {};
}

EscritorDeDocumentos::Resultado EscritorDeDocumentos::revisar_lineas(const Documento& d)
{
    rt::Decimal debe = 0;
    rt::Decimal haber = 0;
    int n = 0;
    for (const Linea& l : d.lineas) {
        // The first bad line ends the check, so the sums cover lines with a valid amount on
        // exactly one side.
        if (Resultado r = revisar_linea(d.idf_empresa, l, ++n); !r.isEmpty())
            return r;
        debe += l.debe;
        haber += l.haber;
    }
    // The decimals are compared with no tolerance: a debit of 100.00 against credits of 60.00 and
    // 40.00 passes, against 60.00 and 39.99 it does not.
    if (debe != haber)
        return QStringLiteral("El documento no cuadra: debe %1, haber %2.").arg(monto(debe), monto(haber));
    // Lines that passed revisar_linea cannot add up to zero on both sides, so at this point a zero
    // means a document without lines.
    if (debe.is_zero())
        return QStringLiteral("El documento no tiene montos: el debe y el haber suman 0.00.");
    return {};
}

EscritorDeDocumentos::Resultado EscritorDeDocumentos::revisar_fecha(const QString& empresa, const QString& periodo,
                                                                    const QDate& fecha)
{
    // The date lies in the period's month; the closing period 13 has its own single date.
    QString nombre_periodo;
    QDate mes;
    std::int16_t correlativo = 0;
    const int rc = tr_.select_into(QStringLiteral("SELECT nombre, mes, correlativo FROM periodos_mensuales "
                                                  "WHERE id_periodo_mensual = ? AND idf_empresa = ?"),
                                   {periodo, empresa}, {nombre_periodo, mes, correlativo});
    if (rc == -1)
        return error_de_base();
    if (rc == 100)
        return QStringLiteral("El período del documento no es de la empresa.");
    // `mes` serves in two ways. For a period with 1 March 2024 in it, 31 March passes and 1 April
    // is refused; for number 13 the date must equal `mes` to the day.
    const bool en_periodo = correlativo == 13 ? fecha == mes
                                               : fecha.year() == mes.year() && fecha.month() == mes.month();
    if (!en_periodo)
        return QStringLiteral("La fecha %1 no es del período «%2».").arg(fecha.toString(QStringLiteral("dd/MM/yyyy")), nombre_periodo);
    return {};
}

// Holds the period's row until the transaction ends and, with `numerar`, takes the next number in
// the same statement. Without it the UPDATE sets periodo_abierto to itself: no data changes, yet
// Firebird locks the row and the condition still tests that the period is open.
EscritorDeDocumentos::Resultado EscritorDeDocumentos::tomar_periodo(const QString& empresa, const QString& periodo,
                                                                    bool numerar, int* secuencia)
{
    std::int32_t siguiente = 0;
    // Another station saving into the period holds its row: this one waits its turn.
    const int rc = ReintentoPorConflicto::ejecutar(tr_, [&] {
        return numerar ? tr_.select_into(QStringLiteral("UPDATE periodos_mensuales SET sq_doctos_en_periodo = sq_doctos_en_periodo + 1 "
                                                        "WHERE id_periodo_mensual = ? AND idf_empresa = ? AND periodo_abierto = 'S' "
                                                        "RETURNING sq_doctos_en_periodo"),
                                         {periodo, empresa}, {siguiente})
                       : tr_.execute(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = periodo_abierto "
                                                    "WHERE id_periodo_mensual = ? AND idf_empresa = ? AND periodo_abierto = 'S'"),
                                     {periodo, empresa});
    });
    if (rc == -1)
        return error_de_base();
    // One touched row proves that the period exists, is the company's and is open. Otherwise the
    // query below just picks the sentence that fits.
    if (rc == 0 && tr_.sql_n_rows() == 1 && (!numerar || siguiente > 0)) {
        if (secuencia && numerar)
            *secuencia = siguiente;
        return {};
    }
    // Closed, or not the company's: say which.
    QString nombre;
    if (tr_.select_into(QStringLiteral("SELECT nombre FROM periodos_mensuales WHERE id_periodo_mensual = ? AND idf_empresa = ?"),
                        {periodo, empresa}, {nombre})
        == 0)
        return QStringLiteral("El período «%1» está cerrado: no se pueden grabar ni cambiar sus documentos.").arg(nombre);
    return QStringLiteral("El período del documento no es de la empresa.");
}

// Finds the company's row for a system origin, or creates it the first time a document needs it.
// `*id` holds a usable key when the result is empty.
EscritorDeDocumentos::Resultado EscritorDeDocumentos::origen(const QString& empresa, const QString& nombre_corto, QString* id)
{
    const QString nombre = nombre_de_origen(nombre_corto);
    if (nombre.isEmpty())
        return QStringLiteral("El origen «%1» no es un origen del sistema.").arg(nombre_corto);
    const int rc = tr_.select_into(
        QStringLiteral("SELECT id_origen_de_documento FROM origenes_de_documentos WHERE idf_empresa = ? AND nombre_corto = ?"),
        {empresa, nombre_corto}, {*id});
    if (rc == 0)
        return {};
    if (rc == -1)
        return error_de_base();
    // The same key serves for each pass of the loop below, since a refused insert leaves no row
    // that uses it.
    const QString nuevo = nueva_llave(tr_);
    if (nuevo.isEmpty())
        return error_de_base();
    // The origin is a catalogue row, not part of the save: it is committed at once in a
    // transaction of its own, whatever becomes of the save. Held by a save that then rolls
    // back, its key would keep every other station creating it waiting; at the rollback they
    // would all go in at once and wait on one another's key until the lock time-out, again
    // and again. A company this transaction is writing (one being made or imported) is seen
    // by no other transaction yet, and would make the one of its own wait on this one.
    std::int32_t de_esta = 0;
    // RDB$RECORD_VERSION holds the number of the transaction that wrote the row, so a match with
    // CURRENT_TRANSACTION means that the company's row is this transaction's own work.
    if (tr_.select_into(QStringLiteral("SELECT IIF(RDB$RECORD_VERSION = CURRENT_TRANSACTION, 1, 0) FROM empresas WHERE id_empresa = ?"),
                        {empresa}, {de_esta})
        == -1)
        return error_de_base();
    // The plain INSERT shares the fate of the save, company row included. The block's insert is
    // committed by itself and outlives a rollback of the caller.
    const QString insertar = de_esta ? QStringLiteral("INSERT INTO origenes_de_documentos (id_origen_de_documento, idf_empresa, "
                                                      "nombre_corto, nombre, sistema) VALUES (?, ?, ?, ?, 'S')")
                                     : QStringLiteral("EXECUTE BLOCK (i TYPE OF COLUMN origenes_de_documentos.id_origen_de_documento = ?, "
                                                      "e TYPE OF COLUMN origenes_de_documentos.idf_empresa = ?, "
                                                      "c TYPE OF COLUMN origenes_de_documentos.nombre_corto = ?, "
                                                      "n TYPE OF COLUMN origenes_de_documentos.nombre = ?) AS BEGIN "
                                                      "IN AUTONOMOUS TRANSACTION DO INSERT INTO origenes_de_documentos "
                                                      "(id_origen_de_documento, idf_empresa, nombre_corto, nombre, sistema) "
                                                      "VALUES (:i, :e, :c, :n, 'S'); END");
    // Another station creating it at the same time holds its key until it commits (its row is
    // then read here) or rolls back (this insert then goes in). When that takes longer than
    // the lock time-out, Firebird answers a repeated key that cannot be read yet: the insert
    // waits again, as for a period's counter.
    QElapsedTimer reloj;
    reloj.start();
    // A pass inserts the origin or, on a repeated key, reads the row the other station made. A
    // repeated key with no row to read goes round again, as long as the clock is within
    // espera_maxima_ms; other errors leave the loop at once.
    for (;;) {
        if (ReintentoPorConflicto::ejecutar(tr_, [&] { return tr_.execute(insertar, {nuevo, empresa, nombre_corto, nombre}); }) == 0) {
            *id = nuevo;
            return {};
        }
        if (tr_.sql_db_code() != k_llave_repetida)
            return error_de_base();
        const int leido = tr_.select_into(QStringLiteral("SELECT id_origen_de_documento FROM origenes_de_documentos "
                                                         "WHERE idf_empresa = ? AND nombre_corto = ?"),
                                          {empresa, nombre_corto}, {*id});
        // On 0 the other station's key is already in `*id` and the one made here is dropped; 100
        // means that its row cannot be seen yet.
        if (leido != 100)
            return leido == 0 ? Resultado() : error_de_base();
        if (reloj.elapsed() > ReintentoPorConflicto::espera_maxima_ms(tr_))
            return ReintentoPorConflicto::mensaje();
    }
}

// `d` is input and output: a new document gets its key and its number here. When the save of a new
// one fails its key is cleared again, so that another try goes in as new and does not look for a
// row that was rolled back.
EscritorDeDocumentos::Resultado EscritorDeDocumentos::escribir(Documento& d)
{
    if (d.idf_empresa.isEmpty())
        return QStringLiteral("No hay una empresa abierta.");
    if (d.lineas.isEmpty())
        return QStringLiteral("El documento no tiene líneas.");
    if (!d.fecha.isValid())
        return QStringLiteral("El documento no tiene fecha.");
    // The checks from here to the date only read, so a document they refuse has written nothing
    // and holds no period.
    if (Resultado r = revisar_lineas(d); !r.isEmpty())
        return r;

    std::int32_t tipos = 0;
    if (tr_.select_into(QStringLiteral("SELECT COUNT(*) FROM tipos_de_documento WHERE id_tipo_de_documento = ? AND idf_empresa = ?"),
                        {d.idf_tipo_de_documento, d.idf_empresa}, {tipos})
        != 0)
        return error_de_base();
    if (tipos == 0)
        return QStringLiteral("El tipo de documento no es de la empresa.");

    // The date is checked against the period the document is going to, also when a stored one
    // moves from another.
    if (Resultado r = revisar_fecha(d.idf_empresa, d.idf_periodo_mensual, d.fecha); !r.isEmpty())
        return r;

    QString id_origen;
    // The header needs the origin's key. For a stored document the origin is looked up as well,
    // but the UPDATE below does not name it, so the row keeps the one it was created with.
    if (Resultado r = origen(d.idf_empresa, d.origen, &id_origen); !r.isEmpty())
        return r;

    const bool nuevo = d.id_documento_contable.isEmpty();
    int secuencia = 0;
    // The provisional numbers of the INSERT run from -1000000000 down to -1999999999, which fits a
    // 32-bit integer: the generator value 1234 gives -1000001234. A thousand million values pass
    // before one repeats, so unfinished saves in one period do not meet on a number.
    if (nuevo) {
        d.id_documento_contable = nueva_llave(tr_);
        if (d.id_documento_contable.isEmpty())
            return error_de_base();
        // The header and its lines go in under a provisional number, far below any real one;
        // the period's number is taken last, so that the period is held only from then to
        // the COMMIT and the saves of other stations into it wait as little as can be.
        if (tr_.execute(QStringLiteral("INSERT INTO documentos_contables (id_documento_contable, idf_empresa, idf_periodo_mensual, "
                                       "secuencia_mes_fiscal, idf_tipo_de_documento, idf_origen_de_documento, fecha, numero, "
                                       "descripcion, idf_moneda, usuario) "
                                       "SELECT ?, id_empresa, ?, -1000000000 - MOD(GEN_ID(sq_numeros_provisionales, 1), 1000000000), "
                                       "?, ?, ?, ?, ?, idf_moneda, ? FROM empresas WHERE id_empresa = ?"),
                        {d.id_documento_contable, d.idf_periodo_mensual, d.idf_tipo_de_documento, id_origen, d.fecha, d.numero,
                         d.descripcion, d.usuario, d.idf_empresa})
            != 0) {
            d.id_documento_contable.clear();
            return error_de_base();
        }
    } else {
        // The period comes from the row, not from `d`: it tells where the document is now, and a
        // difference between the two means a move.
        QString periodo_guardado;
        std::int32_t secuencia_guardada = 0;
        const int leido = tr_.select_into(QStringLiteral("SELECT idf_periodo_mensual, secuencia_mes_fiscal FROM documentos_contables "
                                                         "WHERE id_documento_contable = ? AND idf_empresa = ?"),
                                          {d.id_documento_contable, d.idf_empresa}, {periodo_guardado, secuencia_guardada});
        if (leido == -1)
            return error_de_base();
        if (leido == 100)
            return QStringLiteral("No se encontró el documento.");
        // Void is final: reports leave a voided document out while closings add up its lines.
        QString estado;
        if (tr_.select_into(QStringLiteral("SELECT estado_del_documento FROM documentos_contables WHERE id_documento_contable = ?"),
                            {d.id_documento_contable}, {estado})
            != 0)
            return error_de_base();
        if (estado == u"N")
            return QStringLiteral("El documento está anulado: no se puede cambiar ni volver a tener líneas.");
        if (Resultado r = revisar_reversion(d.id_documento_contable); !r.isEmpty())
            return r;
        // The period the document is stored in must be open as well, or a change could alter or
        // take away a document of a closed period. Its counter is left alone, since the document
        // has its number there.
        if (Resultado r = tomar_periodo(d.idf_empresa, periodo_guardado, false, nullptr); !r.isEmpty())
            return r;
        secuencia = secuencia_guardada;
        // Moved to another period: it takes that period's next number.
        if (periodo_guardado != d.idf_periodo_mensual) {
            // A document with number 17 in March that moves to April, where the counter stands at
            // 40, becomes 41. March's counter is not turned back, and both periods stay held until
            // the transaction ends.
            if (Resultado r = tomar_periodo(d.idf_empresa, d.idf_periodo_mensual, true, &secuencia); !r.isEmpty())
                return r;
        }
        if (tr_.execute(QStringLiteral("UPDATE documentos_contables SET idf_periodo_mensual = ?, secuencia_mes_fiscal = ?, "
                                       "idf_tipo_de_documento = ?, fecha = ?, numero = ?, descripcion = ?, usuario = ? "
                                       "WHERE id_documento_contable = ? AND idf_empresa = ?"),
                        {d.idf_periodo_mensual, secuencia, d.idf_tipo_de_documento, d.fecha, d.numero, d.descripcion, d.usuario,
                         d.id_documento_contable, d.idf_empresa})
                != 0
            || tr_.execute(QStringLiteral("DELETE FROM detalles_de_documentos WHERE idf_documento_contable = ?"),
                           {d.id_documento_contable})
                   != 0)
            return error_de_base();
    }
    Resultado r = escribir_lineas(d);
    // The procedure gets the document's key and nothing else, so it runs when the lines are
    // stored. After a failure the remaining steps are skipped and `r` keeps the first text.
    if (r.isEmpty())
        r = tomar_iva_de_lineas(d.id_documento_contable);
    if (r.isEmpty() && nuevo)
        r = numerar(d, &secuencia);
    if (!r.isEmpty()) {
        if (nuevo)
            d.id_documento_contable.clear();
        return r;
    }
    // Set on success only; after a failure `d` still has the number it came with.
    d.secuencia_mes_fiscal = secuencia;
    return {};
}

EscritorDeDocumentos::Resultado EscritorDeDocumentos::escribir_lineas(const Documento& d)
{
    int linea = 0;
    for (const Linea& l : d.lineas) {
        // Lines are numbered from 1 in the order of the list, and an empty description is stored
        // as null. Rescaling loses nothing, because revisar_linea has refused amounts with more
        // decimals.
        if (tr_.execute(QStringLiteral("INSERT INTO detalles_de_documentos (id_detalle_de_documento, idf_documento_contable, "
                                       "idf_empresa, linea, idf_cuenta_contable, descripcion, debe, haber) "
                                       "VALUES (GEN_ID(sq_llaves, 1), ?, ?, ?, ?, ?, ?, ?)"),
                        {d.id_documento_contable, d.idf_empresa, ++linea, l.idf_cuenta_contable,
                         l.descripcion.isEmpty() ? rt::Value() : rt::Value(l.descripcion), l.debe.rescaled(2), l.haber.rescaled(2)})
            != 0)
            return error_de_base();
    }
    return {};
}

EscritorDeDocumentos::Resultado EscritorDeDocumentos::tomar_iva_de_lineas(const QString& documento)
{
    if (tr_.execute(QStringLiteral("EXECUTE PROCEDURE pr_poner_iva_de_lineas (?)"), {documento}) != 0)
        return error_de_base();
    return {};
}

// Both halves of a reversal are frozen, since a change to one would leave a pair that no longer
// cancels out. A key without a row passes this check; escribir and borrar have read the row before
// they ask.
EscritorDeDocumentos::Resultado EscritorDeDocumentos::revisar_reversion(const QString& documento)
{
    QString revertido;
    QString reversion;
    if (tr_.select_into(QStringLiteral("SELECT idf_documento_revertido, idf_reversion FROM documentos_contables WHERE id_documento_contable = ?"),
                        {documento}, {revertido, reversion})
        == -1)
        return error_de_base();
    if (!reversion.isEmpty())
        return QStringLiteral("El documento está revertido: no se puede cambiar ni borrar.");
    if (!revertido.isEmpty())
        return QStringLiteral("El documento es la reversión de otro: no se puede cambiar ni borrar.");
    return {};
}

// There are three ways to a number, tried in order: the block that takes and writes it at once;
// tomar_periodo with an UPDATE of its own, which also supplies the sentence for a closed period;
// and a counter moved past the highest number in use.
EscritorDeDocumentos::Resultado EscritorDeDocumentos::numerar(const Documento& d, int* secuencia)
{
    // The period's counter is held from here to the COMMIT, and the other stations saving into
    // the period wait that long: the number is taken and written in one trip to the database.
    // Anything but a plain success (a closed period, a number already in use) goes the long way.
    // The saves ahead in the period's queue go first, each woken by the COMMIT of the one
    // before it.
    if (turno_ == Turno::en_cola && TurnoDePeriodo(tr_).esperar(d.idf_periodo_mensual) != 0)
        return error_de_base();
    std::int32_t n = 0;
    // Without an open period of the company the first UPDATE returns nothing, n stays 0 and the
    // document is not touched. If the second UPDATE meets a number in use, Firebird undoes the
    // whole block, the counter's step included.
    const int rc = ReintentoPorConflicto::ejecutar(tr_, [&] {
        return tr_.select_into(
            QStringLiteral("EXECUTE BLOCK (p TYPE OF COLUMN periodos_mensuales.id_periodo_mensual = ?, "
                           "e TYPE OF COLUMN periodos_mensuales.idf_empresa = ?, "
                           "d TYPE OF COLUMN documentos_contables.id_documento_contable = ?) RETURNS (n INTEGER) AS BEGIN "
                           "n = 0; "
                           "UPDATE periodos_mensuales SET sq_doctos_en_periodo = sq_doctos_en_periodo + 1 WHERE id_periodo_mensual = :p "
                           "AND idf_empresa = :e AND periodo_abierto = 'S' RETURNING sq_doctos_en_periodo INTO :n; "
                           "IF (n > 0) THEN UPDATE documentos_contables SET secuencia_mes_fiscal = :n WHERE id_documento_contable = :d; "
                           "SUSPEND; END"),
            {d.idf_periodo_mensual, d.idf_empresa, d.id_documento_contable}, {n});
    });
    if (rc == 0 && n > 0) {
        *secuencia = n;
        return {};
    }
    // Two cases go on from here: n = 0, for a period that is closed or not the company's, and a
    // repeated number.
    if (rc == -1 && tr_.sql_db_code() != k_llave_repetida)
        return error_de_base();
    // The counter's step was undone with the block, so the same number comes up again: with the
    // counter at 17 and 18 in use, the block failed on 18, this call takes 18 and the UPDATE below
    // fails on it too.
    if (Resultado r = tomar_periodo(d.idf_empresa, d.idf_periodo_mensual, true, secuencia); !r.isEmpty())
        return r;
    const QString poner = QStringLiteral("UPDATE documentos_contables SET secuencia_mes_fiscal = ? WHERE id_documento_contable = ?");
    if (tr_.execute(poner, {*secuencia, d.id_documento_contable}) == 0)
        return {};
    if (tr_.sql_db_code() != k_llave_repetida)
        return error_de_base();
    // The counter was behind a number in use (one written by hand or brought in by a company
    // import): it moves past the highest, under the period's lock this save holds.
    std::int32_t siguiente = 0;
    // If the highest number in the period is 25, the counter and this document both get 26. The
    // document itself is still under its negative provisional number, which cannot be the highest
    // while a real one is in use.
    if (tr_.select_into(QStringLiteral("UPDATE periodos_mensuales SET sq_doctos_en_periodo = (SELECT MAX(secuencia_mes_fiscal) "
                                       "FROM documentos_contables WHERE idf_periodo_mensual = ?) + 1 WHERE id_periodo_mensual = ? "
                                       "RETURNING sq_doctos_en_periodo"),
                        {d.idf_periodo_mensual, d.idf_periodo_mensual}, {siguiente})
            != 0
        || tr_.execute(poner, {siguiente, d.id_documento_contable}) != 0)
        return error_de_base();
    *secuencia = siguiente;
    return {};
}

// The period is taken last, once the document has been found and is known to be outside a
// reversal, so a deletion refused for those reasons holds up no other station.
EscritorDeDocumentos::Resultado EscritorDeDocumentos::borrar(const QString& empresa, const QString& id_documento)
{
    QString periodo;
    const int rc = tr_.select_into(QStringLiteral("SELECT idf_periodo_mensual FROM documentos_contables "
                                                  "WHERE id_documento_contable = ? AND idf_empresa = ?"),
                                   {id_documento, empresa}, {periodo});
    if (rc == -1)
        return error_de_base();
    if (rc == 100)
        return QStringLiteral("No se encontró el documento.");
    if (Resultado r = revisar_reversion(id_documento); !r.isEmpty())
        return r;
    // The period is held without taking a number, and the counter is not turned back for the one
    // the deletion sets free.
    if (Resultado r = tomar_periodo(empresa, periodo, false, nullptr); !r.isEmpty())
        return r;
    if (tr_.execute(QStringLiteral("DELETE FROM documentos_contables WHERE id_documento_contable = ? AND idf_empresa = ?"),
                    {id_documento, empresa})
        != 0)
        return error_de_base();
    return {};
}

// The original's own date is accepted; an earlier one is refused with a sentence that names the
// document and its date.
EscritorDeDocumentos::Resultado EscritorDeDocumentos::revisar_fecha_de_reversion(const QString& original, const QDate& fecha)
{
    QDate del_original;
    QString documento;
    // TRIM takes off the space that is left when the document has no number: "FACT 123" keeps its
    // inner space, and a null number gives plain "FACT".
    const int rc = tr_.select_into(QStringLiteral("SELECT d.fecha, TRIM(t.nombre_corto || ' ' || COALESCE(d.numero, '')) "
                                                  "FROM documentos_contables d JOIN tipos_de_documento t "
                                                  "ON t.id_tipo_de_documento = d.idf_tipo_de_documento WHERE d.id_documento_contable = ?"),
                                   {original}, {del_original, documento});
    if (rc == -1)
        return error_de_base();
    if (rc == 100)
        return QStringLiteral("No se encontró el documento.");
    // Before its original the pair would leave the books with a reversal of nothing.
    if (fecha < del_original)
        return QStringLiteral("La reversión no puede tener fecha anterior a la del documento %1 (%2): elija el %2 o una fecha posterior.")
            .arg(documento, del_original.toString(QStringLiteral("dd/MM/yyyy")));
    return {};
}

// A repeated purchase is no failure: the result stays empty and `*cual` gets a description of the
// earliest match, for the caller to act on. A text in the result means that the query failed.
EscritorDeDocumentos::Resultado EscritorDeDocumentos::compra_repetida(const QString& empresa, const QString& documento, const QString& tipo,
                                                                      const QString& serie, const QString& numero, const QString& nit,
                                                                      QString* cual)
{
    cual->clear();
    // Without both a number and a NIT there is nothing to recognise a purchase by, so `*cual`
    // stays empty.
    if (numero.trimmed().isEmpty() || nit.trimmed().isEmpty())
        return {};
    // A NIT is the same written with or without its hyphen, in either case.
    QList<rt::Value> fila;
    // Types outside book 'C' find nothing. Voided documents and both halves of a reversal do not
    // count, so an invoice can be entered again after its reversal without being reported.
    rt::Statement s(tr_, QStringLiteral("SELECT FIRST 1 t.nombre_corto, TRIM(COALESCE(d.serie, '') || ' ' || d.numero), d.fecha, d.valor, pm.nombre "
                                        "FROM documentos_contables d "
                                        "JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento "
                                        "JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual "
                                        "WHERE d.idf_empresa = ? AND d.idf_tipo_de_documento = ? AND t.libro = 'C' "
                                        "AND TRIM(COALESCE(d.serie, '')) = ? AND TRIM(d.numero) = ? "
                                        "AND UPPER(REPLACE(TRIM(d.nit), '-', '')) = ? AND d.id_documento_contable IS DISTINCT FROM ? "
                                        "AND d.estado_del_documento = 'A' AND d.idf_reversion IS NULL AND d.idf_documento_revertido IS NULL "
                                        "ORDER BY d.fecha"));
    // The NIT gets the same treatment here as the stored one in the query: " 123456-k " becomes
    // "123456K". A new document sends a null key, for which IS DISTINCT FROM holds on every stored
    // key, where <> would give null and find nothing.
    if (s.open({empresa, tipo, serie.trimmed(), numero.trimmed(), nit.trimmed().remove(u'-').toUpper(),
                documento.isEmpty() ? rt::Value() : rt::Value(documento)})
        != 0)
        return error_de_base();
    const int rc = s.fetch(fila);
    if (rc == -1)
        return error_de_base();
    if (rc == 0)
        *cual = QStringLiteral("%1 %2 del %3 por %4, período «%5»")
                    .arg(fila.value(0).to_string(), fila.value(1).to_string(),
                         fila.value(2).to_date().value_or(QDate()).toString(QStringLiteral("dd/MM/yyyy")),
                         monto(fila.value(3).to_decimal().value_or(0)), fila.value(4).to_string());
    return {};
}

// Counts in both directions, what the document applies as a credit and what others apply to it as
// a charge. An application is left out when a reversal names either of its two documents. -1 tells
// a failed query from a document without applications.
int EscritorDeDocumentos::aplicaciones(const QString& documento)
{
    std::int32_t n = 0;
    if (tr_.select_into(QStringLiteral("SELECT COUNT(*) FROM aplicaciones_de_documentos a WHERE (a.idf_documento_contable = ? "
                                       "OR a.idf_documento_aplicado = ?) AND NOT EXISTS (SELECT 1 FROM documentos_contables r "
                                       "WHERE r.idf_documento_revertido IN (a.idf_documento_contable, a.idf_documento_aplicado))"),
                        {documento, documento}, {n})
        != 0)
        return -1;
    return n;
}

// `espejo` brings its own lines, and they are written as they come: debit and credit are not
// swapped here. Its key, number and origin are filled in on the way.
EscritorDeDocumentos::Resultado EscritorDeDocumentos::revertir(Documento& espejo, const QString& original, int* marcadas)
{
    QString revierte;
    if (tr_.select_into(QStringLiteral("SELECT idf_documento_revertido FROM documentos_contables WHERE id_documento_contable = ?"),
                        {original}, {revierte})
        == -1)
        return error_de_base();
    // A reversal cannot be reversed in turn, so the chain ends at one original and its mirror.
    if (!revierte.isEmpty())
        return QStringLiteral("El documento es la reversión de otro: no se revierte.");
    if (Resultado r = revisar_fecha_de_reversion(original, espejo.fecha); !r.isEmpty())
        return r;
    espejo.origen = k_reversion;
    // The mirror passes the same checks as other documents, an open period and balanced lines
    // among them, and comes back with the key by which the MERGE finds its row.
    if (Resultado r = escribir(espejo); !r.isEmpty())
        return r;
    // Counted before the MERGE links the pair: once the mirror names the original as its reverted
    // document, aplicaciones leaves these rows out and would answer 0.
    const int n = aplicaciones(original);
    if (n < 0)
        return error_de_base();
    // The reversal stands for the original in every book: what the VAT books, the bank's
    // listings and the sub-ledgers read of it, as the original holds it.
    if (tr_.execute(QStringLiteral("MERGE INTO documentos_contables r USING (SELECT * FROM documentos_contables "
                                   "WHERE id_documento_contable = ? AND idf_empresa = ?) o ON r.id_documento_contable = ? "
                                   "WHEN MATCHED THEN UPDATE SET r.idf_documento_revertido = o.id_documento_contable, "
                                   "r.serie = o.serie, r.nit = o.nit, r.nombre = o.nombre, r.idf_moneda = o.idf_moneda, "
                                   "r.tasa_de_cambio = o.tasa_de_cambio, r.idf_sucursal = o.idf_sucursal, "
                                   "r.idf_cuentabancaria = o.idf_cuentabancaria, r.forma_del_iva = o.forma_del_iva, "
                                   "r.valor = o.valor, r.bienes = o.bienes, r.servicios = o.servicios, r.importaciones = o.importaciones, "
                                   "r.exportaciones = o.exportaciones, r.combustibles = o.combustibles, "
                                   "r.otros_impuestos = o.otros_impuestos, r.iva = o.iva, "
                                   "r.iva_en_moneda_de_la_empresa = o.iva_en_moneda_de_la_empresa, r.retencion_isr = o.retencion_isr, "
                                   "r.retencion_iva = o.retencion_iva, r.galoness = o.galoness, r.galonesr = o.galonesr, "
                                   "r.galonesd = o.galonesd, r.galoneso = o.galoneso, r.idps = o.idps, r.idpr = o.idpr, "
                                   "r.idpd = o.idpd, r.idpo = o.idpo, r.importacion_o_exportacion = o.importacion_o_exportacion"),
                    {original, espejo.idf_empresa, espejo.id_documento_contable})
            != 0
        || tr_.sql_n_rows() != 1)
        return tr_.sql_code() != 0 ? error_de_base() : QStringLiteral("No se encontró el documento.");
    // The original's applications stay, as history: the reversal the original now names ends
    // them from its date on, for every book (the database takes them out of what is open then).
    if (marcadas)
        *marcadas = n;
    return {};
}

} // namespace qz
