/*
 * Reads and changes the properties of a DataWindow through the text requests of describe and
 * modify, and evaluates the conditional ones row by row. The definition is the state they share:
 * modify writes to it, describe reads it together with the rows, and the buffer built on it takes
 * its filter, sort and initial values from there. An empty answer from modify means success;
 * otherwise it is a message with the line and column where the request went wrong.
 */
#include "CuentasSample.h"

#include "dw/DwBuffer.h"
#include "dw/DwDefinition.h"
#include "dw/DwProperties.h"
#include "dw/DwRowsContext.h"

#include <gtest/gtest.h>

using rt::DwProperties;

namespace {

// The fixture is built anew for each test, so whatever one test modifies, creates or destroys is
// gone in the next. Within a test the changes add up.
class DwPropertiesTest : public ::testing::Test {
protected:
    void SetUp() override { fill_cuentas(data); }

    // The final 2 is the current row, which is why Evaluate('currentrow()', 0) answers 2 below.
    QString describe(const QString& request) { return DwProperties::describe(*def, &data, request, 2); }
    // Works on the definition alone. The buffer needs no call to learn of the change, because it
    // was built on the same object.
    QString modify(const QString& request) { return DwProperties::modify(*def, request); }
    // The property of an object at each row, as the painter will read it.
    QStringList per_row(const char* object, const char* property)
    {
        // One context serves all the rows; only the row number passed to value_at changes. The
        // object is dereferenced unchecked, so it has to exist in the definition.
        const auto ctx = data.context();
        QStringList out;
        for (int r = 1; r <= data.row_count(); ++r)
            out += DwProperties::value_at(*def, *def->object(QString::fromLatin1(object)), QString::fromLatin1(property),
                                          *ctx, r);
        return out;
    }

    // Must stay declared before the buffer: members are initialised in the order of declaration,
    // and the buffer takes this pointer.
    std::shared_ptr<rt::DwDefinition> def = cuentas_definition();
    rt::DwBuffer data{def};
};

} // namespace

