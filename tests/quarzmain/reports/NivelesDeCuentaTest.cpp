/*
 * Checks how a report window treats account rows: rolling amounts up into parent accounts,
 * deleting rows by level, answering a double click, finding neighbouring periods and hiding
 * objects past a width. The fixture opens a frame with a report sheet in it, swaps the sheet's
 * data object for a small one, and puts a local function in the place of the parent-code lookup.
 * The level tests write rows with one helper, call the window's method, then read the same data
 * window back. The level count is a global that the roll-up reads, so a test that needs another
 * depth sets it before rolling.
 */
#include "app/globals.h"
#include "core/Application.h"
#include "core/Decimal.h"
#include "dw/DwDefinition.h"
#include "dw/view/DataWindow.h"
#include "reportes_de_prueba.h"
#include "support/FunctionOverride.h"
#include "testing/Answers.h"
#include "testing/FakeDesktop.h"
#include "testing/User.h"
#include "win/Keyboard.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>
#include <vector>

using rt::testing::User;

namespace {

// The field-list test depends on this layout: its expected list names cuenta, debe, neto and
// haber, the detail columns and the named compute from left to right. The header text cuenta_t and
// the compute called compute_1 are there to be left out, so renaming or moving an object changes
// that expected line.
const char* k_definicion = R"json({
  "name": "d_prueba_niveles",
  "style": "tabular",
  "columns": [
    { "name": "cuenta", "type": "char(40)" },
    { "name": "nombre_de_la_cuenta", "type": "char(200)" },
    { "name": "nivel_de_la_cuenta", "type": "long" },
    { "name": "clasificacion", "type": "long" },
    { "name": "saldo_Anterior", "type": "decimal(2)" },
    { "name": "debe", "type": "decimal(2)" },
    { "name": "haber", "type": "decimal(2)" }
  ],
  "bands": { "header": { "height": 80 }, "detail": { "height": 64 } },
  "objects": [
    { "type": "text", "name": "cuenta_t", "band": "header", "x": 10, "y": 8, "width": 400, "height": 64, "text": "Cuenta" },
    { "type": "column", "name": "cuenta", "band": "detail", "x": 10, "y": 0, "width": 400, "height": 64 },
    { "type": "column", "name": "debe", "band": "detail", "x": 420, "y": 0, "width": 400, "height": 64 },
    { "type": "compute", "name": "neto", "band": "detail", "x": 830, "y": 0, "width": 400, "height": 64,
      "expression": "debe - haber" },
    { "type": "compute", "name": "compute_1", "band": "detail", "x": 1240, "y": 0, "width": 400, "height": 64,
      "expression": "haber" },
    { "type": "column", "name": "haber", "band": "detail", "x": 1650, "y": 0, "width": 400, "height": 64 }
  ]
})json";

// A row as the test writes it: nulls where the optional is empty.
struct Fila {
    QString cuenta;
    // Empty stores a null level; such a row is neither rolled up, cut nor pruned.
    std::optional<int> nivel;
    std::optional<QString> debe, haber, anterior;
    int clasificacion = 1;
};
// A row as the test expects it after the roll-up.
struct Esperada {
    QString cuenta;
    int nivel;
    QString debe, haber, anterior;
    // Left null, the name is not compared, so only cases about a newly added parent need to fill
    // it in.
    QString nombre = QString();
};

// Both an empty optional and text that does not parse give nullopt, so a mistyped amount in a case
// ends up as a null cell rather than an error.
std::optional<rt::Decimal> decimal(const std::optional<QString>& s)
{
    return s ? rt::Decimal::parse(*s) : std::nullopt;
}

// The parent as the chart writes codes: up to the last dot; a level-1 account's is "0". Codes
// starting with "x" have no parent the report could hold.
rt::Value padre_de_prueba(rt::Args& a)
{
    // Argument 1 is the number of levels, 2 the level of the account and 3 its code. A null level
    // reads as 0, which matches no branch below and so gives an empty parent, as does a level
    // deeper than the level count.
    const int nivel = int(a.value(2).int_or(0));
    const QString cuenta = a.value(3).string_or();
    QString padre;
    if (cuenta.startsWith(u'x'))
        padre.clear();
    else if (nivel == 1)
        padre = QStringLiteral("0");
    else if (nivel >= 2 && nivel <= a.value(1).int_or(0))
        padre = cuenta.left(cuenta.lastIndexOf(u'.'));
    qz::gs_nombre_cuenta_padre = padre.isEmpty() ? QString() : QStringLiteral("Padre de ") + cuenta;
    return rt::Value(padre);
}

class NivelesDeCuentaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sheet is opened by its class name further down, so the test classes have to be
        // registered first.
        registrar_clases_de_prueba();
        // The window's ownership moves into open_instance; the fixture keeps only weak references
        // and must not delete the windows itself.
        marco_ = static_cast<w_marco_de_reportes*>(rt::Window::open_instance(std::make_unique<w_marco_de_reportes>()));
        ASSERT_TRUE(marco_.get());
        marco_->resize(6000, 3600);
        reporte_ = dynamic_cast<w_zudevirare_reporte*>(
            rt::Window::open_sheet(QStringLiteral("w_reporte_de_prueba"), marco_.get()));
        ASSERT_TRUE(reporte_.get());
        // Lets the work that opening the windows posted run now, before the data object is
        // replaced, instead of in the middle of a test.
        rt::Application::process_posted();
        QString error;
        auto def = rt::DwDefinition::from_json(k_definicion, &error);
        ASSERT_TRUE(def) << error.toStdString();
        // From here on the report holds the columns of k_definicion instead of those it opened
        // with; tests needing other columns call create again.
        dw().create(def);
        // Five levels, matching the five groups of the mask. The tables of cases overwrite this
        // number when they need fewer.
        qz::gi_niveles_cuenta = 5;
        qz::gs_mascara_cuenta = QStringLiteral("#.#.##.##.###");
    }
    void TearDown() override
    {
        // Googletest runs TearDown even after a failed assertion in SetUp, so the frame may not
        // exist here.
        if (rt::Window* m = marco_.get())
            m->close();
        // Closing may leave posted work behind; it is run before the globals are cleared and
        // before the next test opens its own windows.
        rt::Application::process_posted();
        qz::gi_niveles_cuenta = 0;
        qz::gs_mascara_cuenta.clear();
        qz::gs_nombre_cuenta_padre.clear();
    }

    w_zudevirare_reporte& r() { return *reporte_.get(); }
    rt::DataWindow& dw() { return *reporte_.get()->dw_1(); }

    // Replaces all rows of the report. The reset also makes the window forget which roll-up passes
    // it has run, which is why one test can roll several sets of rows in turn.
    void llenar(const std::vector<Fila>& filas)
    {
        dw().reset();
        for (const Fila& f : filas) {
            // Row 0 means "append at the end", so the rows keep the order of the vector, and the
            // row number returned is the one to fill.
            const int n = dw().insert_row(0);
            dw().set_item(n, u"cuenta", f.cuenta);
            dw().set_item(n, u"nivel_de_la_cuenta", f.nivel ? rt::Value(std::int32_t(*f.nivel)) : rt::Value());
            dw().set_item(n, u"clasificacion", std::int32_t(f.clasificacion));
            for (const auto& [columna, valor] : {std::pair{u"debe", f.debe}, {u"haber", f.haber}, {u"saldo_Anterior", f.anterior}})
                dw().set_item(n, columna, decimal(valor) ? rt::Value(*decimal(valor)) : rt::Value());
        }
    }
    // Amounts as "debe/haber/anterior", nulls as "-", for messages that show a whole row.
    QString monto(int fila, const char16_t* columna)
    {
        // Normalizing drops trailing zeros, so an amount of 70.00 compares equal to the "70"
        // written in a case.
        const auto d = dw().get_item_decimal(fila, columna);
        return d ? d->normalized().to_string() : QStringLiteral("-");
    }
    void comparar(const std::vector<Esperada>& esperadas, const std::string& caso)
    {
        // A wrong count ends the comparison here, before the loop could read rows that do not
        // exist. It leaves only this helper; the calling test goes on.
        ASSERT_EQ(dw().row_count(), int(esperadas.size())) << caso;
        for (int i = 0; i < int(esperadas.size()); ++i) {
            const Esperada& e = esperadas[size_t(i)];
            const int f = i + 1;
            EXPECT_EQ(dw().get_item_string(f, u"cuenta"), e.cuenta) << caso << " fila " << f;
            // Read as text and then converted, so a null level compares as 0; a case with a null
            // level therefore expects 0.
            EXPECT_EQ(dw().get_item_string(f, u"nivel_de_la_cuenta").toInt(), e.nivel) << caso << " fila " << f;
            EXPECT_EQ(monto(f, u"debe") + u'/' + monto(f, u"haber") + u'/' + monto(f, u"saldo_Anterior"),
                      e.debe + u'/' + e.haber + u'/' + e.anterior)
                << caso << " fila " << f << " " << e.cuenta.toStdString();
            if (!e.nombre.isNull()) {
                EXPECT_EQ(dw().get_item_string(f, u"nombre_de_la_cuenta"), e.nombre) << caso << " fila " << f;
            }
        }
    }

    // Being a member, the override is in place before SetUp opens the report, and it lasts through
    // TearDown.
    FunctionOverride padre_{QStringLiteral("f_cuenta_padre"), padre_de_prueba};
    // Stands in for the desktop, so the clipboard tests read and write this object's text.
    rt::testing::FakeDesktop escritorio_;
    rt::WeakRef<w_marco_de_reportes> marco_;
    rt::WeakRef<w_zudevirare_reporte> reporte_;
};

