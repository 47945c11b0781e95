/*
 * Opens the chart and export reports in a real frame window and checks what the user would get
 * from them: rows and totals, the drawn bars, the messages for bad parameters and the Excel books.
 * A test first lines up the parameter form's answers on a UsuarioDeParametros, then opens the
 * report, which uses them up while it opens, and reads the result from dw_1. The export tests line
 * up a file name as well before they press the button. Answers lined up after the call that needs
 * them would come too late, so that order has to be kept.
 */
#include "app/globals.h"
#include "app/w_zudevirare_frame.h"
#include "core/Application.h"
#include "dw/view/DataWindow.h"
#include "dw/view/DwCanvas.h"
#include "reports/wr_definido.h"
#include "sheets/u_boton_imagen.h"
#include "sheets/vo_botones_reportes.h"
#include "support/FunctionOverride.h"
#include "support/leer_libro.h"
#include "support/quarzext/LibroDeTableros.h"
#include "support/quarzext/UsuarioDeParametros.h"
#include "support/quarzext/w_marco_para_reportes.h"
#include "testing/Answers.h"
#include "testing/FakeDesktop.h"
#include "testing/User.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>

namespace {

using rt::testing::User;

// SetUp opens one frame per test, and the tests open their reports inside it through abrir(). The
// data asked for lies around the turn from 2029 to 2030.
class GraficasYExportacionesTest : public LibroDeTableros {
protected:
    void SetUp() override
    {
        // The base goes first, so that its preparation is done when the frame opens. A fatal
        // assertion in there leaves only the base's SetUp, and this one would still go on.
        LibroDeTableros::SetUp();
        marco_ = rt::Window::open_instance(std::make_unique<w_marco_para_reportes>());
        ASSERT_TRUE(marco_.get());
        // The chart test needs a bar for each row among the primitives shown and a widest bar of
        // more than 20, so the frame has to leave room for them.
        marco_->resize(6000, 3600);
    }

    // The form comes up inside this call. The result is null when the form is cancelled before any
    // rows, so callers check it before use.
    wr_definido* abrir(const QString& clase) { return w_marco_para_reportes::abrir_reporte(marco_.get(), clase); }
    static QString evaluar(rt::DataWindow& dw, const QString& que, int fila = 1)
    {
        // The expression is put between single quotes and the row is filled in by a second arg(),
        // so que must contain neither a single quote nor a place marker such as %1.
        return dw.describe(QStringLiteral("Evaluate('%1', %2)").arg(que).arg(fila));
    }
    // The bar of each row as the painter lays it out on screen, by row.
    static QMap<int, QRectF> barras(rt::DataWindow& dw)
    {
        // repaint() paints at once, where update() would only queue it, so the primitives read
        // next belong to the rows now in the window.
        dw.canvas()->viewport()->repaint();
        QMap<int, QRectF> out;
        for (const rt::DwPrimitive& p : dw.canvas()->shown_primitives())
            if (p.object == QLatin1String("barra") && p.row > 0)
                out.insert(p.row, p.rect);
        return out;
    }

