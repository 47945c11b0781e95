/*
 * Drives the fiscal years window through its toolbar and grids and checks what reaches the
 * database. A typical test opens the window on company E1, scripts the answers to the message
 * boxes before the click that raises them, presses a button, and compares the grids with rows read
 * on a separate connection, where uncommitted work does not show. The tests share the fixed clock
 * and the program's connection from the fixture. Rows in the grids count from 1, so 2023 is row 1
 * and 2024 is row 2.
 */
#include "LibroDePeriodos.h"

#include "app/globals.h"
#include "core/Application.h"
#include "core/Clock.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "periods/w_periodos_fiscales.h"
#include "periods/w_proceso_abrir_cerrar_periodos.h"
#include "sheets/u_boton_imagen.h"
#include "sheets/vo_barra_de_botones.h"
#include "sheets/vo_botones.h"
#include "support/FunctionOverride.h"
#include "support/celdas.h"
#include "testing/Answers.h"
#include "testing/User.h"
#include "win/Units.h"

#include <QTabWidget>

using rt::testing::Answers;

namespace {

// The single arg call fills both marks, because QString::arg replaces every occurrence of the
// lowest-numbered one. For 2025 the year therefore appears twice in the text.
QString pregunta_del_ano(int ano)
{
    return QStringLiteral("Insertaré un nuevo registro para que pueda operar el año %1. ¿Es el año %1 el que pretende crear?").arg(ano);
}

// Adds the fiscal years window to the books of the base fixture. The stored rows are read apart
// from the window, so a grid that looks right cannot hide a save that failed.
class AnosFiscales : public LibroDePeriodos {
protected:
    void SetUp() override
    {
        LibroDePeriodos::SetUp();
        // A fixed date keeps anything that asks for today's date the same on every run.
        rt::Clock::set_fixed(QDateTime(QDate(2025, 6, 15), QTime(10, 0)));
    }
    void TearDown() override
    {
        // The clock is shared by the whole program, so a date left fixed here would carry over
        // into later tests.
        rt::Clock::set_fixed(std::nullopt);
        LibroDePeriodos::TearDown();
    }

    // Hides the base fixture's abrir(), which opens the closing window instead. A failed open or
    // another window type gives null through the cast, so callers assert on the result before
    // using it. Posted work runs before returning, so the grids can be examined at once.
    w_periodos_fiscales* abrir()
    {
        auto* w = dynamic_cast<w_periodos_fiscales*>(rt::Window::open(QStringLiteral("w_periodos_fiscales")));
        rt::Application::process_posted();
        return w;
    }
    // Presses a toolbar button by its name and then runs the posted work, so its effects are in
    // place when this returns. Any box the button raises must be scripted beforehand.
    static void boton(w_periodos_fiscales& w, const char* nombre)
    {
        rt::testing::User::click(w.uo_barra()->boton(QString::fromLatin1(nombre)));
        rt::Application::process_posted();
    }
    // The user clicks a year's row and the months follow.
    static void elegir_ano(w_periodos_fiscales& w, int fila)
    {
        // Goes straight to the grid's click handler with a row number, so the empty point plays no
        // part in choosing the year.
        w.idw_anos()->user_clicked(QPoint(), fila, QStringLiteral("nombre"), false, false);
        rt::Application::process_posted();
    }
    // The condition is appended after an AND, so it must not be empty. It may use the aliases m
    // for months and a for years, and args fill its question marks.
    std::int64_t periodos_de(const QString& condicion, const rt::Args& args = {})
    {
        return contar(QStringLiteral("SELECT COUNT(*) FROM periodos_mensuales m JOIN periodos_anuales a ON a.id_periodo_anual = "
                                     "m.idf_periodo_anual WHERE m.idf_empresa = 'E1' AND ") + condicion,
                      args);
    }
    std::int64_t anos() { return contar(QStringLiteral("SELECT COUNT(*) FROM periodos_anuales WHERE idf_empresa = 'E1'")); }
    // "correlativo nombre_corto|nombre|date|open" of the stored periods of a year.
    QStringList meses_guardados(int ano)
    {
        QStringList out;
        // A connection of its own sees only committed rows; the program's connection would also
        // show its unfinished work.
        auto otra = conexion.database().connect();
        rt::Statement s(*otra, QStringLiteral("SELECT m.correlativo, m.nombre_corto, m.nombre, m.mes, m.periodo_abierto FROM periodos_mensuales m "
                                              "JOIN periodos_anuales a ON a.id_periodo_anual = m.idf_periodo_anual "
                                              "WHERE a.idf_empresa = 'E1' AND a.ano = ? ORDER BY m.correlativo"));
        EXPECT_EQ(s.open({std::int16_t(ano)}), 0);
        QList<rt::Value> fila;
        while (s.fetch(fila) == 0)
            out += QStringLiteral("%1 %2|%3|%4|%5")
                       .arg(fila[0].int_or(0))
                       .arg(fila[1].string_or().trimmed(), fila[2].string_or(), fila[3].to_date().value_or(QDate()).toString(Qt::ISODate),
                            fila[4].string_or());
        return out;
    }
};

} // namespace

