// A report reads one committed state of the books: while stations post and delete documents,
// the journal, the trial balance and the ledger read on a report's own attachment again and
// again, and each read balances (a document seen in part would not). Run on the embedded
// engine here and on a server by tests/server/run-server-tests (the Server suite).
#include "accounting/EscritorDeDocumentos.h"
#include "app/globals.h"
#include "db/Transaction.h"
#include "dw/DataStore.h"
#include "dw/DwDefinition.h"
#include "dw/DwRetriever.h"
#include "reports/n_definicion_de_reporte.h"
#include "reports/n_generador_de_reporte.h"
#include "support/TestDatabase.h"
#include "support/quarzmain/ConexionDePrueba.h"
#include "threads/ReadThreads.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QHash>
#include <QMap>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using rt::Decimal;

namespace {

// A value that gives no decimal counts as zero, so an empty debit or credit cell leaves a running
// sum unchanged.
Decimal dec(const rt::Value& v) { return v.to_decimal().value_or(Decimal(0)); }

// Holds the ids that writers and reader share. SetUp fills them before any station thread starts,
// and from then on they are only read, so the threads use them without a lock.
class LecturaConsistente : public ::testing::Test {
protected:
    void SetUp() override
    {
        rt::Transaction& t = tr();
        ASSERT_EQ(t.select_into(QStringLiteral("SELECT FIRST 1 id_empresa FROM empresas ORDER BY id_empresa"), {}, {empresa_}), 0);
        std::int16_t ano = 0;
        ASSERT_EQ(t.select_into(QStringLiteral("SELECT MAX(ano) FROM periodos_anuales WHERE idf_empresa = ?"), {empresa_}, {ano}), 0);
        ano_ = ano;
        // EXPECT is used inside because an ASSERT returns without a value and would not compile in
        // a lambda that returns a QString.
        const auto periodo = [&](int correlativo) {
            QString id;
            EXPECT_EQ(t.select_into(QStringLiteral("SELECT m.id_periodo_mensual FROM periodos_mensuales m JOIN periodos_anuales p "
                                                   "ON p.id_periodo_anual = m.idf_periodo_anual WHERE m.idf_empresa = ? "
                                                   "AND p.ano = ? AND m.correlativo = ?"),
                                    {empresa_, std::int16_t(ano_), std::int16_t(correlativo)}, {id}),
                      0);
            return id;
        };
        desde_ = periodo(1);
        hasta_ = periodo(12);
        // January is the one period every station posts to. The change is committed at the end of
        // SetUp so that the stations' own attachments can see it.
        ASSERT_EQ(t.execute(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = 'S' WHERE id_periodo_mensual = ?"),
                            {desde_}),
                  0);
        ASSERT_EQ(t.select_into(QStringLiteral("SELECT id_tipo_de_documento FROM tipos_de_documento WHERE idf_empresa = ? "
                                               "AND nombre_corto = 'PARTIDA'"),
                                {empresa_}, {partida_}),
                  0);
        // Leaf accounts the stations post to, of every kind.
        rt::Statement st(t, QStringLiteral("SELECT c.id_cuenta_contable FROM cuentas_contables c WHERE c.idf_empresa = ? "
                                           "AND NOT EXISTS (SELECT 1 FROM cuentas_contables h WHERE h.idf_cuenta_padre = "
                                           "c.id_cuenta_contable) ORDER BY c.cuenta"));
        QList<rt::Value> fila;
        // A failed open or fetch just ends the loop; the size check below is what turns a short
        // list into a test failure.
        for (int rc = st.open({empresa_}); rc == 0 && st.fetch(fila) == 0;)
            hojas_ << fila[0].to_string();
        ASSERT_GE(hojas_.size(), 4);
        ASSERT_EQ(t.commit(), 0);
        qz::gs_empresa = empresa_;
        qz::gs_usuario = QStringLiteral("admin");
    }
    // Runs after a failed assertion too, so the helper count left by the last turn of the reading
    // loop does not carry over to the next test.
    void TearDown() override { rt::ReadThreads::set_helpers(-1); }

    rt::Transaction& tr() { return *conexion_.transaction(); }

