/*
 * Drives the import windows and the deletion window against a real database and checks both what
 * they say and what the tables hold afterwards. A test writes a CSV file or sets up a second
 * company, opens a window by its name, queues the answers to the message boxes it expects, calls
 * the import and compares counts, totals and texts with those taken before. Two tests stand apart:
 * one calls the CSV reader and the text decoder directly, the other an SQL function. The queued
 * answers must be in place before the call that raises the boxes, and changes made through SQL are
 * committed before a window has to see them.
 */
#include "LibrosDeDocumentos.h"

#include "app/globals.h"
#include "db/Transaction.h"
#include "processes/LectorCsv.h"
#include "text/CodificacionDeTexto.h"
#include "processes/w_eliminar_importacion_csv.h"
#include "processes/w_importar_documentos_csv.h"
#include "processes/w_importar_documentos_otra_empresa.h"
#include "support/registro_de_prueba.h"
#include "testing/Answers.h"
#include "testing/User.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>

#include <memory>

#include <tuple>
#include <utility>
#include <vector>

namespace {

// The demo books with January open and February closed; files are written into a folder of
// their own and imported into the demo company.
class Importaciones : public LibrosDeDocumentos {
protected:
    void SetUp() override
    {
        LibrosDeDocumentos::SetUp();
        // An ASSERT that fails in the base SetUp leaves just that function, so the failure has to
        // be looked for here; otherwise the queries below would run on books that were not set up.
        if (HasFatalFailure())
            return;
        // The year as text, put in place of %1 in the files and in the expected messages, so that
        // the dates fall in the year of the fixture's books.
        a = QString::number(ano);
        nombre_febrero = texto(QStringLiteral("SELECT nombre FROM periodos_mensuales WHERE id_periodo_mensual = ?"), {febrero});
        nombre_enero = texto(QStringLiteral("SELECT nombre FROM periodos_mensuales WHERE id_periodo_mensual = ?"), {enero});
    }
    void TearDown() override
    {
        // Windows a test left open go first, while what the base class set up still stands.
        rt::Window::destroy_all();
        LibrosDeDocumentos::TearDown();
    }

    // Writes the bytes as given, so a case can choose its own encoding, and returns the full path.
    // The QFile is closed and flushed when it goes out of scope, before the caller gets the path.
    // A second call with the default name replaces the first file.
    QString archivo(const QByteArray& contenido, const QString& nombre = QStringLiteral("documentos.csv"))
    {
        const QString ruta = carpeta.filePath(nombre);
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenido);
        return ruta;
    }
    // Fills in the year and encodes as UTF-8. QString::arg replaces every occurrence of the
    // lowest-numbered marker, so one call serves all the dates, and %1 has to be the one marker
    // still left in the text.
    QByteArray utf8(const QString& t) { return t.arg(a).toUtf8(); }

    // Opens the window with the path already typed in; nothing is read or checked yet. It returns
    // a value, so it can't use ASSERT, which needs a void function: on failure it returns null and
    // the callers assert on that.
    w_importar_documentos_csv* abrir_csv(const QString& ruta)
    {
        auto* w = dynamic_cast<w_importar_documentos_csv*>(rt::Window::open(QStringLiteral("w_importar_documentos_csv")));
        EXPECT_NE(w, nullptr);
        if (w)
            w->sle_archivo()->setText(ruta);
        return w;
    }
    // Imports with the preview answered Yes; the import's key.
    QString importar(w_importar_documentos_csv& w)
    {
        rt::testing::Answers usuario;
        // Two boxes are expected: the preview's question, where 1 is Yes, and the message that
        // follows the import. If the import is refused at the first box, or a file already known
        // adds a question, the script no longer fits and the test fails.
        usuario.box(1).box(1);
        const QString id = w.of_importar();
        EXPECT_TRUE(usuario.all_used());
        return id;
    }

    // These three counts have no WHERE, so they cover every company and period; a document written
    // to the wrong place would show in them too.
    std::int64_t todos_los_documentos() { return contar(QStringLiteral("SELECT COUNT(*) FROM documentos_contables")); }
    std::int64_t todas_las_lineas() { return contar(QStringLiteral("SELECT COUNT(*) FROM detalles_de_documentos")); }
    std::int64_t importaciones() { return contar(QStringLiteral("SELECT COUNT(*) FROM importaciones")); }

    // One folder per test, as the fixture object is made anew for each; Qt deletes it with its
    // files when the fixture is destroyed.
    QTemporaryDir carpeta;
    QString a;
    QString nombre_enero;
    QString nombre_febrero;
};

TEST(LectorCsv, QuotingSeparatorsAndEncodings)
{
    QList<qz::LectorCsv::Fila> filas;
    QString error;
    int linea = 0;
    ASSERT_TRUE(qz::LectorCsv::leer(u"a;\"b;c\";\"di\"\"jo\"\r\n\r\n\"x\ny\";2;\n;;\nfin", u';', &filas, &error, &linea));
    ASSERT_EQ(filas.size(), 3) << "blank records are skipped";
    EXPECT_EQ(filas[0].campos, (QStringList{"a", "b;c", "di\"jo"}));
    EXPECT_EQ(filas[1].linea, 3);
    // The separator at the end of the record opens one more field, which is empty: three fields,
    // not two.
    EXPECT_EQ(filas[1].campos, (QStringList{"x\ny", "2", ""}));
    EXPECT_EQ(filas[2].linea, 6) << "a record's line counts the line break inside quotes";
    EXPECT_EQ(filas[2].campos, QStringList{"fin"});

    EXPECT_FALSE(qz::LectorCsv::leer(u"a,b\n1,\"abierto\n2,3\n", u',', &filas, &error, &linea));
    EXPECT_EQ(linea, 2);
    // After a closing quote only a separator or the end of the record may follow; the x after "1"
    // is an error on its line.
    EXPECT_FALSE(qz::LectorCsv::leer(u"a,b\n\"1\"x,2\n", u',', &filas, &error, &linea));
    EXPECT_EQ(linea, 2);

    // The separator is chosen from the first line, leaving out what is in quotes: here two
    // semicolons against no commas. The commas inside the quotes and the three on the second line
    // would otherwise win.
    EXPECT_EQ(qz::LectorCsv::separador(u"fecha;tipo;\"a,b,c\"\n1,2,3,4"), QChar(u';'));
    // With both present outside quotes the more frequent one wins: two commas against one
    // semicolon.
    EXPECT_EQ(qz::LectorCsv::separador(u"fecha,tipo;x,y"), QChar(u','));

    // The byte order mark is dropped and the rest read as UTF-8. The literals are split because a
    // hex escape takes in every hex digit after it: the e of "energ" and the final a would
    // otherwise become part of the escapes.
    EXPECT_EQ(qz::CodificacionDeTexto::decodificar(QByteArray("\xEF\xBB\xBF" "energ\xC3\xAD" "a")), QStringLiteral("energía"));
    // A lone ED byte followed by a letter is not valid UTF-8, so the text is read as Windows-1252.
    // The bytes 80, 93 and 94 tell it from Latin-1, where they are control codes and not the euro
    // sign and the curly quotes.
    EXPECT_EQ(qz::CodificacionDeTexto::decodificar(QByteArray("energ\xED" "a \x80 \x93" "x\x94")), QStringLiteral("energía € “x”"));
}

