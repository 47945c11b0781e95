/*
 * Works the report viewer's reading aids as a user would, with clicks, keys and popup choices, and
 * checks what the report then draws: ruled lines, bookmark frames and the values handed to the
 * column popup. The fixture registers test classes and opens a frame; `abrir()` opens a report in
 * it, and `filas_con()` lays that report out and collects the rows on which one object appears. An
 * answer for a popup is always queued before the click that shows it. Row count, popup record and
 * application message are shared by the tests, so they are set before each use.
 */
#include "core/Application.h"
#include "core/ClassRegistry.h"
#include "core/Decimal.h"
#include "core/MessageObject.h"
#include "dw/view/DataWindow.h"
#include "dw/view/DwLayout.h"
#include "dw/DwRowsContext.h"
#include "menu/Menu.h"
#include "reportes_de_prueba.h"
#include "reports/n_lineas_de_lectura.h"
#include "sheets/u_boton_imagen.h"
#include "sheets/vo_botones_reportes.h"
#include "testing/FakeDesktop.h"
#include "testing/User.h"
#include "win/Keyboard.h"

#include <gtest/gtest.h>

#include <QMap>

#include <algorithm>

using rt::testing::User;

namespace {

// What the report draws of one object: the rows it shows on, and its colour on each.
QMap<int, QColor> filas_con(rt::DataWindow& dw, const QString& objeto)
{
    // Keyed by row, so the rows come out in ascending order and an object drawn several times on
    // one row counts once, with the last colour.
    QMap<int, QColor> filas;
    // The layout is made afresh on each call, so a result taken before a change does not show it.
    // The context is built from the layout and declared after it, so it is destroyed first.
    const std::unique_ptr<rt::DwLayout> diseno = dw.paged_layout();
    const std::unique_ptr<rt::DwRowsContext> contexto = dw.rows_context(diseno.get());
    const rt::DwLayout::Paper papel = rt::DwLayout::paper(dw.definition());
    for (int pagina = 0; pagina < diseno->page_count(); ++pagina)
        for (const rt::DwPrimitive& p : diseno->page_primitives(pagina, papel, *contexto, {}))
            if (p.object == objeto)
                filas.insert(p.row, p.color);
    return filas;
}

// The keys are already sorted, which lets tests compare them with a written list.
QList<int> filas(const QMap<int, QColor>& dibujo) { return dibujo.keys(); }

// Popup menus of the test that write down what the viewer handed them.
struct Entregas {
    QStringList llamadas;
    // Goes in step with `llamadas`: entry k holds the arguments of call k.
    QList<rt::Args> argumentos;
    int mostrados = 0;
    // One record for the process, because the viewer creates the popup itself and the test has no
    // pointer to it. Assigning a new `Entregas()` empties it.
    static Entregas& de_la_prueba()
    {
        static Entregas e;
        return e;
    }
};

// Registered under the name of the column popup, so a viewer that creates the popup by name gets
// this one.
class m_columna_de_prueba : public rt::Menu {
public:
    m_columna_de_prueba() : rt::Menu(QStringLiteral("m_duzodovudav_columna"))
    {
        for (const char* f : {"of_set_columna", "of_set_enlaces", "of_set_valor"}) {
            const QString nombre = QString::fromLatin1(f);
            // Copies `nombre`, since the handler runs long after the loop. It answers 1 like a
            // call that went well.
            define_event(nombre, [nombre](const rt::Args& a) {
                Entregas::de_la_prueba().llamadas << nombre;
                Entregas::de_la_prueba().argumentos << a;
                return rt::Value(std::int16_t(1));
            });
        }
        create_item(QStringLiteral("m_uno"))->set_text(QStringLiteral("Uno"));
    }
};

// A report with a column of each kind and a computed field in its rows.
class w_reporte_de_tipos : public w_zudevirare_reporte {
public:
    // Fills the rows in ue_preopen, before any click can reach them. Row i holds i * 1000 + 0.50,
    // i * 7, February i, 8:0i:05 and March i at 17:30, so a wrong row or column shows up in the
    // value.
    w_reporte_de_tipos()
    {
        set_class_name(QStringLiteral("w_reporte_de_tipos"));
        define_event(QStringLiteral("ue_preopen"), [this](const rt::Args&) {
            rt::DataWindow& dw = *dw_1();
            dw.set_dataobject(QStringLiteral("d_prueba_tipos"));
            for (int i = 1; i <= 6; ++i) {
                const int f = dw.insert_row(0);
                // The blanks on both sides are deliberate: the popup test expects "Cuenta 5"
                // without them.
                dw.set_item(f, u"nombre", QStringLiteral("  Cuenta %1  ").arg(i));
                dw.set_item(f, u"saldo", rt::Decimal::parse(QStringLiteral("%1.50").arg(i * 1000)).value());
                dw.set_item(f, u"partidas", std::int64_t(i * 7));
                dw.set_item(f, u"fecha", QDate(2024, 2, i));
                dw.set_item(f, u"hora", QTime(8, i, 5));
                dw.set_item(f, u"registro", QDateTime(QDate(2024, 3, i), QTime(17, 30)));
            }
            // Replaces the name in the last row with a null, the case of a missing value.
            dw.set_item(6, u"nombre", rt::Value());
            dw.reset_update();
            return rt::Value();
        });
    }
};

// Two formats show something other than the value: "mmm yyyy" hides the day and "#,##0.00" adds a
// comma. The popup test expects "04/02/2024" and "2000.50", which shows that the value is handed
// over and not the drawn text.
const char* k_tipos = R"json({
  "name": "d_prueba_tipos", "style": "tabular",
  "columns": [
    { "name": "nombre", "type": "char(40)" }, { "name": "saldo", "type": "decimal(2)" },
    { "name": "partidas", "type": "long" }, { "name": "fecha", "type": "date" },
    { "name": "hora", "type": "time" }, { "name": "registro", "type": "datetime" }
  ],
  "bands": { "header": { "height": 80 }, "detail": { "height": 64 } },
  "objects": [
    { "type": "text", "name": "t_nombre", "band": "header", "x": 10, "y": 8, "width": 600, "height": 64, "text": "Nombre" },
    { "type": "column", "name": "nombre", "band": "detail", "x": 10, "y": 0, "width": 600, "height": 64 },
    { "type": "column", "name": "saldo", "band": "detail", "x": 620, "y": 0, "width": 300, "height": 64, "format": "#,##0.00" },
    { "type": "column", "name": "partidas", "band": "detail", "x": 930, "y": 0, "width": 200, "height": 64 },
    { "type": "column", "name": "fecha", "band": "detail", "x": 1140, "y": 0, "width": 300, "height": 64, "format": "mmm yyyy" },
    { "type": "column", "name": "hora", "band": "detail", "x": 1450, "y": 0, "width": 250, "height": 64 },
    { "type": "column", "name": "registro", "band": "detail", "x": 1710, "y": 0, "width": 450, "height": 64 },
    { "type": "compute", "name": "c_doble", "band": "detail", "x": 2170, "y": 0, "width": 300, "height": 64,
      "expression": "partidas * 2" },
    { "type": "line", "name": "l_inferior", "band": "detail", "x1": 10, "y1": 63, "x2": 2470, "y2": 63 }
  ]
})json";

