/*
 * Checks how one column value becomes one field of clipboard text. The column type is mapped to a
 * rule by regla_de, campo writes the value under that rule, and for decimals the number of
 * positions from decimales is passed along. Each test walks a table of cases, and those that call
 * campo build a new writer per case, so no case depends on an earlier one. In the tables
 * rt::Value() stands for null, which is kept apart from an empty text.
 */
#include "reportparams/n_texto_para_portapapeles.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QTime>

using Regla = n_texto_para_portapapeles::Regla;

namespace {

// Decodes as UTF-8 because the cases hold accents, angle quotes and an emoji.
rt::Value texto(const char* s) { return rt::Value(QString::fromUtf8(s)); }
// The parse result is dereferenced at once, so pass only well-formed decimal literals.
rt::Value decimal(const char* s) { return rt::Value(*rt::Decimal::parse(QString::fromLatin1(s))); }

// Only the first argument is required: left out, the date delimiters are null and the date format
// is dd/mm/yyyy. The fourth option is the same for all tests.
n_texto_para_portapapeles escritor(const rt::Value& strings, const rt::Value& fechas = {},
                                   const rt::Value& formato = rt::Value(QStringLiteral("dd/mm/yyyy")))
{
    return n_texto_para_portapapeles({strings, fechas, formato, rt::Value(QStringLiteral("S"))});
}

} // namespace

TEST(TextoParaPortapapelesTest, ElTipoDeLaColumnaEligeLaRegla)
{
    // Matching is case-sensitive: "char(40)" is text, while "Char(10)" falls to Otra, as do an
    // unknown type and an empty one.
    const struct {
        const char* coltype;
        Regla regla;
    } casos[] = {
        {"number", Regla::Numero},     {"long", Regla::Numero},        {"int", Regla::Numero},
        {"ulong", Regla::Numero},      {"real", Regla::Numero},        {"char(40)", Regla::Texto},
        {"date", Regla::Fecha},        {"datetime", Regla::FechaHora}, {"timestamp", Regla::FechaHora},
        {"time", Regla::Hora},         {"decimal(2)", Regla::Decimal}, {"Char(10)", Regla::Otra},
        {"!", Regla::Otra},            {"", Regla::Otra},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.coltype);
        EXPECT_EQ(n_texto_para_portapapeles::regla_de(QString::fromLatin1(c.coltype)), c.regla);
    }
}

TEST(TextoParaPortapapelesTest, LosTextosQuedanEnUnCampoYUnaLineaConSusDelimitadores)
{
    // One character delimits both sides; with more, the first opens and the last closes, so "[-]"
    // gives [ab]. The emoji takes two UTF-16 units yet counts as one character. An inner delimiter
    // is doubled only when both sides are equal: D'León becomes 'D''León', but f(x) inside
    // parentheses stays as it is. A tab or line break used as a delimiter is dropped, and within
    // the text each becomes one space, with CR LF counting as a single break. A null text still
    // gets its delimiters.
    const struct {
        rt::Value opcion;
        rt::Value valor;
        const char* esperado;
    } casos[] = {
        {texto("'"), texto("ab"), "'ab'"},
        {texto("()"), texto("ab"), "(ab)"},
        {texto(""), texto("ab"), "ab"},
        {rt::Value(), texto("ab"), "ab"},
        {texto("'"), rt::Value(), "''"},
        {rt::Value(), rt::Value(), ""},
        {texto("«»"), texto("ab"), "«ab»"},
        {texto("[-]"), texto("ab"), "[ab]"},
        {texto("😀"), texto("a😀b"), "😀a😀😀b😀"},
        {texto(""), texto("a\tb"), "a b"},
        {texto(""), texto("a\r\nb"), "a b"},
        {texto(""), texto("a\rb\nc"), "a b c"},
        {texto(""), texto("a\n\nb\t"), "a  b "},
        {texto("\""), texto("dijo \"sí\""), "\"dijo \"\"sí\"\"\""},
        {texto("'"), texto("D'León"), "'D''León'"},
        {texto("\""), texto("D'León"), "\"D'León\""},
        {texto("()"), texto("f(x)"), "(f(x))"},
        {texto("«»"), texto("«x»"), "««x»»"},
        {texto("\""), texto("\"\t\""), "\"\"\" \"\"\""},
        {texto("\t"), texto("ab"), "ab"},
        {texto("'\n"), texto("a'b"), "'a'b"},
    };
    for (const auto& c : casos) {
        // Null is shown as <nulo> so that a failing null case can be told from an empty one.
        SCOPED_TRACE(QStringLiteral("%1 | %2").arg(c.opcion.string_or(QStringLiteral("<nulo>")),
                                                  c.valor.string_or(QStringLiteral("<nulo>"))).toStdString());
        EXPECT_EQ(escritor(c.opcion).campo(Regla::Texto, c.valor), QString::fromUtf8(c.esperado));
    }
}

