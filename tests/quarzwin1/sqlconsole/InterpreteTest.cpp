/*
 * Checks how the console cuts a text into statements, what it does with each one, and how its
 * switches behave. The tests call the window's methods directly instead of typing, and compare the
 * message boxes shown and the lines added to the log. Switches start off and stay as they were
 * last set while the window is open, so a test that turns one on affects the statements that
 * follow it.
 */
#include "ConsolaSql.h"

#include "dw/view/DataWindow.h"
#include "sqlconsole/w_sql_commander.h"
#include "testing/Answers.h"
#include "win/RoundRectangle.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include <ostream>

using rt::testing::Answers;

namespace {

// The part of a message box that the tests compare: its title and its text, leaving out buttons
// and icon.
struct Caja {
    QString titulo;
    QString texto;
    // Compares member by member, which also lets whole lists of boxes be compared in one
    // expectation.
    bool operator==(const Caja&) const = default;
};

QList<Caja> cajas(const Answers& a)
{
    QList<Caja> out;
    for (const Answers::Shown& s : a.boxes())
        out.append({s.title, s.text});
    return out;
}

// Google Test finds this by its name and argument type, so it has to stay in the same namespace as
// Caja. It makes a failed comparison readable.
void PrintTo(const Caja& c, std::ostream* os) { *os << "«" << c.titulo.toStdString() << "» «" << c.texto.toStdString() << "»"; }

} // namespace

