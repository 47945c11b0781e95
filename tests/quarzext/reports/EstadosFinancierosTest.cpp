/*
 * Checks the accounting statements and books against figures added straight from the document
 * lines with SQL, and against one another. For each test the fixture opens a database, reads the
 * company, its years and its deepest account level, and opens the application frame. The tests
 * turn a year and a month into a period id, open a report with those answers typed in, copy its
 * rows into maps keyed by account number or row text, and compare amounts. Periods are ordered by
 * year * 100 + number, so 202503 is the third period of 2025 and 202513 its closing one. A test
 * that changes the books commits before it opens a report. The last test needs no database and
 * checks that a faulty report definition is refused.
 */
#include "app/globals.h"
#include "app/w_zudevirare_frame.h"
#include "core/Application.h"
#include "core/MessageObject.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "reports/n_definicion_de_reporte.h"
#include "reports/w_zudevirare_reporte.h"
#include "reports/wr_definido.h"
#include "schema/GeneradorDeLibros.h"
#include "support/quarzext/UsuarioDeParametros.h"
#include "support/quarzext/w_marco_para_reportes.h"
#include "support/quarzmain/ConexionDePrueba.h"
#include "testing/FakeDesktop.h"

#include <gtest/gtest.h>

#include <QDate>

#include <QJsonDocument>
#include <QMap>

#include <memory>
#include <tuple>

using rt::Decimal;

namespace {

// The demo's books, or generated years, each but the last closed by its period-13 document.
struct Libros {
    // Becomes the suffix of the test's name through the generator at INSTANTIATE_TEST_SUITE_P, so
    // it must be unique among the parameters and hold only letters, digits and underscores.
    const char* nombre;
    bool generados;
    // Read only when generados is true; the demo's years are whatever its data holds. Two is the
    // least that gives a closed year before the last one.
    int anos = 5;
};

// One statement as opened: its rows by name (the computed rows' texts and the accounts'
// numbers), the header's warning.
struct Estado {
    // Inserting a name again replaces the earlier row, so a statement is expected to show a name
    // once. Being sorted by name, two of these maps compare equal whatever the order of the rows
    // on the page.
    QMap<QString, QList<Decimal>> filas; // each name's amounts, one per amount column
    QMap<QString, Decimal> porcentajes;
    QMap<QString, QList<Decimal>> todos_los_porcentajes; // one per amount column
    QString aviso;
    // What estado() stores here is the percentage of the first amount column, taken from
    // porcentajes. A new inner list starts each time the section changes, so on the balance sheet
    // the lists are assets, liabilities and equity.
    QList<QList<Decimal>> nivel_uno; // the level-1 rows' amounts per section, in order
};

// Holds the books, the frame and the readers the tests share. The expected side comes from suma,
// lineas, lineas_por_cuenta and distintas, which read the lines by SQL; the actual side comes from
// estado and por_sucursal, which open the report, read it and close it. A test that calls abrir
// itself gets an open report and has to close it.
class EstadosFinancierosTest : public ::testing::TestWithParam<Libros> {
protected:
    // The order matters: the books must exist before the company and its years are read, and those
    // must be known before the frame opens for that company. The helpers below depend on empresa_,
    // ano_ and niveles_ being set here.
    void SetUp() override
    {
        // Generated books start from the bare schema, since GeneradorDeLibros fills it next; the
        // demo comes with its content.
        conexion_ = std::make_unique<ConexionDePrueba>(GetParam().generados ? TestDatabase::Content::Schema
                                                                            : TestDatabase::Content::Demo);
        rt::Transaction& tr = *conexion_->transaction();
        if (GetParam().generados) {
            // All the options are constants except the number of years, which the parameter gives.
            // With 2021 and five years the last year is 2025, with two it is 2022; the tests still
            // read the years back from the database, so the demo can have its own.
            qz::GeneradorDeLibros::Opciones o;
            o.nombre = QStringLiteral("Estados de Prueba, S.A.");
            o.ano_inicial = 2021;
            o.anos = GetParam().anos;
            o.lineas = 1500;
            o.semilla = 11;
            QString error;
            ASSERT_TRUE(qz::GeneradorDeLibros::generar(tr, o, &error)) << error.toStdString();
        }
        // The query on empresas has no filter, so the fixture counts on books with a single
        // company. The name and the nit go straight into the program's globals, before any report
        // is opened.
        rt::Value ano, nivel, primero;
        ASSERT_EQ(tr.select_into(QStringLiteral("SELECT id_empresa, nombre, nit FROM empresas"), {},
                                 {empresa_, qz::gs_nombre_empresa, qz::gs_nit_empresa}),
                  0);
        ASSERT_EQ(tr.select_into(QStringLiteral("SELECT MAX(ano), MIN(ano) FROM periodos_anuales WHERE idf_empresa = ?"),
                                 {empresa_}, {ano, primero}),
                  0);
        // MAX and MIN over no rows give null, which becomes year 0 here. When both years are equal
        // the books hold one year, and the tests that need a closed year before it skip
        // themselves.
        ano_ = int(ano.int_or(0));
        primer_ano_ = int(primero.int_or(0));
        ASSERT_EQ(tr.select_into(QStringLiteral("SELECT MAX(nivel) FROM cuentas_contables WHERE idf_empresa = ?"), {empresa_},
                                 {nivel}),
                  0);
        // The deepest level of the chart is what abrir() answers for "nivel" by default, so that a
        // statement shows accounts of every depth unless a test types another level.
        niveles_ = int(nivel.int_or(0));
        ASSERT_EQ(tr.commit(), 0);
        marco_ = w_marco_para_reportes::abrir_en(empresa_);
        ASSERT_TRUE(marco_.get());
    }
    // Runs before the fixture's members are destroyed, so the frame and its reports close while
    // conexion_ is still alive.
    void TearDown() override { w_marco_para_reportes::cerrar_y_olvidar(marco_); }

    // Gives the id that the report parameters expect for a year and a period number: year 2025 and
    // number 3 look up order 202503, and number 13 the closing period. A period that does not
    // exist records a failure, but the test goes on, because EXPECT does not return.
    QString periodo(int ano, int correlativo)
    {
        rt::Value id;
        EXPECT_EQ(conexion_->transaction()->select_into(
                      QStringLiteral("SELECT id_periodo_mensual FROM v_periodos_ordenados WHERE idf_empresa = ? AND orden = ?"),
                      {empresa_, std::int32_t(ano * 100 + correlativo)}, {id}),
                  0);
        return id.to_string();
    }
    // Runs a query that gives one value. SUM over no rows is null in SQL, and that null counts as
    // zero here, so a range without lines needs no special case in the tests.
    Decimal suma(const QString& sql, const rt::Args& args)
    {
        rt::Value v;
        EXPECT_EQ(conexion_->transaction()->select_into(sql, args, {v}), 0)
            << conexion_->transaction()->sql_err_text().toStdString();
        return v.decimal_or(Decimal(0));
    }
    // The balance of the lines of active documents up to an order, of the accounts a condition
    // on v_tipo_de_cuenta t and v_clase_fde k picks, from `desde` on (0: all).
    Decimal lineas(const QString& condicion, int hasta, int desde = 0)
    {
        // Both ends of the range are included, and a `desde` of 0 lies below any year's orders.
        // The condition is appended after an AND, so a top-level OR in it would need parentheses
        // or it would escape the company and state filters. The balance is debits less credits:
        // income, liabilities and equity come out negative, which is why callers negate it. For
        // the result up to June 2025 the range is 202500 to 202506.
        return suma(QStringLiteral("SELECT CAST(SUM(dd.debe - dd.haber) AS NUMERIC(18,2)) FROM detalles_de_documentos dd "
                                   "JOIN documentos_contables d ON d.id_documento_contable = dd.idf_documento_contable "
                                   "JOIN v_periodos_ordenados p ON p.id_periodo_mensual = d.idf_periodo_mensual "
                                   "JOIN v_tipo_de_cuenta t ON t.id_cuenta_contable = dd.idf_cuenta_contable "
                                   "JOIN v_clase_fde k ON k.id_cuenta_contable = dd.idf_cuenta_contable "
                                   "WHERE dd.idf_empresa = ? AND d.estado_del_documento = 'A' AND p.orden BETWEEN ? AND ? AND ") +
                        condicion,
                    {empresa_, std::int32_t(desde), std::int32_t(hasta)});
    }

    // Each account number's balance from the lines of active documents up to an order.
    QMap<QString, Decimal> lineas_por_cuenta(int hasta)
    {
        // Only accounts that have lines of their own get an entry; an account that merely totals
        // others is absent. Callers therefore read it with a zero default or add the branch up
        // with con_subcuentas.
        QMap<QString, Decimal> m;
        rt::Statement st(*conexion_->transaction(),
                         QStringLiteral("SELECT c.cuenta, CAST(SUM(dd.debe - dd.haber) AS NUMERIC(18,2)) FROM detalles_de_documentos dd "
                                        "JOIN documentos_contables d ON d.id_documento_contable = dd.idf_documento_contable "
                                        "JOIN v_periodos_ordenados p ON p.id_periodo_mensual = d.idf_periodo_mensual "
                                        "JOIN cuentas_contables c ON c.id_cuenta_contable = dd.idf_cuenta_contable "
                                        "WHERE dd.idf_empresa = ? AND d.estado_del_documento = 'A' AND p.orden <= ? GROUP BY 1"));
        // A failed open is recorded and the map comes back with whatever the loop could fetch,
        // since a function that returns a value cannot use ASSERT.
        EXPECT_EQ(st.open({empresa_, std::int32_t(hasta)}), 0);
        QList<rt::Value> fila;
        while (st.fetch(fila) == 0)
            m.insert(fila.value(0).to_string(), fila.value(1).decimal_or(Decimal(0)));
        return m;
    }
    // An account's balance with the accounts below it, by their numbers.
    static Decimal con_subcuentas(const QMap<QString, Decimal>& saldos, const QString& cuenta)
    {
        // Relies on the map being sorted: all the numbers that begin with `cuenta` stand together
        // from lowerBound on, so the walk stops at the first one that does not. The character
        // after the prefix must be a dot: for "1.1" the loop adds "1.1" and "1.1.01" but passes
        // over "1.10", which is a sibling. Equality is tested first, because an equal number has
        // no character at that position.
        Decimal s = 0;
        for (auto it = saldos.lowerBound(cuenta); it != saldos.end() && it.key().startsWith(cuenta); ++it)
            if (it.key() == cuenta || it.key().at(cuenta.size()) == u'.')
                s += it.value();
        return s;
    }

