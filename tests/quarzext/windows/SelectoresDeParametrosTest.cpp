/*
 * Opens the list choosers and the calendar that supply parameter values, works them with keys and
 * clicks, and checks the text they answer. Both kinds of window are opened by class name with a
 * parameter and hand back their result in the application's message, so a handler is registered
 * first and the message is read once open_response returns. The fixture seeds rows for two
 * companies and opens the demo one through qz::gs_empresa; the row counts expected of the lists
 * come from SQL run on the same books. The message and the clock are shared state that some tests
 * set on purpose before opening a window.
 */
#include "app/globals.h"
#include "calendar/u_ddcal.h"
#include "calendar/u_ddcal_grilla.h"
#include "calendar/u_ddcal_vista_mes.h"
#include "core/Application.h"
#include "core/Clock.h"
#include "db/Transaction.h"
#include "support/quarzext/LibrosConOtraEmpresa.h"
#include "testing/Answers.h"
#include "testing/User.h"
#include "windows/w_calendario.h"
#include "windows/w_seleccion_de_fila.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <functional>

using rt::testing::User;

namespace {

// The demo company open, beside a second company with a party, a document type and a
// document of its own that no chooser of the demo company may offer.
class SelectoresDeParametros : public LibrosConOtraEmpresa {
protected:
    // The base SetUp comes first: demo, otra and tr(), used below, come from it.
    void SetUp() override
    {
        LibrosConOtraEmpresa::SetUp();
        const auto ejecutar = [this](const QString& sql, const rt::Args& args) {
            ASSERT_EQ(tr().execute(sql, args), 0) << tr().sql_err_text().toStdString();
        };
        // The doubled quote is SQL for a single one, so the stored name is Distribuidora O'Brien,
        // which the search test looks for.
        ejecutar(QStringLiteral("INSERT INTO clientes_y_proveedores (id_cliente_proveedor, idf_empresa, nit, nombre, tipo) "
                                "VALUES ('CP-D1', ?, '777-1', 'Distribuidora O''Brien', 'P')"),
                 {demo});
        ejecutar(QStringLiteral("INSERT INTO clientes_y_proveedores (id_cliente_proveedor, idf_empresa, nit, nombre, tipo) "
                                "VALUES ('CP-O1', ?, '999-9', 'Cliente de la otra', 'C')"),
                 {otra});
        ejecutar(QStringLiteral("INSERT INTO tipos_de_documento (id_tipo_de_documento, idf_empresa, nombre_corto, nombre) "
                                "VALUES ('TD-OTRA', ?, 'OTRA', 'Tipo de la otra')"),
                 {otra});
        ASSERT_EQ(tr().commit(), 0);
        qz::gs_empresa = demo;
    }
    void TearDown() override { qz::gs_empresa.clear(); }

    // Opens the chooser as the parameter form does, works it, and answers what it answered.
    QString elegir(const QString& clase, const rt::Value& parametro, const std::function<void(w_seleccion_de_fila&)>& trabajo)
    {
        rt::testing::Answers respuestas;
        respuestas.drive(clase, [&](rt::Window& w) {
            auto* s = dynamic_cast<w_seleccion_de_fila*>(&w);
            ASSERT_NE(s, nullptr);
            trabajo(*s);
        });
        rt::Window::open_response(clase, parametro);
        return rt::Application::instance().message().string_parm;
    }
    // The texts of a column of the rows shown.
    static QStringList vistas(const w_seleccion_de_fila& w, int columna)
    {
        // A search can leave rows in the table but hidden, so rowCount alone would include rows
        // the user no longer sees.
        QStringList out;
        for (int f = 0; f < w.dw_lista()->rowCount(); ++f)
            if (!w.dw_lista()->isRowHidden(f))
                out << w.dw_lista()->item(f, columna)->text();
        return out;
    }
    static QString llave_actual(const w_seleccion_de_fila& w)
    {
        const int f = w.dw_lista()->currentRow();
        // The key is in the UserRole data of column 0, apart from the text shown there; -1 means
        // no current row and gives an empty key.
        return f < 0 ? QString() : w.dw_lista()->item(f, 0)->data(Qt::UserRole).toString();
    }
};

} // namespace

