/*
 * Guards the totals per document that database triggers keep, on which the fast checks rest. The
 * first test runs a chain of writes on lines, documents and accounts and, after each, compares the
 * stored totals and the checks' answers with slow queries that go over the lines. The second
 * writes faults through another connection and expects the company review to show its warnings in
 * a fixed order. SQL fragments hold %1 and %2 for the two companies, and con_empresas() must fill
 * them in before a statement runs.
 */
#include "LibrosDePrueba.h"

#include "app/n_revision_de_empresa.h"
#include "checks/f_documentos_con_sucursal_ajena.h"
#include "checks/f_hay_documentos_descuadrados.h"
#include "checks/f_operaciones_con_cuenta_error.h"
#include "checks/f_operaciones_en_cuentas_totalizadoras.h"
#include "testing/Answers.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The documents' totals that the triggers keep, against the same figures counted afresh from
// the lines: any difference is a row the triggers let go stale.
const QString k_resumenes_desfasados = QStringLiteral(
    "SELECT (SELECT COUNT(*) FROM documentos_contables d "
    "        LEFT JOIN resumenes_de_documentos r ON r.idf_documento_contable = d.id_documento_contable "
    "        WHERE r.idf_documento_contable IS NULL OR r.empresa_del_documento <> d.idf_empresa "
    "        OR r.debe <> (SELECT COALESCE(SUM(l.debe), 0) FROM detalles_de_documentos l "
    "                      WHERE l.idf_documento_contable = d.id_documento_contable) "
    "        OR r.haber <> (SELECT COALESCE(SUM(l.haber), 0) FROM detalles_de_documentos l "
    "                       WHERE l.idf_documento_contable = d.id_documento_contable) "
    "        OR r.lineas <> (SELECT COUNT(*) FROM detalles_de_documentos l "
    "                        WHERE l.idf_documento_contable = d.id_documento_contable) "
    "        OR r.lineas_con_cuenta_ajena <> (SELECT COUNT(*) FROM detalles_de_documentos l "
    "             JOIN cuentas_contables c ON c.id_cuenta_contable = l.idf_cuenta_contable "
    "             WHERE l.idf_documento_contable = d.id_documento_contable AND c.idf_empresa <> d.idf_empresa) "
    "        OR r.descuadrado <> IIF(r.debe <> r.haber, 'S', 'N')) + "
    "       (SELECT COUNT(*) FROM resumenes_de_documentos r WHERE NOT EXISTS (SELECT 1 FROM documentos_contables d "
    "        WHERE d.id_documento_contable = r.idf_documento_contable)) "
    "FROM rdb$database");

// The checks as they were written over every line: what the totals must keep answering.
const QString k_descuadrados_por_lineas = QStringLiteral(
    "SELECT COUNT(*) FROM (SELECT FIRST 1 l.idf_documento_contable FROM detalles_de_documentos l "
    "JOIN documentos_contables d ON d.id_documento_contable = l.idf_documento_contable "
    "WHERE d.idf_empresa = ? GROUP BY l.idf_documento_contable HAVING SUM(l.debe) <> SUM(l.haber))");
// A line is foreign when its account and its document belong to different companies; the line's
// own company column plays no part.
const QString k_cuentas_ajenas_por_lineas = QStringLiteral(
    "SELECT COUNT(*) FROM detalles_de_documentos l "
    "JOIN documentos_contables d ON d.id_documento_contable = l.idf_documento_contable "
    "JOIN cuentas_contables c ON c.id_cuenta_contable = l.idf_cuenta_contable "
    "WHERE d.idf_empresa = ? AND c.idf_empresa <> d.idf_empresa");
// The three marks of a summary account joined by OR, with EXISTS and not a join for the children,
// so a line counts once however many marks or subaccounts its account has. The 5 is the number of
// levels in these books' mask and has to change with it.
const QString k_totalizadoras_por_lineas = QStringLiteral(
    "SELECT COUNT(*) FROM detalles_de_documentos l "
    "JOIN documentos_contables d ON d.id_documento_contable = l.idf_documento_contable "
    "JOIN cuentas_contables c ON c.id_cuenta_contable = l.idf_cuenta_contable "
    "WHERE d.idf_empresa = ? AND (c.totalizadora = 'S' OR c.nivel < 5 "
    "OR EXISTS (SELECT 1 FROM cuentas_contables h WHERE h.idf_cuenta_padre = c.id_cuenta_contable))");

