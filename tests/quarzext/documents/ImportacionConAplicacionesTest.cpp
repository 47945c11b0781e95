/*
 * Tests the import of accounting documents from a CSV file whose aplicacion column says which
 * supplier charges a payment pays and by how much. The fixture commits a small set of charges,
 * then each test writes a CSV, opens the import window on it, validates, imports with scripted
 * answers to the message boxes, and reads the tables back with SQL. The tests cover three
 * outcomes: an import that is written, lines that validation lists, and lines that pass validation
 * but are refused against the books. The two failing outcomes compare a row count taken
 * beforehand, so the charges must be committed before any window opens.
 */
#include "LibrosDeDocumentos.h"

#include "app/globals.h"
#include "db/Transaction.h"
#include "processes/w_importar_documentos_csv.h"
#include "testing/Answers.h"
#include "testing/User.h"

#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>

#include <utility>
#include <vector>

namespace {

const QString k_nit = QStringLiteral("576937-K");
const QString k_encabezado = QStringLiteral("fecha,tipo,numero,descripcion,cuenta,debe,haber,nit,valor,aplicacion\n");

// A supplier's invoices in January: "FP A" (1,000.00), "FP B" (500.00), two "FP G" in two
// periods, and one of another supplier; "PP" pays them.
class ImportacionConAplicaciones : public LibrosDeDocumentos {
protected:
    void SetUp() override
    {
        LibrosDeDocumentos::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the inserts would run on a fixture that is half built.
        if (HasFatalFailure())
            return;
        // The year as text, which abrir() puts in place of each %1 in the CSV rows. Charges and
        // rows thus fall in the same year.
        a = QString::number(ano);
        tipo(QStringLiteral("FP"), "P", "A");
        tipo(QStringLiteral("PP"), "P", "B");
        cargo(QStringLiteral("A"), enero, k_nit, "1000.00");
        cargo(QStringLiteral("B"), enero, k_nit, "500.00");
        cargo(QStringLiteral("G"), enero, k_nit, "50.00");
        // Same number, supplier and type as the charge above, differing in the period. "FP G"
        // therefore matches two charges, which the ambiguity case relies on.
        cargo(QStringLiteral("G"), cierre, k_nit, "50.00");
        cargo(QStringLiteral("O"), enero, QStringLiteral("1234567-9"), "300.00");
        // Once committed, the charges survive the rollback of a refused import, so the next case
        // in a loop still finds them with their full balance.
        ASSERT_EQ(tr().commit(), 0);
    }
    void TearDown() override
    {
        // Not every test closes its window, and a failed ASSERT leaves one open, so they are
        // destroyed here while what the base fixture set up still exists.
        rt::Window::destroy_all();
        LibrosDeDocumentos::TearDown();
    }

