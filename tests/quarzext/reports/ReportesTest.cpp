/*
 * Drives report windows as a user would, through their buttons, popups and dialogs, and compares
 * what they show with direct queries. The fixture sets the current company and user and opens a
 * frame, abrir opens a report in it by class name, and the answers to dialogs are prepared before
 * the click that brings them up. The cases cover the chart of accounts, its export to Excel,
 * filters, annexes, the movement of one account and the quick guide. The company and user are
 * globals that the fixture sets again for each test, so a test may change them.
 */
#include "app/globals.h"
#include "app/w_zudevirare_frame.h"
#include "core/Application.h"
#include "core/FunctionRegistry.h"
#include "core/MessageObject.h"
#include "db/Transaction.h"
#include "dw/DwDefinition.h"
#include "dw/view/DataWindow.h"
#include "menu/ShortcutCode.h"
#include "menus/m_zudevirare_frame.h"
#include "platform/Help.h"
#include "reports/wr_qzo_cheatsheet.h"
#include "reports/w_zudevirare_reporte.h"
#include "sheets/u_boton_imagen.h"
#include "sheets/vo_botones_reportes.h"
#include "support/leer_libro.h"
#include "support/quarzext/UsuarioDeParametros.h"
#include "support/quarzext/w_marco_para_reportes.h"
#include "support/quarzmain/ConexionDePrueba.h"
#include "testing/Answers.h"
#include "testing/FakeDesktop.h"
#include "testing/User.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QFile>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>

using rt::testing::User;

namespace {

// Gives each test its own connection, simulated desktop and frame window. The frame is held by a
// weak reference, so closing it elsewhere leaves a null and not a dangling pointer.
class ReportesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The one company's identifier is kept in empresa_ as well as in the global, so contar
        // still has it when a test clears the global.
        ASSERT_EQ(conexion_.transaction()->select_into(QStringLiteral("SELECT id_empresa FROM empresas"), {}, {empresa_}), 0);
        qz::gs_empresa = empresa_;
        qz::gs_usuario = QStringLiteral("admin");
        marco_ = rt::Window::open_instance(std::make_unique<w_marco_para_reportes>());
        ASSERT_TRUE(marco_.get());
        marco_->resize(6000, 3600);
    }
    void TearDown() override
    {
        if (rt::Window* m = marco_.get())
            m->close();
        // The closing windows may have posted work, which is run here before the connection is
        // destroyed.
        rt::Application::process_posted();
    }

    // Opens a report and returns it with its rows loaded. A failed open is recorded without
    // stopping the test, and the result is null when there is no sheet or the last one is not such
    // a report, so callers assert on it first.
    w_zudevirare_reporte* abrir(const QString& clase)
    {
        auto* marco = dynamic_cast<w_zudevirare_frame*>(marco_.get());
        EXPECT_EQ(marco->of_abrir_ventana(clase), 1);
        rt::Application::process_posted(); // the report's rows
        return marco->sheets().isEmpty() ? nullptr : dynamic_cast<w_zudevirare_reporte*>(marco->sheets().last());
    }
    // Runs a count whose SQL has exactly one placeholder, the company. A null answer becomes -1,
    // which no real count equals.
    std::int64_t contar(const QString& sql)
    {
        rt::Value n;
        EXPECT_EQ(conexion_.transaction()->select_into(sql, {rt::Value(empresa_)}, {n}), 0);
        return n.to_int64().value_or(-1);
    }

    // Declared first and so destroyed last, after the desktop and the window reference.
    ConexionDePrueba conexion_;
    rt::testing::FakeDesktop escritorio_;
    QString empresa_;
    rt::WeakRef<rt::Window> marco_;
};

TEST_F(ReportesTest, TheChartOfAccountsListsTheCompanysAccountsIndentedByLevel)
{
    w_zudevirare_reporte* r = abrir(QStringLiteral("wr_nomenclatura"));
    ASSERT_NE(r, nullptr);
    rt::DataWindow& dw = *r->dw_1();
    const std::int64_t cuentas = contar(QStringLiteral("SELECT COUNT(*) FROM cuentas_contables WHERE idf_empresa = ?"));
    ASSERT_GT(cuentas, 10);
    EXPECT_EQ(dw.row_count(), cuentas);
    for (int fila = 1; fila <= dw.row_count(); ++fila) {
        const int nivel = dw.get_item_string(fila, u"nivel").toInt();
        const QString nombre = dw.get_item_string(fila, u"nombre");
        // Four spaces per level below the first: a level 3 name starts with eight spaces and its
        // ninth character is not a space, so both too little and too much indentation fail.
        ASSERT_TRUE(nombre.startsWith(QString(4 * (nivel - 1), u' ')) && !nombre.at(4 * (nivel - 1)).isSpace())
            << nombre.toStdString();
    }
    // Entry 10 is the help button. Its event is empty for this report, while the account movement
    // report has ue_help there.
    EXPECT_EQ(r->uo_botones()->entrada(10)->evento, QString()) << "no help button";
    EXPECT_EQ(dw.describe(QStringLiteral("datawindow.print.preview")), QStringLiteral("yes"));
    // More than one page shows that the preview lays out the whole list.
    EXPECT_GT(dw.page_count(), 1);
    r->close();
}