// In parentheses so that it can stand as a value inside a larger statement. The %1 sits between
// quotes already, since the key is put in as text.
const QString k_primera_linea_de_a = QStringLiteral(
    "(SELECT FIRST 1 l.id_detalle_de_documento FROM detalles_de_documentos l "
    "JOIN documentos_contables d ON d.id_documento_contable = l.idf_documento_contable "
    "WHERE d.idf_empresa = '%1' ORDER BY l.id_detalle_de_documento)");

// %1 is the demo company's key and %2 the other's.
QString con_empresas(QString sql, const LibrosDePrueba& l)
{
    // replace() fills a marker wherever it appears and leaves alone a statement that lacks one;
    // many of them name just one company.
    return sql.replace(QStringLiteral("%1"), l.a).replace(QStringLiteral("%2"), l.b);
}

// Writes with a connection of its own and commits, as the SQL console or isql-fb would.
void escribir_aparte(LibrosDePrueba& l, const QStringList& sentencias)
{
    // The transaction belongs to this function and ends with it, so the commit below is what makes
    // the writes last.
    std::unique_ptr<rt::Transaction> otra = l.db.connect();
    // Stops this helper only; the calling test carries on, marked as failed.
    ASSERT_TRUE(otra);
    for (const QString& s : sentencias) {
        EXPECT_EQ(otra->execute(con_empresas(s, l)), 0) << s.toStdString() << ": " << otra->sql_err_text().toStdString();
        // A statement that runs but matches no row would plant nothing, and the test would then
        // look for a fault that isn't there.
        EXPECT_GT(otra->sql_n_rows(), 0) << s.toStdString();
    }
    ASSERT_EQ(otra->commit(), 0) << otra->sql_err_text().toStdString();
}

} // namespace