    // The id also serves as short and full name, so the FP or PP written in a CSV row, the key
    // stored in a document and the name shown by aplicado() are the same text.
    void tipo(const QString& id, const char* lado, const char* efecto)
    {
        ASSERT_EQ(tr().execute(QStringLiteral("INSERT INTO tipos_de_documento (id_tipo_de_documento, idf_empresa, nombre_corto, nombre, "
                                              "lado_cxx, efecto_cxx) VALUES (?, ?, ?, ?, ?, ?)"),
                               {id, demo, id, id, QString::fromLatin1(lado), QString::fromLatin1(efecto)}),
                  0)
            << tr().sql_err_text().toStdString();
    }
    // Inserts a charge directly, always of type FP and dated 10 January whatever its period. The
    // braced list is evaluated left to right, so ++n_ takes effect before 800000 + n_ is read: the
    // first charge gets id C1 and sequence 800001, the second C2 and 800002.
    void cargo(const QString& numero, const QString& periodo, const QString& nit, const char* valor)
    {
        ASSERT_EQ(tr().execute(QStringLiteral("INSERT INTO documentos_contables (id_documento_contable, idf_empresa, idf_periodo_mensual, "
                                              "secuencia_mes_fiscal, idf_tipo_de_documento, fecha, numero, nit, valor) "
                                              "VALUES (?, ?, ?, ?, 'FP', ?, ?, ?, ?)"),
                               {QStringLiteral("C%1").arg(++n_), demo, periodo, 800000 + n_, QDate(ano, 1, 10), numero, nit,
                                *rt::Decimal::parse(QString::fromLatin1(valor))}),
                  0)
            << tr().sql_err_text().toStdString();
    }
    // Writes the rows to the one CSV path, replacing the previous contents, and returns the window
    // with that path typed in but nothing validated yet. The checks are EXPECT because ASSERT
    // needs a void function, so a null can be returned and callers must test for it.
    w_importar_documentos_csv* abrir(const QString& lineas)
    {
        const QString ruta = carpeta.filePath(QStringLiteral("aplicaciones.csv"));
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((k_encabezado + lineas).arg(a).toUtf8());
        // Closing flushes the buffered text, so the window reads a complete file.
        f.close();
        auto* w = dynamic_cast<w_importar_documentos_csv*>(rt::Window::open(QStringLiteral("w_importar_documentos_csv")));
        EXPECT_NE(w, nullptr);
        if (w)
            w->sle_archivo()->setText(ruta);
        return w;
    }
    // "FP A 600.00/N, FP B 50.00/N": what the documents imported as PP apply, charge by charge.
    QString aplicado()
    {
        // Filtering on idf_importacion leaves out any document that did not come from an import.
        // The ordered subquery fixes the order in which LIST joins the charges, by number and then
        // period, so the text can be compared exactly.
        return texto(QStringLiteral("SELECT LIST(t.nombre_corto || ' ' || c.numero || ' ' || a.valor || '/' || a.sobreaplicacion, ', ') "
                                    "FROM (SELECT a.* FROM aplicaciones_de_documentos a JOIN documentos_contables c "
                                    "ON c.id_documento_contable = a.idf_documento_aplicado JOIN documentos_contables p "
                                    "ON p.id_documento_contable = a.idf_documento_contable WHERE p.idf_importacion IS NOT NULL "
                                    "ORDER BY c.numero, c.idf_periodo_mensual) a "
                                    "JOIN documentos_contables c ON c.id_documento_contable = a.idf_documento_aplicado "
                                    "JOIN tipos_de_documento t ON t.id_tipo_de_documento = c.idf_tipo_de_documento"));
    }
    // Adds up the rows of the three tables an import writes to, so a single number shows whether
    // anything was left behind. rdb$database has exactly one row, which makes the sum come back
    // once.
    std::int64_t escrito()
    {
        return contar(QStringLiteral("SELECT (SELECT COUNT(*) FROM documentos_contables) + (SELECT COUNT(*) FROM aplicaciones_de_documentos) "
                                     "+ (SELECT COUNT(*) FROM importaciones) FROM rdb$database"));
    }

    QTemporaryDir carpeta;
    QString a;
    int n_ = 0;
};

TEST_F(ImportacionConAplicaciones, APaymentPaysChargesOfTheBooksAndOfTheSameFile)
{
    // The invoice F-9 comes in the same file, after the payment that pays part of it; the
    // payment names F-9 on two of its lines, which apply together.
    auto* w = abrir(QStringLiteral("16/01/%1,PP,1,Pago,4.1.01.01.001,,700,576937-K,700,\"FP A=600.00|FP F-9=50\"\n"
                                   "16/01/%1,PP,1,Pago,1.1.01.01.001,700,,,,FP  F-9 = 50.00\n"
                                   "15/01/%1,FP,F-9,Compra,1.1.01.01.001,300,,576937-K,300,\n"
                                   "15/01/%1,FP,F-9,Compra,4.1.01.01.001,,300,,,\n"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->of_validar().isEmpty());
    rt::testing::Answers usuario;
    // Two boxes appear during a successful import, and all_used() fails the test if either does
    // not. A non-empty result from of_importar() means the import was written.
    usuario.box(1).box(1);
    EXPECT_FALSE(w->of_importar().isEmpty());
    EXPECT_TRUE(usuario.all_used());
    EXPECT_EQ(aplicado(), QStringLiteral("FP A 600.00/N, FP F-9 100.00/N"));
    // Descending date puts the payment of the 16th before the invoice of the 15th, whatever order
    // they were inserted in.
    EXPECT_EQ(texto(QStringLiteral("SELECT LIST(t.nombre_corto || ' ' || d.nit || ' ' || d.valor, ', ') FROM (SELECT * FROM "
                                   "documentos_contables WHERE idf_importacion IS NOT NULL ORDER BY fecha DESC) d "
                                   "JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento")),
              QStringLiteral("PP 576937-K 700.00, FP 576937-K 300.00"));
    // Two rows, not three: one for FP A and one for F-9, whose two lines were merged into 100.00.
    // The invoice is dated the 15th, so matching the 16th shows the date comes from the payment.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM aplicaciones_de_documentos WHERE fecha = ? AND usuario = 'admin'"),
                     {QDate(ano, 1, 16)}),
              2)
        << "dated as the payment, by the user who imported";
}