// Covers the insert button from question to stored rows: No changes nothing, Yes stores the year
// and its periods without a separate save, and the company's settings decide the number of periods
// and the first month.
TEST_F(AnosFiscales, ANewYearIsStoredWithAllItsPeriodsAtOnce)
{
    w_periodos_fiscales* w = abrir();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->idw_anos()->row_count(), 2);
    EXPECT_EQ(w->idw_meses()->row_count(), 13) << "the months of the current year";
    EXPECT_TRUE(w->uo_barra()->boton(QStringLiteral("pb_importar"))->visible());
    {
        // The inner scope ends this script before the next one begins, so the two answers to the
        // same question cannot mix.
        Answers usuario; // No: nothing is inserted
        usuario.box(pregunta_del_ano(2025), 2);
        boton(*w, "pb_insertar");
        EXPECT_EQ(w->idw_anos()->row_count(), 2);
    }
    Answers usuario;
    usuario.box(pregunta_del_ano(2025), 1);
    boton(*w, "pb_insertar");
    EXPECT_TRUE(usuario.all_used());
    EXPECT_EQ(anos(), 3);
    const QStringList meses = meses_guardados(2025);
    ASSERT_EQ(meses.size(), 13);
    EXPECT_EQ(meses.first(), QStringLiteral("1 Enero|Enero de 2025|2025-01-01|S"));
    EXPECT_EQ(meses[11], QStringLiteral("12 Diciembre|Diciembre de 2025|2025-12-01|S"));
    // The closing period shares December with period 12 but takes the month's last day, where the
    // others take the first.
    EXPECT_EQ(meses.last(), QStringLiteral("13 Cierre|Cierre de 2025|2025-12-31|S"));
    // COUNT(DISTINCT) skips nulls and repeats, so 13 means that each of the 13 periods has a
    // secuencia of its own.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(DISTINCT secuencia) FROM periodos_mensuales m JOIN periodos_anuales a ON "
                                    "a.id_periodo_anual = m.idf_periodo_anual WHERE a.ano = 2025")),
              13);
    EXPECT_EQ(w->idw_anos()->get_row(), 3);
    EXPECT_EQ(w->idw_meses()->row_count(), 13);
    EXPECT_EQ(w->idw_meses()->get_item_string(1, QStringLiteral("nombre")), QStringLiteral("Enero de 2025"));
    // The insertion has already saved itself, so neither grid may still hold rows marked as
    // modified.
    EXPECT_EQ(w->idw_anos()->modified_count() + w->idw_meses()->modified_count(), 0);

    // A company of twelve periods from July: the proposal goes past the years there are.
    ejecutar(QStringLiteral("UPDATE empresas SET periodos_por_ano = 12, mes_inicial_ano_fiscal = 7 WHERE id_empresa = 'E1'"));
    // The latest year's short name no longer reads as a number, yet the next question must still
    // name 2026. The proposal therefore cannot depend on that text.
    ejecutar(QStringLiteral("UPDATE periodos_anuales SET nombre_corto = 'Último' WHERE idf_empresa = 'E1' AND ano = 2025"));
    ASSERT_TRUE(escribir_en_celda(*w->idw_anos(), 3, QStringLiteral("nombre_corto"), QStringLiteral("Último")));
    // The same short name was just put into the grid and is already stored, so the mark of a
    // pending change is dropped.
    w->idw_anos()->reset_update();
    usuario.box(pregunta_del_ano(2026), 1);
    boton(*w, "pb_insertar");
    const QStringList julio = meses_guardados(2026);
    ASSERT_EQ(julio.size(), 12);
    EXPECT_EQ(julio.first(), QStringLiteral("1 Julio|Julio de 2026|2026-07-01|S"));
    // Twelve periods from month 7 run over the year's end: the twelfth is 7 + 11 = 18, which is
    // June of 2027. With twelve periods there is no closing one, so June keeps its first day.
    EXPECT_EQ(julio.last(), QStringLiteral("12 Junio|Junio de 2027|2027-06-01|S"));
    EXPECT_TRUE(w->close());
}

