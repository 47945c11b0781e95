/*
 * Checks the notes window, which shows the system's notes (idf_empresa null) on page 1 and the
 * open company's on page 2, each in its own grid, with one save for both. SetUp replaces the demo
 * notes with one system note and one for each of two companies, so the expected counts are small
 * and fixed. The tests work through buttons, keys and events; what a key starts is posted, so
 * process_posted has to run before its effect can be read. Counts from a second connection show
 * whether a save stored both grids or neither.
 */
#include "CatalogosDeEmpresa.h"

#include "app/globals.h"
#include "catalogs/w_notas.h"
#include "core/Application.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "quarzwin1/dialogs/DialogosTest.h"
#include "testing/Answers.h"
#include "testing/User.h"
#include "win/Keyboard.h"
#include "win/Units.h"

#include <gtest/gtest.h>

#include <QTabWidget>

using rt::testing::Answers;

namespace {

class Notas : public CatalogosDeEmpresa {
protected:
    void SetUp() override
    {
        // The base goes first, because it fills demo and otra, which the inserts below bind.
        CatalogosDeEmpresa::SetUp();
        // The demo books come with a note of each kind; the tests start from their own.
        ASSERT_EQ(notas_del_sistema(), 1);
        ASSERT_EQ(notas_de(demo), 1);
        ejecutar(QStringLiteral("DELETE FROM notas"));
        ejecutar(QStringLiteral("INSERT INTO notas (id_nota, idf_empresa, titulo, texto) VALUES ('NS1', NULL, 'Del sistema', 'Uno')"));
        ejecutar(QStringLiteral("INSERT INTO notas (id_nota, idf_empresa, titulo, texto) VALUES ('NE1', ?, 'De la demo', 'Dos')"), {demo});
        // This note belongs to the company that is not open; a retrieval or save that mixed
        // companies would show it or change its count.
        ejecutar(QStringLiteral("INSERT INTO notas (id_nota, idf_empresa, titulo, texto) VALUES ('NO1', ?, 'De la otra', 'Tres')"), {otra});
    }

    w_notas* abrir_notas() { return dynamic_cast<w_notas*>(abrir(QStringLiteral("w_notas"))); }
    std::int64_t notas_del_sistema() { return contar(QStringLiteral("SELECT COUNT(*) FROM notas WHERE idf_empresa IS NULL")); }
    std::int64_t notas_de(const QString& empresa)
    {
        return contar(QStringLiteral("SELECT COUNT(*) FROM notas WHERE idf_empresa = ?"), {empresa});
    }
    // A key into a grid, where the user's keys go.
    static void pulsar(rt::DataWindow& dw, int tecla, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // editor() can be null, and then the canvas takes the key.
        QWidget* destino = dw.editor() ? dw.editor() : dw.canvas();
        User::key(destino, tecla, mods);
    }
    // Pages are numbered from 1, as in ii_tab_actual, while the tab widget counts from 0:
    // pagina(w, 2) sets index 1, the same index that isTabVisible(1) asks about.
    static void pagina(w_notas& w, int n) { w.tab_1()->setCurrentIndex(n - 1); }
};

} // namespace