// An account without a type of its own takes its parent's, and the catalogue still lists it.
TEST_F(ReportesTest, TheChartOfAccountsListsAnAccountThatInheritsItsType)
{
    rt::Value cuenta, tipo;
    // Picks the highest account code whose parent has a type of its own. The inner joins leave out
    // root accounts and parents without a type, so the name read is the one the account should
    // inherit.
    ASSERT_EQ(conexion_.transaction()->select_into(
                  QStringLiteral("SELECT FIRST 1 c.cuenta, t.nombre FROM cuentas_contables c JOIN cuentas_contables p ON "
                                 "p.id_cuenta_contable = c.idf_cuenta_padre JOIN tipos_de_cuenta t ON t.id_tipo_de_cuenta = "
                                 "p.idf_tipo_de_cuenta WHERE c.idf_empresa = ? ORDER BY c.cuenta DESC"),
                  {rt::Value(empresa_)}, {cuenta, tipo}),
              0);
    // Takes away the account's own type, so that the type shown can only come from the parent.
    ASSERT_EQ(conexion_.transaction()->execute(
                  QStringLiteral("UPDATE cuentas_contables SET idf_tipo_de_cuenta = NULL WHERE idf_empresa = ? AND cuenta = ?"),
                  {rt::Value(empresa_), cuenta}),
              0);
    ASSERT_EQ(conexion_.transaction()->commit(), 0);
    w_zudevirare_reporte* r = abrir(QStringLiteral("wr_nomenclatura"));
    ASSERT_NE(r, nullptr);
    rt::DataWindow& dw = *r->dw_1();
    // An inner join on the account's own type would drop this row, and the count would then be one
    // short.
    EXPECT_EQ(dw.row_count(), contar(QStringLiteral("SELECT COUNT(*) FROM cuentas_contables WHERE idf_empresa = ?")));
    const int fila = dw.find(QStringLiteral("cuenta = '%1'").arg(cuenta.to_string()), 1, dw.row_count());
    ASSERT_GT(fila, 0);
    EXPECT_EQ(dw.get_item_string(fila, u"tipo"), tipo.to_string());
    r->close();
}