// With no year to continue from, the insert button asks for one through w_primer_ano. An empty
// answer, a text that is no number and a year out of range must each end without the confirming
// question.
TEST_F(AnosFiscales, TheFirstYearIsAskedAndOnlyAYearIsTaken)
{
    // The months grid is expected to be empty afterwards, so the deleted years' periods must not
    // linger in it.
    ejecutar(QStringLiteral("DELETE FROM periodos_anuales WHERE idf_empresa = 'E1'"));
    w_periodos_fiscales* w = abrir();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->idw_meses()->row_count(), 0);
    Answers usuario;
    for (const char* mala : {"", "dos mil", "1800"})
        usuario.respond(QStringLiteral("w_primer_ano"), QString::fromLatin1(mala));
    usuario.respond(QStringLiteral("w_primer_ano"), QStringLiteral("2020")).box(pregunta_del_ano(2020), 1);
    // Four presses meet the four scripted answers in order: three are refused and the fourth
    // creates 2020.
    for (int vez = 0; vez < 4; ++vez)
        boton(*w, "pb_insertar");
    EXPECT_TRUE(usuario.all_used());
    EXPECT_EQ(anos(), 1);
    EXPECT_EQ(meses_guardados(2020).size(), 13);
    EXPECT_TRUE(w->close());
}