// Each pass takes the rows of one level, from the deepest down to the one just below the level
// asked, and adds them to their parents; the children keep their own amounts. Debit and credit are
// netted per parent and the difference is written on one side only, while the previous balance is
// simply summed.
TEST_F(NivelesDeCuentaTest, RollsAmountsUpIntoTheirParentsLevelByLevel)
{
    struct Caso {
        const char* nombre;
        int niveles;
        int nivel;
        std::vector<Fila> filas;
        std::vector<Esperada> esperadas;
    };
    // The net is debe minus haber, counting the parent's own amounts: 50 in the parent and a
    // child's credit of 80 give -30, stored as 0/30. From level 5 to 2, the account with 10/3
    // yields 7/0 at level 4, again 7/0 at level 3, and 2 + 7 = 9 in the existing level-2 row. At
    // level 0, 500 - 800 leaves 300 in haber and 10 + 20 = 30 as previous balance, in a new row
    // "0".
    const std::vector<Caso> casos = {
        {"nivel igual a los niveles: ningún paso", 4, 4,
         {{"1.1.01", 3, "0", "0", "0"}, {"1.1.01.01", 4, "100", "30", "5"}},
         {{"1.1.01", 3, "0", "0", "0"}, {"1.1.01.01", 4, "100", "30", "5"}}},
        {"padre ausente: se agrega al final con la clasificación del hijo", 4, 3,
         {{"1.1.01.01", 4, "100", "30", "12.5", 7}},
         {{"1.1.01.01", 4, "100", "30", "12.5"}, {"1.1.01", 3, "70", "0", "12.5", "Padre de 1.1.01.01"}}},
        {"dos hijos en un paso: el neto queda en un solo lado", 4, 3,
         {{"1.1.01", 3, "0", "0", "0"}, {"1.1.01.01", 4, "100", "0", "0"}, {"1.1.01.02", 4, "0", "250", "0"}},
         {{"1.1.01", 3, "0", "150", "0"}, {"1.1.01.01", 4, "100", "0", "0"}, {"1.1.01.02", 4, "0", "250", "0"}}},
        {"el padre trae su propio debe", 4, 3,
         {{"1.1.01", 3, "50", "0", "0"}, {"1.1.01.01", 4, "0", "80", "0"}},
         {{"1.1.01", 3, "0", "30", "0"}, {"1.1.01.01", 4, "0", "80", "0"}}},
        {"hijos que se cancelan", 4, 3,
         {{"1.1.01", 3, "0", "0", "0"}, {"1.1.01.01", 4, "75.25", "0", "0"}, {"1.1.01.02", 4, "0", "75.25", "0"}},
         {{"1.1.01", 3, "0", "0", "0"}, {"1.1.01.01", 4, "75.25", "0", "0"}, {"1.1.01.02", 4, "0", "75.25", "0"}}},
        {"montos nulos cuentan cero; el saldo anterior se suma sin neto", 4, 3,
         {{"1.1.01", 3, std::nullopt, std::nullopt, "1000"}, {"1.1.01.01", 4, std::nullopt, "40", "250"}},
         {{"1.1.01", 3, "0", "40", "1250"}, {"1.1.01.01", 4, "-", "40", "250"}}},
        {"del nivel 5 al 2 en tres pasos; los niveles 2 y 1 no suben", 5, 2,
         {{"1", 1, "1", "0", "0"}, {"1.1", 2, "2", "0", "0"}, {"1.1.01.01.001", 5, "10", "3", "4"}},
         {{"1", 1, "1", "0", "0"},
          {"1.1", 2, "9", "0", "4"},
          {"1.1.01.01.001", 5, "10", "3", "4"},
          {"1.1.01.01", 4, "7", "0", "4"},
          {"1.1.01", 3, "7", "0", "4"}}},
        {"al nivel 0 también sube el nivel 1, a un gran total", 2, 0,
         {{"1", 1, "500", "0", "10"}, {"2", 1, "0", "800", "20"}},
         {{"1", 1, "500", "0", "10"}, {"2", 1, "0", "800", "20"}, {"0", 0, "0", "300", "30"}}},
        {"filas más hondas que los niveles, sin nivel o sin padre posible se quedan", 4, 2,
         {{"1.1", 2, "0", "0", "0"},
          {"1.1.01.01.001", 5, "999", "0", "0"},
          {"1.1.01", std::nullopt, "888", "0", "0"},
          {"x.9.01", 3, "777", "0", "0"},
          {"1.1.02", 3, "5", "0", "1"}},
         {{"1.1", 2, "5", "0", "1"},
          {"1.1.01.01.001", 5, "999", "0", "0"},
          {"1.1.01", 0, "888", "0", "0"},
          {"x.9.01", 3, "777", "0", "0"},
          {"1.1.02", 3, "5", "0", "1"}}},
        {"un código con comilla se encuentra como cualquier otro", 4, 3,
         {{"1.1'A", 3, "0", "0", "0"}, {"1.1'A.01", 4, "60", "0", "0"}},
         {{"1.1'A", 3, "60", "0", "0"}, {"1.1'A.01", 4, "60", "0", "0"}}},
    };
    for (const Caso& c : casos) {
        // Set before rolling, because this count decides at which level the first pass starts;
        // rows deeper than it are left alone.
        qz::gi_niveles_cuenta = std::int16_t(c.niveles);
        llenar(c.filas);
        EXPECT_EQ(r().of_totalizar_niveles(c.nivel), 1);
        comparar(c.esperadas, c.nombre);
    }
}

