/*
 * Tests how payments are applied to open charges, first through the writer alone, then through the
 * document entry window, and last with the keyboard only, followed by the suppliers' ageing. The
 * fixture commits a small set of charges and one payment under a fixed clock, and the writer's
 * test rolls back to that state. The window tests save through the screen, then count rows in the
 * database to confirm what was written. The keyboard test enters an invoice before the payment
 * that settles it, and the ageing is read at dates around both.
 */
#include "LibrosDeDocumentos.h"
#include "accounting/EscritorDeAplicaciones.h"
#include "core/Application.h"
#include "core/Clock.h"
#include "db/Transaction.h"
#include "documents/w_documentos_contables.h"
#include "dw/view/DataWindow.h"
#include "sheets/u_boton_imagen.h"
#include "sheets/vo_botones_documentos_contables.h"
#include "support/celdas.h"
#include "support/quarzext/UsuarioDeParametros.h"
#include "support/quarzext/w_marco_para_reportes.h"
#include "testing/Answers.h"
#include "testing/User.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>

namespace rt {
// An amount as the books show it, in a failure's message.
inline void PrintTo(const Decimal& d, std::ostream* os) { *os << d.to_string().toStdString(); }
} // namespace rt

namespace {

using rt::Decimal;
using rt::testing::Answers;
using Escritor = qz::EscritorDeAplicaciones;

// The parse result is dereferenced unchecked, so pass only well-formed numbers.
Decimal d(const char* s) { return *Decimal::parse(QString::fromLatin1(s)); }

// Shared by the supplier's charges and the customer's, so that the NIT alone cannot tell them
// apart and the side has to.
const QString k_nit = QStringLiteral("576937-K");

// Charges of one supplier in January (one in dollars), one of a customer with the same NIT,
// one of another supplier, and a payment type.
class Aplicaciones : public LibrosDeDocumentos {
protected:
    void SetUp() override
    {
        // The base goes first: the inserts below need its connection, company and January period.
        LibrosDeDocumentos::SetUp();
        // Ten days after the date cargo gives its documents, and the date that document entry will
        // offer as today.
        rt::Clock::set_fixed(QDateTime(QDate(ano, 1, 20), QTime(9, 0)));
        tipo(QStringLiteral("FP"), QStringLiteral("Factura de proveedor"), "P", "A");
        tipo(QStringLiteral("PP"), QStringLiteral("Pago a proveedor"), "P", "B");
        tipo(QStringLiteral("FC"), QStringLiteral("Factura a cliente"), "C", "A");
        cargo(QStringLiteral("A"), QStringLiteral("FP"), k_nit, "1000.00");
        cargo(QStringLiteral("B"), QStringLiteral("FP"), k_nit, "500.00");
        // 100 dollars at 7.80, which is 780.00 in quetzales; the only charge here where the two
        // amounts of an application differ.
        cargo(QStringLiteral("D"), QStringLiteral("FP"), k_nit, "100.00", QStringLiteral("USD"), "7.80");
        cargo(QStringLiteral("V"), QStringLiteral("FC"), k_nit, "300.00");
        cargo(QStringLiteral("O"), QStringLiteral("FP"), QStringLiteral("1234567-9"), "300.00");
        cargo(QStringLiteral("P1"), QStringLiteral("PP"), k_nit, "2000.00");
        // Committed so that a later rollback returns to these documents instead of removing them
        // as well.
        ASSERT_EQ(tr().commit(), 0);
    }
    void TearDown() override
    {
        // Hands the real clock back, so the fixed date does not leak into tests that run
        // afterwards in the same process.
        rt::Clock::set_fixed(std::nullopt);
        LibrosDeDocumentos::TearDown();
    }

