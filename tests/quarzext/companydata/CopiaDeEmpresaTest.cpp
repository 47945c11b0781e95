/*
 * These tests carry a company out of one database into a file or an in-memory archive, bring it
 * into another database or back into the same one, and compare the books by SQL. Most of them
 * prepare a source database, commit, export, import into a database that has the schema but no
 * company, and query the result before committing it. The import and the emptying leave the commit
 * or the rollback to their caller, so a test can look at the same transaction that did the work.
 * The last test needs no database: it takes the file format alone through its two forms, its error
 * messages and its older layout. Where a check would also pass on no rows at all, an assertion
 * usually makes sure beforehand that there are some.
 */
#include "companydata/ArchivoDeEmpresa.h"
#include "companydata/CopiaDeEmpresa.h"
#include "companydata/TablasDeEmpresa.h"
#include "db/Transaction.h"
#include "support/quarzext/filas_de_empresa.h"
#include "support/quarzext/otra_empresa.h"
#include "support/TestDatabase.h"
#include "support/consultas.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QSaveFile>
#include <QTemporaryDir>

namespace {

// Runs a query of one row and one integer, and returns -1 when it fails, a value no count can
// give. The failure is recorded here with the SQL and the engine's message, so two failing queries
// that both give -1 and compare equal still fail the test. Amounts have to be made whole by the
// query itself, as with SUM(debe) * 100 cast to BIGINT: 12.34 is compared as 1234.
std::int64_t numero(rt::Transaction& tr, const QString& sql, const rt::Args& in = {})
{
    std::int64_t n = -1;
    EXPECT_EQ(tr.select_into(sql, in, {n}), 0) << sql.toStdString() << ": " << tr.sql_err_text().toStdString();
    return n;
}

// There is no ORDER BY, so the answer is certain only while the database holds a single company.
// Call it before importing a second one, as the tests here do.
QString empresa_demo(rt::Transaction& tr)
{
    QString id;
    EXPECT_EQ(tr.select_into(QStringLiteral("SELECT FIRST 1 id_empresa FROM empresas"), {}, {id}), 0);
    return id;
}

// The company `empresa` of `origen` exported and imported into `destino_db`, a new database of
// the schema: the connection to it, and what the import made (nothing when a step failed, and
// the test fails with the reason).
std::pair<std::unique_ptr<rt::Transaction>, std::optional<qz::CopiaDeEmpresa::Importada>>
importada_en(rt::Transaction& origen, const QString& empresa, const TestDatabase& destino_db)
{
    // Both steps write their reason here; each one's message is printed right after it, before the
    // next step can replace it.
    QString error;
    const auto archivo = qz::CopiaDeEmpresa::exportar(origen, empresa, &error);
    EXPECT_TRUE(archivo) << error.toStdString();
    auto destino = destino_db.connect();
    EXPECT_TRUE(destino);
    if (!archivo || !destino)
        return {std::move(destino), std::nullopt};
    // Nothing is committed here. The caller receives the transaction with the import still
    // pending, can query it or add to it, and commits it itself.
    auto hecha = qz::CopiaDeEmpresa::importar(*destino, *archivo, &error);
    EXPECT_TRUE(hecha) << error.toStdString();
    // The connection is handed over but its database stays with the caller, who must declare the
    // TestDatabase before the returned pair so that the connection is destroyed first.
    return {std::move(destino), std::move(hecha)};
}

} // namespace