// Rolling is incremental: the window remembers how far up it has gone, and asking for the same or
// a deeper level again must change nothing. Without that memory a second call would add the
// children to their parents twice.
TEST_F(NivelesDeCuentaTest, ALaterRollUpRunsOnlyThePassesNotYetRunAndNewRowsStartAfresh)
{
    const std::vector<Fila> filas = {{"1", 1, "0", "0", "0"},
                                     {"1.1.01.01.001", 5, "100", "0", "1"},
                                     {"1.1.01.01.002", 5, "0", "40", "2"},
                                     {"1.2.01.01.001", 5, "7", "0", "3"}};
    // Straight to 1.
    llenar(filas);
    r().of_totalizar_niveles(1);
    // The result of the direct roll-up is captured as the reference, row order included, and the
    // other routes to level 1 are compared with it.
    std::vector<Esperada> a_uno;
    for (int f = 1; f <= dw().row_count(); ++f)
        a_uno.push_back({dw().get_item_string(f, u"cuenta"), dw().get_item_string(f, u"nivel_de_la_cuenta").toInt(),
                         monto(f, u"debe"), monto(f, u"haber"), monto(f, u"saldo_Anterior")});
    // Four rows given, plus two parents added at each of levels 4, 3 and 2; the level-1 account
    // was already there.
    ASSERT_EQ(a_uno.size(), 10u);
    // The branches bring 100 - 40 = 60 and 7, so 67; the previous balances are 1 + 2 + 3 = 6.
    EXPECT_EQ(a_uno[0].debe + u'/' + a_uno[0].anterior, QStringLiteral("67/6")) << "level 1 takes in level 2";
    // The first parent added, right after the four given rows: 100 - 40 = 60 and 1 + 2 = 3.
    EXPECT_EQ(a_uno[4].cuenta + u' ' + a_uno[4].debe + u'/' + a_uno[4].anterior, QStringLiteral("1.1.01.01 60/3"));

    // To 3, then to 1, and to 1 once more: the same rows, no child counted twice.
    llenar(filas);
    r().of_totalizar_niveles(3);
    // Only the passes from 5 to 4 and from 4 to 3 have run, each adding two parents to the four
    // rows. The next call has to continue with level 3.
    ASSERT_EQ(dw().row_count(), 8);
    r().of_totalizar_niveles(1);
    comparar(a_uno, "a 3 y luego a 1");
    r().of_totalizar_niveles(1);
    r().of_totalizar_niveles(2);
    comparar(a_uno, "otra vez a 1 y a 2");

    // Rows put in anew (a reset, a retrieve) are rolled from the deepest level again.
    llenar(filas);
    r().of_totalizar_niveles(1);
    comparar(a_uno, "filas nuevas");
    // So are the rows of another data object.
    auto def = rt::DwDefinition::from_json(k_definicion);
    // Creating a data object also has to clear the memory of passes already run, or the new rows
    // would be taken as rolled.
    dw().create(def);
    llenar(filas);
    r().of_totalizar_niveles(1);
    comparar(a_uno, "otro objeto de datos");
}