// Only a single quote protects a semicolon. In 'it''s;' the doubled quote closes and reopens the
// literal, so the semicolon is still inside; in "a;b" the text is cut in two. An unclosed quote
// runs to the end of the text.
TEST_F(ConsolaSql, LaSentenciaSeCortaEnElPuntoYComaFueraDeLasComillas)
{
    w_sql_commander* w = abrir();
    ASSERT_NE(w, nullptr);
    struct Caso {
        const char* que;
        QString texto;
        // A statement of nothing but blanks ends the list: "SELECT 1; ;SELECT 2" gives just SELECT
        // 1. A line break is not a blank here, so "\r\n" counts as a statement.
        QStringList sentencias; // until the first empty one
    };
    const QList<Caso> casos = {
        {"un ; dentro de un literal", "SELECT 'a;b' FROM x; SELECT 2", {"SELECT 'a;b' FROM x", "SELECT 2"}},
        {"comillas dobladas", "SELECT 'it''s;' FROM x;SELECT 3;", {"SELECT 'it''s;' FROM x", "SELECT 3"}},
        {"comilla sin cerrar", "SELECT 'abierta; SELECT 2", {"SELECT 'abierta; SELECT 2"}},
        {"sin ;", "  SELECT 1  ", {"SELECT 1"}},
        {"sentencia vacía", "SELECT 1; ;SELECT 2", {"SELECT 1"}},
        {"comentario hasta el ;", "// nota\r\nSELECT 1; SELECT 2", {"// nota\r\nSELECT 1", "SELECT 2"}},
        {"solo un salto no es vacío", "SELECT 1;\r\n;SELECT 2", {"SELECT 1", "\r\n", "SELECT 2"}},
        {"comillas dobles no cuentan", "SELECT \"a;b\" FROM x", {"SELECT \"a", "b\" FROM x"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        // A copy, because each call takes the statement it returns off the front of the text it
        // was given.
        QString resto = c.texto;
        QStringList sentencias;
        // Blanks only make an empty statement.
        for (QString s = w->of_siguiente_sentencia(resto); !QString(s).remove(u' ').isEmpty(); s = w->of_siguiente_sentencia(resto))
            sentencias << s;
        EXPECT_EQ(sentencias, c.sentencias);
    }
}

// The first word decides, in upper or lower case and after leading line breaks. A statement that
// fails doesn't stop the ones after it, but an empty one does: in the last case CLEAR is never
// reached, and the log says so.
TEST_F(ConsolaSql, CadaSentenciaVaPorSuPrimeraPalabra)
{
    w_sql_commander* w = abrir();
    ASSERT_NE(w, nullptr);
    struct Caso {
        const char* que;
        QString texto;
        // The boxes in the order they appear, and below them just the log lines that this case
        // adds.
        QList<Caja> cajas;
        QStringList log;
    };
    const QList<Caso> casos = {
        {"UPDATE apagado", "UPDATE empresas SET nombre = 'X'", {{"Error", "UPDATE no está activo"}}, {}},
        {"DELETE apagado", "delete from empresas", {{"Error", "DELETE no está activado"}}, {}},
        {"ALTER apagado", "ALTER TABLE empresas ADD x INTEGER", {{"Error", "ALTER  no está activado"}}, {}},
        {"palabra desconocida", "INSERT INTO monedas VALUES (1)",
         {{"Error de comando SQL [INSERT]", "INSERT INTO monedas VALUES (1)"}},
         {"Error SQL no reconocido: [INSERT INTO monedas VALUES (1)]"}},
        {"minúsculas y saltos", "\r\n  drop table x", {{"Error de comando SQL [DROP]", "drop table x"}},
         {"Error SQL no reconocido: [drop table x]"}},
        {"ENABLE solo", "ENABLE", {{"Error de comando SQL [ENABLE]", "ENABLE"}}, {"La sintaxis es ENABLE UPDATE | DELETE; "}},
        {"DISABLE con otra palabra", "DISABLE todo", {{"Error de comando SQL [DISABLE]", "DISABLE todo"}},
         {"La sintaxis es DISABLE UPDATE | DELETE | ALTER "}},
        {"OUTPUT sin TO", "OUTPUT /tmp/x.csv", {{"Error", "Esperando la palabra TO después de OUTPUT"}},
         {"OUTPUT: Esperando TO en sentencia"}},
        {"comentario", "// SELECT * FROM empresas", {}, {}},
        {"consulta sobre usuarios: no se ejecuta, pero lo dice", "select id_usuario from USUARIOS",
         {{"Alerta", "Por seguridad, la ventana de comandos SQL no ejecuta consultas que nombran a los usuarios o su tabla."}},
         {"Consulta no ejecutada, nombra a los usuarios: [select id_usuario from USUARIOS]"}},
        {"consulta rechazada por la base", "SELECT nada FROM empresas", {{"Error en SyntaxFromSQL", "*NADA*"}}, {}},
        {"una que falla entre dos buenas", "SELECT 1 AS a FROM rdb$database; UPDATE x; SELECT 2 AS b FROM rdb$database",
         {{"Error", "UPDATE no está activo"}},
         {"Recuperadas 1 filas de [SELECT 1 AS a FROM rdb$database]", "Recuperadas 1 filas de [SELECT 2 AS b FROM rdb$database]"}},
        {"lo que queda tras una sentencia vacía", "SELECT 1 AS a FROM rdb$database;;CLEAR",
         {},
         {"Recuperadas 1 filas de [SELECT 1 AS a FROM rdb$database]", "Sentencia vacía: no se ejecutó el resto del texto"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        // One window serves the whole table, so its log keeps growing; what was there before is
        // cut off in the comparison below.
        const QStringList antes = log(*w);
        Answers respuestas;
        // One answer for each expected box, pressing its first button.
        for (qsizetype i = 0; i < c.cajas.size(); ++i)
            respuestas.box(1);
        // The result is 1 even when a statement was refused, so success has to be judged by the
        // boxes and the log.
        EXPECT_EQ(w->of_ejecutar(c.texto), 1);
        // For "*NADA*" the stars are cut off and NADA is looked for in the text shown. If it is
        // there, the expected text takes its place so that the lists compare equal; if not, the
        // real text stays and appears in the failure.
        QList<Caja> vistas = cajas(respuestas);
        // A text between "*" is the database's own: only looked for.
        for (qsizetype i = 0; i < vistas.size() && i < c.cajas.size(); ++i)
            if (c.cajas[i].texto.startsWith(u'*') && vistas[i].texto.contains(c.cajas[i].texto.mid(1).chopped(1)))
                vistas[i].texto = c.cajas[i].texto;
        EXPECT_EQ(vistas, c.cajas);
        EXPECT_EQ(log(*w).mid(antes.size()), c.log);
    }
}

TEST_F(ConsolaSql, LosInterruptoresCambianRotuloLamparaYLog)
{
    w_sql_commander* w = abrir();
    ASSERT_NE(w, nullptr);
    // Holds pointers to the window's own flag, label and lamp, so reading through them after a
    // command gives the new state.
    struct Interruptor {
        const char* palabra;
        const bool* bandera;
        QLabel* rotulo;
        rt::RoundRectangle* lampara;
    };
    // DEBUG comes last and each switch is turned off again before the next, so the first three run
    // without being asked about.
    const Interruptor todos[] = {{"UPDATE", &w->ib_update, w->st_update(), w->rr_update()},
                                 {"DELETE", &w->ib_delete, w->st_delete(), w->rr_delete()},
                                 {"ALTER", &w->ib_alter, w->st_alter(), w->rr_alter()},
                                 {"DEBUG", &w->ib_debug, w->st_debug(), w->rr_debug()}};
    for (const Interruptor& i : todos) {
        const QString palabra = QString::fromLatin1(i.palabra);
        SCOPED_TRACE(i.palabra);
        EXPECT_FALSE(*i.bandera);
        // Outline and fill share a colour while the switch is off; on, they differ, which makes
        // the lamp stand out.
        EXPECT_EQ(i.lampara->line_color(), i.lampara->fill_color()) << "apagada: una sola forma";
        const qsizetype antes = log(*w).size();

        // In lower case, and with words after the option.
        w->of_ejecutar(QStringLiteral("enable ") + palabra.toLower() + QStringLiteral(" ya"));
        EXPECT_TRUE(*i.bandera);
        EXPECT_EQ(i.rotulo->text(), palabra + QStringLiteral(" enabled"));
        EXPECT_EQ(i.lampara->line_color(), 255);
        EXPECT_NE(i.lampara->fill_color(), 255);
        Answers respuestas;
        // Turning debugging off is itself a statement run under debugging, so it alone needs a
        // Yes.
        if (palabra == u"DEBUG")
            respuestas.box(QStringLiteral("DISABLE DEBUG"), 1); // asked, as every statement is now
        w->of_ejecutar(QStringLiteral("DISABLE ") + palabra);
        EXPECT_FALSE(*i.bandera);
        EXPECT_EQ(i.rotulo->text(), palabra + QStringLiteral(" disabled"));
        EXPECT_EQ(i.lampara->line_color(), i.lampara->fill_color());
        // The log writes ENABLED in capitals and disabled in small letters, while the label uses
        // small letters for both.
        EXPECT_EQ(log(*w).mid(antes), (QStringList{palabra + QStringLiteral(" ENABLED"), palabra + QStringLiteral(" disabled")}));
    }
}

TEST_F(ConsolaSql, ConDepuracionCadaSentenciaSePreguntaAntes)
{
    w_sql_commander* w = abrir();
    ASSERT_NE(w, nullptr);
    // Runs before any answer is prepared: debugging is still off, so this statement isn't asked
    // about.
    w->of_ejecutar(QStringLiteral("ENABLE DEBUG"));
    Answers respuestas;
    // The answers are used in order: 2 is No for the first statement and 1 is Yes for the second.
    respuestas.box(2).box(1);
    w->of_ejecutar(QStringLiteral("SELECT 1 AS uno FROM rdb$database; SELECT 2 AS dos FROM rdb$database"));
    ASSERT_EQ(respuestas.boxes().size(), 2);
    EXPECT_EQ(respuestas.boxes()[0].title, QStringLiteral("Ejecutar"));
    EXPECT_EQ(respuestas.boxes()[0].text, QStringLiteral("SELECT 1 AS uno FROM rdb$database"));
    EXPECT_EQ(respuestas.boxes()[0].buttons, rt::Buttons::YesNo);
    // No is the default button, so pressing Return without reading doesn't run the statement.
    EXPECT_EQ(respuestas.boxes()[0].default_button, 2);
    EXPECT_EQ(respuestas.boxes()[1].text, QStringLiteral("SELECT 2 AS dos FROM rdb$database"));
    // No skipped the first; Yes ran the second.
    EXPECT_EQ(log(*w).last(), QStringLiteral("Recuperadas 1 filas de [SELECT 2 AS dos FROM rdb$database]"));
    // The first column of the result is named dos, so the grid shows the second query and not the
    // one refused.
    EXPECT_EQ(w->dw_1()->describe(QStringLiteral("#1.name")), QStringLiteral("dos"));
}

// A carriage return and a line feed side by side, in either order, make one blank; two carriage
// returns make two. Blanks at the ends are then removed, but a tab is kept wherever it is, so "\ta
// " becomes "\ta".
TEST_F(ConsolaSql, LosSaltosDeLineaSeVuelvenBlancos)
{
    const std::pair<QString, QString> casos[] = {
        {"SELECT *\r\nFROM x\r\nWHERE y", "SELECT * FROM x WHERE y"},
        {"a\n\rb", "a b"},
        {"a\r\rb", "a  b"},
        {"a\nb\rc", "a b c"},
        {"\r\n  a\tb  \r\n", "a\tb"},
        {"\ta ", "\ta"},
        {"", ""},
    };
    // Called on the class, so no console has to be open.
    for (const auto& [texto, esperado] : casos)
        EXPECT_EQ(w_sql_commander::of_quitar_saltos(texto), esperado) << texto.toStdString();
}