TEST_F(SelectoresDeParametros, EachChooserListsTheOpenCompanysRowsAndAnswersTheChosenKey)
{
    // %1 is replaced by the demo key wherever it appears, so the NIT query, which has it twice,
    // needs a single arg. Its UNION drops repeats: a NIT in both tables counts once. MINVALUE caps
    // the documents at 500, so 1200 documents expect 500 rows and 80 expect 80. An empty ajena
    // skips the check for foreign texts.
    const struct {
        const char* clase;
        rt::Value parametro;
        QString filas;   // the rows the company has
        QString ajena;   // a text only the other company's rows show
    } casos[] = {
        {"w_seleccion_de_periodo", QString(),
         QStringLiteral("SELECT COUNT(*) FROM periodos_mensuales WHERE idf_empresa = '%1'"), {}},
        {"w_seleccion_de_cuenta", QStringLiteral("A"),
         QStringLiteral("SELECT COUNT(*) FROM cuentas_contables WHERE idf_empresa = '%1'"), {}},
        {"w_seleccion_de_nit", QString(),
         QStringLiteral("SELECT COUNT(*) FROM (SELECT nit FROM clientes_y_proveedores WHERE idf_empresa = '%1' UNION "
                        "SELECT nit FROM documentos_contables WHERE idf_empresa = '%1' AND TRIM(nit) <> '')"),
         QStringLiteral("999-9")},
        {"w_seleccion_de_documento", rt::Value(),
         QStringLiteral("SELECT COUNT(*) FROM tipos_de_documento WHERE idf_empresa = '%1'"), QStringLiteral("OTRA")},
        {"w_seleccion_de_documento_contable", demo,
         QStringLiteral("SELECT MINVALUE(COUNT(*), 500) FROM documentos_contables WHERE idf_empresa = '%1'"), {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.clase);
        const QString clase = QString::fromLatin1(c.clase);
        QStringList primeras;
        QString ofrecida;
        const QString elegida = elegir(clase, c.parametro, [&](w_seleccion_de_fila& w) {
            EXPECT_EQ(w.dw_lista()->rowCount(), contar(c.filas.arg(demo)));
            primeras = vistas(w, 0);
            // Ctrl+End goes to the last row; its key is read before Enter, which accepts it and
            // closes the chooser.
            User::key(w.dw_lista(), Qt::Key_End, Qt::ControlModifier);
            ofrecida = llave_actual(w);
            User::key(w.dw_lista(), Qt::Key_Return);
        });
        EXPECT_GT(primeras.size(), 0);
        if (!c.ajena.isEmpty()) {
            EXPECT_FALSE(primeras.contains(c.ajena));
        }
        EXPECT_FALSE(elegida.isEmpty());
        EXPECT_EQ(elegida, ofrecida);
    }
}

TEST_F(SelectoresDeParametros, EveryWayOfCancellingAChooserAnswersTheEmptyText)
{
    const std::pair<const char*, std::function<void(w_seleccion_de_fila&)>> maneras[] = {
        {"Escape", [](w_seleccion_de_fila& w) { User::key(w.dw_lista(), Qt::Key_Escape); }},
        {"Cancelar", [](w_seleccion_de_fila& w) { User::click(w.widget()->findChild<QPushButton*>(QStringLiteral("cb_cancelar"))); }},
        {"barra de título", [](w_seleccion_de_fila& w) { w.widget()->close(); }},
    };
    // Three choosers by three ways of closing make nine openings, each started with a stale answer
    // in the message.
    for (const char* clase : {"w_seleccion_de_nit", "w_seleccion_de_documento_contable", "w_seleccion_de_documento"}) {
        for (const auto& [manera, trabajo] : maneras) {
            SCOPED_TRACE(std::string(clase) + " " + manera);
            // An answer left by an earlier window is not taken for this one's.
            rt::Application::instance().message().string_parm = QStringLiteral("anterior");
            EXPECT_EQ(elegir(QString::fromLatin1(clase), rt::Value(), trabajo), QString());
        }
    }
}

TEST_F(SelectoresDeParametros, TheSearchNarrowsTheListAndAQuoteIsJustText)
{
    const QString obrien = QStringLiteral("Distribuidora O'Brien");
    // The first search is in lower case and still finds O'Brien, so case does not matter and the
    // quote is matched as a character. The three searches written like SQL expect no rows, as they
    // are looked for as plain text; read as a condition, the one with OR '1'='1 would have let
    // rows through.
    const struct {
        const char* clase;
        QString buscado;
        int columna;          // where the expected text shows
        QStringList vistas;   // the rows left, by that column; empty: none
    } casos[] = {
        {"w_seleccion_de_nit", QStringLiteral("o'bri"), 1, {obrien}},
        {"w_seleccion_de_nit", QStringLiteral("777-"), 0, {QStringLiteral("777-1")}},
        {"w_seleccion_de_nit", QStringLiteral("x' OR '1'='1"), 0, {}},
        {"w_seleccion_de_documento", QStringLiteral("' or 1=1 --"), 0, {}},
        {"w_seleccion_de_documento_contable", QStringLiteral("'); DELETE FROM documentos_contables; --"), 0, {}},
        {"w_seleccion_de_cuenta", QStringLiteral("caja general"), 1, {QStringLiteral("Caja general")}},
    };
    // Counted before the searches and again at the end: one of them spells a DELETE, and the
    // number must not move.
    const std::int64_t documentos = contar(QStringLiteral("SELECT COUNT(*) FROM documentos_contables"));
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.clase) + " " + c.buscado.toStdString());
        QStringList quedan;
        bool aceptar_habilitado = true;
        const QString respuesta =
            elegir(QString::fromLatin1(c.clase), c.clase == std::string("w_seleccion_de_cuenta") ? rt::Value(QStringLiteral("A")) : rt::Value(),
                   [&](w_seleccion_de_fila& w) {
                       // Letters typed on the list go to the search box.
                       User::type(w.dw_lista(), c.buscado);
                       EXPECT_EQ(w.sle_buscar()->text(), c.buscado);
                       quedan = vistas(w, c.columna);
                       // Read before Enter is sent, since with a row shown Enter accepts it and
                       // closes the window.
                       aceptar_habilitado = w.widget()->findChild<QPushButton*>(QStringLiteral("cb_aceptar"))->isEnabled();
                       User::key(w.sle_buscar(), Qt::Key_Return);
                       // With no row left Enter accepts nothing, so Escape is needed to close.
                       // With a row left the window has already answered and must not be sent more
                       // keys.
                       if (quedan.isEmpty())
                           User::key(w.sle_buscar(), Qt::Key_Escape);
                   });
        EXPECT_EQ(quedan, c.vistas);
        EXPECT_EQ(aceptar_habilitado, !c.vistas.isEmpty());
        EXPECT_EQ(respuesta.isEmpty(), c.vistas.isEmpty()) << "Enter in the search box takes the row shown";
    }
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM documentos_contables")), documentos);
}