TEST_F(Notas, EachPageShowsItsNotesAndInsertAddsToThePageThatShows)
{
    w_notas* w = abrir_notas();
    ASSERT_NE(w, nullptr);
    rt::DataWindow& sistema = *w->dw_1();
    rt::DataWindow& empresa = *w->dw_2();
    ASSERT_EQ(sistema.row_count(), 1);
    EXPECT_EQ(sistema.get_item_string(1, QStringLiteral("titulo")), QStringLiteral("Del sistema"));
    ASSERT_EQ(empresa.row_count(), 1);
    EXPECT_EQ(empresa.get_item_string(1, QStringLiteral("titulo")), QStringLiteral("De la demo"));
    EXPECT_EQ(w->sustantivo(), QStringLiteral("la nota"));
    EXPECT_TRUE(w->tab_1()->isTabVisible(1));

    // Page 1: two inserts, each its own key, no company.
    QStringList llaves;
    // From one stored row the two passes expect 2 and then 3 rows. The key is read from the last
    // row before anything is typed, so it must be given at the insert and not at the save.
    for (int vez = 0; vez < 2; ++vez) {
        rt::testing::User::click(*w, QStringLiteral("pb_insertar"));
        ASSERT_EQ(sistema.row_count(), 2 + vez);
        EXPECT_EQ(sistema.get_column_name(), QStringLiteral("titulo"));
        llaves += sistema.get_item_string(sistema.row_count(), QStringLiteral("id_nota"));
    }
    EXPECT_NE(llaves[0], llaves[1]);
    EXPECT_FALSE(llaves[0].isEmpty());
    EXPECT_EQ(empresa.row_count(), 1);
    // The second new row goes again, so page 1 saves one note: the stored one and this make the 2
    // counted after the save.
    sistema.delete_row(3);
    ASSERT_TRUE(escribir(sistema, 2, QStringLiteral("titulo"), QStringLiteral("Cierre anual")));

    // Page 2: the row goes to the company's grid, current, in its title.
    pagina(*w, 2);
    // The window has to follow the tab change by itself, since pb_insertar is one button for both
    // pages and chooses its grid by the page that shows.
    EXPECT_EQ(w->ii_tab_actual, 2);
    rt::testing::User::click(*w, QStringLiteral("pb_insertar"));
    ASSERT_EQ(empresa.row_count(), 2);
    EXPECT_EQ(sistema.row_count(), 2);
    EXPECT_EQ(empresa.get_row(), 2);
    EXPECT_EQ(empresa.get_column_name(), QStringLiteral("titulo"));
    EXPECT_EQ(empresa.get_item_string(2, QStringLiteral("idf_empresa")), demo);
    const QString llave = empresa.get_item_string(2, QStringLiteral("id_nota"));
    EXPECT_FALSE(llave.isEmpty());
    // Keys must differ between the grids as well, because both write to the table notas.
    EXPECT_FALSE(llaves.contains(llave));
    ASSERT_TRUE(escribir(empresa, 2, QStringLiteral("titulo"), QStringLiteral("Auditoría")));

    // One save writes both grids.
    EXPECT_EQ(sistema.trigger_event(QStringLiteral("ue_salvar")).int_or(0), 1);
    // The save event went to the first grid while page 2 was showing, yet neither grid has changes
    // left: the save does not depend on the page.
    EXPECT_EQ(sistema.modified_count() + empresa.modified_count(), 0);
    EXPECT_EQ(notas_del_sistema(), 2);
    EXPECT_EQ(notas_de(demo), 2);
    EXPECT_EQ(notas_de(otra), 1);
    // Key, company and title are matched on one row, which proves that the typed title was stored
    // under the key given at the insert.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM notas WHERE id_nota = ? AND idf_empresa = ? AND titulo = 'Auditoría'"),
                     {llave, demo}),
              1);
    EXPECT_TRUE(w->close());
}

TEST_F(Notas, WithoutACompanyTheCompanyPageIsHiddenAndNothingIsInsertedThere)
{
    qz::gs_empresa.clear();
    w_notas* w = abrir_notas();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->tab_1()->isTabVisible(1));
    // The window opens even with no company, since the system's notes belong to none; only the
    // second grid stays empty.
    EXPECT_EQ(w->dw_1()->row_count(), 1);
    EXPECT_EQ(w->dw_2()->row_count(), 0);
    EXPECT_TRUE(w->close());

    // A change of company after the retrieval: the company's notes take no row for it.
    qz::gs_empresa = demo;
    w = abrir_notas();
    ASSERT_NE(w, nullptr);
    pagina(*w, 2);
    // The grid still holds the demo's note when the company changes. A row inserted now would
    // belong to another company than the ones around it, so the insert is refused and the count
    // stays at 1.
    qz::gs_empresa = otra;
    Answers usuario;
    usuario.box(QStringLiteral("No se insertó ninguna nota. Las notas son de otra empresa que la abierta: recupérelas antes de insertar."), 1);
    rt::testing::User::click(*w, QStringLiteral("pb_insertar"));
    EXPECT_EQ(w->dw_2()->row_count(), 1);
    qz::gs_empresa = demo;
    EXPECT_TRUE(w->close());
}