// A text a spreadsheet would run as a formula is pasted as text, inside its delimiters; a
// number, and a text that is a plain signed number, go as they are.
TEST(TextoParaPortapapelesTest, LosTextosQueSeriaFormulasSePeganComoTexto)
{
    // The added apostrophe goes after the opening delimiter. A leading tab or CR still earns it
    // although it is written as a space: "\tx" gives "' x", so the test has to see the text before
    // the replacement. The text "-12.50" keeps its final zero, while the same amount as a number
    // loses it.
    const struct {
        Regla regla;
        rt::Value opcion;
        rt::Value valor;
        const char* esperado;
    } casos[] = {
        {Regla::Texto, texto(""), texto("=cmd|' /C calc'!A0"), "'=cmd|' /C calc'!A0"},
        {Regla::Texto, texto("\""), texto("=HYPERLINK(\"http://x\")"), "\"'=HYPERLINK(\"\"http://x\"\")\""},
        {Regla::Texto, texto(""), texto("+SUM(1,2)"), "'+SUM(1,2)"},
        {Regla::Texto, texto(""), texto("-2+3"), "'-2+3"},
        {Regla::Texto, texto(""), texto("@SUM(1)"), "'@SUM(1)"},
        {Regla::Texto, texto(""), texto("\tx"), "' x"},
        {Regla::Texto, texto(""), texto("\r=x"), "' =x"},
        {Regla::Texto, texto(""), texto("-12.50"), "-12.50"},
        {Regla::Otra, rt::Value(), texto("=1+1"), "'=1+1"},
        {Regla::Numero, rt::Value(), decimal("-12.50"), "-12.5"},
        {Regla::Decimal, rt::Value(), decimal("-3"), "-3"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor.to_string().toStdString());
        EXPECT_EQ(escritor(c.opcion).campo(c.regla, c.valor), QString::fromUtf8(c.esperado));
    }
}

TEST(TextoParaPortapapelesTest, LasFechasLlevanSuFormatoYSusDelimitadores)
{
    // A null date, time or date format gives an empty field without delimiters, unlike a null
    // text. The date-time case prints no time because its format has only date parts, and the time
    // rule ignores that format and writes 14:30:05.
    const QDate enero(2024, 1, 31);
    const QDateTime tarde(enero, QTime(14, 30));
    const rt::Value dmy(QStringLiteral("dd/mm/yyyy"));
    const struct {
        Regla regla;
        rt::Value delimitador;
        rt::Value formato;
        rt::Value valor;
        const char* esperado;
    } casos[] = {
        {Regla::Fecha, texto("#"), dmy, rt::Value(enero), "#31/01/2024#"},
        {Regla::FechaHora, texto("#"), dmy, rt::Value(tarde), "#31/01/2024#"},
        {Regla::Fecha, texto("#"), dmy, rt::Value(), ""},
        {Regla::FechaHora, texto("#"), dmy, rt::Value(), ""},
        {Regla::Fecha, texto("#"), rt::Value(), rt::Value(enero), ""},
        {Regla::Fecha, texto("()"), texto("yyyy-mm-dd"), rt::Value(enero), "(2024-01-31)"},
        {Regla::Fecha, rt::Value(), dmy, rt::Value(enero), "31/01/2024"},
        {Regla::Fecha, texto("«»"), dmy, rt::Value(enero), "«31/01/2024»"},
        // A literal in the format that is also the delimiter is doubled, as in texts.
        {Regla::Fecha, texto("'"), texto("dd'mm'yyyy"), rt::Value(enero), "'31''01''2024'"},
        {Regla::Hora, texto("#"), dmy, rt::Value(QTime(14, 30, 5)), "#14:30:05#"},
        {Regla::Hora, texto("#"), dmy, rt::Value(), ""},
    };
    // Numbers the cases from 1 in the failure trace.
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(++n);
        EXPECT_EQ(escritor({}, c.delimitador, c.formato).campo(c.regla, c.valor), QString::fromUtf8(c.esperado));
    }
}