    // `lado` is P for suppliers or C for customers; `efecto` is A for a charge and B for a
    // payment. The id doubles as the short name, which is why messages and the grid say "FP A".
    void tipo(const QString& id, const QString& nombre, const char* lado, const char* efecto)
    {
        ASSERT_EQ(tr().execute(QStringLiteral("INSERT INTO tipos_de_documento (id_tipo_de_documento, idf_empresa, nombre_corto, nombre, "
                                              "lado_cxx, efecto_cxx) VALUES (?, ?, ?, ?, ?, ?)"),
                               {id, demo, id, nombre, QString::fromLatin1(lado), QString::fromLatin1(efecto)}),
                  0)
            << tr().sql_err_text().toStdString();
    }
    // Inserts a document of any type, the payment P1 included. The id is also its number, and the
    // sequence runs 800001, 800002 and so on, so no two documents of a test share one.
    void cargo(const QString& id, const QString& tipo, const QString& nit, const char* valor, const QString& moneda = QStringLiteral("GTQ"),
               const char* tasa = "1")
    {
        ASSERT_EQ(tr().execute(QStringLiteral("INSERT INTO documentos_contables (id_documento_contable, idf_empresa, idf_periodo_mensual, "
                                              "secuencia_mes_fiscal, idf_tipo_de_documento, fecha, numero, nit, idf_moneda, tasa_de_cambio, "
                                              "valor) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                               {id, demo, enero, 800000 + ++n_, tipo, QDate(ano, 1, 10), id, nit, moneda, d(tasa), d(valor)}),
                  0)
            << tr().sql_err_text().toStdString();
    }
    // Describes the committed P1 to the writer. Company, type and NIT must agree with the row made
    // in SetUp, since they decide which charges are offered.
    Escritor::Credito pago() const
    {
        return {.id_documento_contable = QStringLiteral("P1"), .idf_empresa = demo, .idf_tipo_de_documento = QStringLiteral("PP"),
                .nit = k_nit};
    }
    // The condition is pasted into the SQL as it stands, so values go in as literals.
    std::int64_t aplicaciones(const char* donde)
    {
        return contar(QStringLiteral("SELECT COUNT(*) FROM aplicaciones_de_documentos WHERE ") + QString::fromLatin1(donde));
    }

    // The supplier's row of the suppliers' ageing at `al`, as the accountant reads it: its
    // buckets and its total, by column.
    QMap<QString, Decimal> antiguedad(const QDate& al)
    {
        const rt::WeakRef<rt::Window> marco = w_marco_para_reportes::abrir_en(demo);
        QMap<QString, Decimal> fila;
        // The date is queued and the side P put in the message before the report opens, because it
        // takes both while opening.
        UsuarioDeParametros usuario;
        usuario.aceptar({{QStringLiteral("fecha_final"), al.toString(Qt::ISODate)}});
        rt::Application::instance().message().string_parm = QStringLiteral("P");
        if (wr_definido* r = w_marco_para_reportes::abrir_reporte(marco.get(), QStringLiteral("wr_bas_cxx"))) {
            rt::DataWindow& dw = *r->dw_1();
            const int f = fila_con(dw, QStringLiteral("nit"), k_nit);
            EXPECT_GT(f, 0) << "the supplier's row";
            // When the supplier has no row, the columns are filled with zeros after the failed
            // check, so the map keeps the same keys and can still be compared.
            for (const QString& c : k_columnas_de_antiguedad)
                fila[c] = f > 0 ? dw.get_item_decimal(f, c).value_or(Decimal(0)) : Decimal(0);
            r->close();
        } else {
            ADD_FAILURE() << "the ageing opens";
        }
        EXPECT_TRUE(usuario.boxes().isEmpty()) << usuario.boxes().value(0).text.toStdString();
        // Closes the frame too, so each call starts from a new one; the keyboard test calls this
        // three times.
        w_marco_para_reportes::cerrar_y_olvidar(marco);
        return fila;
    }
    // These are the report's column names and also the keys of the map, so a bucket renamed in one
    // place must be renamed in both.
    static inline const QStringList k_columnas_de_antiguedad{QStringLiteral("corriente"),  QStringLiteral("de_1_a_30"),
                                                             QStringLiteral("de_31_a_60"), QStringLiteral("de_61_a_90"),
                                                             QStringLiteral("mas_de_90"),  QStringLiteral("total")};

    // Starts at 0 in each test, as GoogleTest builds a new fixture object for each.
    int n_ = 0;
};

} // namespace

TEST_F(Aplicaciones, TheWriterAppliesOnlyToOpenChargesOfThePartyAndSide)
{
    Escritor escritor(tr());
    QStringList ofrecidos;
    for (const auto& c : escritor.cargos(pago()))
        ofrecidos << c.id_documento_contable;
    EXPECT_EQ(ofrecidos, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("D")}))
        << "the customer's charge and the other supplier's are not offered";
    EXPECT_TRUE(escritor.cargos({.idf_empresa = demo, .idf_tipo_de_documento = QStringLiteral("FP"), .nit = k_nit}).isEmpty())
        << "a charge pays nothing";