    rt::testing::FakeDesktop escritorio_;
    // A weak reference does not keep the window alive, and get() gives null once it has gone.
    rt::WeakRef<rt::Window> marco_;
};

TEST_F(GraficasYExportacionesTest, EachChartListsItsRowsAndTotalsAndDrawsBarsInProportion)
{
    struct Fila {
        const char* clave;
        const char* monto;
    };
    struct Caso {
        const char* clase;
        QMap<QString, QString> forma;
        const char* columna_clave;
        QList<Fila> filas;
        const char* total;
    };
    // Totals are signed sums: 299.75 + 200.25 = 500.00, while 600.00 - 50.00 = 550.00. A month
    // without movement still has its row, with 0.00.
    const Caso casos[] = {
        {"wr_saldos_grafica_gastos",
         {{"periodo_inicio", periodo(2030, 1)}, {"cxx", "6"}},
         "cuenta",
         {{"6.1", "299.75"}, {"6.2", "200.25"}},
         "500.00"},
        {"wr_saldos_grafica_gastos",
         {{"periodo_inicio", periodo(2030, 2)}, {"cxx", "6"}},
         "cuenta",
         {{"6.1", "600.00"}, {"6.3", "-50.00"}},
         "550.00"},
        {"wr_saldos_grafica_gastos", {{"periodo_inicio", periodo(2030, 2)}, {"cxx", "5"}}, "cuenta", {}, "0"},
        {"wr_saldos_grafica_costosygastos",
         {{"periodo_inicio", periodo(2030, 1)}},
         "cuenta",
         {{"5.1", "400.00"}, {"6.1", "299.75"}, {"6.2", "200.25"}},
         "900.00"},
        {"wr_grafica_una_cuenta_periodo",
         {{"cuenta_inicial", "1"}, {"periodo_inicio", periodo(2030, 1)}, {"periodo_final", periodo(2030, 3)}},
         "periodo",
         {{"Enero de 2030", "100.00"}, {"Febrero de 2030", "-50.00"}, {"Marzo de 2030", "0.00"}},
         "50.00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.clase) + " " + c.forma.value("periodo_inicio").toStdString());
        UsuarioDeParametros usuario;
        usuario.aceptar(c.forma);
        wr_definido* r = abrir(QString::fromLatin1(c.clase));
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(usuario.boxes().isEmpty());
        rt::DataWindow& dw = *r->dw_1();
        ASSERT_EQ(dw.row_count(), c.filas.size());
        for (int i = 0; i < c.filas.size(); ++i) {
            EXPECT_EQ(dw.get_item_string(i + 1, QString::fromLatin1(c.columna_clave)), QString::fromUtf8(c.filas[i].clave));
            EXPECT_EQ(dw.get_item_decimal(i + 1, u"movimiento"), rt::Decimal::parse(QString::fromLatin1(c.filas[i].monto)));
        }
        // Only the charts of one class have this parameter. The heading must show the name that
        // goes with the code, 6 as Gastos and 5 as Costos.
        if (c.forma.contains("cxx")) {
            const QString clase = c.forma.value("cxx") == u"6" ? QStringLiteral("Gastos") : QStringLiteral("Costos");
            EXPECT_TRUE(dw.describe("t_parametros.text").contains(QStringLiteral("Clase: ") + clase))
                << "the class by its name: " << dw.describe("t_parametros.text").toStdString();
        }
        // Without rows there is no bar to measure and no largest amount to divide by, so the case
        // ends at the notice for no data.
        if (c.filas.isEmpty()) {
            EXPECT_EQ(dw.describe("t_sin_datos.visible"), "1");
            r->close();
            continue;
        }
        // Compared as text, so the two decimals count too.
        EXPECT_EQ(evaluar(dw, "total_movimiento"), QString::fromLatin1(c.total));

        // The bars: width in proportion to the amount over the largest; a negative one ends
        // where the positive ones start.
        const QMap<int, QRectF> b = barras(dw);
        // A missing key in this const map would read as an empty rectangle, so the count is
        // settled first. It also asks for a bar, of no width, on a row of 0.00.
        ASSERT_EQ(b.size(), dw.row_count());
        double mayor = 0, ancho_mayor = 0;
        for (int f = 1; f <= dw.row_count(); ++f) {
            const double monto = std::abs(dw.get_item_decimal(f, u"movimiento")->to_double());
            if (monto > mayor) {
                mayor = monto;
                ancho_mayor = b[f].width();
            }
        }
        // This also stops a chart of zeros before the division by mayor, and keeps the 1.5
        // tolerance small beside the widest bar.
        ASSERT_GT(ancho_mayor, 20);
        // Taken from the first row's bar, then held against the others.
        std::optional<double> eje;
        for (int f = 1; f <= dw.row_count(); ++f) {
            const double monto = dw.get_item_decimal(f, u"movimiento")->to_double();
            // With 600.00 and -50.00, the second bar must be 50/600, a twelfth of the first.
            EXPECT_NEAR(b[f].width(), ancho_mayor * std::abs(monto) / mayor, 1.5) << "row " << f;
            const double arranque = monto < 0 ? b[f].right() : b[f].left();
            if (!eje)
                eje = arranque;
            EXPECT_NEAR(arranque, *eje, 1.5) << "row " << f << ": every bar starts at the axis";
            if (monto < 0) {
                EXPECT_LT(b[f].left(), *eje - 10) << "a negative grows to the left";
            }
        }
        r->close();
    }
}

// The balance runs from row to row: 700.00 at the closing plus January's 100.00 gives 800.00, and
// February's -50.00 leaves 750.00. Those are the movements the chart test expects for the same
// months.
TEST_F(GraficasYExportacionesTest, TheAccountChartClosesEachPeriodFromTheBalanceBeforeIt)
{
    UsuarioDeParametros usuario;
    usuario.aceptar({{"cuenta_inicial", "1"}, {"periodo_inicio", periodo(2029, 12)}, {"periodo_final", periodo(2030, 2)}});
    wr_definido* r = abrir(QStringLiteral("wr_grafica_una_cuenta_periodo"));
    ASSERT_NE(r, nullptr);
    rt::DataWindow& dw = *r->dw_1();
    // Diciembre and Cierre de 2029, then Enero and Febrero de 2030: Caja and its sub-account.
    const QStringList saldos = {"700.00", "700.00", "800.00", "750.00"};
    ASSERT_EQ(dw.row_count(), saldos.size());
    for (int f = 1; f <= dw.row_count(); ++f)
        EXPECT_EQ(dw.get_item_decimal(f, u"saldo")->to_string(), saldos[f - 1]) << dw.get_item_string(f, u"periodo").toStdString();
}

TEST_F(GraficasYExportacionesTest, BadParametersAreToldInTheFormAndNothingIsRetrieved)
{
    // The id is a fixed text, so ROWS 1 keeps it from being inserted once for each other company.
    ejecutar(QStringLiteral("INSERT INTO cuentas_contables (id_cuenta_contable, idf_empresa, cuenta, nombre, nivel, "
                            "idf_tipo_de_cuenta) SELECT 'TC-AJENA', id_empresa, '9.9', 'Ajena', 1, '0015' FROM empresas "
                            "WHERE id_empresa <> ? ROWS 1"),
             {empresa});
    struct Caso {
        const char* nombre;
        QMap<QString, QString> forma;
        const char* mensaje;
    };
    const Caso casos[] = {
        {"periods backwards",
         {{"cuenta_inicial", "1"}, {"periodo_inicio", periodo(2030, 3)}, {"periodo_final", periodo(2030, 1)}},
         "El periodo inicial es posterior al final"},
        {"another company's account",
         {{"cuenta_inicial", "9.9"}, {"periodo_inicio", periodo(2030, 1)}, {"periodo_final", periodo(2030, 3)}},
         "La cuenta 9.9 no es de esta empresa"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        UsuarioDeParametros usuario;
        // Two turns of the form: the first sends the bad values, and the second, after the
        // message, is cancelled so that opening can end.
        usuario.aceptar(c.forma).cancelar();
        usuario.box(1);
        wr_definido* r = abrir(QStringLiteral("wr_grafica_una_cuenta_periodo"));
        EXPECT_TRUE(usuario.formas_usadas()) << "the form comes back";
        ASSERT_EQ(usuario.boxes().size(), 1);
        EXPECT_EQ(usuario.boxes()[0].text, QString::fromUtf8(c.mensaje));
        EXPECT_EQ(r, nullptr) << "cancelled before any rows: the report goes";
        rt::Application::process_posted();
    }
}

TEST_F(GraficasYExportacionesTest, BothExportsReachExcelWithExactAmountsAndAnEmptyRangeGivesHeadingsOnly)
{
    struct Caso {
        const char* clase;
        QString desde, hasta;
        // The first entry is the headings, so the report itself must have one row fewer. A cell
        // without a value leaves nothing between its tabs.
        QStringList esperado; // each row as cells between tabs (type letter and value)
    };
    const QString encabezado_docs =
        QStringLiteral("s:Año\ts:Mes\ts:Período\ts:Fecha\ts:Tipo\ts:Número\ts:Descripción\ts:Origen\ts:Estado\ts:Total");
    const QString encabezado_conta = QStringLiteral(
        "s:Año\ts:Mes\ts:Período\ts:Fecha\ts:Tipo\ts:Número\ts:Descripción\ts:Origen\ts:Estado\ts:Código\ts:Nombre de "
        "cuenta\ts:Cuenta nivel 1\ts:Nombre nivel 1\ts:Cuenta nivel 2\ts:Nombre nivel 2\ts:Debe\ts:Haber\ts:Neto");
    // Whole amounts are expected as i and those with cents as f. Neto is Debe less Haber, so
    // Caja's 0 - 900 gives -900. The second range starts on the 10th and so leaves out the
    // document of the 5th. Row order counts.
    const Caso casos[] = {
        {"wr_exportacion_tablasdinamicas_no_conta", "2030-01-01", "2030-01-31",
         {encabezado_docs,
          "i:2030\ti:1\ts:Enero de 2030\td:2030-01-05 00:00:00\ts:PD\ts:2\ts:Documento TD1\t\ts:Activo\ti:1000",
          "i:2030\ti:1\ts:Enero de 2030\td:2030-01-10 00:00:00\ts:PD\ts:3\ts:Documento TD2\t\ts:Activo\ti:900",
          "i:2030\ti:1\ts:Enero de 2030\td:2030-01-15 00:00:00\ts:PD\ts:4\ts:Documento TD3\t\ts:Anulado\ti:9999"}},
        {"wr_exportacion_tablas_dinamicas", "2030-01-10", "2030-01-31",
         {encabezado_conta,
          "i:2030\ti:1\ts:Enero de 2030\td:2030-01-10 00:00:00\ts:PD\ts:3\ts:Documento TD2\t\ts:Activo\ts:6.1\ts:Sueldos\t"
          "s:6\ts:GASTOS\ts:6.1\ts:Sueldos\tf:299.75\ti:0\tf:299.75",
          "i:2030\ti:1\ts:Enero de 2030\td:2030-01-10 00:00:00\ts:PD\ts:3\ts:Documento TD2\t\ts:Activo\ts:6.2\ts:Alquiler\t"
          "s:6\ts:GASTOS\ts:6.2\ts:Alquiler\tf:200.25\ti:0\tf:200.25",
          "i:2030\ti:1\ts:Enero de 2030\td:2030-01-10 00:00:00\ts:PD\ts:3\ts:Documento TD2\t\ts:Activo\ts:5.1\ts:Costo de "
          "ventas\ts:5\ts:COSTOS\ts:5.1\ts:Costo de ventas\ti:400\ti:0\ti:400",
          "i:2030\ti:1\ts:Enero de 2030\td:2030-01-10 00:00:00\ts:PD\ts:3\ts:Documento TD2\t\ts:Activo\ts:1.1\ts:Caja\t"
          "s:1\ts:ACTIVO\ts:1.1\ts:Caja\ti:0\ti:900\ti:-900"}},
        {"wr_exportacion_tablas_dinamicas", "2031-01-01", "2031-12-31", {encabezado_conta}},
    };
    QTemporaryDir dir;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.clase) + " " + c.desde.toStdString());
        UsuarioDeParametros usuario;
        usuario.aceptar({{"fecha_inicio", c.desde}, {"fecha_final", c.hasta}});
        wr_definido* r = abrir(QString::fromLatin1(c.clase));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->dw_1()->row_count(), c.esperado.size() - 1);
        // The start date is in the name because one class is exported twice, and each book must be
        // its own file.
        const QString ruta = dir.filePath(QStringLiteral("%1-%2.xlsx").arg(QString::fromLatin1(c.clase), c.desde));
        rt::testing::Answers respuestas;
        respuestas.file(ruta);
        User::click(r->uo_botones()->boton(8));
        // Work posted by the click has to run before the book is read.
        rt::Application::process_posted();
        EXPECT_TRUE(respuestas.boxes().isEmpty());
        EXPECT_EQ(leer_libro(ruta, true), c.esperado);
        r->close();
    }
}