// Exports a filtered report three times: cancelled, to a folder that does not exist, and to a name
// without extension. Then it reads back the one workbook that should be there.
TEST_F(ReportesTest, ExcelHoldsTheShownRowsAndAFailureSaysWhyAndLeavesNoFile)
{
    QTemporaryDir dir;
    w_zudevirare_reporte* r = abrir(QStringLiteral("wr_nomenclatura"));
    ASSERT_NE(r, nullptr);
    rt::DataWindow& dw = *r->dw_1();
    // With the filter on, the export has fewer rows than the chart, so a workbook holding hidden
    // rows would have the wrong size.
    ASSERT_EQ(dw.set_filter(QStringLiteral("nivel <= 2")), 1);
    dw.filter();
    const int filas = dw.row_count();
    ASSERT_GT(filas, 2);

    struct Caso {
        const char* nombre;
        QString archivo; // empty: cancelled
        bool escrito;
    };
    const Caso casos[] = {
        {"cancelado", QString(), false},
        {"carpeta que no existe", dir.filePath("no/libro.xlsx"), false},
        {"sin extensión", dir.filePath("libro"), true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Created anew for each case, so an answer prepared for one export does not serve the
        // next.
        rt::testing::Answers respuestas;
        if (c.archivo.isEmpty())
            respuestas.cancel_file();
        else
            respuestas.file(c.archivo);
        // A cancelled export writes nothing but is no failure: a message is expected only when a
        // file was chosen and could not be written.
        const bool falla = !c.archivo.isEmpty() && !c.escrito;
        if (falla)
            respuestas.box(1);
        // Button 8 starts the export, which asks for the file and takes the answer prepared above.
        User::click(r->uo_botones()->boton(8));
        rt::Application::process_posted();
        EXPECT_EQ(respuestas.boxes().size(), falla ? 1 : 0);
        if (falla) {
            EXPECT_TRUE(respuestas.boxes()[0].text.contains(QStringLiteral("no existe")));
        }
    }
    // Hidden files are listed too, so a temporary file left by the failed export would show. The
    // name chosen as "libro" must have gained its extension.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("libro.xlsx")});

    const QStringList libro = leer_libro(dir.filePath("libro.xlsx"), false, QStringLiteral("B"));
    ASSERT_EQ(libro.size(), filas + 2) << "headings, the shown rows, the width";
    EXPECT_EQ(libro[0], QStringLiteral("Cuenta\tNombre\tNivel\tTipo")) << "the screen's columns under their titles";
    for (int fila = 1; fila <= filas; ++fila) {
        const QStringList celdas = libro[fila].split(u'\t');
        EXPECT_EQ(celdas.value(0), dw.get_item_string(fila, u"cuenta"));
        EXPECT_EQ(celdas.value(1), dw.get_item_string(fila, u"nombre"));
        EXPECT_EQ(celdas.value(2), dw.get_item_string(fila, u"nivel")) << "a number cell";
    }
    // The text after the first space of the last line is the width as a number. Column B holds the
    // names.
    EXPECT_GT(libro.last().section(u' ', 1).toDouble(), 10) << "fitted to the names";
    r->close();
}

// Reads the definitions directly, with no window or database. The exports take a column's title
// from the text object named after it, so a column "cuenta" needs a "cuenta_t" in the header band
// with a text that is not blank.
TEST(ReportesDeVentana, EveryColumnOfTheHandMadeReportsHasAHeadingForTheExports)
{
    for (const char* nombre : {"d_nomenclatura", "d_movimiento_una_sola_cuenta", "d_movimiento_rango_cuentas"}) {
        SCOPED_TRACE(nombre);
        const auto def = rt::DwDefinition::load(QString::fromLatin1(nombre));
        ASSERT_TRUE(def);
        for (const rt::DwColumn& c : def->columns) {
            const rt::DwObject* t = def->object(QString(c.name + QStringLiteral("_t")));
            ASSERT_TRUE(t && t->type == u"text" && t->band == u"header") << c.name.toStdString();
            EXPECT_FALSE(t->properties.value(QStringLiteral("text")).trimmed().isEmpty()) << c.name.toStdString();
        }
    }
}

TEST_F(ReportesTest, TheZudavoDarivPopupFiltersAndTakesTheFilterOff)
{
    w_zudevirare_reporte* r = abrir(QStringLiteral("wr_nomenclatura"));
    ASSERT_NE(r, nullptr);
    rt::DataWindow& dw = *r->dw_1();
    const int todas = dw.row_count();
    {
        rt::testing::Answers respuestas;
        respuestas.filter(QStringLiteral("nivel = 1"));
        // The choice is set up before the click, because the popup opens during the click and has
        // to be answered there.
        User::choose_in_popup(QStringLiteral("Filtrar…"));
        User::click(r->uo_botones()->boton(3));
    }
    // The filter must drop some rows and keep others. If it did nothing or emptied the list,
    // taking it off would prove little.
    const int de_nivel_1 = dw.row_count();
    EXPECT_GT(de_nivel_1, 0);
    EXPECT_LT(de_nivel_1, todas);
    // Taking the filter off asks for no expression, so no answer is prepared for a dialog.
    User::choose_in_popup(QStringLiteral("Quitar filtro"));
    User::click(r->uo_botones()->boton(3));
    EXPECT_EQ(dw.row_count(), todas);
    r->close();
}

// Sends criteria as a message parameter instead of through the dialog. A column, a tab and a value
// is a comparison with that value as plain data; the entries without a tab are filter expressions.
TEST_F(ReportesTest, ACriterionsValueIsDataAndABadFilterLeavesTheRows)
{
    w_zudevirare_reporte* r = abrir(QStringLiteral("wr_nomenclatura"));
    ASSERT_NE(r, nullptr);
    rt::DataWindow& dw = *r->dw_1();
    const int todas = dw.row_count();
    const QString cuenta = dw.get_item_string(3, u"cuenta");
    struct Caso {
        QString criterio;
        // The value with quotes, a tilde and an open parenthesis must give 0 rows, not a syntax
        // error: it is valid and simply matches no name. An unknown column or an unclosed
        // parenthesis gives -1 here.
        int filas; // -1: unchanged, with a message
    };
    const Caso casos[] = {
        {QStringLiteral("cuenta\t") + cuenta, 1},
        {QStringLiteral("nombre\tO'Brien ~ \"y\" (otros"), 0},
        {QStringLiteral("no_existe = 1"), -1},
        {QStringLiteral("(nivel = 1"), -1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.criterio.toStdString());
        // Each case starts from the full list, so the rows expected after a bad filter are the
        // whole chart and not what the case before left.
        r->dw_1()->trigger_event(QStringLiteral("ue_quitar_filtro"));
        rt::testing::Answers respuestas;
        if (c.filas < 0)
            respuestas.box(1);
        // The event reads its criterion from the application's message object, so it has to be set
        // just before the event is triggered.
        rt::Application::instance().message().string_parm = c.criterio;
        dw.trigger_event(QStringLiteral("ue_filtro_parametro"));
        EXPECT_EQ(dw.row_count(), c.filas < 0 ? todas : c.filas);
    }
    r->close();
}

// The annex window the popup opened, worked by the user.
rt::Window* ventana_de_anexos() { return rt::Window::find_open(QStringLiteral("w_reporte_anexo")); }

// Reads the annex list as "user/title" texts, top to bottom. If the list control is not found the
// result is empty.
QStringList titulos_de_anexos(rt::Window& w)
{
    auto* lista = qobject_cast<QTableWidget*>(User::control(w, QStringLiteral("lv_anexos")));
    QStringList titulos;
    for (int i = 0; lista && i < lista->rowCount(); ++i)
        titulos += lista->item(i, 1)->text() + u'/' + lista->item(i, 2)->text();
    return titulos;
}

// Six users try to add an annex to the same open report. Admin, who has no row of rights, and
// those with rights 9 and 2 may; rights 3 and 5 and a user without any are refused.
TEST_F(ReportesTest, OnlyUsersWhoMayChangeAddAnnexesAndEveryoneReadsThoseOfTheReport)
{
    rt::Transaction& tr = *conexion_.transaction();
    struct Caso {
        const char* usuario;
        const char* derecho; // null: no right on the company
        bool agrega;
    };
    const Caso casos[] = {
        {"admin", nullptr, true}, {"ana", "9", true}, {"beto", "2", true},
        {"carla", "3", false},    {"dora", "5", false}, {"eva", nullptr, false},
    };
    for (const Caso& c : casos) {
        // The administrator is given no new user row and no right, so what he may do rests on his
        // name alone.
        if (QLatin1String(c.usuario) == u"admin")
            continue;
        ASSERT_EQ(tr.execute(QStringLiteral("INSERT INTO usuarios (id_usuario, password) VALUES (?, 'x')"),
                             {QString::fromLatin1(c.usuario)}),
                  0);
        if (c.derecho) {
            ASSERT_EQ(tr.execute(QStringLiteral("INSERT INTO derechos (idf_empresa, idf_usuario, derecho) VALUES (?, ?, ?)"),
                                 {empresa_, QString::fromLatin1(c.usuario), QString::fromLatin1(c.derecho)}),
                      0);
        }
    }
    // Another report's annex, which this report never lists.
    ASSERT_EQ(tr.execute(QStringLiteral("INSERT INTO anexos_de_reporte (id_anexo_de_reporte, idf_empresa, clase_de_reporte, "
                                        "titulo, usuario) VALUES ('otro', ?, 'wr_movimiento_una_sola_cuenta', 'Ajeno', 'ana')"),
                         {empresa_}),
              0);
    ASSERT_EQ(tr.commit(), 0);

    w_zudevirare_reporte* r = abrir(QStringLiteral("wr_nomenclatura"));
    ASSERT_NE(r, nullptr);
    QStringList esperados;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.usuario);
        // The user changes while the report stays open, so the right has to be looked up when the
        // item is chosen and not when the report opened.
        qz::gs_usuario = QString::fromLatin1(c.usuario);
        {
            rt::testing::Answers respuestas;
            // The access window is expected, and its handler does nothing to it.
            respuestas.drive(QStringLiteral("w_reporte_acceso"), [](rt::Window&) {});
            if (!c.agrega)
                respuestas.box(1);
            User::choose_in_popup(QStringLiteral("Agregar anexo…"));
            User::click(r->uo_botones()->boton(3));
            if (!c.agrega) {
                EXPECT_TRUE(respuestas.boxes().value(0).text.contains(QStringLiteral("no tiene derecho")));
            }
        }
        rt::Window* w = ventana_de_anexos();
        // The window must open for those who may add and must stay away for the others.
        ASSERT_EQ(w != nullptr, c.agrega);
        if (!w)
            continue;
        EXPECT_EQ(r->is_modo_anexo, QStringLiteral("AGREGAR"));
        // Shows the annexes added so far by earlier users. "Ajeno", which belongs to another
        // report class, would make the lists differ.
        EXPECT_EQ(titulos_de_anexos(*w), esperados);
        User::retype(User::control(*w, QStringLiteral("sle_titulo")), QStringLiteral("Nota de ") + c.usuario);
        // Quotes of both kinds check that the text is stored as typed. The count below looks for
        // it with the single quotes doubled, as an SQL literal needs.
        User::type(User::control(*w, QStringLiteral("mle_nuevo")), QStringLiteral("Revisado: 'sin' \"cambios\""));
        User::click(*w, QStringLiteral("cb_agregar"));
        // After admin, ana and beto the list reads beto, ana, admin.
        esperados.prepend(QStringLiteral("%1/Nota de %1").arg(c.usuario));
        EXPECT_EQ(titulos_de_anexos(*w), esperados) << "newest first";
        User::click(*w, QStringLiteral("cb_cerrar"));
        EXPECT_EQ(ventana_de_anexos(), nullptr);
    }
    // Three users of the six were allowed to add, and each stored one annex with this same text.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM anexos_de_reporte WHERE idf_empresa = ? AND "
                                    "clase_de_reporte = 'wr_nomenclatura' AND texto = 'Revisado: ''sin'' \"cambios\"'")),
              3);

    // Anyone reads them, and only reads.
    qz::gs_usuario = QStringLiteral("carla");
    // Carla was refused when adding, yet she sees the full list. The mode stays empty instead of
    // AGREGAR, and the group for a new annex is hidden.
    User::choose_in_popup(QStringLiteral("Ver anexos"));
    User::click(r->uo_botones()->boton(3));
    rt::Window* w = ventana_de_anexos();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(r->is_modo_anexo, QString());
    EXPECT_EQ(titulos_de_anexos(*w), esperados);
    EXPECT_FALSE(User::control(*w, QStringLiteral("gb_nuevo"))->isVisible());
    EXPECT_EQ(qobject_cast<QPlainTextEdit*>(User::control(*w, QStringLiteral("mle_texto")))->toPlainText(),
              QStringLiteral("Revisado: 'sin' \"cambios\""));
    User::key(*w, Qt::Key_Escape);
    EXPECT_EQ(ventana_de_anexos(), nullptr);
    r->close();
}