    // The accounts whose figures from pr_saldos_de_cuentas differ from those every line up to
    // `hasta` gives.
    Decimal distintas(int desde, int hasta, int sin_cierre)
    {
        // Returns how many accounts disagree, so zero is the passing value. The FULL JOIN makes an
        // account present on one side only count as a difference too. With sin_cierre at 1,
        // closing documents of a period 13 inside the range are left out, while those before
        // `desde` still count in the previous balance. COALESCE keeps documents that have no
        // origin, since comparing null would drop them. The arguments are positional: seven for
        // the lines' query, then the procedure's four.
        return suma(
            QStringLiteral(
                "SELECT CAST(COUNT(*) AS NUMERIC(18,2)) FROM "
                "(SELECT dd.idf_cuenta_contable AS cuenta, SUM(IIF(p.orden < ?, dd.debe - dd.haber, 0)) AS anterior, "
                "        SUM(IIF(p.orden >= ?, dd.debe, 0)) AS debe, SUM(IIF(p.orden >= ?, dd.haber, 0)) AS haber "
                " FROM detalles_de_documentos dd "
                " JOIN documentos_contables d ON d.id_documento_contable = dd.idf_documento_contable "
                " JOIN v_periodos_ordenados p ON p.id_periodo_mensual = d.idf_periodo_mensual "
                " LEFT JOIN origenes_de_documentos o ON o.id_origen_de_documento = d.idf_origen_de_documento "
                " WHERE dd.idf_empresa = ? AND d.estado_del_documento = 'A' AND p.orden <= ? "
                "   AND NOT (? = 1 AND p.correlativo = 13 AND p.orden >= ? AND COALESCE(o.nombre_corto, '') = 'CIERRE') "
                " GROUP BY dd.idf_cuenta_contable) x "
                "FULL JOIN pr_saldos_de_cuentas(?, ?, ?, ?) s ON s.idf_cuenta_contable = x.cuenta "
                "WHERE x.cuenta IS NULL OR s.idf_cuenta_contable IS NULL OR x.anterior <> s.anterior OR x.debe <> s.debe "
                "   OR x.haber <> s.haber"),
            {std::int32_t(desde), std::int32_t(desde), std::int32_t(desde), empresa_, std::int32_t(hasta),
             std::int32_t(sin_cierre), std::int32_t(desde), empresa_, std::int32_t(desde), std::int32_t(hasta),
             std::int32_t(sin_cierre)});
    }

    // Opens a report as a user would, with `tecleado` as the answers to its parameters. The report
    // is returned open, and it can be null, so callers test it before reading and close it when
    // done.
    wr_definido* abrir(const QString& clase, const QMap<QString, QString>& tecleado)
    {
        // This object lives only until the function returns, so the parameters have to be answered
        // while abrir_reporte runs.
        UsuarioDeParametros usuario;
        usuario.por_defecto = {{"nivel", QString::number(niveles_)}};
        usuario.aceptar(tecleado);
        wr_definido* r = w_marco_para_reportes::abrir_reporte(marco_.get(), clase);
        // A message box means the report objected to something; its text is printed with the
        // failure, which tells a refused parameter from a wrong figure.
        EXPECT_TRUE(usuario.boxes().isEmpty()) << usuario.boxes().value(0).text.toStdString();
        return r;
    }
    // A statement with sections, read and closed.
    Estado estado(const QString& clase, const QMap<QString, QString>& tecleado, const QStringList& montos = {"monto"})
    {
        // Reads rows into maps and closes the report before returning, so a test can hold several
        // statements side by side without any of them being open. `montos` names the amount
        // columns to read, and each list keeps that order: with {"periodo", "acumulado"}, value(0)
        // is the period and value(1) the year to date.
        Estado e;
        wr_definido* r = abrir(clase, tecleado);
        EXPECT_NE(r, nullptr) << clase.toStdString();
        // An empty Estado is returned instead of stopping the test, because ASSERT only works in
        // functions that return void. Tests guard against comparing nothing with nothing by
        // asserting that a known row is there.
        if (!r)
            return e;
        rt::DataWindow& dw = *r->dw_1();
        e.aviso = dw.describe(QStringLiteral("t_aviso.text"));
        QString seccion;
        // DataWindow rows are numbered from 1, so the last one is row_count() itself.
        for (int f = 1; f <= dw.row_count(); ++f) {
            // A computed row such as "Total activo" is known by its text, an account by its
            // number, such as "99". A row that is not computed but has no number falls back to its
            // text as well.
            const bool calculada = dw.get_item_decimal(f, u"fila_calculada").value_or(Decimal(0)) == Decimal(1);
            const QString nombre = calculada || dw.get_item_string(f, u"cuenta").isEmpty()
                                       ? dw.get_item_string(f, u"nombre_de_la_cuenta")
                                       : dw.get_item_string(f, u"cuenta");
            // A null amount is stored as 0, so a list has one entry per requested column and can
            // be indexed by the column's position.
            QList<Decimal> v;
            for (const QString& m : montos)
                v << dw.get_item_decimal(f, m).value_or(Decimal(0));
            e.filas.insert(nombre, v);
            // The percentage column of an amount carries the amount's name plus "_pct": "monto" is
            // paired with "monto_pct", "m3" with "m3_pct".
            QList<Decimal> pct;
            for (const QString& m : montos)
                pct << dw.get_item_decimal(f, m + QStringLiteral("_pct")).value_or(Decimal(0));
            e.todos_los_porcentajes.insert(nombre, pct);
            if (dw.get_item_decimal(f, montos.first() + QStringLiteral("_pct")))
                e.porcentajes.insert(nombre, *dw.get_item_decimal(f, montos.first() + QStringLiteral("_pct")));
            // Collects the percentages of first-level accounts, leaving totals out, as a total
            // would double what its accounts already add. `seccion` begins empty, so the first
            // such row with a section text opens the first list; later a change of text opens the
            // next one. This needs the rows of a section to stand together.
            if (!calculada && dw.get_item_decimal(f, u"nivel_de_la_cuenta").value_or(Decimal(0)) == Decimal(1)) {
                if (dw.get_item_string(f, u"seccion") != seccion)
                    e.nivel_uno.append(QList<Decimal>());
                seccion = dw.get_item_string(f, u"seccion");
                e.nivel_uno.last() << e.porcentajes.value(nombre);
            }
        }
        // Everything needed has been copied by now; closing here keeps reports from piling up in
        // the frame when a test reads a dozen of them.
        r->close();
        return e;
    }

    // The statement by branch, read and closed: each row's figures by account number, each
    // section's subtotal and the grand total; every row's branches add up to its total.
    struct PorSucursal {
        // One account row of the statement by branch. Its total is the report's own total column,
        // which por_sucursal checks against the sum of the branch columns.
        struct Fila {
            QString seccion, nombre;
            int nivel = 0;
            Decimal total;
        };
        // Keyed by account number, unlike subtotales, which is keyed by the section's text.
        QMap<QString, Fila> filas;
        QMap<QString, Decimal> subtotales;
        Decimal total = 0;
    };
    // Besides reading the statement, this checks every row as it goes: the branch columns must add
    // up to the row's total. Subtotals and the grand total are not columns of a row, so they are
    // evaluated from the report's computed fields.
    PorSucursal por_sucursal(const QMap<QString, QString>& tecleado)
    {
        PorSucursal s;
        wr_definido* r = abrir(QStringLiteral("wr_estado_de_resultados_sucursal"), tecleado);
        EXPECT_NE(r, nullptr);
        if (!r)
            return s;
        rt::DataWindow& dw = *r->dw_1();
        // The number of branch columns depends on the books, so it is found by asking for c_1, c_2
        // and so on until describe answers "!", its reply for an object that does not exist. The
        // columns must be numbered from 1 without gaps.
        int columnas = 0;
        while (dw.describe(QStringLiteral("c_%1.type").arg(columnas + 1)) != u"!")
            ++columnas;
        EXPECT_GT(columnas, 0);
        // Evaluates a computed field at a row and turns its text into a number. Thousands
        // separators are removed first, so "1,234.50" is read as 1234.50. Text that is not a
        // number becomes -1 rather than 0, so that an unreadable figure does not pass for an empty
        // one.
        const auto cifra = [&dw](const QString& que, int fila) {
            return Decimal::parse(dw.describe(QStringLiteral("Evaluate('%1', %2)").arg(que).arg(fila)).remove(u',')).value_or(Decimal(-1));
        };
        for (int f = 1; f <= dw.row_count(); ++f) {
            PorSucursal::Fila fila{dw.get_item_string(f, u"seccion"), dw.get_item_string(f, u"nombre_de_la_cuenta"),
                                   int(dw.get_item_decimal(f, u"nivel_de_la_cuenta").value_or(Decimal(0)).to_int64().value_or(0)),
                                   dw.get_item_decimal(f, u"total").value_or(Decimal(0))};
            // A branch without movement in this account may hold null, which adds nothing. The
            // account number is printed on failure, since the loop covers the whole report.
            Decimal suma_de_sucursales = 0;
            for (int k = 1; k <= columnas; ++k)
                suma_de_sucursales += dw.get_item_decimal(f, QStringLiteral("c_%1").arg(k)).value_or(Decimal(0));
            EXPECT_EQ(suma_de_sucursales, fila.total) << dw.get_item_string(f, u"cuenta").toStdString();
            // The section's subtotal is evaluated again at each of its rows and overwrites the
            // same key, so the map ends up with one entry per section, as seen from its last row.
            s.subtotales.insert(fila.seccion, cifra(QStringLiteral("compute_total_1"), f));
            s.filas.insert(dw.get_item_string(f, u"cuenta"), fila);
        }
        // An empty statement has no row 1 to evaluate at, so the total then stays at its initial
        // 0.
        if (dw.row_count() > 0)
            s.total = cifra(QStringLiteral("total_total"), 1);
        r->close();
        return s;
    }