// Every kind of write, each followed by the totals against the lines and the checks against
// their old line-by-line answers, for both companies.
TEST(ResumenesDeDocumentos, SiguenACadaEscrituraDeLineasDocumentosYCuentas)
{
    LibrosDePrueba libros;
    // This and the fragments below are looked up again inside each statement that uses them, so
    // they answer for the books as the earlier steps left them.
    const QString hoja_de_a = QStringLiteral(
        "(SELECT FIRST 1 id_cuenta_contable FROM cuentas_contables WHERE idf_empresa = '%1' AND nivel = 5 ORDER BY cuenta)");
    const QString hoja_de_b = QStringLiteral(
        "(SELECT FIRST 1 id_cuenta_contable FROM cuentas_contables WHERE idf_empresa = '%2' AND nivel = 5 ORDER BY cuenta)");
    // Not reconciled by the bank: a reconciliation mark names a period of its own company.
    const QString ultimo_de_a = QStringLiteral(
        "(SELECT FIRST 1 id_documento_contable FROM documentos_contables WHERE idf_empresa = '%1' "
        "AND idf_periodo_conciliacion IS NULL ORDER BY id_documento_contable DESC)");
    // One step of the chain: its label for failures and its statements, which run in order in one
    // transaction before anything is compared.
    struct Paso {
        const char* que;
        QStringList sql;
    };
    // The order matters, because the steps build on each other in the same books. The line 'nueva'
    // enters with a debit of 0.01 and no credit, changes to a credit of 7, then changes account
    // and document, and lives until the step that deletes it. A document balanced at 100 would
    // thus go to 100.01 against 100, and then to 100 against 107. A step put in between must not
    // remove a row that a later one names.
    const QList<Paso> pasos = {
        {"una línea nueva sin contrapartida",
         {QStringLiteral("INSERT INTO detalles_de_documentos (id_detalle_de_documento, idf_documento_contable, "
                         "idf_empresa, linea, idf_cuenta_contable, debe, haber) VALUES ('nueva', ") +
          ultimo_de_a + QStringLiteral(", '%1', 99, ") + hoja_de_a + QStringLiteral(", 0.01, 0)")}},
        {"su importe cambia",
         {QStringLiteral("UPDATE detalles_de_documentos SET debe = 0, haber = 7 WHERE id_detalle_de_documento = 'nueva'")}},
        {"pasa a la cuenta de otra empresa",
         {QStringLiteral("UPDATE detalles_de_documentos SET idf_cuenta_contable = ") + hoja_de_b +
          QStringLiteral(" WHERE id_detalle_de_documento = 'nueva'")}},
        {"pasa a otro documento",
         {QStringLiteral("UPDATE detalles_de_documentos SET idf_documento_contable = (SELECT FIRST 1 "
                         "id_documento_contable FROM documentos_contables WHERE idf_empresa = '%1' "
                         "ORDER BY id_documento_contable) WHERE id_detalle_de_documento = 'nueva'")}},
        {"la cuenta de una línea pasa a la otra empresa",
         {QStringLiteral("UPDATE cuentas_contables SET idf_empresa = '%2', cuenta = cuenta || '.9' "
                         "WHERE id_cuenta_contable = (SELECT idf_cuenta_contable FROM detalles_de_documentos "
                         "WHERE id_detalle_de_documento = ") +
          k_primera_linea_de_a + QStringLiteral(")")}},
        {"un documento pasa a la otra empresa",
         {QStringLiteral("UPDATE documentos_contables SET idf_empresa = '%2', idf_moneda = NULL "
                         "WHERE id_documento_contable = ") +
          ultimo_de_a}},
        {"una línea en una cuenta de nivel 4",
         {QStringLiteral("UPDATE detalles_de_documentos SET idf_cuenta_contable = (SELECT FIRST 1 "
                         "id_cuenta_contable FROM cuentas_contables WHERE idf_empresa = '%1' AND nivel = 4 "
                         "ORDER BY cuenta) WHERE id_detalle_de_documento = ") +
          k_primera_linea_de_a}},
        {"el resumen de un documento borrado a mano, y luego una línea suya",
         {QStringLiteral("DELETE FROM resumenes_de_documentos WHERE idf_documento_contable = (SELECT "
                         "idf_documento_contable FROM detalles_de_documentos WHERE id_detalle_de_documento = 'nueva')"),
          QStringLiteral("DELETE FROM detalles_de_documentos WHERE id_detalle_de_documento = 'nueva'")}},
        // Not the document of the line on the level-4 account: that fault must stay to be seen.
        {"un documento borrado con sus líneas",
         {QStringLiteral("DELETE FROM documentos_contables WHERE id_documento_contable = (SELECT FIRST 1 "
                         "id_documento_contable FROM documentos_contables WHERE idf_empresa = '%1' "
                         "AND id_documento_contable <> (SELECT idf_documento_contable FROM detalles_de_documentos "
                         "WHERE id_detalle_de_documento = ") +
          k_primera_linea_de_a + QStringLiteral(") ORDER BY id_documento_contable DESC)")}},
    };
    // Shows that the totals are right before any step, so a later difference belongs to the step
    // named in the trace.
    EXPECT_EQ(libros.numero(k_resumenes_desfasados), 0) << "los libros recién generados";
    // Kept through the whole run, because an unbalanced document may be gone again by the last
    // step.
    bool descuadre_visto = false;
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.que);
        // cambiar() also demands that a row was touched, so a step whose subquery finds nothing is
        // reported and not silently skipped.
        for (const QString& sql : p.sql)
            libros.cambiar(con_empresas(sql, libros));
        // Before the COMMIT (the flag of unbalanced documents waits for it) and after.
        for (const bool confirmado : {false, true}) {
            SCOPED_TRACE(confirmado ? "confirmado" : "sin confirmar");
            // The totals are compared only once committed, since that query includes the
            // unbalanced flag, which is still behind until then. The checks below get no such
            // allowance and must be right both times.
            if (confirmado) {
                ASSERT_EQ(libros.tr().commit(), 0) << libros.tr().sql_err_text().toStdString();
                // Counts documents with a missing or wrong summary plus summaries without a
                // document. After the step that deletes a summary by hand, a zero here means that
                // the deletion of the line brought the summary back.
                EXPECT_EQ(libros.numero(k_resumenes_desfasados), 0);
            }
            // Both companies, because some steps move an account or a document from one to the
            // other and the totals on both sides must follow.
            for (const QString& e : {libros.a, libros.b}) {
                // The inner FIRST 1 makes this count 0 or 1, which matches the yes or no of the
                // check.
                const bool descuadre = libros.numero(k_descuadrados_por_lineas, {e}) > 0;
                EXPECT_EQ(f_hay_documentos_descuadrados(e), descuadre);
                descuadre_visto = descuadre_visto || descuadre;
                // The check's result is optional, so a null differs from any count and fails.
                EXPECT_EQ(f_operaciones_con_cuenta_error(e), libros.numero(k_cuentas_ajenas_por_lineas, {e}));
                EXPECT_EQ(f_operaciones_en_cuentas_totalizadoras(e), libros.numero(k_totalizadoras_por_lineas, {e}));
            }
        }
    }
    // The comparisons above met each fault, not only healthy books.
    EXPECT_TRUE(descuadre_visto);
    // Read in the final state, so the chain must not end by undoing these two faults. The
    // comparisons in the loop have already shown that the results hold a value.
    EXPECT_GT(*f_operaciones_con_cuenta_error(libros.a), 0);
    EXPECT_GT(*f_operaciones_en_cuentas_totalizadoras(libros.a), 0);
}