// The rule that marks an account once from its name and classification (1 assets, 2
// liabilities, 6 expenses; 0 none): 'C' crédito fiscal, 'D' débito fiscal, 'N' no VAT.
TEST_F(Importaciones, AnAccountsVatMarkIsSeededFromItsNameAndClassification)
{
    // The cases come in pairs that pull against each other. A bare "IVA" is decided by the
    // classification: 1 gives C, 2 gives D. "CREDITO FISCAL" is marked without one, and without
    // its accent. Words such as "no acreditable", "retenido" or "Devolución" win over the VAT in
    // the name and give N. "Divisas", "Ivanhoe" and "Leiva" hold the letters iva inside a longer
    // word, so a plain substring search would mark them wrongly.
    const struct {
        const char* nombre;
        int clasificacion;
        const char* marca;
    } casos[] = {
        {"IVA por cobrar (crédito fiscal)", 1, "C"},
        {"Iva débito fiscal", 2, "D"},
        {"Crédito fiscal - I.V.A.", 1, "C"},
        {"Crédito fiscal", 1, "C"},
        {"Débito fiscal", 2, "D"},
        {"CREDITO FISCAL", 0, "C"},
        {"Impuesto al Valor Agregado por cobrar", 1, "C"},
        {"Impuesto al Valor Agregado por pagar", 2, "D"},
        {"IVA por pagar", 2, "D"},
        {"IVA", 1, "C"},
        {"IVA", 2, "D"},
        {"IVA no acreditable (gasto)", 1, "N"},
        {"IVA no acreditable", 6, "N"},
        {"Gasto por IVA no deducible", 0, "N"},
        {"Devolución de IVA", 1, "N"},
        {"Retenciones de IVA por pagar", 2, "N"},
        {"IVA retenido", 1, "N"},
        {"Divisas", 1, "N"},
        {"Servicios de Ivanhoe, S.A.", 1, "N"},
        {"Leiva y asociados", 2, "N"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        QString marca;
        // The function is called through Firebird's one-row table, so it runs once per case.
        // Classification 0 in the table of cases is passed as a null, not as the number 0.
        ASSERT_EQ(tr().select_into(QStringLiteral("SELECT fn_iva_fiscal_por_nombre(?, ?) FROM rdb$database"),
                                   {QString::fromUtf8(c.nombre), c.clasificacion == 0 ? rt::Value() : rt::Value(std::int32_t(c.clasificacion))},
                                   {marca}),
                  0)
            << tr().sql_err_text().toStdString();
        EXPECT_EQ(marca, QString::fromLatin1(c.marca));
    }
}

TEST_F(Importaciones, GoodFilesInBothSeparatorsAndEncodingsAreImported)
{
    // The first file has no documento column, so its lines are grouped by date, type and number:
    // P-1 and P-2, two lines each, with both date formats in use. In the second file both
    // documents have number 9 and their lines are mixed, A B A A B, so the documento column has to
    // sort them into three lines and two. Its toLatin1 serves as Windows-1252, since the two agree
    // on the accented letters used here.
    const struct {
        const char* nombre;
        QByteArray contenido;
        int documentos;
        int lineas;
        QString descripcion; // of the last line, as stored
    } casos[] = {
        {"comas, UTF-8 con BOM, sin columna documento",
         QByteArray("\xEF\xBB\xBF")
             + utf8(QStringLiteral("Fecha,TIPO,Numero,Descripción,Cuenta,Debe,Haber\n"
                                   "15/01/%1,PARTIDA,P-1,\"Venta, al contado\",1.1.01.01.001,100.50,\n"
                                   "15/01/%1,PARTIDA,P-1,\"Venta \"\"mostrador\"\"\",4.1.01.01.001,,100.50\n"
                                   "%1-01-20,PARTIDA,P-2,Cobro,1.1.01.01.001,25,\n"
                                   "%1-01-20,PARTIDA,P-2,Cobro en año nuevo,4.1.01.01.001,,25\n")),
         2, 4, QStringLiteral("Cobro en año nuevo")},
        {"punto y coma, Windows-1252, CRLF, columna documento",
         QStringLiteral("documento;fecha;tipo;numero;descripcion;cuenta;debe;haber\r\n"
                        "A;02/01/%1;PARTIDA;9;Pago de energía;1.1.01.01.001;1000.00;0\r\n"
                        "B;03/01/%1;PARTIDA;9;Otro;1.1.01.01.001;5;\r\n"
                        "A;02/01/%1;PARTIDA;9;\"Ajuste; señor\";4.1.01.01.001;;600\r\n"
                        "A;02/01/%1;PARTIDA;9;Crédito;4.1.01.01.001;;400\r\n"
                        "B;03/01/%1;PARTIDA;9;Otro;4.1.01.01.001;;5\r\n")
             .arg(a)
             .toLatin1(),
         2, 5, QStringLiteral("Otro")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        RegistroDePrueba registro;
        // The demo books may already hold January documents, so what the import adds is measured
        // against the counts taken just before it.
        const std::int64_t antes = documentos(enero);
        const std::int64_t lineas_antes = todas_las_lineas();
        // Both cases write to the same path, and importar allows no extra question, so a path that
        // was imported before is not enough for a file to count as already known.
        const QString leido = archivo(c.contenido);
        auto* w = abrir_csv(leido);
        ASSERT_NE(w, nullptr);
        // The checks are run once on their own to show that the file has no faults and leaves the
        // list empty; importar then calls of_importar on the same window.
        EXPECT_TRUE(w->of_validar().empty());
        EXPECT_EQ(w->dw_errores()->rowCount(), 0);
        const QString id = importar(*w);
        ASSERT_FALSE(id.isEmpty());
        EXPECT_EQ(documentos(enero), antes + c.documentos);
        EXPECT_EQ(todas_las_lineas(), lineas_antes + c.lineas);
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM documentos_contables d JOIN origenes_de_documentos o "
                                        "ON o.id_origen_de_documento = d.idf_origen_de_documento "
                                        "WHERE d.idf_importacion = ? AND o.nombre_corto = 'CSV'"),
                         {id}),
                  c.documentos);
        // The import's own record, joined into one text to compare it in a single step. A SHA-256
        // digest is 32 bytes, so written in hexadecimal it has 64 characters. The first case gives
        // "CSV 2 4 64 admin".
        EXPECT_EQ(texto(QStringLiteral("SELECT tipo || ' ' || documentos || ' ' || lineas || ' ' || CHAR_LENGTH(sha256) || ' ' || usuario "
                                       "FROM importaciones WHERE id_importacion = ?"),
                        {id}),
                  QStringLiteral("CSV %1 %2 64 admin").arg(c.documentos).arg(c.lineas));
        // Orders by the document's number in the month and then by line, both descending, to reach
        // the last line of the last document written. In the second case that is B's second line,
        // "Otro", which is also the last one in the file.
        EXPECT_EQ(texto(QStringLiteral("SELECT FIRST 1 l.descripcion FROM detalles_de_documentos l JOIN documentos_contables d "
                                       "ON d.id_documento_contable = l.idf_documento_contable WHERE d.idf_importacion = ? "
                                       "ORDER BY d.secuencia_mes_fiscal DESC, l.linea DESC"),
                        {id}),
                  c.descripcion);
        w->close();
        // The log names the file, the company and what came in.
        EXPECT_TRUE(registro.text().contains(QStringLiteral("Importó de %1 en la empresa %2: Se importaron %3 documentos")
                                                 .arg(leido, demo)
                                                 .arg(c.documentos)))
            << registro.text().toStdString();
    }
    // The quotes, the comma and the accents came through.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM detalles_de_documentos WHERE descripcion IN "
                                    "('Venta, al contado', 'Venta \"mostrador\"', 'Pago de energía', 'Ajuste; señor', 'Crédito')")),
              5);
    // Document A has three different descriptions on its lines; the document itself takes that of
    // its first line. B has the same number but "Otro" as its description, so just one document
    // matches.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE numero = '9' AND descripcion = 'Pago de energía'")), 1);
}