TEST_F(ImportacionConAplicaciones, ABadApplicationIsListedWithItsLineBeforeAnythingIsWritten)
{
    const QString no_entiende = QStringLiteral("La aplicación «%1» no se entiende: escriba el tipo y el número del cargo, «=» y el monto "
                                               "(FACT 123=500.00); varias, separadas por «|».");
    const struct {
        const char* nombre;
        QString lineas;
        Faltas faltas;
    } casos[] = {
        {"sin «=» y con coma decimal",
         QStringLiteral("16/01/%1,PP,1,Pago,1.1.01.01.001,10,,576937-K,,FP A 10\n"
                        "16/01/%1,PP,1,Pago,4.1.01.01.001,,10,,,FP A=10;5\n"),
         {{2, no_entiende.arg(QStringLiteral("FP A 10"))},
          {3, QStringLiteral("El monto aplicado a FP A «10;5» no es un monto: use solo dígitos y el punto decimal, sin separador de "
                             "miles, con dos decimales a lo sumo.")}}},
        {"monto cero y negativo",
         QStringLiteral("16/01/%1,PP,1,Pago,1.1.01.01.001,10,,576937-K,,FP A=0.00|FP B=-5\n"
                        "16/01/%1,PP,1,Pago,4.1.01.01.001,,10,,,\n"),
         {{2, QStringLiteral("El monto aplicado a FP A es cero.")},
          {2, QStringLiteral("El monto aplicado a FP B «-5» no es un monto: use solo dígitos y el punto decimal, sin separador de "
                             "miles, con dos decimales a lo sumo.")}}},
        {"un tipo que no paga cargos",
         QStringLiteral("16/01/%1,PARTIDA,1,x,1.1.01.01.001,10,,576937-K,,\n16/01/%1,PARTIDA,1,x,4.1.01.01.001,,10,,,FP A=10\n"),
         {{3, QStringLiteral("Los documentos de tipo «PARTIDA» no pagan ni acreditan cargos: no llevan aplicaciones.")}}},
        {"sin NIT",
         QStringLiteral("16/01/%1,PP,1,Pago,1.1.01.01.001,10,,,,FP A=10\n16/01/%1,PP,1,Pago,4.1.01.01.001,,10,,,\n"),
         {{2, QStringLiteral("El documento PP 1 del 16/01/%1 aplica a cargos y no tiene NIT: escríbalo en la columna nit.").arg(a)}}},
        {"NIT no válido y dos NIT en un documento",
         QStringLiteral("16/01/%1,PP,1,Pago,1.1.01.01.001,10,,1234567-1,,FP A=10\n16/01/%1,PP,2,Pago,4.1.01.01.001,,10,576937-K,,\n"
                        "16/01/%1,PP,2,Pago,1.1.01.01.001,10,,1234567-9,,\n"),
         {{2, QStringLiteral("El NIT «1234567-1» no es válido: escriba los dígitos con su dígito verificador (por ejemplo 576937-K) "
                             "o CF para consumidor final.")},
          {4, QStringLiteral("El NIT «1234567-9» no es el de la línea 3, del mismo documento PP 2 del 16/01/%1.").arg(a)}}},
    };
    // Taken once for all the cases, because none of them may change it.
    const std::int64_t antes = escrito();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        auto* w = abrir(c.lineas);
        ASSERT_NE(w, nullptr);
        rt::testing::User::click(*w, QStringLiteral("pb_validar"));
        EXPECT_EQ(faltas_de(*w->dw_errores()), c.faltas);
        rt::testing::Answers usuario;
        // With faults pending, the import shows one box and stops with an empty result, whereas a
        // file that validates gets two.
        usuario.box(1);
        EXPECT_TRUE(w->of_importar().isEmpty());
        EXPECT_TRUE(usuario.all_used());
        EXPECT_EQ(escrito(), antes);
        w->close();
    }
}