// Cutting at a level deletes the deeper rows and pruning deletes the shallower ones; the level
// asked survives both. A row with a null level is kept by either, since it is neither deeper nor
// shallower.
TEST_F(NivelesDeCuentaTest, CutAndPruneKeepTheLevelsAskedInTheirOrder)
{
    const std::vector<Fila> filas = {{"1", 1, "1", "0", "0"},
                                     {"1.1", 2, "2", "0", "0"},
                                     {"1.1.01", 3, "3", "0", "0"},
                                     {"1.2", 2, "4", "0", "0"},
                                     {"1.2.01.01", 4, "5", "0", "0"},
                                     {"1.3", std::nullopt, "6", "0", "0"}};
    struct Caso {
        const char* nombre;
        // True calls of_cortar_nivel, false of_podar_nivel.
        bool cortar;
        int nivel;
        QStringList quedan;
    };
    const std::vector<Caso> casos = {
        {"cortar en 2", true, 2, {"1", "1.1", "1.2", "1.3"}},
        {"podar en 2", false, 2, {"1.1", "1.1.01", "1.2", "1.2.01.01", "1.3"}},
        {"cortar en los niveles no borra", true, 5, {"1", "1.1", "1.1.01", "1.2", "1.2.01.01", "1.3"}},
        {"cortar en 0 deja solo las filas sin nivel", true, 0, {"1.3"}},
        {"podar en los niveles deja los de ese nivel y más hondos", false, 5, {"1.3"}},
    };
    for (const Caso& c : casos) {
        // Both calls delete rows, so each case needs the full set again.
        llenar(filas);
        EXPECT_EQ(c.cortar ? r().of_cortar_nivel(c.nivel) : r().of_podar_nivel(c.nivel), 1);
        QStringList quedan;
        for (int f = 1; f <= dw().row_count(); ++f)
            quedan << dw().get_item_string(f, u"cuenta");
        EXPECT_EQ(quedan, c.quedan) << c.nombre;
    }
}