// Without the split columns, every document of a VAT book is placed by one rule and listed,
// with what was taken, before anything is imported: a small taxpayer's invoice, which moves no
// VAT, goes whole to goods as any invoice does; another purchase that moves no VAT, to exempt.
// A file's iva that is not what the lines move is refused, naming both amounts.
TEST_F(Importaciones, WithoutTheSplitColumnsEveryVatBookDocumentIsPlacedAndListedBeforeImporting)
{
    // The valor stands on the first line of each document and is left empty on the others. The
    // file has neither bienes nor iva columns, which is what makes the window assume a split.
    auto* w = abrir_csv(archivo(utf8(QStringLiteral("fecha,tipo,numero,descripcion,cuenta,debe,haber,valor\n"
                                                    "15/01/%1,FPEQ,PQ-1,Papelería,6.1.02.01.005,500.00,,500.00\n"
                                                    "15/01/%1,FPEQ,PQ-1,Papelería,2.1.01.01.001,,500.00,\n"
                                                    "16/01/%1,COMPRA,EX-1,Libros,6.1.02.01.005,300.00,,300.00\n"
                                                    "16/01/%1,COMPRA,EX-1,Libros,2.1.01.01.001,,300.00,\n"))));
    ASSERT_NE(w, nullptr);
    // An assumed split is not a fault: the checks pass, and the assumptions are told apart in
    // of_supuestos.
    EXPECT_TRUE(w->of_validar().empty());
    const auto supuestos = w->of_supuestos();
    ASSERT_EQ(supuestos.size(), 2);
    EXPECT_EQ(supuestos[0].linea, 2);
    EXPECT_TRUE(supuestos[0].texto.contains(QStringLiteral("PQ-1")) && supuestos[0].texto.contains(QStringLiteral("pequeño contribuyente"))
                && supuestos[0].texto.contains(QStringLiteral("como bienes, con IVA 0.00")))
        << supuestos[0].texto.toStdString();
    EXPECT_TRUE(supuestos[1].texto.contains(QStringLiteral("EX-1")) && supuestos[1].texto.contains(QStringLiteral("exentos")))
        << supuestos[1].texto.toStdString();
    ASSERT_FALSE(importar(*w).isEmpty());
    w->close();
    // The inner query puts the numbers in order, so EX-1 comes first. Its goods are 0.00 because
    // its 300.00 went to exempt, while PQ-1 has its whole 500.00 in goods.
    EXPECT_EQ(texto(QStringLiteral("SELECT LIST(numero || ' ' || bienes || ' ' || iva, ', ') FROM (SELECT numero, bienes, iva "
                                   "FROM documentos_contables WHERE numero IN ('PQ-1', 'EX-1') ORDER BY numero)")),
              QStringLiteral("EX-1 0.00 0.00, PQ-1 500.00 0.00"));

    // The document balances, 100.00 plus 12.00 against 112.00, so the one thing wrong is the iva
    // column: it says 10.00 and the lines move 12.00. That keeps the list to a single fault.
    w = abrir_csv(archivo(utf8(QStringLiteral("fecha,tipo,numero,descripcion,cuenta,debe,haber,valor,bienes,iva\n"
                                              "15/01/%1,COMPRA,IV-1,Compra,1.1.03.01.001,100.00,,112.00,112.00,10.00\n"
                                              "15/01/%1,COMPRA,IV-1,Compra,1.1.04.01.001,12.00,,,,\n"
                                              "15/01/%1,COMPRA,IV-1,Compra,2.1.01.01.001,,112.00,,,\n"))));
    ASSERT_NE(w, nullptr);
    const auto faltas = w->of_validar();
    ASSERT_EQ(faltas.size(), 1);
    EXPECT_TRUE(faltas[0].texto.contains(QStringLiteral("10.00")) && faltas[0].texto.contains(QStringLiteral("12.00")))
        << faltas[0].texto.toStdString();
    w->close();
}