TEST(TextoParaPortapapelesTest, LosNumerosSalenEnNotacionSimpleConLosDigitosJustos)
{
    // Doubles are written with the fewest digits that read back the same, and exponents are
    // expanded: 1.5e-7 gives 0.00000015. Widening 0.1f shows the digits a float really holds. The
    // 18-digit decimal would lose its cents if it passed through a double. Negative zero loses its
    // sign.
    const struct {
        rt::Value valor;
        const char* esperado;
    } casos[] = {
        {decimal("12.50"), "12.5"},
        {decimal("7.00"), "7"},
        {decimal("-0.50"), "-0.5"},
        {decimal("0.00"), "0"},
        {decimal("1234567890123456.78"), "1234567890123456.78"},
        {rt::Value(std::int32_t(1200)), "1200"},
        {rt::Value(std::int16_t(-5)), "-5"},
        {rt::Value(std::int64_t(4294967295LL)), "4294967295"},
        {rt::Value(0.1), "0.1"},
        {rt::Value(-2.25), "-2.25"},
        {rt::Value(1e20), "100000000000000000000"},
        {rt::Value(1.5e-7), "0.00000015"},
        {rt::Value(-0.0), "0"},
        {rt::Value(double(0.1f)), "0.10000000149011612"},
        {rt::Value(), ""},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(++n);
        EXPECT_EQ(escritor({}).campo(Regla::Numero, c.valor), QString::fromLatin1(c.esperado));
    }
}

TEST(TextoParaPortapapelesTest, LosDecimalesSeRedondeanExactamenteConLasPosicionesDelFormato)
{
    // Zeros after the point in a "#,##0" format set the positions, so "#,##0.##" gives none and
    // 12.5 becomes 13. For "[General]", "?" and "0.00" the column type decides: 1.5 in decimal(3)
    // gives 1.500. Halves round away from zero, -2.5 to -3, and 1.005 gives 1.01, which binary
    // arithmetic would miss. A result of zero carries no minus, and neither thousands separators
    // nor the parentheses of a negative section are written.
    const struct {
        const char* formato;
        const char* coltype;
        rt::Value valor;
        const char* esperado;
    } casos[] = {
        {"#,##0.00", "decimal(2)", decimal("34.5"), "34.50"},
        {"#,##0.00", "decimal(2)", decimal("1234567.891"), "1234567.89"},
        {"#,##0.00", "decimal(2)", decimal("-12.5"), "-12.50"},
        {"#,##0", "decimal(2)", decimal("34.6"), "35"},
        {"#,##0", "decimal(2)", decimal("2.5"), "3"},
        {"#,##0", "decimal(2)", decimal("-2.5"), "-3"},
        {"#,##0.00;(#,##0.00)", "decimal(2)", decimal("-1234.5"), "-1234.50"},
        {"[General]", "decimal(4)", decimal("34.5"), "34.5000"},
        {"0.00", "decimal(3)", decimal("1.5"), "1.500"},
        {"?", "decimal(2)", decimal("1.005"), "1.01"},
        {"#,##0.00", "decimal(2)", decimal("-0.004"), "0.00"},
        {"#,##0.00", "decimal(2)", decimal("-0.005"), "-0.01"},
        {"#,##0.00", "decimal(2)", decimal("1234567890123456.78"), "1234567890123456.78"},
        {"#,##0.00", "decimal(2)", decimal("99999999999999999.995"), "100000000000000000.00"},
        {"#,##0.##", "decimal(2)", decimal("12.5"), "13"},
        {"#,##0.0000", "decimal(2)", decimal("12.5"), "12.5000"},
        {"#,##0.00", "decimal(2)", rt::Value(std::int32_t(7)), "7.00"},
        {"#,##0.00", "decimal(2)", rt::Value(), ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QString::fromLatin1(c.formato), c.valor.string_or()).toStdString());
        // The positions are worked out from format and type first, then handed to campo, so each
        // case covers both steps.
        const int n = n_texto_para_portapapeles::decimales(QString::fromLatin1(c.formato), QString::fromLatin1(c.coltype));
        EXPECT_EQ(escritor({}).campo(Regla::Decimal, c.valor, n), QString::fromLatin1(c.esperado));
    }
}

TEST(TextoParaPortapapelesTest, ElValorConDecimalesPierdeLosCerosDeSuFraccion)
{
    // Zeros go only when there is a point: "1200" stays whole, "12.000" becomes "12", and "10."
    // loses its bare point.
    const struct {
        const char* valor;
        const char* esperado;
    } casos[] = {
        {"12.500", "12.5"}, {"12.000", "12"}, {"1200", "1200"}, {"-0.50", "-0.5"},
        {"", ""},           {"10.", "10"},    {"100", "100"},   {"0.0", "0"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor);
        EXPECT_EQ(n_texto_para_portapapeles::valor_con_decimales(QString::fromLatin1(c.valor)),
                  QString::fromLatin1(c.esperado));
    }
}
