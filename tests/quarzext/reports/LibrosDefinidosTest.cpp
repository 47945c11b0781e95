/*
 * Opens accounting reports on small books and compares what they show with figures obtained
 * another way: plain SQL over the documents, the trial balance report, or values worked out in the
 * test. The fixture prepares the books, reads the last year, deepest level and a bank account,
 * voids one cheque and opens the frame that hosts the reports. A test types parameters through
 * `abrir`, reads the report's DataWindow by row and closes it. Setup order matters, because later
 * lookups use the company and year read earlier, and changes to the books are committed before a
 * report opens.
 */
#include "ReversionPorLaVentana.h"
#include "accounting/EscritorDeDocumentos.h"
#include "app/globals.h"
#include "app/w_zudevirare_frame.h"
#include "core/Application.h"
#include "core/MessageObject.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "documents/w_documentos_contables.h"
#include "processes/w_cierre_anual.h"
#include "processes/w_importar_documentos_csv.h"
#include "reports/n_definicion_de_reporte.h"
#include "reports/wr_definido.h"
#include "schema/GeneradorDeLibros.h"
#include "sheets/u_boton_imagen.h"
#include "sheets/vo_botones_documentos_contables.h"
#include "support/celdas.h"
#include "support/quarzext/UsuarioDeParametros.h"
#include "support/quarzext/w_marco_para_reportes.h"
#include "support/quarzmain/ConexionDePrueba.h"
#include "taxforms/u_dw_iva_de_documento.h"
#include "taxforms/w_iva_de_documento.h"
#include "testing/Answers.h"
#include "testing/FakeDesktop.h"
#include "testing/User.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QMap>
#include <QSet>

#include <memory>
#include <tuple>
#include <vector>

using rt::Decimal;

namespace {

// The books the reports are checked on: the demo company, or a small company of two years
// written for the test. In both, one cheque of the last year's third month is voided.
struct Libros {
    // Also becomes the suffix of the test's name through the generator at the end of the file, so
    // it must be unique among the parameters and hold just letters, digits or underscores, as
    // GoogleTest requires.
    const char* nombre;
    // True starts from the bare schema and runs the generator; false takes the demo content as it
    // is.
    bool generados;
};

// GoogleTest finds this overload by the argument's namespace. Without it a failure would print the
// parameter as raw bytes.
void PrintTo(const Libros& l, std::ostream* os) { *os << l.nombre; }

// An account's figures over a range: previous balance, debits, credits.
struct Cifras {
    // Signed towards the debit: a credit balance is negative in `anterior`. The quadratic
    // reconciliation test reuses `debe` and `haber` for inflows and outflows.
    Decimal anterior, debe, haber;
    // How many rows were added up. `por_grupo` counts the opening row too, while `balance` leaves
    // it at zero, which is why it has no part in the comparison below.
    int lineas = 0;
    // A previous balance of 100 with debits of 50 and credits of 30 closes at 120. On an account
    // of credit nature the result comes out negative.
    Decimal final_() const { return anterior + debe - haber; }
    // Compares the three amounts and leaves `lineas` out, so figures gathered from many ledger
    // rows can equal those of one trial balance row. A test that cares about the number of rows
    // has to compare it apart.
    bool operator==(const Cifras& o) const { return anterior == o.anterior && debe == o.debe && haber == o.haber; }
};

// Lets GoogleTest show a failed comparison as "100.00 + 50.00 - 30.00", in the order previous
// balance, debits, credits.
std::ostream& operator<<(std::ostream& os, const Cifras& c)
{
    return os << c.anterior.to_string().toStdString() << " + " << c.debe.to_string().toStdString() << " - "
              << c.haber.to_string().toStdString();
}

// The connection and the frame are made again for each test, so a test may void, move or retype
// documents without undoing it. Helpers that open a report hand back a window the caller must
// close; those that read figures return values that stay usable after it is closed.
class LibrosDefinidosTest : public ::testing::TestWithParam<Libros> {
protected:
    // The steps depend on each other: the company comes first, since the other lookups filter by
    // it; the year comes before the first call to `periodo`, which builds its key from it; the
    // frame is opened last, on books already committed.
    void SetUp() override
    {
        // Made here and not where the member is declared, because the content to load depends on
        // the test's parameter.
        conexion_ = std::make_unique<ConexionDePrueba>(GetParam().generados ? TestDatabase::Content::Schema
                                                                            : TestDatabase::Content::Demo);
        rt::Transaction& tr = *conexion_->transaction();
        if (GetParam().generados) {
            // Two years from 2024 on. The seed is fixed, so that the generated books do not vary
            // with an arbitrary choice from one run to the next.
            qz::GeneradorDeLibros::Opciones o;
            o.nombre = QStringLiteral("Libros de Prueba, S.A.");
            o.ano_inicial = 2024;
            o.anos = 2;
            o.lineas = 900;
            o.semilla = 7;
            QString error;
            ASSERT_TRUE(qz::GeneradorDeLibros::generar(tr, o, &error)) << error.toStdString();
        }
        // The name and the NIT go straight into the application's globals, while the key stays in
        // the fixture. The query has no filter, so it relies on the books holding a single company
        // at this point.
        ASSERT_EQ(tr.select_into(QStringLiteral("SELECT id_empresa, nombre, nit FROM empresas"), {},
                                 {empresa_, qz::gs_nombre_empresa, qz::gs_nit_empresa}),
                  0);
        rt::Value ano, nivel, banco, cuenta_del_banco;
        // The tests work on the last year, so an earlier one stands before it and previous
        // balances have something to carry. MAX over no rows is null, which would leave the year
        // at 0.
        ASSERT_EQ(tr.select_into(QStringLiteral("SELECT MAX(ano) FROM periodos_anuales WHERE idf_empresa = ?"), {empresa_},
                                 {ano}),
                  0);
        ano_ = int(ano.int_or(0));
        // The deepest level in use. It is typed as the default level of the reports, so that the
        // trial balance reaches the detail accounts.
        ASSERT_EQ(tr.select_into(QStringLiteral("SELECT MAX(nivel) FROM cuentas_contables WHERE idf_empresa = ?"),
                                 {empresa_}, {nivel}),
                  0);
        niveles_ = int(nivel.int_or(0));
        // The first bank account by its number, with the ledger account behind it. The order makes
        // the choice repeatable, and the pair lets a bank report be compared with the trial
        // balance row of its ledger account.
        ASSERT_EQ(tr.select_into(QStringLiteral("SELECT FIRST 1 b.id_cuentabancaria, c.cuenta FROM cuentas_bancarias b JOIN "
                                                "cuentas_contables c ON c.id_cuenta_contable = b.idf_cuenta_contable "
                                                "WHERE b.idf_empresa = ? ORDER BY b.cuentabancaria"),
                                 {empresa_}, {banco, cuenta_del_banco}),
                  0);
        banco_ = banco.to_string();
        cuenta_del_banco_ = cuenta_del_banco.to_string();
        rt::Value anulado;
        // The earliest cheque of the third period, with the key breaking ties between cheques of
        // one date. Several tests use ranges that contain month 3 so that this document falls
        // inside them.
        ASSERT_EQ(tr.select_into(QStringLiteral("SELECT FIRST 1 d.id_documento_contable FROM documentos_contables d JOIN "
                                                "tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento "
                                                "WHERE d.idf_empresa = ? AND d.idf_periodo_mensual = ? AND t.nombre_corto = "
                                                "'CHEQUE' ORDER BY d.fecha, d.id_documento_contable"),
                                 {empresa_, periodo(3)}, {anulado}),
                  0);
        anulado_ = anulado.to_string();
        ASSERT_FALSE(anulado_.isEmpty());
        // Just the status changes; the lines stay in the detail table. A report that adds up lines
        // without looking at the document's status would therefore show amounts that the tests'
        // own sums leave out.
        ASSERT_EQ(tr.execute(QStringLiteral("UPDATE documentos_contables SET estado_del_documento = 'N' "
                                            "WHERE id_documento_contable = ?"),
                             {anulado_}),
                  0);
        // Ends the setup's transaction before the frame and its reports begin to read.
        ASSERT_EQ(tr.commit(), 0);
        marco_ = w_marco_para_reportes::abrir_en(empresa_);
        ASSERT_TRUE(marco_.get());
    }
    // Closes the frame while the connection member is still alive, since members are destroyed
    // after this call.
    void TearDown() override { w_marco_para_reportes::cerrar_y_olvidar(marco_); }

    QString periodo(int correlativo)
    {
        // Periods are found by their order number, year times 100 plus the position in the year:
        // month 3 of 2025 is 202503. Position 13 is also asked for, by the closing test. A failed
        // lookup is reported without stopping the test, and what comes back is the text of an
        // unset value.
        rt::Value id;
        EXPECT_EQ(conexion_->transaction()->select_into(
                      QStringLiteral("SELECT id_periodo_mensual FROM v_periodos_ordenados WHERE idf_empresa = ? AND orden = ?"),
                      {empresa_, std::int32_t(ano_ * 100 + correlativo)}, {id}),
                  0);
        return id.to_string();
    }
    // The report opened with these parameters typed over the form's defaults, or null.
    wr_definido* abrir(const QString& clase, const QMap<QString, QString>& tecleado)
    {
        // The answers must be in place before the report is opened, because the form appears while
        // it opens. The object lives until the end of this method, so it covers one opening and
        // has no effect on the next.
        UsuarioDeParametros usuario;
        // Defaults for the two parameters many reports share. A test that wants another level or
        // bank account passes it in `tecleado`, which is why most calls mention neither.
        usuario.por_defecto = {{"nivel", QString::number(niveles_)}, {"cuentabancaria", banco_}};
        usuario.aceptar(tecleado);
        wr_definido* r = w_marco_para_reportes::abrir_reporte(marco_.get(), clase);
        const auto d = n_definicion_de_reporte::cargar(clase);
        // A report whose definition has parameters must really have shown its form. Otherwise it
        // could open with values nobody typed and the comparison would be about another range.
        EXPECT_TRUE(usuario.formas_usadas() || (d && d->parametros.isEmpty()));
        EXPECT_TRUE(usuario.boxes().isEmpty()) << usuario.boxes().value(0).text.toStdString();
        return r;
    }
    // The box a report's file is refused with, for February's period: the form comes back and,
    // cancelled, nothing opens.
    QString rechazo_del_archivo(const QString& clase, const QString& archivo)
    {
        // The answers follow the order of events: the form is accepted with the file, the
        // refusal's box is answered, and the form that comes back is cancelled. Without the
        // cancellation the second form would have no answer.
        UsuarioDeParametros usuario;
        usuario.aceptar({{"periodo_inicio", periodo(2)}, {"archivo", archivo}});
        usuario.box(1);
        usuario.cancelar();
        auto* marco = dynamic_cast<w_zudevirare_frame*>(marco_.get());
        // The number of open sheets is taken before and after. Posted work is run in between, so a
        // sheet opened from a posted event would be counted as well.
        const qsizetype antes = marco->sheets().size();
        marco->of_abrir_ventana(clase);
        rt::Application::process_posted();
        EXPECT_EQ(marco->sheets().size(), antes);
        // Exactly one box: a second one would mean the file was refused twice or something else
        // went wrong. The text is returned for the caller to compare.
        EXPECT_EQ(usuario.boxes().size(), 1);
        return usuario.boxes().value(0).text;
    }
    // Gives the keys of the two periods and not their dates, as the forms with a range of periods
    // expect.
    QMap<QString, QString> periodos(int desde, int hasta) { return {{"periodo_inicio", periodo(desde)}, {"periodo_final", periodo(hasta)}}; }
    // The same months as dates: the books date each document inside its month.
    QMap<QString, QString> fechas(int desde, int hasta)
    {
        // The end is the first day of `hasta` plus one month less one day, so the month's length
        // needs no table: for February 2025 it is 1 March less one day, the 28th. December rolls
        // into the next year and comes back to the 31st.
        return {{"fecha_inicio", QDate(ano_, desde, 1).toString(Qt::ISODate)},
                {"fecha_final", QDate(ano_, hasta, 1).addMonths(1).addDays(-1).toString(Qt::ISODate)}};
    }
    // One figure of the database.
    rt::Value valor(const QString& sql, const rt::Args& args)
    {
        // Meant for queries of one row and one column. On failure the expectation records the SQL
        // error and the value stays unset, so callers pass fallbacks such as -1 that a right
        // answer would not give.
        rt::Value v;
        EXPECT_EQ(conexion_->transaction()->select_into(sql, args, {v}), 0) << conexion_->transaction()->sql_err_text().toStdString();
        return v;
    }
    // What the active documents of a VAT book ('C', 'V') of the month move on an account.
    Decimal movido(const char* cuenta, const char* libro, int mes)
    {
        // Debits less credits, so purchases' VAT comes out positive and sales' VAT negative;
        // callers multiply by a sign to compare with a book. Months without movement give 0
        // through the COALESCE, while an unreadable figure gives -1.
        return valor(QStringLiteral("SELECT CAST(COALESCE(SUM(dd.debe - dd.haber), 0) AS NUMERIC(18,2)) FROM detalles_de_documentos dd "
                                    "JOIN documentos_contables d ON d.id_documento_contable = dd.idf_documento_contable "
                                    "JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento "
                                    "JOIN cuentas_contables c ON c.id_cuenta_contable = dd.idf_cuenta_contable "
                                    "WHERE dd.idf_empresa = ? AND c.cuenta = ? AND t.libro = ? AND d.estado_del_documento = 'A' "
                                    "AND d.idf_periodo_mensual = ?"),
                     {empresa_, QString::fromLatin1(cuenta), QString::fromLatin1(libro), periodo(mes)})
            .to_decimal()
            .value_or(Decimal(-1));
    }
    // The trial balance of the periods at the deepest level: each account's row.
    QMap<QString, Cifras> balance(int desde, int hasta)
    {
        // The trial balance is the reference for the ledgers, the bank books and the matrices. Its
        // rows include the summary accounts along with the detail ones, and the map keeps them in
        // order of account, which lets callers take the first and last keys as an account range.
        QMap<QString, Cifras> out;
        QMap<QString, QString> t = periodos(desde, hasta);
        t.insert(QStringLiteral("nivel"), QString::number(niveles_));
        wr_definido* r = abrir(QStringLiteral("wr_balance_de_saldos"), t);
        EXPECT_NE(r, nullptr);
        if (!r)
            return out;
        rt::DataWindow& dw = *r->dw_1();
        // The three amounts are dereferenced without a fallback, so this relies on the report
        // giving a value in each of them. They are copied out before the report is closed, because
        // the DataWindow belongs to it.
        for (int f = 1; f <= dw.row_count(); ++f)
            out.insert(dw.get_item_string(f, u"cuenta"),
                       Cifras{*dw.get_item_decimal(f, u"saldo_anterior"), *dw.get_item_decimal(f, u"debe"),
                              *dw.get_item_decimal(f, u"haber")});
        r->close();
        return out;
    }

    static Decimal dec(rt::DataWindow& dw, int fila, const char* columna)
    {
        // A null amount counts as zero, which suits sums. A check made through this helper cannot
        // tell an empty cell from a zero one.
        return dw.get_item_decimal(fila, QString::fromLatin1(columna)).value_or(Decimal(0));
    }
    static QString evaluar(rt::DataWindow& dw, const QString& que, int fila)
    {
        // Asks the DataWindow to compute an expression or a computed field at a row, for example
        // Evaluate('total_debe', 1). The answer is text, so callers compare it with text of the
        // same scale; this is why the SQL sums are cast to NUMERIC(18,2), giving "0.00" and not
        // "0".
        return dw.describe(QStringLiteral("Evaluate('%1', %2)").arg(que).arg(fila));
    }
    // Per group value (an account, a bank account): its opening row's amount and the other rows' debits
    // and credits; and the group's last row.
    static QMap<QString, Cifras> por_grupo(rt::DataWindow& dw, const char* grupo, QMap<QString, int>* ultima = nullptr)
    {
        // Rows with `clase_de_fila` 0 are openings and give the previous balance; the rest add to
        // debits and credits. An opening of 100 followed by a debit of 50 and a credit of 30 gives
        // 100, 50, 30 with three rows. A group without an opening keeps a previous balance of
        // zero.
        QMap<QString, Cifras> out;
        for (int f = 1; f <= dw.row_count(); ++f) {
            // The lookup creates the group's entry on its first row. Its row count is still zero
            // then, and that is how a late or second opening is noticed.
            Cifras& c = out[dw.get_item_string(f, QString::fromLatin1(grupo))];
            if (dec(dw, f, "clase_de_fila").is_zero()) {
                EXPECT_EQ(c.lineas, 0) << "the opening comes first, once";
                c.anterior = dec(dw, f, "monto");
            } else {
                c.debe += dec(dw, f, "debe");
                c.haber += dec(dw, f, "haber");
            }
            ++c.lineas;
            // Overwritten at each row of the group, so it ends holding the last one, where a
            // running balance can be read.
            if (ultima)
                (*ultima)[dw.get_item_string(f, QString::fromLatin1(grupo))] = f;
        }
        return out;
    }