// 40,000 rows exceed 32,767, the largest signed 16-bit number, so a row counter of that width
// anywhere in the roll-up or the cut would miss rows or never finish.
TEST_F(NivelesDeCuentaTest, ALargeReportRollsEveryRowBeyondSixteenBits)
{
    // 40,000 level-3 accounts under 400 level-2 parents that are not in the report.
    constexpr int k_padres = 400;
    constexpr int k_hijos = 100;
    // With three levels, rolling to 2 is a single pass, straight from the accounts to the added
    // parents.
    qz::gi_niveles_cuenta = 3;
    std::vector<Fila> filas;
    for (int p = 0; p < k_padres; ++p)
        for (int h = 0; h < k_hijos; ++h)
            filas.push_back({QStringLiteral("1.%1.%2").arg(p, 3, 10, QChar(u'0')).arg(h, 2, 10, QChar(u'0')), 3,
                             QStringLiteral("%1.01").arg(p + 1), QStringLiteral("0.01"), QStringLiteral("1")});
    llenar(filas);
    r().of_totalizar_niveles(2);
    ASSERT_EQ(dw().row_count(), k_padres * k_hijos + k_padres);
    for (int p = 0; p < k_padres; ++p) {
        // Parents are appended after all the accounts, in the order in which their first child
        // appears.
        const int f = k_padres * k_hijos + p + 1;
        ASSERT_EQ(dw().get_item_string(f, u"cuenta"), QStringLiteral("1.%1").arg(p, 3, 10, QChar(u'0')));
        // For the first parent, 100 children of 1.01 make 101, less 100 credits of 0.01, which is
        // 100; the previous balance is 100 times 1. The cents would reveal any rounding or lost
        // row.
        ASSERT_EQ(monto(f, u"debe") + u'/' + monto(f, u"saldo_Anterior"), QStringLiteral("%1/100").arg((p + 1) * 100));
    }
    // Deletes the 40,000 accounts and must leave exactly the parents.
    r().of_cortar_nivel(2);
    EXPECT_EQ(dw().row_count(), k_padres);
}