// A year and its periods are stored together or not at all. Two failures are forced: a trigger
// that rejects one period, and a year that already exists.
TEST_F(AnosFiscales, AYearWhosePeriodsCannotAllBeStoredIsNotStoredEither)
{
    ASSERT_EQ(tr().execute_immediate(QStringLiteral("CREATE EXCEPTION e_periodo_de_prueba 'Periodo rechazado por la prueba'")), 0);
    // The exception is committed first because the trigger created next refers to it.
    ASSERT_EQ(tr().commit(), 0);
    ASSERT_EQ(tr().execute_immediate(QStringLiteral("CREATE TRIGGER t_periodo_de_prueba FOR periodos_mensuales BEFORE INSERT AS "
                                                    "BEGIN IF (NEW.correlativo = 7) THEN EXCEPTION e_periodo_de_prueba; END")),
              0);
    ASSERT_EQ(tr().commit(), 0);
    w_periodos_fiscales* w = abrir();
    ASSERT_NE(w, nullptr);
    Answers usuario;
    // The second box is answered whatever its text, and the text is checked afterwards for the
    // trigger's message.
    usuario.box(pregunta_del_ano(2025), 1).box(1);
    boton(*w, "pb_insertar");
    ASSERT_TRUE(usuario.all_used());
    EXPECT_TRUE(usuario.boxes().last().text.contains(QStringLiteral("Periodo rechazado por la prueba")));
    // The rejected seventh period must take the year row and any periods already inserted back
    // with it.
    EXPECT_EQ(anos(), 2);
    EXPECT_EQ(meses_guardados(2025), QStringList());
    EXPECT_EQ(w->idw_anos()->row_count(), 2);
    EXPECT_FALSE(w->of_hay_cambios()) << "nothing is left to save";

    // Another station made the year meanwhile: its unique key stops this one.
    ASSERT_EQ(tr().execute_immediate(QStringLiteral("DROP TRIGGER t_periodo_de_prueba")), 0);
    // With the trigger gone for good, the next failure can only come from the year already stored.
    ASSERT_EQ(tr().commit(), 0);
    ejecutar(QStringLiteral("INSERT INTO periodos_anuales (id_periodo_anual, idf_empresa, ano, ano_fiscal_legal, nombre, nombre_corto) "
                            "VALUES ('otra', 'E1', 2025, '2025', 'Año fiscal 2025', '2025')"));
    // The window read its years before that row was stored, so it still asks about 2025.
    usuario.box(pregunta_del_ano(2025), 1).box(1);
    boton(*w, "pb_insertar");
    ASSERT_TRUE(usuario.all_used());
    // The third year is the one inserted by the statement above. It came without periods, and the
    // failed attempt must not have added any to it.
    EXPECT_EQ(anos(), 3);
    EXPECT_EQ(meses_guardados(2025), QStringList());
    EXPECT_EQ(w->idw_anos()->row_count(), 2);
    EXPECT_TRUE(w->close());
}

// Adds period 13 to a year that lacks it. The date comes from period 12's stored month, not from
// the calendar year, and a closed period 12 or a year short of twelve months stops the addition.
TEST_F(AnosFiscales, PeriodThirteenTakesTheLastDayOfPeriodTwelvesMonth)
{
    ejecutar(QStringLiteral("DELETE FROM periodos_mensuales WHERE id_periodo_mensual = ?"), {periodo(2024, 13)});
    struct Caso {
        const char* mes_12;
        const char* abierto;
        const char* guardado; // the stored period 13, or the message
    };
    // February 2024 gives the 29th because the year is a leap year, and a period 12 already dated
    // on the 31st stays on the 31st instead of moving to the next month. The short name is copied
    // from period 12, hence "Diciembre", while the long name is "Cierre de 2024".
    const Caso casos[] = {
        {"2024-12-01", "S", "13 Diciembre|Cierre de 2024|2024-12-31|S"},
        {"2024-02-01", "S", "13 Diciembre|Cierre de 2024|2024-02-29|S"},
        {"2024-12-31", "S", "13 Diciembre|Cierre de 2024|2024-12-31|S"},
        {"2024-12-01", "N", "No puedo agrega periodo 13 cuando el periodo 12 está cerrado"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.mes_12), QLatin1String(c.abierto)).toStdString());
        // Sets both the month and the state each time, since the previous case left its own values
        // in period 12.
        ejecutar(QStringLiteral("UPDATE periodos_mensuales SET mes = ?, periodo_abierto = ? WHERE id_periodo_mensual = ?"),
                 {QString::fromLatin1(c.mes_12), QString::fromLatin1(c.abierto), periodo(2024, 12)});
        w_periodos_fiscales* w = abrir();
        ASSERT_NE(w, nullptr);
        // The window opens on 2023, so 2024 must be chosen before its periods can be completed.
        elegir_ano(*w, 2);
        ASSERT_EQ(w->idw_meses()->row_count(), 12);
        Answers usuario;
        const bool cerrado = QLatin1String(c.abierto) == u"N";
        if (cerrado)
            usuario.box(QString::fromUtf8(c.guardado), 1);
        boton(*w, "pb_importar");
        EXPECT_TRUE(usuario.all_used());
        const QStringList meses = meses_guardados(2024);
        EXPECT_EQ(meses.size(), cerrado ? 12 : 13);
        if (!cerrado) {
            EXPECT_EQ(meses.last(), QString::fromUtf8(c.guardado));
            boton(*w, "pb_importar"); // the year has it now: nothing happens
            EXPECT_EQ(meses_guardados(2024).size(), 13);
        }
        EXPECT_TRUE(w->close());
        // Takes the added period away so that the next case starts from twelve again. Year and
        // position find it without knowing the key the window gave it.
        ejecutar(QStringLiteral("DELETE FROM periodos_mensuales WHERE idf_periodo_anual = '2024' AND correlativo = 13"));
    }

    // Eleven periods: refused with a message.
    ejecutar(QStringLiteral("DELETE FROM periodos_mensuales WHERE id_periodo_mensual = ?"), {periodo(2024, 12)});
    w_periodos_fiscales* w = abrir();
    ASSERT_NE(w, nullptr);
    elegir_ano(*w, 2);
    Answers usuario;
    usuario.box(QStringLiteral("El año tiene 11 períodos: el período 13 se agrega a un año que tiene sus doce meses."), 1);
    boton(*w, "pb_importar");
    EXPECT_TRUE(usuario.all_used());
    EXPECT_EQ(meses_guardados(2024).size(), 11);
    EXPECT_TRUE(w->close());
}