// Starts with no annexes, so the window shows its empty notice. The attempt then uses a title of
// spaces alone, which must count as no title.
TEST_F(ReportesTest, AnAnnexWithoutTitleIsRefusedAndAReportWithoutAnnexesSaysSo)
{
    w_zudevirare_reporte* r = abrir(QStringLiteral("wr_nomenclatura"));
    ASSERT_NE(r, nullptr);
    {
        rt::testing::Answers respuestas;
        respuestas.drive(QStringLiteral("w_reporte_acceso"), [](rt::Window&) {});
        User::choose_in_popup(QStringLiteral("Agregar anexo…"));
        User::click(r->uo_botones()->boton(3));
    }
    rt::Window* w = ventana_de_anexos();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(User::control(*w, QStringLiteral("st_vacio"))->isVisible());
    User::type(User::control(*w, QStringLiteral("sle_titulo")), QStringLiteral("   "));
    User::type(User::control(*w, QStringLiteral("mle_nuevo")), QStringLiteral("Un texto sin título"));
    {
        rt::testing::Answers respuestas;
        // The message is matched by its text, so a refusal for another reason would not be
        // accepted.
        respuestas.box(QStringLiteral("Escriba el título del anexo."), 1);
        User::click(*w, QStringLiteral("cb_agregar"));
    }
    // Nothing was inserted, and the text typed is still in the box so that the user can add a
    // title and try again.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM anexos_de_reporte WHERE idf_empresa = ?")), 0);
    EXPECT_EQ(qobject_cast<QPlainTextEdit*>(User::control(*w, QStringLiteral("mle_nuevo")))->toPlainText(),
              QStringLiteral("Un texto sin título"))
        << "what was typed stays";
    User::click(*w, QStringLiteral("cb_cerrar"));
    r->close();
}

} // namespace