// A plain double click raises ue_drilldown, and Ctrl with Shift shows the field list and copies
// it, whether or not Alt is down. The other combinations tested do neither.
TEST_F(NivelesDeCuentaTest, ADoubleClickDrillsDownOrListsTheFieldsByTheKeysHeld)
{
    Bitacora::de_la_prueba().limpiar();
    rt::DataWindow& reporte = dw();
    llenar({{"1", 1, "1", "0", "0"}, {"1.1", 2, "2", "0", "0"}, {"1.2", 2, "3", "0", "0"}});
    // Replaces the event's script with one that logs the current row, which shows that the clicked
    // row is already current when the event arrives.
    r().dw_1()->set_script(QStringLiteral("ue_drilldown"), [&reporte](const rt::Args&) {
        Bitacora::de_la_prueba().eventos << QStringLiteral("ue_drilldown %1").arg(reporte.get_row());
        return rt::Value();
    });
    // Window name, a tab, the key, then the detail fields separated by commas. The message box and
    // the clipboard must carry this same text.
    const QString linea = QStringLiteral("w_reporte_de_prueba\tDuzodoVudav.ocultar=cuenta,debe,neto,haber");
    struct Caso {
        const char* nombre;
        std::vector<int> teclas;
        QStringList eventos; // what ue_drilldown heard
        bool campos;         // the field list shown and copied
    };
    using K = rt::Keyboard;
    const std::vector<Caso> casos = {
        {"sin teclas", {}, {"ue_drilldown 2"}, false},
        {"Ctrl", {K::Control}, {}, false},
        {"Shift", {K::Shift}, {}, false},
        {"Alt", {K::Alt}, {}, false},
        {"Ctrl+Alt", {K::Control, K::Alt}, {}, false},
        {"Shift+Alt", {K::Shift, K::Alt}, {}, false},
        {"Ctrl+Shift", {K::Control, K::Shift}, {}, true},
        {"Ctrl+Shift+Alt", {K::Control, K::Shift, K::Alt}, {}, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Bitacora::de_la_prueba().eventos.clear();
        // A marker: if it is still there after the click, nothing was copied.
        escritorio_.set_clipboard_text(QStringLiteral("antes"));
        // Made anew for each case, so the boxes counted below belong to this click alone.
        rt::testing::Answers respuestas;
        if (c.campos)
            respuestas.box(linea, 1);
        for (int k : c.teclas)
            K::press(k);
        User::double_click(reporte, 2, QStringLiteral("cuenta"));
        // Done before the checks, because a failed ASSERT leaves the test at once and would
        // otherwise leave keys held down for later tests.
        K::release_all();
        EXPECT_EQ(Bitacora::de_la_prueba().eventos, c.eventos) << c.nombre;
        if (!c.eventos.isEmpty()) {
            EXPECT_EQ(reporte.get_row(), 2) << c.nombre;
        }
        ASSERT_EQ(respuestas.boxes().size(), c.campos ? 1u : 0u) << c.nombre;
        if (c.campos) {
            EXPECT_EQ(respuestas.boxes()[0].title, QStringLiteral("Campos"));
            EXPECT_EQ(respuestas.boxes()[0].text, linea) << c.nombre;
        }
        EXPECT_EQ(escritorio_.clipboard(), c.campos ? linea : QStringLiteral("antes")) << c.nombre;
    }
    // Off the rows nothing drills down.
    Bitacora::de_la_prueba().eventos.clear();
    // Row 0 is how a click outside the rows arrives.
    reporte.user_double_clicked(QPoint(5, 5), 0, QString());
    EXPECT_TRUE(Bitacora::de_la_prueba().eventos.isEmpty());
}

// The limit counts only the list, not the window name and key before it. Unshortened, the list
// would take 120 names of 23 characters and 119 commas, 2,879 in all.
TEST_F(NivelesDeCuentaTest, TheFieldListKeepsTwoThousandCharactersAfterTheKey)
{
    // 120 detail columns of 24-character names: 3,000 characters with their commas.
    QJsonArray columnas, objetos;
    for (int i = 0; i < 120; ++i) {
        const QString nombre = QStringLiteral("columna_de_nombre_l%1").arg(i, 4, 10, QChar(u'0'));
        columnas.append(QJsonObject{{"name", nombre}, {"type", "char(10)"}});
        objetos.append(QJsonObject{{"type", "column"}, {"name", nombre}, {"band", "detail"}, {"x", 10 + i}, {"y", 0},
                                   {"width", 10}, {"height", 64}});
    }
    const QJsonObject def{{"name", "d_muchas"}, {"style", "tabular"}, {"columns", columnas}, {"objects", objetos},
                          {"bands", QJsonObject{{"detail", QJsonObject{{"height", 64}}}}}};
    // Replaces the fixture's definition, so the list is built from these columns alone.
    dw().create(rt::DwDefinition::from_json(QJsonDocument(def).toJson()));
    dw().insert_row(0);
    rt::testing::Answers respuestas;
    respuestas.box(1);
    rt::Keyboard::press(rt::Keyboard::Control);
    rt::Keyboard::press(rt::Keyboard::Shift);
    dw().user_double_clicked(QPoint(5, 5), 1, QString());
    rt::Keyboard::release(rt::Keyboard::Shift);
    rt::Keyboard::release(rt::Keyboard::Control);
    const QString clave = QStringLiteral("DuzodoVudav.ocultar=");
    const QString copiado = escritorio_.clipboard();
    ASSERT_TRUE(copiado.startsWith(QStringLiteral("w_reporte_de_prueba\t") + clave));
    // Takes what follows the key, since the 2,000 characters are counted from there.
    const QString campos = copiado.mid(copiado.indexOf(clave) + clave.size());
    // The cut is by characters, not by whole names: 83 names with their commas take 1,992, so the
    // last 8 characters are the start of the 84th.
    EXPECT_EQ(campos.size(), 2000);
    EXPECT_TRUE(campos.startsWith(QStringLiteral("columna_de_nombre_l0000,columna_de_nombre_l0001,")));
}

// The neighbours are those of the row holding the key; nullopt means there is none on that side,
// or that the key is empty or not in the list.
TEST_F(NivelesDeCuentaTest, PeriodLookupsFindTheNeighboursOfAKeyInDw2)
{
    const auto periodos = [&](const QStringList& llaves) {
        // dw_2 is created again for each case, which also drops the keys of the one before.
        rt::DataWindow& d2 = *r().dw_2();
        d2.create(rt::DwDefinition::from_json(
            R"json({"name": "d_periodos", "columns": [ { "name": "id_periodo_mensual", "type": "char(40)" } ]})json"));
        for (const QString& llave : llaves)
            d2.set_item(d2.insert_row(0), u"id_periodo_mensual", llave);
    };
    struct Caso {
        QStringList llaves;
        QString periodo;
        std::optional<QString> anterior, siguiente;
    };
    // The key with a quote has to be found like the others, which would fail if it were put
    // unescaped into a search expression.
    const QStringList tres = {"P1", "P'2", "P3"};
    const std::vector<Caso> casos = {
        {tres, "P'2", "P1", "P3"},
        {tres, "P1", std::nullopt, "P'2"},
        {tres, "P3", "P'2", std::nullopt},
        {tres, "P4", std::nullopt, std::nullopt},
        {tres, "", std::nullopt, std::nullopt},
        {{"P1"}, "P1", std::nullopt, std::nullopt},
    };
    for (const Caso& c : casos) {
        periodos(c.llaves);
        EXPECT_EQ(r().of_periodo_mensual_anterior(c.periodo), c.anterior) << c.periodo.toStdString();
        EXPECT_EQ(r().of_periodo_mensual_siguiente(c.periodo), c.siguiente) << c.periodo.toStdString();
    }
}

// What counts is where an object starts, not where it ends: with a limit of 5000 the text at 4999
// stays although it reaches 5099, and so does the line running from 10 to 7000. A null limit hides
// nothing, while a limit of 0 hides even the object at 0.
TEST_F(NivelesDeCuentaTest, WidthFittingHidesWhatStartsAtTheLimitOrBeyond)
{
    const char* def = R"json({
      "name": "d_ancho", "style": "tabular",
      "columns": [ { "name": "cuenta", "type": "char(10)" } ],
      "bands": { "header": { "height": 80 }, "detail": { "height": 64 } },
      "objects": [
        { "type": "text", "name": "t_en_5000", "band": "header", "x": 5000, "y": 0, "width": 100, "height": 64, "text": "a" },
        { "type": "text", "name": "t_en_4999", "band": "header", "x": 4999, "y": 0, "width": 100, "height": 64, "text": "b" },
        { "type": "line", "name": "l_larga", "band": "header", "x1": 6000, "y1": 0, "x2": 7000, "y2": 0 },
        { "type": "line", "name": "l_corta", "band": "header", "x1": 10, "y1": 0, "x2": 7000, "y2": 0 },
        { "type": "text", "name": "t_en_cero", "band": "header", "x": 0, "y": 0, "width": 100, "height": 64, "text": "c" },
        { "type": "column", "name": "cuenta", "band": "detail", "x": 8000, "y": 0, "width": 100, "height": 64 }
      ]
    })json";
    struct Caso {
        std::optional<std::int32_t> limite;
        QStringList ocultos;
    };
    const QStringList todos = {"t_en_5000", "t_en_4999", "l_larga", "l_corta", "t_en_cero", "cuenta"};
    const std::vector<Caso> casos = {
        {5000, {"t_en_5000", "l_larga", "cuenta"}},
        {std::nullopt, {}},
        {0, todos},
    };
    for (const Caso& c : casos) {
        rt::DataWindow& d = dw();
        // Hiding changes the objects themselves, so each case starts from a fresh definition.
        d.create(rt::DwDefinition::from_json(def));
        EXPECT_EQ(w_zudevirare_reporte::of_ocultar_objetos(d, c.limite), 1);
        QStringList ocultos;
        for (const QString& o : todos)
            if (d.describe(o + QStringLiteral(".visible")) == u"0") {
                ocultos << o;
                // Hidden objects other than lines must also have moved to x 0, so they no longer
                // widen the report. The two lines are skipped by the first letter of their names,
                // so a new object starting with "l" would escape this check.
                if (!o.startsWith(u'l')) {
                    EXPECT_EQ(d.describe(o + QStringLiteral(".x")), QStringLiteral("0")) << o.toStdString();
                }
            }
        // In the failure message -1 stands for the null limit.
        EXPECT_EQ(ocultos, c.ocultos) << (c.limite ? *c.limite : -1);
    }
}

} // namespace