    std::unique_ptr<ConexionDePrueba> conexion_;
    // As a member it is constructed with the fixture, so the fake desktop is already in place when
    // SetUp opens the frame.
    rt::testing::FakeDesktop escritorio_;
    QString empresa_;
    // ano_ is the last year of the books and primer_ano_ the first. Most tests work on ano_, and
    // those about a posted closing use ano_ - 1.
    int ano_ = 0, primer_ano_ = 0, niveles_ = 0;
    // A weak reference does not keep the frame alive; TearDown is what closes it.
    rt::WeakRef<rt::Window> marco_;
};

// Picks the result accounts. It is written for the alias t of v_tipo_de_cuenta, so it fits only a
// query that joins that view under this name, as lineas() does.
const QString k_resultado = QStringLiteral("t.clasificacion >= 4");

// The balance sheet balances with the year's result, which is the income statement's and the
// result accounts' lines of the year; what earlier unclosed years left goes apart and the
// header says so. Its level-1 rows' percentages add to 100 on each side.
TEST_P(EstadosFinancierosTest, TheBalanceSheetBalancesWithTheIncomeStatementsResult)
{
    // The middle and the last ordinary month: the first shows a partial year, the second a whole
    // one before its closing period.
    for (const int mes : {6, 12}) {
        SCOPED_TRACE(mes);
        const QString p = periodo(ano_, mes);
        const Estado bg = estado(QStringLiteral("wr_balance_general_con_porcentaje"), {{"periodo_final", p}});
        ASSERT_TRUE(bg.filas.contains(QStringLiteral("Total activo")));
        const Decimal activo = bg.filas.value(QStringLiteral("Total activo")).value(0);
        // The total is checked twice, against the assets and against its own two parts, so two
        // errors that happen to cancel in one comparison still show in the other.
        EXPECT_EQ(activo, bg.filas.value(QStringLiteral("Total pasivo y patrimonio")).value(0));
        EXPECT_EQ(bg.filas.value(QStringLiteral("Total pasivo y patrimonio")).value(0), bg.filas.value(QStringLiteral("Total pasivo")).value(0) + bg.filas.value(QStringLiteral("Total patrimonio")).value(0));
        // The sign is turned because lines add as debits less credits. With income of 1,000
        // credited and expenses of 600 debited, the lines give -400 and the result shown is 400.
        // Order ano_ * 100 comes just before the year's first month, so earlier years stay out.
        const Decimal resultado = -lineas(k_resultado, ano_ * 100 + mes, ano_ * 100);
        EXPECT_EQ(bg.filas.value(QStringLiteral("Resultado del ejercicio")).value(0), resultado) << bg.filas.keys().join(u'|').toStdString();
        const Estado er = estado(QStringLiteral("wr_estado_de_resultados"),
                                 {{"periodo_inicio", periodo(ano_, 1)}, {"periodo_final", p}});
        EXPECT_EQ(er.filas.value(QStringLiteral("Resultado del ejercicio")).value(0), resultado);
        // Percentages are taken on income, and books without any income in the range have no base
        // to divide by, so the 100 is only asked for when there is some.
        if (!er.filas.value(QStringLiteral("Total ingresos")).value(0).is_zero()) {
            EXPECT_EQ(er.porcentajes.value(QStringLiteral("Total ingresos")), Decimal(100));
        }
        // Takes every line up to the order just below this year, for 2025 up to 202499, which
        // includes 202413. A posted closing brings these accounts back to zero there, so a
        // remainder means some earlier year was not closed.
        const Decimal arrastre = -lineas(k_resultado, ano_ * 100 - 1);
        // The row must appear exactly when there is something carried over; a row showing zero
        // would fail as much as an absent one that was needed.
        EXPECT_EQ(bg.filas.contains(QStringLiteral("Resultados de años anteriores sin cierre")), !arrastre.is_zero());
        if (!arrastre.is_zero()) {
            EXPECT_EQ(bg.filas.value(QStringLiteral("Resultados de años anteriores sin cierre")).value(0), arrastre);
            EXPECT_TRUE(bg.aviso.contains(QString::number(ano_ - 1))) << bg.aviso.toStdString();
        } else {
            EXPECT_TRUE(bg.aviso.isEmpty()) << bg.aviso.toStdString();
        }
        // Stops the test here if the sections are not the expected three, because the loops below
        // index them directly.
        ASSERT_EQ(bg.nivel_uno.size(), 3);
        Decimal izquierda = 0, derecha = 0;
        for (const Decimal& d : bg.nivel_uno[0])
            izquierda += d;
        // Liabilities and equity share one 100 percent, so their first-level rows are added
        // together.
        for (const Decimal& d : bg.nivel_uno[1] + bg.nivel_uno[2])
            derecha += d;
        // Each percentage is rounded by itself, so a side can miss 100 by a few hundredths: three
        // equal thirds give 33.33 * 3 = 99.99. The limit of 0.05 allows for that and no more.
        EXPECT_LE((izquierda - Decimal(100)).abs(), Decimal::from_scaled(5, 2));
        EXPECT_LE((derecha - Decimal(100)).abs(), Decimal::from_scaled(5, 2));

        // The same without percentages, and the inventory book, are this balance sheet.
        for (const char* clase : {"wr_balance_general", "wr_libro_inventarios"}) {
            // Compares names and amounts of all rows at once. The percentages are kept in other
            // maps and do not enter this comparison, so the versions without them can be held
            // against the one that has them.
            const Estado otro = estado(QString::fromLatin1(clase), {{"periodo_final", p}});
            EXPECT_EQ(otro.filas, bg.filas) << clase;
        }
    }
}

// Each of the six columns is the one-period balance sheet of its period.
TEST_P(EstadosFinancierosTest, TheSixPeriodColumnsAreTheOnePeriodBalanceSheets)
{
    const QStringList montos{"m1", "m2", "m3", "m4", "m5", "m6"};
    // With two years or more the columns cross a year's end (its period 13 among them).
    const int ultimo = ano_ * 100 + (ano_ > primer_ano_ ? 3 : 8);
    // With several years the last column is March: for 2025, `ultimo` is 202503. With a single
    // year it is August, which leaves six months inside that year, March to August.
    QList<QString> columnas;
    {
        rt::Statement st(*conexion_->transaction(),
                         QStringLiteral("SELECT id_periodo_mensual FROM v_periodos_ordenados WHERE idf_empresa = ? AND orden <= ? "
                                        "ORDER BY orden DESC ROWS 6"));
        ASSERT_EQ(st.open({empresa_, std::int32_t(ultimo)}), 0);
        QList<rt::Value> fila;
        // The query returns the latest period first, since ROWS 6 has to cut from the end;
        // prepending turns the list round so that columnas[0] is the oldest and matches m1.
        while (st.fetch(fila) == 0)
            columnas.prepend(fila.value(0).to_string());
    }
    ASSERT_EQ(columnas.size(), 6);
    // Only the last period is typed; the report works out the five before it, and that choice is
    // what the loop verifies.
    const Estado seis = estado(QStringLiteral("wr_balance_general_06meses"), {{"periodo_final", columnas.last()}}, montos);
    ASSERT_FALSE(seis.filas.isEmpty());
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k + 1);
        const Estado uno = estado(QStringLiteral("wr_balance_general"), {{"periodo_final", columnas[k]}});
        ASSERT_FALSE(uno.filas.isEmpty());
        // Walks the one-period sheet and looks its rows up in the wide one, not the other way
        // round: an account with a balance in only some of the months has a row in the wide sheet
        // that the single sheet of another month may lack.
        for (auto it = uno.filas.begin(); it != uno.filas.end(); ++it)
            EXPECT_EQ(seis.filas.value(it.key()).value(k), it.value()[0]) << it.key().toStdString();
        // The two sides are compared within the column itself, so a row shown only in the wide
        // sheet cannot unbalance it unnoticed.
        EXPECT_EQ(seis.filas.value(QStringLiteral("Total activo")).value(k), seis.filas.value(QStringLiteral("Total pasivo y patrimonio")).value(k));
    }
}

// The cash flow starts at the cash accounts' balance before the range and ends at their
// balance at its last period; the changes in equity end at the balance sheet's equity.
TEST_P(EstadosFinancierosTest, CashFlowEndsAtTheCashAndEquityChangesAtTheBalanceSheet)
{
    // The first range begins with the year, so its opening cash comes from earlier years; the
    // second begins inside it, so months of the same year enter the opening.
    for (const auto& [desde, hasta] : QList<QPair<int, int>>{{1, 12}, {4, 6}}) {
        SCOPED_TRACE(desde * 100 + hasta);
        const QMap<QString, QString> rango{{"periodo_inicio", periodo(ano_, desde)}, {"periodo_final", periodo(ano_, hasta)}};
        const Estado fe = estado(QStringLiteral("wr_estado_de_flujo_de_efectivo"), rango);
        const QString caja = QStringLiteral("k.clase_fde = 'E'");
        // An opening row that is absent counts as zero. The expected balance runs to the order
        // just before the range: 202503 for a range that starts in April, 202500 for one that
        // starts in January.
        EXPECT_EQ(fe.filas.value(QStringLiteral("Efectivo al inicio del periodo")).value(0, Decimal(0)),
                  lineas(caja, ano_ * 100 + desde - 1));
        EXPECT_EQ(fe.filas.value(QStringLiteral("Efectivo al final del periodo")).value(0), lineas(caja, ano_ * 100 + hasta));
        // Keeps the previous comparison from passing because both sides are zero.
        EXPECT_FALSE(lineas(caja, ano_ * 100 + hasta).is_zero());

        const Estado bg = estado(QStringLiteral("wr_balance_general"), {{"periodo_final", periodo(ano_, hasta)}});
        // This statement has its own columns, opening, increases, decreases and result, so it is
        // read row by row here and not through estado().
        wr_definido* r = abrir(QStringLiteral("wr_ecpn"), rango);
        ASSERT_NE(r, nullptr);
        rt::DataWindow& dw = *r->dw_1();
        Decimal final_ = 0;
        for (int f = 1; f <= dw.row_count(); ++f) {
            const auto d = [&](const char* c) { return dw.get_item_decimal(f, QString::fromLatin1(c)).value_or(Decimal(0)); };
            // Decreases are shown as positive figures and are therefore subtracted: an opening of
            // 100 with increases of 30, decreases of 10 and a result of 5 must close at 125.
            EXPECT_EQ(d("saldo_final"), d("saldo_inicial") + d("aumentos") - d("disminuciones") + d("resultado"));
            // A higher-level row already contains the accounts below it, so only first-level rows
            // are added; adding all would count the deeper ones again.
            if (d("nivel_de_la_cuenta") == Decimal(1))
                final_ += d("saldo_final");
        }
        EXPECT_EQ(final_, bg.filas.value(QStringLiteral("Total patrimonio")).value(0));
        r->close();
    }
}

// The summary's period column is the one-period statement and its year column the statement
// from the year's first period.
TEST_P(EstadosFinancierosTest, TheSummaryIsThePeriodAndTheYearToDate)
{
    // The fifth period is far enough into the year for the month and the year to date to be
    // different figures.
    const QString p = periodo(ano_, 5);
    const Estado ytd = estado(QStringLiteral("wr_estado_de_resultados_ytd"), {{"periodo_final", p}}, {"periodo", "acumulado"});
    const Estado mes = estado(QStringLiteral("wr_estado_de_resultados"), {{"periodo_inicio", p}, {"periodo_final", p}});
    const Estado ano = estado(QStringLiteral("wr_estado_de_resultados"), {{"periodo_inicio", periodo(ano_, 1)}, {"periodo_final", p}});
    ASSERT_FALSE(ano.filas.isEmpty());
    // The rows are taken from the year-to-date statement, the wider of the two. An account that
    // moved earlier in the year but not in this month has no row in the monthly one, and the
    // summary must then show zero for it.
    for (auto it = ano.filas.begin(); it != ano.filas.end(); ++it) {
        EXPECT_EQ(ytd.filas.value(it.key()).value(1), it.value()[0]) << it.key().toStdString();
        EXPECT_EQ(ytd.filas.value(it.key()).value(0), mes.filas.value(it.key()).value(0, Decimal(0))) << it.key().toStdString();
    }
}

// The figures the statements read: the balances before a range from the stored closings and the
// range's lines give what every line up to the range's end gives, per account.
TEST_P(EstadosFinancierosTest, StoredOpeningBalancesGiveTheFiguresOfTheLines)
{
    // Makes sure the generated books do hold stored balances; otherwise the comparison below would
    // only pit the lines against themselves.
    if (GetParam().generados) {
        EXPECT_GT(suma(QStringLiteral("SELECT CAST(COUNT(*) AS NUMERIC(18,2)) FROM saldos_al_dia WHERE empresa_del_periodo = ?"),
                       {empresa_}),
                  Decimal(0));
    }
    const int a = ano_ * 100, p = primer_ano_ * 100;
    // With ano_ 2025 and a first year of 2021 the cases are: 202501 to 202512 without the closing;
    // 202500 alone, where only opening balances matter; 202105 to 202513, across several closings;
    // the whole of 2024 with its closing left out; 202506 to 202503, whose end comes before its
    // start, so all lines fall in the previous balance; and period 202513 by itself.
    const struct {
        int desde, hasta, sin_cierre;
    } casos[] = {{a + 1, a + 12, 1}, {a, a, 0}, {p + 5, a + 13, 0}, {a - 99, a - 87, 1}, {a + 6, a + 3, 1}, {a + 13, a + 13, 1}};
    for (const auto& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1-%2-%3").arg(c.desde).arg(c.hasta).arg(c.sin_cierre).toStdString());
        EXPECT_EQ(distintas(c.desde, c.hasta, c.sin_cierre), Decimal(0));
    }
}