TEST_F(DwPropertiesTest, DescribeAnswers)
{
    // "!" answers a request that is not valid, and "?" one that is valid but has no value to give.
    // So fecha, a column that is not drawn, has a coltype but "?" for x. Several requests split by
    // spaces are answered on separate lines. Inside Evaluate a tilde escapes the next character
    // once before the expression is read: O~~~'Brien becomes O~'Brien, still escaped, while
    // O~'Brien becomes O'Brien and ends the text too early. A row that does not exist gives an
    // empty answer, not "!".
    struct Case {
        const char* request;
        const char* answer;
    } cases[] = {
        {"datawindow.column.count", "6"},
        {"DataWindow.Column.Count", "6"},
        {"datawindow.objects",
         "t_id_cuenta\tt_nombre\tid_cuenta\tnombre\tnivel\tsaldo\tcompute_total\tcompute_nivel\tl_inferior"},
        {"datawindow.color", "16777215"},
        {"DataWindow.Print.preview.zoom", "100"},
        {"datawindow.detail.height", "72"},
        {"datawindow.header.1.height", "60"},
        {"datawindow.trailer.1.height", "48"},
        {"datawindow.footer.height", "0"},
        {"datawindow.detail.nada", "!"},
        {"datawindow.table.sort", "id_cuenta A"},
        {"datawindow.table.filter", "?"},
        {"datawindow.nada", "!"},
        {"l_inferior.x1", "5"},
        {"l_inferior.x2", "3000"},
        {"l_inferior.x", "!"},
        {"l_inferior.band", "footer"},
        {"l_inferior.type", "line"},
        {"t_id_cuenta.text", "Cuenta"},
        {"t_id_cuenta.band", "header"},
        {"t_id_cuenta.colType", "!"},
        {"t_id_cuenta.format", "!"},
        {"t_id_cuenta.color", "?"},
        {"id_cuenta.coltype", "char(20)"},
        {"ID_CUENTA.X", "10"},
        {"saldo.coltype", "decimal(2)"},
        {"saldo.format", "#,##0.00"},
        {"nivel.coltype", "long"},
        {"fecha.coltype", "date"},
        {"fecha.x", "?"},
        {"fecha.band", "?"},
        {"#4.name", "saldo"},
        {"#4.id", "4"},
        {"#4.x", "1340"},
        {"#99.name", "!"},
        {"#0.name", "!"},
        {"id_cuenta.key", "yes"},
        {"nombre.key", "no"},
        {"id_cuenta.dbname", "cuentas.id_cuenta"},
        {"id_cuenta.initial", "?"},
        {"activa.initial", "S"},
        {"activa.values", "Sí\tS/No\tN"},
        {"activa.edit.style", "ddlb"},
        {"id_cuenta.protect", "?"},
        {"id_cuenta.nada", "!"},
        {"nada.x", "!"},
        {"rr_marcador.width", "!"},
        {"compute_total.expression", "sum(saldo for all)"},
        {"compute_total.coltype", "number"},
        {"compute_total.type", "compute"},
        {"l_inferior.x1 l_inferior.x2", "5\n3000"},
        {"Evaluate('max(nivel)', 1)", "3"},
        {"EVALUATE('max(nivel)',0)", "3"},
        {"Evaluate('saldo * 2', 2)", "50.00"},
        {"Evaluate('string(fecha)', 1)", "31/01/2024"},
        {"Evaluate('currentrow()', 0)", "2"},
        {"Evaluate('page()', 3)", "1"},
        {"Evaluate('pagecount()', 3)", "1"},
        {"Evaluate('nada', 1)", "!"},
        {"Evaluate('1 +', 1)", "!"},
        {"Evaluate('id_cuenta = ~'1101~'', 1)", "true"},
        {"Evaluate('id_cuenta = ~'O~'Brien~'', 1)", "!"},
        {"Evaluate('id_cuenta = ~'O~~~'Brien~'', 1)", "false"},
        {"Evaluate('saldo', 99)", ""},
        {"Evaluate(max(nivel), 1)", "!"},
        {"Evaluate('max(nivel)')", "!"},
        {"Evaluate('describe(~'saldo.coltype~') + ~' ~' + describe(~'datawindow.column.count~')', 1)", "decimal(2) 6"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(QString::fromUtf8(c.request)), QString::fromUtf8(c.answer)) << c.request;
}

TEST_F(DwPropertiesTest, ModifyChangesWhatDescribeReads)
{
    // The cases run in order on one definition and none is undone, so the checks after the loop
    // rely on the initial value, filter and sort set here. Several write through a column number
    // and read through the name: #3 is nivel. Tildes are removed on the way in, so ~'S~' is read
    // back as 'S'.
    struct Case {
        const char* modify;
        const char* request;
        const char* answer;
    } cases[] = {
        {"datawindow.color='12632256'", "datawindow.color", "12632256"},
        {"datawindow.color=255", "datawindow.color", "255"},
        {"DataWindow.Print.DocumentName='Catálogo de cuentas'", "datawindow.print.documentname", "Catálogo de cuentas"},
        {"datawindow.detail.height=80", "datawindow.detail.height", "80"},
        {"#3.protect=1", "nivel.protect", "1"},
        {"#3.background.mode='1'", "nivel.background.mode", "1"},
        {"t_nombre.font.Weight='700'", "t_nombre.font.weight", "700"},
        {"t_nombre.text='Nombre de la cuenta'", "t_nombre.text", "Nombre de la cuenta"},
        {"t_nombre.text=\"Marzo 2012\"", "t_nombre.text", "Marzo 2012"},
        {"t_nombre.text='it~'s ~\"ok~\"'", "t_nombre.text", "it's \"ok\""},
        {"activa.initial='N'", "activa.initial", "N"},
        {"nivel.values='Nivel 2\t2/Nivel 1\t1'", "nivel.values", "Nivel 2\t2/Nivel 1\t1"},
        {"nombre.edit.password='no'", "nombre.edit.password", "no"},
        {"nombre.editmask.mask='###-###'", "nombre.editmask.mask", "###-###"},
        {"#1.border=5", "id_cuenta.border", "5"},
        {"saldo.protect='1 \t if(activa=~'S~', 0 ,1 )'", "saldo.protect", "1 \t if(activa='S', 0 ,1 )"},
        {"nivel.x=5 nivel.y=6", "nivel.x nivel.y", "5\n6"},
        {"compute_total.expression='sum(saldo for all) * 2'", "compute_total.expression", "sum(saldo for all) * 2"},
        {"datawindow.table.filter='saldo > 100'", "datawindow.table.filter", "saldo > 100"},
        {"datawindow.table.sort='nivel D'", "datawindow.table.sort", "nivel D"},
        {"l_inferior.band=detail", "l_inferior.band", "detail"},
    };
    for (const Case& c : cases) {
        // An empty message is the only sign of success, so it is checked before reading the
        // property back.
        EXPECT_EQ(modify(QString::fromUtf8(c.modify)), QString()) << c.modify;
        EXPECT_EQ(describe(QString::fromUtf8(c.request)), QString::fromUtf8(c.answer)) << c.modify;
    }
    // The definition's initial value is the one the next inserted row takes.
    EXPECT_EQ(data.item_string(data.insert_row(0), u"activa"), QStringLiteral("N"));
    // The criteria set through Modify are the ones filter() and sort() apply.
    data.filter();
    // The filter asks for saldo over 100. The row just inserted has no saldo, and a comparison
    // with null keeps nothing, so it drops out along with the small balances and two rows remain.
    // Sorting by nivel descending puts 1101 first.
    data.sort();
    EXPECT_EQ(data.row_count(), 2);
    EXPECT_EQ(data.item_string(1, u"id_cuenta"), QStringLiteral("1101"));
}

TEST_F(DwPropertiesTest, ARefusedModifyAnswersItsErrorAndChangesNothing)
{
    // Columns count from 1 and point at the start of the bad setting: in the third case
    // "t_nombre.x=1" takes 12 characters and a space, so the error is at 14. A position inside a
    // conditional property counts from after the tab, which puts nocolumna at 4, behind "if(".
    struct Case {
        const char* modify;
        const char* error_part;
    } cases[] = {
        {"nada.x=5", "Línea 1 columna 1: no existe el objeto «nada»"},
        {"id_cuenta.nada=1", "no tiene la propiedad «nada»"},
        {"t_nombre.x=1 id_cuenta.nada=1", "Línea 1 columna 14:"},
        {"id_cuenta.protect='1\tif(nocolumna = 1, 0, 1)'", "la expresión no vale: posición 4: no existe la columna «nocolumna»"},
        {"id_cuenta.protect='1\tif(activa = ~'S, 0, 1)'", "la expresión no vale"},
        {"datawindow.column.count=3", "solo se puede leer"},
        {"datawindow.nada=3", "no existe la propiedad «datawindow.nada»"},
        {"datawindow.table.filter='nombre = ~'O~'Brien~''", "el filtro no vale"},
        {"datawindow.table.sort='nivel X'", "el orden no vale"},
        {"#1.coltype='char(3)'", "solo se puede leer"},
        {"#9.x=1", "no existe el objeto «#9»"},
        {"fecha.x=1", "la columna «fecha» no está dibujada"},
        {"id_cuenta.x='5", "no se cierran sus comillas"},
        {"id_cuenta.x", "se esperaba «=»"},
        {"= 5", "sintaxis incorrecta"},
        {"id_cuenta=5", "se esperaba objeto.propiedad"},
        {"l_inferior.band=nada", "no existe la banda «nada»"},
        {"compute_total.expression='sum(nada for all)'", "la expresión no vale"},
        {"id_cuenta.key=quizas", "no es yes ni no"},
    };
    for (const Case& c : cases) {
        const QString error = modify(QString::fromUtf8(c.modify));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.error_part))) << c.modify << ": " << error.toStdString();
        // Each refusal starts with its place in the request, also when the reason comes from an
        // expression, a filter or a sort.
        EXPECT_TRUE(error.startsWith(QStringLiteral("Línea 1 columna "))) << c.modify << ": " << error.toStdString();
    }
    // The refused settings must have left the sample's own values: a protect with no value, no
    // filter, and the first sort and expression.
    EXPECT_EQ(describe(QStringLiteral("id_cuenta.protect")), QStringLiteral("?"));
    EXPECT_EQ(describe(QStringLiteral("datawindow.table.filter")), QStringLiteral("?"));
    EXPECT_EQ(describe(QStringLiteral("datawindow.table.sort")), QStringLiteral("id_cuenta A"));
    EXPECT_EQ(describe(QStringLiteral("compute_total.expression")), QStringLiteral("sum(saldo for all)"));
    EXPECT_EQ(describe(QStringLiteral("t_nombre.x")), QStringLiteral("1")); // the setting before the bad one went in
    EXPECT_TRUE(modify(QStringLiteral("nivel.x=1\nid_cuenta.nada=1")).startsWith(QStringLiteral("Línea 2 columna 1: el objeto")));
}