TEST_F(ImportacionConAplicaciones, AnApplicationTheBooksRefuseRollsTheWholeImportBackNamingItsLine)
{
    const struct {
        const char* nombre;
        QString lineas;
        // The part of the message that names the line and the reason; the common opening is added
        // in the comparison.
        QString dicho;
    } casos[] = {
        {"un cargo que no existe",
         QStringLiteral("16/01/%1,PP,1,Pago,1.1.01.01.001,10,,576937-K,,FP A=5|FP Z=5\n16/01/%1,PP,1,Pago,4.1.01.01.001,,10,,,\n"),
         QStringLiteral("La aplicación de la línea 2: «FP Z» no es un cargo abierto del NIT 576937-K en la misma empresa y lado.")},
        {"el cargo de otro proveedor",
         QStringLiteral("16/01/%1,PP,1,Pago,1.1.01.01.001,10,,576937-K,,\n16/01/%1,PP,1,Pago,4.1.01.01.001,,10,,,FP O=10\n"),
         QStringLiteral("La aplicación de la línea 3: «FP O» no es un cargo abierto del NIT 576937-K en la misma empresa y lado.")},
        {"dos cargos con el mismo número",
         QStringLiteral("16/01/%1,PP,1,Pago,1.1.01.01.001,10,,576937-K,,FP G=10\n16/01/%1,PP,1,Pago,4.1.01.01.001,,10,,,\n"),
         QStringLiteral("La aplicación de la línea 2: el NIT 576937-K tiene 2 cargos «FP G» abiertos y no se sabe a cuál se aplica.")},
        {"más que el saldo",
         QStringLiteral("16/01/%1,PP,1,Pago,1.1.01.01.001,10,,576937-K,,FP A=1000.01\n16/01/%1,PP,1,Pago,4.1.01.01.001,,10,,,\n"),
         QStringLiteral("La aplicación de la línea 2: el monto aplicado a FP A (1,000.01) excede su saldo (1,000.00).")},
        {"dos pagos del archivo que juntos pasan el saldo",
         QStringLiteral("16/01/%1,PP,1,Pago,1.1.01.01.001,10,,576937-K,,FP B=300\n16/01/%1,PP,1,Pago,4.1.01.01.001,,10,,,\n"
                        "17/01/%1,PP,2,Pago,1.1.01.01.001,10,,576937-K,,\n17/01/%1,PP,2,Pago,4.1.01.01.001,,10,,,FP B=200.01\n"),
         QStringLiteral("La aplicación de la línea 5: el monto aplicado a FP B (200.01) excede su saldo (200.00).")},
    };
    const std::int64_t antes = escrito();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        auto* w = abrir(c.lineas);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->of_validar().isEmpty());
        rt::testing::Answers usuario;
        usuario.box(1).box(1);
        EXPECT_TRUE(w->of_importar().isEmpty());
        EXPECT_TRUE(usuario.all_used());
        // Index 1 is the second box, the one that reports the refusal.
        EXPECT_EQ(usuario.boxes().value(1).text, QStringLiteral("No se importó nada.\n") + c.dicho);
        EXPECT_EQ(escrito(), antes) << "no document, application or import is left";
        w->close();
    }
}

} // namespace