// The same company goes through both forms of the file and both ways of exporting and importing,
// and each result is compared with one list of rows taken from the source. The rows added first
// cover what the demo data may not: references to catalogues outside the company, long text with
// accents, an amount of 18 digits and a column that is null throughout.
TEST(CopiaDeEmpresa, ExportThenImportIntoAFreshDatabaseGivesTheSameRows)
{
    TestDatabase origen_db(TestDatabase::Content::Demo);
    auto origen = origen_db.connect();
    ASSERT_TRUE(origen);
    const QString empresa = empresa_demo(*origen);
    // Rows of outside catalogues that a fresh database lacks travel with the company.
    ASSERT_EQ(origen->execute(QStringLiteral("INSERT INTO grupos_de_empresas (id_grupo_de_empresas, nombre) VALUES ('G1', 'Grupo')")), 0);
    // The company row must name the group, or nothing would tie G1 to this company and the later
    // check for it in the destination would have no reason to hold.
    ASSERT_EQ(origen->execute(QStringLiteral("UPDATE empresas SET idf_grupo_de_empresas = 'G1' WHERE id_empresa = ?"), {empresa}), 0);
    ASSERT_EQ(origen->execute(QStringLiteral("INSERT INTO cuentas_cuadraticas (idf_empresa, id_cuenta_cuadratica, nombre_corto, nombre) "
                                             "VALUES (?, 'CC01', 'Caja', 'Caja y bancos')"),
                              {empresa}),
              0);
    // These accounts are what use CC01, so the copied rows carry a reference that must find its
    // target in the destination.
    ASSERT_EQ(origen->execute(QStringLiteral("UPDATE cuentas_contables SET idf_cuenta_cuadratica = 'CC01' "
                                             "WHERE idf_empresa = ? AND cuenta STARTING WITH '1.1.01'"),
                              {empresa}),
              0);
    // The line break, the accents and the angle quotes go through the text blob and through both
    // file forms, and must come back character for character.
    ASSERT_EQ(origen->execute(QStringLiteral("INSERT INTO notas (id_nota, idf_empresa, titulo, texto) VALUES ('N1', ?, 'Nota', ?)"),
                              {empresa, QStringLiteral("Una nota larga,\ncon acentos: ñandú y «comillas».")}),
              0);
    // The catalogues of the Configuration menu travel too: a customer, an asset in its group.
    for (const char* sql : {"INSERT INTO clientes_y_proveedores (id_cliente_proveedor, idf_empresa, nit, nombre, tipo) "
                            "VALUES ('CP1', ?, '5544332-1', 'Distribuidora Ñandú', 'A')",
                            "INSERT INTO grupos_de_activos_fijos (id_grupo_de_activos_fijos, idf_empresa, nombre_corto, nombre, "
                            "porcentaje_de_depreciacion) VALUES ('GA1', ?, 'VEH', 'Vehículos', 20)",
                            "INSERT INTO activos_fijos (id_activo_fijo, idf_empresa, idf_grupo_de_activos_fijos, codigo, descripcion, "
                            "fecha_de_adquisicion, valor_de_adquisicion) VALUES ('AF1', ?, 'GA1', 'V-01', 'Pick-up', '2024-03-01', "
                            "9999999999999999.99)"})
        ASSERT_EQ(origen->execute(QString::fromUtf8(sql), {empresa}), 0) << origen->sql_err_text().toStdString();
    // A column left empty in every row comes back empty, not as its default.
    ASSERT_EQ(origen->execute(QStringLiteral("UPDATE documentos_contables SET monto_aplicado_cxp = NULL WHERE idf_empresa = ?"),
                              {empresa}),
              0);
    ASSERT_EQ(origen->commit(), 0);
    // Taken once, after the last change to the source, and used for both files: anything changed
    // in the source after this would make the comparison wrong.
    const QStringList esperadas = filas_de_empresa(*origen, empresa);
    // Two empty lists would compare equal, so the source must be shown to have plenty of rows
    // first.
    ASSERT_GT(esperadas.size(), 1000);

    QString error;
    // This copy held in memory is what the text file is written from, and its row count is the
    // measure for the export that streams.
    const auto archivo = qz::CopiaDeEmpresa::exportar(*origen, empresa, &error);
    ASSERT_TRUE(archivo) << error.toStdString();
    QTemporaryDir dir;
    // The suffix alone selects the form. The capitals in the second name also check that case does
    // not matter.
    for (const char* nombre : {"demo.qz2", "demo.QZP"}) {
        SCOPED_TRACE(nombre);
        const QString path = dir.filePath(QString::fromLatin1(nombre));
        // An optional, empty for a suffix it does not know. Both names here have a known one,
        // which is why it can be dereferenced below.
        const auto forma = qz::ArchivoDeEmpresa::forma_de(path);
        if (forma == qz::ArchivoDeEmpresa::Forma::Texto) {
            ASSERT_TRUE(archivo->escribir(path, &error)) << error.toStdString();
        } else {
            // As the File menu writes it: rows from the cursor to the file, compressed on the way.
            QSaveFile salida(path);
            // QSaveFile writes to a temporary file and puts it under its real name at commit(), so
            // the reading below finds nothing at the path until that has succeeded.
            ASSERT_TRUE(salida.open(QIODevice::WriteOnly));
            qz::ArchivoDeEmpresa::Escritor escritor(salida, *forma);
            const auto hecha = qz::CopiaDeEmpresa::exportar(*origen, empresa, escritor, &error);
            ASSERT_TRUE(hecha) << error.toStdString();
            // The streaming export gives back a count instead of an archive; it must agree with
            // the rows of the one made in memory from the same source.
            EXPECT_EQ(hecha->filas, archivo->cantidad_de_filas());
            ASSERT_TRUE(salida.commit());
        }
        // Both forms are read whole here. For the compressed one this checks the reader only,
        // since its import below takes the path and reads the file again.
        const auto leido = qz::ArchivoDeEmpresa::leer(path, &error);
        ASSERT_TRUE(leido) << error.toStdString();

        // A new database in each round: in one that already had the company, the keys would be
        // taken and the checks for kept keys could not hold.
        TestDatabase destino_db(TestDatabase::Content::Schema);
        auto destino = destino_db.connect();
        ASSERT_TRUE(destino);
        // The compressed file as the File menu imports it: read on a thread of its own.
        const auto hecho = forma == qz::ArchivoDeEmpresa::Forma::Texto ? qz::CopiaDeEmpresa::importar(*destino, *leido, &error)
                                                                       : qz::CopiaDeEmpresa::importar(*destino, path, &error);
        ASSERT_TRUE(hecho) << error.toStdString();
        ASSERT_EQ(destino->commit(), 0);
        EXPECT_EQ(hecho->empresa, empresa) << "every key was free, so every key is kept";
        EXPECT_EQ(hecho->llaves_nuevas, 0);
        // The keys are the same on both sides, so the rows can be compared directly, with no
        // translation between old and new keys.
        EXPECT_EQ(filas_de_empresa(*destino, empresa), esperadas);
        EXPECT_EQ(numero(*destino, QStringLiteral("SELECT COUNT(*) FROM grupos_de_empresas WHERE id_grupo_de_empresas = 'G1'")), 1);
        EXPECT_EQ(numero(*destino, QStringLiteral("SELECT COUNT(*) FROM cuentas_cuadraticas WHERE id_cuenta_cuadratica = 'CC01'")), 1);
        // One query checks two things: that the asset still points to its group, and that the
        // amount is exact. A double cannot hold 9999999999999999.99; at that size its values are 2
        // apart, and the nearest is 10000000000000000.
        EXPECT_EQ(numero(*destino, QStringLiteral("SELECT COUNT(*) FROM activos_fijos a JOIN grupos_de_activos_fijos g "
                                                  "ON g.id_grupo_de_activos_fijos = a.idf_grupo_de_activos_fijos "
                                                  "WHERE a.valor_de_adquisicion = 9999999999999999.99")),
                  1);
        EXPECT_EQ(numero(*destino, QStringLiteral("SELECT COUNT(*) FROM clientes_y_proveedores WHERE nombre = 'Distribuidora Ñandú'")), 1);
        EXPECT_EQ(numero(*destino, QStringLiteral("SELECT COUNT(*) FROM derechos")), 0) << "rights belong to the users here";
        // Counts the summaries that balance and have lines against the documents in state 'A'. A
        // document left without its summary, or with one that does not balance, makes the first
        // count fall short.
        EXPECT_EQ(numero(*destino, QStringLiteral("SELECT COUNT(*) FROM resumenes_de_documentos WHERE descuadrado = 'N' "
                                                  "AND debe = haber AND lineas > 0")),
                  numero(*destino, QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE estado_del_documento = 'A'")))
            << "the imported documents' totals, kept by the database";
        // Keys made here later must pass the keys that came in.
        EXPECT_GE(numero(*destino, QStringLiteral("SELECT GEN_ID(sq_llaves, 0) FROM rdb$database")),
                  numero(*destino, QStringLiteral("SELECT MAX(CAST(id_detalle_de_documento AS BIGINT)) FROM detalles_de_documentos")));
    }
}

// An import counts its documents' totals once, at its end, rather than line by line: they must
// come out as the lines say, and lines written after it in the same transaction count again.
// A document that reverses one later in the file waits for it instead of holding the table.
TEST(CopiaDeEmpresa, ImportedDocumentsGetTheirTotalsAndLaterLinesStillCount)
{
    // The source is spoiled in several ways before the export, each one something the import has
    // to work out again instead of copying: totals, applied amounts and a reference that points
    // forward.
    TestDatabase origen_db(TestDatabase::Content::Demo);
    auto origen = origen_db.connect();
    ASSERT_TRUE(origen);
    const QString empresa = empresa_demo(*origen);
    QString primero, ultimo;
    // The lowest and the highest key of the company's documents: the first will refer to the last,
    // so its target is still to come when the import reaches it.
    ASSERT_EQ(origen->select_into(QStringLiteral("SELECT MIN(id_documento_contable), MAX(id_documento_contable) FROM documentos_contables "
                                                 "WHERE idf_empresa = ?"),
                                  {empresa}, {primero, ultimo}),
              0);
    // The reference goes from the lowest key to the highest, which is the order the import cannot
    // write straight through.
    ASSERT_EQ(origen->execute(QStringLiteral("UPDATE documentos_contables SET idf_documento_revertido = ? WHERE id_documento_contable = ?"),
                              {ultimo, primero}),
              0)
        << origen->sql_err_text().toStdString();
    // Its totals change, both sides alike: a document that does not balance is refused.
    for (const char* lado : {"debe", "haber"})
        ASSERT_EQ(origen->execute(QStringLiteral("UPDATE detalles_de_documentos SET %1 = %1 + 0.01 WHERE id_detalle_de_documento = "
                                                 "(SELECT MIN(id_detalle_de_documento) FROM detalles_de_documentos WHERE %1 > 0 "
                                                 "AND idf_documento_contable = ?)")
                                      .arg(QString::fromLatin1(lado)),
                                  {ultimo}),
                  0);
    // A document whose lines are gone still gets its totals.
    ASSERT_EQ(origen->execute(QStringLiteral("DELETE FROM detalles_de_documentos WHERE idf_documento_contable = (SELECT MIN(d.id_documento_contable) "
                                             "FROM documentos_contables d WHERE d.idf_empresa = ? AND d.id_documento_contable NOT IN (?, ?))"),
                              {empresa, primero, ultimo}),
              0)
        << origen->sql_err_text().toStdString();
    // The amounts its charges keep of what active credits applied to them, gone wrong in the file.
    ASSERT_EQ(origen->execute(QStringLiteral("UPDATE documentos_contables SET aplicado_activo_cxx = 12345, ultima_aplicacion_activa_cxx = NULL "
                                             "WHERE idf_empresa = ? AND ultima_aplicacion_activa_cxx IS NOT NULL"),
                              {empresa}),
              0);
    ASSERT_EQ(origen->commit(), 0);
    TestDatabase destino_db(TestDatabase::Content::Schema);
    // The names bind to the returned pair, declared after destino_db and so destroyed before it.
    // The transaction is still open, and everything down to the commit at the end of the test
    // happens inside it.
    const auto [destino, hecha] = importada_en(*origen, empresa, destino_db);
    ASSERT_TRUE(hecha);
    // Without a document that has an applied amount, the check that none of them is wrong would
    // pass with nothing to look at.
    EXPECT_GT(numero(*destino, QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE aplicado_activo_cxx > 0")), 0);
    EXPECT_EQ(aplicado_activo_errado(*destino), 0) << "made again from the applications";
    EXPECT_EQ(movimientos_errados(*destino), 0) << "the periods' sums made again from the lines";
    EXPECT_EQ(creditos_pendientes_errados(*destino), 0);
    // Counts the documents whose stored summary differs from their lines. The LEFT JOIN keeps a
    // document with no summary, which the IS NULL then counts. COALESCE turns the sum of no lines
    // into 0, so the document emptied above must have debe 0, haber 0, lineas 0 and descuadrado
    // 'N'; without it the comparison with NULL would not be true and a wrong total would go
    // unnoticed.
    const QString distintos = QStringLiteral(
        "SELECT COUNT(*) FROM documentos_contables d LEFT JOIN resumenes_de_documentos r "
        "ON r.idf_documento_contable = d.id_documento_contable "
        "WHERE r.idf_documento_contable IS NULL "
        "OR r.debe <> (SELECT COALESCE(SUM(l.debe), 0) FROM detalles_de_documentos l WHERE l.idf_documento_contable = d.id_documento_contable) "
        "OR r.haber <> (SELECT COALESCE(SUM(l.haber), 0) FROM detalles_de_documentos l WHERE l.idf_documento_contable = d.id_documento_contable) "
        "OR r.lineas <> (SELECT COUNT(*) FROM detalles_de_documentos l WHERE l.idf_documento_contable = d.id_documento_contable) "
        "OR r.descuadrado <> IIF(r.debe <> r.haber, 'S', 'N')");
    EXPECT_EQ(numero(*destino, distintos), 0);
    // The query above accepts 'S' where the two sides differ, so this is what shows that they
    // agree in every summary.
    EXPECT_EQ(numero(*destino, QStringLiteral("SELECT COUNT(*) FROM resumenes_de_documentos WHERE descuadrado = 'S'")), 0);
    // The single reference made above has been filled in, although its target was written later.
    EXPECT_EQ(numero(*destino, QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE idf_documento_revertido IS NOT NULL")), 1);

    // Read before the extra line goes in and with no commit since the import, because the point is
    // that counting line by line works again within that same transaction.
    const std::int64_t antes = numero(*destino, QStringLiteral("SELECT lineas FROM resumenes_de_documentos WHERE idf_documento_contable = ?"),
                                      {primero});
    // Company, document and account are copied from a line that exists, so the new one refers to
    // valid rows. It adds 5 to debe and nothing to haber, which is why only the number of lines is
    // compared afterwards.
    ASSERT_EQ(destino->execute(QStringLiteral("INSERT INTO detalles_de_documentos (id_detalle_de_documento, idf_empresa, "
                                              "idf_documento_contable, linea, idf_cuenta_contable, debe, haber) "
                                              "SELECT FIRST 1 'LX', idf_empresa, idf_documento_contable, 99, idf_cuenta_contable, 5, 0 "
                                              "FROM detalles_de_documentos WHERE idf_documento_contable = ?"),
                               {primero}),
              0)
        << destino->sql_err_text().toStdString();
    EXPECT_EQ(numero(*destino, QStringLiteral("SELECT lineas FROM resumenes_de_documentos WHERE idf_documento_contable = ?"), {primero}),
              antes + 1);
    ASSERT_EQ(destino->commit(), 0);
}

// Stored balances are derived data: a wrong one in the source must not reach the destination. The
// test makes sure that one is wrong before the export, then asks the destination both that every
// closed period which can have balances has them and that none is wrong.
TEST(CopiaDeEmpresa, TheClosedPeriodsGetTheirBalancesMadeAgainFromTheLines)
{
    TestDatabase origen_db(TestDatabase::Content::Demo);
    auto origen = origen_db.connect();
    ASSERT_TRUE(origen);
    const QString empresa = empresa_demo(*origen);
    // At least the first three periods closed (the demo may have closed years before them),
    // and one of their stored balances gone wrong in the file.
    ASSERT_EQ(origen->execute(QStringLiteral("UPDATE periodos_mensuales m SET periodo_abierto = 'N' WHERE m.idf_empresa = ? AND "
                                             "(SELECT COUNT(*) FROM v_periodos_ordenados a JOIN v_periodos_ordenados b "
                                             "ON b.idf_empresa = a.idf_empresa AND b.orden < a.orden "
                                             "WHERE a.id_periodo_mensual = m.id_periodo_mensual) < 3"),
                              {empresa}),
              0)
        << origen->sql_err_text().toStdString();
    // The balances have to be stored for the periods just closed before one can be spoiled; the
    // update that follows would otherwise have no row sure to be there.
    ASSERT_EQ(origen->execute(QStringLiteral("EXECUTE PROCEDURE pr_rehacer_saldos_guardados (?)"), {empresa}), 0)
        << origen->sql_err_text().toStdString();
    // ROWS 1 limits the update to one row. Being off by 1 is enough for the check procedure to
    // report it.
    ASSERT_EQ(origen->execute(QStringLiteral("UPDATE saldos_de_cuentas SET saldo = saldo + 1 WHERE idf_empresa = ? ROWS 1"), {empresa}), 0);
    ASSERT_EQ(origen->commit(), 0);
    // Proves that the procedure does notice the spoiled balance, so that its 0 in the destination
    // means something.
    ASSERT_GT(numero(*origen, QStringLiteral("SELECT COUNT(*) FROM pr_saldos_guardados_errados (?)"), {empresa}), 0);
    // The closed periods with no open one before them: those whose balances can be stored.
    const std::int64_t cerrados = numero(
        *origen, QStringLiteral("SELECT COUNT(*) FROM v_periodos_ordenados a JOIN periodos_mensuales m ON m.id_periodo_mensual = "
                                "a.id_periodo_mensual WHERE a.idf_empresa = ? AND m.periodo_abierto = 'N' AND NOT EXISTS "
                                "(SELECT 1 FROM v_periodos_ordenados b JOIN periodos_mensuales n ON n.id_periodo_mensual = "
                                "b.id_periodo_mensual WHERE b.idf_empresa = a.idf_empresa AND b.orden < a.orden AND n.periodo_abierto <> 'N')"),
        {empresa});
    // The update above closes the periods with fewer than three before them, those with 0, 1 and
    // 2, and none of these has an open one ahead of it. The count can be larger if the demo had
    // later ones closed too.
    ASSERT_GE(cerrados, 3);
    TestDatabase destino_db(TestDatabase::Content::Schema);
    const auto [destino, hecha] = importada_en(*origen, empresa, destino_db);
    ASSERT_TRUE(hecha);
    // The company is looked up by the key the import returned and not by the source's, since an
    // import may give a new one.
    EXPECT_EQ(numero(*destino, QStringLiteral("SELECT COUNT(*) FROM saldos_al_dia WHERE empresa_del_periodo = ?"), {hecha->empresa}),
              cerrados);
    // The difference of 1 has not come across: the balances agree with the lines again.
    EXPECT_EQ(numero(*destino, QStringLiteral("SELECT COUNT(*) FROM pr_saldos_guardados_errados (?)"), {hecha->empresa}), 0);
    ASSERT_EQ(destino->commit(), 0);
}

// A new database's indexes were made on empty tables and carry no statistics until someone
// takes them, and the import takes none: the periods' sums made at its end must still read each
// document's lines by the document, not walk the company's whole index of lines again for each
// document (hours for a million lines). The pages the sums read, made again after the import,
// stay about three per line; walking that index per document reads three times as many here,
// and a hundred times as many at a million lines.
TEST(CopiaDeEmpresa, TheSumsOfAnImportIntoANewDatabaseReadEachDocumentsLinesOnce)
{
    // The source starts with no company, so the generated one is all there is and its size decides
    // the cost being measured.
    TestDatabase origen_db(TestDatabase::Content::Schema);
    auto origen = origen_db.connect();
    ASSERT_TRUE(origen);
    // The size matters: with few lines, reading by document and walking the whole index would cost
    // too nearly the same to tell apart.
    const QString generada = otra_empresa(*origen, 40000, QStringLiteral("Libros de cuarenta mil líneas, S.A."));
    ASSERT_EQ(origen->commit(), 0);
    TestDatabase destino_db(TestDatabase::Content::Schema);
    const auto [destino, hecha] = importada_en(*origen, generada, destino_db);
    ASSERT_TRUE(hecha);
    ASSERT_EQ(destino->commit(), 0);
    const std::int64_t lineas = numero(*destino, QStringLiteral("SELECT COUNT(*) FROM detalles_de_documentos WHERE idf_empresa = ?"),
                                       {hecha->empresa});
    // The limit below is a multiple of this count, so the generator must really have produced the
    // size asked for.
    ASSERT_GE(lineas, 40000);
    // The monitoring tables hold one picture per transaction: a commit before each look.
    const QString leidas = QStringLiteral("SELECT io.mon$page_fetches FROM mon$attachments a JOIN mon$io_stats io "
                                          "ON io.mon$stat_id = a.mon$stat_id WHERE a.mon$attachment_id = CURRENT_CONNECTION");
    ASSERT_EQ(destino->commit(), 0);
    // The counter runs from the start of the connection and so includes the import; only its
    // growth from here on is of interest.
    const std::int64_t antes = numero(*destino, leidas);
    ASSERT_EQ(destino->commit(), 0);
    // Runs the sums alone a second time, so that the writing of the rows is not part of the
    // measure.
    ASSERT_EQ(destino->execute(QStringLiteral("EXECUTE PROCEDURE pr_rehacer_movimientos (?)"), {hecha->empresa}), 0)
        << destino->sql_err_text().toStdString();
    ASSERT_EQ(destino->commit(), 0);
    const std::int64_t paginas = numero(*destino, leidas) - antes;
    // With 40000 lines the limit is 240000 pages. About three per line gives 120000 and passes;
    // three times as many gives 360000 and fails, which leaves room on both sides.
    EXPECT_LT(paginas, 6 * lineas) << paginas << " pages read for " << lineas << " lines";
    EXPECT_EQ(numero(*destino, QStringLiteral("SELECT COUNT(*) FROM pr_saldos_guardados_errados (?)"), {hecha->empresa}), 0);
    ASSERT_EQ(destino->commit(), 0);
}

// A file of an older version: documents of the VAT books stored with VAT 0.00 while their
// lines move VAT, and a reversal whose original does not name it. Imported, each document
// carries its lines' VAT and the reversed one names its reversal.
TEST(CopiaDeEmpresa, AnOlderFilesDocumentsTakeTheirLinesVatAndTheirReversals)
{
    TestDatabase origen_db(TestDatabase::Content::Demo);
    auto origen = origen_db.connect();
    ASSERT_TRUE(origen);
    const QString empresa = empresa_demo(*origen);
    // The tail of several queries, with one parameter for the company. It includes d.iva <> 0, so
    // the same text that picks documents in the source also tells, after the import, whether their
    // VAT has come back.
    const QString del_libro = QStringLiteral("FROM documentos_contables d JOIN tipos_de_documento t ON t.id_tipo_de_documento = "
                                             "d.idf_tipo_de_documento WHERE d.idf_empresa = ? AND t.libro IN ('C', 'V') AND d.iva <> 0");
    // Counted before the VAT is wiped out; afterwards the same query would find none in the
    // source.
    const std::int64_t con_iva = numero(*origen, QStringLiteral("SELECT COUNT(*) ") + del_libro, {empresa});
    ASSERT_GT(con_iva, 0);
    QString original, reversion;
    ASSERT_EQ(origen->select_into(QStringLiteral("SELECT MIN(d.id_documento_contable), MAX(d.id_documento_contable) ") + del_libro, {empresa},
                                  {original, reversion}),
              0);
    // Only the reversing document names the other. The opposite reference, idf_reversion, is what
    // the import has to supply.
    ASSERT_EQ(origen->execute(QStringLiteral("UPDATE documentos_contables SET idf_documento_revertido = ? WHERE id_documento_contable = ?"),
                              {original, reversion}),
              0);
    // Puts the source in the state of an older file: no document carries VAT and none names its
    // reversal. It comes after the link is set, so that idf_reversion is null at the export
    // whatever that update did to it.
    ASSERT_EQ(origen->execute(QStringLiteral("UPDATE documentos_contables d SET d.iva = 0, d.idf_reversion = NULL WHERE d.idf_empresa = ?"),
                              {empresa}),
              0);
    ASSERT_EQ(origen->commit(), 0);
    TestDatabase destino_db(TestDatabase::Content::Schema);
    const auto [destino, hecha] = importada_en(*origen, empresa, destino_db);
    ASSERT_TRUE(hecha);
    // Since the query asks for a VAT other than 0, getting the earlier count back means that as
    // many documents have VAT again; the next check is on the amounts.
    EXPECT_EQ(numero(*destino, QStringLiteral("SELECT COUNT(*) ") + del_libro, {hecha->empresa}), con_iva);
    EXPECT_EQ(numero(*destino, QStringLiteral("SELECT COUNT(*) ") + del_libro +
                                   QStringLiteral(" AND d.iva <> (SELECT i.iva FROM pr_iva_de_lineas(d.id_documento_contable) i)"),
                     {hecha->empresa}),
              0);
    // The join holds only where both references agree, the reversal naming the original and the
    // original naming the reversal, and there must be exactly one such pair.
    EXPECT_EQ(numero(*destino, QStringLiteral("SELECT COUNT(*) FROM documentos_contables o JOIN documentos_contables r "
                                              "ON r.idf_documento_revertido = o.id_documento_contable AND o.idf_reversion = r.id_documento_contable "
                                              "WHERE o.idf_empresa = ?"),
                     {hecha->empresa}),
              1);
    ASSERT_EQ(destino->commit(), 0);
}

// Rows go to the database many to a statement: a table whose rows fill whole statements, one
// short or one over, or more than are read at a time, comes back row for row, its text blobs
// too; a row the engine refuses inside a statement is the one named, and nothing is left.
TEST(CopiaDeEmpresa, RowsComeBackTheSameWhateverTheirCountAgainstTheRowsOfAStatement)
{
    TestDatabase origen_db(TestDatabase::Content::Demo);
    auto origen = origen_db.connect();
    ASSERT_TRUE(origen);
    const QString empresa = empresa_demo(*origen);
    QString error;
    // A real export serves as the base, so the altered archives below keep valid companies,
    // catalogues and column types and differ only in their notes.
    const auto exportado = qz::CopiaDeEmpresa::exportar(*origen, empresa, &error);
    ASSERT_TRUE(exportado) << error.toStdString();
    // The number of rows in a statement depends on the table's description, which is read from the
    // database's catalogue.
    qz::TablasDeEmpresa catalogo;
    ASSERT_TRUE(catalogo.leer(*origen, &error)) << error.toStdString();
    const auto notas = std::find_if(exportado->tablas.cbegin(), exportado->tablas.cend(),
                                    [](const qz::ArchivoDeEmpresa::Tabla& t) { return t.nombre == u"notas"; });
    ASSERT_NE(notas, exportado->tablas.cend());
    // As many as the import writes to a statement into the tests' database.
    const qsizetype n =
        qz::CopiaDeEmpresa::filas_por_sentencia(*catalogo.tabla(QStringLiteral("notas")), notas->columnas, !TestDatabase::on_server());
    // The sizes below are built around n: n - 1 must still leave several rows, and note n + 2 must
    // fall in the second statement, which holds notes n + 1 to 2n.
    ASSERT_GT(n, 2);
    // Values are placed by position, and the positions come from the column list of the archive,
    // not from an order assumed here.
    const qsizetype i_llave = notas->columnas.indexOf(QStringLiteral("id_nota"));
    const qsizetype i_titulo = notas->columnas.indexOf(QStringLiteral("titulo"));
    const qsizetype i_texto = notas->columnas.indexOf(QStringLiteral("texto"));
    const qsizetype i_empresa = notas->columnas.indexOf(QStringLiteral("idf_empresa"));
    // indexOf gives -1 for a missing column, which would be an invalid index in the rows built
    // below.
    ASSERT_TRUE(i_llave >= 0 && i_titulo >= 0 && i_texto >= 0 && i_empresa >= 0);

    // The file with `cuantas` notes, each with a text of its own; `repetida` > 0 gives that
    // note the key of the one before it.
    const auto con_notas = [&](qsizetype cuantas, qsizetype repetida, QStringList* esperadas) {
        // A copy, so that each call starts from the untouched export.
        qz::ArchivoDeEmpresa a = *exportado;
        for (qz::ArchivoDeEmpresa::Tabla& t : a.tablas)
            if (t.nombre == u"notas") {
                t.filas.clear();
                for (qsizetype k = 1; k <= cuantas; ++k) {
                    // Columns that are not filled below stay as default values, that is, null.
                    QList<rt::Value> fila(t.columnas.size());
                    // Padding to five digits makes the order of the text keys the order of the
                    // numbers: NB00009 comes before NB00010. With `repetida` 7, note 7 gets
                    // NB00006, the key that note 6 already has.
                    const QString llave = QStringLiteral("NB%1").arg(k == repetida ? k - 1 : k, 5, 10, QLatin1Char('0'));
                    fila[i_llave] = llave;
                    fila[i_empresa] = empresa;
                    fila[i_titulo] = QStringLiteral("Nota %1").arg(k);
                    // The text is repeated 1 to 7 times, 7 for k = 6 and once for k = 7, so
                    // neighbouring rows have blobs of different lengths and a mix-up between them
                    // shows.
                    fila[i_texto] = QStringLiteral("Texto de la nota %1: «ñ»").arg(k).repeated(int(k % 7) + 1);
                    t.filas.append(fila);
                    // The same shape as the SQL list below: key, title and text joined with '|'.
                    esperadas->append(QStringLiteral("%1|%2|%3").arg(llave, fila[i_titulo].to_string(), fila[i_texto].to_string()));
                }
            }
        return a;
    };
    // Brings all the notes back as one text, a line for each. This works because neither titles
    // nor texts contain a line break, and the prefix NB keeps any other note out.
    const QString lista = QStringLiteral("SELECT LIST(id_nota || '|' || titulo || '|' || texto, ASCII_CHAR(10)) FROM "
                                         "(SELECT id_nota, titulo, texto FROM notas WHERE id_nota STARTING WITH 'NB' ORDER BY id_nota)");
    for (const qsizetype cuantas : {n - 1, n, n + 1, 500 + n + 1}) {
        SCOPED_TRACE(cuantas);
        QStringList esperadas;
        const qz::ArchivoDeEmpresa archivo = con_notas(cuantas, 0, &esperadas);
        // The keys repeat from one size to the next, so each size needs a database where they are
        // free.
        TestDatabase destino_db(TestDatabase::Content::Schema);
        auto destino = destino_db.connect();
        ASSERT_TRUE(destino);
        const auto hecha = qz::CopiaDeEmpresa::importar(*destino, archivo, &error);
        ASSERT_TRUE(hecha) << error.toStdString();
        ASSERT_EQ(destino->commit(), 0);
        QString escritas;
        ASSERT_EQ(destino->select_into(lista, {}, {escritas}), 0) << destino->sql_err_text().toStdString();
        // Compares order, number and content at once: a row that is lost, doubled or given
        // another's text makes the lists differ.
        EXPECT_EQ(escritas.split(u'\n'), esperadas);
    }

    QStringList esperadas;
    // Notes n + 1 and n + 2 share a key and both go in the second statement, with a full statement
    // before it and another after it. The engine therefore refuses a row that is neither in the
    // first statement nor at the start of its own.
    const qz::ArchivoDeEmpresa archivo = con_notas(3 * n, n + 2, &esperadas); // inside the second statement
    TestDatabase destino_db(TestDatabase::Content::Schema);
    auto destino = destino_db.connect();
    ASSERT_TRUE(destino);
    // The import must report the failure by returning nothing, with the reason in `error`.
    EXPECT_FALSE(qz::CopiaDeEmpresa::importar(*destino, archivo, &error));
    // The key expected in the message is that of note n + 1, because it is the one note n + 2 was
    // given.
    EXPECT_TRUE(error.contains(QStringLiteral("NB%1").arg(n + 1, 5, 10, QLatin1Char('0')))) << error.toStdString();
    ASSERT_EQ(destino->rollback(), 0);
    // The first statement's notes had been accepted before the failure, so this and the count of
    // companies show that the rollback takes back the whole import and not just the refused
    // statement.
    EXPECT_EQ(numero(*destino, QStringLiteral("SELECT COUNT(*) FROM notas")), 0);
    EXPECT_EQ(numero(*destino, QStringLiteral("SELECT COUNT(*) FROM empresas")), 0);
}

// Importing into the very database the company came from means its keys are all taken. The copy
// must then receive new ones, with every reference inside it translated to match: the counts and
// totals show that nothing is lost, and the joins show that no row of the copy still points to the
// original.
TEST(CopiaDeEmpresa, ImportingWhereTheKeysAreTakenGivesNewKeysAndKeepsTheBooksWhole)
{
    TestDatabase db(TestDatabase::Content::Demo);
    auto tr = db.connect();
    ASSERT_TRUE(tr);
    const QString original = empresa_demo(*tr);
    QString error;
    const auto archivo = qz::CopiaDeEmpresa::exportar(*tr, original, &error);
    ASSERT_TRUE(archivo) << error.toStdString();
    const auto hecho = qz::CopiaDeEmpresa::importar(*tr, *archivo, &error);
    ASSERT_TRUE(hecho) << error.toStdString();
    ASSERT_EQ(tr->commit(), 0);
    const QString copia = hecho->empresa;
    EXPECT_NE(copia, original);
    // New keys must not change how many rows are written.
    EXPECT_EQ(hecho->filas, archivo->cantidad_de_filas());
    EXPECT_EQ(numero(*tr, QStringLiteral("SELECT COUNT(*) FROM empresas")), 2);

    // The same books under the new keys: counts and totals per table.
    for (const char* sql : {"SELECT COUNT(*) FROM cuentas_contables WHERE idf_empresa = ?",
                            "SELECT COUNT(*) FROM documentos_contables WHERE idf_empresa = ?",
                            "SELECT COUNT(*) FROM detalles_de_documentos WHERE idf_empresa = ?",
                            "SELECT COUNT(*) FROM periodos_mensuales WHERE idf_empresa = ?",
                            "SELECT COUNT(*) FROM monedas WHERE idf_empresa = ?",
                            "SELECT CAST(SUM(debe) * 100 AS BIGINT) FROM detalles_de_documentos WHERE idf_empresa = ?"})
        EXPECT_EQ(numero(*tr, QString::fromLatin1(sql), {copia}), numero(*tr, QString::fromLatin1(sql), {original})) << sql;
    // No row of the copy refers to a row of the original.
    for (const char* sql :
         {"SELECT COUNT(*) FROM detalles_de_documentos l JOIN documentos_contables d ON d.id_documento_contable = "
          "l.idf_documento_contable WHERE l.idf_empresa = ? AND d.idf_empresa <> l.idf_empresa",
          "SELECT COUNT(*) FROM detalles_de_documentos l JOIN cuentas_contables c ON c.id_cuenta_contable = l.idf_cuenta_contable "
          "WHERE l.idf_empresa = ? AND c.idf_empresa <> l.idf_empresa",
          "SELECT COUNT(*) FROM cuentas_contables c JOIN cuentas_contables p ON p.id_cuenta_contable = c.idf_cuenta_padre "
          "WHERE c.idf_empresa = ? AND p.idf_empresa <> c.idf_empresa",
          "SELECT COUNT(*) FROM documentos_contables d JOIN periodos_mensuales p ON p.id_periodo_mensual = d.idf_periodo_mensual "
          "WHERE d.idf_empresa = ? AND p.idf_empresa <> d.idf_empresa",
          "SELECT COUNT(*) FROM tipos_de_documento t JOIN cuentas_bancarias b ON b.id_cuentabancaria = t.idf_cuentabancaria "
          "WHERE t.idf_empresa = ? AND b.idf_empresa <> t.idf_empresa",
          "SELECT COUNT(*) FROM periodos_mensuales m JOIN periodos_anuales a ON a.id_periodo_anual = m.idf_periodo_anual "
          "WHERE m.idf_empresa = ? AND a.idf_empresa <> m.idf_empresa"})
        EXPECT_EQ(numero(*tr, QString::fromLatin1(sql), {copia}), 0) << sql;
    // The joins above pass over a null reference, so a copy that had lost its parent accounts
    // would satisfy them. Equal counts of accounts with a parent rule that out.
    EXPECT_EQ(numero(*tr, QStringLiteral("SELECT COUNT(*) FROM cuentas_contables WHERE idf_empresa = ? AND idf_cuenta_padre IS NOT NULL"), {copia}),
              numero(*tr, QStringLiteral("SELECT COUNT(*) FROM cuentas_contables WHERE idf_empresa = ? AND idf_cuenta_padre IS NOT NULL"), {original}));
}

// Everything that belongs to a company must go, for all companies at once, while rows of the same
// tables that belong to none, and the system's own tables, stay.
TEST(CopiaDeEmpresa, EmptyingTakesEveryCompanyAndKeepsWhatIsNotTheirs)
{
    TestDatabase db(TestDatabase::Content::Demo);
    auto tr = db.connect();
    ASSERT_TRUE(tr);
    const QString original = empresa_demo(*tr);
    QString error;
    const auto archivo = qz::CopiaDeEmpresa::exportar(*tr, original, &error);
    // The import provides a second company, so that emptying is tested on more than one. The &&
    // keeps the archive from being dereferenced when the export has failed.
    ASSERT_TRUE(archivo && qz::CopiaDeEmpresa::importar(*tr, *archivo, &error)) << error.toStdString();
    // With no idf_empresa this note belongs to no company, although its table is one that holds
    // companies' rows.
    ASSERT_EQ(tr->execute(QStringLiteral("INSERT INTO notas (id_nota, titulo) VALUES ('S1', 'Nota del sistema')")), 0);
    ASSERT_EQ(tr->commit(), 0);

    const auto empresas = qz::CopiaDeEmpresa::vaciar(*tr, &error);
    ASSERT_TRUE(empresas) << error.toStdString();
    ASSERT_EQ(tr->commit(), 0);
    // The value returned is the number of companies removed: the demo's own and its copy.
    EXPECT_EQ(*empresas, 2);
    // The list of tables and of their company columns is read from the database, so a table that
    // joins the catalogue later is checked with no change here.
    qz::TablasDeEmpresa catalogo;
    ASSERT_TRUE(catalogo.leer(*tr));
    for (const qz::TablasDeEmpresa::Tabla& t : catalogo.tablas())
        EXPECT_EQ(numero(*tr, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 IS NOT NULL").arg(t.nombre, t.columna_empresa)), 0)
            << t.nombre.toStdString();
    EXPECT_EQ(numero(*tr, QStringLiteral("SELECT COUNT(*) FROM notas WHERE id_nota = 'S1'")), 1) << "the system's own note";
    EXPECT_EQ(numero(*tr, QStringLiteral("SELECT COUNT(*) FROM notas WHERE idf_empresa IS NOT NULL")), 0);
    // Users and account types are not a company's data, so the emptying must leave them alone.
    EXPECT_EQ(numero(*tr, QStringLiteral("SELECT COUNT(*) FROM usuarios WHERE id_usuario = 'admin'")), 1);
    EXPECT_EQ(numero(*tr, QStringLiteral("SELECT COUNT(*) FROM tipos_de_cuenta")), 18);
}

// Works on archives built by hand, without a database: the form taken from a path, exact values
// and nulls, the message for each kind of bad file, texts that are hard to write as JSON, and the
// older compressed layout.
TEST(ArchivoDeEmpresa, TheFormIsTheSuffixAndBadFilesSayWhy)
{
    EXPECT_EQ(qz::ArchivoDeEmpresa::forma_de(QStringLiteral("/a/b.QZP")), qz::ArchivoDeEmpresa::Forma::Comprimida);
    // Only the end of the path counts: the directory ending in .qzp must not make this a
    // compressed file.
    EXPECT_EQ(qz::ArchivoDeEmpresa::forma_de(QStringLiteral("/a.qzp/b.Qz2")), qz::ArchivoDeEmpresa::Forma::Texto);
    // The letters without the dot are not a suffix, so there is no form at all.
    EXPECT_EQ(qz::ArchivoDeEmpresa::forma_de(QStringLiteral("/a/bqz2")), std::nullopt);

    qz::ArchivoDeEmpresa a;
    a.empresa = QStringLiteral("1");
    // Name, columns, types and rows, in that order. The second row has a null where the first has
    // the longest amount, so both are tested in the same decimal column.
    a.tablas.append({QStringLiteral("monedas"), {QStringLiteral("id_moneda"), QStringLiteral("tasa")},
                     {rt::Value::Type::String, rt::Value::Type::Decimal},
                     {{QStringLiteral("GTQ"), rt::Decimal::parse(u"9999999999999999.99").value()}, {QStringLiteral("USD"), rt::Value()}}});
    // Besides the round trip, these bytes are the base for the altered files further down and the
    // expected result of the older format's test.
    const QByteArray texto = a.a_bytes(qz::ArchivoDeEmpresa::Forma::Texto);
    const auto vuelta = qz::ArchivoDeEmpresa::de_bytes(texto, qz::ArchivoDeEmpresa::Forma::Texto);
    ASSERT_TRUE(vuelta);
    EXPECT_EQ(vuelta->tablas[0].filas[0][1].to_string(), QStringLiteral("9999999999999999.99")) << "exact, never a double";
    EXPECT_TRUE(vuelta->tablas[0].filas[1][1].is_null());

    const QByteArray comprimido = a.a_bytes(qz::ArchivoDeEmpresa::Forma::Comprimida);
    QByteArray otra_version = texto;
    const QByteArray version = "\"version\":" + QByteArray::number(qz::ArchivoDeEmpresa::version_del_formato);
    otra_version.replace(version, "\"version\":99");
    // replace() does nothing, silently, when it does not find the text. This makes sure that the
    // version really was changed and the case below tests what it says.
    ASSERT_NE(otra_version, texto);
    QByteArray mal_tipo = texto;
    // With a comma the value is still a valid JSON string but not a decimal, so the fault is in
    // the column's type and the message must name the column and the table.
    mal_tipo.replace("9999999999999999.99", "9,99");
    // Each case pairs some bytes with the form they are read as and a piece of the message
    // expected, so the rest of the wording can change freely.
    const struct {
        const char* caso;
        QByteArray bytes;
        qz::ArchivoDeEmpresa::Forma forma;
        QString dice;
    } casos[] = {
        {"text read as compressed", texto, qz::ArchivoDeEmpresa::Forma::Comprimida, QStringLiteral("no es un archivo comprimido")},
        {"compressed read as text", comprimido, qz::ArchivoDeEmpresa::Forma::Texto, QStringLiteral("no es un archivo de datos")},
        {"cut short", comprimido.left(comprimido.size() / 2), qz::ArchivoDeEmpresa::Forma::Comprimida, QStringLiteral("dañado")},
        {"newer program", otra_version, qz::ArchivoDeEmpresa::Forma::Texto, QStringLiteral("versión más reciente")},
        {"not its type", mal_tipo, qz::ArchivoDeEmpresa::Forma::Texto, QStringLiteral("columna «tasa» de la tabla «monedas»")},
    };
    for (const auto& c : casos) {
        // Declared inside the loop so that a message left by one case cannot satisfy the next.
        QString error;
        EXPECT_FALSE(qz::ArchivoDeEmpresa::de_bytes(c.bytes, c.forma, &error)) << c.caso;
        EXPECT_TRUE(error.contains(c.dice)) << c.caso << ": " << error.toStdString();
    }
    // Texts the JSON must escape, and an empty text that is not a null, come back as they went,
    // and the text form is JSON any reader takes; so do a text repeated from the row before and
    // one longer than a read of the file, escapes on either side of each read's end.
    QString largo;
    // Every piece carries the length reached so far, so no two are alike and a stretch lost or
    // repeated at the end of a read shows. Each also has two quotes, a backslash and a tab, which
    // puts escapes close to wherever a read may end.
    while (largo.size() < 600 * 1024)
        largo += QStringLiteral("línea \"%1\"\\\t").arg(largo.size());
    // Equal neighbours test the text repeated from the row before, for a short, an empty and a
    // very long one. Among the others are control characters 1 and 31, which JSON does not allow
    // unescaped, and 𝄞, which takes two QChars.
    const QStringList textos = {QStringLiteral("dijo \"sí\""), QStringLiteral("dijo \"sí\""), QStringLiteral("C:\\ruta\\"),
                                QStringLiteral("a\tb\r\nc"), QString(QChar(1)) + QStringLiteral("x") + QChar(0x1f),
                                QStringLiteral("Ñandú «€» 𝄞"), QStringLiteral(""), QStringLiteral(""), largo, largo};
    qz::ArchivoDeEmpresa t;
    t.empresa = QStringLiteral("1");
    t.tablas.append({QStringLiteral("notas"), {QStringLiteral("texto")}, {rt::Value::Type::String}, {}});
    for (const QString& x : textos)
        t.tablas[0].filas.append({rt::Value(x)});
    // A null right after the texts, to be told apart from the empty ones before it.
    t.tablas[0].filas.append({rt::Value()});
    for (const auto forma : {qz::ArchivoDeEmpresa::Forma::Texto, qz::ArchivoDeEmpresa::Forma::Comprimida}) {
        const auto leida = qz::ArchivoDeEmpresa::de_bytes(t.a_bytes(forma), forma);
        ASSERT_TRUE(leida);
        ASSERT_EQ(leida->tablas[0].filas.size(), textos.size() + 1);
        for (qsizetype i = 0; i < textos.size(); ++i) {
            // Checked apart from the content because comparing QStrings does not distinguish a
            // null string from an empty one.
            EXPECT_FALSE(leida->tablas[0].filas[i][0].is_null()) << i;
            EXPECT_EQ(leida->tablas[0].filas[i][0].to_string(), textos[i]) << i;
        }
        EXPECT_TRUE(leida->tablas[0].filas.last()[0].is_null());
    }
    // Qt's own parser acts as an independent reader. The document it returns is not needed, only
    // whether it reports an error.
    QJsonParseError json{};
    QJsonDocument::fromJson(t.a_bytes(qz::ArchivoDeEmpresa::Forma::Texto), &json);
    EXPECT_EQ(json.error, QJsonParseError::NoError) << json.errorString().toStdString();

    // A file of format 1 (its size, then the stream compressed whole) still reads, the same.
    QByteArray de_la_version_1 = texto;
    // The content is the same with another version number, so the result can be compared with the
    // current text.
    de_la_version_1.replace(version, "\"version\":1");
    QString error;
    // qCompress puts the uncompressed size in four bytes ahead of the zlib stream, which gives the
    // layout described above once the mark is placed in front.
    const auto vieja = qz::ArchivoDeEmpresa::de_bytes(QByteArrayLiteral("QZP1") + qCompress(de_la_version_1, 9),
                                                      qz::ArchivoDeEmpresa::Forma::Comprimida, &error);
    ASSERT_TRUE(vieja) << error.toStdString();
    // Written again, the old file takes the current version number, so it must match the original
    // text byte for byte.
    EXPECT_EQ(vieja->a_bytes(qz::ArchivoDeEmpresa::Forma::Texto), texto);
}