TEST_F(Importaciones, EveryFaultIsListedByLineAndNothingIsWritten)
{
    const QString encabezado = QStringLiteral("fecha,tipo,numero,descripcion,cuenta,debe,haber\n");
    // The end shared by the messages about amounts; what differs is the start, which names the
    // column and quotes the text as it was in the file.
    const QString monto = QStringLiteral(" no es un monto: use solo dígitos y el punto decimal, sin separador de miles, con dos decimales a lo sumo.");
    const struct {
        const char* nombre;
        QByteArray contenido;
        Faltas faltas;
    } casos[] = {
        {"vacío", QByteArray(), {{1, QStringLiteral("El archivo está vacío.")}}},
        {"solo el encabezado", encabezado.toUtf8(), {{1, QStringLiteral("El archivo no tiene líneas de documentos, solo el encabezado.")}}},
        {"falta una columna",
         utf8(QStringLiteral("fecha;tipo;numero;descripcion;cuenta;debe\n15/01/%1;PARTIDA;1;x;1.1.01.01.001;1\n")),
         {{1, QStringLiteral("Falta la columna «haber».")}}},
        {"letras en un monto",
         utf8(encabezado + QStringLiteral("15/01/%1,PARTIDA,1,x,1.1.01.01.001,abc,\n15/01/%1,PARTIDA,1,x,4.1.01.01.001,,10\n")),
         {{2, QStringLiteral("El debe «abc»") + monto}}},
        {"1,000.00 sin comillas",
         utf8(encabezado + QStringLiteral("15/01/%1,PARTIDA,1,x,1.1.01.01.001,1,000.00,\n15/01/%1,PARTIDA,1,x,4.1.01.01.001,,1000\n")),
         {{2, QStringLiteral("La línea tiene 8 campos y el encabezado 7: ¿una coma o un punto y coma fuera de comillas?")}}},
        {"1,000.00 entre comillas también",
         utf8(encabezado + QStringLiteral("15/01/%1,PARTIDA,1,x,1.1.01.01.001,\"1,000.00\",\n15/01/%1,PARTIDA,1,x,4.1.01.01.001,,1000\n")),
         {{2, QStringLiteral("El debe «1,000.00»") + monto}}},
        {"tres decimales y un negativo",
         utf8(encabezado + QStringLiteral("15/01/%1,PARTIDA,1,x,1.1.01.01.001,10.555,\n15/01/%1,PARTIDA,1,x,4.1.01.01.001,,-10\n")),
         {{2, QStringLiteral("El debe «10.555»") + monto}, {3, QStringLiteral("El haber «-10»") + monto}}},
        {"los dos lados y ninguno",
         utf8(encabezado + QStringLiteral("15/01/%1,PARTIDA,1,x,1.1.01.01.001,10,10\n15/01/%1,PARTIDA,1,x,4.1.01.01.001,0,0.00\n")),
         {{2, QStringLiteral("La línea tiene monto en el debe y en el haber: cada línea va a un solo lado.")},
          {3, QStringLiteral("La línea no tiene monto ni en el debe ni en el haber.")}}},
        {"cuenta y tipo desconocidos, cuenta de resumen",
         utf8(encabezado + QStringLiteral("15/01/%1,PARTIDA,1,x,9.9.99,10,\n15/01/%1,FACTURA,2,x,4.1.01.01.001,,10\n"
                                          "15/01/%1,PARTIDA,1,x,1.1.01.01,,10\n")),
         {{2, QStringLiteral("La cuenta «9.9.99» no existe en la empresa.")},
          {3, QStringLiteral("El tipo de documento «FACTURA» no existe en la empresa.")},
          {4, QStringLiteral("La cuenta «1.1.01.01» tiene subcuentas: los montos van en sus subcuentas.")}}},
        {"período cerrado, sin período y fecha imposible",
         utf8(encabezado + QStringLiteral("10/02/%1,PARTIDA,1,x,1.1.01.01.001,10,\n10/02/%1,PARTIDA,1,x,4.1.01.01.001,,10\n"
                                          "01/01/1990,PARTIDA,2,x,1.1.01.01.001,10,\n31/02/%1,PARTIDA,2,x,4.1.01.01.001,,10\n")),
         {{2, QStringLiteral("El período «%1» de la fecha 10/02/%2 está cerrado.").arg(nombre_febrero, a)},
          {3, QStringLiteral("El período «%1» de la fecha 10/02/%2 está cerrado.").arg(nombre_febrero, a)},
          {4, QStringLiteral("La empresa no tiene período para la fecha 01/01/1990.")},
          {5, QStringLiteral("La fecha «31/02/%1» no es válida: escríbala dd/mm/aaaa o aaaa-mm-dd.").arg(a)}}},
        {"un documento que no cuadra entre dos que sí",
         utf8(encabezado + QStringLiteral("15/01/%1,PARTIDA,1,x,1.1.01.01.001,10,\n15/01/%1,PARTIDA,2,x,1.1.01.01.001,10.01,\n"
                                          "15/01/%1,PARTIDA,1,x,4.1.01.01.001,,10\n15/01/%1,PARTIDA,2,x,4.1.01.01.001,,10\n")),
         {{3, QStringLiteral("El documento PARTIDA 2 del 15/01/%1 no cuadra: debe 10.01, haber 10.00.").arg(a)}}},
        {"comillas sin cerrar",
         utf8(encabezado + QStringLiteral("15/01/%1,PARTIDA,1,\"x,1.1.01.01.001,10,\n15/01/%1,PARTIDA,1,x,4.1.01.01.001,,10\n")),
         {{2, QStringLiteral("Unas comillas que abren en esta línea no se cierran.")}}},
        {"columna documento vacía o con otra fecha",
         utf8(QStringLiteral("documento;fecha;tipo;numero;descripcion;cuenta;debe;haber\n"
                             "A;15/01/%1;PARTIDA;1;x;1.1.01.01.001;10;\n;15/01/%1;PARTIDA;1;x;4.1.01.01.001;;10\n"
                             "A;16/01/%1;PARTIDA;1;x;4.1.01.01.001;;10\n")),
         {{3, QStringLiteral("La línea no dice a qué documento pertenece: la columna documento está vacía.")},
          {4, QStringLiteral("La fecha, el tipo o el número no son los de la línea 2, del mismo documento «A».")}}},
    };
    // Taken once before the loop and compared after each case, so whatever a case wrote by mistake
    // shows under that case's name.
    const std::int64_t docs = todos_los_documentos();
    const std::int64_t lineas = todas_las_lineas();
    const std::int64_t contador_enero = contador(enero);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        auto* w = abrir_csv(archivo(c.contenido));
        ASSERT_NE(w, nullptr);
        // The checks are started through the button here, as a user would, and fill the list that
        // is read next.
        rt::testing::User::click(*w, QStringLiteral("pb_validar"));
        EXPECT_EQ(faltas_de(*w->dw_errores()), c.faltas);
        {
            rt::testing::Answers usuario;
            // One box alone is expected, the refusal. If the preview's question came up for a
            // faulty file, its text would not match below.
            usuario.box(1);
            EXPECT_TRUE(w->of_importar().isEmpty());
            EXPECT_TRUE(usuario.all_used());
            EXPECT_TRUE(usuario.boxes().value(0).text.contains(u"no se importa nada")) << usuario.boxes().value(0).text.toStdString();
        }
        EXPECT_EQ(todos_los_documentos(), docs);
        EXPECT_EQ(todas_las_lineas(), lineas);
        // This holds because the fixture starts with no imports; the other tests that compare with
        // 0 or with an exact count rely on the same.
        EXPECT_EQ(importaciones(), 0);
        w->close();
    }
    // The counter in the period row gives out the documents' numbers; had a refused file moved it,
    // the next document would leave a gap.
    EXPECT_EQ(contador(enero), contador_enero) << "no document number was taken";
}