// Every month-by-month statement shows the columns of the whole year's: its months add up to the
// year, each month is the one-period statement, the quarters and half-years their months, and
// each month's income is 100 % of itself.
TEST_P(EstadosFinancierosTest, MonthByMonthStatementsAddUpToTheYear)
{
    // Column names m1 to m13; the thirteenth is the closing period.
    QStringList meses;
    for (int k = 1; k <= 13; ++k)
        meses << QStringLiteral("m%1").arg(k);
    // This family of statements is asked for a year, by its id, and not for a range of periods.
    rt::Value ano_id;
    ASSERT_EQ(conexion_->transaction()->select_into(
                  QStringLiteral("SELECT id_periodo_anual FROM periodos_anuales WHERE idf_empresa = ? AND ano = ?"),
                  {empresa_, std::int32_t(ano_)}, {ano_id}),
              0);
    const QMap<QString, QString> ano{{"ano", ano_id.to_string()}};
    // "total" is appended after the thirteen months, so in each row's list index 0 is January, 2
    // is March and 13 is the year's total.
    const Estado anual = estado(QStringLiteral("wr_estado_de_resultados_acumulado"), ano, meses + QStringList{"total"});
    ASSERT_TRUE(anual.filas.contains(QStringLiteral("Resultado del ejercicio")));
    // Not every year has a period 13, and periodo() records a failure for one that does not exist,
    // so the last period is looked up before the range is typed.
    const int ultimo = suma(QStringLiteral("SELECT CAST(MAX(correlativo) AS NUMERIC(18,2)) FROM v_periodos_ordenados "
                                           "WHERE idf_empresa = ? AND ano = ?"),
                            {empresa_, std::int32_t(ano_)}) == Decimal(13)
                           ? 13
                           : 12;
    const Estado er = estado(QStringLiteral("wr_estado_de_resultados"),
                             {{"periodo_inicio", periodo(ano_, 1)}, {"periodo_final", periodo(ano_, ultimo)}});
    const Estado marzo = estado(QStringLiteral("wr_estado_de_resultados"),
                                {{"periodo_inicio", periodo(ano_, 3)}, {"periodo_final", periodo(ano_, 3)}});
    // The monthly statement must have the very same rows as the range over the whole year, neither
    // more nor fewer.
    EXPECT_EQ(anual.filas.keys(), er.filas.keys());
    for (auto it = anual.filas.begin(); it != anual.filas.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        Decimal meses_suman = 0;
        // Adds all thirteen columns, closing period included, since the total covers it as well.
        for (int k = 0; k < 13; ++k)
            meses_suman += it.value()[k];
        EXPECT_EQ(meses_suman, it.value()[13]);
        EXPECT_EQ(it.value()[13], er.filas.value(it.key()).value(0));
        // March alone may lack a row that the year has; such a row must show zero in the March
        // column.
        EXPECT_EQ(it.value()[2], marzo.filas.value(it.key()).value(0, Decimal(0)));
    }
    // The header warns exactly when earlier years left something in the result accounts, so both a
    // warning too many and one too few fail.
    EXPECT_EQ(anual.aviso.isEmpty(), lineas(k_resultado, ano_ * 100 - 1).is_zero()) << anual.aviso.toStdString();

    // Computes what a column of the variants should show from the months of the yearly statement.
    // For t2, q is 2 and the months are 4, 5 and 6; t4 takes 10 to 12 plus 13, and s2 takes 7 to
    // 13, so the closing period belongs to the last quarter and half. "total" also begins with a t
    // and has to be kept out of the quarter branch.
    const auto columna = [&](const QString& nombre, const QString& fila) {
        const QList<Decimal> v = anual.filas.value(fila);
        const auto m = [&](int k) { return v.value(k - 1); };
        if (nombre.startsWith(u'm'))
            return m(nombre.mid(1).toInt());
        if (nombre == u"s1")
            return m(1) + m(2) + m(3) + m(4) + m(5) + m(6);
        if (nombre == u"s2")
            return m(7) + m(8) + m(9) + m(10) + m(11) + m(12) + m(13);
        if (nombre.startsWith(u't') && nombre != u"total") {
            const int q = nombre.mid(1).toInt();
            return m(3 * q - 2) + m(3 * q - 1) + m(3 * q) + (q == 4 ? m(13) : Decimal(0));
        }
        return v.value(13);
    };
    // Each variant lists the amount columns it shows, in the order they are read; the flag marks
    // those whose percentages are checked too. A new column name here also needs a rule in
    // `columna` above.
    const struct {
        const char* clase;
        QStringList montos;
        bool porcentajes;
    } variantes[] = {
        {"wr_estado_de_resultados_acumulado_1semes", {"m1", "m2", "m3", "m4", "m5", "m6", "s1"}, false},
        {"wr_estado_de_resultados_acumulado_2semes", {"m7", "m8", "m9", "m10", "m11", "m12", "m13", "s2"}, false},
        {"wr_edr_acum_1semes_porcentajes", {"m1", "m2", "m3", "m4", "m5", "m6", "s1"}, true},
        {"wr_edr_acum_2semes_porcentajes", {"m7", "m8", "m9", "m10", "m11", "m12", "m13", "s2"}, true},
        {"wr_crosstab_edr_interno", meses + QStringList{"total"}, false},
        {"wr_crosstab_edr_interno_pequenito", meses + QStringList{"total"}, false},
        {"wr_crosstab_edr_interno_trimestre", {"t1", "t2", "t3", "t4", "total"}, false},
    };
    for (const auto& v : variantes) {
        SCOPED_TRACE(v.clase);
        const Estado e = estado(QString::fromLatin1(v.clase), ano, v.montos);
        EXPECT_EQ(e.filas.keys(), anual.filas.keys());
        // The expected figure is found by the column's name and not by its position, because the
        // same position means July in one variant and the first quarter in another.
        for (auto it = e.filas.begin(); it != e.filas.end(); ++it)
            for (int k = 0; k < v.montos.size(); ++k)
                EXPECT_EQ(it.value()[k], columna(v.montos[k], it.key())) << it.key().toStdString() << ' ' << v.montos[k].toStdString();
        if (v.porcentajes) {
            for (int k = 0; k < v.montos.size(); ++k) {
                // A month without income has no base for percentages, so that column is passed
                // over.
                if (!e.filas.value(QStringLiteral("Total ingresos")).value(k).is_zero()) {
                    EXPECT_EQ(e.todos_los_porcentajes.value(QStringLiteral("Total ingresos")).value(k), Decimal(100));
                }
            }
        }
    }
}

// The branches' columns add up, row by row, to the company's statement: income added, costs and
// expenses deducted, each column's total the branch's result; each section's subtotal adds its
// first-level rows.
TEST_P(EstadosFinancierosTest, BranchColumnsAddUpToTheCompanysStatement)
{
    // Both statements are asked for the same range, which stops at period 12 and leaves the
    // closing period out.
    const QMap<QString, QString> rango{{"periodo_inicio", periodo(ano_, 1)}, {"periodo_final", periodo(ano_, 12)}};
    const Estado er = estado(QStringLiteral("wr_estado_de_resultados"), rango);
    const PorSucursal s = por_sucursal(rango);
    ASSERT_FALSE(s.filas.isEmpty());
    QMap<QString, Decimal> secciones;
    for (auto it = s.filas.begin(); it != s.filas.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        // The statement by branch shows costs and expenses as deductions, while the company's
        // shows them as positive amounts, so their sign is turned: an expense of 600 reads -600
        // here and 600 there.
        const bool ingreso = it->seccion.contains(QStringLiteral("Ingresos"));
        EXPECT_EQ(ingreso ? it->total : -it->total, er.filas.value(it.key()).value(0, Decimal(0)));
        // Deeper rows are already inside their first-level account, so they are not added again.
        if (it->nivel == 1)
            secciones[it->seccion] += it->total;
    }
    // Comparing whole maps also catches a section that exists on one side only.
    EXPECT_EQ(secciones, s.subtotales);
    // As deductions are already negative, the grand total by branch is the result itself, with no
    // sign to change.
    EXPECT_EQ(s.total, er.filas.value(QStringLiteral("Resultado del ejercicio")).value(0));
}

// With two root accounts mapped to PUC accounts, the three PUC trial balances total what the
// lines give (debits = credits, opening and closing zero), each row closes at its opening plus
// debits minus credits, and the validation one lists under "Sin cuenta PUC" exactly the accounts
// of the other roots.
TEST_P(EstadosFinancierosTest, PucTrialBalancesTotalTheLinesAndBalance)
{
    rt::Transaction& tr = *conexion_->transaction();
    QStringList raices;
    {
        // Takes the first two accounts that have no account above them; the accounts of the
        // remaining roots are left without a PUC account on purpose.
        rt::Statement st(tr, QStringLiteral("SELECT id_cuenta_contable FROM cuentas_contables WHERE idf_empresa = ? "
                                            "AND idf_cuenta_padre IS NULL ORDER BY cuenta ROWS 2"));
        ASSERT_EQ(st.open({empresa_}), 0);
        QList<rt::Value> fila;
        while (st.fetch(fila) == 0)
            raices << fila.value(0).to_string();
    }
    ASSERT_EQ(raices.size(), 2);
    for (int k = 0; k < 2; ++k) {
        const QString puc = QStringLiteral("PUC%1").arg(k + 1);
        // The order is set against the names: PUC1 gets 2 and PUC2 gets 1. Sorting by id or by
        // insertion would then give a different sequence from sorting by `orden`, and the check
        // further down can tell them apart.
        ASSERT_EQ(tr.execute(QStringLiteral("INSERT INTO cuentas_puc (id_cuenta_puc, nombre, orden) VALUES (?, ?, ?)"),
                             {puc, QStringLiteral("Cuenta PUC %1").arg(k + 1), std::int32_t(2 - k)}),
                  0)
            << tr.sql_err_text().toStdString();
        // Only the root is mapped; the accounts below must reach the PUC account through it.
        ASSERT_EQ(tr.execute(QStringLiteral("UPDATE cuentas_contables SET idf_cuenta_puc = ? WHERE id_cuenta_contable = ?"),
                             {puc, raices[k]}),
                  0);
    }
    ASSERT_EQ(tr.commit(), 0);

    const int desde = ano_ * 100 + 1, hasta = ano_ * 100 + 12;
    const QMap<QString, QString> rango{{"periodo_inicio", periodo(ano_, 1)}, {"periodo_final", periodo(ano_, 12)}};
    // The placeholder is filled with a column name, debe or haber, so that both totals come from
    // the same joins and filters.
    const QString rango_de_lineas = QStringLiteral(
        "SELECT CAST(SUM(dd.%1) AS NUMERIC(18,2)) FROM detalles_de_documentos dd "
        "JOIN documentos_contables d ON d.id_documento_contable = dd.idf_documento_contable "
        "JOIN v_periodos_ordenados p ON p.id_periodo_mensual = d.idf_periodo_mensual "
        "WHERE dd.idf_empresa = ? AND d.estado_del_documento = 'A' AND p.orden BETWEEN ? AND ?");
    const Decimal debe = suma(rango_de_lineas.arg(QStringLiteral("debe")), {empresa_, std::int32_t(desde), std::int32_t(hasta)});
    const Decimal haber = suma(rango_de_lineas.arg(QStringLiteral("haber")), {empresa_, std::int32_t(desde), std::int32_t(hasta)});
    // Books without lines in the range would make all the totals below trivially equal.
    ASSERT_FALSE(debe.is_zero());
    EXPECT_EQ(debe, haber);
    // Counts from the first period and not from `desde`, because an account with nothing but a
    // previous balance also has a row. DISTINCT counts each account once however many lines it
    // has.
    const Decimal sin_puc = suma(
        QStringLiteral("SELECT CAST(COUNT(DISTINCT dd.idf_cuenta_contable) AS NUMERIC(18,2)) FROM detalles_de_documentos dd "
                       "JOIN documentos_contables d ON d.id_documento_contable = dd.idf_documento_contable "
                       "JOIN v_periodos_ordenados p ON p.id_periodo_mensual = d.idf_periodo_mensual "
                       "WHERE dd.idf_empresa = ? AND d.estado_del_documento = 'A' AND p.orden <= ? "
                       "AND NOT EXISTS (SELECT 1 FROM v_ancestros_de_cuentas a WHERE a.id_cuenta_contable = dd.idf_cuenta_contable "
                       "AND a.id_ancestro IN (?, ?))"),
        {empresa_, std::int32_t(hasta), raices[0], raices[1]});

    for (const char* clase : {"wr_balance_de_saldos_puc", "wr_bal_saldos_puc_presentacion", "wr_bal_saldos_puc_exportacion"}) {
        SCOPED_TRACE(clase);
        wr_definido* r = abrir(QString::fromLatin1(clase), rango);
        ASSERT_NE(r, nullptr);
        rt::DataWindow& dw = *r->dw_1();
        Decimal anterior = 0, d = 0, h = 0, final_ = 0, sin_cuenta = 0;
        // Collects each PUC account at its first appearance, so the list keeps the order in which
        // the report shows them.
        QStringList pucs;
        for (int f = 1; f <= dw.row_count(); ++f) {
            const auto v = [&](const char* c) { return dw.get_item_decimal(f, QString::fromLatin1(c)).value_or(Decimal(0)); };
            // The closing balance is a column of its own in the report, so it is recomputed from
            // the other three for every row.
            EXPECT_EQ(v("saldo_final"), v("saldo_anterior") + v("debe") - v("haber"));
            anterior += v("saldo_anterior");
            d += v("debe");
            h += v("haber");
            final_ += v("saldo_final");
            if (dw.get_item_string(f, u"nombre_puc") == u"Sin cuenta PUC")
                sin_cuenta += 1;
            if (!pucs.contains(dw.get_item_string(f, u"cuenta_puc")))
                pucs << dw.get_item_string(f, u"cuenta_puc");
        }
        EXPECT_EQ(d, debe);
        EXPECT_EQ(h, haber);
        // Every document debits what it credits, so over the whole chart the balances cancel; an
        // opening or closing total other than zero would mean an account left out or counted
        // twice.
        EXPECT_EQ(anterior, Decimal(0));
        EXPECT_EQ(final_, Decimal(0));
        // The authority's order first, then the accounts without one.
        ASSERT_GE(pucs.size(), 2);
        // Only the first two places are compared, as the rows without a PUC account come after
        // them.
        EXPECT_EQ(pucs.mid(0, 2), (QStringList{"PUC2", "PUC1"}));
        // QByteArrayView compares the characters; comparing the plain pointers would depend on
        // where the literals are stored. The count of accounts is asked only of this one of the
        // three reports.
        if (QByteArrayView(clase) == "wr_balance_de_saldos_puc") {
            EXPECT_EQ(sin_cuenta, sin_puc);
        }
        r->close();
    }
}