TEST_F(GraficasYExportacionesTest, AnExportLongerThanASheetIsRefusedAndNoFileIsWritten)
{
    UsuarioDeParametros usuario;
    usuario.aceptar({{"fecha_inicio", "2030-01-01"}, {"fecha_final", "2030-12-31"}});
    wr_definido* r = abrir(QStringLiteral("wr_exportacion_tablas_dinamicas"));
    ASSERT_NE(r, nullptr);
    ASSERT_GT(r->dw_1()->row_count(), 0);
    QTemporaryDir dir;
    struct Caso {
        std::int64_t filas;
        bool escrito;
    };
    // An Excel sheet holds 1,048,576 rows and the headings take one, so 1,048,575 is the last
    // count that fits. The refused case goes first on the same open report, so the second also
    // shows that a refusal leaves the export working.
    for (const Caso c : {Caso{1048576, false}, Caso{1048575, true}}) {
        SCOPED_TRACE(c.filas);
        // Only the count is replaced, so the book written has the report's few real rows. The
        // lambda holds c by reference, which is sound because contar is destroyed before c at the
        // end of each turn.
        FunctionOverride contar(QStringLiteral("f_filas_a_exportar"),
                                [&c](rt::Args&) { return rt::Value(std::int64_t(c.filas)); });
        const QString ruta = dir.filePath(QStringLiteral("libro-%1.xlsx").arg(c.filas));
        rt::testing::Answers respuestas;
        respuestas.file(ruta);
        // An answer is lined up only where a message is expected.
        if (!c.escrito)
            respuestas.box(1);
        User::click(r->uo_botones()->boton(8));
        rt::Application::process_posted();
        EXPECT_EQ(QFileInfo::exists(ruta), c.escrito);
        if (!c.escrito) {
            ASSERT_EQ(respuestas.boxes().size(), 1);
            EXPECT_EQ(respuestas.boxes()[0].text,
                      QStringLiteral("El resultado tiene 1,048,576 filas y una hoja de Excel admite 1,048,575. Reduzca el "
                                     "rango de fechas."));
        } else {
            EXPECT_TRUE(respuestas.boxes().isEmpty());
        }
    }
    r->close();
}

} // namespace