// The recalculated counter is the larger of two counts, but the second is asked for only when the
// first is above zero. A missing first count raises a message and leaves the counter alone; a
// missing second one lets the first stand.
TEST_F(AnosFiscales, RecalculatingTheDocumentCounter)
{
    struct Caso {
        std::optional<int> a, b;
        int respuesta;           // to the question
        std::optional<int> queda; // the counter afterwards; none: unchanged
        bool cuenta_b;
    };
    // For instance {5, 7} and {7, 5} both give 7, while {0, 9} gives 0 because b is never called.
    // In the last case the answer is No, so neither count is used.
    const Caso casos[] = {
        {0, 9, 1, 0, false}, {5, 7, 1, 7, true}, {7, 5, 1, 7, true}, {7, 7, 1, 7, true},
        {7, std::nullopt, 1, 7, true}, {std::nullopt, 3, 1, std::nullopt, false}, {5, 7, 2, std::nullopt, false},
    };
    w_periodos_fiscales* w = abrir();
    ASSERT_NE(w, nullptr);
    rt::DataWindow& meses = *w->idw_meses();
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.a.value_or(-1)).arg(c.b.value_or(-1)).toStdString());
        bool llamada_b = false;
        QString pedido;
        // Keeps the argument received, to show later that the count was asked for the clicked
        // row's period.
        FunctionOverride a(QStringLiteral("f_conteo_periodo_a"), [&](const rt::Args& x) {
            pedido = x.value(0).string_or();
            return c.a ? rt::Value(std::int32_t(*c.a)) : rt::Value();
        });
        FunctionOverride b(QStringLiteral("f_conteo_periodo_b"), [&](const rt::Args&) {
            llamada_b = true;
            return c.b ? rt::Value(std::int32_t(*c.b)) : rt::Value();
        });
        // No case produces 42, so finding it afterwards means the counter was left unchanged.
        meses.set_item(3, QStringLiteral("sq_doctos_en_periodo"), std::int32_t(42));
        Answers usuario;
        usuario.box(QStringLiteral("Cambiar el correlativo puede generarle problemas. ¿Está seguro que desea recalcular el correlativo?"),
                    c.respuesta);
        // The missing first count brings a second box after the confirmation.
        if (c.respuesta == 1 && !c.a)
            usuario.box(1);
        meses.user_clicked(QPoint(), 3, QStringLiteral("b_recalc"), true, false);
        EXPECT_TRUE(usuario.all_used());
        // The grid's cursor must follow the click, so that the recalculation works on the clicked
        // row.
        EXPECT_EQ(meses.get_row(), 3);
        EXPECT_EQ(meses.get_item_number(3, QStringLiteral("sq_doctos_en_periodo")), double(c.queda.value_or(42)));
        EXPECT_EQ(llamada_b, c.cuenta_b);
        if (c.respuesta == 1) {
            EXPECT_EQ(pedido, periodo(2023, 3));
        }
    }
    EXPECT_EQ(contar(QStringLiteral("SELECT sq_doctos_en_periodo FROM periodos_mensuales WHERE id_periodo_mensual = ?"), {periodo(2023, 3)}), 0)
        << "nothing is written until the save";
    boton(*w, "pb_salvar");
    // The last case answered No and left 42 in the grid, so that is what the save writes.
    // Reordering the cases would change this number.
    EXPECT_EQ(contar(QStringLiteral("SELECT sq_doctos_en_periodo FROM periodos_mensuales WHERE id_periodo_mensual = ?"), {periodo(2023, 3)}), 42);

    // A double-click on the number shows the period's key.
    Answers usuario;
    // One box is scripted for two double-clicks: the one on the name must show nothing, and the
    // one on correlativo shows the key.
    usuario.box(periodo(2023, 2), 1);
    meses.user_double_clicked(QPoint(), 2, QStringLiteral("nombre"));
    meses.user_double_clicked(QPoint(), 2, QStringLiteral("correlativo"));
    ASSERT_TRUE(usuario.all_used());
    EXPECT_EQ(usuario.boxes().last().title, QStringLiteral("id"));
    EXPECT_TRUE(w->close());
}