// Sources and uses of a range add up the same, and are not empty.
TEST_P(EstadosFinancierosTest, SourcesEqualUses)
{
    // A whole year and a stretch inside it, so that the changes are measured from two different
    // opening balances.
    for (const auto& [desde, hasta] : QList<QPair<int, int>>{{1, 12}, {4, 6}}) {
        SCOPED_TRACE(desde * 100 + hasta);
        const Estado oa = estado(QStringLiteral("wr_estado_de_origen_y_aplicacion"),
                                 {{"periodo_inicio", periodo(ano_, desde)}, {"periodo_final", periodo(ano_, hasta)}});
        const Decimal origenes = oa.filas.value(QStringLiteral("Total orígenes")).value(0);
        // Two empty sides would also be equal, so the total must be something other than zero.
        EXPECT_FALSE(origenes.is_zero());
        EXPECT_EQ(origenes, oa.filas.value(QStringLiteral("Total aplicaciones")).value(0));
    }
}

// A year after one whose closing document is posted starts its result accounts at zero: no
// earlier result stands apart and no header warns; the closed year's statements leave the
// closing out.
TEST_P(EstadosFinancierosTest, AYearAfterAPostedClosingStartsItsResultAccountsAtZero)
{
    // With a single year there is no closed one before it to look at.
    if (ano_ == primer_ano_)
        GTEST_SKIP() << "un solo año";
    // Confirms the premise before relying on it: an active closing document stands in period 13 of
    // the year before, 202413 when ano_ is 2025.
    ASSERT_GT(suma(QStringLiteral("SELECT CAST(COUNT(*) AS NUMERIC(18,2)) FROM documentos_contables d "
                                  "JOIN v_periodos_ordenados p ON p.id_periodo_mensual = d.idf_periodo_mensual "
                                  "JOIN origenes_de_documentos o ON o.id_origen_de_documento = d.idf_origen_de_documento "
                                  "WHERE d.idf_empresa = ? AND p.orden = ? AND o.nombre_corto = 'CIERRE' AND d.estado_del_documento = 'A'"),
                   {empresa_, std::int32_t((ano_ - 1) * 100 + 13)}),
              Decimal(0));
    // ABS is applied to each account before adding, so that an income balance and an expense
    // balance that offset each other cannot pass as zero.
    EXPECT_EQ(suma(QStringLiteral("SELECT CAST(SUM(ABS(s.anterior)) AS NUMERIC(18,2)) FROM pr_saldos_de_cuentas(?, ?, ?, 0) s "
                                  "JOIN v_tipo_de_cuenta t ON t.id_cuenta_contable = s.idf_cuenta_contable WHERE t.clasificacion >= 4"),
                   {empresa_, std::int32_t(ano_ * 100 + 1), std::int32_t(ano_ * 100 + 1)}),
              Decimal(0));
    // The first period of the new year, where the effect of the closing is seen with only one
    // month of new movement on top.
    const Estado bg = estado(QStringLiteral("wr_balance_general"), {{"periodo_final", periodo(ano_, 1)}});
    EXPECT_FALSE(bg.filas.contains(QStringLiteral("Resultados de años anteriores sin cierre")));
    EXPECT_TRUE(bg.aviso.isEmpty()) << bg.aviso.toStdString();
    EXPECT_EQ(bg.filas.value(QStringLiteral("Resultado del ejercicio")).value(0), -lineas(k_resultado, ano_ * 100 + 1, ano_ * 100));
    EXPECT_EQ(bg.filas.value(QStringLiteral("Total activo")).value(0), bg.filas.value(QStringLiteral("Total pasivo y patrimonio")).value(0));

    rt::Value anterior;
    ASSERT_EQ(conexion_->transaction()->select_into(
                  QStringLiteral("SELECT id_periodo_anual FROM periodos_anuales WHERE idf_empresa = ? AND ano = ?"),
                  {empresa_, std::int32_t(ano_ - 1)}, {anterior}),
              0);
    // Asks for the closed year itself. Its closing document lies inside the year, so the statement
    // has to leave it out or the result would come to nothing.
    const Estado cerrado = estado(QStringLiteral("wr_estado_de_resultados_acumulado"), {{"ano", anterior.to_string()}},
                                  {"total"});
    EXPECT_TRUE(cerrado.aviso.isEmpty()) << cerrado.aviso.toStdString();
    // The expected result of the closed year, from all its lines but the closing's. The LEFT JOIN
    // and the COALESCE keep documents that have no origin, which an inner join would lose.
    const Decimal sin_cierre = -suma(
        QStringLiteral("SELECT CAST(SUM(dd.debe - dd.haber) AS NUMERIC(18,2)) FROM detalles_de_documentos dd "
                       "JOIN documentos_contables d ON d.id_documento_contable = dd.idf_documento_contable "
                       "JOIN v_periodos_ordenados p ON p.id_periodo_mensual = d.idf_periodo_mensual "
                       "JOIN v_tipo_de_cuenta t ON t.id_cuenta_contable = dd.idf_cuenta_contable "
                       "LEFT JOIN origenes_de_documentos o ON o.id_origen_de_documento = d.idf_origen_de_documento "
                       "WHERE dd.idf_empresa = ? AND d.estado_del_documento = 'A' AND p.ano = ? AND t.clasificacion >= 4 "
                       "AND COALESCE(o.nombre_corto, '') <> 'CIERRE'"),
        {empresa_, std::int32_t(ano_ - 1)});
    // With the closing included this sum would be zero, so a figure other than zero is what makes
    // the comparison below meaningful.
    EXPECT_FALSE(sin_cierre.is_zero());
    EXPECT_EQ(cerrado.filas.value(QStringLiteral("Resultado del ejercicio")).value(0), sin_cierre);
}