// Windows of the test that count the sorts asked of them; one of them answers none.
class w_ordenable : public rt::Window {
public:
    // With false the event is left undefined, which stands for a window that cannot sort.
    explicit w_ordenable(bool ordena) : rt::Window(rt::WindowType::Main)
    {
        if (ordena)
            define_event(QStringLiteral("ue_ordenar"), [this](const rt::Args&) {
                ++ordenes;
                return rt::Value();
            });
    }
    int ordenes = 0;
};

class AyudasDeLecturaTest : public ::testing::Test {
protected:
    // If the frame does not open, the assertion keeps the test body from running, but `TearDown()`
    // still runs.
    void SetUp() override
    {
        registrar_clases_de_prueba();
        auto& clases = rt::ClassRegistry::instance();
        clases.register_class<m_columna_de_prueba>(QStringLiteral("m_duzodovudav_columna"));
        clases.register_class<w_reporte_de_tipos>(QStringLiteral("w_reporte_de_tipos"));
        rt::DwDefinition::register_source(QStringLiteral("d_prueba_tipos"), k_tipos);
        // The record and the row count below are static and would otherwise carry over from the
        // test before.
        Entregas::de_la_prueba() = Entregas();
        // Twelve rows unless a test sets another number, which it must do before `abrir()`.
        w_reporte_de_prueba::filas = 12;
        marco_ = static_cast<w_marco_de_reportes*>(rt::Window::open_instance(std::make_unique<w_marco_de_reportes>()));
        ASSERT_TRUE(marco_.get());
        marco_->resize(6000, 3600);
        rt::Application::process_posted();
    }
    void TearDown() override
    {
        if (w_marco_de_reportes* m = marco_.get())
            m->close();
        rt::Application::process_posted();
    }