    // Held by pointer because `SetUp` chooses its content. The frame and the reports read the same
    // books, so the connection has to outlive them.
    std::unique_ptr<ConexionDePrueba> conexion_;
    rt::testing::FakeDesktop escritorio_;
    QString empresa_, banco_, cuenta_del_banco_, anulado_;
    // The last year of the books, which all the period and date helpers build on.
    int ano_ = 0;
    int niveles_ = 0;
    rt::WeakRef<rt::Window> marco_;
};

// A query with its SELECT list left open: callers put a count or a sum in place of %1 and share
// the same filter. The placeholders are the company and the first and last order numbers, in that
// sequence; voided documents are left out.
const char k_lineas_del_rango[] =
    "SELECT %1 FROM detalles_de_documentos dd JOIN documentos_contables d ON d.id_documento_contable = "
    "dd.idf_documento_contable JOIN v_periodos_ordenados p ON p.id_periodo_mensual = d.idf_periodo_mensual "
    "WHERE dd.idf_empresa = ? AND d.estado_del_documento = 'A' AND p.orden BETWEEN ? AND ?";

// Each layout must show the same lines, whatever their order or headings. The expected count and
// sums are taken once from the tables, before any report opens, and serve for the whole list of
// layouts.
TEST_P(LibrosDefinidosTest, EveryJournalBalancesEachEntryAndAddsUpToTheLines)
{
    const int desde = 2, hasta = 4;
    // For 2025 the limits are 202502 and 202504. The range contains the third month, where the
    // voided cheque is, so its absence below has a meaning.
    const rt::Args rango{empresa_, std::int32_t(ano_ * 100 + desde), std::int32_t(ano_ * 100 + hasta)};
    const QString sql = QString::fromLatin1(k_lineas_del_rango);
    const std::int64_t lineas = valor(sql.arg(QStringLiteral("COUNT(*)")), rango).int_or(-1);
    const QString debe = valor(sql.arg(QStringLiteral("CAST(SUM(dd.debe) AS NUMERIC(18,2))")), rango).to_string();
    const QString haber = valor(sql.arg(QStringLiteral("CAST(SUM(dd.haber) AS NUMERIC(18,2))")), rango).to_string();
    ASSERT_GT(lineas, 0);
    // The books themselves must balance before a report can be blamed for not doing so.
    ASSERT_EQ(debe, haber);
    for (const char* clase : {"wr_libro_diario_V190124", "wr_libro_diario_v230311", "wr_libro_diario",
                              "wr_libro_diario_1_encabezado", "wr_libro_diario_landscape",
                              "wr_libro_diario_landscape_orden_doctos"}) {
        SCOPED_TRACE(clase);
        wr_definido* r = abrir(QString::fromLatin1(clase), periodos(desde, hasta));
        ASSERT_NE(r, nullptr);
        rt::DataWindow& dw = *r->dw_1();
        EXPECT_EQ(dw.row_count(), lineas);
        // The totals are compared as text, so the two decimals have to agree as well as the
        // amount.
        EXPECT_EQ(evaluar(dw, QStringLiteral("total_debe"), 1), debe);
        EXPECT_EQ(evaluar(dw, QStringLiteral("total_haber"), 1), haber);
        QMap<QString, Decimal> neto;
        QDate anterior;
        bool en_orden = true, contiguos = true;
        for (int f = 1; f <= dw.row_count(); ++f) {
            const QString documento = dw.get_item_string(f, u"id_documento_contable");
            // A document's lines come together.
            contiguos = contiguos && (f == 1 || documento == dw.get_item_string(f - 1, u"id_documento_contable") ||
                                      !neto.contains(documento));
            // Debits less credits per document. Whatever order the lines come in, a balanced entry
            // ends at zero.
            neto[documento] += dec(dw, f, "debe") - dec(dw, f, "haber");
            const QDate fecha = *dw.get_item_date(f, u"fecha");
            // Worked out for every layout but demanded just of the one sorted by documents; in the
            // others the dates may go back.
            en_orden = en_orden && (!anterior.isValid() || anterior <= fecha);
            anterior = fecha;
        }
        EXPECT_TRUE(contiguos);
        for (auto it = neto.begin(); it != neto.end(); ++it)
            EXPECT_TRUE(it->is_zero()) << it.key().toStdString() << " does not balance";
        // Its lines are still in the table, so this shows that the layout filters by the
        // document's status.
        EXPECT_FALSE(neto.contains(anulado_)) << "a voided document has no entry";
        if (QLatin1String(clase) == u"wr_libro_diario_landscape_orden_doctos") {
            EXPECT_TRUE(en_orden) << "by the documents' dates";
        }
        r->close();
    }
}

// The summarised journal is the detailed one added up per period and account, and a row opens
// the ledger of its account for its period with the same figures.
TEST_P(LibrosDefinidosTest, TheSummarisedJournalIsTheDetailedOnePerPeriodAndAccount)
{
    QMap<QString, Cifras> detallado, resumido;
    {
        wr_definido* r = abrir(QStringLiteral("wr_libro_diario_V190124"), periodos(1, 3));
        ASSERT_NE(r, nullptr);
        rt::DataWindow& dw = *r->dw_1();
        for (int f = 1; f <= dw.row_count(); ++f) {
            // The key joins the period's order and the account, such as "202502 1.1.01.01.001", so
            // one account gives a separate sum in each of the three months.
            Cifras& c = detallado[dw.get_item_string(f, u"orden") + u' ' + dw.get_item_string(f, u"cuenta")];
            c.debe += dec(dw, f, "debe");
            c.haber += dec(dw, f, "haber");
        }
        r->close();
    }
    wr_definido* r = abrir(QStringLiteral("wr_libro_diario_resumido"), periodos(1, 3));
    ASSERT_NE(r, nullptr);
    rt::DataWindow& dw = *r->dw_1();
    for (int f = 1; f <= dw.row_count(); ++f) {
        const QString clave = dw.get_item_string(f, u"orden") + u' ' + dw.get_item_string(f, u"cuenta");
        EXPECT_FALSE(resumido.contains(clave)) << "one row per period and account";
        // The previous balance is set to zero because the detailed journal has none either; the
        // map comparison includes that field.
        resumido[clave] = Cifras{Decimal(0), dec(dw, f, "debe"), dec(dw, f, "haber")};
    }
    // Comparing whole maps also finds a period and account present on one side alone.
    EXPECT_EQ(resumido, detallado);

    // Any row would serve; the middle one avoids relying on the first, which is where a row number
    // that was ignored could still seem right.
    const int fila = dw.row_count() / 2;
    dw.set_row(fila);
    // The double click is given with its row and column, and the posted work is then run, since
    // the ledger is looked for among the frame's sheets right afterwards. The last sheet is taken
    // to be the one just opened.
    dw.user_double_clicked({}, fila, QStringLiteral("cuenta"));
    rt::Application::process_posted();
    auto* marco = dynamic_cast<w_zudevirare_frame*>(marco_.get());
    auto* mayor = dynamic_cast<wr_definido*>(marco->sheets().last());
    ASSERT_NE(mayor, nullptr);
    ASSERT_EQ(mayor->class_name(), QStringLiteral("wr_libro_mayor_con_acumulado"));
    const QMap<QString, Cifras> cuentas = por_grupo(*mayor->dw_1(), "cuenta");
    // One account alone: the ledger must have received the row's account as its range and not the
    // whole chart.
    ASSERT_EQ(cuentas.keys(), QStringList{dw.get_item_string(fila, u"cuenta")});
    EXPECT_EQ(cuentas.first().debe, dec(dw, fila, "debe"));
    EXPECT_EQ(cuentas.first().haber, dec(dw, fila, "haber"));
    // The journal is closed after the ledger, since its DataWindow was still being read for the
    // comparison above.
    mayor->close();
    r->close();
}

// Every ledger layout gives each account the trial balance's row for the same periods: its
// previous balance, debits and credits, and its running balance ends at the closing balance.
TEST_P(LibrosDefinidosTest, EveryLedgerClosesAtTheTrialBalancesRow)
{
    // Starts at the fourth month so that the opening balances include movement of the same year as
    // well as of the year before.
    const int desde = 4, hasta = 6;
    const QMap<QString, Cifras> balance_ = balance(desde, hasta);
    ASSERT_FALSE(balance_.isEmpty());
    // There is no lower limit on the period. An account that moved in January and not in the range
    // still has a balance to open with, so it must appear in the ledgers with its opening row
    // alone.
    const std::int64_t cuentas =
        valor(QStringLiteral("SELECT COUNT(DISTINCT dd.idf_cuenta_contable) FROM detalles_de_documentos dd JOIN "
                             "documentos_contables d ON d.id_documento_contable = dd.idf_documento_contable JOIN "
                             "v_periodos_ordenados p ON p.id_periodo_mensual = d.idf_periodo_mensual WHERE dd.idf_empresa = ? "
                             "AND d.estado_del_documento = 'A' AND p.orden <= ?"),
              {empresa_, std::int32_t(ano_ * 100 + hasta)})
            .int_or(-1);
    // The flags say which further checks a layout can take: those without a running balance have
    // no `saldo` to evaluate, and just the one sorted by dates promises their order.
    struct Caso {
        const char* clase;
        bool acumulado; // a running balance column
        bool por_fecha; // lines by date within the account
    };
    const Caso casos[] = {
        {"wr_libro_mayor_con_acumulado", true, false},  {"wr_mayor_acumulado_v230321", true, false},
        {"wr_mayor_rango_periodos_v230321", true, false}, {"wr_mayor_acumulado_small_font", true, false},
        {"wr_libro_mayor", false, false},                {"wr_libro_mayor_orden_fechas", true, true},
        {"wr_movimiento_rango_cuentas2", true, false},   {"wr_libro_mayor_resumido", true, false},
        {"wr_libro_mayor_resumido_portrait", true, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.clase);
        QMap<QString, QString> t = periodos(desde, hasta);
        // The first and last accounts of the trial balance, so the range covers the whole chart
        // and no account is left out by the parameters.
        t.insert(QStringLiteral("cuenta_inicial"), balance_.firstKey());
        t.insert(QStringLiteral("cuenta_final"), balance_.lastKey());
        wr_definido* r = abrir(QString::fromLatin1(c.clase), t);
        ASSERT_NE(r, nullptr);
        rt::DataWindow& dw = *r->dw_1();
        QMap<QString, int> ultima;
        const QMap<QString, Cifras> mayor = por_grupo(dw, "cuenta", &ultima);
        // Needed beside the loop below, which visits what the ledger lists and would not notice an
        // account that is absent from it.
        EXPECT_EQ(mayor.size(), cuentas) << "every account with lines up to the last period";
        for (auto it = mayor.begin(); it != mayor.end(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            ASSERT_TRUE(balance_.contains(it.key()));
            EXPECT_EQ(*it, balance_[it.key()]);
            if (c.acumulado) {
                // The running balance is read at the account's last row. With an opening of 100,
                // debits of 50 and credits of 30 it must say "120.00" there, the closing balance
                // of the trial balance row.
                EXPECT_EQ(evaluar(dw, QStringLiteral("saldo"), ultima[it.key()]), balance_[it.key()].final_().to_string());
            }
        }
        if (c.por_fecha) {
            // Compares neighbouring rows of the same account, and leaves out pairs that include an
            // opening row, which is not a dated movement of the range.
            for (int f = 2; f <= dw.row_count(); ++f)
                if (dw.get_item_string(f, u"cuenta") == dw.get_item_string(f - 1, u"cuenta") &&
                    !dec(dw, f - 1, "clase_de_fila").is_zero() && !dec(dw, f, "clase_de_fila").is_zero()) {
                    EXPECT_LE(*dw.get_item_date(f - 1, u"fecha"), *dw.get_item_date(f, u"fecha")) << f;
                }
        }
        r->close();
    }
}

// A movement of one account takes the account and those below it: by periods or by the same
// months' dates it is the trial balance's row of that account.
TEST_P(LibrosDefinidosTest, AnAccountsMovementIsItsTrialBalanceRow)
{
    const int desde = 2, hasta = 5;
    const QMap<QString, Cifras> balance_ = balance(desde, hasta);
    // The first three parts of the account number: "1.1.01.02.001" gives "1.1.01". The summary
    // account makes the reports gather several accounts, while the bank's own account is the case
    // of a single one.
    const QString padre = cuenta_del_banco_.section(u'.', 0, 2);
    ASSERT_TRUE(balance_.contains(padre) && balance_.contains(cuenta_del_banco_));
    for (const QString& cuenta : {padre, cuenta_del_banco_}) {
        for (const char* clase : {"wr_libro_mayor_de_una_cuenta_portrait", "wr_movimiento_cuenta_contable_fechas",
                                  "wr_libro_mayor_de_una_cuenta_entre_dos_fechas",
                                  "wr_mov_cuenta_formato_mayor_con_fechas"}) {
            SCOPED_TRACE(cuenta.toStdString() + " " + clase);
            // One of the four layouts asks for periods and the rest for dates. Both describe the
            // same months, so a single trial balance serves to check them all.
            QMap<QString, QString> t = QLatin1String(clase) == u"wr_libro_mayor_de_una_cuenta_portrait"
                                           ? periodos(desde, hasta)
                                           : fechas(desde, hasta);
            t.insert(QStringLiteral("cuenta_inicial"), cuenta);
            wr_definido* r = abrir(QString::fromLatin1(clase), t);
            ASSERT_NE(r, nullptr);
            rt::DataWindow& dw = *r->dw_1();
            QMap<QString, int> ultima;
            // Grouped by the heading of the report and not by the account of each line: with a
            // summary account the lines belong to several accounts but must add up under one
            // heading.
            const QMap<QString, Cifras> una = por_grupo(dw, "cuenta_del_reporte", &ultima);
            ASSERT_EQ(una.size(), 1);
            EXPECT_TRUE(una.firstKey().startsWith(cuenta + QStringLiteral("  ")));
            EXPECT_EQ(una.first(), balance_[cuenta]);
            // There is a single group, so the last row of the report is also the last one of the
            // account.
            EXPECT_EQ(evaluar(dw, QStringLiteral("saldo"), dw.row_count()), balance_[cuenta].final_().to_string());
            r->close();
        }
    }
}

// The bank books end at the balance of the bank's ledger account, and show the voided cheque
// once, as "ANULADO" with no amount.
TEST_P(LibrosDefinidosTest, TheBankBooksEndAtTheBankAccountsBalanceAndShowTheVoidedCheque)
{
    const int desde = 2, hasta = 4;
    const QMap<QString, Cifras> balance_ = balance(desde, hasta);
    // Adds up everything on the account up to the last day of the range, with no lower limit, by
    // the documents' dates. The trial balance works by periods, so the assertion after it proves
    // that both ways give one figure before the reports are measured against it.
    const QString al_final = valor(QStringLiteral("SELECT CAST(SUM(dd.debe - dd.haber) AS NUMERIC(18,2)) FROM "
                                                  "detalles_de_documentos dd JOIN documentos_contables d ON "
                                                  "d.id_documento_contable = dd.idf_documento_contable JOIN cuentas_contables "
                                                  "c ON c.id_cuenta_contable = dd.idf_cuenta_contable WHERE dd.idf_empresa = ? "
                                                  "AND c.cuenta = ? AND d.estado_del_documento = 'A' AND d.fecha <= ?"),
                                   {empresa_, cuenta_del_banco_, QDate(ano_, hasta, 1).addMonths(1).addDays(-1)})
                                 .to_string();
    ASSERT_EQ(al_final, balance_[cuenta_del_banco_].final_().to_string());
    for (const char* clase : {"wr_estado_de_cuenta_bancos_portrait", "wr_cuentabancaria_portrait",
                              "wr_mov_cuentabancaria_periodo", "wr_mov_cuentabancaria_land_modif",
                              "wr_mov_cuentabancaria_2_cols"}) {
        SCOPED_TRACE(clase);
        // Just the first layout takes dates. The bank account itself is not typed here: `abrir`
        // gives it as a default.
        const bool por_fechas = QLatin1String(clase) == u"wr_estado_de_cuenta_bancos_portrait";
        wr_definido* r = abrir(QString::fromLatin1(clase), por_fechas ? fechas(desde, hasta) : periodos(desde, hasta));
        ASSERT_NE(r, nullptr);
        rt::DataWindow& dw = *r->dw_1();
        const QMap<QString, Cifras> banco = por_grupo(dw, "cuenta_bancaria");
        ASSERT_EQ(banco.size(), 1);
        // The bank's side of the report and the ledger account's row must agree in previous
        // balance, debits and credits, not merely in the final balance.
        EXPECT_EQ(banco.first(), balance_[cuenta_del_banco_]);
        EXPECT_EQ(evaluar(dw, QStringLiteral("saldo"), dw.row_count()), al_final);
        int anulados = 0;
        for (int f = 1; f <= dw.row_count(); ++f)
            if (dw.get_item_string(f, u"id_documento_contable") == anulado_) {
                // The voided cheque must be counted exactly once: a book that dropped it would
                // leave a hole in the cheque numbers, and one that joined it to its lines could
                // repeat it.
                ++anulados;
                EXPECT_EQ(dw.get_item_string(f, u"descripcion"), QStringLiteral("ANULADO"));
                EXPECT_TRUE(dec(dw, f, "debe").is_zero() && dec(dw, f, "haber").is_zero());
            }
        EXPECT_EQ(anulados, 1);
        r->close();
    }
}

// Each listing lists the documents of its filter once: its rows and its total are a plain
// count and sum over the documents (a voided one counted, with no amount), and its groups'
// subtotals add up to that total.
TEST_P(LibrosDefinidosTest, EachListingIsAPlainCountAndSumOfItsDocuments)
{
    const int desde = 2, hasta = 4;
    rt::Value tipo, nit;
    // The type of the voided cheque, so that the listings of one type are sure to contain it.
    ASSERT_EQ(conexion_->transaction()->select_into(
                  QStringLiteral("SELECT idf_tipo_de_documento FROM documentos_contables WHERE id_documento_contable = ?"),
                  {anulado_}, {tipo}),
              0);
    // The same limits that `fechas` types into the forms, as dates for the SQL. Both must be kept
    // alike or the count would cover other days than the report.
    const QDate inicio(ano_, desde, 1), fin = QDate(ano_, hasta, 1).addMonths(1).addDays(-1);
    // The supplier or customer with the most documents in the months.
    ASSERT_EQ(conexion_->transaction()->select_into(
                  QStringLiteral("SELECT FIRST 1 nit FROM documentos_contables WHERE idf_empresa = ? AND fecha BETWEEN ? AND ? "
                                 "AND nit IS NOT NULL GROUP BY nit ORDER BY COUNT(*) DESC, nit"),
                  {empresa_, inicio, fin}, {nit}),
              0);
    // Each case carries the form's parameters and the SQL filter that should select the same
    // documents. `args` must follow the placeholders: first the two limits, then the value of
    // `filtro` if there is one.
    struct Caso {
        const char* clase;
        const char* filtro; // over documentos_contables d and v_periodos_ordenados p
        QMap<QString, QString> parametros;
        rt::Args args;
    };
    const QString por_fechas = QStringLiteral("d.fecha BETWEEN ? AND ?");
    const QString por_periodos = QStringLiteral("p.orden BETWEEN ? AND ?");
    const rt::Args fechas_{inicio, fin};
    const rt::Args ordenes{std::int32_t(ano_ * 100 + desde), std::int32_t(ano_ * 100 + hasta)};
    // Takes the map by value and returns the changed copy, so a case can add one parameter without
    // touching the shared dates.
    const auto con = [](QMap<QString, QString> m, const QString& k, const QString& v) { m.insert(k, v); return m; };
    const Caso casos[] = {
        {"wr_listado_de_documentos", "", fechas(desde, hasta), fechas_},
        {"wr_listado_de_documentos_librado", "", fechas(desde, hasta), fechas_},
        {"wr_documentos_agrupados_tipo", "", fechas(desde, hasta), fechas_},
        {"wr_listado_docs_ctabancaria_por_tipo", " AND d.idf_cuentabancaria = ?", fechas(desde, hasta), fechas_ + rt::Args{banco_}},
        {"wr_listado_docs_ctabanc_tipo_librado", " AND d.idf_cuentabancaria = ?", fechas(desde, hasta), fechas_ + rt::Args{banco_}},
        {"wr_documentos_un_proveedor", " AND d.nit = ?", con(fechas(desde, hasta), "nit", nit.to_string()), fechas_ + rt::Args{nit}},
        {"wr_listado_de_documentos_un_tipo", " AND d.idf_tipo_de_documento = ?", con(fechas(desde, hasta), "documento", tipo.to_string()),
         fechas_ + rt::Args{tipo}},
        {"wr_listado_doc_un_tipo_fechaop", " AND d.idf_tipo_de_documento = ?", con(periodos(desde, hasta), "documento", tipo.to_string()),
         ordenes + rt::Args{tipo}},
        {"wr_documentos_un_proveedor_periodo", " AND d.nit = ?", con(periodos(desde, hasta), "nit", nit.to_string()),
         ordenes + rt::Args{nit}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.clase);
        // The presence of a start date among the parameters decides whether the query filters by
        // date or by period, so the two sides cannot disagree on it.
        const bool por_fecha = c.parametros.contains(QStringLiteral("fecha_inicio"));
        const QString sql = QStringLiteral("SELECT %1 FROM documentos_contables d JOIN v_periodos_ordenados p ON "
                                           "p.id_periodo_mensual = d.idf_periodo_mensual WHERE d.idf_empresa = ? AND ") +
                            (por_fecha ? por_fechas : por_periodos) + QString::fromLatin1(c.filtro);
        const rt::Args args = rt::Args{empresa_} + c.args;
        const std::int64_t documentos = valor(sql.arg(QStringLiteral("COUNT(*)")), args).int_or(-1);
        // A voided document adds zero here but still counts in the number of documents: two
        // documents of 100 and 50, the second voided, are a count of 2 and a sum of 100.00.
        const QString suma =
            valor(sql.arg(QStringLiteral("CAST(COALESCE(SUM(IIF(d.estado_del_documento = 'A', d.valor, 0)), 0) AS NUMERIC(18,2))")), args)
                .to_string();
        // The listings of one supplier or customer may not include the cheque, so whether to
        // expect it is asked of the database with the same filter and one more condition.
        const bool con_anulado = valor(sql.arg(QStringLiteral("COUNT(*)")) + QStringLiteral(" AND d.id_documento_contable = ?"),
                                       args + rt::Args{anulado_})
                                     .int_or(0) > 0;
        // Without documents the comparisons below would hold for an empty report.
        ASSERT_GT(documentos, 0);
        wr_definido* r = abrir(QString::fromLatin1(c.clase), c.parametros);
        ASSERT_NE(r, nullptr);
        rt::DataWindow& dw = *r->dw_1();
        EXPECT_EQ(dw.row_count(), documentos);
        EXPECT_EQ(evaluar(dw, QStringLiteral("total_valor"), 1), suma);
        // Both printed totals are evaluated at row 1, as they belong to the whole report.
        EXPECT_EQ(evaluar(dw, QStringLiteral("total_documentos"), 1), QString::number(documentos));
        QSet<QString> vistos;
        Decimal filas(0);
        int anulados = 0;
        for (int f = 1; f <= dw.row_count(); ++f) {
            const QString id = dw.get_item_string(f, u"id_documento_contable");
            EXPECT_FALSE(vistos.contains(id)) << "each document once";
            vistos.insert(id);
            // Added row by row apart from the report's own total, so an error in the total's
            // expression is not hidden by the rows or the other way round.
            filas += dec(dw, f, "valor");
            if (id == anulado_) {
                ++anulados;
                EXPECT_EQ(dw.get_item_string(f, u"descripcion"), QStringLiteral("ANULADO"));
                EXPECT_TRUE(dec(dw, f, "valor").is_zero());
            }
        }
        EXPECT_EQ(filas.to_string(), suma) << "the groups' subtotals add up to the total";
        // Zero is as strict as one: a listing whose filter leaves the cheque out must not show it.
        EXPECT_EQ(anulados, con_anulado ? 1 : 0);
        r->close();
    }
}

// The listings with accounting detail show each document's lines, which balance, once; the
// voided document stands once with no amount; the documents of an account move on it what the
// trial balance says.
TEST_P(LibrosDefinidosTest, ListingsWithAccountingDetailBalancePerDocument)
{
    const int desde = 2, hasta = 4;
    rt::Value tipo;
    ASSERT_EQ(conexion_->transaction()->select_into(
                  QStringLiteral("SELECT idf_tipo_de_documento FROM documentos_contables WHERE id_documento_contable = ?"),
                  {anulado_}, {tipo}),
              0);
    // The third period is the cheque's own, so the report of one period must include it. The other
    // ranges run from month 2 to 4 and contain it as well.
    QMap<QString, QString> un_tipo = fechas(desde, hasta), un_periodo{{"periodo_inicio", periodo(3)}}, del_banco = periodos(desde, hasta);
    un_tipo.insert(QStringLiteral("documento"), tipo.to_string());
    del_banco.insert(QStringLiteral("cuentabancaria"), banco_);
    const struct {
        const char* clase;
        QMap<QString, QString> parametros;
    } casos[] = {{"wr_detalle_contable_de_un_banco", fechas(desde, hasta)},
                 {"wr_detalle_contable_de_un_tipo_de_documento", un_tipo},
                 {"wr_listado_un_periodo", del_banco},
                 {"wr_asientos_periodo_formato2", un_periodo}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.clase);
        wr_definido* r = abrir(QString::fromLatin1(c.clase), c.parametros);
        ASSERT_NE(r, nullptr);
        rt::DataWindow& dw = *r->dw_1();
        ASSERT_GT(dw.row_count(), 0);
        QMap<QString, Cifras> documentos;
        QString anterior;
        for (int f = 1; f <= dw.row_count(); ++f) {
            const QString id = dw.get_item_string(f, u"id_documento_contable");
            // When the document changes, the new one must not have been seen before. This is what
            // tells a listing with its lines together from one where a document comes back further
            // down.
            if (id != anterior) {
                EXPECT_FALSE(documentos.contains(id)) << "a document's lines come together";
                anterior = id;
            }
            Cifras& d = documentos[id];
            d.debe += dec(dw, f, "debe");
            d.haber += dec(dw, f, "haber");
            ++d.lineas;
        }
        for (auto it = documentos.begin(); it != documentos.end(); ++it) {
            // The status is asked of the database and not deduced from the amounts, so a voided
            // document that printed its lines would fail here.
            if (valor(QStringLiteral("SELECT estado_del_documento FROM documentos_contables WHERE id_documento_contable = ?"),
                      {it.key()})
                    .to_string() == u"N") {
                EXPECT_EQ(it->lineas, 1);
                EXPECT_TRUE(it->debe.is_zero() && it->haber.is_zero());
                continue;
            }
            const rt::Args id{it.key()};
            // Compared with all the lines of the document, not just those on the bank's account:
            // the listing of one bank account must still show the whole entry.
            EXPECT_EQ(it->debe.to_string(), valor(QStringLiteral("SELECT CAST(SUM(debe) AS NUMERIC(18,2)) FROM "
                                                                 "detalles_de_documentos WHERE idf_documento_contable = ?"), id)
                                                .to_string());
            EXPECT_EQ(it->debe, it->haber) << it.key().toStdString();
            // The row count catches what the sums cannot, such as a line of zero amounts dropped
            // or one split in two.
            EXPECT_EQ(it->lineas, valor(QStringLiteral("SELECT COUNT(*) FROM detalles_de_documentos WHERE "
                                                       "idf_documento_contable = ?"), id).int_or(-1));
        }
        // Just these two filters, by the cheque's type and by its period, are required to show it.
        // Wherever else it appears, the loop above already holds it to one row without amounts.
        if (QLatin1String(c.clase) == u"wr_detalle_contable_de_un_tipo_de_documento" ||
            QLatin1String(c.clase) == u"wr_asientos_periodo_formato2") {
            EXPECT_TRUE(documentos.contains(anulado_));
        }
        r->close();
    }

    // The documents of one account, by periods or by the same months' dates.
    const QMap<QString, Cifras> balance_ = balance(desde, hasta);
    for (const char* clase : {"wr_listado_doctos_cuenta_contable", "wr_listado_x_cuenta_contable_periodo"}) {
        SCOPED_TRACE(clase);
        // The bank's ledger account is asked for, by dates in one layout and by periods in the
        // other, so both totals have the same trial balance row to meet.
        QMap<QString, QString> t = QLatin1String(clase) == u"wr_listado_doctos_cuenta_contable" ? fechas(desde, hasta)
                                                                                               : periodos(desde, hasta);
        t.insert(QStringLiteral("cuenta_inicial"), cuenta_del_banco_);
        wr_definido* r = abrir(QString::fromLatin1(clase), t);
        ASSERT_NE(r, nullptr);
        rt::DataWindow& dw = *r->dw_1();
        EXPECT_EQ(evaluar(dw, QStringLiteral("total_debe"), 1), balance_[cuenta_del_banco_].debe.to_string());
        EXPECT_EQ(evaluar(dw, QStringLiteral("total_haber"), 1), balance_[cuenta_del_banco_].haber.to_string());
        QSet<QString> vistos;
        for (int f = 1; f <= dw.row_count(); ++f)
            vistos.insert(dw.get_item_string(f, u"id_documento_contable"));
        // Here a row is a document and not a line, so a document with two lines on the account
        // must still take one row.
        EXPECT_EQ(vistos.size(), dw.row_count()) << "each document once";
        EXPECT_TRUE(vistos.contains(anulado_)) << "the voided cheque was drawn on the bank";
        r->close();
    }
}

// The catalogues list every account once; the PUC and cash-flow ones put each in one group.
TEST_P(LibrosDefinidosTest, EveryCatalogueListsEachAccountOnce)
{
    // All accounts of the company, summary and detail alike, since a catalogue leaves none out.
    const std::int64_t cuentas =
        valor(QStringLiteral("SELECT COUNT(*) FROM cuentas_contables WHERE idf_empresa = ?"), {empresa_}).int_or(-1);
    for (const char* clase : {"wr_nomenclatura_operacion", "wr_nomenclatura_jerarquia_validacion", "wr_nomenclatura_puc",
                              "wr_nomenclatura_fde"}) {
        SCOPED_TRACE(clase);
        wr_definido* r = abrir(QString::fromLatin1(clase), {});
        ASSERT_NE(r, nullptr);
        rt::DataWindow& dw = *r->dw_1();
        QSet<QString> vistas;
        for (int f = 1; f <= dw.row_count(); ++f)
            vistas.insert(dw.get_item_string(f, u"cuenta"));
        EXPECT_EQ(dw.row_count(), cuentas);
        // The number of rows alone would not be enough: one account repeated and another missing
        // would still give the right count.
        EXPECT_EQ(vistas.size(), cuentas);
        // Describe answers "!" for an object the layout does not have, so the printed total is
        // checked just where there is one.
        if (dw.describe(QStringLiteral("total_cuentas.name")) != u"!") {
            EXPECT_EQ(evaluar(dw, QStringLiteral("total_cuentas"), 1), QString::number(cuentas));
        }
        r->close();
    }
}

// The hierarchy's view marks exactly an orphan, a level its mask does not give and a detail
// account with accounts below it; the gap report finds exactly the missing numbers.
TEST_P(LibrosDefinidosTest, TheHierarchyViewAndTheGapReportFindExactlyTheFixturesFaults)
{
    rt::Transaction& tr = *conexion_->transaction();
    rt::Value padre, tipo_de_cuenta;
    // A summary account below the first level, taken in order of number. Changing its mark to
    // detail is enough to plant the fault, because the accounts under it stay where they are.
    ASSERT_EQ(tr.select_into(QStringLiteral("SELECT FIRST 1 c.cuenta, c.idf_tipo_de_cuenta FROM cuentas_contables c "
                                            "WHERE c.idf_empresa = ? AND c.totalizadora = 'S' AND c.nivel > 1 ORDER BY c.cuenta"),
                             {empresa_}, {padre, tipo_de_cuenta}),
              0);
    // A summary account made a detail one under its accounts; an orphan of level 3; a number
    // of level 2 kept at level 4.
    ASSERT_EQ(tr.execute(QStringLiteral("UPDATE cuentas_contables SET totalizadora = 'N' WHERE idf_empresa = ? AND cuenta = ?"),
                         {empresa_, padre}),
              0);
    // Both new accounts are written as detail ones; the parent is a parameter and is left null in
    // the two cases.
    const QString insertar = QStringLiteral("INSERT INTO cuentas_contables (id_cuenta_contable, idf_empresa, cuenta, nombre, nivel, "
                                            "idf_cuenta_padre, idf_tipo_de_cuenta, totalizadora) VALUES (?, ?, ?, ?, ?, ?, ?, 'N')");
    ASSERT_EQ(tr.execute(insertar, {QStringLiteral("PRUEBA-HUERFANA"), empresa_, QStringLiteral("9.9.99"),
                                    QStringLiteral("Huérfana"), std::int32_t(3), rt::Value(), tipo_de_cuenta}),
              0);
    // This one breaks two rules at once: a number of two parts kept at level 4, and no parent. The
    // remark expected below therefore joins both sentences.
    ASSERT_EQ(tr.execute(insertar, {QStringLiteral("PRUEBA-NIVEL"), empresa_, QStringLiteral("8.8"), QStringLiteral("Mal nivel"),
                                    std::int32_t(4), rt::Value(), tipo_de_cuenta}),
              0);
    // Numbers 1 to 10 of a type of its own but 4, 7 and 8, and two it cannot follow.
    ASSERT_EQ(tr.execute(QStringLiteral("INSERT INTO tipos_de_documento (id_tipo_de_documento, idf_empresa, nombre_corto, nombre) "
                                        "VALUES ('PRUEBA-TIPO', ?, 'PRUEBA', 'Tipo de prueba')"),
                         {empresa_}),
              0);
    // Following 1, 2, 3, 5, 6, 9, 10 leaves out 4 and then 7 and 8, three numbers in two gaps.
    // "A-11" is not numeric and the empty one is stored as null, which makes the two documents
    // that are not checked.
    const QStringList numeros{"1", "2", "3", "5", "6", "9", "10", "A-11", ""};
    // Each document takes the next sequence of its period through the subquery, so it does not
    // clash with the documents the books already have there. That is also why the period's key is
    // passed twice.
    for (int k = 0; k < numeros.size(); ++k)
        ASSERT_EQ(tr.execute(QStringLiteral("INSERT INTO documentos_contables (id_documento_contable, idf_empresa, idf_periodo_mensual, "
                                            "secuencia_mes_fiscal, idf_tipo_de_documento, fecha, numero) VALUES (?, ?, ?, "
                                            "(SELECT COALESCE(MAX(secuencia_mes_fiscal), 0) + 1 FROM documentos_contables WHERE "
                                            "idf_periodo_mensual = ?), 'PRUEBA-TIPO', ?, ?)"),
                             {QStringLiteral("PRUEBA-DOC-%1").arg(k), empresa_, periodo(5), periodo(5), QDate(ano_, 5, 10),
                              numeros[k].isEmpty() ? rt::Value() : rt::Value(numeros[k])}),
                  0)
            << tr.sql_err_text().toStdString();
    ASSERT_EQ(tr.commit(), 0);

    wr_definido* r = abrir(QStringLiteral("wr_nomenclatura_jerarquia_validacion"), {});
    ASSERT_NE(r, nullptr);
    QMap<QString, QString> observadas;
    // Only accounts with a remark are kept, so the comparison of the maps also proves that the
    // rest of the chart is shown without one.
    for (int f = 1; f <= r->dw_1()->row_count(); ++f)
        if (const QString o = r->dw_1()->get_item_string(f, u"observacion").trimmed(); !o.isEmpty())
            observadas.insert(r->dw_1()->get_item_string(f, u"cuenta"), o);
    r->close();
    EXPECT_EQ(observadas, (QMap<QString, QString>{
                              {padre.to_string(), QStringLiteral("Cuenta de detalle con subcuentas.")},
                              {QStringLiteral("9.9.99"), QStringLiteral("Cuenta sin cuenta madre.")},
                              {QStringLiteral("8.8"), QStringLiteral("Cuenta sin cuenta madre. El nivel no corresponde a la máscara.")},
                          }));

    // The documents are dated 10 May, so the range of that month is enough.
    QMap<QString, QString> t = fechas(5, 5);
    t.insert(QStringLiteral("documento"), QStringLiteral("PRUEBA-TIPO"));
    r = abrir(QStringLiteral("wr_doctos_un_tipo_fallas_correlativo"), t);
    ASSERT_NE(r, nullptr);
    rt::DataWindow& dw = *r->dw_1();
    QStringList faltantes;
    for (int f = 1; f <= dw.row_count(); ++f)
        faltantes << dw.get_item_string(f, u"faltantes").trimmed() + u'|' + dw.get_item_string(f, u"omitidos");
    EXPECT_EQ(faltantes, (QStringList{"4|0", "7 al 8|0", "Documentos con número vacío o no numérico, no revisados|2"}));
    // The total counts the missing numbers, 1 for the first gap and 2 for the second, and not the
    // rows.
    EXPECT_EQ(evaluar(dw, QStringLiteral("total_cantidad"), 1), QStringLiteral("3"));
    // The header names the type, not its key.
    EXPECT_TRUE(dw.describe("t_parametros.text").contains(QStringLiteral("Tipo de documento: PRUEBA Tipo de prueba;")))
        << dw.describe("t_parametros.text").toStdString();
    r->close();
}

// The matrices of a year: the net one's row total is the account's movement of the year, the
// balance one's last month and total are its closing balance, the debits and credits are the
// trial balance's.
TEST_P(LibrosDefinidosTest, TheYearsMatricesAreTheTrialBalancesRows)
{
    // The number of the year's last period: where the year has a closing period after December,
    // the balance must include it, as a matrix of the whole year does.
    const std::int64_t ultimo =
        valor(QStringLiteral("SELECT MAX(correlativo) FROM v_periodos_ordenados WHERE idf_empresa = ? AND ano = ?"),
              {empresa_, std::int32_t(ano_)})
            .int_or(12);
    const QMap<QString, Cifras> balance_ = balance(1, int(ultimo));
    const QString ano = valor(QStringLiteral("SELECT id_periodo_anual FROM periodos_anuales WHERE idf_empresa = ? AND ano = ?"),
                              {empresa_, std::int32_t(ano_)})
                            .to_string();
    const QMap<QString, QString> t{{"ano", ano}};
    // Opens a matrix and hands each row to `cada` with the trial balance figures of its account.
    // An account absent from the trial balance gets zeros, so the matrix must show it without
    // movement. A fatal assert here leaves the lambda and not the test.
    const auto filas = [&](const char* clase, auto&& cada) {
        wr_definido* r = abrir(QString::fromLatin1(clase), t);
        ASSERT_NE(r, nullptr);
        rt::DataWindow& dw = *r->dw_1();
        ASSERT_GT(dw.row_count(), 0);
        for (int f = 1; f <= dw.row_count(); ++f) {
            const QString cuenta = dw.get_item_string(f, u"cuenta");
            SCOPED_TRACE(cuenta.toStdString());
            cada(dw, f, balance_.value(cuenta));
        }
        r->close();
    };
    filas("wr_neto_mensual_de_cuentas_por_ano", [](rt::DataWindow& dw, int f, const Cifras& c) {
        // Debits less credits without the previous balance: 50 and 30 give 20 whatever the account
        // opened with.
        EXPECT_EQ(dec(dw, f, "total"), c.debe - c.haber);
    });
    // Debits and credits side by side under each month, their months the account's.
    filas("wr_cargos_y_abonos_mensuales", [](rt::DataWindow& dw, int f, const Cifras& c) {
        Decimal debe, haber;
        // The month columns are found by name: "c_3_1" holds the debits of the third month and
        // "c_3_2" its credits. The final digit decides the side, so the sums do not depend on how
        // many months the matrix has.
        for (const rt::DwColumn& k : dw.definition().columns)
            if (k.name.startsWith(u"c_"))
                (k.name.endsWith(u"_1") ? debe : haber) += dw.get_item_decimal(f, k.name).value_or(Decimal(0));
        EXPECT_EQ(debe, c.debe);
        EXPECT_EQ(haber, c.haber);
        EXPECT_EQ(dw.describe(QStringLiteral("c_1_1_t.text")), QStringLiteral("Cargos"));
        EXPECT_EQ(dw.describe(QStringLiteral("c_1_2_t.text")), QStringLiteral("Abonos"));
    });
    filas("wr_saldos_mensuales_de_cuentas", [](rt::DataWindow& dw, int f, const Cifras& c) {
        // Balances are cumulative, so the row's total is the closing balance and not the sum of
        // the months, which would count the previous balance once for each.
        EXPECT_EQ(dec(dw, f, "total"), c.final_());
        int meses = 0;
        // Counts the month columns the matrix really made, so the last one is named without
        // assuming twelve.
        for (const rt::DwColumn& k : dw.definition().columns)
            meses += k.name.startsWith(u"c_") ? 1 : 0;
        EXPECT_EQ(dec(dw, f, "total"), dec(dw, f, QStringLiteral("c_%1").arg(meses).toLatin1().constData())) << "the last month's";
    });
}

// Each month of the VAT books moves the VAT account by its VAT column; every row's parts add up
// to its total; the per-branch books add up to the company's; the quadratic reconciliation's
// inflows less outflows are what the bank accounts moved.
TEST_P(LibrosDefinidosTest, TheVatBooksMoveTheVatAccountsAndTheQuadraticReconciliationTheBanks)
{
    const int desde = 1, hasta = 3;
    // Pairs a book with a per-branch book, the VAT account and the letter of the book. `signo`
    // turns the account's movement, debits less credits, into the book's sign: sales with 120.00
    // of VAT move the account by -120.00, hence the -1 for sales.
    struct Libro {
        const char* clase;
        const char* sucursal;
        const char* cuenta;
        const char* libro;
        int signo;
    };
    // The discontinued books too, each beside a per-branch book.
    for (const Libro& l : {Libro{"wr_iva_credito_v4", "wr_iva_credito_v4_sucursal", "1.1.04.01.001", "C", 1},
                           Libro{"wr_iva_debito_v2", "wr_iva_debito_v2_sucursal", "2.1.02.01.001", "V", -1},
                           Libro{"wr_iva_credito", "wr_iva_credito_v3_sucursal", "1.1.04.01.001", "C", 1},
                           Libro{"wr_iva_credito_v2", "wr_iva_credito_v3_sucursal", "1.1.04.01.001", "C", 1},
                           Libro{"wr_iva_credito_v3", "wr_iva_credito_v3_sucursal", "1.1.04.01.001", "C", 1},
                           Libro{"wr_iva_debito", "wr_iva_debito_v2_sucursal", "2.1.02.01.001", "V", -1}}) {
        SCOPED_TRACE(l.clase);
        QMap<QString, Decimal> por_mes;
        Decimal total;
        wr_definido* r = abrir(QString::fromLatin1(l.clase), periodos(desde, hasta));
        ASSERT_NE(r, nullptr);
        rt::DataWindow& dw = *r->dw_1();
        for (int f = 1; f <= dw.row_count(); ++f) {
            // The five parts without VAT plus the VAT itself must give the total of the row, so no
            // amount is lost or printed twice among the columns.
            Decimal partes;
            for (const char* c : {"bienes", "servicios", "combustibles", "importaciones", "exentos", "iva"})
                partes += dec(dw, f, c);
            EXPECT_EQ(partes, dec(dw, f, "total")) << f;
            // The key is the period's order as text, such as "202501"; the loop over the months
            // builds the same text to look it up.
            por_mes[dw.get_item_string(f, u"orden")] += dec(dw, f, "iva");
            total += dec(dw, f, "total");
        }
        r->close();
        for (int m = desde; m <= hasta; ++m) {
            // Months are compared one by one, so an invoice printed in the wrong month fails even
            // if the quarter's total is right. A month without rows counts as zero.
            EXPECT_EQ(por_mes.value(QString::number(ano_ * 100 + m)) * Decimal(l.signo), movido(l.cuenta, l.libro, m)) << m;
        }
        QMap<QString, QString> todas = periodos(desde, hasta);
        todas.insert(QStringLiteral("sucursal"), QString());
        r = abrir(QString::fromLatin1(l.sucursal), todas);
        ASSERT_NE(r, nullptr);
        Decimal por_sucursales;
        for (int f = 1; f <= r->dw_1()->row_count(); ++f)
            por_sucursales += dec(*r->dw_1(), f, "total");
        // Compared with the total of the whole-company book gathered above, which is why that sum
        // is kept after its report is closed.
        EXPECT_EQ(por_sucursales, total);
        r->close();
    }

    // The reconciliation is opened for the last month of the range alone, and the SQL below uses
    // the same period. Transfers between two bank accounts cancel out in the SQL sum, so they must
    // do so in the report too.
    wr_definido* r = abrir(QStringLiteral("wr_ccuadratica_det_mes_v230619"), {{"periodo_inicio", periodo(hasta)}});
    ASSERT_NE(r, nullptr);
    Decimal neto;
    for (int f = 1; f <= r->dw_1()->row_count(); ++f)
        neto += dec(*r->dw_1(), f, "ingresos") - dec(*r->dw_1(), f, "egresos");
    r->close();
    const rt::Value bancos =
        valor(QStringLiteral("SELECT CAST(COALESCE(SUM(dd.debe - dd.haber), 0) AS NUMERIC(18,2)) FROM detalles_de_documentos dd "
                             "JOIN documentos_contables d ON d.id_documento_contable = dd.idf_documento_contable "
                             "WHERE dd.idf_empresa = ? AND d.estado_del_documento = 'A' AND d.idf_periodo_mensual = ? AND "
                             "dd.idf_cuenta_contable IN (SELECT idf_cuenta_contable FROM cuentas_bancarias WHERE idf_empresa = ?)"),
              {empresa_, periodo(hasta), empresa_});
    // Inflows less outflows against debits less credits of all the company's bank accounts, with
    // voided documents left out of the sum.
    EXPECT_EQ(neto, *bancos.to_decimal());
}

// The matrices of purchases and of sales: each row's total is its months', and each month's
// column adds up to that month's total in the VAT book (dollar invoices in quetzales, credit
// notes taking away).
TEST_P(LibrosDefinidosTest, ThePurchasesAndSalesMatricesAddUpToTheVatBooksMonths)
{
    const int desde = 1, hasta = 12;
    // Each matrix has a VAT book that lists the same documents: purchases by supplier and sales by
    // customer.
    for (const auto& [matriz, libro] : {std::pair{"wrc_compras_x_proveedor_mes", "wr_iva_credito_v4"},
                                        std::pair{"wrc_ventas_x_cliente_mes", "wr_iva_debito_v2"}}) {
        SCOPED_TRACE(matriz);
        QMap<QString, Decimal> por_mes; // by the period's order, yyyymm
        wr_definido* r = abrir(QString::fromLatin1(libro), periodos(desde, hasta));
        ASSERT_NE(r, nullptr);
        // A voided document's row has no amount, and a month of voided ones only has no column.
        for (int f = 1; f <= r->dw_1()->row_count(); ++f)
            if (!dec(*r->dw_1(), f, "total").is_zero())
                por_mes[r->dw_1()->get_item_string(f, u"orden")] += dec(*r->dw_1(), f, "total");
        r->close();
        ASSERT_FALSE(por_mes.isEmpty());

        r = abrir(QString::fromLatin1(matriz), periodos(desde, hasta));
        ASSERT_NE(r, nullptr);
        rt::DataWindow& dw = *r->dw_1();
        ASSERT_GT(dw.row_count(), 0);
        // One slot for each month with amounts. The k-th column of the matrix is matched with the
        // k-th key of the map, so a month without a column must not be in the map either; the
        // filter on zero totals above sees to that.
        QList<Decimal> columnas(por_mes.size());
        Decimal total;
        for (int f = 1; f <= dw.row_count(); ++f) {
            Decimal fila;
            for (int k = 1; k <= columnas.size(); ++k) {
                // A supplier without purchases in a month leaves the cell empty, which counts as
                // zero.
                const Decimal v = dw.get_item_decimal(f, QStringLiteral("c_%1").arg(k)).value_or(Decimal(0));
                fila += v;
                columnas[k - 1] += v;
            }
            EXPECT_EQ(fila, dec(dw, f, "total")) << dw.get_item_string(f, u"nit").toStdString();
            total += fila;
        }
        ASSERT_EQ(columnas.size(), por_mes.size());
        // The keys are six digits, year and month, so the map's text order is also the order in
        // time and position k is the same month on both sides.
        for (qsizetype k = 0; k < columnas.size(); ++k)
            EXPECT_EQ(columnas[k], std::next(por_mes.begin(), k).value()) << std::next(por_mes.begin(), k).key().toStdString();
        EXPECT_EQ(evaluar(dw, QStringLiteral("total_total"), 1), total.to_string());
        r->close();
    }
}

// Payables and receivables at the end of the first quarter and of the year, on each side: the
// parties' balances, the open charges by document and the ageing add up to the same, each
// party's statement ends at its balance, and the total is the balance of the side's control
// accounts (types 0001 and 0002). The books post to those accounts only from the side's charges and credits (purchases, small taxpayers' invoices,
// withholdings and cheques to suppliers; sales, exports and collections in either currency),
// so the whole balance must be there; an entry of no side on them would show up here.
TEST_P(LibrosDefinidosTest, ThePayablesAndReceivablesAreTheControlAccountsBalance)
{
    // March and December, so the balances are taken once with much of the year still to come and
    // once with all of it.
    for (const int mes : {3, 12}) {
        const QDate al = QDate(ano_, mes, 1).addMonths(1).addDays(-1);
        for (const QString& lado : {QStringLiteral("P"), QStringLiteral("C")}) {
            SCOPED_TRACE(lado.toStdString() + " " + al.toString(Qt::ISODate).toStdString());
            // Opens a report for the side and adds up one of its columns. The side travels in the
            // application message, which is written again before each opening so that no report
            // depends on what an earlier one left there.
            const auto suma = [&](const char* clase, const char* columna) {
                rt::Application::instance().message().string_parm = lado;
                wr_definido* r = abrir(QString::fromLatin1(clase), {{"fecha_final", al.toString(Qt::ISODate)}});
                EXPECT_NE(r, nullptr) << clase;
                Decimal s;
                for (int f = 1; r && f <= r->dw_1()->row_count(); ++f)
                    s += dec(*r->dw_1(), f, columna);
                if (r)
                    r->close();
                return s;
            };
            // Each party's statement from the year's first month ends at its balance.
            rt::Application::instance().message().string_parm = lado;
            wr_definido* r = abrir(QStringLiteral("wr_saldos_cxx_consolidado"), {{"fecha_final", al.toString(Qt::ISODate)}});
            ASSERT_NE(r, nullptr);
            QMap<QString, Decimal> por_parte;
            // Parties whose balance is zero are left out here and erased from the statements
            // further down, so that a settled party may appear in one report and not in the other.
            for (int f = 1; f <= r->dw_1()->row_count(); ++f)
                if (!dec(*r->dw_1(), f, "saldo_quetzales").is_zero())
                    por_parte[r->dw_1()->get_item_string(f, u"nit")] += dec(*r->dw_1(), f, "saldo_quetzales");
            r->close();
            rt::Application::instance().message().string_parm = lado;
            r = abrir(QStringLiteral("wr_edc_cxx_v2_2columnasv2"), periodos(1, mes));
            ASSERT_NE(r, nullptr);
            QMap<QString, Decimal> estados;
            // The running balance replaces the earlier one at each row, so what remains is the
            // balance at the party's last row.
            for (int f = 1; f <= r->dw_1()->row_count(); ++f)
                estados[r->dw_1()->get_item_string(f, u"nit")] = Decimal::parse(evaluar(*r->dw_1(), QStringLiteral("saldo"), f)).value_or(Decimal(0));
            r->close();
            // `erase` returns the next element, which keeps the iterator valid while entries are
            // removed.
            for (auto it = estados.begin(); it != estados.end();)
                it = it->is_zero() ? estados.erase(it) : std::next(it);
            // The parties are compared first: the loop after it goes over one of the maps and
            // would not see a party that is in the other alone.
            EXPECT_EQ(estados.keys(), por_parte.keys());
            for (auto it = por_parte.begin(); it != por_parte.end(); ++it)
                EXPECT_EQ(estados.value(it.key()), it.value()) << it.key().toStdString();

            const Decimal partes = suma("wr_saldos_cxx_consolidado", "saldo_quetzales");
            // Zero would make the three reports agree without proving anything.
            EXPECT_FALSE(partes.is_zero());
            EXPECT_EQ(suma("wr_saldos_de_proveedores", "saldo_quetzales"), partes);
            EXPECT_EQ(suma("wr_bas_cxx", "total"), partes);
            // Payables are of credit nature, so the sign is turned for side P and both sides give
            // a positive debt. The side is the first argument because its placeholder is in the
            // SELECT list, ahead of the filters.
            const rt::Value control = valor(
                QStringLiteral("SELECT CAST(COALESCE(SUM(IIF(? = 'P', dd.haber - dd.debe, dd.debe - dd.haber)), 0) AS NUMERIC(18,2)) "
                               "FROM detalles_de_documentos dd JOIN documentos_contables d ON d.id_documento_contable = "
                               "dd.idf_documento_contable JOIN v_tipo_de_cuenta v ON v.id_cuenta_contable = dd.idf_cuenta_contable "
                               "WHERE dd.idf_empresa = ? AND d.estado_del_documento = 'A' AND d.fecha <= ? AND v.idf_tipo_de_cuenta = ?"),
                {lado, empresa_, al, lado == u"P" ? QStringLiteral("0001") : QStringLiteral("0002")});
            EXPECT_EQ(*control.to_decimal(), partes);
        }
    }
}

// Rows of the database, each as its values.
QList<QList<rt::Value>> filas_de(rt::Transaction& tr, const QString& sql, const rt::Args& args)
{
    // Reads through a statement of its own and copies each row out, so the result stays valid
    // while the caller runs updates on the same transaction.
    QList<QList<rt::Value>> out;
    rt::Statement s(tr, sql);
    EXPECT_EQ(s.open(args), 0) << tr.sql_err_text().toStdString();
    QList<rt::Value> f;
    while (s.fetch(f) == 0)
        out << f;
    return out;
}

// A document of a VAT book in quetzales at its rate, read from the documents themselves.
const char k_documentos_del_libro[] =
    "SELECT d.id_documento_contable, d.estado_del_documento, CAST(ROUND(d.valor * d.tasa_de_cambio, 2) AS NUMERIC(18,2)), "
    "CAST(ROUND(d.iva * d.tasa_de_cambio, 2) AS NUMERIC(18,2)), d.nit, d.serie, d.numero, d.valor, d.iva, d.fecha "
    "FROM documentos_contables d JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento "
    "WHERE d.idf_empresa = ? AND d.idf_periodo_mensual = ? AND t.libro = ? ORDER BY d.id_documento_contable";

// The month of the last year whose book has the most numbered documents of a party.
int mes_mas_lleno(rt::Transaction& tr, const QString& empresa, int ano, const char* libro)
{
    // The active documents with number and NIT are counted by month and the fullest wins; between
    // equal months the earlier is taken, which keeps the choice repeatable. The year is the one
    // passed in, in both kinds of books.
    rt::Value mes;
    EXPECT_EQ(tr.select_into(QStringLiteral("SELECT FIRST 1 pm.correlativo FROM documentos_contables d JOIN tipos_de_documento t ON "
                                            "t.id_tipo_de_documento = d.idf_tipo_de_documento JOIN periodos_mensuales pm ON "
                                            "pm.id_periodo_mensual = d.idf_periodo_mensual JOIN periodos_anuales pa ON pa.id_periodo_anual = "
                                            "pm.idf_periodo_anual WHERE d.idf_empresa = ? AND pa.ano = ? AND t.libro = ? AND "
                                            "d.estado_del_documento = 'A' AND d.numero IS NOT NULL AND d.nit IS NOT NULL "
                                            "GROUP BY pm.correlativo ORDER BY COUNT(*) DESC, pm.correlativo"),
                             {empresa, std::int32_t(ano), QString::fromLatin1(libro)}, {mes}),
              0);
    return int(mes.int_or(1));
}

// Works on purchases and on sales in turn: one document is given a type that subtracts and another
// is voided, and the year's book must follow. The amounts are read before the changes, so the
// expected total is worked out from the originals and not from the report's own view.
TEST_P(LibrosDefinidosTest, CreditNotesSubtractAndVoidedDocumentsShowNothingInTheVatBooks)
{
    rt::Transaction& tr = *conexion_->transaction();
    for (const char* libro : {"C", "V"}) {
        SCOPED_TRACE(libro);
        QList<QList<rt::Value>> todos;
        // The columns are used by position from here on: 0 the key, 1 the status, 2 and 3 the
        // value and the VAT in quetzales, 4 the NIT, 5 the series, 6 the number, 7 and 8 the value
        // and the VAT in the document's own currency, 9 the date.
        for (int m = 1; m <= 12; ++m)
            todos << filas_de(tr, QString::fromLatin1(k_documentos_del_libro), {empresa_, periodo(m), QString::fromLatin1(libro)});
        QList<QList<rt::Value>> docs;
        for (const auto& d : todos)
            if (d[1].to_string() == u"A")
                docs << d;
        // One becomes the note, one is voided and at least one must remain as it was.
        ASSERT_GE(docs.size(), 3);
        // The first document becomes a credit note of a type of its own, the second is voided.
        const QString nota = docs[0][0].to_string(), anulado = docs[1][0].to_string();
        // A type for each book, "NCRE-C" and "NCRE-V", since the loop inserts one in each pass and
        // the key must not repeat. Its `signo_iva` of -1 is what makes the book subtract.
        const QString tipo = QStringLiteral("NCRE-%1").arg(QString::fromLatin1(libro));
        ASSERT_EQ(tr.execute(QStringLiteral("INSERT INTO tipos_de_documento (id_tipo_de_documento, idf_empresa, nombre_corto, "
                                            "nombre, libro, signo_iva, clase_sat) VALUES (?, ?, ?, 'Nota de crédito', ?, -1, 'NCRE')"),
                             {tipo, empresa_, tipo, QString::fromLatin1(libro)}),
                  0)
            << tr.sql_err_text().toStdString();
        ASSERT_EQ(tr.execute(QStringLiteral("UPDATE documentos_contables SET idf_tipo_de_documento = ? WHERE id_documento_contable = ?"),
                             {tipo, nota}),
                  0)
            << tr.sql_err_text().toStdString();
        ASSERT_EQ(tr.execute(QStringLiteral("UPDATE documentos_contables SET estado_del_documento = 'N' WHERE id_documento_contable = ?"),
                             {anulado}),
                  0);
        ASSERT_EQ(tr.commit(), 0);
        Decimal esperado;
        for (const auto& d : todos)
            if (d[0].to_string() != anulado && d[1].to_string() == u"A")
                esperado += d[0].to_string() == nota ? -*d[2].to_decimal() : *d[2].to_decimal();

        wr_definido* r = abrir(QString::fromLatin1(*libro == 'C' ? "wr_iva_credito_v4" : "wr_iva_debito_v2"), periodos(1, 12));
        ASSERT_NE(r, nullptr);
        rt::DataWindow& dw = *r->dw_1();
        Decimal total;
        int vistos = 0;
        for (int f = 1; f <= dw.row_count(); ++f) {
            const QString id = dw.get_item_string(f, u"id_documento_contable");
            total += dec(dw, f, "total");
            if (id == nota) {
                ++vistos;
                // The note keeps a positive value in the table; the book turns the sign of both
                // its total and its VAT.
                EXPECT_EQ(dec(dw, f, "total"), -*docs[0][2].to_decimal());
                EXPECT_EQ(dec(dw, f, "iva"), -*docs[0][3].to_decimal());
            } else if (id == anulado) {
                ++vistos;
                EXPECT_EQ(dw.get_item_string(f, u"nombre"), u"ANULADO");
                for (const char* c : {"bienes", "servicios", "combustibles", "importaciones", "exentos", "iva", "total"})
                    EXPECT_TRUE(dec(dw, f, c).is_zero()) << c;
            }
        }
        r->close();
        // Both documents must be listed: a book that hid the voided one would still have the right
        // total.
        EXPECT_EQ(vistos, 2);
        EXPECT_EQ(total, esperado);
    }
}

// The VAT books' split of one document: each taxable part less its share of the VAT, the cents
// of the rounding in the last part the document has, never under imports it has none of.
TEST_P(LibrosDefinidosTest, TheVatSplitsRoundingCentStaysInThePartsTheDocumentHas)
{
    // Rewrites one sales document for each case and reads the split from the view, inside a single
    // transaction that is rolled back at the end. Nothing is committed, so the view must be read
    // through this same transaction.
    rt::Transaction& tr = *conexion_->transaction();
    const auto docs = filas_de(tr, QString::fromLatin1(k_documentos_del_libro),
                               {empresa_, periodo(mes_mas_lleno(tr, empresa_, ano_, "V")), QStringLiteral("V")});
    // Any active document of the month will do; the loop keeps the last one.
    QString id;
    for (const auto& d : docs)
        if (d[1].to_string() == u"A")
            id = d[0].to_string();
    ASSERT_FALSE(id.isEmpty());
    // The inputs are amounts with VAT included, as the document stores them; the second group
    // holds the amounts without it, as the book prints them.
    struct Caso {
        const char* nombre;
        const char *valor, *bienes, *servicios, *combustibles, *importaciones, *iva;
        // bienes, servicios, combustibles, importaciones, exentos as the book shows them
        const char *b, *s, *c, *i, *e;
    };
    // In the first case the VAT of 10.71 leaves 89.29 for two equal parts: goods get 50.00 - 5.36
    // = 44.64 and services the remaining 44.65. With three parts, 29.76 twice leaves 29.77 for
    // fuel. In the exempt case 150.00 - 112.00 = 38.00 has no VAT, and with no taxable part at all
    // 112.00 - 12.00 = 100.00 is exempt.
    const Caso casos[] = {
        {"goods and services, no imports", "100.00", "50.00", "50.00", "0", "0", "10.71", "44.64", "44.65", "0", "0", "0"},
        {"three parts", "100.00", "33.33", "33.33", "33.34", "0", "10.71", "29.76", "29.76", "29.77", "0", "0"},
        {"goods and imports", "112.00", "56.00", "0", "0", "56.00", "12.00", "50.00", "0", "0", "50.00", "0"},
        {"goods only, part exempt", "150.00", "112.00", "0", "0", "0", "12.00", "100.00", "0", "0", "0", "38.00"},
        {"VAT without a taxable part", "112.00", "0", "0", "0", "0", "12.00", "0", "0", "0", "0", "100.00"},
    };
    const auto d = [](const char* t) { return *Decimal::parse(QString::fromLatin1(t)); };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The exchange rate is set to 1 so that the book's quetzales are the amounts written here,
        // whatever currency the chosen document was in.
        ASSERT_EQ(tr.execute(QStringLiteral("UPDATE documentos_contables SET valor = ?, bienes = ?, servicios = ?, combustibles = ?, "
                                            "importaciones = ?, iva = ?, tasa_de_cambio = 1 WHERE id_documento_contable = ?"),
                             {d(c.valor), d(c.bienes), d(c.servicios), d(c.combustibles), d(c.importaciones), d(c.iva), id}),
                  0)
            << tr.sql_err_text().toStdString();
        const auto fila = filas_de(tr, QStringLiteral("SELECT bienes, servicios, combustibles, importaciones, exentos, iva, total "
                                                      "FROM v_iva_de_documentos WHERE id_documento_contable = ?"),
                                   {id});
        ASSERT_EQ(fila.size(), 1);
        // In the order of the SELECT list above; the last two, VAT and total, must come back as
        // they went in.
        const char* esperado[] = {c.b, c.s, c.c, c.i, c.e, c.iva, c.valor};
        Decimal partes;
        for (int k = 0; k < 7; ++k) {
            EXPECT_EQ(*fila[0][k].to_decimal(), d(esperado[k])) << k;
            // The seventh column is the total itself, so it is left out of the sum that has to
            // equal it.
            partes += k < 6 ? *fila[0][k].to_decimal() : Decimal(0);
        }
        EXPECT_EQ(partes, d(c.valor));
    }
    // Leaves the document as it was.
    tr.rollback();
}

