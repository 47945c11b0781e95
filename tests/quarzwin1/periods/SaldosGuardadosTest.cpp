/*
 * Checks that the balances stored when periods are closed agree with adding up the lines. One
 * company's books are generated with every period open; its periods are then closed and opened,
 * through the window or by direct updates, while documents are written straight into the tables.
 * After each step the balance at every period's start is compared with a sum over the lines, and
 * the periods listed in saldos_al_dia are counted. The last test takes closing period by period as
 * its reference, spoils the stored rows and expects a rebuild in one pass to restore them.
 */
#include "LibroDePeriodos.h"

#include "app/globals.h"
#include "checks/f_saldos_guardados_errados.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "periods/w_proceso_abrir_cerrar_periodos.h"
#include "schema/GeneradorDeLibros.h"
#include "testing/Answers.h"

#include <functional>

using rt::testing::Answers;

namespace {

// Generated books of three years (2021 to 2023), every period open, closed and opened through
// the window as the user does; every read of a balance at a period's start must equal the sum
// of the lines before it.
class SaldosGuardados : public LibroDePeriodos {
protected:
    void SetUp() override
    {
        LibroDePeriodos::SetUp();
        qz::GeneradorDeLibros::Opciones o;
        o.ano_inicial = 2021;
        o.anos = 3;
        o.lineas = 1500;
        qz::GeneradorDeLibros::Resultado r;
        QString error;
        ASSERT_TRUE(qz::GeneradorDeLibros::generar(tr(), o, &error, &r)) << error.toStdString();
        ASSERT_EQ(tr().commit(), 0);
        generada = r.id_empresa;
        // Each test starts with no period closed, whatever the generator wrote.
        ejecutar(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = 'S' WHERE idf_empresa = ?"), {generada});
        // The window opened by the helpers has to work on the generated company, which is the one
        // `de` takes its periods from.
        qz::gs_empresa = generada;
    }

    // Finds a period by `orden`, the year times 100 plus its place in the year: March 2022 is
    // 202203. Places go up to 13, as in 202313. A failed read marks the test as failed but still
    // returns, with an empty id.
    QString de(int ano, int correlativo)
    {
        QString p;
        EXPECT_EQ(tr().select_into(QStringLiteral("SELECT id_periodo_mensual FROM v_periodos_ordenados WHERE idf_empresa = ? AND orden = ?"),
                                   {generada, std::int32_t(ano * 100 + correlativo)}, {p}),
                  0)
            << ano << "-" << correlativo;
        tr().commit();
        return p;
    }

    // Closes the earlier periods too: with all the books open, closing June 2023 lists 13 + 13 + 6
    // = 32 periods. It does not check that both answers were used, as the second question may not
    // come.
    void cerrar_hasta(int ano, int correlativo)
    {
        w_proceso_abrir_cerrar_periodos* w = abrir();
        ASSERT_NE(w, nullptr);
        Answers usuario;
        // The second question comes only when the month before is open.
        usuario.box(k_cerrar, 1).box(k_previos, 1);
        cambiar(*w, de(ano, correlativo));
        EXPECT_TRUE(w->close());
    }

    // Here the one question must come, so its answer is checked. Only periods before the opened
    // one stay listed: opening March 2022 leaves 13 + 2 = 15.
    void abrir_desde(int ano, int correlativo)
    {
        w_proceso_abrir_cerrar_periodos* w = abrir();
        ASSERT_NE(w, nullptr);
        Answers usuario;
        usuario.box(k_abrir, 1);
        cambiar(*w, de(ano, correlativo));
        ASSERT_TRUE(usuario.all_used());
        EXPECT_TRUE(w->close());
    }

    // A balanced document of the generated company written straight into the period.
    void documento_en(const QString& periodo, const char* monto)
    {
        // One counter gives both id and number: at 1 they are G1 and 900001, so repeated calls
        // don't collide with each other.
        const QString id = QStringLiteral("G%1").arg(++documentos_);
        ejecutar(QStringLiteral("INSERT INTO documentos_contables (id_documento_contable, idf_empresa, idf_periodo_mensual, "
                                "secuencia_mes_fiscal, idf_tipo_de_documento, fecha) "
                                "SELECT ?, p.idf_empresa, p.id_periodo_mensual, ?, (SELECT MIN(id_tipo_de_documento) FROM "
                                "tipos_de_documento WHERE idf_empresa = p.idf_empresa), p.mes "
                                "FROM periodos_mensuales p WHERE p.id_periodo_mensual = ?"),
                 {id, 900000 + documentos_, periodo});
        const rt::Decimal m = *rt::Decimal::parse(QString::fromLatin1(monto));
        for (int n : {1, 2})
            ejecutar(QStringLiteral("INSERT INTO detalles_de_documentos (id_detalle_de_documento, idf_documento_contable, "
                                    "idf_empresa, linea, idf_cuenta_contable, debe, haber) "
                                    "SELECT ?, ?, ?, ?, c.id_cuenta_contable, ?, ? FROM cuentas_contables c "
                                    "WHERE c.idf_empresa = ? AND c.cuenta = (SELECT %1(cuenta) FROM cuentas_contables h "
                                    "WHERE h.idf_empresa = ? AND NOT EXISTS (SELECT 1 FROM cuentas_contables x "
                                    "WHERE x.idf_cuenta_padre = h.id_cuenta_contable))")
                         .arg(n == 1 ? QStringLiteral("MIN") : QStringLiteral("MAX")),
                     {QStringLiteral("%1-%2").arg(id).arg(n), id, generada, n, n == 1 ? m : rt::Decimal(), n == 1 ? rt::Decimal() : m,
                      generada, generada});
    }

    std::int64_t marcados() { return contar(QStringLiteral("SELECT COUNT(*) FROM saldos_al_dia WHERE empresa_del_periodo = ?"), {generada}); }

    QMap<QString, QString> filas(const QString& sql, const rt::Args& args)
    {
        QMap<QString, QString> m;
        rt::Statement s(tr(), sql);
        EXPECT_EQ(s.open(args), 0) << tr().sql_err_text().toStdString();
        QList<rt::Value> f;
        // The first column is the key, trimmed of padding, and the second is kept as text. A query
        // has to give each key once, since a repeated one would keep only its last row.
        while (s.fetch(f) == 0)
            m.insert(f.value(0).to_string().trimmed(), f.value(1).to_string());
        // A failed fetch also ends the loop. Code 100 means the rows ran out; anything else would
        // leave a map cut short.
        EXPECT_EQ(tr().sql_code(), 100) << tr().sql_err_text().toStdString();
        return m;
    }

    // The start of every period of the company, read as the reports read it and summed from
    // the lines.
    void cada_inicio_igual_a_las_lineas(const char* caso)
    {
        rt::Statement s(tr(), QStringLiteral("SELECT orden FROM v_periodos_ordenados WHERE idf_empresa = ? ORDER BY orden"));
        ASSERT_EQ(s.open({generada}), 0);
        QList<std::int32_t> ordenes;
        std::int32_t o = 0;
        while (s.fetch({o}) == 0)
            ordenes.append(o);
        // Three years of 13 periods. Without this check a short list would pass with few
        // comparisons or none.
        ASSERT_GE(ordenes.size(), 39);
        for (std::int32_t orden : ordenes) {
            // The maps must agree in their accounts as well as their balances: an account whose
            // lines cancel out still has a row in the sum. Before the first period there are no
            // lines, so both must be empty.
            const auto leidos = filas(QStringLiteral("SELECT idf_cuenta_contable, saldo FROM pr_saldos_al_inicio (?, ?)"), {generada, orden});
            // Counts only documents in state 'A' of periods strictly before `orden`, so annulled
            // ones and the period's own lines stay out. The cast fixes two decimals, because
            // balances are compared as text.
            const auto sumados = filas(QStringLiteral("SELECT dd.idf_cuenta_contable, CAST(SUM(dd.debe - dd.haber) AS NUMERIC(18,2)) "
                                                      "FROM detalles_de_documentos dd "
                                                      "JOIN documentos_contables d ON d.id_documento_contable = dd.idf_documento_contable "
                                                      "JOIN v_periodos_ordenados p ON p.id_periodo_mensual = d.idf_periodo_mensual "
                                                      "WHERE dd.idf_empresa = ? AND d.estado_del_documento = 'A' AND p.orden < ? "
                                                      "GROUP BY 1"),
                                       {generada, orden});
            EXPECT_EQ(leidos, sumados) << caso << ": start of " << orden;
        }
        tr().commit();
    }

    // The company's stored balances, "period/account" -> balance, and the periods listed as good.
    QMap<QString, QString> guardados()
    {
        // Takes every stored row of the company, whether its period is listed or not, so that a
        // row too many shows in a comparison.
        QMap<QString, QString> m = filas(QStringLiteral("SELECT idf_periodo_mensual || '/' || idf_cuenta_contable, saldo "
                                                        "FROM saldos_de_cuentas WHERE idf_empresa = ?"),
                                         {generada});
        // The prefix keeps these keys apart from the "period/account" ones, so comparing one map
        // covers both the balances and the list.
        const auto al_dia = filas(QStringLiteral("SELECT 'al dia/' || idf_periodo_mensual, empresa_del_periodo FROM saldos_al_dia "
                                                 "WHERE empresa_del_periodo = ?"),
                                  {generada});
        for (auto it = al_dia.cbegin(); it != al_dia.cend(); ++it)
            m.insert(it.key(), it.value());
        return m;
    }

    QString generada;
};

TEST_F(SaldosGuardados, EveryStartReadFromTheClosingsEqualsTheLines)
{
    struct Caso {
        const char* nombre;
        std::function<void()> pasos;
        // Periods expected in the list after the step, worked out from 13 periods a year.
        std::int64_t marcados;
    };
    const QList<Caso> casos{
        {"nothing closed", [] {}, 0},
        {"closed through June of the last year", [this] { cerrar_hasta(2023, 6); }, 32},
        {"a month of the second year opened again, and written into",
         [this] {
             // The 13 periods of 2021 and the first two of 2022 stay listed. The document goes
             // into March, after all of them, and takes none off.
             abrir_desde(2022, 3);
             documento_en(de(2022, 3), "1234.56");
         },
         15},
        {"closed again through May of that year",
         [this] {
             // 13 + 5 = 18 periods listed. September comes after May, so its document leaves that
             // count alone.
             cerrar_hasta(2022, 5);
             documento_en(de(2022, 9), "10.01");
         },
         18},
        {"a document of an open month annulled",
         [this] {
             // State 'N' takes the document out of the sum over the lines. August is also later
             // than the last listed month, so the 18 stay.
             ejecutar(QStringLiteral("UPDATE documentos_contables SET estado_del_documento = 'N' WHERE id_documento_contable = "
                                       "(SELECT MIN(id_documento_contable) FROM documentos_contables WHERE idf_periodo_mensual = ?)"),
                        {de(2022, 8)});
         },
         18},
        {"the rest closed, the last month of the books open",
         [this] {
             // 13 + 13 + 12 = 38. The document goes into the thirteenth period of 2023, the only
             // one not listed.
             cerrar_hasta(2023, 12);
             documento_en(de(2023, 13), "77.70");
         },
         38},
        {"an earlier year added with a month open, and written into",
         [this] {
             // The new year has a single month in place 12, so its `orden` is 202012 and it comes
             // before 202101, the first of the generated books.
             ejecutar(QStringLiteral("INSERT INTO periodos_anuales (id_periodo_anual, idf_empresa, ano, ano_fiscal_legal, nombre, "
                                       "nombre_corto) VALUES ('A2020', ?, 2020, '2020', 'Año fiscal 2020', '2020')"),
                        {generada});
             ejecutar(QStringLiteral("INSERT INTO periodos_mensuales (id_periodo_mensual, idf_periodo_anual, idf_empresa, correlativo, "
                                       "secuencia, nombre_corto, nombre, mes, periodo_abierto) VALUES ('M2020', 'A2020', ?, 12, "
                                       "NEXT VALUE FOR sq_secuencia_de_periodos, 'Diciembre', 'Diciembre de 2020', DATE '2020-12-01', 'S')"),
                        {generada});
             // A document here changes the start of every later period, so none of the 38 may stay
             // listed.
             documento_en(QStringLiteral("M2020"), "5.00");
         },
         0},
    };
    // Each case goes on from the books the one before left, so their order matters and the
    // expected counts hold only in this sequence.
    for (const Caso& caso : casos) {
        caso.pasos();
        EXPECT_EQ(marcados(), caso.marcados) << caso.nombre;
        cada_inicio_igual_a_las_lineas(caso.nombre);
        EXPECT_EQ(f_saldos_guardados_errados(generada), 0) << caso.nombre;
    }
}

// A document written by hand into a closed month, past the program's own guard, takes the
// stored balances of that month and of every later one off the list: reads add its lines, and
// closing the months again lists them anew.
TEST_F(SaldosGuardados, ALineWrittenPastTheCloseTakesTheClosingsFromItsMonthOffTheList)
{
    cerrar_hasta(2022, 6);
    ASSERT_EQ(marcados(), 19);
    // Takes February to June off the list, five periods: 19 - 5 = 14.
    documento_en(de(2022, 2), "50.00");
    EXPECT_EQ(marcados(), 14) << "2021 and January of 2022";
    EXPECT_EQ(f_saldos_guardados_errados(generada), 0);
    cada_inicio_igual_a_las_lineas("written into a closed month");
    // The reads were already right with 14 periods listed; opening and closing again brings the
    // list back to 19.
    abrir_desde(2022, 2);
    cerrar_hasta(2022, 6);
    EXPECT_EQ(marcados(), 19);
    EXPECT_EQ(f_saldos_guardados_errados(generada), 0);
    cada_inicio_igual_a_las_lineas("closed again");
}

// The rebuild of a company's stored balances in one pass (what an import runs) stores what
// closing its periods one after another stores: the same rows, to the cent, and the same
// periods listed, whatever was stored before.
TEST_F(SaldosGuardados, TheRebuildInOnePassStoresWhatClosingPeriodByPeriodStores)
{
    // The reference for the rebuild. Walks the periods in order and stores each until the first
    // that is not closed, then invalidates from there and stops, so closed months after an open
    // one are not stored. A null flag counts as open, because IS DISTINCT FROM holds for null too.
    const auto cierre_por_periodo = [this] {
        ejecutar(QStringLiteral("EXECUTE BLOCK (empresa d_llave = ?) AS DECLARE p d_llave; DECLARE abierto CHAR(1); DECLARE o INTEGER; "
                                "BEGIN FOR SELECT o.id_periodo_mensual, m.periodo_abierto, o.orden FROM v_periodos_ordenados o "
                                "JOIN periodos_mensuales m ON m.id_periodo_mensual = o.id_periodo_mensual WHERE o.idf_empresa = :empresa "
                                "ORDER BY o.orden INTO :p, :abierto, :o DO BEGIN "
                                "IF (abierto IS DISTINCT FROM 'N') THEN BEGIN "
                                "EXECUTE PROCEDURE pr_invalidar_saldos_desde (:empresa, :o); LEAVE; END "
                                "EXECUTE PROCEDURE pr_guardar_saldos_de_periodo (:p); END END"),
                 {generada});
    };
    // Sets the flags both ways, without the window: after (2022, 7) the periods up to 202207 are
    // closed and those from 202208 on are open.
    const auto cerrados_hasta = [this](int ano, int correlativo) {
        ejecutar(QStringLiteral("UPDATE periodos_mensuales m SET periodo_abierto = IIF((SELECT orden FROM v_periodos_ordenados o "
                                "WHERE o.id_periodo_mensual = m.id_periodo_mensual) <= ?, 'N', 'S') WHERE idf_empresa = ?"),
                 {std::int32_t(ano * 100 + correlativo), generada});
    };
    struct Caso {
        const char* nombre;
        std::function<void()> pasos;
    };
    // These cases also build on each other: the last one opens September 2021 while the closings
    // through July 2022 remain from the case before. The bound (2099, 99) gives 209999, beyond all
    // the generated years.
    const QList<Caso> casos{
        {"nothing closed", [] {}},
        {"every period closed", [&] { cerrados_hasta(2099, 99); }},
        {"closed through a month of the second year, a document of a closed month annulled, and an account that moves "
         "by nothing in a closed month",
         [&] {
             cerrados_hasta(2022, 7);
             ejecutar(QStringLiteral("UPDATE documentos_contables SET estado_del_documento = 'N' WHERE id_documento_contable = "
                                     "(SELECT MIN(id_documento_contable) FROM documentos_contables WHERE idf_periodo_mensual = ?)"),
                      {de(2021, 4)});
             // both sides on an account no other line uses
             ejecutar(QStringLiteral("INSERT INTO documentos_contables (id_documento_contable, idf_empresa, idf_periodo_mensual, "
                                     "secuencia_mes_fiscal, idf_tipo_de_documento, fecha) SELECT 'CERO', p.idf_empresa, "
                                     "p.id_periodo_mensual, 990000, (SELECT MIN(id_tipo_de_documento) FROM tipos_de_documento "
                                     "WHERE idf_empresa = p.idf_empresa), p.mes FROM periodos_mensuales p WHERE p.id_periodo_mensual = ?"),
                      {de(2022, 2)});
             // A debit and a credit of 4 leave the account at zero although it has lines, a case
             // both ways of storing must treat alike. The search for an unused account ignores the
             // lines of 'CERO'; otherwise the second pass would see the first line and choose
             // another account.
             for (const char* lado : {"debe", "haber"})
                 ejecutar(QStringLiteral("INSERT INTO detalles_de_documentos (id_detalle_de_documento, idf_documento_contable, "
                                         "idf_empresa, linea, idf_cuenta_contable, %1) SELECT 'CERO-%1', 'CERO', ?, 1, "
                                         "MIN(c.id_cuenta_contable), 4 FROM cuentas_contables c WHERE c.idf_empresa = ? AND NOT EXISTS "
                                         "(SELECT 1 FROM detalles_de_documentos l WHERE l.idf_cuenta_contable = c.id_cuenta_contable "
                                         "AND l.idf_documento_contable <> 'CERO')")
                              .arg(QLatin1String(lado)),
                          {generada, generada});
         }},
        {"a month of the first year open again, with later months closed",
         [&] { ejecutar(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = 'S' WHERE id_periodo_mensual = ?"), {de(2021, 9)}); }},
    };
    for (const Caso& caso : casos) {
        caso.pasos();
        cierre_por_periodo();
        // Taken before the rows are spoiled, as the result the rebuild has to reach.
        const QMap<QString, QString> esperados = guardados();
        tr().commit();
        // What was stored goes wrong: a balance off, a row too many, a period no longer listed.
        ejecutar(QStringLiteral("UPDATE saldos_de_cuentas s SET saldo = saldo + 1 WHERE EXISTS (SELECT 1 FROM saldos_al_dia a "
                                "WHERE a.idf_periodo_mensual = s.idf_periodo_mensual AND a.empresa_del_periodo = ?)"),
                 {generada});
        // Picks a listed period, so it runs before a row of the list is deleted. The extra row is
        // for an account with none in that period. With nothing listed, these three statements
        // change nothing.
        ejecutar(QStringLiteral("INSERT INTO saldos_de_cuentas (idf_empresa, idf_periodo_mensual, idf_cuenta_contable, saldo) "
                                "SELECT FIRST 1 ?, a.idf_periodo_mensual, c.id_cuenta_contable, 3 FROM saldos_al_dia a, cuentas_contables c "
                                "WHERE a.empresa_del_periodo = ? AND c.idf_empresa = ? AND NOT EXISTS (SELECT 1 FROM saldos_de_cuentas s "
                                "WHERE s.idf_periodo_mensual = a.idf_periodo_mensual AND s.idf_cuenta_contable = c.id_cuenta_contable)"),
                 {generada, generada, generada});
        ejecutar(QStringLiteral("DELETE FROM saldos_al_dia WHERE empresa_del_periodo = ? ROWS 1"), {generada});
        ejecutar(QStringLiteral("EXECUTE PROCEDURE pr_rehacer_saldos_guardados (?)"), {generada});
        // Only the rebuild ran since the rows were spoiled, so equality means it corrected the
        // balances, removed the extra row and listed the missing period again.
        EXPECT_EQ(guardados(), esperados) << caso.nombre;
        tr().commit();
    }
}

} // namespace