    // A station posting documents of 2 to 9 lines over several accounts into January, and
    // deleting every third one it wrote, until `parar`.
    void estacion(int e, const std::atomic<bool>& parar, std::atomic<int>& hechos, QStringList& fallas)
    {
        // Each station works on its own attachment, so its commits and rollbacks touch neither the
        // other stations nor the report.
        std::unique_ptr<rt::Transaction> t = conexion_.database().connect();
        if (!t) {
            fallas << QStringLiteral("sin conexión");
            return;
        }
        qz::EscritorDeDocumentos escritor(*t);
        QStringList mios;
        for (int i = 0; !parar; ++i) {
            // The day stays within 1 to 28, and station plus turn make the number unique: station
            // 2 at turn 5 writes E2-5 dated 8 January. The id starts empty and is read back from
            // the same object once the write is committed.
            qz::EscritorDeDocumentos::Documento d{
                .id_documento_contable = {},
                .idf_empresa = empresa_,
                .idf_periodo_mensual = desde_,
                .idf_tipo_de_documento = partida_,
                .fecha = QDate(ano_, 1, 1 + (i + e) % 28),
                .numero = QStringLiteral("E%1-%2").arg(e).arg(i),
                .descripcion = QStringLiteral("Estación %1").arg(e),
                .usuario = QStringLiteral("estacion%1").arg(e),
            };
            Decimal suma = 0;
            // Debit lines number 1 to 8, and the single credit line after the loop makes 2 to 9.
            for (int l = 0; l < 1 + (i + e) % 8; ++l) {
                // The amounts differ from line to line, so a missing line shows in the totals.
                // Station 0 at turn 1 debits 8.00 and 11.01, and its credit is 19.01.
                const Decimal monto = Decimal::from_scaled(100 * (7 + 3 * l + i % 5) + l, 2);
                // The index wraps around the leaf accounts, so stations keep meeting on the same
                // accounts.
                d.lineas.append({.idf_cuenta_contable = hojas_[(i + l + e) % hojas_.size()], .debe = monto});
                suma += monto;
            }
            // The credit equals the sum of the debits, so each whole document balances by itself;
            // the checks on all three books rest on this.
            d.lineas.append({.idf_cuenta_contable = hojas_[(i * 7 + e) % hojas_.size()], .haber = suma});
            QString error = escritor.escribir(d);
            // The delete shares the transaction of the document just written, so both are
            // committed or rolled back together. At turn 2, if the earlier writes succeeded, it
            // removes the document of turn 0. An id taken here is not put back after a failure;
            // that document simply stays in the books, still balanced.
            if (error.isEmpty() && i % 3 == 2 && !mios.isEmpty())
                error = escritor.borrar(empresa_, mios.takeFirst());
            if (error.isEmpty() && t->commit() != 0)
                error = t->sql_err_text();
            if (!error.isEmpty()) {
                t->rollback();
                // A message asking to try again is accepted as a normal result of stations
                // competing; the turn is dropped and the next one goes on with a new number. Other
                // errors are kept and fail the test after the join.
                if (!error.contains(QStringLiteral("intente de nuevo")))
                    fallas << error;
                continue;
            }
            // Reached only after a successful commit, so a later delete never receives the id of a
            // document that was rolled back.
            mios << d.id_documento_contable;
            ++hechos;
        }
        t->disconnect();
    }

    // The report's rows, read as a report window reads them: on a read-only attachment of its
    // own, the rows taken by the waiting thread.
    QList<QHash<QString, rt::Value>> leer(rt::Transaction& propia, const QString& clase)
    {
        QString error;
        const auto d = n_definicion_de_reporte::cargar(clase, &error);
        const auto def = d ? n_generador_de_reporte::generar(*d, {}, {}, &error) : nullptr;
        EXPECT_TRUE(def) << error.toStdString();
        if (!def)
            return {};
        const QHash<QString, rt::Value> valores = {{QStringLiteral("empresa"), empresa_},
                                                   {QStringLiteral("periodo_inicio"), desde_},
                                                   {QStringLiteral("periodo_final"), hasta_},
                                                   {QStringLiteral("nivel"), std::int32_t(9)}};
        rt::Args args;
        // Arguments go in the order the definition declares them, matched by lowercase name. One
        // map therefore serves all three reports, each taking just the values it asks for.
        for (const auto& a : def->arguments)
            args << valores.value(a.name.toLower());
        rt::DataStore ds;
        ds.create(def);
        ds.set_trans_object(&propia);
        // Must be a named local: it has to stay alive through the retrieve below, and a temporary
        // would be gone before it.
        const rt::DwRetriever::Waiting esperando([] { return true; });
        EXPECT_GE(ds.retrieve(args), 0) << propia.sql_err_text().toStdString();
        QList<QHash<QString, rt::Value>> filas;
        // DataStore rows are numbered from 1, so the last row is row_count itself.
        for (int r = 1; r <= ds.row_count(); ++r) {
            QHash<QString, rt::Value> f;
            for (const auto& c : def->columns)
                f.insert(c.name, ds.get_item(r, c.name));
            filas << f;
        }
        return filas;
    }