TEST_F(Notas, DeleteAsksOnThePageThatShowsAndTheDatabaseLosesTheNoteAtTheSave)
{
    w_notas* w = abrir_notas();
    ASSERT_NE(w, nullptr);
    pagina(*w, 2);
    rt::DataWindow& empresa = *w->dw_2();
    {
        Answers usuario; // no current row: nothing is asked
        empresa.set_row(0);
        // The click is made only if the grid accepted having no current row; with one, the window
        // would ask and no answer is queued.
        if (empresa.get_row() == 0)
            rt::testing::User::click(*w, QStringLiteral("pb_eliminar"));
    }
    ASSERT_EQ(empresa.set_row(1), 1);
    // The refusal comes first because the order matters: 2 keeps the only row, 1 then removes it,
    // and after that there would be nothing left to ask about.
    for (int respuesta : {2, 1}) {
        Answers usuario;
        usuario.box(QStringLiteral("¿Está seguro que desea hacerlo?"), respuesta);
        rt::testing::User::click(*w, QStringLiteral("pb_eliminar"));
        ASSERT_EQ(usuario.boxes().size(), 1);
        EXPECT_EQ(usuario.boxes()[0].title, QStringLiteral("Borrar la nota"));
        EXPECT_EQ(usuario.boxes()[0].default_button, 1);
        EXPECT_EQ(empresa.row_count(), respuesta == 2 ? 1 : 0);
    }
    EXPECT_EQ(w->dw_1()->row_count(), 1) << "the system's note stays";
    EXPECT_EQ(notas_de(demo), 1) << "deleted at the save only";
    w->of_grabar();
    EXPECT_EQ(notas_de(demo), 0);
    EXPECT_EQ(notas_del_sistema(), 1);
    EXPECT_TRUE(w->close());
}

