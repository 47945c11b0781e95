/*
 * Saves a small grid through save_as or DwExport and reads the result back: as bytes for CSV and
 * tabbed text, from the clipboard, or with openpyxl in a Python process for workbooks. The fixture
 * plants names with a comma, quotes and a line break, so quoting has something to act on. Tests
 * that need other rows reset the store, append their own straight into its buffer and call
 * changed() before saving. The workbook tests that read cells back need /usr/bin/python3 with
 * openpyxl installed.
 */
#include "DwViewFixture.h"

#include "dw/view/DwExport.h"
#include "testing/Answers.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>

namespace {

using Type = rt::DataWindow::SaveAsType;

class DwSaveAs : public DwViewTest {
protected:
    // The three names break delimited text in different ways: by a separator, a quote and a line
    // break. The comma matters only where it is the separator, so the same rows show that quoting
    // depends on the format.
    void SetUp() override
    {
        show("d_prueba_grilla");
        fill_grilla();
        dw->set_item(1, u"nombre", "CAJA, CHICA");
        dw->set_item(2, u"nombre", "EL \"BANCO\"");
        dw->set_item(3, u"nombre", "DOS\nLINEAS");
        ASSERT_TRUE(dir.isValid());
    }

    // A file that cannot be opened gives a marker text instead of empty bytes, so a missing file
    // is told apart from an empty one when a comparison fails.
    QByteArray read(const QString& path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no existe>");
    }

    // Deleted with its contents along with the fixture, which gtest builds anew for each test, so
    // fixed file names do not collide.
    QTemporaryDir dir;
};

} // namespace

TEST_F(DwSaveAs, CsvAndTextQuoteWhatWouldBreakALine)
{
    const QString csv = dir.filePath(QStringLiteral("saldos.csv"));
    ASSERT_EQ(dw->save_as(csv, Type::CSV, true), 1);
    const QByteArray bom("\xEF\xBB\xBF");
    // Rows end in CRLF, but the line break inside DOS LINEAS stays a bare LF within its quotes.
    // Inner quotes are doubled, and nulls such as the second date leave an empty field, so each
    // row keeps its eight columns.
    EXPECT_EQ(read(csv), bom + QStringLiteral("Código,Nombre,Tipo,Monto,Fecha,Activo,Departamento,Clave\r\n"
                             "A1,\"CAJA, CHICA\",A,1500.00,31/01/2024,S,1,\r\n"
                             "A2,\"EL \"\"BANCO\"\"\",A,25.00,,N,2,\r\n"
                             "P1,\"DOS\nLINEAS\",P,0.99,29/02/2024,S,,\r\n")
                                    .toUtf8());

    const QString txt = dir.filePath(QStringLiteral("saldos.txt"));
    ASSERT_EQ(dw->save_as(txt, Type::Text, false), 1);
    // With tabs between fields the comma needs no quotes, so CAJA, CHICA goes out bare, while a
    // quote or a line break still forces them. The false leaves the heading line out.
    EXPECT_EQ(read(txt), bom + QStringLiteral("A1\tCAJA, CHICA\tA\t1500.00\t31/01/2024\tS\t1\t\r\n"
                                                           "A2\t\"EL \"\"BANCO\"\"\"\tA\t25.00\t\tN\t2\t\r\n"
                                                           "P1\t\"DOS\nLINEAS\"\tP\t0.99\t29/02/2024\tS\t\t\r\n")
                                 .toUtf8());

    // A new save replaces the file; the clipboard gets the same text with tabs.
    dw->set_item(1, u"codigo", "Z1");
    ASSERT_EQ(dw->save_as(csv, Type::CSV, false), 1);
    // Without headings the first field follows the byte order mark directly, so Z1 there proves
    // that the heading line of the first save is gone.
    EXPECT_TRUE(read(csv).startsWith("\xEF\xBB\xBFZ1,"));
    ASSERT_EQ(dw->save_as(QString(), Type::Clipboard, true), 1);
    // The clipboard text starts at the first heading, with no byte order mark before it.
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("Código\tNombre\t")));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral("Z1\tCAJA, CHICA\tA\t1500.00")));
}