    // Starts the stations, reads the three books in turn on one attachment, then stops and joins
    // the writers before looking at their errors.
    void leer_mientras_guardan(int vueltas)
    {
        constexpr int k_estaciones = 3;
        std::atomic<bool> parar = false;
        std::atomic<int> hechos = 0;
        // Sized before the threads start, so no element moves. Each station writes only its own
        // list, and this thread reads them after the join, so no lock is needed.
        std::vector<QStringList> fallas(k_estaciones);
        std::vector<std::thread> estaciones;
        for (int e = 0; e < k_estaciones; ++e)
            estaciones.emplace_back([&, e] { estacion(e, parar, hechos, fallas[e]); });
        rt::Transaction propia;
        // Set before connecting, so that the attachment is read-only from its first use.
        propia.read_only = true;
        ASSERT_EQ(propia.connect_like(tr()), 0) << propia.sql_err_text().toStdString();
        // Waits for three commits in total, from whichever stations, so that reading starts when
        // the books are already changing.
        while (hechos < 3)
            std::this_thread::yield();
        for (int v = 0; v < vueltas; ++v) {
            SCOPED_TRACE(v);
            // Even turns read without helpers and odd turns with four, so both ways of reading
            // face the same load.
            rt::ReadThreads::set_helpers(v % 2 == 0 ? 0 : 4);
            const auto cero = [](const Decimal& d) { return d.is_zero(); };
            {
                SCOPED_TRACE("libro diario");
                // Kept per document because errors in two documents could cancel out in the grand
                // total. If only the 8.00 debit of the example above were read with its 19.01
                // credit, its entry here would be -11.01.
                QMap<QString, Decimal> por_documento;
                Decimal debe, haber;
                for (const auto& f : leer(propia, QStringLiteral("wr_libro_diario_V190124"))) {
                    por_documento[f.value(QStringLiteral("id_documento_contable")).to_string()] +=
                        dec(f.value(QStringLiteral("debe"))) - dec(f.value(QStringLiteral("haber")));
                    debe += dec(f.value(QStringLiteral("debe")));
                    haber += dec(f.value(QStringLiteral("haber")));
                }
                EXPECT_EQ(debe, haber);
                EXPECT_TRUE(std::all_of(por_documento.begin(), por_documento.end(), cero)) << "each entry balances";
            }
            {
                SCOPED_TRACE("balance de saldos");
                Decimal debe, haber;
                // Only level 1 rows are added, so an amount that also appears in rows of deeper
                // levels is not counted twice.
                for (const auto& f : leer(propia, QStringLiteral("wr_balance_de_saldos")))
                    if (f.value(QStringLiteral("nivel_de_la_cuenta")).int_or(0) == 1) {
                        debe += dec(f.value(QStringLiteral("debe")));
                        haber += dec(f.value(QStringLiteral("haber")));
                    }
                EXPECT_EQ(debe, haber);
            }
            {
                SCOPED_TRACE("libro mayor");
                Decimal debe, haber, anterior;
                for (const auto& f : leer(propia, QStringLiteral("wr_libro_mayor_con_acumulado"))) {
                    // The amounts of class 0 rows are summed over all accounts and must cancel
                    // out, as balanced documents leave no net amount.
                    if (f.value(QStringLiteral("clase_de_fila")).int_or(0) == 0)
                        anterior += dec(f.value(QStringLiteral("monto")));
                    debe += dec(f.value(QStringLiteral("debe")));
                    haber += dec(f.value(QStringLiteral("haber")));
                }
                EXPECT_EQ(debe, haber);
                EXPECT_TRUE(anterior.is_zero()) << anterior.to_string().toStdString();
            }
        }
        // A station looks at the flag only between documents, so it finishes the current one
        // before its join returns.
        parar = true;
        for (std::thread& h : estaciones)
            h.join();
        for (int e = 0; e < k_estaciones; ++e)
            EXPECT_EQ(fallas[e], QStringList()) << e;
        // More commits than the wait asked for, so the stations did not stop at the first three.
        EXPECT_GT(hechos.load(), 3);
        // Nothing of the reads is left open on the server once the rows are in: no snapshot
        // of the report's attachment holds back the cleanup of what stations changed.
        EXPECT_FALSE(propia.in_snapshot());
        // Starting at -1 keeps a count that was never filled in from passing as zero.
        std::int64_t suya = -1, instantaneas = -1;
        ASSERT_EQ(propia.select_into(QStringLiteral("SELECT CURRENT_CONNECTION FROM rdb$database"), {}, {suya}), 0);
        // Firebird's monitoring tables keep one picture for the length of a transaction, so a new
        // transaction is needed to see the present state.
        ASSERT_EQ(tr().commit(), 0);
        // Isolation modes 0 and 1 are Firebird's consistency and snapshot modes; read committed
        // transactions are not counted. The count is taken from the other attachment.
        ASSERT_EQ(tr().select_into(QStringLiteral("SELECT COUNT(*) FROM mon$transactions WHERE mon$attachment_id = ? "
                                                  "AND mon$isolation_mode IN (0, 1)"),
                                   {suya}, {instantaneas}),
                  0);
        EXPECT_EQ(instantaneas, 0);
    }

    ConexionDePrueba conexion_{TestDatabase::Content::Demo};
    QString empresa_, desde_, hasta_, partida_;
    QStringList hojas_;
    int ano_ = 0;
};

using Server = LecturaConsistente;

} // namespace

// Four turns give two reads of each book without helpers and two with them.
TEST_F(LecturaConsistente, EveryBookReadWhileStationsPostBalances) { leer_mientras_guardan(4); }

// The alias gives the same fixture a second suite name, so the server run can be selected by
// suite.
TEST_F(Server, EveryBookReadWhileStationsPostBalances)
{
    // Skipping here, before any station starts, leaves only the SetUp work done on the embedded
    // engine.
    if (!TestDatabase::on_server())
        GTEST_SKIP() << "Sin servidor: tests/server/run-server-tests lo corre con uno";
    leer_mientras_guardan(8);
}