// Saving covers both grids as a unit: a valid change to a year must not be written while the
// months grid holds text it refuses.
TEST_F(AnosFiscales, SavingWithAnInvalidMonthPendingWritesNothing)
{
    w_periodos_fiscales* w = abrir();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(escribir_en_celda(*w->idw_anos(), 1, QStringLiteral("nombre"), QStringLiteral("Año de prueba")));
    rt::DataWindow& meses = *w->idw_meses();
    meses.set_row(2);
    meses.set_column(QStringLiteral("sq_doctos_en_periodo"));
    // The text is only typed, not accepted, so the save itself has to accept it and run into the
    // refusal.
    meses.set_text(QStringLiteral("-5"));
    Answers usuario;
    usuario.box(QStringLiteral("El correlativo de documentos no puede ser negativo."), 1);
    EXPECT_EQ(w->ue_salvar(), -1);
    EXPECT_TRUE(usuario.all_used());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM periodos_anuales WHERE nombre = 'Año de prueba'")), 0);
    w->idw_anos()->reset_update();
    // The refused text is still in the edit field, so a valid one replaces it before the pending
    // marks are cleared and the window closes.
    meses.set_text(QStringLiteral("3"));
    meses.accept_text();
    meses.reset_update();
    EXPECT_TRUE(w->close());
}

