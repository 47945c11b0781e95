/*
 * Stores which charges a credit pays and how much goes to each. escribir reads the dates of the
 * stored applications, deletes those it may replace, asks cargos for the charges the credit can
 * pay, and then checks and inserts the new amounts one by one. The balance of a charge is kept in
 * the charge's currency and the amount applied in the credit's, with en_moneda_del_cargo as the
 * bridge between them.
 */
#include "accounting/EscritorDeAplicaciones.h"

#include "accounting/EscritorDeDocumentos.h"
#include "catalogs/f_nueva_llave.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <QHash>

namespace qz {

namespace {

// The charges of a side and party with what other credits applied to them (in the charge's
// currency) and what this credit applies (in its own). Open ones, and those this credit pays;
// never a reversed charge nor a reversal, which cancel out. An application a reversal ended
// (of its credit or of its charge) is history: it counts for neither.
const QString k_cargos = QStringLiteral(
    "SELECT d.id_documento_contable, t.nombre_corto || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))), "
    "d.fecha, COALESCE(d.idf_moneda, e.idf_moneda, ''), d.tasa_de_cambio, d.valor, "
    "(SELECT COALESCE(SUM(a.valor_base), 0) FROM aplicaciones_de_documentos a JOIN documentos_contables c "
    " ON c.id_documento_contable = a.idf_documento_contable WHERE a.idf_documento_aplicado = d.id_documento_contable "
    " AND a.idf_documento_contable <> CAST(? AS VARCHAR(40)) AND c.estado_del_documento = 'A' AND c.idf_reversion IS NULL), "
    "(SELECT COALESCE(SUM(a.valor), 0) FROM aplicaciones_de_documentos a WHERE a.idf_documento_aplicado = d.id_documento_contable "
    " AND a.idf_documento_contable = CAST(? AS VARCHAR(40))), "
    "(SELECT COUNT(*) FROM aplicaciones_de_documentos a WHERE a.idf_documento_aplicado = d.id_documento_contable "
    " AND a.idf_documento_contable = CAST(? AS VARCHAR(40)) AND a.sobreaplicacion = 'S') "
    "FROM documentos_contables d JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento "
    "JOIN empresas e ON e.id_empresa = d.idf_empresa "
    "WHERE d.idf_empresa = ? AND d.nit = ? AND d.estado_del_documento = 'A' AND t.lado_cxx = ? AND t.efecto_cxx = 'A' "
    "AND d.idf_documento_revertido IS NULL AND d.idf_reversion IS NULL "
    "ORDER BY d.fecha, d.id_documento_contable");

} // namespace

// Charge types carry 'A' in efecto_cxx and credit types 'B', so the condition does the choosing. A
// charge type, a type of another company and a failed query all give an empty text, which the
// callers read as "not a credit".
QString EscritorDeAplicaciones::lado_de_credito(const QString& empresa, const QString& tipo)
{
    QString lado;
    if (tipo.isEmpty()
        || tr_.select_into(QStringLiteral("SELECT lado_cxx FROM tipos_de_documento WHERE id_tipo_de_documento = ? AND idf_empresa = ? "
                                          "AND efecto_cxx = 'B'"),
                           {tipo, empresa}, {lado})
               != 0)
        return {};
    return lado.trimmed();
}

QString EscritorDeAplicaciones::moneda_de_empresa(const QString& empresa)
{
    QString moneda;
    tr_.select_into(QStringLiteral("SELECT idf_moneda FROM empresas WHERE id_empresa = ?"), {empresa}, {moneda});
    return moneda;
}

// An empty list can mean that nothing is open, that the type is not a credit's or that the NIT is
// blank. `error` is filled when the query cannot be opened.
QList<EscritorDeAplicaciones::Cargo> EscritorDeAplicaciones::cargos(const Credito& credito, QString* error)
{
    QList<Cargo> out;
    const QString lado = lado_de_credito(credito.idf_empresa, credito.idf_tipo_de_documento);
    if (lado.isEmpty() || credito.nit.trimmed().isEmpty())
        return out;
    rt::Statement s(tr_, k_cargos);
    // The credit's key goes in three times, once for each subquery: the first leaves its
    // applications out of what others applied, the other two read its own.
    if (s.open({credito.id_documento_contable, credito.id_documento_contable, credito.id_documento_contable, credito.idf_empresa,
                credito.nit.trimmed(), lado})
        != 0) {
        if (error)
            *error = EscritorDeDocumentos::respuesta_de_la_base(tr_);
        return out;
    }
    QList<rt::Value> f;
    while (s.fetch(f) == 0) {
        // A null exchange rate reads as 1. A stored rate of zero or less passes through, and
        // escribir refuses it when the currencies differ.
        Cargo c{
            .id_documento_contable = f[0].to_string(),
            .documento = f[1].to_string(),
            .fecha = f[2].to_date().value_or(QDate()),
            .moneda = f[3].to_string(),
            .tasa = f[4].to_decimal().value_or(rt::Decimal(1)),
            .original = f[5].to_decimal().value_or(rt::Decimal(0)),
        };
        // f[6] is what other credits applied. A charge of 1,000.00 with 400.00 from others shows
        // 600.00 here, even while this credit already pays 250.00 of it; the 250.00 comes back in
        // `aplicado`.
        c.saldo = c.original - f[6].to_decimal().value_or(rt::Decimal(0));
        c.aplicado = f[7].to_decimal().value_or(rt::Decimal(0));
        c.sobreaplicacion = f[8].int_or(0) > 0;
        // A charge that others have paid in full stays listed while this credit still applies
        // something to it.
        if (c.saldo.sign() > 0 || !c.aplicado.is_zero())
            out.append(c);
    }
    return out;
}

rt::Decimal EscritorDeAplicaciones::en_moneda_del_cargo(const Credito& credito, const Cargo& cargo, const rt::Decimal& valor)
{
    if (credito.moneda == cargo.moneda || cargo.tasa.sign() <= 0)
        return valor;
    // Both steps round to two decimals: 100.00 at a rate of 7.80 is 780.00, which for a charge at
    // 7.50 becomes 104.00.
    return ((valor * credito.tasa).round(2) / cargo.tasa).round(2);
}

// The order matters: the dates are read before the DELETE takes away the rows that hold them. A
// refusal can come after the DELETE and after some of the INSERTs, so a caller that gets a text
// back has to roll back for the earlier applications to return.
EscritorDeAplicaciones::Resultado EscritorDeAplicaciones::escribir(const Credito& dado, const QList<Aplicacion>& aplicaciones,
                                                                   const QString& usuario)
{
    Credito credito = dado;
    // cargos gives a charge without a currency the company's, so the credit needs the same default
    // for the two to compare equal.
    if (credito.moneda.isEmpty())
        credito.moneda = moneda_de_empresa(credito.idf_empresa);
    // What a reversal of a charge set free is applied again from that reversal's date on: before
    // it, the credit still paid the reversed charge. An application kept with such a date keeps it.
    QDate libre_desde;
    // Application dates later than the credit's, by charge. A rewritten application takes its date
    // from here, and libre_desde serves for the charges that are not in it.
    QHash<QString, QDate> diferidas;
    {
        // The LEFT JOIN gives a stored credit a row even when it has no later-dated application,
        // so the latest reversal date in the third column is read either way.
        rt::Statement s(tr_, QStringLiteral("SELECT a.idf_documento_aplicado, a.fecha, "
                                            "(SELECT MAX(r.fecha) FROM aplicaciones_de_documentos b JOIN documentos_contables g "
                                            " ON g.id_documento_contable = b.idf_documento_aplicado JOIN documentos_contables r "
                                            " ON r.id_documento_contable = g.idf_reversion WHERE b.idf_documento_contable = c.id_documento_contable) "
                                            "FROM documentos_contables c LEFT JOIN aplicaciones_de_documentos a "
                                            "ON a.idf_documento_contable = c.id_documento_contable AND a.fecha > c.fecha "
                                            "WHERE c.id_documento_contable = ?"));
        if (s.open({credito.id_documento_contable}) != 0)
            return EscritorDeDocumentos::respuesta_de_la_base(tr_);
        QList<rt::Value> f;
        while (s.fetch(f) == 0) {
            if (!f[0].is_null())
                diferidas.insert(f[0].to_string(), f[1].to_date().value_or(QDate()));
            libre_desde = f[2].to_date().value_or(QDate());
        }
    }
    // An application whose charge has been reversed is left where it is; the credit's other rows
    // go, to be written again below.
    if (tr_.execute(QStringLiteral("DELETE FROM aplicaciones_de_documentos a WHERE a.idf_documento_contable = ? AND a.idf_empresa = ? "
                                   "AND NOT EXISTS (SELECT 1 FROM documentos_contables g WHERE g.id_documento_contable = "
                                   "a.idf_documento_aplicado AND g.idf_reversion IS NOT NULL)"),
                    {credito.id_documento_contable, credito.idf_empresa})
        != 0)
        return EscritorDeDocumentos::respuesta_de_la_base(tr_);
    bool alguna = false;
    for (const Aplicacion& a : aplicaciones)
        alguna = alguna || !a.valor.is_zero();
    // With nothing to apply the work ends before the checks of type and NIT, so a document that is
    // no credit passes with an empty list, and a credit can have its applications removed.
    if (!alguna)
        return {};
    if (lado_de_credito(credito.idf_empresa, credito.idf_tipo_de_documento).isEmpty())
        return QStringLiteral("Los documentos de este tipo no pagan ni acreditan cargos: no llevan aplicaciones.");
    if (credito.nit.trimmed().isEmpty())
        return QStringLiteral("Escriba el NIT del documento: solo se aplica a cargos del mismo NIT.");
    QString error;
    const QList<Cargo> posibles = cargos(credito, &error);
    if (!error.isEmpty())
        return error;
    QHash<QString, Cargo> por_llave;
    for (const Cargo& c : posibles)
        por_llave.insert(c.id_documento_contable, c);
    for (const Aplicacion& a : aplicaciones) {
        if (a.valor.is_zero())
            continue;
        if (a.valor.sign() < 0)
            return QStringLiteral("El monto aplicado no puede ser negativo.");
        if (a.valor.rescaled(2) != a.valor)
            return QStringLiteral("El monto aplicado %1 tiene más de dos decimales.").arg(EscritorDeDocumentos::monto(a.valor));
        // The lookup ties the application to the credit's company, NIT and side: a charge outside
        // the list from cargos is refused.
        const auto c = por_llave.constFind(a.idf_documento_aplicado);
        if (c == por_llave.constEnd())
            return QStringLiteral("El documento aplicado no es un cargo abierto del mismo NIT, empresa y lado.");
        if (c->moneda != credito.moneda && c->tasa.sign() <= 0)
            return QStringLiteral("El cargo %1 está en %2 y no tiene tasa de cambio: no se puede aplicar en %3.")
                .arg(c->documento, c->moneda, credito.moneda);
        const rt::Decimal base = en_moneda_del_cargo(credito, *c, a.valor);
        // The comparison is in the charge's currency. With the rates 7.80 and 7.50 and a balance
        // of 104.00, an amount of 100.00 just fits, while 100.01 becomes 104.01 and needs the
        // user's consent.
        if (base > c->saldo && !a.sobreaplicacion)
            return QStringLiteral("El monto aplicado a %1 (%2) excede su saldo (%3).")
                .arg(c->documento, EscritorDeDocumentos::monto(base), EscritorDeDocumentos::monto(c->saldo));
        const QString id = nueva_llave(tr_);
        // Without a date the application takes its credit's.
        const QDate fecha = diferidas.value(a.idf_documento_aplicado, libre_desde);
        // The row is selected from the credit's own, which must therefore exist. A date is stored
        // if it is later than the credit's: for a credit of 10 March, 20 March is kept and 5 March
        // becomes null. The mark is "S" when the amount does exceed the balance, not merely
        // because the user consented.
        if (id.isEmpty()
            || tr_.execute(QStringLiteral("INSERT INTO aplicaciones_de_documentos (id_aplicacion_de_documento, idf_empresa, "
                                          "idf_documento_contable, idf_documento_aplicado, valor, valor_base, sobreaplicacion, usuario, "
                                          "fecha) "
                                          "SELECT ?, ?, ?, ?, ?, ?, ?, ?, IIF(CAST(? AS DATE) > d.fecha, CAST(? AS DATE), NULL) "
                                          "FROM documentos_contables d WHERE d.id_documento_contable = ?"),
                           {id, credito.idf_empresa, credito.id_documento_contable, a.idf_documento_aplicado, a.valor, base,
                            QString::fromLatin1(base > c->saldo ? "S" : "N"), usuario,
                            fecha.isValid() ? rt::Value(fecha) : rt::Value(), fecha.isValid() ? rt::Value(fecha) : rt::Value(),
                            credito.id_documento_contable})
                   != 0)
            return EscritorDeDocumentos::respuesta_de_la_base(tr_);
    }
    return {};
}

} // namespace qz