    // Takes the last sheet as the one just opened. A failed opening is noted without stopping, and
    // the result is null when there is no sheet or the last one is not a report viewer, so callers
    // check it where that matters.
    w_zudevirare_reporte* abrir(const QString& clase = QStringLiteral("w_reporte_de_prueba"))
    {
        EXPECT_EQ(marco_->of_abrir_ventana(clase), 1);
        const QList<rt::Window*> hojas = marco_->sheets();
        return hojas.isEmpty() ? nullptr : dynamic_cast<w_zudevirare_reporte*>(hojas.last());
    }
    // The reading-lines button, answering its popup with a caption ("" dismisses it).
    static void lineas(w_zudevirare_reporte& r, const QString& eleccion)
    {
        // Queued first, because the click shows the popup and the answer has to be waiting for it.
        User::choose_in_popup(eleccion);
        User::click(r.uo_botones()->boton(7));
    }
    // Each press toggles the bookmark mode, so two presses bring it back.
    static void marcador(w_zudevirare_reporte& r) { User::click(r.uo_botones()->boton(6)); }

    // Declared before `marco_`, so it exists before the frame is opened and lasts until after
    // `TearDown()` has closed it.
    rt::testing::FakeDesktop escritorio_;
    rt::WeakRef<w_marco_de_reportes> marco_;
};

} // namespace

TEST_F(AyudasDeLecturaTest, TheModifyTextsAreTheReportsOwnToTheBlank)
{
    // A row height of 64 gives y = 4 and height = 56: four units stay free above and below the
    // frame. Tabs and double blanks are part of the expected text.
    EXPECT_EQ(n_lineas_de_lectura::marcador(0, 0, 64, 2435, 255),
              QStringLiteral("CREATE roundrectangle(band=detail ellipseheight=\"36\" ellipsewidth=\"41\" "
                             "name=rr_marcador  x=\"0\" y=\"4\" height=\"56\" width=\"2435\" "
                             "visible=\"1\t\tif(IsSelected(),1,0)\" brush.hatch=\"7\" brush.color=\"255\"\t"
                             "pen.style=\"0\"\tpen.width=\"5\" pen.color=\"255\" background.mode=\"2\" "
                             "background.color=\"0\")"));
    // The condition draws the line on every third row but leaves out the last row of the report.
    EXPECT_EQ(n_lineas_de_lectura::linea(0, 2420, 54, 8437888, 3),
              QStringLiteral("CREATE line(band=detail  name=l_linea_indicadora  x1=\"0\" x2=\"2420\" y1=\"54\" "
                             "y2=\"54\" visible=\"1\t\tif( GetRow()<>RowCount() and  Mod(GetRow(),3) = 0 ,1,0)\"\t"
                             "pen.style=\"0\"\tpen.width=\"5\" pen.color=\"8437888\"  background.mode=\"1\"  "
                             "background.color=\"8437888\")"));
    // The step multiplies the row number inside Mod. With step 2, row 1 gives Mod(2, 7) + 1 = 3,
    // the third colour.
    const QString k = QStringLiteral(
        "case( Mod(  GetRow()  * 2, 7 )+ 1  when 1 then rgb( 102 , 204 , 204 )  when 2 then rgb( 204 , 102 , 102 )  "
        "when 3 then rgb( 204 , 204 , 102 )  when 4 then rgb( 102 , 102 , 204 )  when 5 then rgb( 102 , 204 , 102 )  "
        "when 6 then rgb( 204 , 102 , 102 )  when 7 then rgb( 102 , 102 , 102 ) ) ");
    // The single `arg()` fills both places marked %1. The two differ by one blank before the
    // expression, and that difference is part of the comparison.
    const QString color = QStringLiteral(
        "CREATE line(band=detail  name=l_linea_indicadora  x1=\"-5\" x2=\"2420\" y1=\"54\" y2=\"54\" "
        "visible=\"1\t\tif( GetRow()<>RowCount() and  Mod(GetRow(),2) = 0 ,1,0)\"\tpen.style=\"0\"\tpen.width=\"5\" "
        "pen.color=\"0 \t %1\"  background.mode=\"1\"  background.color=\"0 \t%1\")").arg(k);
    // Numbers above 100 mean coloured lines with the step in what remains, so 102 stands for every
    // second row. The number 100 itself is not reduced.
    EXPECT_EQ(n_lineas_de_lectura::linea_color(-5, 2420, 54, 102), color);
    EXPECT_EQ(n_lineas_de_lectura::linea_color(-5, 2420, 54, 2), color) << "2 is every second row too";
    EXPECT_TRUE(n_lineas_de_lectura::linea_color(0, 1, 0, 100).contains(QStringLiteral("Mod(GetRow(),100)")))
        << "100 stays 100";

    // The report takes each of them as it stands.
    w_zudevirare_reporte* r = abrir();
    // An empty answer from `modify()` means the text was accepted. The destroy between the two
    // lines frees the name, which both kinds of line use.
    rt::DataWindow& dw = *r->dw_1();
    EXPECT_EQ(dw.modify(n_lineas_de_lectura::marcador(0, 0, 64, 2435, 255)), QString());
    EXPECT_EQ(dw.modify(n_lineas_de_lectura::linea_color(0, 2420, 54, 103)), QString());
    EXPECT_EQ(dw.modify(QStringLiteral("destroy l_linea_indicadora")), QString());
    EXPECT_EQ(dw.modify(n_lineas_de_lectura::linea(0, 2420, 54, 8437888, 1)), QString());
    r->close();
}