TEST_F(Notas, F11AndF4WorkInTheFirstGridOnlyAndCtrlQClosesFromEither)
{
    w_notas* w = abrir_notas();
    ASSERT_NE(w, nullptr);
    rt::DataWindow& sistema = *w->dw_1();
    rt::DataWindow& empresa = *w->dw_2();

    // F4 inserts and F11 saves, both as posted work: when the key event returns the grid is still
    // unchanged.
    pulsar(sistema, Qt::Key_F4);
    EXPECT_EQ(sistema.row_count(), 1) << "posted";
    rt::Application::process_posted();
    ASSERT_EQ(sistema.row_count(), 2);
    ASSERT_TRUE(escribir(sistema, 2, QStringLiteral("titulo"), QStringLiteral("Nueva")));
    pulsar(sistema, Qt::Key_F11);
    rt::Application::process_posted();
    EXPECT_EQ(notas_del_sistema(), 2);

    pagina(*w, 2);
    // Whatever the page change posted runs first, so that what is seen next comes from the key
    // alone.
    rt::Application::process_posted();
    pulsar(empresa, Qt::Key_F4);
    rt::Application::process_posted();
    EXPECT_EQ(empresa.row_count(), 1);

    // Ctrl+Q as the key event carries it, whatever else is held.
    pulsar(empresa, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_NE(rt::Window::find_open(QStringLiteral("w_notas")), nullptr) << "posted";
    rt::Application::process_posted();
    EXPECT_EQ(rt::Window::find_open(QStringLiteral("w_notas")), nullptr);

    // The first Ctrl+Q closed the window, so it is opened again to try the key from the other
    // grid.
    w = abrir_notas();
    ASSERT_NE(w, nullptr);
    pulsar(*w->dw_1(), Qt::Key_Q);
    rt::Application::process_posted();
    EXPECT_NE(rt::Window::find_open(QStringLiteral("w_notas")), nullptr) << "Q alone is only a letter";
    pulsar(*w->dw_1(), Qt::Key_Q, Qt::ControlModifier);
    rt::Application::process_posted();
    EXPECT_EQ(rt::Window::find_open(QStringLiteral("w_notas")), nullptr);
}

TEST_F(Notas, ARefusedUpdateOrCommitStoresNothingAndKeepsBothGridsPending)
{
    // A commit refused on demand, as a database rule could refuse it.
    ejecutar(QStringLiteral("CREATE EXCEPTION ex_commit_de_prueba 'Cierre rechazado por la prueba'"));
    // The trigger runs at each commit but refuses only in a session whose RECHAZAR is 'S'. The
    // variable belongs to one connection, so those that contar opens are not affected.
    ejecutar(QStringLiteral("CREATE TRIGGER tr_commit_de_prueba ON TRANSACTION COMMIT AS BEGIN "
                            "IF (RDB$GET_CONTEXT('USER_SESSION', 'RECHAZAR') = 'S') THEN EXCEPTION ex_commit_de_prueba; END"));
    // A connection loads the database's triggers when it is made.
    ASSERT_EQ(conexion.manager().of_conectar_dbparm(conexion.database().dbparm()), 1);
    // In the first case the company's note has no title, so the second update fails after the
    // first grid's has run; in the second case both updates pass and the commit fails. pagina is
    // the page that must show afterwards: 2, where the faulty row is, or 1, where the user was.
    const struct {
        const char* que;
        bool commit;          // the commit is refused; else the company's note lacks its title
        const char* titulo;
        int pagina;
    } casos[] = {
        {"second grid's update", false, "Error Tab 2", 2},
        {"commit", true, "Error al guardar", 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        w_notas* w = abrir_notas();
        ASSERT_NE(w, nullptr);
        rt::DataWindow& sistema = *w->dw_1();
        rt::DataWindow& empresa = *w->dw_2();
        // The steps below leave three pending rows: a new and a changed one in the first grid and
        // a new one in the second. The counts of 2 and 1 after the refusal rest on this.
        rt::testing::User::click(*w, QStringLiteral("pb_insertar"));
        ASSERT_TRUE(escribir(sistema, 2, QStringLiteral("titulo"), QStringLiteral("Pendiente")));
        ASSERT_TRUE(escribir(sistema, 1, QStringLiteral("texto"), QStringLiteral("Cambiado")));
        pagina(*w, 2);
        rt::testing::User::click(*w, QStringLiteral("pb_insertar"));
        if (c.commit) {
            ASSERT_TRUE(escribir(empresa, 2, QStringLiteral("titulo"), QStringLiteral("Con título")));
        }
        // Back on page 1, so that finding page 2 after the failed update can only be the work of
        // the save.
        pagina(*w, 1);
        if (c.commit) {
            // This goes through tr() because the variable must be set in the session that will
            // save. It is a function call, so a block is needed to run it, and x merely takes its
            // result.
            ASSERT_EQ(tr().execute(QStringLiteral("EXECUTE BLOCK AS DECLARE x INTEGER; BEGIN "
                                                  "x = RDB$SET_CONTEXT('USER_SESSION', 'RECHAZAR', 'S'); END")),
                      0);
        }
        Answers usuario;
        // No text is given, so this answers whichever box comes; its title and text are checked
        // afterwards.
        usuario.box(1);
        EXPECT_EQ(sistema.trigger_event(QStringLiteral("ue_salvar")).int_or(0), -1);
        ASSERT_EQ(usuario.boxes().size(), 1);
        EXPECT_EQ(usuario.boxes()[0].title, QString::fromLatin1(c.titulo));
        EXPECT_FALSE(usuario.boxes()[0].text.isEmpty());
        const QString esperado = c.commit ? QStringLiteral("Cierre rechazado por la prueba") : QStringLiteral("Falta el dato «título»");
        EXPECT_TRUE(usuario.boxes()[0].text.contains(esperado)) << usuario.boxes()[0].text.toStdString();
        EXPECT_EQ(w->ii_tab_actual, c.pagina);
        // The variable is removed before the commit below, which the trigger would otherwise
        // refuse. In the first case it was not set, and this changes nothing.
        ASSERT_EQ(tr().execute(QStringLiteral("EXECUTE BLOCK AS DECLARE x INTEGER; BEGIN "
                                              "x = RDB$SET_CONTEXT('USER_SESSION', 'RECHAZAR', NULL); END")),
                  0);
        ASSERT_EQ(tr().commit(), 0);

        EXPECT_EQ(notas_del_sistema(), 1) << "the first grid's update went back too";
        EXPECT_EQ(notas_de(demo), 1);
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM notas WHERE CAST(texto AS VARCHAR(100)) = 'Cambiado'")), 0);
        // A failed save must leave the rows marked as modified; if the first grid's marks were
        // cleared after its own update, the second attempt would skip its rows although they were
        // rolled back.
        EXPECT_EQ(sistema.modified_count(), 2);
        EXPECT_EQ(empresa.modified_count(), 1);

        // Mended, the same save writes everything.
        if (!c.commit) {
            ASSERT_TRUE(escribir(empresa, 2, QStringLiteral("titulo"), QStringLiteral("Con título")));
        }
        EXPECT_EQ(sistema.trigger_event(QStringLiteral("ue_salvar")).int_or(0), 1);
        EXPECT_EQ(notas_del_sistema(), 2);
        EXPECT_EQ(notas_de(demo), 2);
        // This and the next statement restore the three notes of SetUp, text included, so the
        // second case can expect the same counts as the first.
        ejecutar(QStringLiteral("DELETE FROM notas WHERE id_nota NOT IN ('NS1', 'NE1', 'NO1')"));
        ejecutar(QStringLiteral("UPDATE notas SET texto = 'Uno' WHERE id_nota = 'NS1'"));
        EXPECT_TRUE(w->close());
    }
}

TEST_F(Notas, TheCompanyGridIsLaidOutLikeTheFirstAndAChangeInEitherGridIsOfferedToBeSavedAtClose)
{
    w_notas* w = abrir_notas();
    ASSERT_NE(w, nullptr);
    w->resize(w->width() + 300, w->height() + 200);
    rt::Application::process_posted();
    // The second grid's page was not showing during the resize, so its layout is read only after
    // it has been shown.
    pagina(*w, 2);
    rt::Application::process_posted();
    EXPECT_EQ(w->dw_2()->x(), w->dw_1()->x());
    EXPECT_EQ(w->dw_2()->y(), w->dw_1()->y());
    // The page measures in pixels and the grid in the window's units, so the page is converted
    // first. A page 1000 units wide accepts a grid from 988 to 992: 10 less, with 2 of tolerance.
    EXPECT_NEAR(w->dw_2()->width(), rt::Units::from_px_x(w->tabpage_1()->width()) - 10, 2);
    EXPECT_NEAR(w->dw_2()->height(), rt::Units::from_px_y(w->tabpage_1()->height()) - 10, 2);

    // Only the company's grid holds a change: closing still asks, and Sí saves it.
    ASSERT_TRUE(escribir(*w->dw_2(), 1, QStringLiteral("titulo"), QStringLiteral("Retitulada")));
    Answers usuario;
    usuario.box(QStringLiteral("¿Desea guardar los cambios antes de cerrar?"), 1);
    EXPECT_TRUE(w->close());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM notas WHERE titulo = 'Retitulada' AND idf_empresa = ?"), {demo}), 1);
}