TEST_F(DwSaveAs, AFolderThatCannotBeWrittenLeavesNothingBehind)
{
    // A plain file where the path needs a folder fails for every user, whereas a folder made
    // read-only could still be written by root.
    QFile blocker(dir.filePath(QStringLiteral("no_es_carpeta")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Hidden entries are listed too, so a temporary file left by a failed save, or a folder
    // created for it, would make the second listing differ.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const int type : {int(Type::Text), int(Type::CSV), int(Type::XLSX), int(Type::PDF)}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(dw->save_as(dir.filePath(QStringLiteral("falta/salida.dat")), type, true), -1);
        EXPECT_EQ(dw->save_as(dir.filePath(QStringLiteral("no_es_carpeta/salida.dat")), type, true), -1);
        // An empty name is refused for the types that write a file; only the clipboard save in the
        // test above goes without one.
        EXPECT_EQ(dw->save_as(QString(), type, true), -1);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    EXPECT_EQ(dw->save_as(dir.filePath(QStringLiteral("x.wk1")), 5, true), -1) << "a type we do not write";
}

TEST_F(DwSaveAs, TheSaveDialogChoosesFileAndType)
{
    const QString path = dir.filePath(QStringLiteral("elegido.csv"));
    {
        rt::testing::Answers user;
        // The answers are used in order: the first dialog gets the path, the second is cancelled.
        // A cancel returns 0, which keeps it apart from the -1 of a failed save.
        user.file(path).cancel_file();
        EXPECT_EQ(dw->save_as(), 1);
        EXPECT_EQ(dw->save_as(), 0);
        ASSERT_EQ(user.shown().size(), 2);
        EXPECT_TRUE(user.shown()[0].save);
        EXPECT_TRUE(user.shown()[0].text.contains(QStringLiteral("*.xlsx")));
    }
    EXPECT_TRUE(read(path).contains("A1,\"CAJA, CHICA\",A,1500.00"));
}

TEST_F(DwSaveAs, AnXlsxOfAHundredThousandRowsReadsBackExactly)
{
    dw->reset();
    rt::DwBuffer& data = dw->store().data();
    constexpr int kRows = 100000;
    // The amount depends on i alone, and the Python script below repeats the formula, so both must
    // change together. Row 0 gives 0 - 100000000 + 1 = -99999999 cents, or -999999.99; row 1 gives
    // 7919 - 100000000 = -99992081, or -999920.81.
    for (int i = 0; i < kRows; ++i) {
        // Cents that stress the conversion: negatives, .005-style neighbours, large amounts.
        const long long cents = (static_cast<long long>(i) * 7919 % 200000000) - 100000000 + (i % 7 == 0 ? 1 : 0);
        data.append_retrieved({QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("Cuenta %1").arg(i),
                               "A", rt::Decimal::from_scaled(cents, 2), QDate(2024, 1, 1).addDays(i % 366),
                               i % 2 ? "S" : "N", std::int32_t(i), rt::Value()});
    }
    dw->changed();
    const QString path = dir.filePath(QStringLiteral("grande.xlsx"));
    ASSERT_EQ(dw->save_as(path, Type::XLSX, true), 1);

    const QString script = dir.filePath(QStringLiteral("leer.py"));
    QFile py(script);
    ASSERT_TRUE(py.open(QIODevice::WriteOnly));
    // The wanted text takes its sign apart from the digits, because Python's // and % round
    // towards minus infinity: -5 // 100 is -1, while abs gives -0.05. Booleans are ruled out by
    // name since bool is a subclass of int. A failed assert ends the script before it prints OK,
    // and its message reaches the test through stderr.
    py.write(R"PY(
import sys, datetime, openpyxl
wb = openpyxl.load_workbook(sys.argv[1], read_only=True)
ws = wb.active
rows = ws.iter_rows(values_only=True)
head = next(rows)
assert head[:4] == ("Código", "Nombre", "Tipo", "Monto"), head
n = 0
for i, r in enumerate(rows):
    cents = (i * 7919 % 200000000) - 100000000 + (1 if i % 7 == 0 else 0)
    want = "%s%d.%02d" % ("-" if cents < 0 else "", abs(cents) // 100, abs(cents) % 100)
    assert isinstance(r[3], (int, float)) and not isinstance(r[3], bool), (i, r[3])
    assert "%.2f" % r[3] == want, (i, r[3], want)
    assert r[0] == "C%06d" % i, (i, r[0])
    assert isinstance(r[4], datetime.datetime) and r[4].date() == datetime.date(2024, 1, 1) + datetime.timedelta(days=i % 366), (i, r[4])
    assert r[6] == i and r[7] is None, (i, r[6], r[7])
    n += 1
print("OK", n)
)PY");
    // Closing flushes the script to disk before the interpreter opens it.
    py.close();
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"), {script, path});
    ASSERT_TRUE(reader.waitForFinished(600000));
    const QString out = QString::fromUtf8(reader.readAllStandardOutput()).trimmed();
    // The count matters: the script's loop would also pass over a workbook that stops early.
    EXPECT_EQ(out, QStringLiteral("OK %1").arg(kRows)) << reader.readAllStandardError().toStdString();
}

// Fitted widths: each column as wide as its heading or its longest value as text (plus room
// for a number's format), whatever the value's type: signs, leading zeros, whole numbers,
// dates and empty cells.
TEST_F(DwSaveAs, FittedWidthsFollowTheLongestValueAsText)
{
    struct Case {
        const char* what;
        rt::Value monto;
        rt::Value fecha;
        rt::Value depto;
    };
    // The values vary in length as text: -0.05 has 5 characters, 12345678901.23 has 14 and -120
    // has 4. Nulls leave the heading alone to set the width.
    const Case cases[] = {
        {"a small negative amount", rt::Decimal::from_scaled(-5, 2), QDate(2024, 1, 31), std::int32_t(-7)},
        {"a large amount", rt::Decimal::from_scaled(1234567890123, 2), rt::Value(), std::int32_t(1234567)},
        {"whole amounts", rt::Decimal::from_scaled(-120, 0), QDate(1999, 12, 1), rt::Value()},
        {"nothing", rt::Value(), rt::Value(), rt::Value()},
    };
    const QStringList headings = dw->column_headings();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dw->reset();
        dw->store().data().append_retrieved({"A1", "CAJA", "A", c.monto, c.fecha, "S", c.depto, rt::Value()});
        dw->changed();
        const QString path = dir.filePath(QStringLiteral("anchos.xlsx"));
        rt::DwExport::XlsxOptions how;
        how.fit_widths = true;
        ASSERT_EQ(rt::DwExport(*dw, true).save_xlsx(path, how), 1);
        QProcess reader;
        reader.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import sys, openpyxl\n"
                                     "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                     "print(' '.join(str(ws.column_dimensions[c].width) for c in 'DEG'))\n"),
                      path});
        ASSERT_TRUE(reader.waitForFinished(60000));
        const QStringList read = QString::fromUtf8(reader.readAllStandardOutput()).trimmed().split(u' ', Qt::SkipEmptyParts);
        // If the script fails it prints nothing, so this stops the test before read[i] goes out of
        // range.
        ASSERT_EQ(read.size(), 3) << reader.readAllStandardError().toStdString();
        // Zero-based positions of the sheet's columns D, E and G: amount, date and department.
        const int columns[] = {3, 4, 6};
        for (int i = 0; i < 3; ++i) {
            const rt::Value& v = dw->data().item(1, columns[i]);
            // The 4 is the room for a format, and a null asks for none. A department of 1234567
            // needs 7 + 4 = 11, less than the 12 letters of Departamento, so the heading wins and
            // the width is 14. The large amount needs 14 + 4 = 18, which gives 20.
            const qsizetype shown = v.is_null() ? 0 : v.to_string().size() + 4;
            // The file keeps a whole width plus the writer's padding of 5 pixels of 7.
            EXPECT_EQ(std::lround(read[i].toDouble() - 5.0 / 7), std::max(headings[columns[i]].size(), shown) + 2)
                << headings[columns[i]].toStdString();
        }
    }
}