TEST_F(Importaciones, AFailureWhileWritingRollsEverythingBackWithTheDatabasesText)
{
    // The exception is committed before the trigger that names it, and the trigger before the
    // import starts. The trigger acts on insertion, so the file passes the window's checks and
    // fails only halfway through the writing.
    ASSERT_EQ(tr().execute_immediate(QStringLiteral("CREATE EXCEPTION e_prueba_rechazo 'Esta línea no se acepta'")), 0);
    ASSERT_EQ(tr().commit(), 0);
    ASSERT_EQ(tr().execute_immediate(QStringLiteral("CREATE TRIGGER tr_prueba_rechazo FOR detalles_de_documentos BEFORE INSERT AS "
                                                    "BEGIN IF (NEW.descripcion = 'rechazo') THEN EXCEPTION e_prueba_rechazo; END")),
              0);
    ASSERT_EQ(tr().commit(), 0);
    const std::int64_t docs = todos_los_documentos();
    const std::int64_t contador_enero = contador(enero);
    // Document 1 is sound and comes before the failure, which is on the second line of document 2.
    // It too must be gone afterwards.
    auto* w = abrir_csv(archivo(utf8(QStringLiteral("fecha,tipo,numero,descripcion,cuenta,debe,haber\n"
                                                    "15/01/%1,PARTIDA,1,bien,1.1.01.01.001,10,\n15/01/%1,PARTIDA,1,bien,4.1.01.01.001,,10\n"
                                                    "16/01/%1,PARTIDA,2,bien,1.1.01.01.001,10,\n16/01/%1,PARTIDA,2,rechazo,4.1.01.01.001,,10\n"))));
    ASSERT_NE(w, nullptr);
    rt::testing::Answers usuario;
    // The first answer is the Yes to the preview; the second closes the message with the failure,
    // whose text is read below.
    usuario.box(1).box(1);
    EXPECT_TRUE(w->of_importar().isEmpty());
    ASSERT_EQ(usuario.boxes().size(), 2);
    const QString dicho = usuario.boxes().value(1).text;
    EXPECT_TRUE(dicho.startsWith(QStringLiteral("No se importó nada.\nEl documento PARTIDA 2 del 16/01/%1 de la línea 4: "
                                                "Esta línea no se acepta").arg(a)))
        << dicho.toStdString();
    EXPECT_EQ(todos_los_documentos(), docs);
    // The number taken for document 1 went back with the rollback, so the period's numbering keeps
    // no gap.
    EXPECT_EQ(contador(enero), contador_enero);
    EXPECT_EQ(importaciones(), 0);
}

TEST_F(Importaciones, ALockHeldByAnotherStationRollsTheWholeImportBack)
{
    const QString ruta = archivo(utf8(QStringLiteral("fecha,tipo,numero,descripcion,cuenta,debe,haber\n"
                                                     "15/01/%1,PARTIDA,1,x,1.1.01.01.001,10,\n15/01/%1,PARTIDA,1,x,4.1.01.01.001,,10\n")));
    // Firebird fixes how long a transaction waits for a lock when the transaction starts, so the
    // commit ends the current one and the short wait applies from the next. The lock is let go
    // further down by this same thread, so an import that waited without limit would never return.
    tr().lock_timeout = 1;
    ASSERT_EQ(tr().commit(), 0);
    const std::int64_t docs = todos_los_documentos();
    std::unique_ptr<rt::Transaction> otra_estacion = conexion.database().connect();
    // Setting the column to its own value changes nothing but locks the period's row until this
    // second connection ends its transaction. The import needs that row for the documents'
    // numbers.
    ASSERT_EQ(otra_estacion->execute(QStringLiteral("UPDATE periodos_mensuales SET sq_doctos_en_periodo = sq_doctos_en_periodo "
                                                    "WHERE id_periodo_mensual = ?"),
                                     {enero}),
              0);
    auto* w = abrir_csv(ruta);
    ASSERT_NE(w, nullptr);
    {
        rt::testing::Answers usuario;
        // The question comes before any writing, so it is still asked and answered Yes; the lock
        // shows up afterwards, in the second box.
        usuario.box(1).box(1);
        EXPECT_TRUE(w->of_importar().isEmpty());
        const QString dicho = usuario.boxes().value(1).text;
        EXPECT_TRUE(dicho.startsWith(u"No se importó nada.\n")) << dicho.toStdString();
        EXPECT_TRUE(dicho.contains(u"Otro usuario está guardando en el mismo período; intente de nuevo.")) << dicho.toStdString();
    }
    EXPECT_EQ(todos_los_documentos(), docs);
    EXPECT_EQ(importaciones(), 0);
    ASSERT_EQ(otra_estacion->rollback(), 0);
    // The window has stayed open with the same path, so this shows that a failed import can simply
    // be tried again, with no question about a known file, since the first attempt left no record.
    EXPECT_FALSE(importar(*w).isEmpty()) << "once the other station lets go";
    EXPECT_EQ(todos_los_documentos(), docs + 1);
}

TEST_F(Importaciones, ImportThenDeletionRestoresTheCountsAndAKnownFileAsksFirst)
{
    const std::int64_t docs = todos_los_documentos();
    const std::int64_t lineas = todas_las_lineas();
    const QString ruta = archivo(utf8(QStringLiteral("fecha;tipo;numero;descripcion;cuenta;debe;haber\n"
                                                     "15/01/%1;PARTIDA;1;x;1.1.01.01.001;10;\n15/01/%1;PARTIDA;1;x;4.1.01.01.001;;10\n"
                                                     "16/01/%1;PARTIDA;2;y;1.1.01.01.001;20;\n16/01/%1;PARTIDA;2;y;4.1.01.01.001;;20\n")));
    auto* w = abrir_csv(ruta);
    ASSERT_NE(w, nullptr);
    {
        rt::testing::Answers usuario;
        // 2 is the answer No. The preview gives the file's totals, 10 and 20 on each side, hence
        // 30.00 for both, and has No as its default so that a stray Enter imports nothing.
        usuario.box(2);
        EXPECT_TRUE(w->of_importar().isEmpty()) << "No at the preview imports nothing";
        EXPECT_EQ(usuario.boxes().value(0).text,
                  QStringLiteral("Se importarán 2 documentos con 4 líneas.\nTotal debe: 30.00   Total haber: 30.00\n\n¿Importar los documentos?"));
        EXPECT_EQ(usuario.boxes().value(0).default_button, 2);
    }
    EXPECT_EQ(todos_los_documentos(), docs);
    const QString primera = importar(*w);
    ASSERT_FALSE(primera.isEmpty());
    EXPECT_EQ(todos_los_documentos(), docs + 2);
    {
        rt::testing::Answers usuario;
        // The question about a known file comes ahead of the preview, and No ends the import
        // there, so one answer is enough.
        usuario.box(2);
        EXPECT_TRUE(w->of_importar().isEmpty());
        EXPECT_TRUE(usuario.boxes().value(0).text.startsWith(u"Este archivo ya se importó el ")) << usuario.boxes().value(0).text.toStdString();
        EXPECT_TRUE(usuario.boxes().value(0).text.endsWith(u"(2 documentos). ¿Importarlo otra vez?"));
        EXPECT_EQ(usuario.boxes().value(0).default_button, 2);
    }
    EXPECT_EQ(todos_los_documentos(), docs + 2);
    {
        rt::testing::Answers usuario;
        // Three boxes this time: Yes to the known file, Yes to the preview, and the message with
        // the result.
        usuario.box(1).box(1).box(1);
        EXPECT_FALSE(w->of_importar().isEmpty()) << "Yes imports it again";
    }
    EXPECT_EQ(todos_los_documentos(), docs + 4);
    // The same file now has two import records, each with its own two documents.
    EXPECT_EQ(importaciones(), 2);

    // The deletion lists both, the latest first, and removes the one chosen.
    auto* e = dynamic_cast<w_eliminar_importacion_csv*>(rt::Window::open(QStringLiteral("w_eliminar_importacion_csv")));
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->dw_importaciones()->rowCount(), 2);
    EXPECT_EQ(e->dw_importaciones()->item(0, 1)->text(), ruta);
    // Row 1 is the older import. The No that follows leaves both in place, so the choice of row
    // matters just for the question's text.
    e->dw_importaciones()->selectRow(1);
    {
        rt::testing::Answers usuario;
        usuario.box(2);
        EXPECT_FALSE(e->of_eliminar());
        EXPECT_TRUE(usuario.boxes().value(0).text.startsWith(QStringLiteral("¿Eliminar 2 documentos de la importación del archivo «%1» del ").arg(ruta)));
        EXPECT_EQ(usuario.boxes().value(0).default_button, 2);
    }
    EXPECT_EQ(todos_los_documentos(), docs + 4);
    // Row 0 is deleted twice. The list is refilled after a deletion, so what was in row 1 has
    // moved up by the second turn; the item is looked up again for that reason.
    for (int vez = 0; vez < 2; ++vez) {
        // A table gets its mouse events through its viewport, so the click goes there, at the
        // centre of the cell, and selects the row the way a user does.
        rt::testing::User::click(e->dw_importaciones()->viewport(), e->dw_importaciones()->visualItemRect(e->dw_importaciones()->item(0, 1)).center());
        rt::testing::Answers usuario;
        // The first answer is the Yes to the question, whatever its wording; the second also names
        // the text its box has to show.
        usuario.box(1).box(QStringLiteral("Se eliminaron 2 documentos de la importación."), 1);
        rt::testing::User::click(*e, QStringLiteral("pb_eliminar"));
        EXPECT_TRUE(usuario.all_used());
    }
    EXPECT_EQ(e->dw_importaciones()->rowCount(), 0);
    // Back to the counts from before the first import, lines included: deleting an import takes
    // the lines of its documents with it.
    EXPECT_EQ(todos_los_documentos(), docs);
    EXPECT_EQ(todas_las_lineas(), lineas);
    EXPECT_EQ(importaciones(), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE idf_importacion = ?"), {primera}), 0);
}