    // `sobre` is the consent to apply more than the balance; `error` need only be part of the
    // message.
    struct Caso {
        const char* cargo;
        const char* valor;
        bool sobre;
        const char* error; // "" when written
    };
    // The cases sit on the edge of A's 1000.00: the exact balance passes, one cent more is
    // refused, and 1200.00 passes because consent is given. V fails by its side and O by its NIT,
    // though both are open charges.
    const Caso casos[] = {
        {"A", "400.00", false, ""},
        {"A", "1000.00", false, ""},
        {"A", "1000.01", false, "El monto aplicado a FP A (1,000.01) excede su saldo (1,000.00)."},
        {"A", "1200.00", true, ""},
        {"V", "10.00", false, "no es un cargo abierto del mismo NIT, empresa y lado"},
        {"O", "10.00", false, "no es un cargo abierto del mismo NIT, empresa y lado"},
        {"A", "-1.00", false, "no puede ser negativo"},
        {"A", "1.005", false, "más de dos decimales"},
    };
    for (const Caso& c : casos) {
        const QString error = escritor.escribir(pago(), {{QString::fromLatin1(c.cargo), d(c.valor), c.sobre}}, QStringLiteral("admin"));
        if (*c.error == '\0')
            EXPECT_TRUE(error.isEmpty()) << c.cargo << " " << c.valor << ": " << error.toStdString();
        else
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << c.cargo << " " << c.valor << ": " << error.toStdString();
        // Drops what an accepted case wrote, so the next one finds A with its whole balance again.
        tr().rollback();
    }

    // Partial, full and foreign-currency applications at once; a second write replaces them.
    ASSERT_EQ(escritor.escribir(pago(), {{QStringLiteral("A"), d("400.00")}, {QStringLiteral("B"), d("500.00")},
                                         {QStringLiteral("D"), d("390.00")}, {QStringLiteral("D"), d("0")}},
                                QStringLiteral("admin")),
              QString());
    // Four entries leave three rows: D came twice, and its entry of zero writes nothing.
    EXPECT_EQ(aplicaciones("idf_documento_contable = 'P1'"), 3);
    // `valor` keeps the 390 quetzales and `valor_base` the charge's own currency: 390 / 7.80 = 50
    // dollars.
    EXPECT_EQ(aplicaciones("idf_documento_aplicado = 'D' AND valor = 390 AND valor_base = 50 AND usuario = 'admin'"), 1);
    QStringList abiertos;
    // With no document id this stands for a different payment, so P1's applications count against
    // it: A has 1000 - 400 = 600 left, D has 100 - 50 = 50, and B, paid in full, is gone.
    for (const auto& c : escritor.cargos({.idf_empresa = demo, .idf_tipo_de_documento = QStringLiteral("PP"), .nit = k_nit}))
        abiertos << QStringLiteral("%1 %2").arg(c.id_documento_contable, c.saldo.to_string());
    EXPECT_EQ(abiertos, (QStringList{QStringLiteral("A 600.00"), QStringLiteral("D 50.00")})) << "another payment sees what is left";
    // Accepted without consent, as a payment's own earlier 400 is not held against it. Measured
    // against the 600 that others see, 1000 would be refused. The rows for B and D go as well,
    // since the new list replaces the old one.
    ASSERT_EQ(escritor.escribir(pago(), {{QStringLiteral("A"), d("1000.00")}}, QStringLiteral("admin")), QString());
    EXPECT_EQ(aplicaciones("idf_documento_contable = 'P1'"), 1);
    EXPECT_EQ(aplicaciones("idf_documento_aplicado = 'A' AND sobreaplicacion = 'N'"), 1);
    tr().rollback();
}