// Texts a spreadsheet would run as formulas go out as text in every text export (an apostrophe
// in front), numbers stay numbers, and the workbook writes the same texts as text cells.
TEST_F(DwSaveAs, TextsThatWouldBeFormulasGoOutAsTextAndNumbersStayNumbers)
{
    // The two expected texts differ where the separator does: the comma in +SUM(1,2) calls for
    // quotes in CSV only, the tab in \tx only between tabs, and a carriage return in both. The
    // apostrophe goes inside the quotes. -2+3 gets one, but -12.50 and +502 are plain numbers and
    // do not; an equals sign further inside a text is harmless.
    const struct {
        const char* valor;
        const char* csv; // as each export quotes it
        const char* con_tabs;
    } casos[] = {
        {"=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0"},
        {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\"",
         "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
        {"+SUM(1,2)", "\"'+SUM(1,2)\"", "'+SUM(1,2)"},
        {"@SUM(1)", "'@SUM(1)", "'@SUM(1)"},
        {"-2+3", "'-2+3", "'-2+3"},
        {"\tx", "'\tx", "\"'\tx\""},
        {"\rx", "\"'\rx\"", "\"'\rx\""},
        {"-12.50", "-12.50", "-12.50"},
        {"+502", "+502", "+502"},
        {"Caja = chica", "Caja = chica", "Caja = chica"},
    };
    dw->reset();
    for (const auto& c : casos)
        dw->store().data().append_retrieved({"A1", QString::fromUtf8(c.valor), "A", rt::Decimal::from_scaled(-550, 2),
                                             rt::Value(), "S", rt::Value(), rt::Value()});
    dw->changed();
    const QString csv = dir.filePath(QStringLiteral("hostiles.csv"));
    ASSERT_EQ(dw->save_as(csv, Type::CSV, false), 1);
    const QString txt = dir.filePath(QStringLiteral("hostiles.txt"));
    ASSERT_EQ(dw->save_as(txt, Type::Text, false), 1);
    ASSERT_EQ(dw->save_as(QString(), Type::Clipboard, false), 1);
    const QString portapapeles = QGuiApplication::clipboard()->text();
    const QString libro = dir.filePath(QStringLiteral("hostiles.xlsx"));
    ASSERT_EQ(dw->save_as(libro, Type::XLSX, false), 1);
    QProcess lector;
    // repr escapes tabs and carriage returns, so each row prints as exactly one line and can be
    // matched to its case by position.
    lector.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, openpyxl\n"
                                 "for r in openpyxl.load_workbook(sys.argv[1]).active.iter_rows(values_only=True):\n"
                                 "    print(type(r[1]).__name__, repr(r[1]), type(r[3]).__name__)\n"),
                  libro});
    ASSERT_TRUE(lector.waitForFinished(60000));
    const QStringList celdas = QString::fromUtf8(lector.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(celdas.size(), int(std::size(casos))) << lector.readAllStandardError().toStdString();

    QString en_csv, con_tabs;
    for (const auto& c : casos) {
        // The amount starts with a minus sign too, yet must go out without an apostrophe.
        en_csv += QStringLiteral("A1,%1,A,-5.50,,S,,\r\n").arg(QString::fromUtf8(c.csv));
        con_tabs += QStringLiteral("A1\t%1\tA\t-5.50\t\tS\t\t\r\n").arg(QString::fromUtf8(c.con_tabs));
    }
    EXPECT_EQ(read(csv), "\xEF\xBB\xBF" + en_csv.toUtf8());
    EXPECT_EQ(read(txt), "\xEF\xBB\xBF" + con_tabs.toUtf8());
    EXPECT_EQ(portapapeles, con_tabs);
    // The workbook: each text as it stands, in a text cell; the amount a number.
    for (int i = 0; i < int(std::size(casos)); ++i) {
        SCOPED_TRACE(casos[i].valor);
        EXPECT_TRUE(celdas[i].startsWith(QStringLiteral("str "))) << celdas[i].toStdString();
        // -5.50 has a fraction, so openpyxl gives a float; a whole amount would come back as an
        // int.
        EXPECT_TRUE(celdas[i].endsWith(QStringLiteral(" float"))) << celdas[i].toStdString();
    }
}