TEST_F(Importaciones, DeletionRefusesWhileADocumentIsInAClosedPeriodOrReversed)
{
    auto* w = abrir_csv(archivo(utf8(QStringLiteral("fecha,tipo,numero,descripcion,cuenta,debe,haber\n"
                                                    "15/01/%1,PARTIDA,P-7,x,1.1.01.01.001,10,\n15/01/%1,PARTIDA,P-7,x,4.1.01.01.001,,10\n"))));
    ASSERT_NE(w, nullptr);
    const QString id = importar(*w);
    ASSERT_FALSE(id.isEmpty());
    // With one document the message uses the singular, unlike the plural texts in the other tests.
    EXPECT_EQ(w->st_resumen()->text(), QStringLiteral("Se importó 1 documento con 2 líneas.\nTotal debe: 10.00   Total haber: 10.00"));
    const QString importado = texto(QStringLiteral("SELECT id_documento_contable FROM documentos_contables WHERE idf_importacion = ?"), {id});
    // The refusals below name the document by this number of the month, next to the type and
    // number that came in the file.
    const QString numero = texto(QStringLiteral("SELECT secuencia_mes_fiscal FROM documentos_contables WHERE id_documento_contable = ?"), {importado});
    const std::int64_t docs = todos_los_documentos();
    auto* e = dynamic_cast<w_eliminar_importacion_csv*>(rt::Window::open(QStringLiteral("w_eliminar_importacion_csv")));
    ASSERT_NE(e, nullptr);

    // The period is closed after the import, which could not have gone into a closed one.
    ASSERT_EQ(tr().execute(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = 'N' WHERE id_periodo_mensual = ?"), {enero}), 0);
    ASSERT_EQ(tr().commit(), 0);
    {
        rt::testing::Answers usuario;
        // A single box: the refusal comes without asking for confirmation first. No row is clicked
        // here; with one import in the list the window works on that one.
        usuario.box(QStringLiteral("El documento No. %1 (PARTIDA P-7) del período «%2» está en un período cerrado: "
                                   "no se eliminó ningún documento de la importación.")
                        .arg(numero, nombre_enero),
                    1);
        EXPECT_FALSE(e->of_eliminar());
        EXPECT_TRUE(usuario.all_used());
    }
    // Opened again, so that the next refusal can come from the reversal and from nothing else.
    ASSERT_EQ(tr().execute(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = 'S' WHERE id_periodo_mensual = ?"), {enero}), 0);
    // The reversing document is written as an ordinary one; escribir returns an empty text when it
    // succeeds. The update then points it at the imported document, and that link is what marks
    // the latter as reversed.
    qz::EscritorDeDocumentos::Documento reversa = documento(10);
    ASSERT_EQ(qz::EscritorDeDocumentos(tr()).escribir(reversa), QString());
    ASSERT_EQ(tr().execute(QStringLiteral("UPDATE documentos_contables SET idf_documento_revertido = ? WHERE id_documento_contable = ?"),
                           {importado, reversa.id_documento_contable}),
              0);
    ASSERT_EQ(tr().commit(), 0);
    {
        rt::testing::Answers usuario;
        usuario.box(QStringLiteral("El documento No. %1 (PARTIDA P-7) del período «%2» fue revertido: "
                                   "no se eliminó ningún documento de la importación.")
                        .arg(numero, nombre_enero),
                    1);
        EXPECT_FALSE(e->of_eliminar());
        EXPECT_TRUE(usuario.all_used());
    }
    // The one document added since the import is the reversing one; both refusals left the
    // imported document and its record in place.
    EXPECT_EQ(todos_los_documentos(), docs + 1);
    EXPECT_EQ(importaciones(), 1);
}

// The other company of the fixture was made by the same generator: the demo's structure.
TEST_F(Importaciones, AnotherCompanysDocumentsComeInByCodeOnlyWhenEveryCodeIsThere)
{
    // From here on the other company is the open one and demo becomes the source. This is set
    // before the window is opened, since the window lists the companies other than the open one.
    qz::gs_empresa = otra;
    qz::gs_nombre_empresa = QStringLiteral("Agrícola Otra, S.A.");
    const QString periodo_otra = texto(QStringLiteral("SELECT m.id_periodo_mensual FROM periodos_mensuales m JOIN periodos_anuales p "
                                                      "ON p.id_periodo_anual = m.idf_periodo_anual WHERE m.idf_empresa = ? AND p.ano = ? "
                                                      "AND m.correlativo = 1"),
                                       {otra, std::int16_t(ano)});
    ASSERT_FALSE(periodo_otra.isEmpty());
    // The target period must be open, as an import into a closed one is refused; the test closes
    // it again further down to see that happen.
    ASSERT_EQ(tr().execute(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = 'S' WHERE id_periodo_mensual = ?"), {periodo_otra}), 0);
    ASSERT_EQ(tr().commit(), 0);
    const QDate desde(ano, 1, 1);
    const QDate hasta(ano, 1, 31);
    const rt::Args de_enero{demo, desde, hasta};
    const std::int64_t fuente = contar(QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE idf_empresa = ? AND fecha BETWEEN ? AND ? "
                                                      "AND estado_del_documento = 'A'"),
                                       de_enero);
    // Without source documents the comparisons below would hold at zero and prove nothing.
    ASSERT_GT(fuente, 0);
    // The number of lines and both totals are joined into one text, so a single comparison after
    // the import covers the three.
    const QString lineas_fuente = texto(QStringLiteral("SELECT COUNT(*) || ' ' || SUM(l.debe) || ' ' || SUM(l.haber) FROM detalles_de_documentos l "
                                                       "JOIN documentos_contables d ON d.id_documento_contable = l.idf_documento_contable "
                                                       "WHERE d.idf_empresa = ? AND d.fecha BETWEEN ? AND ? AND d.estado_del_documento = 'A'"),
                                        de_enero);
    const auto documentos_de_otra = [&] { return contar(QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE idf_empresa = ?"), {otra}); };
    const std::int64_t antes = documentos_de_otra();

    auto* w = dynamic_cast<w_importar_documentos_otra_empresa*>(rt::Window::open(QStringLiteral("w_importar_documentos_otra_empresa")));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->ddlb_empresa()->count(), 1) << "every company but the open one, for admin";
    EXPECT_EQ(w->ddlb_empresa()->currentData().toString(), demo);
    w->em_desde()->setDate(desde);
    w->em_hasta()->setDate(hasta);

    // Codes the open company lacks: each listed once, nothing written.
    const QString una_cuenta = texto(QStringLiteral("SELECT FIRST 1 c.cuenta FROM detalles_de_documentos l JOIN documentos_contables d "
                                                    "ON d.id_documento_contable = l.idf_documento_contable JOIN cuentas_contables c "
                                                    "ON c.id_cuenta_contable = l.idf_cuenta_contable WHERE d.idf_empresa = ? AND d.fecha BETWEEN ? AND ? "
                                                    "ORDER BY c.cuenta"),
                                     de_enero);
    const QString un_tipo = texto(QStringLiteral("SELECT FIRST 1 t.nombre_corto FROM documentos_contables d JOIN tipos_de_documento t "
                                                 "ON t.id_tipo_de_documento = d.idf_tipo_de_documento WHERE d.idf_empresa = ? AND d.fecha BETWEEN ? AND ? "
                                                 "ORDER BY t.nombre_corto"),
                                  de_enero);
    // Renames an account and a type of the open company, and closes its January, or undoes it.
    const auto desajustar = [&](bool si) {
        const QString x = QStringLiteral("-x");
        ASSERT_EQ(tr().execute(QStringLiteral("UPDATE cuentas_contables SET cuenta = ? WHERE idf_empresa = ? AND cuenta = ?"),
                               {si ? una_cuenta + x : una_cuenta, otra, si ? una_cuenta : una_cuenta + x}),
                  0);
        ASSERT_EQ(tr().execute(QStringLiteral("UPDATE tipos_de_documento SET nombre_corto = ? WHERE idf_empresa = ? AND nombre_corto = ?"),
                               {si ? un_tipo + x : un_tipo, otra, si ? un_tipo : un_tipo + x}),
                  0);
        ASSERT_EQ(tr().execute(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = ? WHERE id_periodo_mensual = ?"),
                               {QString::fromLatin1(si ? "N" : "S"), periodo_otra}),
                  0);
        ASSERT_EQ(tr().commit(), 0);
    };
    desajustar(true);
    const QString nombre_periodo = texto(QStringLiteral("SELECT nombre FROM periodos_mensuales WHERE id_periodo_mensual = ?"), {periodo_otra});
    {
        rt::testing::Answers usuario;
        // One box: with codes missing the preview is not reached, and the refusal is the sole
        // message.
        usuario.box(1);
        EXPECT_TRUE(w->of_importar().isEmpty());
        EXPECT_TRUE(usuario.all_used());
    }
    // Faults here belong to no file line, so their line is 0. However many documents use the
    // account or the type, it is listed once; types come first, then accounts, then periods.
    EXPECT_EQ(faltas_de(*w->dw_errores()),
              (Faltas{{0, QStringLiteral("Falta el tipo de documento «%1».").arg(un_tipo)},
                      {0, QStringLiteral("Falta la cuenta «%1».").arg(una_cuenta)},
                      {0, QStringLiteral("El período «%1» está cerrado.").arg(nombre_periodo)}}));
    EXPECT_EQ(documentos_de_otra(), antes);

    // The codes and the period are put back as they were, and the same window is used again, so
    // its checks must run afresh and not keep the earlier result.
    desajustar(false);
    QString id;
    {
        rt::testing::Answers usuario;
        usuario.box(1).box(1);
        id = w->of_importar();
        EXPECT_TRUE(usuario.all_used());
    }
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(w->dw_errores()->rowCount(), 0);
    EXPECT_EQ(documentos_de_otra(), antes + fuente);
    // The same expression as for the source, now by import key: lines and both totals must be
    // equal though the accounts belong to another company.
    EXPECT_EQ(texto(QStringLiteral("SELECT COUNT(*) || ' ' || SUM(l.debe) || ' ' || SUM(l.haber) FROM detalles_de_documentos l "
                                   "JOIN documentos_contables d ON d.id_documento_contable = l.idf_documento_contable WHERE d.idf_importacion = ?"),
                    {id}),
              lineas_fuente);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE idf_importacion = ? AND idf_periodo_mensual = ?"),
                     {id, periodo_otra}),
              fuente)
        << "each to the period of the same year and number";
    // Each stands in its VAT book as in the source's: its party, value, split and VAT.
    const QString en_los_libros = QStringLiteral(
        "SELECT COUNT(*) || ' ' || SUM(v.bienes) || ' ' || SUM(v.servicios) || ' ' || SUM(v.iva) || ' ' || SUM(v.total) || ' ' || "
        "COUNT(v.nit) FROM v_iva_de_documentos v JOIN documentos_contables d ON d.id_documento_contable = v.id_documento_contable "
        "WHERE v.libro <> 'N' AND ");
    EXPECT_EQ(texto(en_los_libros + QStringLiteral("d.idf_importacion = ?"), {id}),
              texto(en_los_libros + QStringLiteral("d.idf_empresa = ? AND d.fecha BETWEEN ? AND ? AND d.estado_del_documento = 'A'"), de_enero));
    // In place of a file, the record keeps the source company and the range of dates. Firebird
    // writes dates as year-month-day when it joins them to text, hence the ISO format on the
    // expected side.
    EXPECT_EQ(texto(QStringLiteral("SELECT tipo || ' ' || idf_empresa_origen || ' ' || fecha_desde || ' ' || fecha_hasta FROM importaciones "
                                   "WHERE id_importacion = ?"),
                    {id}),
              QStringLiteral("EMPRESA %1 %2 %3").arg(demo, desde.toString(Qt::ISODate), hasta.toString(Qt::ISODate)));

    // The same source and range again: asked first, No as default.
    {
        rt::testing::Answers usuario;
        // The question about the repeated range comes before the preview, so a single No is enough
        // to stop.
        usuario.box(2);
        EXPECT_TRUE(w->of_importar().isEmpty());
        EXPECT_TRUE(usuario.boxes().value(0).text.contains(u"ya se importaron el ")) << usuario.boxes().value(0).text.toStdString();
        EXPECT_EQ(usuario.boxes().value(0).default_button, 2);
    }
    EXPECT_EQ(documentos_de_otra(), antes + fuente);
}

TEST_F(Importaciones, AUserSeesOnlyTheCompaniesTheyHaveRightsOn)
{
    ASSERT_EQ(tr().execute(QStringLiteral("INSERT INTO usuarios (id_usuario, password) VALUES ('ana', 'x')")), 0);
    // The right is on demo, which is still the open company, so it adds nothing to the list of
    // sources.
    ASSERT_EQ(tr().execute(QStringLiteral("INSERT INTO derechos (idf_empresa, idf_usuario, derecho) VALUES (?, 'ana', '3')"), {demo}), 0);
    ASSERT_EQ(tr().commit(), 0);
    qz::gs_usuario = QStringLiteral("ana");
    auto* w = dynamic_cast<w_importar_documentos_otra_empresa*>(rt::Window::open(QStringLiteral("w_importar_documentos_otra_empresa")));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->ddlb_empresa()->count(), 0) << "her only company is the open one";
    EXPECT_EQ(w->st_resumen()->text(), QStringLiteral("No hay otra empresa de la que pueda importar documentos."));
    rt::testing::Answers usuario;
    // With nothing to choose from, the import stops at this message before it reads or writes.
    usuario.box(QStringLiteral("Elija la empresa de la que se importan los documentos."), 1);
    EXPECT_TRUE(w->of_importar().isEmpty());
    w->close();

    ASSERT_EQ(tr().execute(QStringLiteral("INSERT INTO derechos (idf_empresa, idf_usuario, derecho) VALUES (?, 'ana', '9')"), {otra}), 0);
    ASSERT_EQ(tr().commit(), 0);
    // The window is opened anew, as the first one was filled before the right on the second
    // company existed.
    w = dynamic_cast<w_importar_documentos_otra_empresa*>(rt::Window::open(QStringLiteral("w_importar_documentos_otra_empresa")));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->ddlb_empresa()->count(), 1);
    EXPECT_EQ(w->ddlb_empresa()->currentData().toString(), otra);
}

} // namespace

// A purchase whose type, number and NIT match one already in the books, or another of the same
// file, is listed with the one it repeats before anything is imported, and the import's
// question says so: "No" imports nothing.
TEST_F(Importaciones, RepeatedPurchasesAreListedBeforeImporting)
{
    const QString nit = texto(QStringLiteral("SELECT FIRST 1 nit FROM clientes_y_proveedores WHERE idf_empresa = ? ORDER BY nit"), {demo});
    const QString otro = texto(QStringLiteral("SELECT FIRST 1 SKIP 1 nit FROM clientes_y_proveedores WHERE idf_empresa = ? ORDER BY nit"), {demo});
    ASSERT_FALSE(nit.isEmpty());
    ASSERT_FALSE(otro.isEmpty());
    // One purchase of three lines, 100.00 plus 12.00 against 112.00. Markers 2 to 4 stand for day,
    // number and NIT and are filled with replace, not arg: arg would begin with %1, which has to
    // stay for utf8 to put in the year. The NIT and the valor stand on the first line alone.
    const QString compra = QStringLiteral("%2/01/%1,COMPRA,%3,Compra,1.1.03.01.001,100.00,,112.00,%4\n"
                                          "%2/01/%1,COMPRA,%3,Compra,1.1.04.01.001,12.00,,,\n"
                                          "%2/01/%1,COMPRA,%3,Compra,2.1.01.01.001,,112.00,,\n");
    const QString encabezado = QStringLiteral("fecha,tipo,numero,descripcion,cuenta,debe,haber,valor,nit\n");
    // replace changes the string in place, so it works on a copy and the template can be used
    // again below.
    auto* w = abrir_csv(archivo(utf8(encabezado + QString(compra).replace(QStringLiteral("%2"), QStringLiteral("10"))
                                                      .replace(QStringLiteral("%3"), QStringLiteral("DUP-1")).replace(QStringLiteral("%4"), nit))));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->of_validar().empty());
    EXPECT_TRUE(w->of_repetidos().empty()) << "nothing repeated yet";
    ASSERT_FALSE(importar(*w).isEmpty());
    w->close();

    QString segundo = encabezado;
    const std::tuple<const char*, const char*, QString> documentos[] = {
        {"12", "DUP-1", nit}, {"13", "DUP-2", nit}, {"14", "DUP-2", nit}, {"15", "DUP-1", otro}};
    for (const auto& [dia, numero, de] : documentos)
        segundo += QString(compra).replace(QStringLiteral("%2"), QString::fromLatin1(dia)).replace(QStringLiteral("%3"), QString::fromLatin1(numero))
                       .replace(QStringLiteral("%4"), de);
    w = abrir_csv(archivo(utf8(segundo)));
    ASSERT_NE(w, nullptr);
    // A repeated purchase is a warning, not a fault: the checks pass and the user decides at the
    // question.
    EXPECT_TRUE(w->of_validar().empty());
    const auto repetidos = w->of_repetidos();
    ASSERT_EQ(repetidos.size(), 2);
    EXPECT_EQ(repetidos[0].linea, 2);
    EXPECT_TRUE(repetidos[0].texto.contains(QStringLiteral("ya está en los libros: COMPRA DUP-1 del 10/01/%1 por 112.00").arg(ano))
                && repetidos[0].texto.contains(nit))
        << repetidos[0].texto.toStdString();
    EXPECT_EQ(repetidos[1].linea, 8);
    EXPECT_TRUE(repetidos[1].texto.contains(QStringLiteral("repite el de la línea 5"))) << repetidos[1].texto.toStdString();
    // Two repeats and four assumed splits make six rows. The file has no bienes or iva columns, so
    // each of its four purchases gets an assumption.
    EXPECT_EQ(w->dw_errores()->rowCount(), 6) << "listed with the four splits assumed";
    EXPECT_EQ(w->dw_errores()->horizontalHeaderItem(1)->text(), QStringLiteral("Aviso"));
    EXPECT_TRUE(w->st_resumen()->text().contains(QStringLiteral("2 compras ya están en los libros o dos veces en el archivo")))
        << w->st_resumen()->text().toStdString();
    const std::int64_t antes = todos_los_documentos();
    {
        rt::testing::Answers usuario;
        // One box in all: the warning is part of the preview's question. The file was written over
        // the first one's path but has other contents, and the question about a known file does
        // not come up.
        usuario.box(2);
        EXPECT_TRUE(w->of_importar().isEmpty());
        ASSERT_EQ(usuario.boxes().size(), 1);
        EXPECT_TRUE(usuario.boxes()[0].text.contains(QStringLiteral("2 compras ya están en los libros"))) << usuario.boxes()[0].text.toStdString();
    }
    EXPECT_EQ(todos_los_documentos(), antes) << "No imports nothing";
    w->close();
}