TEST_F(Aplicaciones, DocumentEntryAppliesAPaymentToTheSupplierChargesWhenItIsSaved)
{
    auto* w = dynamic_cast<w_documentos_contables*>(rt::Window::open_with_parm(QStringLiteral("w_documentos_contables"), QString()));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->periodo(), enero);
    rt::testing::User::click(w->uo_botones()->boton(1)); // Nuevo
    rt::Application::process_posted();
    EXPECT_FALSE(w->dw_aplicaciones()->widget()->isVisibleTo(w->widget())) << "a journal entry pays nothing";
    rt::DataWindow& cabecera = *w->dw_2();
    // The cell is given the type's name, as a user would pick it; being a payment to a supplier,
    // it brings up the applications panel.
    ASSERT_TRUE(escribir_en_celda(cabecera, 1, QStringLiteral("idf_tipo_de_documento"), QStringLiteral("Pago a proveedor")));
    rt::Application::process_posted();
    EXPECT_TRUE(w->dw_aplicaciones()->widget()->isVisibleTo(w->widget()));
    EXPECT_EQ(w->st_aplicaciones()->text(), QStringLiteral("Aplicaciones: escriba el NIT para ver los cargos abiertos del proveedor."));

    // A NIT that is not one is refused at the save, with nothing written.
    ASSERT_TRUE(escribir_en_celda(cabecera, 1, QStringLiteral("nit"), QStringLiteral("576937-1")));
    ASSERT_TRUE(escribir_en_celda(cabecera, 1, QStringLiteral("descripcion"), QStringLiteral("Pago de facturas")));
    // The two lines balance, 1300 credit against 1300 debit, so the NIT is the only reason left to
    // refuse the save.
    ASSERT_TRUE(escribir_en_celda(*w->dw_3(), 1, QStringLiteral("cuenta"), QStringLiteral("1.1.01.01.001")));
    ASSERT_TRUE(escribir_en_celda(*w->dw_3(), 1, QStringLiteral("haber"), QStringLiteral("1300")));
    // F4 adds the second line, which the next calls fill in.
    rt::testing::User::key(*w->dw_3(), Qt::Key_F4);
    ASSERT_TRUE(escribir_en_celda(*w->dw_3(), 2, QStringLiteral("cuenta"), QStringLiteral("4.1.01.01.001")));
    ASSERT_TRUE(escribir_en_celda(*w->dw_3(), 2, QStringLiteral("debe"), QStringLiteral("1300")));
    rt::Application::process_posted();
    {
        Answers usuario;
        usuario.box(QStringLiteral("El NIT «576937-1» no es válido: escriba los dígitos con su dígito verificador (por ejemplo 576937-K) "
                                   "o CF para consumidor final."),
                    1);
        // of_salvar gives -1 when nothing was saved and 1 when it was. The block keeps the queued
        // answer to this one save.
        EXPECT_EQ(w->of_salvar(), -1);
    }
    EXPECT_TRUE(w->es_nuevo());

    ASSERT_TRUE(escribir_en_celda(cabecera, 1, QStringLiteral("nit"), k_nit));
    rt::Application::process_posted();
    rt::DataWindow& grilla = *w->dw_aplicaciones();
    // A, B and D, the same three charges the writer offers P1. The dollar charge shows its balance
    // in dollars, 100.00 and not 780.00.
    ASSERT_EQ(grilla.row_count(), 3) << w->st_aplicaciones()->text().toStdString();
    EXPECT_EQ(grilla.get_item_string(1, u"documento"), QStringLiteral("FP A"));
    EXPECT_EQ(grilla.get_item_decimal(3, u"saldo"), d("100.00"));
    EXPECT_EQ(grilla.get_item_string(3, u"moneda"), QStringLiteral("USD"));
    ASSERT_TRUE(escribir_en_celda(grilla, 1, QStringLiteral("aplicado"), QStringLiteral("1,000.00")));
    // 100 more than B's 500.00, which is what brings up the question at the save; A's 1,000.00
    // just fits.
    ASSERT_TRUE(escribir_en_celda(grilla, 2, QStringLiteral("aplicado"), QStringLiteral("600")));
    EXPECT_TRUE(w->of_hay_cambios());

    // Answered No, the over-application keeps everything unsaved.
    const QString pregunta = QStringLiteral("El monto aplicado a FP B (600.00) excede su saldo (500.00). ¿Desea registrarlo como sobreaplicación?");
    {
        Answers usuario;
        usuario.box(pregunta, 2);
        EXPECT_EQ(w->of_salvar(), -1);
    }
    EXPECT_TRUE(w->es_nuevo());
    // A was within its balance, yet it is not written either: refusing one over-application stops
    // the whole save.
    EXPECT_EQ(aplicaciones("idf_documento_aplicado IN ('A', 'B')"), 0);
    {
        Answers usuario;
        usuario.box(pregunta, 1);
        EXPECT_EQ(w->of_salvar(), 1);
    }
    // The document has its key only after the save, so it is read here and not earlier.
    const QString llave = w->documento();
    ASSERT_FALSE(llave.isEmpty());
    // Each branch of the OR can match one row, so 2 means both were written as expected: A within
    // its balance, marked N, and B over it, marked S.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM aplicaciones_de_documentos WHERE idf_documento_contable = ? AND "
                                    "((idf_documento_aplicado = 'A' AND valor_base = 1000 AND sobreaplicacion = 'N') OR "
                                    "(idf_documento_aplicado = 'B' AND valor_base = 600 AND sobreaplicacion = 'S'))"),
                     {llave}),
              2);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE id_documento_contable = ? AND nit = ?"), {llave, k_nit}), 1);
    // Shown again: the charges it pays with its amounts, nothing pending; the paid one is still listed.
    ASSERT_EQ(grilla.row_count(), 3);
    EXPECT_EQ(grilla.get_item_decimal(1, u"aplicado"), d("1000.00"));
    // B still shows 500.00, not -100.00: the balance is the one before this payment's own 600.
    EXPECT_EQ(grilla.get_item_decimal(2, u"saldo"), d("500.00"));
    EXPECT_FALSE(w->of_hay_cambios());
    w->close();
}