// An account of no type with lines is in both statements under "Sin clasificar": the balance
// sheet's assets and its balance equal the liabilities and equity, and the header says why
// they differ; the income statements, by branch too, list its movement apart from the result.
TEST_P(EstadosFinancierosTest, AnAccountWithoutATypeStandsUnclassifiedAndExplainsTheDifference)
{
    rt::Transaction& tr = *conexion_->transaction();
    rt::Value linea, monto;
    // Picks one debit line on an asset account in the third month. Ordering by id makes the choice
    // the same from run to run.
    ASSERT_EQ(tr.select_into(QStringLiteral("SELECT FIRST 1 dd.id_detalle_de_documento, dd.debe - dd.haber FROM detalles_de_documentos dd "
                                            "JOIN documentos_contables d ON d.id_documento_contable = dd.idf_documento_contable "
                                            "JOIN v_periodos_ordenados p ON p.id_periodo_mensual = d.idf_periodo_mensual "
                                            "JOIN v_tipo_de_cuenta t ON t.id_cuenta_contable = dd.idf_cuenta_contable "
                                            "WHERE dd.idf_empresa = ? AND p.orden = ? AND d.estado_del_documento = 'A' "
                                            "AND t.clasificacion = 1 AND dd.debe > 0 ORDER BY dd.id_detalle_de_documento"),
                             {empresa_, std::int32_t(ano_ * 100 + 3)}, {linea, monto}),
              0);
    ASSERT_FALSE(linea.is_null());
    // The new account has neither a type nor an account above it, so nothing in the chart can tell
    // which section it belongs to.
    ASSERT_EQ(tr.execute(QStringLiteral("INSERT INTO cuentas_contables (id_cuenta_contable, idf_empresa, cuenta, nombre, nivel, "
                                        "totalizadora) VALUES ('SIN-TIPO', ?, '99', 'Cuenta sin tipo', 1, 'N')"),
                         {empresa_}),
              0)
        << tr.sql_err_text().toStdString();
    // The line changes account but keeps its amount, so the books as a whole still balance and
    // only the classification changes.
    ASSERT_EQ(tr.execute(QStringLiteral("UPDATE detalles_de_documentos SET idf_cuenta_contable = 'SIN-TIPO' WHERE id_detalle_de_documento = ?"),
                         {linea}),
              0);
    ASSERT_EQ(tr.commit(), 0);
    // Positive, because the line was chosen with a debit.
    const Decimal saldo = *monto.to_decimal();

    for (const char* clase : {"wr_balance_general_con_porcentaje", "wr_balance_general"}) {
        SCOPED_TRACE(clase);
        const Estado bg = estado(QString::fromLatin1(clase), {{"periodo_final", periodo(ano_, 6)}});
        EXPECT_EQ(bg.filas.value(QStringLiteral("99")).value(0), saldo);
        EXPECT_EQ(bg.filas.value(QStringLiteral("Total activo")).value(0) + saldo,
                  bg.filas.value(QStringLiteral("Total pasivo y patrimonio")).value(0));
        EXPECT_FALSE(bg.aviso.isEmpty());
    }
    const Estado seis = estado(QStringLiteral("wr_balance_general_06meses"), {{"periodo_final", periodo(ano_, 6)}},
                               {"m1", "m2", "m3", "m4", "m5", "m6"});
    // Index 5 is m6, the period that was typed; the line dates from the third month, so the
    // balance is there by then.
    EXPECT_EQ(seis.filas.value(QStringLiteral("99")).value(5), saldo);
    EXPECT_EQ(seis.filas.value(QStringLiteral("Total activo")).value(5) + saldo,
              seis.filas.value(QStringLiteral("Total pasivo y patrimonio")).value(5));

    const Estado er = estado(QStringLiteral("wr_estado_de_resultados"), {{"periodo_inicio", periodo(ano_, 1)}, {"periodo_final", periodo(ano_, 6)}});
    EXPECT_EQ(er.filas.value(QStringLiteral("99")).value(0), saldo);
    // The line came out of an asset account, so the result must not have changed because of the
    // unclassified row.
    EXPECT_EQ(er.filas.value(QStringLiteral("Resultado del ejercicio")).value(0), -lineas(k_resultado, ano_ * 100 + 6, ano_ * 100));
    rt::Value ano;
    ASSERT_EQ(tr.select_into(QStringLiteral("SELECT id_periodo_anual FROM periodos_anuales WHERE idf_empresa = ? AND ano = ?"),
                             {empresa_, std::int32_t(ano_)}, {ano}),
              0);
    const Estado por_mes = estado(QStringLiteral("wr_estado_de_resultados_acumulado"), {{"ano", ano.to_string()}}, {"m3", "total"});
    // The account's single line is in the third month, so that month and the year's total show the
    // same amount.
    EXPECT_EQ(por_mes.filas.value(QStringLiteral("99")), (QList<Decimal>{saldo, saldo}));

    const PorSucursal s = por_sucursal({{"periodo_inicio", periodo(ano_, 1)}, {"periodo_final", periodo(ano_, 6)}});
    const PorSucursal::Fila sin_tipo = s.filas.value(QStringLiteral("99"));
    // The section's text carries its number, and the account's name is prefixed with the
    // section's, so both strings are compared in full.
    EXPECT_EQ(sin_tipo.seccion, QStringLiteral("4. Sin clasificar"));
    EXPECT_EQ(sin_tipo.nombre, QStringLiteral("Sin clasificar - Cuenta sin tipo"));
    EXPECT_EQ(sin_tipo.total, saldo);
    EXPECT_EQ(s.subtotales.value(QStringLiteral("4. Sin clasificar")), saldo);
    // The grand total must leave the unclassified section out; otherwise it would differ from the
    // company's result by `saldo`.
    EXPECT_EQ(s.total, er.filas.value(QStringLiteral("Resultado del ejercicio")).value(0));
}

// An account whose account above it is missing from the chart heads its own tree: asked at the
// first level or at the last, every statement shows it and adds it into its section, so the
// balance sheet's sides agree, each income statement's result is its lines' and the sources
// equal the uses. One of no type stands under "Sin clasificar".
TEST_P(EstadosFinancierosTest, AnAccountWithoutTheAccountAboveItCountsInEveryStatement)
{
    rt::Transaction& tr = *conexion_->transaction();
    // Each account has a number and a level that imply accounts above it, but it is inserted with
    // no link to any. `de` is an SQL condition, in the aliases of the query below, that picks
    // which line is moved onto it.
    const struct {
        const char* cuenta;
        int nivel;
        const char* tipo; // nullptr: none
        const char* de;   // the kind of line moved onto it
    } huerfanas[] = {
        {"1.9.99", 3, "0014", "t.clasificacion = 1 AND dd.debe > 0"},
        {"4.9.99.01", 4, "0011", "t.clasificacion >= 4"}, // a result line: some books have no sales
        {"8.1", 2, nullptr, "t.clasificacion = 6 AND dd.debe > 0"},
    };
    // Signed as debits less credits, so the result account's amount can be negative and is turned
    // where a statement shows it as income.
    QMap<QString, Decimal> movido; // each one's debits less credits
    for (const auto& h : huerfanas) {
        rt::Value linea, monto;
        ASSERT_EQ(tr.select_into(QStringLiteral("SELECT FIRST 1 dd.id_detalle_de_documento, dd.debe - dd.haber FROM detalles_de_documentos dd "
                                                "JOIN documentos_contables d ON d.id_documento_contable = dd.idf_documento_contable "
                                                "JOIN v_periodos_ordenados p ON p.id_periodo_mensual = d.idf_periodo_mensual "
                                                "JOIN v_tipo_de_cuenta t ON t.id_cuenta_contable = dd.idf_cuenta_contable "
                                                "WHERE dd.idf_empresa = ? AND p.orden BETWEEN ? AND ? AND d.estado_del_documento = 'A' AND ") +
                                     QLatin1String(h.de) + QStringLiteral(" ORDER BY dd.id_detalle_de_documento"),
                                 {empresa_, std::int32_t(ano_ * 100 + 1), std::int32_t(ano_ * 100 + 12)}, {linea, monto}),
                  0)
            << h.cuenta;
        // The id is built from the number, so the three accounts cannot collide.
        const QString id = QStringLiteral("SIN-MADRE-") + QLatin1String(h.cuenta);
        // idf_cuenta_padre is not given, which is what makes the account a head of its own tree in
        // spite of its level of 2, 3 or 4. A null type goes in where the table above has none.
        ASSERT_EQ(tr.execute(QStringLiteral("INSERT INTO cuentas_contables (id_cuenta_contable, idf_empresa, cuenta, nombre, nivel, "
                                            "idf_tipo_de_cuenta, totalizadora) VALUES (?, ?, ?, 'Cuenta sin cuenta madre', ?, ?, 'N')"),
                             {id, empresa_, QString::fromLatin1(h.cuenta), std::int16_t(h.nivel),
                              h.tipo ? rt::Value(QString::fromLatin1(h.tipo)) : rt::Value()}),
                  0)
            << tr.sql_err_text().toStdString();
        ASSERT_EQ(tr.execute(QStringLiteral("UPDATE detalles_de_documentos SET idf_cuenta_contable = ? WHERE id_detalle_de_documento = ?"),
                             {id, linea}),
                  0);
        // Keyed by account number, the same key under which estado() stores the account's row.
        movido.insert(QLatin1String(h.cuenta), *monto.to_decimal());
    }
    ASSERT_EQ(tr.commit(), 0);
    const Decimal sin_tipo = movido.value(QStringLiteral("8.1"));
    const QMap<QString, QString> rango{{"periodo_inicio", periodo(ano_, 1)}, {"periodo_final", periodo(ano_, 12)}};
    // Read after the lines were moved, as the third one leaves a result account for an untyped one
    // and so changes the result: an expense of 100 that goes there raises it by 100.
    const Decimal resultado = -lineas(k_resultado, ano_ * 100 + 12, ano_ * 100);

    // At level 1 a filter on the level stored in the chart would hide these accounts, since theirs
    // are 2, 3 and 4; at the deepest level nothing is hidden. Both must give the same totals.
    for (const QString& nivel : {QStringLiteral("1"), QString::number(niveles_)}) {
        SCOPED_TRACE(nivel.toStdString());
        QMap<QString, QString> al_nivel = rango;
        al_nivel.insert(QStringLiteral("nivel"), nivel);
        QMap<QString, QString> al_cierre{{"periodo_final", periodo(ano_, 12)}, {"nivel", nivel}};

        const Estado bg = estado(QStringLiteral("wr_balance_general"), al_cierre);
        EXPECT_EQ(bg.filas.value(QStringLiteral("1.9.99")).value(0), movido.value(QStringLiteral("1.9.99")));
        EXPECT_EQ(bg.filas.value(QStringLiteral("8.1")).value(0), sin_tipo);
        // The untyped account took a debit out of the expenses, so the result in the equity grew
        // by that amount while the assets did not; adding the amount to the assets makes the sides
        // agree.
        EXPECT_EQ(bg.filas.value(QStringLiteral("Total activo")).value(0) + sin_tipo,
                  bg.filas.value(QStringLiteral("Total pasivo y patrimonio")).value(0));
        const Estado seis = estado(QStringLiteral("wr_balance_general_06meses"), al_cierre, {"m1", "m2", "m3", "m4", "m5", "m6"});
        EXPECT_EQ(seis.filas.value(QStringLiteral("Total activo")).value(5) + sin_tipo,
                  seis.filas.value(QStringLiteral("Total pasivo y patrimonio")).value(5));

        const Estado er = estado(QStringLiteral("wr_estado_de_resultados"), al_nivel);
        // Income accounts are shown with credits positive, the opposite of how `movido` is kept.
        EXPECT_EQ(er.filas.value(QStringLiteral("4.9.99.01")).value(0), -movido.value(QStringLiteral("4.9.99.01")));
        EXPECT_EQ(er.filas.value(QStringLiteral("8.1")).value(0), sin_tipo);
        EXPECT_EQ(er.filas.value(QStringLiteral("Resultado del ejercicio")).value(0), resultado);
        const Estado ytd = estado(QStringLiteral("wr_estado_de_resultados_ytd"), {{"periodo_final", periodo(ano_, 12)}, {"nivel", nivel}},
                                  {"periodo", "acumulado"});
        EXPECT_EQ(ytd.filas.value(QStringLiteral("Resultado del ejercicio")).value(1), resultado);
        const PorSucursal s = por_sucursal(al_nivel);
        // The chart gives this account level 4, but the statement must treat it as a first-level
        // one, because the subtotals add only first-level rows.
        EXPECT_EQ(s.filas.value(QStringLiteral("4.9.99.01")).nivel, 1);
        EXPECT_EQ(s.total, resultado);
    }
    const Estado oa = estado(QStringLiteral("wr_estado_de_origen_y_aplicacion"), rango);
    EXPECT_EQ(oa.filas.value(QStringLiteral("Total orígenes")).value(0), oa.filas.value(QStringLiteral("Total aplicaciones")).value(0));
    EXPECT_EQ(oa.filas.value(QStringLiteral("1.9.99")).value(0), movido.value(QStringLiteral("1.9.99")));
    rt::Value ano;
    ASSERT_EQ(tr.select_into(QStringLiteral("SELECT id_periodo_anual FROM periodos_anuales WHERE idf_empresa = ? AND ano = ?"),
                             {empresa_, std::int32_t(ano_)}, {ano}),
              0);
    // Asked at level 1, where the account would be the first to disappear if its stored level were
    // used.
    const Estado por_mes = estado(QStringLiteral("wr_estado_de_resultados_acumulado"), {{"ano", ano.to_string()}, {"nivel", "1"}},
                                  {"total"});
    EXPECT_EQ(por_mes.filas.value(QStringLiteral("4.9.99.01")).value(0), -movido.value(QStringLiteral("4.9.99.01")));
}