// Conditional properties hold a default, a tab and an expression evaluated per row.
TEST_F(DwPropertiesTest, ConditionalPropertiesAreEvaluatedPerRow)
{
    // Adds a sixth row that was not retrieved, so the lists below have six values and the last
    // belongs to a new row.
    data.insert_row(0);
    // isrownew() is true for the inserted row only, which gives it 0 and the five retrieved rows
    // 1.
    ASSERT_EQ(modify(QStringLiteral("id_cuenta.background.mode='0\t if(  isrownew(), 0,1)'")), QString());
    EXPECT_EQ(per_row("id_cuenta", "background.mode"), (QStringList{"1", "1", "1", "1", "1", "0"}));

    // Spaces around the tab are ignored. Row 4 is the one whose activa is not 'S'; the new row
    // gets 0 because the column's initial value is S.
    ASSERT_EQ(modify(QStringLiteral("saldo.protect='1 \t if(activa=~'S~', 0 ,1 )'")), QString());
    EXPECT_EQ(per_row("saldo", "protect"), (QStringList{"0", "0", "0", "1", "0", "0"}));

    // A null result falls back to the default.
    ASSERT_EQ(modify(QStringLiteral("saldo.color='255\tif(saldo > 1000, 0, len(string(saldo)) * 0 + 65280)'")), QString());
    EXPECT_EQ(per_row("saldo", "color"), (QStringList{"0", "65280", "0", "255", "65280", "255"}));

    // Rows 2 and 6 have no fecha and take the first colour. The function's name in capitals and
    // the space before it make no difference.
    ASSERT_EQ(modify(QStringLiteral("nombre.background.color='1\t IF( isnull(fecha),16777215,12632256)'")), QString());
    EXPECT_EQ(per_row("nombre", "background.color"),
              (QStringList{"12632256", "16777215", "12632256", "12632256", "12632256", "16777215"}));
    // A property without a tab is a plain value and comes out the same for each row.
    EXPECT_EQ(per_row("nombre", "x"), (QStringList(6, "320")));
}

