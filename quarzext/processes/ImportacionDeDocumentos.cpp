/*
 * Supports document imports: loads a company's accounts, document types and periods into lookup
 * tables, lists faults in a grid, adds up totals for a preview and writes the documents. Writing
 * goes in two passes: the import's row and the documents linked to it, then the applications to
 * charges. The methods that use the database work in the caller's transaction and answer with a
 * text, empty on success. A failure midway leaves the rows written so far pending, so the caller
 * has to commit or roll back.
 */
#include "processes/ImportacionDeDocumentos.h"

#include "accounting/EscritorDeAplicaciones.h"
#include "app/globals.h"
#include "catalogs/f_nueva_llave.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dw/view/DwProgress.h"

#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>

namespace qz {

QTableWidget* ImportacionDeDocumentos::tabla_de_faltas(QWidget* parent)
{
    auto* tabla = new QTableWidget(0, 2, parent);
    tabla->setObjectName(QStringLiteral("dw_errores"));
    tabla->setHorizontalHeaderLabels({QStringLiteral("Línea"), QStringLiteral("Error")});
    tabla->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    tabla->verticalHeader()->hide();
    tabla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabla->setWordWrap(false);
    return tabla;
}

void ImportacionDeDocumentos::mostrar_faltas(QTableWidget* tabla, const QList<Falta>& faltas)
{
    // Going through zero rows discards the items of the previous list before the new rows are
    // made.
    tabla->setRowCount(0);
    tabla->setRowCount(int(faltas.size()));
    for (int r = 0; r < faltas.size(); ++r) {
        auto* linea = new QTableWidgetItem(faltas[r].linea > 0 ? QString::number(faltas[r].linea) : QString());
        linea->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        tabla->setItem(r, 0, linea);
        auto* texto = new QTableWidgetItem(faltas[r].texto);
        texto->setToolTip(faltas[r].texto); // a long one does not fit the column
        tabla->setItem(r, 1, texto);
    }
    // Only the line numbers are fitted to their content; the text column stretches over the rest.
    tabla->resizeColumnToContents(0);
}

// Runs three queries in turn, reusing `fila`, and fills `libros` from scratch. A query that does
// not open ends the load and leaves the earlier tables filled, so `libros` is complete only when
// the answer is empty.
QString ImportacionDeDocumentos::leer_libros(rt::Transaction& tr, const QString& empresa, Libros* libros)
{
    *libros = {};
    QList<rt::Value> fila;
    // The third column is 1 for an account with no child account. The fourth is 1 only for 'C' or
    // 'D': a null iva_fiscal makes the IN unknown, and IIF then gives 0.
    rt::Statement c(tr, QStringLiteral("SELECT c.cuenta, c.id_cuenta_contable, IIF(EXISTS (SELECT 1 FROM cuentas_contables h "
                                       "WHERE h.idf_cuenta_padre = c.id_cuenta_contable), 0, 1), IIF(c.iva_fiscal IN ('C', 'D'), 1, 0) "
                                       "FROM cuentas_contables c WHERE c.idf_empresa = ?"));
    if (c.open({empresa}) != 0)
        return EscritorDeDocumentos::respuesta_de_la_base(tr);
    while (c.fetch(fila) == 0) {
        libros->cuentas.insert(fila.value(0).to_string(), {fila.value(1).to_string(), fila.value(2).int_or(1) == 1});
        if (fila.value(3).int_or(0) == 1)
            libros->cuentas_de_iva.insert(fila.value(1).to_string());
    }
    // The third column is null unless efecto_cxx is 'B', and that null is what keeps a type out of
    // `lados_de_credito` below.
    rt::Statement t(tr, QStringLiteral("SELECT nombre_corto, id_tipo_de_documento, IIF(efecto_cxx = 'B', lado_cxx, NULL), libro, clase_sat, "
                                       "signo_iva FROM tipos_de_documento WHERE idf_empresa = ?"));
    if (t.open({empresa}) != 0)
        return EscritorDeDocumentos::respuesta_de_la_base(tr);
    while (t.fetch(fila) == 0) {
        const QString id = fila.value(1).to_string();
        libros->tipos.insert(fila.value(0).to_string(), id);
        // A null signo_iva reads as 1, so such a type is not taken for a credit note.
        libros->tipos_por_llave.insert(id, {id, fila.value(3).to_string(), fila.value(4).to_string(), int(fila.value(5).int_or(1))});
        if (!fila.value(2).is_null())
            libros->lados_de_credito.insert(id, fila.value(2).to_string());
    }
    rt::Statement p(tr, QStringLiteral("SELECT m.id_periodo_mensual, m.nombre, a.ano, m.correlativo, m.mes, m.periodo_abierto "
                                       "FROM periodos_mensuales m JOIN periodos_anuales a ON a.id_periodo_anual = m.idf_periodo_anual "
                                       "WHERE m.idf_empresa = ?"));
    if (p.open({empresa}) != 0)
        return EscritorDeDocumentos::respuesta_de_la_base(tr);
    // A month that gives no date becomes an invalid QDate, and only the exact text "S" counts as
    // open.
    while (p.fetch(fila) == 0)
        libros->periodos.append({fila.value(0).to_string(), fila.value(1).to_string(), int(fila.value(2).int_or(0)),
                                 int(fila.value(3).int_or(0)), fila.value(4).to_date().value_or(QDate()), fila.value(5).to_string() == u"S"});
    return {};
}

// Adds debit and credit separately and does not check that they agree. Two documents with 2 and 3
// lines give documentos 2 and lineas 5.
ImportacionDeDocumentos::Totales ImportacionDeDocumentos::totales(const Documentos& documentos)
{
    Totales t;
    t.documentos = int(documentos.size());
    for (const EscritorDeDocumentos::Documento& d : documentos) {
        t.lineas += int(d.lineas.size());
        for (const EscritorDeDocumentos::Linea& l : d.lineas) {
            t.debe += l.debe;
            t.haber += l.haber;
        }
    }
    return t;
}

QString ImportacionDeDocumentos::resumen(const Totales& t)
{
    return QStringLiteral("%1 con %2 %3.\nTotal debe: %4   Total haber: %5")
        .arg(documentos(t.documentos))
        .arg(t.lineas)
        .arg(segun(t.lineas, QStringLiteral("línea"), QStringLiteral("líneas")))
        .arg(EscritorDeDocumentos::monto(t.debe), EscritorDeDocumentos::monto(t.haber));
}

QString ImportacionDeDocumentos::documentos(qsizetype n)
{
    return QStringLiteral("%1 %2").arg(n).arg(segun(n, QStringLiteral("documento"), QStringLiteral("documentos")));
}

// Inserts the import's row first, because every document is then linked to its key. Any failure,
// cancelling included, returns at once without undoing what was written. `documentos` changes on
// the way: company and user are set here, and the later statements use the key found in each
// document after the writer has run.
QString ImportacionDeDocumentos::escribir(rt::Transaction& tr, const QString& empresa, const Registro& registro,
                                          Documentos& documentos, const QStringList& etiquetas, QWidget* ventana, QString* id,
                                          const QList<Complemento>& complementos)
{
    // Stores a missing value as NULL and not as an empty text or an invalid date.
    const auto o_nulo = [](const auto& v, bool hay) { return hay ? rt::Value(v) : rt::Value(); };
    const Totales t = totales(documentos);
    *id = nueva_llave(tr);
    // An empty key counts as a failure: the || stops before the insert and the database's answer
    // is returned.
    if (id->isEmpty()
        || tr.execute(QStringLiteral("INSERT INTO importaciones (id_importacion, idf_empresa, tipo, archivo, sha256, idf_empresa_origen, "
                                     "fecha_desde, fecha_hasta, usuario, documentos, lineas) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {*id, empresa, registro.tipo, o_nulo(registro.archivo, !registro.archivo.isEmpty()),
                       o_nulo(registro.sha256, !registro.sha256.isEmpty()),
                       o_nulo(registro.empresa_origen, !registro.empresa_origen.isEmpty()),
                       o_nulo(registro.desde, registro.desde.isValid()), o_nulo(registro.hasta, registro.hasta.isValid()), gs_usuario,
                       std::int32_t(t.documentos), std::int32_t(t.lineas)})
               != 0)
        return EscritorDeDocumentos::respuesta_de_la_base(tr);

    EscritorDeDocumentos escritor(tr, EscritorDeDocumentos::Turno::sin_cola);
    rt::DwProgress progreso(ventana, QStringLiteral("Importando %1...").arg(ImportacionDeDocumentos::documentos(t.documentos)), t.documentos);
    for (int i = 0; i < documentos.size(); ++i) {
        // Asked before document i is written, so cancelling at i = 3 leaves documents 0 to 2 in
        // the transaction for the caller to roll back.
        if (!progreso.step(i))
            return QStringLiteral("Se canceló la importación.");
        EscritorDeDocumentos::Documento& d = documentos[i];
        // Company and user replace whatever the caller put in the document, so the whole set goes
        // into one company.
        d.idf_empresa = empresa;
        d.usuario = gs_usuario;
        // value(i) gives an empty label, not an invalid access, when there are fewer labels than
        // documents.
        if (const QString error = escritor.escribir(d); !error.isEmpty())
            return QStringLiteral("%1: %2").arg(etiquetas.value(i), error);
        // The row exists only once the writer has run, so the link to the import needs a statement
        // of its own.
        if (tr.execute(QStringLiteral("UPDATE documentos_contables SET idf_importacion = ? WHERE id_documento_contable = ?"),
                       {*id, d.id_documento_contable})
            != 0)
            return EscritorDeDocumentos::respuesta_de_la_base(tr);
        // `complementos` may be empty or shorter than `documentos`; the remaining documents need
        // nothing more.
        if (i >= complementos.size())
            continue;
        const Complemento& c = complementos[i];
        // One of the three is enough to set all three columns: a complement with a NIT and no
        // value stores a null or given name and valor 0. With none of them the row stays as the
        // writer left it.
        if ((!c.nit.isEmpty() || !c.nombre.isEmpty() || c.valor)
            && tr.execute(QStringLiteral("UPDATE documentos_contables SET nit = ?, nombre = ?, valor = ? WHERE id_documento_contable = ?"),
                          {o_nulo(c.nit, !c.nit.isEmpty()), o_nulo(c.nombre, !c.nombre.isEmpty()), c.valor.value_or(rt::Decimal(0)),
                           d.id_documento_contable})
                   != 0)
            return EscritorDeDocumentos::respuesta_de_la_base(tr);
        // The VAT itself is the writer's, from the lines.
        if (c.iva
            && tr.execute(QStringLiteral("UPDATE documentos_contables SET bienes = ?, servicios = ?, combustibles = ?, importaciones = ?, "
                                         "exportaciones = ? WHERE id_documento_contable = ?"),
                          {c.iva->bienes, c.iva->servicios, c.iva->combustibles, c.iva->importaciones, c.iva->exportaciones,
                           d.id_documento_contable})
                   != 0)
            return EscritorDeDocumentos::respuesta_de_la_base(tr);
    }
    // Pairs by index up to the shorter list; the first application refused ends the import.
    for (int i = 0; i < documentos.size() && i < complementos.size(); ++i)
        if (const QString error = aplicar(tr, documentos[i], complementos[i]); !error.isEmpty())
            return error;
    return {};
}

// Turns the charge names of the file into keys: adds up repeated names, asks the writer for the
// charges this credit can pay, matches each name and checks the balance. Nothing is written until
// every name has matched exactly one charge and fits in it.
QString ImportacionDeDocumentos::aplicar(rt::Transaction& tr, const EscritorDeDocumentos::Documento& documento, const Complemento& complemento)
{
    if (complemento.aplicaciones.isEmpty())
        return {};
    // The same charge named twice for one document is one application of the sum.
    QList<Aplicacion> sumas;
    for (const Aplicacion& a : complemento.aplicaciones) {
        const auto igual = std::find_if(sumas.begin(), sumas.end(), [&](const Aplicacion& s) { return s.cargo == a.cargo; });
        if (igual == sumas.end())
            sumas.append(a);
        else
            igual->valor += a.valor;
    }
    EscritorDeAplicaciones escritor(tr);
    // The amounts are taken in the company's currency, and the NIT is the complement's, not one
    // read from the document.
    const EscritorDeAplicaciones::Credito credito{.id_documento_contable = documento.id_documento_contable,
                                                  .idf_empresa = documento.idf_empresa,
                                                  .idf_tipo_de_documento = documento.idf_tipo_de_documento,
                                                  .nit = complemento.nit,
                                                  .moneda = escritor.moneda_de_empresa(documento.idf_empresa)};
    QString error;
    // Only `error` tells that the read failed; an empty list goes on and is reported below as a
    // charge not found.
    const QList<EscritorDeAplicaciones::Cargo> cargos = escritor.cargos(credito, &error);
    if (!error.isEmpty())
        return error;
    const auto de_la_linea = [](int linea, const QString& texto) {
        return QStringLiteral("La aplicación de la línea %1: %2").arg(linea).arg(texto);
    };
    QList<EscritorDeAplicaciones::Aplicacion> aplicaciones;
    for (const Aplicacion& a : std::as_const(sumas)) {
        QList<const EscritorDeAplicaciones::Cargo*> iguales;
        // Only the charge's side is simplified (ends trimmed, runs of blanks made one), so
        // `a.cargo` must arrive in that form to match. Case counts.
        for (const EscritorDeAplicaciones::Cargo& c : cargos)
            if (c.documento.simplified() == a.cargo)
                iguales.append(&c);
        if (iguales.isEmpty())
            return de_la_linea(a.linea, QStringLiteral("«%1» no es un cargo abierto del NIT %2 en la misma empresa y lado.").arg(a.cargo, credito.nit));
        // Two open charges with the same name are refused, since picking the first could pay the
        // wrong one.
        if (iguales.size() > 1)
            return de_la_linea(a.linea, QStringLiteral("el NIT %1 tiene %2 cargos «%3» abiertos y no se sabe a cuál se aplica.")
                                            .arg(credito.nit)
                                            .arg(iguales.size())
                                            .arg(a.cargo));
        const EscritorDeAplicaciones::Cargo& cargo = *iguales.first();
        // The limit is tested in the charge's currency, while the amount handed to the writer
        // below stays in the credit's. An amount equal to the balance passes.
        const rt::Decimal base = EscritorDeAplicaciones::en_moneda_del_cargo(credito, cargo, a.valor);
        if (base > cargo.saldo)
            return de_la_linea(a.linea, QStringLiteral("el monto aplicado a %1 (%2) excede su saldo (%3).")
                                            .arg(a.cargo, EscritorDeDocumentos::monto(base), EscritorDeDocumentos::monto(cargo.saldo)));
        aplicaciones.append({cargo.id_documento_contable, a.valor, false});
    }
    // The writer answers once for all the applications, so its error is reported on the line of
    // the first one.
    if (const QString e = escritor.escribir(credito, aplicaciones, gs_usuario); !e.isEmpty())
        return de_la_linea(sumas.first().linea, e);
    return {};
}

} // namespace qz