// A month entered through the CSV import: its documents of the VAT books carry the split their
// lines imply, so the books move the VAT accounts as the lines do; where the file does not say
// how the value splits, the import says which document and what it took.
TEST_P(LibrosDefinidosTest, ACsvImportedMonthsVatBooksMoveItsVatAccounts)
{
    rt::Transaction& tr = *conexion_->transaction();
    const int mes = 12;
    // The month is marked as open before the import, and committed so that the window finds it so.
    ASSERT_EQ(tr.execute(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = 'S' WHERE id_periodo_mensual = ?"), {periodo(mes)}), 0);
    ASSERT_EQ(tr.commit(), 0);
    QTemporaryDir dir;
    const QString fecha = QDate(ano_, mes, 15).toString(QStringLiteral("dd/MM/yyyy"));
    // Writes a file in the temporary folder with $F replaced by the fifteenth of the month, which
    // lets the same texts serve books of different years.
    const auto escribir = [&](const QString& nombre, const QString& texto) {
        QFile f(dir.filePath(nombre));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QString(texto).replace(QStringLiteral("$F"), fecha).toUtf8());
        return f.fileName();
    };
    // Goods 52,000 and services 5,000 with their VAT, split by the file; a purchase the file does
    // not split nor value; a sale of goods and services whose VAT rounds; an entry of no book.
    const QString bueno = escribir(QStringLiteral("mes.csv"), QStringLiteral(
        "fecha,tipo,numero,descripcion,cuenta,debe,haber,valor,bienes,servicios\n"
        "$F,COMPRA,X-1,Compra mixta,1.1.03.01.001,52000.00,,63840.00,58240.00,5600.00\n"
        "$F,COMPRA,X-1,Compra mixta,6.1.01.01.001,5000.00,,,,\n"
        "$F,COMPRA,X-1,Compra mixta,1.1.04.01.001,6840.00,,,,\n"
        "$F,COMPRA,X-1,Compra mixta,2.1.01.01.001,,63840.00,,,\n"
        "$F,COMPRA,X-2,Compra sin reparto,1.1.03.01.001,100.00,,,,\n"
        "$F,COMPRA,X-2,Compra sin reparto,1.1.04.01.001,12.00,,,,\n"
        "$F,COMPRA,X-2,Compra sin reparto,2.1.01.01.001,,112.00,,,\n"
        "$F,VENTA,X-3,Venta mixta,1.1.02.01.001,100.00,,100.00,50.00,50.00\n"
        "$F,VENTA,X-3,Venta mixta,4.1.01.01.001,,44.64,,,\n"
        "$F,VENTA,X-3,Venta mixta,4.1.01.01.002,,44.65,,,\n"
        "$F,VENTA,X-3,Venta mixta,2.1.02.01.001,,10.71,,,\n"
        "$F,PARTIDA,X-4,Traslado,1.1.01.01.001,5.00,,,,\n"
        "$F,PARTIDA,X-4,Traslado,1.1.01.01.002,,5.00,,,\n"));
    auto* w = dynamic_cast<w_importar_documentos_csv*>(rt::Window::open(QStringLiteral("w_importar_documentos_csv")));
    ASSERT_NE(w, nullptr);

    // A split of an entry of no book, and parts above the value, are refused.
    w->sle_archivo()->setText(escribir(QStringLiteral("malo.csv"), QStringLiteral(
        "fecha,tipo,numero,descripcion,cuenta,debe,haber,valor,bienes,servicios\n"
        "$F,PARTIDA,M-1,Traslado,1.1.01.01.001,5.00,,,5.00,\n"
        "$F,PARTIDA,M-1,Traslado,1.1.01.01.002,,5.00,,,\n"
        "$F,COMPRA,M-2,Compra,1.1.03.01.001,100.00,,112.00,100.00,50.00\n"
        "$F,COMPRA,M-2,Compra,1.1.04.01.001,12.00,,,,\n"
        "$F,COMPRA,M-2,Compra,2.1.01.01.001,,112.00,,,\n")));
    // Validation alone, without importing. The two faulty documents give one fault apiece,
    // although they take up five lines between them.
    const QList<w_importar_documentos_csv::Falta> faltas = w->of_validar();
    ASSERT_EQ(faltas.size(), 2);
    EXPECT_EQ(w->dw_errores()->horizontalHeaderItem(1)->text(), QStringLiteral("Error"));
    EXPECT_EQ(faltas[0].linea, 2);
    EXPECT_EQ(faltas[0].texto, QStringLiteral("Los documentos de tipo «PARTIDA» no van a los libros de IVA: no llevan bienes."));
    EXPECT_EQ(faltas[1].linea, 4);
    // Goods of 100.00 and services of 50.00 are 150.00, above the document's value of 112.00; the
    // message has to name that sum.
    EXPECT_TRUE(faltas[1].texto.contains(QStringLiteral("150.00"))) << faltas[1].texto.toStdString();

    w->sle_archivo()->setText(bueno);
    // The same window now validates the good file, so the faults of the previous one must be gone
    // from its result.
    ASSERT_TRUE(w->of_validar().isEmpty());
    ASSERT_EQ(w->of_supuestos().size(), 1);
    ASSERT_EQ(w->dw_errores()->rowCount(), 1);
    // One grid shows faults or assumptions, and its heading says which; it read "Error" for the
    // refused file.
    EXPECT_EQ(w->dw_errores()->horizontalHeaderItem(1)->text(), QStringLiteral("Supuesto"));
    EXPECT_EQ(w->dw_errores()->item(0, 1)->text(), w->of_supuestos()[0].texto);
    EXPECT_TRUE(w->st_resumen()->text().endsWith(QStringLiteral("De 1 documento se supuso la distribución del IVA: vea la lista.")))
        << w->st_resumen()->text().toStdString();
    EXPECT_EQ(w->of_supuestos()[0].linea, 6);
    EXPECT_TRUE(w->of_supuestos()[0].texto.contains(QStringLiteral("X-2"))) << w->of_supuestos()[0].texto.toStdString();
    EXPECT_TRUE(w->of_supuestos()[0].texto.contains(QStringLiteral("bienes")));
    EXPECT_TRUE(w->of_supuestos()[0].texto.contains(QStringLiteral("112.00")));
    {
        rt::testing::Answers usuario;
        // Two boxes are expected during the import and both are answered with the first button.
        usuario.box(1).box(1);
        ASSERT_FALSE(w->of_importar().isEmpty());
    }
    w->close();

    // The imported documents as the books print them: bienes, servicios, importaciones, exentos, iva, total.
    const QMap<QString, QStringList> esperado{{"X-1", {"52000.00", "5000.00", "0.00", "0.00", "6840.00", "63840.00"}},
                                              {"X-2", {"100.00", "0.00", "0.00", "0.00", "12.00", "112.00"}},
                                              {"X-3", {"44.64", "44.65", "0.00", "0.00", "10.71", "100.00"}}};
    // Filled in the order of the column list below, which must match the order of the values in
    // `esperado`.
    QMap<QString, QStringList> visto;
    for (const auto& [clase, libro, cuenta, signo] : {std::tuple{"wr_iva_credito_v4", "C", "1.1.04.01.001", 1},
                                                      std::tuple{"wr_iva_debito_v2", "V", "2.1.02.01.001", -1}}) {
        SCOPED_TRACE(clase);
        wr_definido* r = abrir(QString::fromLatin1(clase), periodos(mes, mes));
        ASSERT_NE(r, nullptr);
        rt::DataWindow& dw = *r->dw_1();
        Decimal iva;
        for (int f = 1; f <= dw.row_count(); ++f) {
            iva += dec(dw, f, "iva");
            const QString numero = dw.get_item_string(f, u"numero");
            // Just the imported documents are compared one by one, since the month may hold
            // others; the VAT, on the contrary, is added over all the rows, because the account's
            // movement includes them all.
            if (esperado.contains(numero))
                for (const char* c : {"bienes", "servicios", "importaciones", "exentos", "iva", "total"})
                    visto[numero] << dec(dw, f, c).to_string();
        }
        r->close();
        // X-4 moves cash and belongs to no VAT book, so it must not disturb either side of this
        // comparison.
        EXPECT_EQ(iva * Decimal(signo), movido(cuenta, libro, mes));
    }
    EXPECT_EQ(visto, esperado);
}

// Documents typed in "Ingreso de documentos", as a bookkeeper types them: the lines with the
// VAT on its account and the value split in the "IVA" window. Each stands in its VAT book with
// the VAT its lines move, and the month's book adds up to what the trial balance shows on the
// VAT account; the ledger shows each line as typed.
TEST_P(LibrosDefinidosTest, DocumentsTypedInTheDocumentWindowCarryTheirVatIntoTheBooksAndTheirLinesIntoTheLedger)
{
    // The documents go through the window itself, key by key, and are then looked for in three
    // reports: the VAT books, the trial balance and the ledger.
    rt::Transaction& tr = *conexion_->transaction();
    const int mes = 12;
    ASSERT_EQ(tr.execute(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = 'S' WHERE id_periodo_mensual = ?"), {periodo(mes)}), 0);
    ASSERT_EQ(tr.commit(), 0);
    struct Linea {
        const char *cuenta, *debe, *haber;
    };
    // `bienes` and `servicios` are what the user types, VAT included; `b` and `s` are what the
    // book prints without it. For T-2, 1120 and 560 become 1000.00 and 500.00 with 180.00 of VAT.
    // An empty string means that the field is not typed.
    struct Caso {
        const char* nombre;
        const char* tipo;
        const char* numero;
        std::vector<Linea> lineas;
        const char *bienes, *servicios;
        // as the book shows it: goods, services, VAT, total
        const char *b, *s, *iva, *total;
    };
    const Caso casos[] = {
        {"a purchase of goods", "Factura de compra", "T-1",
         {{"1.1.03.01.001", "1000", ""}, {"1.1.04.01.001", "120", ""}, {"2.1.01.01.001", "", "1120"}},
         "1120", "", "1000.00", "0.00", "120.00", "1120.00"},
        {"a purchase of goods and services", "Factura de compra", "T-2",
         {{"1.1.03.01.001", "1000", ""}, {"6.1.02.01.001", "500", ""}, {"1.1.04.01.001", "180", ""}, {"2.1.01.01.001", "", "1680"}},
         "1120", "560", "1000.00", "500.00", "180.00", "1680.00"},
        {"a cash sale", "Factura de venta al contado", "T-3",
         {{"1.1.01.01.001", "1120", ""}, {"4.1.01.01.001", "", "1000"}, {"2.1.02.01.001", "", "120"}},
         "1120", "", "1000.00", "0.00", "120.00", "1120.00"},
    };
    auto* w = dynamic_cast<w_documentos_contables*>(rt::Window::open_with_parm(QStringLiteral("w_documentos_contables"), QString()));
    ASSERT_NE(w, nullptr);
    const QString nombre_del_mes = valor(QStringLiteral("SELECT nombre FROM periodos_mensuales WHERE id_periodo_mensual = ?"), {periodo(mes)}).to_string();
    // The month is searched by the beginning of its text, as the list may show more than the
    // period's name. The assertion after it makes sure that the right period was chosen, since a
    // text not found would leave no selection.
    w->ddlb_periodo()->setCurrentIndex(w->ddlb_periodo()->findText(nombre_del_mes, Qt::MatchStartsWith));
    ASSERT_EQ(w->periodo(), periodo(mes));
    // From the key of each saved document to the case's name, which is how its rows are recognised
    // later among those already in the month.
    QMap<QString, QString> llaves;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        rt::testing::User::click(w->uo_botones()->boton(1)); // Nuevo
        rt::Application::process_posted();
        rt::DataWindow& cabecera = *w->dw_2();
        rt::DataWindow& lineas = *w->dw_3();
        ASSERT_TRUE(escribir_en_celda(cabecera, 1, QStringLiteral("idf_tipo_de_documento"), QString::fromUtf8(c.tipo)));
        ASSERT_TRUE(escribir_en_celda(cabecera, 1, QStringLiteral("numero"), QString::fromLatin1(c.numero)));
        ASSERT_TRUE(escribir_en_celda(cabecera, 1, QStringLiteral("descripcion"), QString::fromUtf8(c.nombre)));
        // A new document already has its first line, so F4 is pressed from the second on. The row
        // count is checked before typing: a line that was not added would otherwise send the
        // account into the wrong row.
        for (std::size_t i = 0; i < c.lineas.size(); ++i) {
            if (i > 0) {
                rt::testing::User::key(lineas, Qt::Key_F4);
                rt::Application::process_posted();
            }
            const int fila = int(i) + 1;
            ASSERT_EQ(lineas.row_count(), fila);
            ASSERT_TRUE(escribir_en_celda(lineas, fila, QStringLiteral("cuenta"), QString::fromLatin1(c.lineas[i].cuenta)));
            // A line has an amount on one side alone, and an empty debit means that it goes to the
            // credit.
            const bool debe = *c.lineas[i].debe != 0;
            ASSERT_TRUE(escribir_en_celda(lineas, fila, QString::fromLatin1(debe ? "debe" : "haber"),
                                          QString::fromLatin1(debe ? c.lineas[i].debe : c.lineas[i].haber)));
        }
        // The value is typed after the lines and before the VAT window is opened, which then has
        // both at hand.
        ASSERT_TRUE(escribir_en_celda(cabecera, 1, QStringLiteral("valor"), QString::fromLatin1(c.total)));
        rt::Application::process_posted();
        rt::testing::Answers usuario;
        // The handler is registered before the click that opens the window, because it has to run
        // while that window is open.
        usuario.drive(QStringLiteral("w_iva_de_documento"), [&](rt::Window& ventana) {
            auto& v = dynamic_cast<w_iva_de_documento&>(ventana);
            rt::DataWindow& g = *v.dw_1();
            // The VAT comes already worked out from the lines typed so far, and the handler types
            // the split alone.
            EXPECT_EQ(g.get_item_decimal(1, u"iva"), Decimal::parse(QString::fromLatin1(c.iva))) << "the VAT its lines move";
            EXPECT_TRUE(escribir_en_celda(g, 1, QStringLiteral("bienes"), QString::fromLatin1(c.bienes)));
            if (*c.servicios) {
                EXPECT_TRUE(escribir_en_celda(g, 1, QStringLiteral("servicios"), QString::fromLatin1(c.servicios)));
            }
            rt::testing::User::click(v.pb_ok());
        });
        rt::testing::User::click(w->cb_iva());
        // Saves the document. The proof is in the lines after it: no box appeared, every prepared
        // answer was used and the document now has a key.
        rt::testing::User::key(cabecera, Qt::Key_F11);
        rt::Application::process_posted();
        EXPECT_TRUE(usuario.all_used());
        EXPECT_TRUE(usuario.boxes().isEmpty()) << usuario.boxes().value(0).text.toStdString();
        ASSERT_FALSE(w->documento().isEmpty());
        llaves.insert(w->documento(), QString::fromUtf8(c.nombre));
    }
    w->close();
    rt::Application::process_posted();

    // Each in its book with the hand VAT; the month's books add up to the VAT accounts' rows.
    const QMap<QString, Cifras> saldos = balance(mes, mes);
    QStringList vistos;
    // VAT on purchases is debited to its account and VAT on sales credited, so each book is
    // compared with a different side of its row.
    for (const auto& [clase, cuenta, de_la_cuenta] :
         {std::tuple{"wr_iva_credito_v4", "1.1.04.01.001", saldos.value(QStringLiteral("1.1.04.01.001")).debe},
          std::tuple{"wr_iva_debito_v2", "2.1.02.01.001", saldos.value(QStringLiteral("2.1.02.01.001")).haber}}) {
        SCOPED_TRACE(clase);
        wr_definido* r = abrir(QString::fromLatin1(clase), periodos(mes, mes));
        ASSERT_NE(r, nullptr);
        rt::DataWindow& dw = *r->dw_1();
        Decimal iva;
        for (int f = 1; f <= dw.row_count(); ++f) {
            iva += dec(dw, f, "iva");
            // Documents that were in the month before have no entry in the map and give an empty
            // name, which matches no case; their VAT is still in the sum.
            const QString nombre = llaves.value(dw.get_item_string(f, u"id_documento_contable"));
            for (const Caso& c : casos) {
                if (nombre != QString::fromUtf8(c.nombre))
                    continue;
                SCOPED_TRACE(c.nombre);
                vistos << nombre;
                EXPECT_EQ(dec(dw, f, "bienes").to_string(), QString::fromLatin1(c.b));
                EXPECT_EQ(dec(dw, f, "servicios").to_string(), QString::fromLatin1(c.s));
                EXPECT_EQ(dec(dw, f, "iva").to_string(), QString::fromLatin1(c.iva));
                EXPECT_EQ(dec(dw, f, "total").to_string(), QString::fromLatin1(c.total));
            }
        }
        r->close();
        EXPECT_EQ(iva, de_la_cuenta) << cuenta;
    }
    // The three documents once each, between the two books: two purchases and one sale.
    EXPECT_EQ(vistos.size(), 3);

    // The ledger shows each typed line under its account with the amount typed, and each
    // account's month is its trial balance row.
    QMap<QString, QString> tecleado; // "document, account" → "debit/credit" as typed
    // Amounts are typed as "1000" and printed with two decimals, so they are rescaled first: the
    // line reads "1000.00/0.00". The key joins document and account, which is enough because no
    // case uses an account twice.
    for (const Caso& c : casos)
        for (const Linea& l : c.lineas)
            tecleado.insert(QString::fromUtf8(c.nombre) + QStringLiteral(", ") + QString::fromLatin1(l.cuenta),
                            Decimal::parse(QString::fromLatin1(*l.debe ? l.debe : "0"))->rescaled(2).to_string() + u'/'
                                + Decimal::parse(QString::fromLatin1(*l.haber ? l.haber : "0"))->rescaled(2).to_string());
    QMap<QString, QString> t = periodos(mes, mes);
    t.insert(QStringLiteral("cuenta_inicial"), saldos.firstKey());
    t.insert(QStringLiteral("cuenta_final"), saldos.lastKey());
    wr_definido* mayor = abrir(QStringLiteral("wr_libro_mayor_con_acumulado"), t);
    ASSERT_NE(mayor, nullptr);
    rt::DataWindow& dw = *mayor->dw_1();
    QMap<QString, QString> en_el_mayor;
    for (int f = 1; f <= dw.row_count(); ++f) {
        const QString nombre = llaves.value(dw.get_item_string(f, u"id_documento_contable"));
        // Rows of other documents are skipped; just what was typed here is compared line by line.
        if (!nombre.isEmpty())
            en_el_mayor.insert(nombre + QStringLiteral(", ") + dw.get_item_string(f, u"cuenta"),
                               dec(dw, f, "debe").to_string() + u'/' + dec(dw, f, "haber").to_string());
    }
    EXPECT_EQ(en_el_mayor, tecleado);
    // The same report also has to agree by account with the trial balance, now with all the
    // documents of the month.
    const QMap<QString, Cifras> por_cuenta = por_grupo(dw, "cuenta");
    for (auto it = por_cuenta.begin(); it != por_cuenta.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(*it, saldos.value(it.key()));
    }
    mayor->close();
}

// A day's sales numbered 4, 0005, 39, 40, 99 and 100, written in another order: the VAT books
// list them by value, as the ledger orders numbers, and the daily book's line runs from the
// first to the last of them. Once "100" is reversed on the same day ("R-100"), the line still
// runs from 4 to 100 and counts six documents, its amounts without the reversed sale.
TEST_P(LibrosDefinidosTest, TheVatBooksOrderAndRangeADaysNumbersByTheirValue)
{
    // The sales are written through the writer class and not through the window, since what is
    // tested is how the books sort and range their numbers.
    rt::Transaction& tr = *conexion_->transaction();
    const int mes = 12;
    ASSERT_EQ(tr.execute(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = 'S' WHERE id_periodo_mensual = ?"), {periodo(mes)}), 0);
    const auto cuenta = [&](const char* numero) {
        return valor(QStringLiteral("SELECT id_cuenta_contable FROM cuentas_contables WHERE idf_empresa = ? AND cuenta = ?"),
                     {empresa_, QString::fromLatin1(numero)})
            .to_string();
    };
    const QString venta = valor(QStringLiteral("SELECT id_tipo_de_documento FROM tipos_de_documento WHERE idf_empresa = ? AND nombre_corto = 'VENTA'"),
                                {empresa_})
                              .to_string();
    // The key of sale "100", kept for the reversal further down.
    QString el_100;
    for (const QString& numero : {QStringLiteral("100"), QStringLiteral("40"), QStringLiteral("0005"), QStringLiteral("99"),
                                  QStringLiteral("4"), QStringLiteral("39")}) {
        // Each sale is 112 of cash against 100 of income and 12 of VAT. The key is left empty and
        // read back from `d` after writing, so `d` cannot be constant.
        qz::EscritorDeDocumentos::Documento d{
            .id_documento_contable = {},
            .idf_empresa = empresa_,
            .idf_periodo_mensual = periodo(mes),
            .idf_tipo_de_documento = venta,
            .fecha = QDate(ano_, mes, 28),
            .numero = numero,
            .descripcion = QStringLiteral("Venta ") + numero,
            .usuario = QStringLiteral("admin"),
            .lineas = {{.idf_cuenta_contable = cuenta("1.1.01.01.001"), .debe = Decimal(112)},
                       {.idf_cuenta_contable = cuenta("4.1.01.01.001"), .haber = Decimal(100)},
                       {.idf_cuenta_contable = cuenta("2.1.02.01.001"), .haber = Decimal(12)}},
        };
        // An empty answer means that the document was written; otherwise the text says what was
        // wrong and the failure shows it.
        ASSERT_EQ(qz::EscritorDeDocumentos(tr).escribir(d), QString());
        if (numero == u"100")
            el_100 = d.id_documento_contable;
        // Series ZZ sets these six apart from the sales the month already has. Value and goods are
        // filled here because the VAT books print them from the document and not from its lines.
        ASSERT_EQ(tr.execute(QStringLiteral("UPDATE documentos_contables SET serie = 'ZZ', valor = 112, bienes = 112 WHERE id_documento_contable = ?"),
                             {d.id_documento_contable}),
                  0);
    }
    ASSERT_EQ(tr.commit(), 0);

    // Sorted as text they would come as 0005, 100, 39, 4, 40, 99, so this order proves that the
    // value is compared, while "0005" keeps its zeros when printed.
    const QStringList en_orden{QStringLiteral("4"),  QStringLiteral("0005"), QStringLiteral("39"),
                               QStringLiteral("40"), QStringLiteral("99"),   QStringLiteral("100")};
    for (const char* clase : {"wr_iva_debito_v2", "wr_iva_debito_v2_sucursal"}) {
        SCOPED_TRACE(clase);
        wr_definido* r = abrir(QString::fromLatin1(clase), periodos(mes, mes));
        ASSERT_NE(r, nullptr);
        QStringList vistos;
        for (int f = 1; f <= r->dw_1()->row_count(); ++f)
            if (r->dw_1()->get_item_string(f, u"serie") == u"ZZ")
                vistos << r->dw_1()->get_item_string(f, u"numero");
        r->close();
        EXPECT_EQ(vistos, en_orden);
    }
    // The daily books' line of the series: from 4 to 100, six documents, and their total.
    const auto por_dia = [&](const Decimal& total) {
        // Checks the line of the series in both daily books against a total. It is called before
        // and after the reversal, and just the total changes between the two calls.
        for (const char* clase : {"wr_iva_debito_v2_por_dia", "wr_iva_debito_v2_sucursal_por_dia"}) {
            SCOPED_TRACE(clase);
            wr_definido* r = abrir(QString::fromLatin1(clase), periodos(mes, mes));
            ASSERT_NE(r, nullptr);
            const int f = fila_con(*r->dw_1(), QStringLiteral("serie"), QStringLiteral("ZZ"));
            ASSERT_GT(f, 0);
            EXPECT_EQ(r->dw_1()->get_item_string(f, u"del_numero"), QStringLiteral("4"));
            EXPECT_EQ(r->dw_1()->get_item_string(f, u"al_numero"), QStringLiteral("100"));
            EXPECT_EQ(dec(*r->dw_1(), f, "documentos"), Decimal(6));
            EXPECT_EQ(dec(*r->dw_1(), f, "total"), total);
            r->close();
        }
    };
    // Six sales of 112 are 672.
    por_dia(Decimal(672));

    // The reversal is dated on the same day, so it falls in the same daily line. It takes back
    // 112, which leaves 560, while the first and last numbers and the count stay as they were.
    revertir_por_la_ventana(tr, el_100, QDate(ano_, mes, 28));
    EXPECT_EQ(valor(QStringLiteral("SELECT numero || ' ' || serie FROM documentos_contables WHERE idf_documento_revertido = ?"), {el_100})
                  .to_string(),
              QStringLiteral("R-100 ZZ"));
    SCOPED_TRACE("with 100 reversed");
    por_dia(Decimal(560));
}

// A cheque of the bank account reversed through "Consulta y reversión": the reversal carries
// the bank account, so the account's listing by type shows it taking the cheque's amount back
// (the pair adds up to nothing) and the listing with accounting detail shows its lines.
TEST_P(LibrosDefinidosTest, AReversedChequeTakesItsAmountBackInTheBankListings)
{
    rt::Transaction& tr = *conexion_->transaction();
    // April, away from the third month, whose cheque the fixture has voided.
    const int mes = 4;
    const QString cheque = valor(QStringLiteral("SELECT FIRST 1 d.id_documento_contable FROM documentos_contables d JOIN tipos_de_documento t "
                                                "ON t.id_tipo_de_documento = d.idf_tipo_de_documento WHERE d.idf_empresa = ? "
                                                "AND d.idf_periodo_mensual = ? AND t.nombre_corto = 'CHEQUE' AND d.idf_cuentabancaria = ? "
                                                "AND d.estado_del_documento = 'A' AND d.valor > 0 ORDER BY d.fecha, d.id_documento_contable"),
                                 {empresa_, periodo(mes), banco_})
                               .to_string();
    ASSERT_FALSE(cheque.isEmpty());
    ASSERT_EQ(tr.execute(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = 'S' WHERE id_periodo_mensual = ?"), {periodo(mes)}), 0);
    ASSERT_EQ(tr.commit(), 0);
    const Decimal monto = *valor(QStringLiteral("SELECT valor FROM documentos_contables WHERE id_documento_contable = ?"), {cheque}).to_decimal();
    const QDate fin = QDate(ano_, mes, 1).addMonths(1).addDays(-1);
    // What the listing adds up for the month, by the documents themselves.
    const auto del_mes = [&] {
        // A voided document adds nothing and a reversal, recognised by the document it refers to,
        // adds its value with the sign turned. A cheque of 500 and its reversal thus give 500 -
        // 500 = 0.
        return *valor(QStringLiteral("SELECT CAST(COALESCE(SUM(IIF(d.estado_del_documento = 'N', 0, "
                                     "IIF(d.idf_documento_revertido IS NULL, d.valor, -d.valor))), 0) AS NUMERIC(18,2)) "
                                     "FROM documentos_contables d WHERE d.idf_empresa = ? AND d.idf_cuentabancaria = ? "
                                     "AND d.fecha BETWEEN ? AND ?"),
                      {empresa_, banco_, QDate(ano_, mes, 1), fin})
                    .to_decimal();
    };
    // Taken before the reversal, as the reference for how far the month's sum has to fall.
    const Decimal antes = del_mes();

    // Dated on the last day of the cheque's own month, so that both documents fall inside the
    // range of the listings.
    revertir_por_la_ventana(tr, cheque, fin);
    const QString reversion =
        valor(QStringLiteral("SELECT id_documento_contable FROM documentos_contables WHERE idf_documento_revertido = ? AND idf_cuentabancaria = ?"),
              {cheque, banco_})
            .to_string();
    ASSERT_FALSE(reversion.isEmpty()) << "the reversal carries the cheque's bank account";
    // Proves first on the tables that the reversal has the value and the bank account it needs;
    // after this a difference can only come from the listing.
    EXPECT_EQ(del_mes(), antes - monto);

    wr_definido* r = abrir(QStringLiteral("wr_listado_docs_ctabancaria_por_tipo"), fechas(mes, mes));
    ASSERT_NE(r, nullptr);
    rt::DataWindow& dw = *r->dw_1();
    Decimal total, par;
    for (int f = 1; f <= dw.row_count(); ++f) {
        total += dec(dw, f, "valor");
        const QString id = dw.get_item_string(f, u"id_documento_contable");
        // The pair is added up apart from the total: the total could be right through two errors
        // that cancel out.
        if (id == cheque || id == reversion)
            par += dec(dw, f, "valor");
    }
    // The reversal must be present, because a listing that left out both documents would also give
    // a pair of zero.
    EXPECT_EQ(fila_con(dw, QStringLiteral("id_documento_contable"), reversion) > 0, true);
    EXPECT_EQ(par, Decimal(0)) << "the cheque and its reversal";
    EXPECT_EQ(total, antes - monto);
    r->close();

    r = abrir(QStringLiteral("wr_detalle_contable_de_un_banco"), fechas(mes, mes));
    ASSERT_NE(r, nullptr);
    EXPECT_GT(fila_con(*r->dw_1(), QStringLiteral("id_documento_contable"), reversion), 0) << "the reversal's lines";
    r->close();
}

// "Proveedores mayores" counts a supplier's purchases: a voided one is none, so a supplier
// whose only purchase was voided is not listed, while one with a purchase is, with it alone.
TEST_P(LibrosDefinidosTest, AVoidedPurchaseIsNoDocumentOfTheMajorSuppliers)
{
    rt::Transaction& tr = *conexion_->transaction();
    // The month with the most purchases, so that there are two active ones to take.
    const int mes = mes_mas_lleno(tr, empresa_, ano_, "C");
    QStringList compras;
    for (const auto& d : filas_de(tr, QString::fromLatin1(k_documentos_del_libro), {empresa_, periodo(mes), QStringLiteral("C")}))
        if (d[1].to_string() == u"A" && compras.size() < 2)
            compras << d[0].to_string();
    ASSERT_EQ(compras.size(), 2);
    // Two suppliers made for this test, so that neither has other purchases in the month that
    // would put it on the list.
    const QString anulado = qz::GeneradorDeLibros::nit_con_digito(QStringLiteral("9100001"));
    const QString vigente = qz::GeneradorDeLibros::nit_con_digito(QStringLiteral("9100002"));
    for (const QString& nit : {anulado, vigente})
        ASSERT_EQ(tr.execute(QStringLiteral("INSERT INTO clientes_y_proveedores (id_cliente_proveedor, idf_empresa, nit, nombre, regimen_iva) "
                                            "VALUES (?, ?, ?, ?, 'GENERAL')"),
                             {QStringLiteral("prueba-") + nit, empresa_, nit, QStringLiteral("Proveedor ") + nit}),
                  0)
            << tr.sql_err_text().toStdString();
    // The first purchase goes to one supplier and is voided; the second goes to the other and
    // stays active. Both keep their month, so the status is what separates them.
    ASSERT_EQ(tr.execute(QStringLiteral("UPDATE documentos_contables SET nit = ?, estado_del_documento = 'N' WHERE id_documento_contable = ?"),
                         {anulado, compras[0]}),
              0);
    ASSERT_EQ(tr.execute(QStringLiteral("UPDATE documentos_contables SET nit = ? WHERE id_documento_contable = ?"), {vigente, compras[1]}), 0);
    ASSERT_EQ(tr.commit(), 0);

    wr_definido* r = abrir(QStringLiteral("wr_iva_credito_proveedores_mayores"), periodos(mes, mes));
    ASSERT_NE(r, nullptr);
    // Zero is the answer for a supplier that has no row at all.
    EXPECT_EQ(fila_con(*r->dw_1(), QStringLiteral("nit"), anulado), 0);
    const int f = fila_con(*r->dw_1(), QStringLiteral("nit"), vigente);
    ASSERT_GT(f, 0);
    // One document and an amount other than zero: the purchase given to this supplier and nothing
    // else.
    EXPECT_EQ(dec(*r->dw_1(), f, "documentos"), Decimal(1));
    EXPECT_FALSE(dec(*r->dw_1(), f, "total").is_zero());
    r->close();
}

// A supplier's purchase reversed in the next month, through "Consulta y reversión": "Proveedores
// mayores" of each month lists each supplier as that month's purchase book does, the purchase
// in its month and its reversal taking it back in the next.
TEST_P(LibrosDefinidosTest, TheMajorSuppliersOfEachMonthAreThoseOfItsPurchaseBook)
{
    rt::Transaction& tr = *conexion_->transaction();
    // October, with the reversal in November, so the two stay inside the same year.
    const int mes = 10;
    // The first active purchase with an amount; one of zero would make the reversal impossible to
    // see.
    QString compra;
    for (const auto& d : filas_de(tr, QString::fromLatin1(k_documentos_del_libro), {empresa_, periodo(mes), QStringLiteral("C")}))
        if (d[1].to_string() == u"A" && compra.isEmpty() && !d[2].to_decimal()->is_zero())
            compra = d[0].to_string();
    ASSERT_FALSE(compra.isEmpty());
    const QString nit = qz::GeneradorDeLibros::nit_con_digito(QStringLiteral("9100003"));
    ASSERT_EQ(tr.execute(QStringLiteral("INSERT INTO clientes_y_proveedores (id_cliente_proveedor, idf_empresa, nit, nombre, regimen_iva) "
                                        "VALUES (?, ?, ?, 'Proveedor revertido', 'GENERAL')"),
                         {QStringLiteral("prueba-") + nit, empresa_, nit}),
              0);
    // The purchase passes to a supplier with no others, so each month's figure for it is this
    // document or its reversal alone. The COALESCE makes sure that it has a number.
    ASSERT_EQ(tr.execute(QStringLiteral("UPDATE documentos_contables SET nit = ?, numero = COALESCE(numero, 'C-1') WHERE id_documento_contable = ?"),
                         {nit, compra}),
              0);
    // The month of the reversal is marked as open before the window is asked to write in it.
    ASSERT_EQ(tr.execute(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = 'S' WHERE id_periodo_mensual = ?"), {periodo(mes + 1)}), 0);
    ASSERT_EQ(tr.commit(), 0);
    revertir_por_la_ventana(tr, compra, QDate(ano_, mes + 1, 1));

    Decimal del_mes;
    // The order of the two months counts: the first pass keeps the purchase's amount and the
    // second compares it, with the sign turned, with what the reversal leaves.
    for (const int m : {mes, mes + 1}) {
        SCOPED_TRACE(m);
        // Per supplier of the general regime, the month's purchase book.
        QMap<QString, Decimal> libro;
        wr_definido* r = abrir(QStringLiteral("wr_iva_credito_v4"), periodos(m, m));
        ASSERT_NE(r, nullptr);
        for (int f = 1; f <= r->dw_1()->row_count(); ++f) {
            const QString n = r->dw_1()->get_item_string(f, u"nit");
            // The report covers suppliers of the general regime, so the book's rows are filtered
            // by the register before adding. Parties of another regime, or with no entry there,
            // would otherwise be in the book's map alone.
            if (valor(QStringLiteral("SELECT COUNT(*) FROM clientes_y_proveedores WHERE idf_empresa = ? AND nit = ? AND regimen_iva = 'GENERAL'"),
                      {empresa_, n})
                    .int_or(0)
                > 0)
                libro[n] += dec(*r->dw_1(), f, "total");
        }
        r->close();
        QMap<QString, Decimal> mayores;
        r = abrir(QStringLiteral("wr_iva_credito_proveedores_mayores"), periodos(m, m));
        ASSERT_NE(r, nullptr);
        for (int f = 1; f <= r->dw_1()->row_count(); ++f)
            mayores[r->dw_1()->get_item_string(f, u"nit")] += dec(*r->dw_1(), f, "total");
        r->close();
        // All the suppliers of the month are compared and not just the one reversed, so the two
        // reports must hold the same list with the same amounts.
        EXPECT_EQ(mayores, libro);
        if (m == mes)
            del_mes = mayores.value(nit);
        else
            EXPECT_EQ(mayores.value(nit), -del_mes) << "the reversal takes the purchase back";
    }
    // Otherwise 0 and -0 would pass the check in the loop.
    EXPECT_GT(del_mes, Decimal(0));
}

// The year's closing takes what the income statement takes: a voided document that kept its
// lines, as a company file may bring it, moves neither; an account typed only by the account
// above it is closed like the others.
TEST_P(LibrosDefinidosTest, TheClosingLeavesOutAVoidedDocumentThatKeptItsLines)
{
    // Prepares the books, works out the result from the trial balance, and then compares it with
    // the closing's preview. The closing itself is not run: just the preview is read.
    rt::Transaction& tr = *conexion_->transaction();
    const auto ventas = filas_de(tr, QString::fromLatin1(k_documentos_del_libro), {empresa_, periodo(5), QStringLiteral("V")});
    QString venta;
    for (const auto& d : ventas)
        if (d[1].to_string() == u"A" && !d[2].to_decimal()->is_zero())
            venta = d[0].to_string();
    ASSERT_FALSE(venta.isEmpty());
    ASSERT_EQ(tr.execute(QStringLiteral("UPDATE documentos_contables SET estado_del_documento = 'N' WHERE id_documento_contable = ?"), {venta}), 0);
    // Period 13 is the one after December; it is marked as open for the closing entry.
    ASSERT_EQ(tr.execute(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = 'S' WHERE id_periodo_mensual = ?"), {periodo(13)}), 0);
    // The account loses its own type and keeps its parent, so its kind can be known just from the
    // account above it.
    ASSERT_EQ(tr.execute(QStringLiteral("UPDATE cuentas_contables SET idf_tipo_de_cuenta = NULL WHERE idf_empresa = ? AND cuenta = '4.1.01.01.001'"),
                         {empresa_}),
              0);
    // The lines must still be there, since the test is about a voided document that has them.
    ASSERT_GT(valor(QStringLiteral("SELECT COUNT(*) FROM detalles_de_documentos WHERE idf_documento_contable = ?"), {venta}).int_or(0), 0);
    ASSERT_EQ(tr.commit(), 0);

    // The year's result by the trial balance of its twelve months: income less costs and expenses.
    Decimal resultado;
    const QMap<QString, Cifras> saldos = balance(1, 12);
    for (const auto& [cuenta, c] : saldos.asKeyValueRange()) {
        // The first key at or after "4.1." tells whether "4.1" has accounts below it: if that key
        // begins with "4.1.", it does. Summary rows have to be skipped, because their amounts
        // already include those of the accounts below and would be counted twice.
        const auto debajo = saldos.lowerBound(cuenta + u'.');
        const bool hoja = debajo == saldos.end() || !debajo.key().startsWith(cuenta + u'.');
        // Credits less debits over groups 4, 5 and 6: income adds and costs and expenses subtract.
        // Income of 1000 with expenses of 600 gives 400.
        if (hoja && (cuenta.startsWith(u'4') || cuenta.startsWith(u'5') || cuenta.startsWith(u'6')))
            resultado += c.haber - c.debe;
    }
    ASSERT_FALSE(resultado.is_zero());

    auto* w = dynamic_cast<w_cierre_anual*>(rt::Window::open(QStringLiteral("w_cierre_anual")));
    ASSERT_NE(w, nullptr);
    w->ddlb_ano()->setCurrentIndex(w->ddlb_ano()->findText(QString::number(ano_)));
    w->sle_cuenta_resultado()->setText(QStringLiteral("3.1.03.01.002"));
    rt::testing::Answers usuario;
    // Works out the closing without writing it. If it is refused, the text of the first box is
    // shown with the failure.
    ASSERT_TRUE(w->of_vista_previa()) << usuario.boxes().value(0).text.toStdString();
    // The voided sale would raise the profit and the account without a type would lower it if
    // either were treated wrongly, so one figure checks both.
    EXPECT_EQ(w->vista().utilidad, resultado);
    EXPECT_EQ(w->vista().total_debe, w->vista().total_haber);
    w->close();
}

// The small taxpayers' listing holds only documents of the VAT books, not the cheques that pay
// them; the daily sales summaries count only the documents they add up.
TEST_P(LibrosDefinidosTest, TheSmallTaxpayerListingAndTheDailySummariesCountOnlyTheirDocuments)
{
    rt::Transaction& tr = *conexion_->transaction();
    {
        const QMap<QString, QString> t = fechas(1, 12);
        // The order is that of the placeholders in the shared condition: company, first day, last
        // day.
        const rt::Args rango{empresa_, QDate::fromString(t.value(QStringLiteral("fecha_inicio")), Qt::ISODate),
                             QDate::fromString(t.value(QStringLiteral("fecha_final")), Qt::ISODate)};
        // The FROM and WHERE shared by the count, the sum and the check on the documents that come
        // in by NIT. One text keeps the three on the same documents. Types whose book is 'N' are
        // left out, which is what keeps the cheques away.
        const QString de_pequenos = QStringLiteral(
            "FROM documentos_contables d JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento "
            "WHERE d.idf_empresa = ? AND d.fecha BETWEEN ? AND ? AND t.libro <> 'N' AND (t.clase_sat = 'FPEQ' OR EXISTS "
            "(SELECT 1 FROM clientes_y_proveedores cp WHERE cp.idf_empresa = d.idf_empresa AND cp.nit = d.nit AND cp.regimen_iva = 'PEQUENO'))");
        // A supplier of purchases of another class registered as a small taxpayer: its documents
        // come in by its NIT, beside those of the small taxpayers' own type.
        ASSERT_EQ(tr.execute(QStringLiteral("UPDATE clientes_y_proveedores SET regimen_iva = 'PEQUENO' WHERE idf_empresa = ? AND nit = "
                                            "(SELECT FIRST 1 d.nit FROM documentos_contables d JOIN tipos_de_documento t "
                                            "ON t.id_tipo_de_documento = d.idf_tipo_de_documento WHERE d.idf_empresa = ? "
                                            "AND d.fecha BETWEEN ? AND ? AND t.libro = 'C' AND t.clase_sat <> 'FPEQ' "
                                            "AND EXISTS (SELECT 1 FROM clientes_y_proveedores c WHERE c.idf_empresa = d.idf_empresa "
                                            "AND c.nit = d.nit) ORDER BY d.fecha, d.id_documento_contable)"),
                             {empresa_, rango[0], rango[1], rango[2]}),
                  0)
            << tr.sql_err_text().toStdString();
        ASSERT_EQ(tr.commit(), 0);
        // Makes sure that the change above had effect: there are documents that qualify by the
        // supplier's regime and not by their type.
        EXPECT_GT(valor(QStringLiteral("SELECT COUNT(*) ") + de_pequenos + QStringLiteral(" AND t.clase_sat <> 'FPEQ'"), rango).int_or(-1), 0);
        wr_definido* r = abrir(QStringLiteral("wr_documentos_de_peq_contribuyentes"), t);
        ASSERT_NE(r, nullptr);
        rt::DataWindow& dw = *r->dw_1();
        EXPECT_EQ(dw.row_count(), valor(QStringLiteral("SELECT COUNT(*) ") + de_pequenos, rango).int_or(-1));
        Decimal total;
        for (int f = 1; f <= dw.row_count(); ++f) {
            // Asked of the database row by row, so that a wrong document is found even if the
            // number of rows happens to agree.
            EXPECT_NE(valor(QStringLiteral("SELECT t.libro FROM documentos_contables d JOIN tipos_de_documento t ON "
                                           "t.id_tipo_de_documento = d.idf_tipo_de_documento WHERE d.id_documento_contable = ?"),
                            {dw.get_item(f, u"id_documento_contable")})
                          .to_string(),
                      QStringLiteral("N"));
            total += dec(dw, f, "total");
        }
        // In quetzales, each document rounded before adding, with the sign of its type and zero
        // for the voided ones.
        EXPECT_EQ(total, *valor(QStringLiteral("SELECT CAST(COALESCE(SUM(IIF(d.estado_del_documento = 'A', ROUND(d.valor * d.tasa_de_cambio, 2) "
                                               "* t.signo_iva, 0)), 0) AS NUMERIC(18,2)) ") + de_pequenos, rango)
                              .to_decimal());
        r->close();
    }

    // A sale voided, in the month with the most.
    const int mes = int(valor(QStringLiteral("SELECT FIRST 1 p.correlativo FROM documentos_contables d JOIN tipos_de_documento t ON "
                                             "t.id_tipo_de_documento = d.idf_tipo_de_documento JOIN v_periodos_ordenados p ON "
                                             "p.id_periodo_mensual = d.idf_periodo_mensual WHERE d.idf_empresa = ? AND p.ano = ? AND "
                                             "t.libro = 'V' AND d.estado_del_documento = 'A' GROUP BY p.correlativo "
                                             "ORDER BY COUNT(*) DESC, p.correlativo"),
                              {empresa_, std::int32_t(ano_)})
                            .int_or(1));
    const auto ventas = filas_de(tr, QString::fromLatin1(k_documentos_del_libro), {empresa_, periodo(mes), QStringLiteral("V")});
    ASSERT_FALSE(ventas.isEmpty());
    // One of the month's sales is voided, so a summary that counted all the documents would be one
    // too high.
    ASSERT_EQ(tr.execute(QStringLiteral("UPDATE documentos_contables SET estado_del_documento = 'N' WHERE id_documento_contable = ?"),
                         {ventas.last()[0]}),
              0);
    ASSERT_EQ(tr.commit(), 0);
    // The active sales of one date within one period. Both limits are given the same order number,
    // as the summaries are opened for a single month.
    const QString por_dia = QStringLiteral("SELECT COUNT(*) FROM documentos_contables d JOIN tipos_de_documento t ON t.id_tipo_de_documento = "
                                           "d.idf_tipo_de_documento JOIN v_periodos_ordenados p ON p.id_periodo_mensual = d.idf_periodo_mensual "
                                           "WHERE d.idf_empresa = ? AND t.libro = 'V' AND d.estado_del_documento = 'A' AND d.fecha = ? "
                                           "AND p.orden BETWEEN ? AND ?");
    for (const char* clase : {"wr_iva_debito_resumen_diario", "wr_iva_debito_resumen_suc"}) {
        SCOPED_TRACE(clase);
        QMap<QString, QString> t = periodos(mes, mes);
        if (QByteArray(clase).endsWith("_suc"))
            t.insert(QStringLiteral("sucursal"), QString());
        wr_definido* r = abrir(QString::fromLatin1(clase), t);
        ASSERT_NE(r, nullptr);
        rt::DataWindow& dw = *r->dw_1();
        QMap<QDate, std::int64_t> documentos;
        std::int64_t todos = 0;
        for (int f = 1; f <= dw.row_count(); ++f) {
            // Added by date, because a day may take more than one row, as when a summary is split
            // by branch.
            documentos[*dw.get_item(f, u"fecha").to_date()] += dw.get_item(f, u"documentos").int_or(0);
            todos += dw.get_item(f, u"documentos").int_or(0);
        }
        r->close();
        // The total is checked besides the days: the loop below goes over the dates the report
        // shows and would not notice one that is missing.
        EXPECT_EQ(todos, valor(QStringLiteral("SELECT COUNT(*) FROM documentos_contables d JOIN tipos_de_documento t ON "
                                              "t.id_tipo_de_documento = d.idf_tipo_de_documento WHERE d.idf_periodo_mensual = ? "
                                              "AND t.libro = 'V' AND d.estado_del_documento = 'A'"),
                               {periodo(mes)})
                             .int_or(-1));
        for (const auto& [dia, n] : documentos.asKeyValueRange())
            EXPECT_EQ(n, valor(por_dia, {empresa_, dia, std::int32_t(ano_ * 100 + mes), std::int32_t(ano_ * 100 + mes)}).int_or(-1))
                << dia.toString(Qt::ISODate).toStdString();
    }
}

// A note longer than any text column still prints whole.
TEST_P(LibrosDefinidosTest, TheNotesBookPrintsALongNoteWhole)
{
    rt::Transaction& tr = *conexion_->transaction();
    const QString ano = valor(QStringLiteral("SELECT id_periodo_anual FROM periodos_anuales WHERE idf_empresa = ? AND ano = ?"),
                              {empresa_, std::int32_t(ano_)})
                            .to_string();
    QString texto;
    // Numbered sentences up to 9000 characters: since no two are alike, a text that was cut,
    // repeated or joined out of order cannot equal the original.
    for (int i = 0; texto.size() < 9000; ++i)
        texto += QStringLiteral("Párrafo %1 de la nota sobre el inventario. ").arg(i);
    ASSERT_EQ(tr.execute(QStringLiteral("INSERT INTO notas_estados_financieros (id_nota_estados_financieros, idf_empresa, idf_periodo_anual, "
                                        "numero, titulo, texto) VALUES ('NOTA-LARGA', ?, ?, 99, 'Inventarios', ?)"),
                         {empresa_, ano, texto}),
              0)
        << tr.sql_err_text().toStdString();
    ASSERT_EQ(tr.commit(), 0);
    wr_definido* r = abrir(QStringLiteral("wr_libro_de_notas_a_los_ef"), {{"ano", ano}});
    ASSERT_NE(r, nullptr);
    rt::DataWindow& dw = *r->dw_1();
    int vistas = 0;
    for (int f = 1; f <= dw.row_count(); ++f)
        if (dw.get_item(f, u"numero").int_or(0) == 99) {
            ++vistas;
            EXPECT_EQ(dw.get_item_string(f, u"texto"), texto);
        }
    EXPECT_EQ(vistas, 1);
    r->close();
}

// Builds a file as the tax authority would give it, with known differences from the books, and
// checks the group each document falls into. Purchases and sales go through the same steps with
// different headings for the party. At the end a damaged file shows how the report refuses it.
TEST_P(LibrosDefinidosTest, TheSatComparisonsFindExactlyTheDocumentsThatDiffer)
{
    rt::Transaction& tr = *conexion_->transaction();
    QTemporaryDir dir;
    struct Lado {
        const char* clase;
        const char* libro;
        const char* parte; // the headings of the party in the authority's file
    };
    for (const Lado& l : {Lado{"wr_compras_vrs_sat", "C", "NIT del emisor,Nombre completo del emisor"},
                          Lado{"wr_ventas_vrs_sat", "V", "ID del receptor,Nombre completo del receptor"}}) {
        SCOPED_TRACE(l.clase);
        // A small company's month may hold few documents: the first ones of the last two years join the fullest month.
        const int mes = mes_mas_lleno(tr, empresa_, ano_, l.libro);
        // Up to six active documents with number and NIT, from the two years, so that there are
        // enough even where the month itself has few.
        const auto del_ano = filas_de(tr,
                                      QStringLiteral("SELECT FIRST 6 x.id_documento_contable FROM documentos_contables x JOIN tipos_de_documento t "
                                                     "ON t.id_tipo_de_documento = x.idf_tipo_de_documento JOIN v_periodos_ordenados p ON "
                                                     "p.id_periodo_mensual = x.idf_periodo_mensual WHERE x.idf_empresa = ? AND t.libro = ? AND "
                                                     "p.orden BETWEEN ? AND ? AND x.estado_del_documento = 'A' AND x.numero IS NOT NULL AND "
                                                     "x.nit IS NOT NULL ORDER BY x.id_documento_contable"),
                                      {empresa_, QString::fromLatin1(l.libro), std::int32_t((ano_ - 1) * 100 + 1), std::int32_t(ano_ * 100 + 12)});
        // The sequence must be free in the month they move to, so they take numbers from 900000
        // on, far above those in use.
        for (int i = 0; i < del_ano.size(); ++i)
            ASSERT_EQ(tr.execute(QStringLiteral("UPDATE documentos_contables SET idf_periodo_mensual = ?, secuencia_mes_fiscal = ? "
                                                "WHERE id_documento_contable = ?"),
                                 {periodo(mes), std::int32_t(900000 + i), del_ano[i][0]}),
                      0)
                << tr.sql_err_text().toStdString();
        QList<QList<rt::Value>> docs;
        // Documents without number or NIT cannot be matched with the file, so they are kept out of
        // it and dealt with after the report is read.
        for (const auto& d : filas_de(tr, QString::fromLatin1(k_documentos_del_libro), {empresa_, periodo(mes), QString::fromLatin1(l.libro)}))
            if (d[1].to_string() == u"A" && !d[6].to_string().isEmpty() && !d[4].to_string().isEmpty())
                docs << d;
        // Four have a part to play and at least one must match without changes.
        ASSERT_GE(docs.size(), 5);
        // The first is missing from the file, the second has another amount, the third is voided in
        // the file only, the fourth in both; one more document is only in the file.
        ASSERT_EQ(tr.execute(QStringLiteral("UPDATE documentos_contables SET estado_del_documento = 'N' WHERE id_documento_contable = ?"),
                             {docs[3][0]}),
                  0);
        ASSERT_EQ(tr.commit(), 0);
        QByteArray csv = QStringLiteral("Fecha de emisión,Serie,Número del DTE,%1,Gran Total (Moneda Original),"
                                        "IVA (monto de este impuesto),Marca de anulado\n")
                             .arg(QString::fromLatin1(l.parte))
                             .toUtf8();
        // The file is written in the same pass that notes the expected group, so the two cannot
        // drift apart.
        QMap<QString, QString> esperado; // document -> group
        for (int i = 0; i < docs.size(); ++i) {
            const auto& d = docs[i];
            const QString id = d[0].to_string();
            // By position: 0 is not in the file; 1 has one unit more; 2 is voided in the file
            // alone, so its amounts differ; 3 is voided on both sides and therefore matches, like
            // the rest.
            esperado[id] = i == 0 ? "Solo en los libros" : i == 1 || i == 2 ? "Montos diferentes" : "En ambos";
            if (i == 0)
                continue;
            // The column holds the total in the original currency, so the document's own value is
            // used and not the one in quetzales.
            Decimal monto = *d[7].to_decimal();
            if (i == 1)
                monto += Decimal(1);
            // The authority writes NITs without the hyphen and series in any case.
            csv += QStringList{d[9].to_date()->toString(QStringLiteral("dd/MM/yyyy")), d[5].to_string().toLower(),
                               d[6].to_string(), d[4].to_string().remove(u'-'), QStringLiteral("\"Parte, S.A.\""),
                               monto.to_string(), d[8].to_decimal()->to_string(), i == 2 || i == 3 ? "Sí" : "No"}
                       .join(u',')
                       .toUtf8()
                   + '\n';
        }
        // Only in the file: one of the month, and one of another period that is no concern of this one.
        csv += QDate(ano_, mes, 15).toString(QStringLiteral("dd/MM/yyyy")).toUtf8() + ",ZZ,999999,1234567,Otra,100.00,10.71,No\n";
        // Dated in the year 2000, outside the period, so it must not appear in the report.
        csv += "01/02/2000,ZZ,888888,1234567,Otra,50.00,5.36,No\n";
        QFile f(dir.filePath(QStringLiteral("%1.csv").arg(QString::fromLatin1(l.clase))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(csv);
        f.close();

        wr_definido* r = abrir(QString::fromLatin1(l.clase), {{"periodo_inicio", periodo(mes)}, {"archivo", f.fileName()}});
        ASSERT_NE(r, nullptr);
        rt::DataWindow& dw = *r->dw_1();
        QMap<QString, QString> visto;
        int solo_sat = 0;
        for (int fila = 1; fila <= dw.row_count(); ++fila) {
            const QString id = dw.get_item_string(fila, u"id_documento_contable");
            const QString situacion = dw.get_item_string(fila, u"situacion");
            // A row without a document key comes from the file alone.
            if (id.isEmpty()) {
                ++solo_sat;
                EXPECT_EQ(situacion, u"Solo en la SAT");
                EXPECT_EQ(dw.get_item_string(fila, u"numero"), u"999999");
                // The books have nothing and the file 100.00, so the difference is 0 - 100 = -100:
                // books less file.
                EXPECT_EQ(dec(dw, fila, "diferencia"), Decimal(-100));
                continue;
            }
            EXPECT_FALSE(visto.contains(id));
            visto[id] = situacion;
        }
        r->close();
        // One row, number 999999. The document of the year 2000 would make it two.
        EXPECT_EQ(solo_sat, 1);
        // Every document of the book's period is there once, the ones not in the file only in the books.
        for (const auto& d : filas_de(tr, QString::fromLatin1(k_documentos_del_libro), {empresa_, periodo(mes), QString::fromLatin1(l.libro)}))
            if (!esperado.contains(d[0].to_string()))
                esperado[d[0].to_string()] = QStringLiteral("Solo en los libros");
        EXPECT_EQ(visto, esperado);
    }

    // A damaged row is refused naming it; the form comes back and, cancelled, nothing opens.
    QFile malo(dir.filePath(QStringLiteral("malo.csv")));
    ASSERT_TRUE(malo.open(QIODevice::WriteOnly));
    malo.write("Fecha de emisi\xc3\xb3n;Serie;N\xc3\xbamero del DTE;NIT del emisor;Nombre completo del emisor;"
               "Gran Total (Moneda Original);IVA (monto de este impuesto);Marca de anulado\n"
               "01/02/2025;A;1;1234567;X;112.00;12.00;No\n"
               "02/02/2025;A;2;1234567;X;doce;12.00;No\n");
    malo.close();
    EXPECT_EQ(rechazo_del_archivo(QStringLiteral("wr_compras_vrs_sat"), malo.fileName()),
              "Fila 3 del archivo «malo.csv»: «doce» en la columna «Gran Total (Moneda Original)» no es un número.");
}

// The authority's file as a spreadsheet set to the decimal comma saves it (semicolons,
// Windows-1252): with "#.##0,00" the comparison shows the amounts the file holds; with "#.##0"
// no amount says whether its point groups thousands, and the file is refused naming the row and
// the column instead of showing 11.24 for 11,240.
TEST_P(LibrosDefinidosTest, TheSatFileAsASpanishSpreadsheetSavesItShowsItsAmountsOrIsRefused)
{
    QTemporaryDir dir;
    // The rest of the date after the day, such as "/02/2025", joined to "15" and "16" when the
    // rows are written. February is also the period `rechazo_del_archivo` uses.
    const QByteArray mes = QDate(ano_, 2, 1).toString(QStringLiteral("/MM/yyyy")).toLatin1();
    const auto escribir = [&](const char* nombre, const QList<QByteArray>& montos) {
        QFile f(dir.filePath(QString::fromLatin1(nombre)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The bytes are Windows-1252: f3 is "ó", fa is "ú" and d1 is "Ñ". The literal is cut after
        // "\xd1" because the "a" that follows is a hexadecimal digit and would be taken as part of
        // the escape.
        f.write("Fecha de emisi\xf3n;Serie;N\xfamero del DTE;NIT del emisor;Nombre completo del emisor;"
                "Gran Total (Moneda Original);IVA (monto de este impuesto);Marca de anulado\r\n"
                "15" + mes + ";ZZ;900001;1234567;\xd1" "and\xfa, S.A.;" + montos[0] + ";" + montos[1] + ";No\r\n"
                "16" + mes + ";ZZ;900002;1234567;\xd1" "and\xfa, S.A.;" + montos[2] + ";" + montos[3] + ";No\r\n");
        return f.fileName();
    };
    const QString con_decimales = escribir("sat.csv", {"10.080,00", "1.080,00", "1.160,00", "124,00"});
    wr_definido* r = abrir(QStringLiteral("wr_compras_vrs_sat"), {{"periodo_inicio", periodo(2)}, {"archivo", con_decimales}});
    ASSERT_NE(r, nullptr);
    rt::DataWindow& dw = *r->dw_1();
    QStringList de_la_sat;
    Decimal total;
    for (int f = 1; f <= dw.row_count(); ++f) {
        // Added over all rows; those of the books alone have nothing from the file and do not
        // change it.
        total += dec(dw, f, "monto_sat");
        if (dw.get_item_string(f, u"situacion") == u"Solo en la SAT")
            de_la_sat << dw.get_item_string(f, u"numero") + u' ' + dec(dw, f, "monto_sat").to_string() + u' ' +
                             dec(dw, f, "iva_sat").to_string() + u' ' + dw.get_item_string(f, u"nombre");
    }
    r->close();
    // The point groups thousands and the comma marks the decimals, so "10.080,00" is 10080.00. The
    // names prove that the text was decoded as well as the amounts.
    EXPECT_EQ(de_la_sat, (QStringList{"900001 10080.00 1080.00 Ñandú, S.A.", "900002 1160.00 124.00 Ñandú, S.A."}));
    // 10,080 and 1,160 are 11,240; reading the point as a decimal mark would have given 11.24.
    EXPECT_EQ(total, Decimal(11240));

    const QString sin_decimales = escribir("sat_sin_decimales.csv", {"10.080", "1.080", "1.160", "124"});
    // The same amounts without decimals. "10.080" may be 10.08 or 10080 and no other amount of the
    // file settles it.
    const QString rechazo = rechazo_del_archivo(QStringLiteral("wr_compras_vrs_sat"), sin_decimales);
    EXPECT_TRUE(rechazo.startsWith("Fila 2 del archivo «sat_sin_decimales.csv»: «10.080» en la columna «Gran Total (Moneda "
                                   "Original)» se lee de dos maneras, 10.08 o 10080"))
        << rechazo.toStdString();
}

// Runs all the small taxpayers' books twice, with a year that has no rate of its own and with one
// that has, and compares them with the sales read from the documents.
TEST_P(LibrosDefinidosTest, TheSmallTaxpayersTaxIsEachPeriodsSalesByTheYearsRate)
{
    rt::Transaction& tr = *conexion_->transaction();
    const int desde = 1, hasta = 12;
    struct Caso {
        const char* tasa; // null: the year names none
        const char* usada;
    };
    // With no rate in the year 5.00 must be used; with 7.50 in the year, that one. The text also
    // has to appear in the tax row as it is written here.
    for (const Caso& c : {Caso{nullptr, "5.00"}, Caso{"7.50", "7.50"}}) {
        SCOPED_TRACE(c.usada);
        ASSERT_EQ(tr.execute(QStringLiteral("UPDATE periodos_anuales SET tasa_pequeno_contribuyente = ? WHERE idf_empresa = ? AND ano = ?"),
                             {c.tasa ? rt::Value(*Decimal::parse(QString::fromLatin1(c.tasa))) : rt::Value(), empresa_,
                              std::int32_t(ano_)}),
                  0)
            << tr.sql_err_text().toStdString();
        ASSERT_EQ(tr.commit(), 0);
        // The discontinued books are this one; those per branch, over every branch, add up to it.
        for (const char* clase : {"wr_iva_pequeno_contribuyente_v4", "wr_iva_pequeno_contribuyente_v1",
                                  "wr_iva_pequeno_contribuyente_v2", "wr_iva_pequeno_contribuyente_v3",
                                  "wr_iva_pequeno_contribuyente_suc_v4", "wr_iva_pequeno_contribuyente_suc_v1",
                                  "wr_iva_pequeno_contribuyente_suc_v3"}) {
            SCOPED_TRACE(clase);
            // The books per branch have "_suc_" in their class name; they ask for one parameter
            // more and are checked differently.
            const bool por_sucursal = QByteArray(clase).contains("_suc_");
            QMap<QString, QString> t = periodos(desde, hasta);
            if (por_sucursal)
                t.insert(QStringLiteral("sucursal"), QString());
            wr_definido* r = abrir(QString::fromLatin1(clase), t);
            ASSERT_NE(r, nullptr);
            rt::DataWindow& dw = *r->dw_1();
            QMap<QString, Decimal> ventas, impuesto;
            for (int f = 1; f <= dw.row_count(); ++f) {
                const QString orden = dw.get_item_string(f, u"orden");
                // Class 2 marks the row of the tax; the others are sales and go into the period's
                // sum.
                if (dec(dw, f, "clase_de_fila") == Decimal(2)) {
                    if (por_sucursal) {
                        // A period may have a tax row for each branch, so these are added and the
                        // check of a single row does not apply.
                        impuesto[orden] += dec(dw, f, "impuesto");
                        continue;
                    }
                    EXPECT_FALSE(impuesto.contains(orden)) << "one tax row per period";
                    impuesto[orden] = dec(dw, f, "impuesto");
                    EXPECT_TRUE(dw.get_item_string(f, u"nombre").contains(QString::fromLatin1(c.usada) + " %"));
                } else {
                    ventas[orden] += dec(dw, f, "total");
                }
            }
            r->close();
            const Decimal tasa = *Decimal::parse(QString::fromLatin1(c.usada));
            Decimal del_ano;
            for (int m = desde; m <= hasta; ++m) {
                Decimal suma;
                // The month's active sales at their exchange rate, read from the documents. The
                // loop runs over the twelve months, so a month the report leaves out counts as
                // zero and fails if it had sales.
                for (const auto& d : filas_de(tr, QString::fromLatin1(k_documentos_del_libro), {empresa_, periodo(m), QStringLiteral("V")}))
                    if (d[1].to_string() == u"A")
                        suma += *d[2].to_decimal();
                const QString orden = QString::number(ano_ * 100 + m);
                EXPECT_EQ(ventas.value(orden), suma) << m;
                if (!por_sucursal) {
                    // Sales of 1000.00 at 7.50 % give 75.00. The books per branch are compared by
                    // their sales alone, since taxes rounded branch by branch need not add up to
                    // the tax rounded on the whole.
                    EXPECT_EQ(impuesto.value(orden), (suma * tasa / Decimal(100)).round(2)) << m;
                }
                del_ano += suma;
            }
            // A year without sales would satisfy everything above.
            EXPECT_FALSE(del_ano.is_zero());
        }
    }
}

// The forms books, the current and the discontinued one, list every period of the year, and
// the amounts of their VAT forms are those the year's forms documents hold.
TEST_P(LibrosDefinidosTest, TheFormsBooksListEveryPeriodAndTheFormsAmounts)
{
    rt::Transaction& tr = *conexion_->transaction();
    const QString ano = valor(QStringLiteral("SELECT id_periodo_anual FROM periodos_anuales WHERE idf_empresa = ? AND ano = ?"),
                              {empresa_, std::int32_t(ano_)})
                            .to_string();
    // The VAT form amounts of the active documents whose type is marked as one of forms, over all
    // the periods of the year.
    const Decimal iva =
        valor(QStringLiteral("SELECT CAST(COALESCE(SUM(d.form_iva_valor), 0) AS NUMERIC(18,2)) FROM documentos_contables d JOIN "
                             "tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento JOIN v_periodos_ordenados p "
                             "ON p.id_periodo_mensual = d.idf_periodo_mensual WHERE d.idf_empresa = ? AND p.idf_periodo_anual = ? "
                             "AND t.formularios = 'S' AND d.estado_del_documento = 'A'"),
              {empresa_, ano})
            .decimal_or(Decimal(0));
    // The order numbers of all the year's periods, with or without forms.
    QSet<QString> periodos_del_ano;
    for (const auto& f : filas_de(tr, QStringLiteral("SELECT orden FROM v_periodos_ordenados WHERE idf_empresa = ? AND idf_periodo_anual = ?"),
                                  {empresa_, ano}))
        periodos_del_ano << f[0].to_string();
    for (const char* clase : {"wr_libro_de_formularios_v2", "wr_libro_de_formularios"}) {
        SCOPED_TRACE(clase);
        wr_definido* r = abrir(QString::fromLatin1(clase), {{"ano", ano}});
        ASSERT_NE(r, nullptr);
        rt::DataWindow& dw = *r->dw_1();
        QSet<QString> listados;
        Decimal del_iva;
        for (int f = 1; f <= dw.row_count(); ++f) {
            listados << dw.get_item_string(f, u"orden");
            // The book lists other taxes besides, so the VAT rows are picked by the name of the
            // tax, without its padding.
            if (dw.get_item_string(f, u"impuesto").trimmed() == u"IVA")
                del_iva += dec(dw, f, "valor");
        }
        r->close();
        // As sets: a period may take several rows, one for each tax or form, but none may be
        // missing or foreign to the year.
        EXPECT_EQ(listados, periodos_del_ano);
        EXPECT_EQ(del_iva, iva);
    }
}

// Writes known withholdings on three sales invoices, one of them voided, and compares each listing
// with a sum over the documents. The second part does the same with the fuel tax, on the fuel
// purchases the books already have.
TEST_P(LibrosDefinidosTest, WithholdingAndFuelListingsAreTheirDocumentsFigures)
{
    rt::Transaction& tr = *conexion_->transaction();
    // Two sales invoices the customer withheld on (one in another currency when there is one) and
    // a voided one; the purchase side's certificates never belong to these listings.
    const auto ventas = filas_de(tr,
                                 QStringLiteral("SELECT FIRST 3 d.id_documento_contable FROM documentos_contables d JOIN tipos_de_documento t "
                                                "ON t.id_tipo_de_documento = d.idf_tipo_de_documento WHERE d.idf_empresa = ? AND "
                                                "d.fecha BETWEEN ? AND ? AND t.libro = 'V' AND d.estado_del_documento = 'A' "
                                                "ORDER BY d.tasa_de_cambio DESC, d.id_documento_contable"),
                                 {empresa_, QDate(ano_, 1, 1), QDate(ano_, 12, 31)});
    ASSERT_EQ(ventas.size(), 3);
    // The income tax withheld is 12.34, 24.68 and 37.02. The VAT withheld is 7.77, except on the
    // second invoice, which has none; the third is voided.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(tr.execute(QStringLiteral("UPDATE documentos_contables SET retencion_isr = ?, retencion_iva = ?, "
                                            "constancia_retencion_isr = 'C-' || ?, estado_del_documento = ? WHERE id_documento_contable = ?"),
                             {Decimal::from_scaled(1234 * (i + 1), 2), i == 1 ? Decimal(0) : Decimal::from_scaled(777, 2),
                              QString::number(i), QString::fromLatin1(i == 2 ? "N" : "A"), ventas[i][0]}),
                  0)
            << tr.sql_err_text().toStdString();
    ASSERT_EQ(tr.commit(), 0);
    const QMap<QString, QString> rango = fechas(1, 12);
    // Each document is converted and rounded before adding, as a listing that prints one amount
    // per row must do. The voided invoice is left out, so its row has to print zero.
    const auto suma = [&](const char* columna) {
        return *valor(QStringLiteral("SELECT CAST(COALESCE(SUM(ROUND(d.%1 * d.tasa_de_cambio, 2)), 0) AS NUMERIC(18,2)) "
                                     "FROM documentos_contables d JOIN tipos_de_documento t ON t.id_tipo_de_documento = "
                                     "d.idf_tipo_de_documento WHERE d.idf_empresa = ? AND t.libro = 'V' AND d.estado_del_documento = 'A' "
                                     "AND d.fecha BETWEEN ? AND ?")
                          .arg(QString::fromLatin1(columna)),
                      {empresa_, *rt::Value(rango["fecha_inicio"]).to_date(), *rt::Value(rango["fecha_final"]).to_date()})
                    .to_decimal();
    };
    struct Listado {
        const char* clase;
        const char* columna;
        // All three invoices have income tax withheld, the voided one included, hence 3 rows. The
        // second has no VAT withheld, hence 2 in that listing.
        int filas;
    };
    for (const Listado& l : {Listado{"wr_listado_facturas_por_isr", "retencion_isr", 3},
                             Listado{"wr_listado_facturas_por_isr_con_nombre", "retencion_isr", 3},
                             Listado{"wr_listado_facturas_reteniva_nombre", "retencion_iva", 2}}) {
        SCOPED_TRACE(l.clase);
        wr_definido* r = abrir(QString::fromLatin1(l.clase), rango);
        ASSERT_NE(r, nullptr);
        rt::DataWindow& dw = *r->dw_1();
        Decimal retenido;
        for (int f = 1; f <= dw.row_count(); ++f)
            retenido += dec(dw, f, "retencion");
        EXPECT_EQ(dw.row_count(), l.filas);
        r->close();
        EXPECT_EQ(retenido, suma(l.columna));
        // Two sums of zero would agree without showing that the withholdings were read.
        EXPECT_FALSE(retenido.is_zero());
    }

    // Each fuel invoice's IDP is its gallons of each kind by that kind's rate.
    wr_definido* r = abrir(QStringLiteral("wr_listado_de_documentos_combustibles"), rango);
    ASSERT_NE(r, nullptr);
    rt::DataWindow& dw = *r->dw_1();
    EXPECT_GT(dw.row_count(), 0);
    Decimal idp;
    for (int f = 1; f <= dw.row_count(); ++f)
        idp += dec(dw, f, "idp");
    r->close();
    // Each kind of fuel is multiplied by its own rate and rounded by itself. Rounding the sum of
    // the four instead could differ by a cent.
    const rt::Value esperado = valor(
        QStringLiteral("SELECT CAST(COALESCE(SUM(ROUND(d.galoness * d.idps, 2) + ROUND(d.galonesr * d.idpr, 2) + "
                       "ROUND(d.galonesd * d.idpd, 2) + ROUND(d.galoneso * d.idpo, 2)), 0) AS NUMERIC(18,2)) "
                       "FROM documentos_contables d WHERE d.idf_empresa = ? AND d.estado_del_documento = 'A' AND d.fecha BETWEEN ? AND ?"),
        {empresa_, *rt::Value(rango["fecha_inicio"]).to_date(), *rt::Value(rango["fecha_final"]).to_date()});
    EXPECT_EQ(idp, *esperado.to_decimal());
    EXPECT_FALSE(idp.is_zero());
}

// Opens the year's report and those of the twelve months and adds each up by quadratic account.
// Neither side is compared with the documents here: what counts is that they are the same
// movements grouped in two ways.
TEST_P(LibrosDefinidosTest, TheQuadraticReconciliationsYearIsTheSumOfItsMonths)
{
    const QString ano = valor(QStringLiteral("SELECT id_periodo_anual FROM periodos_anuales WHERE idf_empresa = ? AND ano = ?"),
                              {empresa_, std::int32_t(ano_)})
                            .to_string();
    // Adds to whatever `out` already holds, so the twelve months can be gathered in one map with
    // successive calls. Inflows go into `debe` and outflows into `haber`.
    const auto por_cuenta = [&](const QString& clase, const QMap<QString, QString>& tecleado, QMap<QString, Cifras>& out) {
        wr_definido* r = abrir(clase, tecleado);
        ASSERT_NE(r, nullptr);
        rt::DataWindow& dw = *r->dw_1();
        for (int f = 1; f <= dw.row_count(); ++f) {
            Cifras& c = out[dw.get_item_string(f, u"cuenta_cuadratica")];
            c.debe += dec(dw, f, "ingresos");
            c.haber += dec(dw, f, "egresos");
            ++c.lineas;
        }
        r->close();
    };
    QMap<QString, Cifras> del_ano, de_los_meses;
    por_cuenta(QStringLiteral("wr_ccuadratica_det_v230619"), {{"ano", ano}}, del_ano);
    for (int m = 1; m <= 12; ++m)
        por_cuenta(QStringLiteral("wr_ccuadratica_det_mes_v230619"), {{"periodo_inicio", periodo(m)}}, de_los_meses);
    EXPECT_FALSE(del_ano.isEmpty());
    // Compares amounts alone, because the equality of `Cifras` leaves out the number of rows.
    EXPECT_EQ(del_ano, de_los_meses);
    // So the rows are compared here: a movement split in two, or two joined in one, gives the same
    // sums but not the same count.
    for (auto i = del_ano.cbegin(); i != del_ano.cend(); ++i)
        EXPECT_EQ(i->lineas, de_los_meses.value(i.key()).lineas) << i.key().toStdString();
}

// A counterpart seven levels down takes the quadratic account set on its level-1 ancestor, in
// the month's and in the year's reconciliation: the chart's depth is not a limit.
TEST_P(LibrosDefinidosTest, TheQuadraticAccountIsFoundHoweverDeepTheCounterpartIs)
{
    rt::Transaction& tr = *conexion_->transaction();
    rt::Value linea, documento, codigo, nombre;
    // A counterpart line of a document that moves a bank account, in the third month.
    ASSERT_EQ(tr.select_into(QStringLiteral(
                  "SELECT FIRST 1 dd.id_detalle_de_documento, d.id_documento_contable FROM detalles_de_documentos dd JOIN "
                  "documentos_contables d ON d.id_documento_contable = dd.idf_documento_contable WHERE d.idf_empresa = ? AND "
                  "d.idf_periodo_mensual = ? AND d.estado_del_documento = 'A' AND dd.idf_cuenta_contable NOT IN (SELECT "
                  "idf_cuenta_contable FROM cuentas_bancarias WHERE idf_empresa = ?) AND EXISTS (SELECT 1 FROM "
                  "detalles_de_documentos b JOIN cuentas_bancarias c ON c.idf_cuenta_contable = b.idf_cuenta_contable WHERE "
                  "b.idf_documento_contable = d.id_documento_contable) ORDER BY dd.id_detalle_de_documento"),
                  {empresa_, periodo(3), empresa_}, {linea, documento}),
              0);
    codigo = QStringLiteral("6999");
    nombre = QStringLiteral("Salidas de la rama honda");
    // A quadratic account made for this test, so its name in the report can come from nowhere but
    // the new branch.
    ASSERT_EQ(tr.execute(QStringLiteral("INSERT INTO cuentas_cuadraticas (idf_empresa, id_cuenta_cuadratica, nombre_corto, nombre) "
                                        "VALUES (?, ?, ?, ?)"),
                         {empresa_, codigo, codigo, nombre}),
              0)
        << tr.sql_err_text().toStdString();
    ASSERT_FALSE(linea.is_null());
    // A new branch of the chart, levels 1 to 7, the quadratic account only on its top.
    QString madre;
    // The numbers grow by one part at each level: "98", "98.1", and so on up to "98.1.1.1.1.1.1"
    // at level 7. Just the first has the quadratic account, so from the seventh the report has to
    // climb six steps to find it.
    for (int nivel = 1; nivel <= 7; ++nivel) {
        const QString id = QStringLiteral("HONDA-%1").arg(nivel);
        ASSERT_EQ(tr.execute(QStringLiteral("INSERT INTO cuentas_contables (id_cuenta_contable, idf_empresa, cuenta, nombre, nivel, "
                                            "idf_cuenta_padre, totalizadora, idf_cuenta_cuadratica) VALUES (?, ?, ?, ?, ?, ?, 'N', ?)"),
                             {id, empresa_, QStringLiteral("98") + QStringLiteral(".1").repeated(nivel - 1),
                              QStringLiteral("Rama honda %1").arg(nivel), std::int16_t(nivel),
                              madre.isEmpty() ? rt::Value() : rt::Value(madre), nivel == 1 ? codigo : rt::Value()}),
                  0)
            << tr.sql_err_text().toStdString();
        // The account just written is the parent of the next one; after the loop it is the
        // deepest.
        madre = id;
    }
    // The line passes to the deepest account. Its amounts do not change and the document still
    // balances.
    ASSERT_EQ(tr.execute(QStringLiteral("UPDATE detalles_de_documentos SET idf_cuenta_contable = ? WHERE id_detalle_de_documento = ?"),
                         {madre, linea}),
              0);
    ASSERT_EQ(tr.commit(), 0);
    // The report prints code and name in one text, here "6999 Salidas de la rama honda"; the
    // padding of fixed-width columns is trimmed first.
    const QString esperada = codigo.to_string().trimmed() + u' ' + nombre.to_string().trimmed();
    const QString ano = valor(QStringLiteral("SELECT id_periodo_anual FROM periodos_anuales WHERE idf_empresa = ? AND ano = ?"),
                              {empresa_, std::int32_t(ano_)})
                            .to_string();
    for (const auto& [clase, tecleado] : {std::pair{QStringLiteral("wr_ccuadratica_det_mes_v230619"), QMap<QString, QString>{{"periodo_inicio", periodo(3)}}},
                                          std::pair{QStringLiteral("wr_ccuadratica_det_v230619"), QMap<QString, QString>{{"ano", ano}}}}) {
        SCOPED_TRACE(clase.toStdString());
        wr_definido* r = abrir(clase, tecleado);
        ASSERT_NE(r, nullptr);
        QStringList del_documento;
        // The document may have other counterparts with accounts of their own, so the one expected
        // has to be among its rows and not be the single one.
        for (int f = 1; f <= r->dw_1()->row_count(); ++f)
            if (r->dw_1()->get_item_string(f, u"id_documento_contable") == documento.to_string())
                del_documento << r->dw_1()->get_item_string(f, u"cuenta_cuadratica").trimmed();
        r->close();
        EXPECT_TRUE(del_documento.contains(esperada)) << del_documento.join(u'|').toStdString();
    }
}

// The reconciliation of each month the bank's statement is registered for: the books' balance
// less the deposits in transit plus the cheques outstanding is the statement's balance, each
// outstanding document listed once; with every document cleared the books' balance is the bank's.
TEST_P(LibrosDefinidosTest, TheReconciliationProvesTheStatementsBalance)
{
    // Works on the statement balances registered in the books. For each chosen month the expected
    // figures are worked out from the documents, and then the report's sections are read.
    rt::Transaction& tr = *conexion_->transaction();
    // The bank cleared the cheque the fixture voids.
    ASSERT_EQ(tr.execute(QStringLiteral("UPDATE documentos_contables SET estado_del_documento = 'A' WHERE id_documento_contable = ?"),
                         {anulado_}),
              0);
    // Otherwise the books would lack an amount the bank's statement has, and the difference would
    // not be zero.
    ASSERT_EQ(tr.commit(), 0);
    // One registered statement: the bank account, its reconciliation period with its dates and
    // number, and the balance the bank gave.
    struct Mes {
        QString banco, periodo;
        QDate inicio, fin;
        std::int32_t numero;
        Decimal saldo;
    };
    QList<Mes> meses;
    {
        rt::Statement s(tr, QStringLiteral("SELECT s.idf_cuentabancaria, p.id_periodo_conciliacion, p.fecha_inicio, p.fecha_final, "
                                           "p.numero, s.saldo FROM saldos_segun_banco s JOIN periodos_conciliacion p ON "
                                           "p.id_periodo_conciliacion = s.idf_periodo_conciliacion WHERE s.idf_empresa = ? "
                                           "ORDER BY p.numero, s.idf_cuentabancaria"));
        ASSERT_EQ(s.open({empresa_}), 0);
        Mes m;
        // The fields are filled by position, so their order must follow the SELECT list. The same
        // variable is used for each row, and appending it stores a copy.
        while (s.fetch({m.banco, m.periodo, m.inicio, m.fin, m.numero, m.saldo}) == 0)
            meses << m;
    }
    ASSERT_GE(meses.size(), 3);
    // The first, one in the middle and the last; the date given is inside the period.
    for (const Mes& m : {meses.first(), meses[meses.size() / 2], meses.last()}) {
        SCOPED_TRACE(m.numero);
        // The balance of the bank's ledger account with the active documents dated up to the end
        // of the period, whether the bank has cleared them or not.
        const QString en_libros =
            valor(QStringLiteral("SELECT CAST(COALESCE(SUM(dd.debe - dd.haber), 0) AS NUMERIC(18,2)) FROM detalles_de_documentos dd "
                                 "JOIN documentos_contables d ON d.id_documento_contable = dd.idf_documento_contable JOIN "
                                 "cuentas_bancarias b ON b.idf_cuenta_contable = dd.idf_cuenta_contable WHERE b.id_cuentabancaria = ? "
                                 "AND d.estado_del_documento = 'A' AND d.fecha <= ?"),
                  {m.banco, m.fin})
                .to_string();
        // Outstanding means active, dated up to the end of the period, and either without a
        // reconciliation period or cleared in one of a higher number. The last condition leaves
        // out documents that do not move this bank account, or whose lines on it cancel out.
        const std::int64_t pendientes =
            valor(QStringLiteral("SELECT COUNT(*) FROM documentos_contables d LEFT JOIN periodos_conciliacion p ON "
                                 "p.id_periodo_conciliacion = d.idf_periodo_conciliacion WHERE d.estado_del_documento = 'A' AND "
                                 "d.fecha <= ? AND (p.numero IS NULL OR p.numero > ?) AND (SELECT SUM(dd.debe - dd.haber) FROM "
                                 "detalles_de_documentos dd JOIN cuentas_bancarias b ON b.idf_cuenta_contable = dd.idf_cuenta_contable "
                                 "WHERE dd.idf_documento_contable = d.id_documento_contable AND b.id_cuentabancaria = ?) <> 0"),
                  {m.fin, m.numero, m.banco})
                .int_or(-1);
        // The tenth day of the period is typed, not its end. The notice checked below must still
        // name the last day, which shows that the report works with the whole period.
        wr_definido* r = abrir(QStringLiteral("wr_reconciliacion"),
                               {{"cuentabancaria", m.banco}, {"fecha_final", m.inicio.addDays(9).toString(Qt::ISODate)}});
        ASSERT_NE(r, nullptr);
        rt::DataWindow& dw = *r->dw_1();
        QMap<QString, QString> filas;
        QSet<QString> documentos;
        int listados = 0;
        for (int f = 1; f <= dw.row_count(); ++f) {
            const QString seccion = dw.get_item_string(f, u"seccion").trimmed();
            // Both sections also have rows the report works out itself, marked in
            // `fila_calculada`. They are not documents, so they go with the other concepts.
            if ((seccion == u"DEPOSITOS" || seccion == u"CHEQUES") && dec(dw, f, "fila_calculada").is_zero()) {
                ++listados;
                documentos.insert(dw.get_item_string(f, u"id_documento_contable"));
                EXPECT_GT(dec(dw, f, "monto"), Decimal(0));
            } else {
                // The first four words serve as the key, since what follows changes from month to
                // month: "Saldo según libros al 31/01/2025" is kept as "Saldo según libros al".
                filas.insert(dw.get_item_string(f, u"concepto").section(u' ', 0, 3), dec(dw, f, "monto").to_string());
            }
        }
        EXPECT_EQ(listados, pendientes);
        EXPECT_EQ(documentos.size(), listados) << "each document once";
        EXPECT_EQ(filas.value(QStringLiteral("Saldo según libros al")), en_libros);
        // The report works this balance out from the books: less deposits in transit, plus
        // outstanding cheques. With 1000 in the books, 200 in transit and 50 outstanding it is
        // 850. It must equal the balance registered from the statement.
        EXPECT_EQ(filas.value(QStringLiteral("Saldo que debe mostrar")), m.saldo.to_string());
        EXPECT_EQ(filas.value(QStringLiteral("Saldo según el estado")), m.saldo.to_string());
        // Zero because both balances agree; it is compared as text with its two decimals.
        EXPECT_EQ(filas.value(QStringLiteral("Diferencia sin explicar")), QStringLiteral("0.00"));
        EXPECT_TRUE(dw.describe(QStringLiteral("Evaluate('aviso', 1)")).contains(m.fin.toString(QStringLiteral("dd/MM/yyyy"))));
        r->close();
    }

    // Every document cleared in the last period: nothing outstanding, the books are the bank.
    const Mes& ultimo = meses.last();
    // Clears every document dated up to the end of the last period, whichever bank it belongs to,
    // so no document remains outstanding for the report opened next.
    ASSERT_EQ(tr.execute(QStringLiteral("UPDATE documentos_contables SET idf_periodo_conciliacion = ? WHERE idf_empresa = ? AND fecha <= ?"),
                         {ultimo.periodo, empresa_, ultimo.fin}),
              0);
    ASSERT_EQ(tr.commit(), 0);
    wr_definido* r = abrir(QStringLiteral("wr_reconciliacion"), {{"cuentabancaria", ultimo.banco}, {"fecha_final", ultimo.fin.toString(Qt::ISODate)}});
    ASSERT_NE(r, nullptr);
    rt::DataWindow& dw = *r->dw_1();
    QStringList conceptos;
    for (int f = 1; f <= dw.row_count(); ++f)
        conceptos << dw.get_item_string(f, u"concepto").section(u' ', 0, 1) + u'=' + dec(dw, f, "monto").to_string();
    // With nothing to list just six rows of concepts remain, and the positions used below depend
    // on that.
    ASSERT_EQ(conceptos.size(), 6) << conceptos.join(u", ").toStdString();
    // What follows the equals sign is the amount. With deposits and cheques at 0.00, the balance
    // the bank should show has to be this same figure.
    const QString libros = conceptos[0].section(u'=', 1);
    EXPECT_EQ(conceptos[1], QStringLiteral("Menos: depósitos=0.00"));
    EXPECT_EQ(conceptos[2], QStringLiteral("Más: cheques=0.00"));
    EXPECT_EQ(conceptos[3], QStringLiteral("Saldo que=") + libros);
    r->close();
}

// The matrices of documents against accounts: each document's row adds up to nothing, each
// account's column to its movement in the trial balance of the same periods.
TEST_P(LibrosDefinidosTest, TheDocumentMatricesAddUpToTheTrialBalancesMovements)
{
    const int desde = 2, hasta = 3;
    // The trial balance has summary accounts as well as detail ones, so it can answer for columns
    // at level 1 or 2 too.
    const QMap<QString, Cifras> balance_ = balance(desde, hasta);
    // The bank report is opened at the level of the bank's own account, so that this account has a
    // column to itself.
    const std::int64_t nivel_del_banco =
        valor(QStringLiteral("SELECT nivel FROM cuentas_contables WHERE idf_empresa = ? AND cuenta = ?"), {empresa_, cuenta_del_banco_})
            .int_or(0);
    // An empty `filtro` means all the documents of the range; otherwise it holds one more
    // condition, with a placeholder for the bank account.
    struct Caso {
        const char* clase;
        int nivel;
        const char* filtro;
    };
    for (const Caso& c : {Caso{"wr_doctos_vrs_cuentas_contables", 1, ""}, Caso{"wr_doctos_vrs_cuentas_contables", 2, ""},
                          Caso{"wr_movimiento_bancario_contabilidad", int(nivel_del_banco),
                               " AND EXISTS (SELECT 1 FROM detalles_de_documentos db JOIN cuentas_bancarias b ON b.idf_cuenta_contable "
                               "= db.idf_cuenta_contable WHERE db.idf_documento_contable = d.id_documento_contable AND "
                               "b.id_cuentabancaria = ?)"}}) {
        SCOPED_TRACE(std::string(c.clase) + " " + std::to_string(c.nivel));
        QMap<QString, QString> t = periodos(desde, hasta);
        t.insert(QStringLiteral("nivel"), QString::number(c.nivel));
        rt::Args args{empresa_, std::int32_t(ano_ * 100 + desde), std::int32_t(ano_ * 100 + hasta)};
        // Appended last because the filter goes at the end of the query, after the company and the
        // two limits.
        if (*c.filtro)
            args << banco_;
        // Documents without lines have nothing to put under an account, so they are not expected
        // in the matrix.
        const std::int64_t documentos =
            valor(QStringLiteral("SELECT COUNT(*) FROM documentos_contables d JOIN v_periodos_ordenados p ON p.id_periodo_mensual = "
                                 "d.idf_periodo_mensual WHERE d.idf_empresa = ? AND d.estado_del_documento = 'A' AND p.orden BETWEEN ? "
                                 "AND ? AND EXISTS (SELECT 1 FROM detalles_de_documentos l WHERE l.idf_documento_contable = "
                                 "d.id_documento_contable)") + QString::fromLatin1(c.filtro),
                  args)
                .int_or(-1);
        wr_definido* r = abrir(QString::fromLatin1(c.clase), t);
        ASSERT_NE(r, nullptr);
        rt::DataWindow& dw = *r->dw_1();
        EXPECT_EQ(dw.row_count(), documentos);
        // Debits less credits over all the accounts of one document: a balanced entry gives zero
        // at any level.
        for (int f = 1; f <= dw.row_count(); ++f)
            EXPECT_TRUE(dec(dw, f, "total").is_zero()) << dw.get_item_string(f, u"documento").toStdString();
        bool banco_visto = false;
        // The number of columns depends on the accounts that moved, so they are asked for one
        // after another. A heading that is "!" (no such object) or empty marks the end.
        for (int k = 1;; ++k) {
            const QString columna = QStringLiteral("c_%1").arg(k);
            const QString cuenta = dw.describe(columna + QStringLiteral("_t.text"));
            if (cuenta == u"!" || cuenta.isEmpty())
                break;
            Decimal suma;
            for (int f = 1; f <= dw.row_count(); ++f)
                suma += dw.get_item_decimal(f, columna).value_or(Decimal(0));
            SCOPED_TRACE(cuenta.toStdString());
            ASSERT_TRUE(balance_.contains(cuenta));
            // The bank report holds just the documents that touch the bank. Other accounts also
            // move in documents that are not there, so their columns need not reach the trial
            // balance; the bank's own must.
            if (*c.filtro) {
                if (cuenta == cuenta_del_banco_) {
                    banco_visto = true;
                    EXPECT_EQ(suma, balance_[cuenta].debe - balance_[cuenta].haber);
                }
            } else {
                EXPECT_EQ(suma, balance_[cuenta].debe - balance_[cuenta].haber);
            }
        }
        // Without this the bank report would pass if the column to be compared were never made.
        EXPECT_TRUE(banco_visto || !*c.filtro);
        r->close();
    }
}

// The cash flow by quarter: each quarter's column is what the bank accounts moved in its months.
TEST_P(LibrosDefinidosTest, TheCashFlowByQuarterIsWhatTheBanksMoved)
{
    const QString ano = valor(QStringLiteral("SELECT id_periodo_anual FROM periodos_anuales WHERE idf_empresa = ? AND ano = ?"),
                              {empresa_, std::int32_t(ano_)})
                            .to_string();
    wr_definido* r = abrir(QStringLiteral("wr_crosstab_cashflow_trimestre"), {{"ano", ano}, {"cuentabancaria", QString()}});
    ASSERT_NE(r, nullptr);
    rt::DataWindow& dw = *r->dw_1();
    ASSERT_GT(dw.row_count(), 0);
    // One column for each quarter present; the loop ends at the first heading that does not exist
    // or is empty.
    for (int k = 1;; ++k) {
        const QString columna = QStringLiteral("c_%1").arg(k);
        const QString titulo = dw.describe(columna + QStringLiteral("_t.text"));
        if (titulo == u"!" || titulo.isEmpty())
            break;
        // The quarter is the number after the first space of the heading. A text that is not a
        // number gives 0, which the assertion rejects.
        const int trimestre = titulo.section(u' ', 1).toInt();
        ASSERT_GE(trimestre, 1);
        Decimal suma;
        for (int f = 1; f <= dw.row_count(); ++f)
            suma += dw.get_item_decimal(f, columna).value_or(Decimal(0));
        // The quarter comes from an integer division: periods 1 to 3 give (1+2)/3 = 1 to (3+2)/3 =
        // 1, period 4 gives 2 and period 12 gives 4.
        const rt::Value bancos = valor(
            QStringLiteral("SELECT CAST(COALESCE(SUM(dd.debe - dd.haber), 0) AS NUMERIC(18,2)) FROM detalles_de_documentos dd "
                           "JOIN documentos_contables d ON d.id_documento_contable = dd.idf_documento_contable JOIN "
                           "v_periodos_ordenados p ON p.id_periodo_mensual = d.idf_periodo_mensual WHERE dd.idf_empresa = ? AND "
                           "d.estado_del_documento = 'A' AND p.idf_periodo_anual = ? AND (p.correlativo + 2) / 3 = ? AND "
                           "dd.idf_cuenta_contable IN (SELECT idf_cuenta_contable FROM cuentas_bancarias WHERE idf_empresa = ?)"),
            {empresa_, ano, std::int32_t(trimestre), empresa_});
        EXPECT_EQ(suma, *bancos.to_decimal()) << titulo.toStdString();
    }
    r->close();
}

// The administrator's statistics count what a plain count of the documents gives: per company
// and year across companies, and per period of the open company, voided ones apart.
TEST_P(LibrosDefinidosTest, TheMonitoringStatisticsArePlainCountsOfTheDocuments)
{
    {
        wr_definido* r = abrir(QStringLiteral("wr_estadisticas_todas_las_empresa"), {});
        ASSERT_NE(r, nullptr);
        rt::DataWindow& dw = *r->dw_1();
        // One row for each pair of company and year that has documents; a year without any has
        // none.
        EXPECT_EQ(dw.row_count(),
                  valor(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT d.idf_empresa, pa.ano FROM documentos_contables d "
                                       "JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual "
                                       "JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual)"),
                        {})
                      .int_or(-1));
        for (int f = 1; f <= dw.row_count(); ++f) {
            // The key of the count comes from the row itself, so each row is checked against its
            // own company and year.
            const rt::Args clave{dw.get_item(f, u"id_empresa"), dw.get_item(f, u"ano")};
            const QString contar = QStringLiteral("SELECT COUNT(*) FROM documentos_contables d JOIN periodos_mensuales pm ON "
                                                  "pm.id_periodo_mensual = d.idf_periodo_mensual JOIN periodos_anuales pa ON "
                                                  "pa.id_periodo_anual = pm.idf_periodo_anual WHERE d.idf_empresa = ? AND pa.ano = ?");
            SCOPED_TRACE(dw.get_item_string(f, u"empresa").toStdString() + " " + dw.get_item_string(f, u"ano").toStdString());
            // The two fallbacks differ on purpose: if neither figure could be read, -1 and -2
            // still fail the comparison.
            EXPECT_EQ(dw.get_item(f, u"documentos").int_or(-1), valor(contar, clave).int_or(-2));
            EXPECT_EQ(dw.get_item(f, u"anulados").int_or(-1),
                      valor(contar + QStringLiteral(" AND d.estado_del_documento = 'N'"), clave).int_or(-2));
        }
        r->close();
    }
    wr_definido* r = abrir(QStringLiteral("wr_estadisticas_empresa"), {});
    ASSERT_NE(r, nullptr);
    rt::DataWindow& dw = *r->dw_1();
    // Here all the periods of the company are listed, also those without documents, unlike the
    // report across companies.
    EXPECT_EQ(dw.row_count(), valor(QStringLiteral("SELECT COUNT(*) FROM v_periodos_ordenados WHERE idf_empresa = ?"), {empresa_}).int_or(-1));
    std::int64_t documentos = 0;
    for (int f = 1; f <= dw.row_count(); ++f) {
        const rt::Args clave{empresa_, dw.get_item(f, u"orden")};
        const QString contar = QStringLiteral("SELECT COUNT(*) FROM documentos_contables d JOIN v_periodos_ordenados p ON "
                                              "p.id_periodo_mensual = d.idf_periodo_mensual WHERE p.idf_empresa = ? AND p.orden = ?");
        SCOPED_TRACE(dw.get_item_string(f, u"periodo").toStdString());
        EXPECT_EQ(dw.get_item(f, u"documentos").int_or(-1), valor(contar, clave).int_or(-2));
        EXPECT_EQ(dw.get_item(f, u"anulados").int_or(-1), valor(contar + QStringLiteral(" AND d.estado_del_documento = 'N'"), clave).int_or(-2));
        documentos += dw.get_item(f, u"documentos").int_or(0);
    }
    EXPECT_GT(documentos, 0);
    // Closes the circle: with the rows right one by one, the sum must reach all the company's
    // documents, so none is outside the periods listed.
    EXPECT_EQ(documentos, valor(QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE idf_empresa = ?"), {empresa_}).int_or(-1));
    r->close();

    // Everyone's documents and applications of the year, by their dates, across companies.
    const QMap<QString, QString> ano = fechas(1, 12);
    // Takes a range of dates and no company, so the queries below have no company filter either.
    wr_definido* u = abrir(QStringLiteral("wr_empresas_usua_aplics_vrs_fechas"), ano);
    ASSERT_NE(u, nullptr);
    std::int64_t docs = 0, aplicaciones = 0;
    for (int f = 1; f <= u->dw_1()->row_count(); ++f) {
        docs += u->dw_1()->get_item(f, u"documentos").int_or(0);
        aplicaciones += u->dw_1()->get_item(f, u"aplicaciones").int_or(0);
    }
    const rt::Args rango{QDate::fromString(ano.value(QStringLiteral("fecha_inicio")), Qt::ISODate),
                         QDate::fromString(ano.value(QStringLiteral("fecha_final")), Qt::ISODate)};
    EXPECT_GT(docs, 0);
    // The documents are counted by their date and with the voided ones included. The rows are
    // split by company and user among others, so they are added before comparing.
    EXPECT_EQ(docs, valor(QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE fecha BETWEEN ? AND ?"), rango).int_or(-1));
    EXPECT_EQ(aplicaciones,
              valor(QStringLiteral("SELECT COUNT(*) FROM aplicaciones_de_documentos WHERE fecha BETWEEN ? AND ?"), rango).int_or(-1));
    u->close();
}

// Runs the whole suite on both sets of books. The last argument puts the set's name at the end of
// each test's name, "demo" or "generados", in place of a number.
INSTANTIATE_TEST_SUITE_P(Libros, LibrosDefinidosTest,
                         ::testing::Values(Libros{"demo", false}, Libros{"generados", true}),
                         [](const ::testing::TestParamInfo<Libros>& i) { return std::string(i.param.nombre); });

} // namespace