// The report viewer's bookmark frame and reading lines, created and destroyed at run time.
TEST_F(DwPropertiesTest, CreateAndDestroyObjects)
{
    // Mixes what the syntax allows: values with and without quotes, and spaces or tabs between the
    // properties. The visible property has two tabs before its expression, and the second must not
    // be taken for part of the default.
    const QString frame = QStringLiteral(
        "CREATE roundrectangle(band=detail ellipseheight=\"36\" ellipsewidth=\"41\" name=rr_marcador  x=\"0\" y=\"4\" "
        "height=\"64\" width=\"3010\" visible=\"1\t\tif(IsSelected(),1,0)\" brush.hatch=\"7\" brush.color=\"255\"\t"
        "pen.style=\"0\"\tpen.width=\"5\" pen.color=\"255\" background.mode=\"2\" background.color=\"0\")");
    ASSERT_EQ(modify(frame), QString());
    EXPECT_EQ(describe(QStringLiteral("rr_marcador.width")), QStringLiteral("3010"));
    EXPECT_EQ(describe(QStringLiteral("rr_marcador.band rr_marcador.type")), QStringLiteral("detail\nroundrectangle"));
    // The same request again is refused because the name is taken. It has to be destroyed before
    // it can be created anew.
    EXPECT_TRUE(modify(frame).contains(QStringLiteral("ya existe un objeto «rr_marcador»")));
    // The visible expression asks for the selection, so marking row 2 after the object was created
    // is enough to show the frame there.
    data.select_row(2, true);
    EXPECT_EQ(per_row("rr_marcador", "visible"), (QStringList{"0", "1", "0", "0", "0"}));
    EXPECT_EQ(modify(QStringLiteral("destroy rr_marcador")), QString());
    // With the object gone its name is unknown, hence "!" here and an error from a second destroy.
    EXPECT_EQ(describe(QStringLiteral("rr_marcador.width")), QStringLiteral("!"));
    EXPECT_TRUE(modify(QStringLiteral("destroy rr_marcador")).contains(QStringLiteral("no existe el objeto")));

    const QString colours = QStringLiteral(
        "case( Mod(  GetRow()  * 2, 7 )+ 1  when 1 then rgb( 102 , 204 , 204 )  when 2 then rgb( 204 , 102 , 102 )  "
        "when 3 then rgb( 204 , 204 , 102 )  when 4 then rgb( 102 , 102 , 204 )  when 5 then rgb( 102 , 204 , 102 )  "
        "when 6 then rgb( 204 , 102 , 102 )  when 7 then rgb( 102 , 102 , 102 ) ) ");
    // The colour expression goes in twice, as arg() replaces each %1, for the pen and for the
    // background. The leading 0 before the tab is the default of both.
    const QString line = QStringLiteral(
        "CREATE line(band=detail  name=l_linea_indicadora  x1=\"0\" x2=\"2995\" y1=\"62\" y2=\"62\" "
        "visible=\"1\t\tif( GetRow()<>RowCount() and  Mod(GetRow(),2) = 0 ,1,0)\"\tpen.style=\"0\"\tpen.width=\"5\" "
        "pen.color=\"0 \t %1\"  background.mode=\"1\"  background.color=\"0 \t%1\")").arg(colours);
    ASSERT_EQ(modify(line), QString());
    EXPECT_EQ(describe(QStringLiteral("l_linea_indicadora.x2")), QStringLiteral("2995"));
    // Even rows other than the last show the line, so of five rows only 2 and 4 do.
    EXPECT_EQ(per_row("l_linea_indicadora", "visible"), (QStringList{"0", "1", "0", "1", "0"}));
    // Rows 2 and 4 of a line every second row take colours 5 and 2.
    const QStringList pen = per_row("l_linea_indicadora", "pen.color");
    // A colour is red + 256 * green + 65536 * blue. Row 2 gives Mod(4, 7) + 1 = 5, that is
    // rgb(102, 204, 102); row 4 gives Mod(8, 7) + 1 = 2, that is rgb(204, 102, 102).
    EXPECT_EQ(pen[1], QString::number(102 + 256 * 204 + 65536 * 102));
    EXPECT_EQ(pen[3], QString::number(204 + 256 * 102 + 65536 * 102));
    EXPECT_EQ(modify(QStringLiteral("destroy l_linea_indicadora")), QString());

    EXPECT_EQ(modify(QStringLiteral("create text(band=header name=t_nuevo text='Saldo ~'final~'' x=5)")), QString());
    EXPECT_EQ(describe(QStringLiteral("t_nuevo.text")), QStringLiteral("Saldo 'final'"));
    // Destroying a column takes away its drawing and not its data: x no longer has a value, but
    // the type is still known, as with fecha.
    EXPECT_EQ(modify(QStringLiteral("destroy column nivel")), QString());
    EXPECT_EQ(describe(QStringLiteral("nivel.x")), QStringLiteral("?"));
    EXPECT_EQ(describe(QStringLiteral("nivel.coltype")), QStringLiteral("long"));

    // Several of these try to create the same l2, each with one fault. If a refused create left
    // its object behind, the next would fail for the taken name and its expected message would not
    // appear.
    struct Bad {
        const char* modify;
        const char* error_part;
    } bad[] = {
        {"create circle(name=c1)", "no se puede crear un objeto «circle»"},
        {"create line(name=l2 band=nada)", "no existe la banda «nada»"},
        {"create line(name=l2 x=5)", "no tiene la propiedad «x»"},
        {"create line(name=l2 visible=\"1\tif(nada, 1, 0)\")", "la expresión no vale"},
        {"create line(name=l2 x1=\"0\"", "falta cerrar el paréntesis"},
        {"create line name=l2", "se esperaba el tipo del objeto y «(»"},
        {"create column(name=nada)", "no existe la columna «nada»"},
        {"create compute(name=c2 expression='1 +')", "la expresión no vale"},
        {"destroy", "falta el nombre del objeto"},
    };
    for (const Bad& b : bad)
        EXPECT_TRUE(modify(QString::fromUtf8(b.modify)).contains(QString::fromUtf8(b.error_part)))
            << b.modify << ": " << modify(QString::fromUtf8(b.modify)).toStdString();
    // After all the refused requests no l2 may exist, not even with the properties that were read
    // before the bad one.
    EXPECT_EQ(describe(QStringLiteral("l2.x1")), QStringLiteral("!"));
}