namespace {

// Works out the opening balance, the number of lines and the closing balance with its own SQL,
// then asks for the report through the parameter window and compares the three.
TEST_F(ReportesTest, AnAccountsMovementStartsFromItsBalanceBeforeTheFirstPeriodAndRunsToTheTotals)
{
    rt::Value ano;
    ASSERT_EQ(conexion_.transaction()->select_into(QStringLiteral("SELECT MIN(ano) FROM periodos_anuales WHERE idf_empresa = ?"),
                                                   {rt::Value(empresa_)}, {ano}),
              0);
    // Year * 100 + position: a first year of 2020 gives 202003 to 202005, with two months before
    // it to make up the previous balance.
    const int desde = int(ano.int_or(0)) * 100 + 3;
    const int hasta = int(ano.int_or(0)) * 100 + 5;
    // Lines of the bank accounts (1.1.02 and below) by period order, as the books count them.
    const QString lineas = QStringLiteral(
        "SELECT %1 FROM detalles_de_documentos dd JOIN documentos_contables d ON d.id_documento_contable = "
        "dd.idf_documento_contable JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual "
        "JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual JOIN cuentas_contables c ON "
        "c.id_cuenta_contable = dd.idf_cuenta_contable WHERE dd.idf_empresa = ? AND d.estado_del_documento = 'A' "
        "AND c.cuenta STARTING WITH '1.1.02' AND pa.ano * 100 + pm.correlativo %2");
    // Fills in the expression and the condition on the period and returns the answer as text. The
    // sums are cast to two decimals so that they can be compared as text with what the report
    // shows.
    const auto valor = [&](const QString& que, const QString& donde) {
        rt::Value v;
        EXPECT_EQ(conexion_.transaction()->select_into(lineas.arg(que, donde), {rt::Value(empresa_)}, {v}), 0)
            << conexion_.transaction()->sql_err_text().toStdString();
        return v.to_string();
    };
    // COALESCE gives zero instead of null when no line comes before the first period.
    const QString anterior = valor(QStringLiteral("CAST(COALESCE(SUM(dd.debe - dd.haber), 0) AS NUMERIC(18,2))"),
                                   QStringLiteral("< %1").arg(desde));
    const QString cuantas = valor(QStringLiteral("COUNT(*)"), QStringLiteral("BETWEEN %1 AND %2").arg(desde).arg(hasta));
    // Takes in everything up to the last period, so it equals the previous balance plus the
    // movement in the range.
    const QString final_ = valor(QStringLiteral("CAST(COALESCE(SUM(dd.debe - dd.haber), 0) AS NUMERIC(18,2))"),
                                 QStringLiteral("<= %1").arg(hasta));
    // Without lines in the range the report would have its opening row alone, and the running
    // balance would go untested.
    ASSERT_GT(cuantas.toInt(), 0);

    const auto periodo = [&](int orden) {
        rt::Value id;
        EXPECT_EQ(conexion_.transaction()->select_into(
                      QStringLiteral("SELECT id_periodo_mensual FROM v_periodos_ordenados WHERE idf_empresa = ? AND orden = ?"),
                      {rt::Value(empresa_), rt::Value(std::int32_t(orden))}, {id}),
                  0);
        return id.to_string();
    };
    // Asked in the parameter window: a reversed range and a missing account are named and
    // asked again, then the periods and the account given.
    UsuarioDeParametros usuario;
    // The forms are answered in this order: the first has the periods swapped, the second lacks
    // the account and the third is complete. A refused form is asked again, which is why there are
    // three answers and two messages.
    usuario.aceptar({{"periodo_inicio", periodo(hasta)}, {"periodo_final", periodo(desde)}, {"cuenta_inicial", "1.1.02"}})
        .aceptar({{"periodo_inicio", periodo(desde)}, {"periodo_final", periodo(hasta)}, {"cuenta_inicial", ""}})
        .aceptar({{"periodo_inicio", periodo(desde)}, {"periodo_final", periodo(hasta)}, {"cuenta_inicial", "1.1.02"}});
    usuario.box(QStringLiteral("El periodo inicial es posterior al final"), 1);
    usuario.box(QStringLiteral("Falta la cuenta"), 1);
    w_zudevirare_reporte* r = abrir(QStringLiteral("wr_movimiento_una_sola_cuenta"));
    ASSERT_NE(r, nullptr);
    rt::Application::process_posted();
    EXPECT_TRUE(usuario.formas_usadas());
    rt::DataWindow& dw = *r->dw_1();
    // One row more than the lines counted: the first is the "Saldo anterior" row with the opening
    // balance.
    ASSERT_EQ(dw.row_count(), cuantas.toInt() + 1);
    EXPECT_EQ(dw.get_item_string(1, u"descripcion"), QStringLiteral("Saldo anterior"));
    EXPECT_EQ(dw.get_item_decimal(1, u"monto")->to_string(), anterior);
    // The running balance on the last row and the final total, evaluated from the first row, must
    // both reach the closing balance from the books.
    EXPECT_EQ(dw.describe(QStringLiteral("Evaluate('saldo', %1)").arg(dw.row_count())), final_);
    EXPECT_EQ(dw.describe(QStringLiteral("Evaluate('saldo_final', 1)")), final_);
    EXPECT_EQ(r->uo_botones()->entrada(10)->evento, QStringLiteral("ue_help")) << "the report has its help";
    // The report's help topic must lead to a page of its own and not fall back to the index.
    EXPECT_FALSE(rt::Help::topic_file(r->il_tema_de_ayuda).endsWith(QStringLiteral("index.html")));
    r->close();
}

} // namespace