namespace {

// The user's keyboard: each key goes where the focus is, and what it posted runs.
void pulsar(int qt_key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // Keys go to whatever holds the focus, so the window must be shown and active before the first
    // one.
    rt::testing::User::key(QApplication::focusWidget(), qt_key, mods);
    rt::Application::process_posted();
}
// The Tab makes the cell take the typed text and moves on; the callers rely on landing in the next
// field.
void escribir_y_seguir(const QString& texto)
{
    rt::testing::User::type(QApplication::focusWidget(), texto);
    pulsar(Qt::Key_Tab);
}
// While a cell is edited the focus may be on an editor inside the DataWindow, so descendants count
// too. The column is checked as well, because the focus alone does not tell which cell is current.
bool en(const rt::DataWindow& dw, const char* columna)
{
    QWidget* f = QApplication::focusWidget();
    return f && (f == dw.widget() || dw.widget()->isAncestorOf(f)) && dw.get_column_name() == QString::fromLatin1(columna);
}

} // namespace

// A supplier's invoice and then the payment that settles it, from the first
// key to the last save with nothing but the keyboard.
TEST_F(Aplicaciones, APurchaseAndThePaymentAppliedToItAreEnteredWithTheKeyboardOnly)
{
    auto* w = dynamic_cast<w_documentos_contables*>(rt::Window::open_with_parm(QStringLiteral("w_documentos_contables"), QString()));
    ASSERT_NE(w, nullptr);
    w->widget()->show();
    QApplication::setActiveWindow(w->widget()->window());
    // Waits for the window's first focus to settle; a key sent sooner could go to no widget at
    // all.
    ASSERT_TRUE(rt::testing::User::wait_until([&] { return QApplication::focusWidget() == w->ddlb_periodo(); }));
    rt::DataWindow& cabecera = *w->dw_2();
    rt::DataWindow& lineas = *w->dw_3();

    // The header, field after field.
    const auto encabezado = [&](const QString& tipo, const QString& numero, const QString& valor) {
        pulsar(Qt::Key_N, Qt::ControlModifier);
        ASSERT_TRUE(en(cabecera, "idf_tipo_de_documento"));
        escribir_y_seguir(tipo);
        ASSERT_TRUE(en(cabecera, "numero"));
        escribir_y_seguir(numero);
        pulsar(Qt::Key_Tab); // the date offered: today
        escribir_y_seguir(QStringLiteral("Papel para la oficina"));
        ASSERT_TRUE(en(cabecera, "valor"));
        escribir_y_seguir(valor);
        escribir_y_seguir(k_nit);
        escribir_y_seguir(QStringLiteral("Papelera del Sur"));
        ASSERT_TRUE(en(lineas, "cuenta")) << "past the header, the lines";
    };
    // Two lines: the debit and, past the first line's last cell, the credit.
    const auto dos_lineas = [&](const QString& debe, const QString& haber, const QString& monto) {
        escribir_y_seguir(debe);
        pulsar(Qt::Key_Tab); // its description
        escribir_y_seguir(monto);
        pulsar(Qt::Key_Tab); // past the last cell: a new line
        ASSERT_EQ(lineas.row_count(), 2);
        ASSERT_TRUE(en(lineas, "cuenta"));
        escribir_y_seguir(haber);
        pulsar(Qt::Key_Tab);
        pulsar(Qt::Key_Tab);
        ASSERT_TRUE(en(lineas, "haber"));
        rt::testing::User::type(QApplication::focusWidget(), monto);
        // The last amount is accepted directly, since a Tab from this final cell would open a
        // third line.
        ASSERT_EQ(lineas.accept_text(), 1);
    };

    encabezado(QStringLiteral("Factura de proveedor"), QStringLiteral("F-77"), QStringLiteral("1120.00"));
    // The type was typed by name, but the cell must hold its key.
    EXPECT_EQ(cabecera.get_item_string(1, u"idf_tipo_de_documento"), QStringLiteral("FP"));
    EXPECT_EQ(cabecera.get_item_decimal(1, u"valor"), d("1120.00"));
    dos_lineas(QStringLiteral("4.1.01.01.001"), QStringLiteral("1.1.01.01.001"), QStringLiteral("1120"));

    pulsar(Qt::Key_F11);
    const QString factura = w->documento();
    ASSERT_FALSE(factura.isEmpty()) << "saved";
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE id_documento_contable = ? AND valor = 1120 "
                                    "AND nit = ? AND idf_tipo_de_documento = 'FP'"),
                     {factura, k_nit}),
              1);

    // The payment: its charges show once the NIT is typed; Ctrl+Tab leaves the lines, Tab
    // reaches the charges, the arrows the invoice's row. It is typed five days later.
    rt::Clock::set_fixed(QDateTime(QDate(ano, 1, 25), QTime(9, 0)));
    encabezado(QStringLiteral("Pago a proveedor"), QStringLiteral("P-9"), QStringLiteral("1120.00"));
    dos_lineas(QStringLiteral("4.1.01.01.001"), QStringLiteral("1.1.01.01.001"), QStringLiteral("1120"));
    rt::DataWindow& cargos = *w->dw_aplicaciones();
    const int fila = fila_con(cargos, QStringLiteral("documento"), QStringLiteral("FP F-77"));
    ASSERT_GT(fila, 0);
    pulsar(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), w->cb_agregar_linea());
    pulsar(Qt::Key_Tab);
    pulsar(Qt::Key_Tab);
    ASSERT_TRUE(en(cargos, "aplicado"));
    // Each Down advances one row, so the loop works from wherever the grid was entered, as long as
    // that is not below the invoice.
    while (cargos.get_row() < fila)
        pulsar(Qt::Key_Down);
    // No Tab follows: F11 has to take the text still in the editor, or the application would be
    // lost.
    rt::testing::User::type(QApplication::focusWidget(), QStringLiteral("1120"));
    pulsar(Qt::Key_F11);
    const QString pago = w->documento();
    ASSERT_FALSE(pago.isEmpty()) << "saved";
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM aplicaciones_de_documentos WHERE idf_documento_contable = ? AND "
                                    "idf_documento_aplicado = ? AND valor_base = 1120 AND sobreaplicacion = 'N'"),
                     {pago, factura}),
              1);
    EXPECT_FALSE(w->of_hay_cambios());
    w->close();
    rt::Application::process_posted();

    // The suppliers' ageing: before the invoice, the supplier's older charges; two days after
    // it, its 1120.00 more, current while the supplier's credit days last and then in the first
    // bucket past due; once paid, as before.
    const std::int64_t credito =
        contar(QStringLiteral("SELECT COALESCE(MAX(dias_de_credito), 0) FROM clientes_y_proveedores WHERE idf_empresa = ? AND nit = ?"),
               {demo, k_nit});
    // The day before the invoice, so only the older documents count.
    const QMap<QString, Decimal> antes = antiguedad(QDate(ano, 1, 19));
    QMap<QString, Decimal> con_factura = antes;
    // On the 22nd the invoice of the 20th is two days old. With 30 credit days it is still
    // current; with 0 it is two days past due and falls in de_1_a_30.
    con_factura[credito >= 2 ? QStringLiteral("corriente") : QStringLiteral("de_1_a_30")] += d("1120.00");
    con_factura[QStringLiteral("total")] += d("1120.00");
    EXPECT_EQ(antiguedad(QDate(ano, 1, 22)), con_factura);
    // The payment of the 25th cancels the invoice. Equality with the 19th also relies on the older
    // charges staying in the same buckets over those six days.
    EXPECT_EQ(antiguedad(QDate(ano, 1, 25)), antes);
}