TEST_F(AyudasDeLecturaTest, EachChoiceRulesItsRowsInItsColours)
{
    // The same green as the number 8437888 in the test above: 192 * 256 = 49152, 128 * 65536 =
    // 8388608, and 128 more for red.
    const QColor verde(128, 192, 128);
    // In the order of the case expression, counted from 0. The second and sixth are equal, so a
    // colour alone does not always identify its position.
    const QList<QColor> colores = {QColor(102, 204, 204), QColor(204, 102, 102), QColor(204, 204, 102),
                                   QColor(102, 102, 204), QColor(102, 204, 102), QColor(204, 102, 102),
                                   QColor(102, 102, 102)};
    struct Caso {
        const char* eleccion;
        int opcion;
        int filas;
        QList<int> rayadas;
    };
    // The rows listed are the multiples of the step without the last row. With 14 rows and step 2
    // that is 2 to 12, since 14 is the last; with 7 rows and step 1 it is 1 to 6.
    const Caso casos[] = {
        {"Cada 1 línea", 1, 7, {1, 2, 3, 4, 5, 6}},
        {"Cada 3 líneas", 3, 7, {3, 6}},
        {"Cada 5 líneas", 5, 7, {5}},
        {"Cada 1 línea con colores", 101, 7, {1, 2, 3, 4, 5, 6}},
        {"Cada 2 líneas con colores", 102, 7, {2, 4, 6}},
        {"Cada 3 líneas con colores", 103, 7, {3, 6}},
        {"Sin líneas", 0, 7, {}},
        {"Cada 1 línea", 1, 14, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {"Cada 3 líneas", 3, 14, {3, 6, 9, 12}},
        {"Cada 5 líneas", 5, 14, {5, 10}},
        {"Cada 1 línea con colores", 101, 14, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {"Cada 2 líneas con colores", 102, 14, {2, 4, 6, 8, 10, 12}}, // never under the last row
        {"Cada 3 líneas con colores", 103, 14, {3, 6, 9, 12}},
        {"Sin líneas", 0, 14, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 en %2 filas").arg(QString::fromUtf8(c.eleccion)).arg(c.filas).toStdString());
        // Set before the report is opened, as the rows are made for that opening.
        w_reporte_de_prueba::filas = c.filas;
        w_zudevirare_reporte* r = abrir();
        ASSERT_NE(r, nullptr);
        rt::DataWindow& dw = *r->dw_1();
        // A line of another choice first: the new one replaces it.
        lineas(*r, QStringLiteral("Cada 4 líneas"));
        lineas(*r, QString::fromUtf8(c.eleccion));
        // The choice travels in the application message, from where the viewer's event reads it.
        EXPECT_EQ(rt::Application::instance().message().long_parm, c.opcion);
        const QMap<int, QColor> dibujo = filas_con(dw, QStringLiteral("l_linea_indicadora"));
        EXPECT_EQ(filas(dibujo), c.rayadas);
        // Gives the step for both kinds: 103 and 3 both give 3. For 0 nothing is drawn and the
        // loop below does not run.
        const int n = c.opcion % 100;
        // For choice 103, row 6 gives (6 * 3) % 7 = 4, the fifth colour, (102, 204, 102). Plain
        // choices are green on all their rows.
        for (auto it = dibujo.begin(); it != dibujo.end(); ++it)
            EXPECT_EQ(it.value(), c.opcion > 100 ? colores[(it.key() * n) % 7] : verde) << "row " << it.key();
        // Counts the objects in the definition, not the drawn rows: a second line lying exactly
        // over the first would not show in the drawing.
        if (c.opcion > 0) {
            const int con_nombre = int(dw.definition().objects.size());
            EXPECT_EQ(std::count_if(dw.definition().objects.begin(), dw.definition().objects.end(),
                                    [](const rt::DwObject& o) { return o.name == QLatin1String("l_linea_indicadora"); }),
                      1)
                << "one line in " << con_nombre << " objects";
        }
        // The report is gone before the next case opens its own, which `abrir()` finds as the last
        // sheet.
        r->close();
        rt::Application::process_posted();
    }
}

TEST_F(AyudasDeLecturaTest, ColouredLinesFollowTheSevenColoursByRowNumber)
{
    // Row 1's line of every row has colour 2 and row 7's colour 1; the sixth colour is the second.
    w_reporte_de_prueba::filas = 9;
    w_zudevirare_reporte* r = abrir();
    lineas(*r, QStringLiteral("Cada 1 línea con colores"));
    const QMap<int, QColor> dibujo = filas_con(*r->dw_1(), QStringLiteral("l_linea_indicadora"));
    EXPECT_EQ(dibujo.value(1), QColor(204, 102, 102));
    EXPECT_EQ(dibujo.value(7), QColor(102, 204, 204));
    // Row 5 gives Mod(5, 7) + 1 = 6, the sixth colour.
    EXPECT_EQ(dibujo.value(5), dibujo.value(1));
    // A choice of 100, which the popup does not offer, rules every hundredth row.
    rt::Application::instance().message().long_parm = 100;
    // Fired directly, with the message set beforehand, because no popup entry leads to this
    // number.
    r->trigger_event(QStringLiteral("ue_lineas_ejecutar"));
    EXPECT_TRUE(filas_con(*r->dw_1(), QStringLiteral("l_linea_indicadora")).isEmpty());
    // With nine rows no row is a multiple of 100, so nothing is drawn. The answer 2420 shows that
    // the line was created all the same and is merely not visible.
    EXPECT_EQ(r->dw_1()->describe(QStringLiteral("l_linea_indicadora.x2")), QStringLiteral("2420"));
    r->close();
}

TEST_F(AyudasDeLecturaTest, BookmarksFrameTheSelectedRowsAndTheButtonTwiceLeavesTheReportAsBefore)
{
    w_reporte_de_prueba::filas = 7;
    w_zudevirare_reporte* r = abrir();
    rt::DataWindow& dw = *r->dw_1();
    // Kept to show later that switching the bookmarks off removes exactly what switching them on
    // added.
    const int objetos = int(dw.definition().objects.size());
    User::click_at(dw, User::object(dw, QStringLiteral("nombre"), 2));
    EXPECT_FALSE(dw.is_selected(2)) << "without bookmarks a click selects nothing";

    marcador(*r);
    EXPECT_TRUE(r->ib_marcador);
    EXPECT_TRUE(r->r_marcador()->is_visible());
    EXPECT_EQ(dw.describe(QStringLiteral("rr_marcador.width")), QStringLiteral("2435")) << "15 wider than the report";
    EXPECT_EQ(dw.describe(QStringLiteral("rr_marcador.y")), QStringLiteral("4"));
    EXPECT_EQ(dw.describe(QStringLiteral("rr_marcador.height")), QStringLiteral("56"));
    // Row 6 is clicked twice, so its mark is set and taken off again, while 2 and 5 keep theirs.
    for (int fila : {2, 5, 6, 6})
        User::click_at(dw, User::object(dw, QStringLiteral("nombre"), fila));
    const QMap<int, QColor> marcadas = filas_con(dw, QStringLiteral("rr_marcador"));
    EXPECT_EQ(filas(marcadas), (QList<int>{2, 5})) << "a second click takes the mark off";
    for (const QColor& c : marcadas)
        EXPECT_EQ(c, QColor(255, 0, 0));

    marcador(*r);
    EXPECT_FALSE(r->ib_marcador);
    EXPECT_FALSE(r->r_marcador()->is_visible());
    // The frame shape is removed from the report, not just hidden.
    EXPECT_EQ(int(dw.definition().objects.size()), objetos);
    EXPECT_TRUE(filas_con(dw, QStringLiteral("rr_marcador")).isEmpty());
    EXPECT_TRUE(dw.is_selected(2) && dw.is_selected(5)) << "the rows stay selected";
    // Rows 2 and 5 are still selected, so a fresh row is needed to show that clicks no longer
    // select.
    User::click_at(dw, User::object(dw, QStringLiteral("nombre"), 3));
    EXPECT_FALSE(dw.is_selected(3));

    // Ctrl+6 is the same button.
    User::key(dw, Qt::Key_6, Qt::ControlModifier);
    EXPECT_TRUE(r->ib_marcador);
    r->close();
}

TEST_F(AyudasDeLecturaTest, AReportWithoutItsBottomLineOrRowHeightGetsModesButNoShapes)
{
    struct Caso {
        const char* cambio;
        bool linea_posible; // the height is not tested for lines
    };
    // Each change takes away one measure the shapes depend on: the bottom line itself, the row
    // height, or the length of the bottom line. A missing height stops the bookmark frame but not
    // the reading lines.
    const Caso casos[] = {
        {"destroy l_inferior", false},
        {"datawindow.detail.height=0", true},
        {"l_inferior.x2=10", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cambio);
        w_zudevirare_reporte* r = abrir();
        rt::DataWindow& dw = *r->dw_1();
        // A line is drawn while the report is still whole, so there is an old one to remove at the
        // end of the case.
        lineas(*r, QStringLiteral("Cada 2 líneas"));
        ASSERT_FALSE(filas_con(dw, QStringLiteral("l_linea_indicadora")).isEmpty());
        ASSERT_EQ(dw.modify(QString::fromLatin1(c.cambio)), QString());

        marcador(*r);
        EXPECT_TRUE(r->ib_marcador);
        EXPECT_TRUE(r->r_marcador()->is_visible());
        // The answer "!" means the object does not exist: the mode is on, but no frame was
        // created.
        EXPECT_EQ(dw.describe(QStringLiteral("rr_marcador.width")), QStringLiteral("!"));
        if (!c.linea_posible) { // rows of no height take no click
            User::click_at(dw, User::object(dw, QStringLiteral("cuenta"), 1));
            EXPECT_TRUE(dw.is_selected(1)) << "clicks select all the same";
        }
        // Pressed again it is still off in the report, so it stays on.
        marcador(*r);
        EXPECT_TRUE(r->ib_marcador);

        lineas(*r, QStringLiteral("Cada 1 línea"));
        // Asks for the object rather than its drawing, because with a row height of 0 the drawing
        // would not settle whether the line exists.
        const bool hay = dw.describe(QStringLiteral("l_linea_indicadora.x2")) != QLatin1String("!");
        EXPECT_EQ(hay, c.linea_posible) << "the old line goes; a new one only with a width";
        r->close();
        rt::Application::process_posted();
    }
}

TEST_F(AyudasDeLecturaTest, TheLinesPopupOffersItsChoicesAndFiresOnlyOnItsOwnViewer)
{
    // Made on its own, without a viewer, to read the captions. Separators are items too, with the
    // caption "-".
    std::unique_ptr<rt::Menu> popup = rt::Menu::create(QStringLiteral("m_lineas_reporte"));
    ASSERT_TRUE(popup);
    QStringList textos;
    for (const rt::MenuItem* i : popup->items())
        textos << i->text();
    EXPECT_EQ(textos, (QStringList{QStringLiteral("Sin líneas"), QStringLiteral("-"),
                                   QStringLiteral("Cada 1 línea con colores"), QStringLiteral("Cada 2 líneas con colores"),
                                   QStringLiteral("Cada 3 líneas con colores"), QStringLiteral("-"),
                                   QStringLiteral("Cada 1 línea"), QStringLiteral("Cada 2 líneas"),
                                   QStringLiteral("Cada 3 líneas"), QStringLiteral("Cada 4 líneas"),
                                   QStringLiteral("Cada 5 líneas")}));

    w_zudevirare_reporte* uno = abrir();
    w_zudevirare_reporte* otro = abrir();
    ASSERT_TRUE(uno && otro && uno != otro);
    lineas(*uno, QStringLiteral("Cada 2 líneas con colores"));
    // Twelve rows ruled every second one give 2, 4, 6, 8 and 10; row 12 is the last and gets none.
    EXPECT_EQ(filas_con(*uno->dw_1(), QStringLiteral("l_linea_indicadora")).size(), 5);
    EXPECT_TRUE(filas_con(*otro->dw_1(), QStringLiteral("l_linea_indicadora")).isEmpty());

    // Dismissed: nothing recorded, nothing fired, the lines stay.
    rt::Application::instance().message().long_parm = 77;
    lineas(*uno, QString());
    EXPECT_EQ(rt::Application::instance().message().long_parm, 77);
    EXPECT_EQ(filas_con(*uno->dw_1(), QStringLiteral("l_linea_indicadora")).size(), 5);

    // The same choice again draws the same lines anew; "Sin líneas" takes them off.
    lineas(*uno, QStringLiteral("Cada 2 líneas con colores"));
    EXPECT_EQ(filas_con(*uno->dw_1(), QStringLiteral("l_linea_indicadora")).size(), 5);
    lineas(*otro, QStringLiteral("Sin líneas"));
    EXPECT_EQ(filas_con(*uno->dw_1(), QStringLiteral("l_linea_indicadora")).size(), 5);
    lineas(*uno, QStringLiteral("Sin líneas"));
    EXPECT_TRUE(filas_con(*uno->dw_1(), QStringLiteral("l_linea_indicadora")).isEmpty());
    // With no line left to remove, the choice still goes through and is recorded as 0.
    lineas(*uno, QStringLiteral("Sin líneas"));
    EXPECT_EQ(rt::Application::instance().message().long_parm, 0);
    uno->close();
    otro->close();
}

TEST_F(AyudasDeLecturaTest, TheSortPopupSortsTheWindowItIsShownForOnly)
{
    // Two windows that can sort are open at once, so a popup that fired on the wrong one would be
    // noticed.
    auto* propia = static_cast<w_ordenable*>(rt::Window::open_instance(std::make_unique<w_ordenable>(true)));
    auto* otra = static_cast<w_ordenable*>(rt::Window::open_instance(std::make_unique<w_ordenable>(true)));
    rt::Window* sin_orden = rt::Window::open_instance(std::make_unique<w_ordenable>(false));
    ASSERT_TRUE(propia && otra && sin_orden);
    std::unique_ptr<rt::Menu> popup = rt::Menu::create(QStringLiteral("m_zudevirare_ws"));
    ASSERT_TRUE(popup);
    ASSERT_EQ(popup->item_count(), 1);
    EXPECT_EQ(popup->items()[0]->text(), QStringLiteral("Ordenar"));

    // The answer is queued before `popup()`, and the count can be read as soon as that call
    // returns.
    User::choose_in_popup(QStringLiteral("Ordenar"));
    popup->popup(propia);
    EXPECT_EQ(propia->ordenes, 1);
    EXPECT_EQ(otra->ordenes, 0);
    User::choose_in_popup(QString());
    popup->popup(otra);
    EXPECT_EQ(otra->ordenes, 0) << "dismissed";
    User::choose_in_popup(QStringLiteral("Ordenar"));
    popup->popup(sin_orden); // no such event: nothing happens
    // Still the one sort from the first choice: neither the dismissal nor the window without the
    // event added another.
    EXPECT_EQ(propia->ordenes + otra->ordenes, 1);
    for (rt::Window* w : {static_cast<rt::Window*>(propia), static_cast<rt::Window*>(otra), sin_orden})
        w->close();
}

TEST_F(AyudasDeLecturaTest, ARightClickHandsTheColumnPopupTheValueAsText)
{
    struct Caso {
        int fila;
        const char* objeto;
        QString valor; // null: a missing value
    };
    // Each expected text follows from the row's formula: row 3 has 3 * 7 = 21 entries, so the
    // computed field gives 42. Dates are written day first.
    const Caso casos[] = {
        {5, "nombre", QStringLiteral("Cuenta 5")},
        {2, "saldo", QStringLiteral("2000.50")},
        {3, "partidas", QStringLiteral("21")},
        {4, "fecha", QStringLiteral("04/02/2024")},
        {1, "hora", QStringLiteral("08:01:05")},
        {2, "registro", QStringLiteral("02/03/2024 17:30:00")},
        {3, "c_doble", QStringLiteral("42")},
        {6, "nombre", QString()},
    };
    w_zudevirare_reporte* r = abrir(QStringLiteral("w_reporte_de_tipos"));
    ASSERT_NE(r, nullptr);
    // Set so that the second call has a true to hand on, which the check on `argumentos[1]` looks
    // for.
    r->ib_enlaces = true;
    rt::DataWindow& dw = *r->dw_1();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.objeto);
        // Emptied for each case, so the three calls found below belong to this click.
        Entregas::de_la_prueba() = Entregas();
        User::choose_in_popup(QString());
        User::click_at(dw, User::object(dw, QString::fromLatin1(c.objeto), c.fila), Qt::RightButton);
        const Entregas& e = Entregas::de_la_prueba();
        // The assertion has to come before the indexing below, which needs three entries. The
        // column and the links flag are handed over before the value.
        ASSERT_EQ(e.llamadas, (QStringList{QStringLiteral("of_set_columna"), QStringLiteral("of_set_enlaces"),
                                           QStringLiteral("of_set_valor")}));
        EXPECT_EQ(e.argumentos[0].value(0).to_object(), &dw);
        EXPECT_EQ(e.argumentos[0].value(1).string_or(), QString::fromLatin1(c.objeto));
        EXPECT_TRUE(e.argumentos[1].value(0).to_bool().value_or(false));
        // Checked apart from the text, because a null and an empty string would look alike in the
        // comparison that follows.
        EXPECT_EQ(e.argumentos[2].value(0).is_null(), c.valor.isNull());
        EXPECT_EQ(e.argumentos[2].value(0).string_or(), c.valor);
        EXPECT_EQ(dw.get_row(), c.fila) << "the pressed row becomes current";
    }
    r->close();
}

TEST_F(AyudasDeLecturaTest, NoColumnPopupWithAModifierWhileBusyOrOffTheRows)
{
    w_zudevirare_reporte* r = abrir(QStringLiteral("w_reporte_de_tipos"));
    ASSERT_NE(r, nullptr);
    rt::DataWindow& dw = *r->dw_1();
    // A known starting row: the clicks aim at row 4, so a row that is still 1 shows that a refused
    // click does not move it.
    dw.set_row(1);
    QWidget* lienzo = dw.canvas()->viewport();
    const QPoint celda = User::object(dw, QStringLiteral("nombre"), 4);
    // No answer is queued for these clicks, since no popup should appear.
    for (const Qt::KeyboardModifier m : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
        User::click(lienzo, celda, Qt::RightButton, m);
        EXPECT_TRUE(Entregas::de_la_prueba().llamadas.isEmpty());
        EXPECT_EQ(dw.get_row(), 1);
    }
    // Set by hand to stand for a reading in progress, and put back because the clicks that follow
    // need a viewer that is not busy.
    r->ib_ocupado = true;
    User::click(lienzo, celda, Qt::RightButton);
    EXPECT_TRUE(Entregas::de_la_prueba().llamadas.isEmpty()) << "right-clicks rest while the rows are read";
    r->ib_ocupado = false;

    // On a heading the current row stands in, and there is no value to offer.
    User::choose_in_popup(QString());
    User::click_at(dw, User::object(dw, QStringLiteral("t_nombre"), 0), Qt::RightButton);
    // The record has not been emptied since the start of the test, so exactly three entries also
    // confirm that the earlier clicks added none.
    ASSERT_EQ(Entregas::de_la_prueba().argumentos.size(), 3);
    // The fallback "nulo" would appear for a null, so this shows that a heading hands over an
    // empty string, unlike a missing value in a row.
    EXPECT_EQ(Entregas::de_la_prueba().argumentos[2].value(0).string_or(QStringLiteral("nulo")), QString());
    EXPECT_EQ(dw.get_row(), 1);

    // Without rows nothing is offered.
    Entregas::de_la_prueba() = Entregas();
    dw.reset();
    // Aims near the bottom of the canvas instead of at a cell, because no cell is left after the
    // reset.
    User::click(lienzo, QPoint(20, lienzo->height() - 10), Qt::RightButton);
    EXPECT_TRUE(Entregas::de_la_prueba().llamadas.isEmpty());
    r->close();
}