TEST_F(ReportesTest, TheQuickGuideListsEveryKeyAndButtonOfTheFrameMenuWithoutACompany)
{
    // The fixture set a company; it is cleared before opening, because the guide describes the
    // menu and must open without one.
    qz::gs_empresa.clear();
    auto* guia = dynamic_cast<wr_qzo_cheatsheet*>(abrir(QStringLiteral("wr_qzo_cheatsheet")));
    ASSERT_NE(guia, nullptr);
    EXPECT_EQ(guia->title(), QStringLiteral("Guía rápida de Quarzelo Contador"));
    rt::DataWindow& dw = *guia->dw_1();
    // Joins each row's path, keys and button with bars, so an empty field leaves two bars together
    // or one at the end: "Archivo > Imprimir...|Ctrl+P|" has keys and no button.
    const auto filas = [&dw] {
        QStringList out;
        for (int f = 1; f <= dw.row_count(); ++f)
            out.append(dw.get_item_string(f, u"ruta") + u'|' + dw.get_item_string(f, u"teclas") + u'|' +
                       dw.get_item_string(f, u"boton"));
        return out;
    };
    const QStringList vistas = filas();

    // Every key the frame menu answers stands on one row, next to its item's path, but for the
    // documents' Ctrl+D: hidden and disabled in every menu, no key for the user.
    const m_zudevirare_frame menu;
    QStringList teclas;
    // Collects the expected keys from a separate instance of the frame menu, so an item given a
    // new shortcut is covered without touching this test.
    menu.for_each_descendant([&](rt::MenuItem& i) {
        if (rt::ShortcutCode::answers_key(i.shortcut()) && i.class_name() != u"m_new")
            teclas.append(rt::ShortcutCode::to_text(i.shortcut()));
    });
    ASSERT_GT(teclas.size(), 20);
    QStringList con_teclas;
    for (const QString& f : vistas)
        if (!f.section(u'|', 1, 1).isEmpty())
            con_teclas.append(f.section(u'|', 1, 1));
    std::sort(teclas.begin(), teclas.end());
    std::sort(con_teclas.begin(), con_teclas.end());
    // Both lists are sorted but keep their duplicates, so a key missing from the guide or standing
    // on two rows makes them differ.
    EXPECT_EQ(con_teclas, teclas);
    EXPECT_TRUE(vistas.filter(QStringLiteral("Archivo > Ingreso de documentos")).isEmpty());

    for (const char* fila : {
             "Reportes > Guía rápida de Quarzelo Contador||Guía",
             "Reportes > Balances de saldos > Balance de saldos|Alt+B|Balance",
             "Reportes > Listados de documentos > Listados de documentos por fecha del documento > Listado de documentos "
             "entre dos fechas con descripción||Documentos",
             "Reportes > Movimientos de cuenta > Movimiento de rango de cuentas por periodos sin agrupar meses|Alt+Shift+H|",
             "Reportes > Estado de Cambios en el Patrimonio Neto|Alt+P|",
             "Reportes > Libro Mayor > Mayor detallado|Alt+Y|Mayor",
             "Archivo > Imprimir...|Ctrl+P|",
             "Archivo > Salir||Terminar",
         })
        EXPECT_TRUE(vistas.contains(QString::fromUtf8(fila))) << fila << "\n" << vistas.join(u'\n').toStdString();
    for (const QString& f : vistas) {
        // The ampersand that marks a mnemonic and the tab before a shortcut belong to the menu's
        // captions and must not reach the guide's text.
        EXPECT_FALSE(f.contains(u'&') || f.contains(u'\t')) << f.toStdString();
        EXPECT_FALSE(f.startsWith(QStringLiteral("Reportes > Libro Mayor > Mayor resumido"))) << "its button is hidden";
        EXPECT_NE(f.section(u'|', 0, 0), QStringLiteral("Reportes")) << "a drop-down is no command";
    }

    // Retrieving again reads the menu again, and nothing else.
    User::click(guia->uo_botones()->boton(1));
    rt::Application::process_posted();
    // Equal lists mean that the second read replaced the rows; had it added to them, each would be
    // there twice.
    EXPECT_EQ(filas(), vistas);
    guia->close();
}