TEST_F(SelectoresDeParametros, TheCalendarShowsTheCaptionOpensAtTheDateAndAnswersDdMmYyyy)
{
    // Pins today to 14 July 2026, the date expected wherever the parameter gives none that counts.
    rt::Clock::set_fixed(QDateTime(QDate(2026, 7, 14), QTime(10, 0)));
    // The parameter is the caption, a semicolon and a date with the day first: 05/03/2025 opens at
    // 5 March. An empty date, 01/01/1900, no parameter and the impossible 31/02/2025 fall back to
    // today, while the caption is kept where one is given.
    const struct {
        const char* nombre;
        rt::Value parametro;
        QString titulo;
        QDate abre;
    } casos[] = {
        {"con fecha", QStringLiteral("Fecha de inicio;05/03/2025"), QStringLiteral("Fecha de inicio"), QDate(2025, 3, 5)},
        {"sin fecha", QStringLiteral("Fecha final;"), QStringLiteral("Fecha final"), QDate(2026, 7, 14)},
        {"1900 es sin fecha", QStringLiteral("Fecha final;01/01/1900"), QStringLiteral("Fecha final"), QDate(2026, 7, 14)},
        {"sin parámetro", rt::Value(), QString(), QDate(2026, 7, 14)},
        {"fecha que no es", QStringLiteral("Fecha de inicio;31/02/2025"), QStringLiteral("Fecha de inicio"), QDate(2026, 7, 14)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        rt::testing::Answers respuestas;
        // The handler copies the title, date and grid state out here, because they are checked
        // after the window has closed.
        QString titulo;
        QDate abre;
        bool grilla = false;
        respuestas.drive(QStringLiteral("w_calendario"), [&](rt::Window& w) {
            auto& cal = dynamic_cast<w_calendario&>(w);
            titulo = cal.st_titulo()->text();
            abre = cal.uo_calendario()->of_get_fecha();
            grilla = cal.uo_calendario()->grilla_visible();
            // The next day, chosen from the keyboard in the grid.
            User::key(cal.uo_calendario()->dw_cal()->vista(), Qt::Key_Right);
            User::key(cal.uo_calendario()->dw_cal()->vista(), Qt::Key_Return);
            // The window may still be closing after Return, so the handler waits for it to hide; a
            // widget that is already gone counts as closed.
            User::wait_until([&] { return !w.widget() || !w.widget()->isVisible(); }, 2000);
        });
        rt::Window::open_response(QStringLiteral("w_calendario"), c.parametro);
        EXPECT_EQ(titulo, c.titulo);
        EXPECT_EQ(abre, c.abre);
        EXPECT_TRUE(grilla) << "the month grid is open";
        // One Right key adds a day: opened at 05/03/2025 it answers 06/03/2025, and opened at the
        // pinned today it answers 15/07/2026.
        EXPECT_EQ(rt::Application::instance().message().string_parm, c.abre.addDays(1).toString(QStringLiteral("dd/MM/yyyy")));
    }
    // Releases the pinned date so that it does not carry over into later tests.
    rt::Clock::set_fixed(std::nullopt);
}

TEST_F(SelectoresDeParametros, TheCalendarAnswersTheEmptyTextWhenCancelled)
{
    const std::pair<const char*, std::function<void(w_calendario&)>> maneras[] = {
        {"Escape en la grilla", [](w_calendario& w) { User::key(w.uo_calendario()->dw_cal()->vista(), Qt::Key_Escape); }},
        {"Cancelar", [](w_calendario& w) { User::click(w.widget()->findChild<QPushButton*>(QStringLiteral("cb_cancelar"))); }},
        {"barra de título", [](w_calendario& w) { w.widget()->close(); }},
    };
    for (const auto& [manera, trabajo] : maneras) {
        SCOPED_TRACE(manera);
        rt::testing::Answers respuestas;
        respuestas.drive(QStringLiteral("w_calendario"), [&](rt::Window& w) { trabajo(dynamic_cast<w_calendario&>(w)); });
        // The stale text here and the date in the parameter are both values that could come back
        // by mistake; cancelling has to leave empty text instead.
        rt::Application::instance().message().string_parm = QStringLiteral("anterior");
        rt::Window::open_response(QStringLiteral("w_calendario"), QStringLiteral("Fecha final;05/03/2025"));
        EXPECT_EQ(rt::Application::instance().message().string_parm, QString());
    }
}