// Faults written and committed by another connection, bypassing the program, each bring their
// warnings on the next choice of the company, in their order and with their texts.
TEST(ResumenesDeDocumentos, FallasPlantadasConSqlAvisanAlElegirLaEmpresa)
{
    LibrosDePrueba libros;
    ASSERT_EQ(libros.tr().commit(), 0) << "la otra empresa queda a la vista de la otra conexión";
    {
        // A scope of its own, so this set of answers is gone before the second one is made and the
        // two reviews don't share boxes.
        rt::testing::Answers sanas;
        n_revision_de_empresa::revisar(libros.a, n_revision_de_empresa::del_marco());
        EXPECT_TRUE(sanas.boxes().isEmpty()) << "los libros de demostración están sanos";
    }
    // Three writes, four faults: a line on the other company's account, a document with its
    // branch, and a line without a counterpart on a level 4 account. That last one, a debit of
    // 0.01, both unbalances its document and posts to a summary account.
    escribir_aparte(
        libros,
        {QStringLiteral("UPDATE detalles_de_documentos SET idf_cuenta_contable = (SELECT FIRST 1 id_cuenta_contable "
                        "FROM cuentas_contables WHERE idf_empresa = '%2' AND nivel = 5 ORDER BY cuenta) "
                        "WHERE id_detalle_de_documento = ") +
             k_primera_linea_de_a,
         QStringLiteral("UPDATE documentos_contables SET idf_sucursal = (SELECT FIRST 1 id_sucursal FROM sucursales "
                        "WHERE idf_empresa = '%2') WHERE id_documento_contable = (SELECT FIRST 1 id_documento_contable "
                        "FROM documentos_contables WHERE idf_empresa = '%1' ORDER BY id_documento_contable)"),
         QStringLiteral("INSERT INTO detalles_de_documentos (id_detalle_de_documento, idf_documento_contable, idf_empresa, "
                        "linea, idf_cuenta_contable, debe, haber) SELECT FIRST 1 'suelta', id_documento_contable, idf_empresa, "
                        "99, (SELECT FIRST 1 id_cuenta_contable FROM cuentas_contables WHERE idf_empresa = '%1' AND nivel = 4 "
                        "ORDER BY cuenta), 0.01, 0 FROM documentos_contables WHERE idf_empresa = '%1' "
                        "ORDER BY id_documento_contable DESC")});
    // Ends the transaction in which the healthy books were read, so the next review starts a new
    // one after the other connection's commit.
    ASSERT_EQ(libros.tr().commit(), 0);
    rt::testing::Answers respuestas;
    // One answer per expected box: three for the foreign account, three for the foreign branch,
    // and one each for the unbalanced document and the summary account, 3 + 3 + 1 + 1 = 8.
    for (int i = 0; i < 8; ++i)
        respuestas.box(1);
    n_revision_de_empresa::revisar(libros.a, n_revision_de_empresa::del_marco());
    QStringList vistas;
    for (const auto& caja : respuestas.boxes())
        vistas.append(caja.title + QStringLiteral(" / ") + caja.text);
    // The whole list is compared, so a missing, extra or misplaced box fails as much as a changed
    // text. The branch warning carries its count, 1 for the one document altered, while the
    // account warning gives no number.
    EXPECT_EQ(vistas, (QStringList{
        "Advertencia de error grave / Esta empresa tiene documentos con cuentas que no están asociadas a la empresa",
        "Advertencia de error grave / No continue operando así y corríjalo.",
        "Forma de corregir / Ayuda ->Departamento de soporte->Correcciones automatizadas ->Corrección de problemas de cuentas de otras empresas",
        "Advertencia de error grave / Esta empresa tiene 1 'Documentos Contables' con sucursales que no están asociadas a la empresa",
        "Advertencia de error grave / No continue operando así y corríjalo.",
        "Forma de corregir / Ayuda ->Departamento de soporte->Correcciones automatizadas ->Corrección de problemas de sucursales de otras empresas",
        "Advertencia / Esta empresa tiene documentos contables descuadrados.  Puede consultar Reportes -> Monitoreo del administrador -> Errores y validaciones -> Errores de asientos descuadrados",
        "Advertencia / Esta empresa tiene operaciones contables en cuentas totalizadoras.  Puede consultar Reportes -> Listados varios -> Errores de cuentas totalizadoras",
    }));
}