// Right-clicks on values and picks the popup entries that show or hide them, checking the number
// of rows left. The same popup is then opened over a heading, where there is no value to filter
// by.
TEST_F(ReportesTest, TheColumnPopupShowsOrHidesTheValueUnderThePointer)
{
    w_zudevirare_reporte* r = abrir(QStringLiteral("wr_nomenclatura"));
    ASSERT_NE(r, nullptr);
    rt::DataWindow& dw = *r->dw_1();
    const int todas = dw.row_count();
    ASSERT_GT(todas, 5);
    // A name with quotes, a tilde and a tab is data like any other; names come indented.
    const QString raro = QStringLiteral("O'Brien \"y\" ~ (otros\tmás");
    // Changes the name in the report's buffer, so the odd value is there without touching the
    // accounts table. The leading spaces copy the indentation of the real names.
    dw.set_item(2, u"nombre", QStringLiteral("    ") + raro);
    int de_nivel_1 = 0;
    for (int f = 1; f <= todas; ++f)
        de_nivel_1 += dw.get_item(f, u"nivel").int_or() == 1 ? 1 : 0;
    const int fila_nivel_1 = dw.find(QStringLiteral("nivel = 1"), 1, todas);
    ASSERT_GT(fila_nivel_1, 0);
    const QString cuenta = dw.get_item_string(4, u"cuenta");
    const QString nombre_4 = dw.get_item_string(4, u"nombre").trimmed();

    // Rows are named by their account: taking a filter off may bring them back elsewhere.
    const QString de_nivel = dw.get_item_string(fila_nivel_1, u"cuenta");
    const QString con_comillas = dw.get_item_string(2, u"cuenta");
    // Finds an account's present row by its code, as row numbers may change when a filter comes
    // off. It returns 0 when the account is not shown.
    const auto fila_de = [&dw](const QString& c) {
        for (int f = 1; f <= dw.row_count(); ++f)
            if (dw.get_item_string(f, u"cuenta") == c)
                return f;
        return 0;
    };
    struct Caso {
        QString cuenta;
        const char* columna;
        QString eleccion;
        int filas;
    };
    // Showing and hiding the same value must split the list: with 100 rows and 5 of level 1 they
    // leave 5 and 95. Captions show the name without its indentation and with the tab turned into
    // a space, yet the filter must still match the stored value.
    const Caso casos[] = {
        {de_nivel, "nivel", QStringLiteral("Mostrar solo «1»"), de_nivel_1},
        {de_nivel, "nivel", QStringLiteral("Ocultar «1»"), todas - de_nivel_1},
        {cuenta, "cuenta", QStringLiteral("Mostrar solo «%1»").arg(cuenta), 1},
        {cuenta, "cuenta", QStringLiteral("Ocultar «%1»").arg(cuenta), todas - 1},
        {cuenta, "nombre", QStringLiteral("Mostrar solo «%1»").arg(nombre_4), 1},
        {con_comillas, "nombre", QStringLiteral("Mostrar solo «O'Brien \"y\" ~ (otros más»"), 1},
        {con_comillas, "nombre", QStringLiteral("Ocultar «O'Brien \"y\" ~ (otros más»"), todas - 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.eleccion.toStdString());
        // The filter of the case before is taken off first through the same popup. On the first
        // pass there is none, and the entry is still offered.
        User::choose_in_popup(QStringLiteral("Quitar filtro"));
        User::click(dw, 1, QStringLiteral("cuenta"), Qt::RightButton);
        ASSERT_EQ(dw.row_count(), todas);
        User::choose_in_popup(c.eleccion);
        // The row is looked up again after the filter comes off and scrolled into view, since the
        // popup acts on the value under the pointer.
        dw.scroll_to_row(fila_de(c.cuenta));
        QApplication::processEvents();
        User::click(dw, fila_de(c.cuenta), QString::fromLatin1(c.columna), Qt::RightButton);
        EXPECT_EQ(dw.row_count(), c.filas);
    }
    // Off the columns only the filter can be taken off.
    bool visto = false;
    User::choose_in_popup(QStringLiteral("Quitar filtro"), [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Hidden entries stay among the menu's actions, so only the visible ones are compared.
        QStringList textos;
        for (QAction* a : menu->actions())
            if (a->isVisible())
                textos << a->text();
        EXPECT_EQ(textos, QStringList{QStringLiteral("Quitar filtro")});
        visto = true;
    });
    User::click(dw, 0, QStringLiteral("cuenta_t"), Qt::RightButton);
    // The checks on the entries run inside the callback, so this flag shows that the popup did
    // open and that they were made.
    EXPECT_TRUE(visto);
    EXPECT_EQ(dw.row_count(), todas);
    r->close();
}