// Deletion takes effect at the save. Documents in any period keep the whole year, and a year
// without them takes its periods along.
TEST_F(AnosFiscales, AYearWithDocumentsStaysAndOneWithoutGoesWithItsPeriods)
{
    documento(periodo(2023, 4), {{"A", "1", "0"}, {"B", "0", "1"}});
    w_periodos_fiscales* w = abrir();
    ASSERT_NE(w, nullptr);
    Answers usuario;
    // Yes to the deletion, then an acknowledgement of the error that the save reports.
    usuario.box(1).box(1); // delete 2023, then the database refuses
    boton(*w, "pb_eliminar");
    boton(*w, "pb_salvar");
    ASSERT_TRUE(usuario.all_used());
    EXPECT_EQ(usuario.boxes().last().title, QStringLiteral("Error al guardar"));
    EXPECT_EQ(anos(), 2);
    EXPECT_EQ(periodos_de(QStringLiteral("a.ano = 2023")), 13);

    // The refused deletion has already taken 2023 out of the grid, so the years are read again;
    // only then is 2024 back in row 2.
    w->idw_anos()->retrieve({empresa});
    elegir_ano(*w, 2);
    usuario.box(1);
    boton(*w, "pb_eliminar");
    boton(*w, "pb_salvar");
    ASSERT_TRUE(usuario.all_used());
    EXPECT_EQ(anos(), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM periodos_mensuales WHERE idf_periodo_anual = '2024'")), 0);
    EXPECT_TRUE(w->close());
}

// The window's size follows from the tab: with both margins at zero, the width is 3000 + 10 = 3010
// and the height is 1500 + 120 for the toolbar + 10 = 1630.
TEST_F(AnosFiscales, LayoutTakesTheWindowsSizeFromTheTab)
{
    w_periodos_fiscales* w = abrir();
    ASSERT_NE(w, nullptr);
    w->ii_margen_ancho = 0;
    w->ii_margen_alto = 0;
    // The tab is resized in pixels while the window and grids measure in units, hence the
    // conversion here and the tolerances below.
    w->tab_1()->resize(rt::Units::to_px_x(3000), rt::Units::to_px_y(1500));
    w->uo_barra()->resize(w->uo_barra()->width(), 120);
    w->of_ajustar_controles();
    // Within the rounding of units to pixels.
    EXPECT_NEAR(w->width(), 3010, 5);
    EXPECT_NEAR(w->height(), 1630, 5);
    EXPECT_NEAR(w->idw_anos()->x(), 5, 4);
    EXPECT_NEAR(w->idw_anos()->y(), 5, 4);
    // The grid leaves 5 units free on each side of its tab page, which makes the 10 subtracted.
    EXPECT_NEAR(w->idw_anos()->width(), rt::Units::from_px_x(w->tabpage_1()->width()) - 10, 5);
    EXPECT_NEAR(w->idw_meses()->x(), 20, 4);
    EXPECT_NEAR(w->idw_meses()->y(), 20, 4);
    // The flag must be down again once the layout is done.
    EXPECT_FALSE(w->ib_ajustando);
    EXPECT_TRUE(w->close());
}

// Follows a new year into the other window: the periods created here must be usable for documents
// and for closing.
TEST_F(AnosFiscales, ANewYearsFirstMonthClosesInTheClosingWindow)
{
    // With the earlier periods closed, January 2025 can close without the question about previous
    // periods.
    estados(QStringLiteral("N"));
    w_periodos_fiscales* w = abrir();
    ASSERT_NE(w, nullptr);
    Answers usuario;
    usuario.box(pregunta_del_ano(2025), 1);
    boton(*w, "pb_insertar");
    EXPECT_TRUE(w->close());
    // The window chose the new period's key, so it is looked up by year and position.
    QString enero;
    ASSERT_EQ(tr().select_into(QStringLiteral("SELECT m.id_periodo_mensual FROM periodos_mensuales m JOIN periodos_anuales a ON "
                                              "a.id_periodo_anual = m.idf_periodo_anual WHERE a.ano = 2025 AND m.correlativo = 1"),
                               {}, {enero}),
              0);
    documento(enero, {{"A", "10", "0"}, {"B", "0", "10"}});

    auto* cierre = dynamic_cast<w_proceso_abrir_cerrar_periodos*>(rt::Window::open(QStringLiteral("w_proceso_abrir_cerrar_periodos")));
    ASSERT_NE(cierre, nullptr);
    // The 26 periods of 2023 and 2024 plus the 13 of 2025.
    ASSERT_EQ(cierre->dw_1()->row_count(), 39);
    ASSERT_EQ(cierre->dw_1()->set_row(fila_con(*cierre->dw_1(), QStringLiteral("id_periodo_mensual"), enero)), 1);
    usuario.box(QStringLiteral("¿Está seguro que desea cerrar el período?"), 1);
    rt::testing::User::click(cierre->uo_1()->boton(1));
    EXPECT_TRUE(usuario.all_used());
    EXPECT_EQ(estado(enero), QStringLiteral("N"));
    // A balance is debit minus credit: A has 10 - 0 = 10.00 and B has 0 - 10 = -10.00.
    EXPECT_EQ(saldos(enero), (QMap<QString, QString>{{"A", "10.00"}, {"B", "-10.00"}}));
    EXPECT_TRUE(cierre->close());
}

// The months grid never lets the document counter go below a number in use, nor writes back
// a counter that another station moved on since the grid read it.
TEST_F(AnosFiscales, TheDocumentCounterIsNeverTypedBelowANumberInUseNorSavedOverANewerOne)
{
    const QString marzo = periodo(2023, 3);
    documento(marzo, {{"A", "1", "0"}, {"B", "0", "1"}});
    // Number 5 is now in use in March, and the statement below brings the stored counter level
    // with it.
    ejecutar(QStringLiteral("UPDATE documentos_contables SET secuencia_mes_fiscal = 5 WHERE id_documento_contable = 'D1'"));
    ejecutar(QStringLiteral("UPDATE periodos_mensuales SET sq_doctos_en_periodo = 5 WHERE id_periodo_mensual = ?"), {marzo});
    w_periodos_fiscales* w = abrir();
    ASSERT_NE(w, nullptr);
    rt::DataWindow& meses = *w->idw_meses();
    ASSERT_EQ(meses.get_item_string(3, QStringLiteral("id_periodo_mensual")), marzo);
    meses.set_row(3);
    meses.set_column(QStringLiteral("sq_doctos_en_periodo"));
    {
        meses.set_text(QStringLiteral("4"));
        Answers usuario;
        usuario.box(1);
        meses.accept_text();
        ASSERT_TRUE(usuario.all_used());
        EXPECT_TRUE(usuario.boxes().last().text.contains(QStringLiteral("no puede ser menor que 5, el número más alto")))
            << usuario.boxes().last().text.toStdString();
        EXPECT_EQ(meses.get_item_number(3, QStringLiteral("sq_doctos_en_periodo")), 5.0) << "the old value comes back";
    }
    // Going above the highest number in use is allowed, so 8 is accepted and waits for the save.
    meses.set_text(QStringLiteral("8"));
    ASSERT_EQ(meses.accept_text(), 1);
    EXPECT_EQ(meses.get_item_number(3, QStringLiteral("sq_doctos_en_periodo")), 8.0);
    // Another station numbers a document in March meanwhile.
    {
        auto otra = conexion.database().connect();
        // The stored counter goes from 5 to 6, while the grid still remembers reading 5 and wants
        // to write 8.
        ASSERT_EQ(otra->execute(QStringLiteral("UPDATE periodos_mensuales SET sq_doctos_en_periodo = sq_doctos_en_periodo + 1 "
                                               "WHERE id_periodo_mensual = ?"),
                                {marzo}),
                  0);
        ASSERT_EQ(otra->commit(), 0);
    }
    {
        Answers usuario;
        usuario.box(1);
        boton(*w, "pb_salvar");
        ASSERT_TRUE(usuario.all_used());
        EXPECT_TRUE(usuario.boxes().last().text.startsWith(QStringLiteral("No se guardó ningún cambio."))) << usuario.boxes().last().text.toStdString();
    }
    // The other station's 6 stands: neither the typed 8 nor the 5 read earlier replaced it.
    EXPECT_EQ(contar(QStringLiteral("SELECT sq_doctos_en_periodo FROM periodos_mensuales WHERE id_periodo_mensual = ?"), {marzo}), 6);
    // The refused 8 is still pending in the grid, so its mark is cleared before closing.
    meses.reset_update();
    EXPECT_TRUE(w->close());
}