// A closed month written past the program's guard (the year's closing voided in place with its
// lines and brought back, a line moved to another account, the closing deleted) takes the stored
// balances from that month on off the list: the statements' figures and the trial balance's and
// the ledger's opening balances stay those of the lines, and no stored balance is found wrong.
TEST_P(EstadosFinancierosTest, AClosedMonthWrittenIntoKeepsEveryReadEqualToTheLines)
{
    // The generated books store their closed years' balances as closing them does; the demo
    // would only repeat them, slower.
    if (ano_ == primer_ano_ || !GetParam().generados)
        GTEST_SKIP() << "un solo año, o el libro de demostración";
    rt::Transaction& tr = *conexion_->transaction();
    // For 2025 these are 202500, 202413 and 202406: the point just before this year, last year's
    // closing period and last year's June.
    const int a = ano_ * 100, cierre = a - 100 + 13, junio = a - 100 + 6;
    rt::Value documento, linea, otra_cuenta;
    // The document is found before the first case, since the cases void it, restore it and delete
    // it by this id.
    ASSERT_EQ(tr.select_into(QStringLiteral("SELECT d.id_documento_contable FROM documentos_contables d "
                                            "JOIN v_periodos_ordenados p ON p.id_periodo_mensual = d.idf_periodo_mensual "
                                            "JOIN origenes_de_documentos o ON o.id_origen_de_documento = d.idf_origen_de_documento "
                                            "WHERE d.idf_empresa = ? AND p.orden = ? AND o.nombre_corto = 'CIERRE' AND d.estado_del_documento = 'A'"),
                             {empresa_, std::int32_t(cierre)}, {documento}),
              0);
    // Finds a debit line of June and, from the same document, the lowest id of a different account
    // to move it to. A document with a single account gives null, which the next check catches.
    ASSERT_EQ(tr.select_into(QStringLiteral("SELECT FIRST 1 dd.id_detalle_de_documento, (SELECT MIN(x.idf_cuenta_contable) "
                                            "FROM detalles_de_documentos x WHERE x.idf_documento_contable = dd.idf_documento_contable "
                                            "AND x.idf_cuenta_contable <> dd.idf_cuenta_contable) FROM detalles_de_documentos dd "
                                            "JOIN documentos_contables d ON d.id_documento_contable = dd.idf_documento_contable "
                                            "JOIN v_periodos_ordenados p ON p.id_periodo_mensual = d.idf_periodo_mensual "
                                            "WHERE d.idf_empresa = ? AND p.orden = ? AND d.estado_del_documento = 'A' AND dd.debe > 0 "
                                            "ORDER BY dd.id_detalle_de_documento"),
                             {empresa_, std::int32_t(junio)}, {linea, otra_cuenta}),
              0);
    ASSERT_FALSE(otra_cuenta.is_null());
    // Every earlier year closed, as the year's closing leaves them.
    ASSERT_EQ(tr.execute(QStringLiteral("UPDATE periodos_mensuales m SET periodo_abierto = 'N' WHERE m.idf_empresa = ? AND "
                                        "(SELECT o.orden FROM v_periodos_ordenados o WHERE o.id_periodo_mensual = m.id_periodo_mensual) < ?"),
                         {empresa_, std::int32_t(a)}),
              0);
    // The cases run in this order on the same books: the second undoes the first, and the deletion
    // comes last because nothing can be done with the document after it.
    const struct {
        const char* nombre;
        const char* sql;
        rt::Args args;
    } casos[] = {
        {"el cierre anulado con sus líneas", "UPDATE documentos_contables SET estado_del_documento = 'N' WHERE id_documento_contable = ?", {documento}},
        {"el cierre vuelto a activo", "UPDATE documentos_contables SET estado_del_documento = 'A' WHERE id_documento_contable = ?", {documento}},
        {"una línea de junio pasada a otra cuenta", "UPDATE detalles_de_documentos SET idf_cuenta_contable = ? WHERE id_detalle_de_documento = ?",
         {otra_cuenta, linea}},
        {"el cierre borrado con sus líneas", "DELETE FROM documentos_contables WHERE id_documento_contable = ?", {documento}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The closed months' balances stored and listed, as closing them leaves them.
        ASSERT_EQ(tr.execute(QStringLiteral("EXECUTE PROCEDURE pr_rehacer_saldos_guardados (?)"), {empresa_}), 0)
            << tr.sql_err_text().toStdString();
        // There must be stored balances from the closing on before the write; without them the
        // write would have nothing to take off the list and the case would prove nothing.
        ASSERT_GT(suma(QStringLiteral("SELECT CAST(COUNT(*) AS NUMERIC(18,2)) FROM saldos_al_dia s JOIN v_periodos_ordenados o "
                                      "ON o.id_periodo_mensual = s.idf_periodo_mensual WHERE s.empresa_del_periodo = ? AND o.orden >= ?"),
                       {empresa_, std::int32_t(cierre)}),
                  Decimal(0));
        ASSERT_EQ(tr.commit(), 0);
        // The write is committed apart from the rebuilding above, so it meets stored balances that
        // are already in place.
        ASSERT_EQ(tr.execute(QString::fromUtf8(c.sql), c.args), 0) << tr.sql_err_text().toStdString();
        ASSERT_EQ(tr.commit(), 0);

        // The procedure returns one row for each stored balance it finds wrong, so none is
        // expected after any of the writes.
        EXPECT_EQ(suma(QStringLiteral("SELECT CAST(COUNT(*) AS NUMERIC(18,2)) FROM pr_saldos_guardados_errados (?)"), {empresa_}),
                  Decimal(0));
        // The ranges start after the closing, in July before it so that they run across it, and at
        // the closing period itself, so the balance before the range is taken on each side of the
        // month that was written.
        for (const auto& [desde, hasta, sin_cierre] : {std::tuple{a + 1, a + 3, 1}, std::tuple{junio + 1, a + 2, 0},
                                                       std::tuple{cierre, cierre, 1}})
            EXPECT_EQ(distintas(desde, hasta, sin_cierre), Decimal(0)) << desde << "-" << hasta;

        // Computed again in each case, since the write has just changed the lines: up to 202500
        // for the opening and up to 202503 for the closing balance.
        const QMap<QString, Decimal> al_inicio = lineas_por_cuenta(a), al_final = lineas_por_cuenta(a + 3);
        wr_definido* r = abrir(QStringLiteral("wr_balance_de_saldos"), {{"periodo_inicio", periodo(ano_, 1)}, {"periodo_final", periodo(ano_, 3)}});
        ASSERT_NE(r, nullptr);
        ASSERT_GT(r->dw_1()->row_count(), 0);
        for (int f = 1; f <= r->dw_1()->row_count(); ++f) {
            const QString cuenta = r->dw_1()->get_item_string(f, u"cuenta");
            // A row of the trial balance includes the accounts below it, whereas the map holds
            // each account's own lines, so the branch is added up first.
            EXPECT_EQ(r->dw_1()->get_item_decimal(f, u"saldo_anterior").value_or(Decimal(0)), con_subcuentas(al_inicio, cuenta))
                << cuenta.toStdString();
            EXPECT_EQ(r->dw_1()->get_item_decimal(f, u"saldo_final").value_or(Decimal(0)), con_subcuentas(al_final, cuenta))
                << cuenta.toStdString();
        }
        r->close();
        r = abrir(QStringLiteral("wr_libro_mayor_con_acumulado"), {{"periodo_inicio", periodo(ano_, 1)}, {"periodo_final", periodo(ano_, 1)}});
        ASSERT_NE(r, nullptr);
        int anteriores = 0;
        // Rows of class 0 carry the previous balance. A null class reads as 1 and so is not taken
        // for one of them.
        for (int f = 1; f <= r->dw_1()->row_count(); ++f)
            if (r->dw_1()->get_item_decimal(f, u"clase_de_fila").value_or(Decimal(1)).is_zero()) {
                ++anteriores;
                const QString cuenta = r->dw_1()->get_item_string(f, u"cuenta");
                // The ledger's opening is the account's own, without the accounts below it, so the
                // map is read directly. An account with no earlier line is expected at zero.
                EXPECT_EQ(r->dw_1()->get_item_decimal(f, u"monto").value_or(Decimal(0)), al_inicio.value(cuenta, Decimal(0)))
                    << cuenta.toStdString();
            }
        // Without this the loop would pass on a ledger that has no opening rows at all.
        EXPECT_GT(anteriores, 0);
        r->close();
    }
}

// With the year's closing posted, the balance sheet at its closing period takes it: the result
// is in the equity account the closing credited, none computed beside it, and the sides agree.
TEST_P(EstadosFinancierosTest, TheBalanceSheetAtTheClosingPeriodTakesThePostedClosing)
{
    if (ano_ == primer_ano_)
        GTEST_SKIP() << "un solo año";
    const int cierre = (ano_ - 1) * 100 + 13;
    // The test only has meaning if last year's closing is posted and active, so that is
    // established first.
    ASSERT_GT(suma(QStringLiteral("SELECT CAST(COUNT(*) AS NUMERIC(18,2)) FROM documentos_contables d "
                                  "JOIN v_periodos_ordenados p ON p.id_periodo_mensual = d.idf_periodo_mensual "
                                  "JOIN origenes_de_documentos o ON o.id_origen_de_documento = d.idf_origen_de_documento "
                                  "WHERE d.idf_empresa = ? AND p.orden = ? AND o.nombre_corto = 'CIERRE' AND d.estado_del_documento = 'A'"),
                   {empresa_, std::int32_t(cierre)}),
              Decimal(0));
    // Asked at period 13, for example 202413, the sheet includes the closing document; asked at
    // December it would still show the year's result as computed.
    const Estado bg = estado(QStringLiteral("wr_balance_general"), {{"periodo_final", periodo(ano_ - 1, 13)}});
    EXPECT_TRUE(bg.filas.value(QStringLiteral("Resultado del ejercicio")).value(0).is_zero())
        << bg.filas.value(QStringLiteral("Resultado del ejercicio")).value(0).to_string().toStdString();
    EXPECT_EQ(bg.filas.value(QStringLiteral("Total activo")).value(0), bg.filas.value(QStringLiteral("Total pasivo y patrimonio")).value(0));
    // The equity is what its accounts' lines hold with the closing.
    EXPECT_EQ(bg.filas.value(QStringLiteral("Total patrimonio")).value(0),
              -lineas(QStringLiteral("t.clasificacion >= 3 AND t.idf_tipo_de_cuenta <> '0003'"), cierre));
}

// Without the last year's closing the books carry its income and expense into this year: the
// trial balances, the ledgers and an account's movements say so in their header, each in its
// own words (their previous balances hold it, the balance sheet's equity shows it apart), and
// say nothing once it is posted. With an account of no type besides, the balance sheet's
// header gives both warnings, a line each, and what stands under them moves down a line.
TEST_P(EstadosFinancierosTest, TheBooksSayAMissingClosingAsTheStatementsDo)
{
    if (ano_ == primer_ano_)
        GTEST_SKIP() << "un solo año";
    // The lowest account number of classification 4, used below as both ends of the account range.
    // A result account is needed because its previous balance is what a missing closing affects.
    rt::Value cuenta;
    ASSERT_EQ(conexion_->transaction()->select_into(
                  QStringLiteral("SELECT MIN(c.cuenta) FROM cuentas_contables c JOIN v_tipo_de_cuenta t ON t.id_cuenta_contable = "
                                 "c.id_cuenta_contable WHERE c.idf_empresa = ? AND t.clasificacion = 4"),
                  {empresa_}, {cuenta}),
              0);
    const QMap<QString, QString> periodos{{"periodo_inicio", periodo(ano_, 1)}, {"periodo_final", periodo(ano_, 3)},
                                          {"cuenta_inicial", cuenta.to_string()}, {"cuenta_final", cuenta.to_string()}};
    // The same three months as `periodos`, for the report that is asked by dates: January 1 to
    // March 31.
    const QMap<QString, QString> fechas{{"fecha_inicio", QDate(ano_, 1, 1).toString(Qt::ISODate)},
                                        {"fecha_final", QDate(ano_, 3, 31).toString(Qt::ISODate)},
                                        {"cuenta_inicial", cuenta.to_string()}};
    // Opens nine reports, seven from definitions and two windows, and returns their header
    // warnings in that order. One that does not open adds no entry, so the list is then also too
    // short for the comparison.
    const auto avisos = [&] {
        QStringList out;
        for (const char* clase : {"wr_balance_de_saldos", "wr_balance_de_saldos_puc", "wr_libro_mayor_con_acumulado",
                                  "wr_libro_mayor_resumido", "wr_movimiento_rango_cuentas2", "wr_libro_mayor_de_una_cuenta_portrait",
                                  "wr_movimiento_cuenta_contable_fechas"}) {
            wr_definido* r = abrir(QString::fromLatin1(clase), QByteArray(clase).contains("fechas") ? fechas : periodos);
            EXPECT_NE(r, nullptr) << clase;
            if (r) {
                out << r->dw_1()->describe(QStringLiteral("t_aviso.text"));
                r->close();
            }
        }
        // The account movements made by hand, asked in their own forms.
        for (const char* clase : {"wr_movimiento_una_sola_cuenta", "wr_movimiento_rango_cuentas"}) {
            // These windows do not go through abrir(), so the answers are prepared here and must
            // stay alive until the posted events have run.
            UsuarioDeParametros usuario;
            usuario.por_defecto = {{"nivel", QString::number(niveles_)}};
            usuario.aceptar(periodos);
            auto* marco = dynamic_cast<w_zudevirare_frame*>(marco_.get());
            marco->of_abrir_ventana(QString::fromLatin1(clase));
            // Lets the work the window posted while opening run before its sheet is looked up and
            // its header read.
            rt::Application::process_posted();
            // The window just opened is the last sheet of the frame; the cast gives null if it is
            // not a report.
            auto* r = dynamic_cast<w_zudevirare_reporte*>(marco->sheets().last());
            EXPECT_NE(r, nullptr) << clase;
            if (r) {
                out << r->dw_1()->describe(QStringLiteral("t_aviso.text"));
                r->close();
            }
        }
        return out;
    };
    // What the books say where the balance sheet says `aviso`: the same years, their own words.
    const auto de_los_libros = [](const QString& aviso) {
        // Keeps the balance sheet's text up to the colon, which names the years, and replaces the
        // explanation after it. "No está contabilizado el cierre de 2024: ..." keeps its beginning
        // and goes on with the words about the previous balance. The second ending serves the
        // other form of the warning, and no warning stays no warning.
        if (aviso.isEmpty())
            return aviso;
        const qsizetype dos_puntos = aviso.indexOf(u':');
        return aviso.startsWith(QStringLiteral("No está contabilizado"))
                   ? aviso.left(dos_puntos) + QStringLiteral(": el saldo anterior de las cuentas de resultados incluye su resultado.")
                   : aviso.left(dos_puntos) + QStringLiteral(": su saldo anterior incluye lo que no cerraron.");
    };
    // The books as they came: either already warned about or clean of warnings. In both cases the
    // nine reports must agree with the balance sheet.
    const QString antes = estado(QStringLiteral("wr_balance_general"), {{"periodo_final", periodo(ano_, 3)}}).aviso;
    EXPECT_EQ(avisos(), QStringList(9, de_los_libros(antes)));
    if (!antes.isEmpty())
        return; // the books already lack a closing

    // Voids last year's closing by its state, leaving its lines in place; queries that take only
    // active documents no longer see it.
    ASSERT_EQ(conexion_->transaction()->execute(
                  QStringLiteral("UPDATE documentos_contables d SET d.estado_del_documento = 'N' WHERE d.idf_empresa = ? AND "
                                 "d.idf_periodo_mensual = ? AND EXISTS (SELECT 1 FROM origenes_de_documentos o WHERE "
                                 "o.id_origen_de_documento = d.idf_origen_de_documento AND o.nombre_corto = 'CIERRE')"),
                  {empresa_, periodo(ano_ - 1, 13)}),
              0);
    ASSERT_EQ(conexion_->transaction()->commit(), 0);
    const QString sin_cierre = estado(QStringLiteral("wr_balance_general"), {{"periodo_final", periodo(ano_, 3)}}).aviso;
    // The whole sentence is compared here, because de_los_libros depends on how it begins and on
    // where its colon stands.
    EXPECT_EQ(sin_cierre, QStringLiteral("No está contabilizado el cierre de %1: su resultado se presenta aparte en el patrimonio, "
                                         "no en el del ejercicio.")
                              .arg(ano_ - 1));
    EXPECT_EQ(avisos(), QStringList(9, QStringLiteral("No está contabilizado el cierre de %1: el saldo anterior de las cuentas de "
                                                      "resultados incluye su resultado.")
                                           .arg(ano_ - 1)));

    // Returns the height of the warning, the height of the parameters' text, the position of the
    // line under the headings and the height of the header, in that order. The parameters' text is
    // taken as the measure of one line.
    const auto alturas = [](rt::DataWindow& dw) {
        return std::tuple{dw.describe(QStringLiteral("t_aviso.height")).toInt(), dw.describe(QStringLiteral("t_parametros.height")).toInt(),
                          dw.describe(QStringLiteral("l_inferior.y1")).toInt(), dw.describe(QStringLiteral("datawindow.header.height")).toInt()};
    };
    wr_definido* r = abrir(QStringLiteral("wr_balance_general"), {{"periodo_final", periodo(ano_, 3)}});
    ASSERT_NE(r, nullptr);
    // Measured while a single warning shows; these are the base from which the second opening must
    // have moved.
    const auto [aviso_1, linea, raya_1, encabezado_1] = alturas(*r->dw_1());
    r->close();
    EXPECT_EQ(aviso_1, linea);
    ASSERT_EQ(conexion_->transaction()->execute(
                  QStringLiteral("INSERT INTO cuentas_contables (id_cuenta_contable, idf_empresa, cuenta, nombre, nivel, totalizadora) "
                                 "VALUES ('SIN-TIPO', ?, '99', 'Cuenta sin tipo', 1, 'N')"),
                  {empresa_}),
              0);
    // Moves one active line of February onto the account without a type, inside the range the
    // balance sheet covers, so that the second warning has a cause.
    ASSERT_EQ(conexion_->transaction()->execute(
                  QStringLiteral("UPDATE detalles_de_documentos SET idf_cuenta_contable = 'SIN-TIPO' WHERE id_detalle_de_documento = "
                                 "(SELECT FIRST 1 dd.id_detalle_de_documento FROM detalles_de_documentos dd JOIN documentos_contables d "
                                 "ON d.id_documento_contable = dd.idf_documento_contable WHERE dd.idf_empresa = ? AND "
                                 "d.idf_periodo_mensual = ? AND d.estado_del_documento = 'A' ORDER BY dd.id_detalle_de_documento)"),
                  {empresa_, periodo(ano_, 2)}),
              0);
    ASSERT_EQ(conexion_->transaction()->commit(), 0);
    r = abrir(QStringLiteral("wr_balance_general"), {{"periodo_final", periodo(ano_, 3)}});
    ASSERT_NE(r, nullptr);
    // Each warning stands on its own lines, broken where the box's width breaks it, and the box
    // is as high as all those lines: none is cut.
    const QString dos = r->dw_1()->describe(QStringLiteral("t_aviso.text"));
    const QString segundo = QStringLiteral("Hay cuentas sin tipo de cuenta, presentadas como «Sin clasificar» con su saldo deudor; "
                                           "el activo más ese saldo iguala al pasivo y patrimonio.");
    // Line breaks are turned into spaces before comparing, so the wording is checked without
    // fixing the places where the box breaks it.
    EXPECT_EQ(QString(dos).replace(u'\n', u' '), sin_cierre + u' ' + segundo);
    EXPECT_TRUE(dos.startsWith(sin_cierre + u'\n')) << dos.toStdString();
    // One more than the number of breaks, as the last line has none after it.
    const int lineas = int(dos.count(u'\n')) + 1;
    EXPECT_GE(lineas, 3) << "the second warning is wider than the box: it takes two lines";
    const auto [aviso_2, linea_2, raya_2, encabezado_2] = alturas(*r->dw_1());
    // With three lines the warning must be three lines high, while the line below and the header
    // grow by two, since their base already had room for one.
    EXPECT_EQ(aviso_2, lineas * linea);
    EXPECT_EQ(raya_2, raya_1 + (lineas - 1) * linea) << "the headings' line moves down as many lines";
    EXPECT_EQ(encabezado_2, encabezado_1 + (lineas - 1) * linea);
    r->close();
}

// The three books cover different ground: the demo's data, five generated years with stored
// balances and several closings, and two years, where the one closed year is also the first. Tests
// about a closed year skip books that have only one.
INSTANTIATE_TEST_SUITE_P(Libros, EstadosFinancierosTest,
                         ::testing::Values(Libros{"demo", false}, Libros{"generados", true},
                                           Libros{"dos_anos", true, 2}),
                         [](const ::testing::TestParamInfo<Libros>& i) { return std::string(i.param.nombre); });

// A key of the statements that names no column of the SQL keeps the definition from loading.
TEST(EstadosFinancierosDefinicion, AWarningOrSumColumnMustBeOneOfTheSql)
{
    // Parses the text into the JSON object that de_json takes, so each case can be written as
    // plain text.
    const auto leer = [](const QByteArray& json) { return QJsonDocument::fromJson(json).object(); };
    // The raw string needs its own delimiter, because "char(10)" contains the characters that
    // would end an undelimited one. The %1 stands where one more key is inserted, and the only
    // columns declared are seccion and monto.
    const char* base = R"j({"titulo": "x", "sql": "wr_balance_general.sql", "columnas": [
        {"nombre": "seccion", "tipo": "char(10)", "titulo": "S", "ancho": 5},
        {"nombre": "monto", "tipo": "decimal(2)", "titulo": "M", "ancho": 5}], %1})j";
    QString error;
    // "nota" is not among the declared columns, so loading must fail, and the message must name
    // the key at fault.
    EXPECT_FALSE(n_definicion_de_reporte::de_json(QStringLiteral("wr_x"), leer(QString::fromLatin1(base).arg(
        QStringLiteral(R"("aviso": "nota")")).toUtf8()), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("«aviso»"))) << error.toStdString();
    // The other entries all name declared columns, so `suma` is the only possible cause of the
    // refusal; here the message must quote the column that was not found.
    EXPECT_FALSE(n_definicion_de_reporte::de_json(QStringLiteral("wr_x"), leer(QString::fromLatin1(base).arg(
        QStringLiteral(R"("secciones": {"columna": "seccion", "valores": ["A"], "texto": "seccion", "montos": ["monto"], "suma": "nivel"})")).toUtf8()), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("«nivel»"))) << error.toStdString();
}

} // namespace
