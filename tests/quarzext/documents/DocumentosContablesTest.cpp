/*
 * Drives the accounting document entry window as a user does, through its cells, buttons and keys,
 * and checks the outcome on screen, in the database and, in some tests, in the log. A test opens
 * the window through the fixture, types into the header grid dw_2 and the lines grid dw_3, and
 * saves with F11, the second button or of_salvar(). Boxes and modal windows are answered by an
 * Answers object, which gets its answers before the action that raises them. Actions can leave
 * posted work behind, so it is run before results that depend on it are checked. The period a
 * window opens on follows from a fixed clock shared by the whole process.
 */
#include "LibrosDeDocumentos.h"

#include "accounting/ReintentoPorConflicto.h"
#include "core/Application.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "db/Transaction.h"
#include "documents/w_documentos_contables.h"
#include "periods/w_proceso_abrir_cerrar_periodos.h"
#include "queries/w_consulta_y_reversion_de_documentos.h"
#include "dw/view/DataWindow.h"
#include "sheets/u_boton_imagen.h"
#include "sheets/vo_botones_documentos_contables.h"
#include "support/accesibilidad.h"
#include "support/celdas.h"
#include "support/consultas.h"
#include "support/esperar.h"
#include "support/registro_de_prueba.h"
#include "taxforms/u_dw_iva_de_documento.h"
#include "taxforms/w_iva_de_documento.h"
#include "testing/Answers.h"
#include "testing/User.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QTimer>

#include <chrono>
#include <functional>
#include <thread>

namespace {

using rt::testing::Answers;

// Adds the window's own steps to the books the base fixture prepares. The helpers that only need a
// window or a grid are static; compra_de_enero and con_numero are not, as they work on the
// fixture's period and company. The helpers hold the typing steps several tests share, so a change
// in how a document is entered is made here once.
class DocumentosContables : public LibrosDeDocumentos {
protected:
    // Mid-December of the demo's year: the window opens on its month, as on a working day.
    void SetUp() override
    {
        // The base set-up runs before the clock is fixed, so only what follows sees 15 December. A
        // test that needs another day calls hoy() again before it opens the window, because the
        // window chooses its period while opening.
        LibrosDeDocumentos::SetUp();
        hoy(QDate(ano, 12, 15));
    }
    void TearDown() override
    {
        // The clock is static state, so a date left fixed would carry over into whatever test runs
        // next in the same process. It is released before the base class takes its books down.
        rt::Clock::set_fixed(std::nullopt);
        LibrosDeDocumentos::TearDown();
    }
    // The time is set along with the date, at 09:00, so a test gives the same result at whatever
    // hour it runs. The date holds until the next call or until TearDown releases it.
    static void hoy(const QDate& fecha) { rt::Clock::set_fixed(QDateTime(fecha, QTime(9, 0))); }
    // Opens document entry by class name, with a document key or none, as its callers do.
    static w_documentos_contables* abrir(const QString& llave = QString())
    {
        // The cast yields null both when no window was opened and when the one opened is of
        // another class, so a caller has to check the pointer before using it. The test without a
        // company relies on that null as its expected result.
        return dynamic_cast<w_documentos_contables*>(rt::Window::open_with_parm(QStringLiteral("w_documentos_contables"), llave));
    }
    // Sends the key straight to the given grid, wherever the keyboard focus is, then runs what the
    // window posted in response. Without that second step a check right after the key could still
    // see the state before it. Tests about the focus itself use pulsar() instead.
    static void tecla(rt::DataWindow& dw, int qt_key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        rt::testing::User::key(dw, qt_key, mods);
        rt::Application::process_posted();
    }
    // Buttons are numbered from 1, as the bar numbers them: the tests use 1 for a new document, 2
    // to save and 3 to delete. The posted work is run before returning, so the lists and totals
    // can be read at once.
    static void boton(w_documentos_contables& w, int n)
    {
        rt::testing::User::click(w.uo_botones()->boton(n));
        rt::Application::process_posted();
    }
    // Returns false when the cell does not take the value, be it refused or read-only, and tests
    // expect either result. It does not run posted work itself: where a value computed from the
    // lines is checked next, the caller runs process_posted() first, as escribir_documento does at
    // its end.
    static bool escribir(rt::DataWindow& dw, int fila, const char* columna, const QString& dato)
    {
        return escribir_en_celda(dw, fila, QString::fromLatin1(columna), dato);
    }
    // Types a new document of two lines: cash in the debit, sales in the credit.
    static void escribir_documento(w_documentos_contables& w, const QString& numero, const QString& debe, const QString& haber)
    {
        // Starts from Nuevo, so the document goes into whatever period the window shows, and a
        // test that wants January chooses it beforehand. Unsaved edits would raise the question
        // about changes here, so the caller has to answer it or have none pending.
        boton(w, 1); // Nuevo
        rt::DataWindow& cabecera = *w.dw_2();
        rt::DataWindow& lineas = *w.dw_3();
        // The column holds the type's key, but what is typed is the type's name, as a user does;
        // the cell turns the name into the key.
        EXPECT_TRUE(escribir(cabecera, 1, "idf_tipo_de_documento", QStringLiteral("Partida de diario")));
        EXPECT_TRUE(escribir(cabecera, 1, "numero", numero));
        EXPECT_TRUE(escribir(cabecera, 1, "descripcion", QStringLiteral("Venta al contado")));
        EXPECT_TRUE(escribir(lineas, 1, "cuenta", QStringLiteral("1.1.01.01.001")));
        EXPECT_TRUE(escribir(lineas, 1, "debe", debe));
        tecla(lineas, Qt::Key_F4);
        // The second line exists only if F4 added it, so nothing more is typed without it. A
        // failed ASSERT leaves this helper but not the test that called it, which goes on with a
        // half-typed document and reports further failures of its own.
        ASSERT_EQ(lineas.row_count(), 2);
        EXPECT_TRUE(escribir(lineas, 2, "cuenta", QStringLiteral("4.1.01.01.001")));
        EXPECT_TRUE(escribir(lineas, 2, "haber", haber));
        rt::Application::process_posted();
    }
    // A new purchase of January in a window just opened, its type and number typed.
    w_documentos_contables* compra_de_enero(const QString& numero)
    {
        // Returns null if the window does not open, and the caller checks it. The checks inside
        // are EXPECT rather than ASSERT because a fatal assertion returns without a value, which a
        // function returning a pointer cannot do.
        w_documentos_contables* w = abrir();
        if (!w)
            return nullptr;
        // The period is chosen before Nuevo, since the new document belongs to the period on
        // screen. The fixed date is in December, so without this line the purchase would land
        // there.
        w->ddlb_periodo()->setCurrentIndex(indice_en_la_lista(*w->ddlb_periodo(), enero));
        boton(*w, 1);
        EXPECT_TRUE(escribir(*w->dw_2(), 1, "idf_tipo_de_documento", QStringLiteral("Factura de compra")));
        EXPECT_TRUE(escribir(*w->dw_2(), 1, "numero", numero));
        return w;
    }
    // Types the three lines of a purchase on credit: goods, their VAT and the supplier.
    static void escribir_compra(rt::DataWindow& lineas, const char* mercaderia, const char* iva, const char* total)
    {
        // The first two amounts go to the debit and the third to the credit, so the document
        // balances only if the caller's figures add up: 1020 + 100 = 1120, for instance. The
        // helper does not check this, nor does it set the header's value, which stays with the
        // caller.
        const std::pair<const char*, const char*> partidas[] = {
            {"1.1.03.01.001", mercaderia}, {"1.1.04.01.001", iva}, {"2.1.01.01.001", total}};
        for (int i = 0; i < 3; ++i) {
            // A new document already has one blank line, so F4 is pressed only before the second
            // and the third.
            if (i > 0)
                tecla(lineas, Qt::Key_F4);
            ASSERT_TRUE(escribir(lineas, i + 1, "cuenta", QString::fromLatin1(partidas[i].first)));
            ASSERT_TRUE(escribir(lineas, i + 1, i < 2 ? "debe" : "haber", QString::fromLatin1(partidas[i].second)));
        }
    }
    // Opened and shown, as the user sees it, for the keyboard's tests.
    static w_documentos_contables* abrir_a_la_vista()
    {
        w_documentos_contables* w = abrir();
        if (w) {
            w->widget()->show();
            // Showing alone does not settle where the keyboard goes. Making the window the active
            // one lets QApplication::focusWidget() name a control in it, which pulsar() and foco()
            // depend on.
            QApplication::setActiveWindow(w->widget()->window());
        }
        return w;
    }
    // Closed, what was typed thrown away.
    static void cerrar_sin_guardar(w_documentos_contables& w)
    {
        Answers usuario;
        // The answer, 2 for No, is queued only when there are edits, because the window asks only
        // then. The Answers object is declared before close() and outlives it, so it is in place
        // when the question comes up.
        if (w.of_hay_cambios())
            usuario.box(w_documentos_contables::k_pregunta, 2);
        EXPECT_TRUE(w.close());
    }
    std::int64_t con_numero(const QString& numero)
    {
        // Counts by company and number alone, over all periods and types, so a test using it needs
        // a number that the demo's documents do not carry.
        return contar(QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE idf_empresa = ? AND numero = ?"), {demo, numero});
    }
};

} // namespace

TEST_F(DocumentosContables, WithoutACompanyItSaysSoAndDoesNotOpen)
{
    // The current company is a global that the window reads on opening, so it is cleared before
    // abrir(). The box is expected with its exact text and answered with button 1, and the null
    // pointer shows that no window was left behind it.
    qz::gs_empresa.clear();
    Answers usuario;
    usuario.box(QStringLiteral("Seleccione primero una empresa (Operación ▸ Cambiar empresa)."), 1);
    EXPECT_EQ(abrir(), nullptr);
}

TEST_F(DocumentosContables, ADocumentIsCreatedSavedReopenedByKeyEditedAndDeletedFromTheKeyboard)
{
    // What the statements read: the periods' sums, folded by the window after each write.
    const auto sumas_al_dia = [&](const char* despues_de) {
        // Called after the save, the edit and the deletion, since each of the three has to leave
        // no pending movement and no wrong sum. The trace names the step, as the same two lines
        // would otherwise fail without saying which write was at fault.
        SCOPED_TRACE(despues_de);
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM movimientos_pendientes")), 0);
        EXPECT_EQ(movimientos_errados(tr()), 0);
    };
    w_documentos_contables* w = abrir();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->title().startsWith(QStringLiteral("Documentos contables - Demostración")));
    EXPECT_EQ(w->ddlb_periodo()->currentText(), QStringLiteral("Diciembre de %1").arg(ano)) << "the latest open period";
    const QString diciembre = w->periodo();
    // The list and the table are counted separately, so a list that leaves out documents, or shows
    // those of another period, is noticed before anything is written.
    EXPECT_EQ(w->dw_1()->row_count(), documentos(diciembre));

    // Chooses January, as a user does, and types a document there.
    w->ddlb_periodo()->setCurrentIndex(indice_en_la_lista(*w->ddlb_periodo(), enero));
    ASSERT_EQ(w->periodo(), enero);
    const std::int64_t en_enero = documentos(enero);
    // The same amount is typed in two forms, 1,250.50 and 1250.5. Both have to be read as 1250.50
    // for the difference below to be 0.00 and the document to be accepted.
    escribir_documento(*w, QStringLiteral("P-100"), QStringLiteral("1,250.50"), QStringLiteral("1250.5"));
    EXPECT_EQ(w->st_total_debe()->text(), QStringLiteral("Debe: 1,250.50"));
    EXPECT_EQ(w->st_diferencia()->text(), QStringLiteral("Diferencia: 0.00"));
    w->dw_3()->set_row(1);
    tecla(*w->dw_3(), Qt::Key_F11);
    EXPECT_FALSE(w->es_nuevo());
    const QString llave = w->documento();
    ASSERT_FALSE(llave.isEmpty());
    EXPECT_EQ(documentos(enero), en_enero + 1);
    // One line matches by its debit and the other by its credit, which makes the expected count 2.
    // A count of 1 would mean that one side was stored with another amount.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM detalles_de_documentos WHERE idf_documento_contable = ? AND "
                                    "(debe = 1250.50 OR haber = 1250.50)"),
                     {llave}),
              2);
    EXPECT_EQ(w->dw_1()->row_count(), en_enero + 1) << "the list shows it";
    EXPECT_FALSE(w->of_hay_cambios());
    sumas_al_dia("saved");
    // Closes without any queued answer: after the save nothing is pending, so no question is due.
    // The old pointer is not used again until abrir() has given it the new window.
    EXPECT_TRUE(w->close());
    rt::Application::process_posted();

    // Reopened by its key: its period and the document itself.
    w = abrir(llave);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->periodo(), enero);
    EXPECT_EQ(w->documento(), llave);
    EXPECT_EQ(w->dw_2()->get_item_string(1, u"numero"), QStringLiteral("P-100"));
    ASSERT_EQ(w->dw_3()->row_count(), 2);
    EXPECT_EQ(w->dw_3()->get_item_string(2, u"nombre"), QStringLiteral("Ventas de mercaderías"));

    // Edited: a third line, and the amounts moved; Salvar writes it.
    EXPECT_TRUE(escribir(*w->dw_3(), 1, "debe", QStringLiteral("1000")));
    tecla(*w->dw_3(), Qt::Key_F4);
    EXPECT_TRUE(escribir(*w->dw_3(), 3, "cuenta", QStringLiteral("1.1.01.01.002")));
    EXPECT_TRUE(escribir(*w->dw_3(), 3, "debe", QStringLiteral("250.50")));
    boton(*w, 2);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM detalles_de_documentos WHERE idf_documento_contable = ?"), {llave}), 3);
    // Saving an edited document has to keep its key. A new key would mean that a second document
    // had been written instead of the first being changed.
    EXPECT_EQ(w->documento(), llave);
    sumas_al_dia("edited");

    // Deleted: asked first, No as the default.
    {
        Answers usuario;
        // Button 1 is given without a text, so the box is accepted whatever it says and its text
        // is looked at afterwards. The default button is checked to be 2, No, although the test
        // answers 1: Enter pressed by habit must not delete anything.
        usuario.box(1);
        boton(*w, 3);
        ASSERT_EQ(usuario.boxes().size(), 1);
        EXPECT_EQ(usuario.boxes()[0].default_button, 2);
        EXPECT_TRUE(usuario.boxes()[0].text.startsWith(QStringLiteral("¿Desea borrar el documento")));
    }
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE id_documento_contable = ?"), {llave}), 0);
    EXPECT_EQ(documentos(enero), en_enero);
    sumas_al_dia("deleted");
    EXPECT_TRUE(w->close());
}

TEST_F(DocumentosContables, BadInputIsRefusedAndTheEditsStayOnScreen)
{
    w_documentos_contables* w = abrir();
    ASSERT_NE(w, nullptr);
    const QString periodo = w->periodo();
    const std::int64_t antes = documentos(periodo);
    // The sides differ on purpose: 100 in the debit and 90 in the credit give the 10.00 shown as
    // the difference and the two amounts named by the refusal. The period's documents were counted
    // first, to compare with after the refused save.
    escribir_documento(*w, QStringLiteral("X-1"), QStringLiteral("100"), QStringLiteral("90"));
    EXPECT_EQ(w->st_diferencia()->text(), QStringLiteral("Diferencia: 10.00"));
    {
        Answers usuario;
        usuario.box(QStringLiteral("El documento no cuadra: debe 100.00, haber 90.00."), 1);
        boton(*w, 2);
    }
    EXPECT_EQ(documentos(periodo), antes);
    EXPECT_TRUE(w->es_nuevo());
    EXPECT_EQ(w->dw_3()->get_item_string(2, u"cuenta"), QStringLiteral("4.1.01.01.001")) << "edits kept";

    // Letters, three decimals and a sign are refused by the field and its line; a header
    // account too.
    const QString negativo = QStringLiteral("negativo");
    const struct {
        const char* columna;
        const char* dato;
        QString mensaje; // "negativo": the refusal of a sign in an amount
        const char* titulo;
    } errores[] = {
        {"haber", "noventa", QStringLiteral("El valor «noventa» no es válido para «Haber» en la línea 2."), "Error"},
        {"haber", "100.005", QStringLiteral("El valor «100.005» no es válido para «Haber» en la línea 2: toma hasta 2 decimales."), "Error"},
        {"debe", "-5", negativo, "Dato no válido"},
        {"debe", "-0.00", negativo, "Dato no válido"},
        {"haber", "-", negativo, "Dato no válido"},
        {"cuenta", "1.1.01.01", QStringLiteral("La cuenta 1.1.01.01 tiene subcuentas: escoja una de ellas."), "Dato no válido"},
        {"cuenta", "9.9", QStringLiteral("La cuenta 9.9 no existe en la empresa."), "Dato no válido"},
    };
    for (const auto& e : errores) {
        SCOPED_TRACE(e.dato);
        const QString columna = QString::fromLatin1(e.columna);
        const QString dato = QString::fromUtf8(e.dato);
        Answers usuario;
        usuario.box(e.mensaje == negativo ? w->dw_3()->refusal(2, columna, dato, w_documentos_contables::k_negativo) : e.mensaje, 1);
        // False is the expected result, since the cell must not take the value. The title is
        // compared as well, because the letters and the third decimal come up under «Error», and
        // the signs and the accounts under «Dato no válido».
        EXPECT_FALSE(escribir(*w->dw_3(), 2, e.columna, dato));
        EXPECT_EQ(usuario.boxes().value(0).title, QString::fromUtf8(e.titulo));
        // Puts the stored value back into the cell's edit after the refusal: for the credit that
        // is the 90 typed before. Otherwise the refused text would still be waiting there when the
        // next case moves to another column.
        w->dw_3()->set_text(w->dw_3()->get_item_string(2, columna));
    }

    // The period closed by another station meanwhile: refused by its name, edits kept.
    EXPECT_TRUE(escribir(*w->dw_3(), 2, "haber", QStringLiteral("100")));
    // A connection of its own stands for the other station. It commits the closing, so the change
    // is visible outside its transaction, and the window is told nothing about it: it still takes
    // the period for open when F11 is pressed.
    std::unique_ptr<rt::Transaction> otra_estacion = conexion.database().connect();
    ASSERT_EQ(otra_estacion->execute(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = 'N' WHERE id_periodo_mensual = ?"), {periodo}), 0);
    ASSERT_EQ(otra_estacion->commit(), 0);
    {
        Answers usuario;
        usuario.box(QStringLiteral("El período «%1» está cerrado: no se pueden grabar ni cambiar sus documentos.")
                        .arg(texto(QStringLiteral("SELECT nombre FROM periodos_mensuales WHERE id_periodo_mensual = ?"), {periodo})),
                    1);
        tecla(*w->dw_3(), Qt::Key_F11);
    }
    EXPECT_EQ(documentos(periodo), antes);
    // The counter is compared with the number of documents counted at the start. A counter that
    // had moved on while the document was refused would leave a gap in the period's numbering.
    EXPECT_EQ(contador(periodo), antes) << "the counter rolled back with the rest";
    EXPECT_EQ(w->dw_2()->get_item_string(1, u"numero"), QStringLiteral("X-1"));
    EXPECT_FALSE(w->editable()) << "the closed period turned read-only";
    EXPECT_FALSE(w->cb_agregar_linea()->isEnabled());
    EXPECT_TRUE(w->close()) << "nothing left that could be saved: no question";
}

TEST_F(DocumentosContables, AClosedPeriodIsReadOnlyAndAnUnknownKeyShowsTheList)
{
    // Declared outside the block so that the window outlives the Answers object, which is needed
    // only for the box about the key that was not found. That box does not stop the opening: the
    // window still comes up on its usual period, with its list.
    w_documentos_contables* w = nullptr;
    {
        Answers usuario;
        usuario.box(QStringLiteral("No se encontró el documento."), 1);
        w = abrir(QStringLiteral("no-existe"));
    }
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->ddlb_periodo()->currentText(), QStringLiteral("Diciembre de %1").arg(ano));
    EXPECT_GT(w->dw_1()->row_count(), 0);

    w->ddlb_periodo()->setCurrentIndex(indice_en_la_lista(*w->ddlb_periodo(), febrero));
    EXPECT_EQ(w->periodo(), febrero);
    EXPECT_FALSE(w->periodo_abierto());
    EXPECT_EQ(w->st_estado()->text(), QStringLiteral("Período cerrado: sus documentos solo se pueden consultar."));
    // The three buttons that change something, for a new document, saving and deleting, are off
    // while the period is closed.
    for (int n : {1, 2, 3})
        EXPECT_FALSE(w->uo_botones()->boton(n)->isEnabled()) << n;
    // A line has to exist for the next check to mean anything: in an empty grid the cell could not
    // be written either, and the refusal would say nothing about the period being read-only.
    ASSERT_GT(w->dw_3()->row_count(), 0);
    EXPECT_FALSE(escribir(*w->dw_3(), 1, "descripcion", QStringLiteral("cambio"))) << "read-only";
    EXPECT_FALSE(w->of_hay_cambios());
    EXPECT_TRUE(w->close());
}

TEST_F(DocumentosContables, PendingEditsAreGuardedWhenTheDocumentChangesOrTheWindowCloses)
{
    w_documentos_contables* w = abrir();
    ASSERT_NE(w, nullptr);
    // The test walks through the first three documents of the list, one for each way of leaving an
    // edited document, so three are the minimum.
    ASSERT_GE(w->dw_1()->row_count(), 3);
    const QString primero = w->documento();
    const QString original = w->dw_2()->get_item_string(1, u"descripcion");
    EXPECT_TRUE(escribir(*w->dw_2(), 1, "descripcion", QStringLiteral("Descripción nueva")));
    {
        Answers usuario;
        // Button 3 cancels, so both the document and the edit have to be as before. The row change
        // is followed by process_posted(), as the window handles the move in posted work; without
        // it the checks could run before the question was asked.
        usuario.box(w_documentos_contables::k_pregunta, 3); // Cancelar: stays
        w->dw_1()->set_row(2);
        rt::Application::process_posted();
    }
    EXPECT_EQ(w->documento(), primero);
    EXPECT_EQ(w->dw_2()->get_item_string(1, u"descripcion"), QStringLiteral("Descripción nueva"));
    {
        Answers usuario;
        usuario.box(w_documentos_contables::k_pregunta, 2); // No: moves, the edit goes
        // The same move as the one just cancelled, and it has to ask again: a cancelled move must
        // leave the list able to make it. This time the answer is No, and the database is compared
        // with `original` to show that the edit was dropped and not saved on the way.
        w->dw_1()->set_row(2);
        rt::Application::process_posted();
    }
    EXPECT_NE(w->documento(), primero);
    EXPECT_EQ(texto(QStringLiteral("SELECT descripcion FROM documentos_contables WHERE id_documento_contable = ?"), {primero}), original);

    const QString segundo = w->documento();
    EXPECT_TRUE(escribir(*w->dw_2(), 1, "descripcion", QStringLiteral("Guardada al moverse")));
    {
        Answers usuario;
        usuario.box(w_documentos_contables::k_pregunta, 1); // Sí: saved, then moves
        w->dw_1()->set_row(3);
        rt::Application::process_posted();
    }
    // The save is checked on the document that was left, `segundo`, not on the one now shown. The
    // two checks after it make sure that the list and the document agree on row 3 once the save is
    // done, so the saving did not lose the row the user had chosen.
    EXPECT_EQ(texto(QStringLiteral("SELECT descripcion FROM documentos_contables WHERE id_documento_contable = ?"), {segundo}),
              QStringLiteral("Guardada al moverse"));
    EXPECT_EQ(w->documento(), w->dw_1()->get_item_string(3, u"id_documento_contable"));
    EXPECT_EQ(w->dw_1()->get_row(), 3);

    const QString tercero = w->documento();
    EXPECT_TRUE(escribir(*w->dw_2(), 1, "descripcion", QStringLiteral("Guardada al cerrar")));
    {
        Answers usuario;
        usuario.box(w_documentos_contables::k_pregunta, 1); // Sí: saved, then closed
        EXPECT_TRUE(w->close());
    }
    EXPECT_EQ(texto(QStringLiteral("SELECT descripcion FROM documentos_contables WHERE id_documento_contable = ?"), {tercero}),
              QStringLiteral("Guardada al cerrar"));
}

TEST_F(DocumentosContables, AFailedCommitIsReportedWithTheDatabasesTextAndNothingIsStored)
{
    // A test-only database trigger refuses every COMMIT that would store this number.
    ASSERT_EQ(tr().execute_immediate(QStringLiteral("CREATE EXCEPTION ex_commit_de_prueba 'COMMIT rechazado por la prueba'")), 0);
    // The exception is committed on its own before the trigger that names it is created. The
    // trigger then acts at COMMIT and not at the insert, so the statements of the save succeed and
    // only the very last step fails, which is the path under test.
    ASSERT_EQ(tr().commit(), 0);
    ASSERT_EQ(tr().execute_immediate(QStringLiteral(
                  "CREATE TRIGGER tr_commit_de_prueba ON TRANSACTION COMMIT AS BEGIN "
                  "IF (EXISTS (SELECT 1 FROM documentos_contables WHERE numero = 'RECHAZADO')) THEN EXCEPTION ex_commit_de_prueba; END")),
              0)
        << tr().sql_err_text().toStdString();
    ASSERT_EQ(tr().commit(), 0);

    RegistroDePrueba registro;
    // The user's name is put in front of the log entries, which is what the last checks look for.
    // It is process-wide state, so it is cleared again once the log has been read.
    rt::log_set_user(QStringLiteral("contador"));
    w_documentos_contables* w = abrir();
    ASSERT_NE(w, nullptr);
    const QString periodo = w->periodo();
    const std::int64_t antes = documentos(periodo);
    escribir_documento(*w, QStringLiteral("RECHAZADO"), QStringLiteral("75"), QStringLiteral("75"));
    {
        Answers usuario;
        usuario.box(1);
        boton(*w, 2);
        ASSERT_EQ(usuario.boxes().size(), 1);
        EXPECT_EQ(usuario.boxes()[0].title, QStringLiteral("No se guardó el documento"));
        // The box has to carry the exception's own text, which exists only in the database, so
        // finding it shows that the database's message was passed on and not replaced by a general
        // one.
        EXPECT_TRUE(usuario.boxes()[0].text.contains(QStringLiteral("COMMIT rechazado por la prueba"))) << usuario.boxes()[0].text.toStdString();
    }
    EXPECT_EQ(documentos(periodo), antes);
    // Both the documents and the counter are back at the count taken before the save, so the
    // failed COMMIT was rolled back as a whole.
    EXPECT_EQ(contador(periodo), antes);
    EXPECT_TRUE(w->es_nuevo());
    EXPECT_EQ(w->dw_2()->get_item_string(1, u"numero"), QStringLiteral("RECHAZADO")) << "edits kept";

    // The number changed, the same edits save.
    EXPECT_TRUE(escribir(*w->dw_2(), 1, "numero", QStringLiteral("ACEPTADO")));
    boton(*w, 2);
    EXPECT_EQ(documentos(periodo), antes + 1);
    EXPECT_TRUE(w->close());

    // Support reads both, with the user: the refusal with the database's own words, the save
    // with its company, month and numbers.
    const QString log = registro.text();
    rt::log_set_user({});
    EXPECT_TRUE(log.contains(QStringLiteral("[contador] Cuadro «No se guardó el documento»"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("COMMIT rechazado por la prueba"))) << log.toStdString();
    // The month is left open as `.+`, while the document's number within the period is exact:
    // antes + 1, the next one after those already there. Had the refused attempt used up a number,
    // this pattern would not match.
    EXPECT_TRUE(log.contains(QRegularExpression(QStringLiteral("\\[contador\\] Guardó el documento ACEPTADO \\(No\\. %1\\) de .+, empresa %2")
                                                   .arg(antes + 1)
                                                   .arg(demo))))
        << log.toStdString();
}

// The VAT books print the document's name: a known party's NIT brings it, a typed one stays.
TEST_F(DocumentosContables, AKnownNitBringsThePartysNameUnlessANameWasTyped)
{
    // Only a party with a name will do: with an empty one, a name that was never filled in would
    // compare equal and the test would pass without showing anything.
    const QString nit = texto(QStringLiteral("SELECT FIRST 1 nit FROM clientes_y_proveedores WHERE idf_empresa = ? AND nombre <> '' "
                                             "ORDER BY nit"),
                              {demo});
    ASSERT_FALSE(nit.isEmpty());
    const QString nombre = texto(QStringLiteral("SELECT nombre FROM clientes_y_proveedores WHERE idf_empresa = ? AND nit = ?"), {demo, nit});
    w_documentos_contables* w = abrir();
    ASSERT_NE(w, nullptr);
    escribir_documento(*w, QStringLiteral("NIT-1"), QStringLiteral("100"), QStringLiteral("100"));
    // No name has been typed in this document, so the NIT fills it in. In the second document the
    // name is typed first, and then neither the known NIT nor one that is no party's may replace
    // it.
    EXPECT_TRUE(escribir(*w->dw_2(), 1, "nit", nit));
    EXPECT_EQ(w->dw_2()->get_item_string(1, u"nombre"), nombre);
    tecla(*w->dw_3(), Qt::Key_F11);
    EXPECT_EQ(texto(QStringLiteral("SELECT nombre FROM documentos_contables WHERE idf_empresa = ? AND numero = 'NIT-1'"), {demo}), nombre);

    // Nuevo asks nothing here because the first document has just been saved with F11.
    escribir_documento(*w, QStringLiteral("NIT-2"), QStringLiteral("100"), QStringLiteral("100"));
    EXPECT_TRUE(escribir(*w->dw_2(), 1, "nombre", QStringLiteral("Sucursal Norte")));
    EXPECT_TRUE(escribir(*w->dw_2(), 1, "nit", nit));
    EXPECT_EQ(w->dw_2()->get_item_string(1, u"nombre"), QStringLiteral("Sucursal Norte"));
    EXPECT_TRUE(escribir(*w->dw_2(), 1, "nit", QStringLiteral("9999999-9")));
    EXPECT_EQ(w->dw_2()->get_item_string(1, u"nombre"), QStringLiteral("Sucursal Norte"));
    cerrar_sin_guardar(*w);
}

TEST_F(DocumentosContables, TheVatSplitAcceptedInTheDocumentIsSavedWithItAndReadBackEqual)
{
    w_documentos_contables* w = abrir();
    ASSERT_NE(w, nullptr);
    w->ddlb_periodo()->setCurrentIndex(indice_en_la_lista(*w->ddlb_periodo(), enero));
    escribir_documento(*w, QStringLiteral("IVA-1"), QStringLiteral("122"), QStringLiteral("122"));
    EXPECT_TRUE(escribir(*w->dw_2(), 1, "valor", QStringLiteral("122.00")));

    // INGUAT from the grid's other-taxes menu, at the company's rate of 12%; the side by Ctrl+E.
    Answers usuario;
    // The steps to carry out in the VAT window are registered before the click that opens it, as
    // that window takes over until it is closed. The cast to a reference throws if a window of
    // another class came up, so the steps cannot run on the wrong one.
    usuario.drive(QStringLiteral("w_iva_de_documento"), [](rt::Window& ventana) {
        auto& v = dynamic_cast<w_iva_de_documento&>(ventana);
        rt::DataWindow& g = *v.dw_1();
        EXPECT_EQ(g.get_item_decimal(1, u"valor"), rt::Decimal(122));
        // The menu choice is queued before the click, because the menu opens within the click. The
        // value of 122 then splits into 112 of services and 10 of INGUAT: 112 with its 12 %
        // included is 100 before VAT, and 10 is a tenth of that.
        rt::testing::User::choose_in_popup(QStringLiteral("INGUAT"));
        rt::testing::User::click(g, 1, QStringLiteral("b_impuestos"));
        EXPECT_EQ(g.get_item_decimal(1, u"otros_impuestos"), rt::Decimal(10));
        EXPECT_EQ(g.get_item_decimal(1, u"servicios"), rt::Decimal(112));
        g.set_row(1);
        g.set_column(QStringLiteral("bienes"));
        rt::testing::User::key(g, Qt::Key_E, Qt::ControlModifier);
        EXPECT_TRUE(escribir_en_celda(g, 1, QStringLiteral("galoness"), QStringLiteral("0")));
        rt::testing::User::click(v.pb_ok());
    });
    rt::testing::User::click(w->cb_iva());
    EXPECT_TRUE(usuario.all_used());
    // The VAT window leaves "1" in the shared message once it is accepted. The document then
    // counts as changed: accepting the split alone stores nothing, and F11 below is what writes
    // it.
    EXPECT_EQ(rt::Application::instance().message().string_parm, QStringLiteral("1"));
    EXPECT_TRUE(w->of_hay_cambios());
    tecla(*w->dw_2(), Qt::Key_F11);
    const QString llave = w->documento();
    ASSERT_FALSE(llave.isEmpty());

    // The split is read as one joined string, so a single comparison covers thirteen columns and a
    // value stored in its neighbour's place shows. The order of the columns here has to match the
    // order of the figures expected below. The E at the end is what Ctrl+E chose in the grid.
    const QString guardado = texto_de(tr(), QStringLiteral(
        "SELECT valor || '|' || bienes || '|' || servicios || '|' || importaciones || '|' || exportaciones || '|' || combustibles "
        "|| '|' || otros_impuestos || '|' || galoness || '|' || idps || '|' || idpr || '|' || idpd || '|' || idpo || '|' || "
        "importacion_o_exportacion FROM documentos_contables WHERE id_documento_contable = ?"), {llave});
    EXPECT_EQ(guardado, QStringLiteral("122.00|0.00|112.00|0.00|0.00|0.00|10.00|0.000|4.700000|4.600000|1.300000|0.500000|E"));
    EXPECT_TRUE(w->close());
    rt::Application::process_posted();

    // Read back: the split shows as it was accepted.
    w = abrir(llave);
    ASSERT_NE(w, nullptr);
    const rt::DataWindow& cabecera = *w->dw_2();
    EXPECT_EQ(cabecera.get_item_decimal(1, u"servicios"), rt::Decimal(112));
    EXPECT_EQ(cabecera.get_item_decimal(1, u"otros_impuestos"), rt::Decimal(10));
    EXPECT_EQ(cabecera.get_item_decimal(1, u"idps"), rt::Decimal::parse(u"4.70"));
    EXPECT_EQ(cabecera.get_item_string(1, u"importacion_o_exportacion"), QStringLiteral("E"));
    EXPECT_TRUE(w->close());
}

// Another station holds the period past the lock time-out: the save waits its turn and the
// window says so, with the seconds waited and a Cancel; cancelled, nothing is stored and the
// document stays on screen; saved again, it goes through once the other station is done.
TEST_F(DocumentosContables, ASaveWaitsItsTurnPastTheTimeOutSaysSoAndCanBeCancelled)
{
    // One second instead of the usual wait keeps the test short, and the rollback ends the open
    // transaction so that the new limit is in place before the window works. Both are undone in
    // the same way at the end of the test.
    tr().lock_timeout = 1;
    tr().rollback();
    w_documentos_contables* w = abrir();
    ASSERT_NE(w, nullptr);
    w->ddlb_periodo()->setCurrentIndex(indice_en_la_lista(*w->ddlb_periodo(), enero));
    ASSERT_EQ(w->periodo(), enero);
    escribir_documento(*w, QStringLiteral("P-200"), QStringLiteral("75"), QStringLiteral("75"));
    const std::int64_t antes = contador(enero);
    auto otra_estacion = conexion.database().connect();
    ASSERT_NE(otra_estacion, nullptr);
    // Setting the name to itself changes no data, but the row stays locked as long as this
    // transaction is neither committed nor rolled back. That is what makes the window's save wait.
    ASSERT_EQ(otra_estacion->execute(QStringLiteral("UPDATE periodos_mensuales SET nombre = nombre WHERE id_periodo_mensual = ?"), {enero}), 0);
    {
        // The user reads the box and cancels once it has waited twice the time-out.
        QStringList dicho;
        QTimer usuario_mira;
        usuario_mira.setInterval(50);
        // The click on Salvar does not return while the save is waiting, so the box can only be
        // watched from a timer that fires in the meantime. It looks for a visible progress dialog
        // every 50 ms, notes its text and cancels it at two seconds. The timer is declared after
        // `dicho` and so is destroyed before the list it writes to.
        QObject::connect(&usuario_mira, &QTimer::timeout, [&] {
            for (QWidget* v : QApplication::topLevelWidgets())
                if (auto* espera = qobject_cast<QProgressDialog*>(v); espera && espera->isVisible()) {
                    dicho << espera->labelText();
                    if (espera->labelText().endsWith(QStringLiteral("(2 s)")))
                        espera->cancel();
                }
        });
        usuario_mira.start();
        Answers usuario;
        usuario.box(QStringLiteral("Se canceló la espera: el documento no se guardó."), 1);
        boton(*w, 2);
        ASSERT_TRUE(usuario.all_used());
        EXPECT_EQ(usuario.boxes()[0].title, QStringLiteral("No se guardó el documento"));
        ASSERT_FALSE(dicho.isEmpty());
        // The first text seen has to name one second: the box appears once the time-out of 1 s has
        // passed, not at the very start of the save.
        EXPECT_EQ(dicho.first(), QStringLiteral("Esperando turno: otros usuarios están guardando en el mismo período… (1 s)"));
    }
    EXPECT_TRUE(w->es_nuevo());
    EXPECT_EQ(w->dw_2()->get_item_string(1, u"numero"), QStringLiteral("P-200"));
    EXPECT_EQ(w->dw_3()->row_count(), 2);
    EXPECT_EQ(con_numero(QStringLiteral("P-200")), 0);
    EXPECT_EQ(contador(enero), antes);

    // The other station is done once this save has waited 1.5 s, past its time-out: the save
    // goes through.
    std::thread termina([&] {
        // Waits until the save itself reports 1.5 s of waiting, which is past the time-out of 1 s,
        // so the save has to try again to succeed. If that does not happen within 60 s the check
        // fails, but the lock is released all the same, so the save and the join can still end.
        EXPECT_TRUE(esperar([] { return qz::ReintentoPorConflicto::esperando_ms() >= 1500; }, 60000)) << "the save waits its turn";
        otra_estacion->rollback();
    });
    // The save runs on the main thread, where the window lives, and the lock is let go from the
    // other one. The main thread does not touch otra_estacion until join() has returned, so the
    // connection is never used by both at once.
    boton(*w, 2);
    termina.join();
    EXPECT_FALSE(w->es_nuevo());
    EXPECT_EQ(con_numero(QStringLiteral("P-200")), 1);
    EXPECT_EQ(contador(enero), antes + 1);
    EXPECT_TRUE(w->close());
    tr().lock_timeout = 10;
    tr().rollback();
}

TEST_F(DocumentosContables, ALineIsAddedByItsButtonF4OrPastTheLastCellAndRemovedByButtonOrCtrlDel)
{
    w_documentos_contables* w = abrir();
    ASSERT_NE(w, nullptr);
    boton(*w, 1); // Nuevo: one blank line to start
    rt::DataWindow& lineas = *w->dw_3();
    ASSERT_EQ(lineas.row_count(), 1);
    EXPECT_TRUE(w->cb_agregar_linea()->isEnabled());
    rt::testing::User::click(w->cb_agregar_linea());
    EXPECT_EQ(lineas.row_count(), 1) << "a blank last line is where a new one would go";

    // Each entry is one way of asking for another line. The two that leave the last cell first
    // place the cursor in the credit column, the last of the line; the ones in the lines and the
    // one from the header have to end in the same place.
    const struct {
        const char* como;
        std::function<void()> agregar;
    } formas[] = {
        {"button", [&] { rt::testing::User::click(w->cb_agregar_linea()); }},
        {"F4", [&] { tecla(lineas, Qt::Key_F4); }},
        {"F4 in the header", [&] { tecla(*w->dw_2(), Qt::Key_F4); }},
        {"Tab past the last cell", [&] { lineas.set_column(QStringLiteral("haber")); tecla(lineas, Qt::Key_Tab); }},
        {"Enter past the last cell", [&] { lineas.set_column(QStringLiteral("haber")); tecla(lineas, Qt::Key_Return); }},
    };
    for (const auto& f : formas) {
        SCOPED_TRACE(f.como);
        const int antes = lineas.row_count();
        // The last line has to hold an account before each attempt, since a blank one is not
        // followed by another. Every round adds one line and the grid starts with one, so after
        // the five ways it has six, the last of them blank.
        ASSERT_TRUE(escribir(lineas, antes, "cuenta", QStringLiteral("1.1.01.01.001")));
        f.agregar();
        EXPECT_EQ(lineas.row_count(), antes + 1);
        EXPECT_EQ(lineas.get_row(), antes + 1);
        EXPECT_EQ(lineas.get_column_name(), QStringLiteral("cuenta"));
    }

    // Tab in the last cell of another line, and Shift+Tab, move as they always do.
    const int n = lineas.row_count();
    ASSERT_EQ(lineas.set_row(1), 1);
    ASSERT_EQ(lineas.set_column(QStringLiteral("haber")), 1);
    tecla(lineas, Qt::Key_Tab);
    EXPECT_EQ(lineas.get_row(), 2);
    ASSERT_EQ(lineas.set_row(n - 1), 1);
    ASSERT_EQ(lineas.set_column(QStringLiteral("haber")), 1);
    // The last line is given an account so that a new one could be added after it. With a blank
    // last line the count would stay the same anyway, and Shift+Tab would not be shown to leave it
    // alone.
    ASSERT_TRUE(escribir(lineas, n, "cuenta", QStringLiteral("1.1.01.01.001")));
    ASSERT_EQ(lineas.set_column(QStringLiteral("haber")), 1);
    tecla(lineas, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(lineas.get_column_name(), QStringLiteral("debe"));
    EXPECT_EQ(lineas.row_count(), n);

    // The button and Ctrl+Supr remove the current line.
    ASSERT_EQ(lineas.set_row(1), 1);
    rt::testing::User::click(w->cb_quitar_linea());
    EXPECT_EQ(lineas.row_count(), n - 1);
    ASSERT_EQ(lineas.set_row(1), 1);
    tecla(lineas, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(lineas.row_count(), n - 2);

    Answers usuario;
    usuario.box(w_documentos_contables::k_pregunta, 2);
    EXPECT_TRUE(w->close());
}

TEST_F(DocumentosContables, AnAmountTypedReplacesTheZeroAndAMinusIsRefusedAsTheCellIsLeft)
{
    w_documentos_contables* w = abrir();
    ASSERT_NE(w, nullptr);
    boton(*w, 1);
    rt::DataWindow& lineas = *w->dw_3();
    ASSERT_TRUE(escribir(lineas, 1, "cuenta", QStringLiteral("1.1.01.01.001")));
    // Clicks the cell as a user does instead of setting the column, since what is tested is the
    // state the click leaves the zero in. Typing 250 has to give 250, not the old zero with the
    // new digits added to it.
    rt::testing::User::click(lineas, 1, QStringLiteral("debe"));
    ASSERT_EQ(lineas.get_column_name(), QStringLiteral("debe"));
    rt::testing::User::type(lineas, QStringLiteral("250"));
    EXPECT_EQ(lineas.get_text(), QStringLiteral("250"));
    tecla(lineas, Qt::Key_Tab);
    EXPECT_EQ(lineas.get_item_decimal(1, u"debe"), rt::Decimal(250));
    ASSERT_EQ(lineas.get_column_name(), QStringLiteral("haber"));
    {
        // The minus stays where it was typed, with what follows it, until the cell is left.
        Answers usuario;
        rt::testing::User::type(lineas, QStringLiteral("-40"));
        // The refusal is queued only after this check, so a box raised while the minus was still
        // being typed would be noticed here and not be taken for the one expected on leaving.
        EXPECT_TRUE(usuario.shown().isEmpty());
        usuario.box(lineas.refusal(1, QStringLiteral("haber"), QStringLiteral("-40"), w_documentos_contables::k_negativo), 1);
        tecla(lineas, Qt::Key_Tab);
        EXPECT_TRUE(usuario.all_used());
    }
    EXPECT_EQ(lineas.get_column_name(), QStringLiteral("haber"));
    EXPECT_EQ(lineas.get_text(), QStringLiteral("-40")) << "kept for the correction";
    // What is typed and what is stored differ at this point: the cell shows -40 and the line still
    // holds 0. The correction then replaces the whole text, and accept_text() returns 1 because
    // the value is taken.
    EXPECT_EQ(lineas.get_item_decimal(1, u"haber"), rt::Decimal(0));
    rt::testing::User::retype(lineas, QStringLiteral("40"));
    EXPECT_EQ(lineas.accept_text(), 1);
    EXPECT_EQ(lineas.get_item_decimal(1, u"haber"), rt::Decimal(40));

    Answers usuario;
    usuario.box(w_documentos_contables::k_pregunta, 2);
    EXPECT_TRUE(w->close());
}

// Amounts typed key by key in the lines: read with "." before the decimals and "," between
// thousands in groups of three; what reads two ways, carries a sign, more than the cents or
// more figures than the table holds is refused as the cell is left, by field and line, and
// stays typed for the correction. Nothing is taken or dropped in silence.
TEST_F(DocumentosContables, AmountsTypedInTheLinesAreStoredAsReadOrRefusedByFieldAndLine)
{
    w_documentos_contables* w = abrir_a_la_vista();
    ASSERT_NE(w, nullptr);
    escribir_documento(*w, QStringLiteral("M-1"), QStringLiteral("1"), QStringLiteral("1"));
    rt::DataWindow& lineas = *w->dw_3();
    const QString coma = QStringLiteral("la coma separa los miles en grupos de tres cifras y el punto, los decimales (1,234.56)");
    // The order matters: the accepted values come first and " 12 " is the last of them, so 12 is
    // the value each refused case has to leave in place. A case accepted after it would change
    // what the check on the previous value should expect.
    const struct {
        const char* escrito;
        const char* guardado; // null: refused
        QString porque;
    } casos[] = {
        {"1,234.56", "1234.56", {}},
        {"1234.56", "1234.56", {}},
        {" 12 ", "12.00", {}},
        {"12,34", nullptr, coma},
        {"1,2345", nullptr, coma},
        {"-5", nullptr, w_documentos_contables::k_negativo},
        {"-0", nullptr, w_documentos_contables::k_negativo},
        {"1.005", nullptr, QStringLiteral("toma hasta 2 decimales")},
        {"12345678901234567890", nullptr, QStringLiteral("es demasiado grande: toma hasta 16 cifras antes del punto")},
    };
    for (const char* columna : {"debe", "haber"}) {
        const QString nombre = QString::fromLatin1(columna);
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(columna) + " «" + c.escrito + "»");
            const QString escrito = QString::fromLatin1(c.escrito);
            rt::testing::User::click(lineas, 2, nombre);
            ASSERT_EQ(lineas.get_column_name(), nombre);
            rt::testing::User::retype(lineas, escrito);
            Answers usuario;
            if (!c.guardado)
                usuario.box(lineas.refusal(2, nombre, escrito, c.porque), 1);
            // Leaving the cell is what has the value read, so the key comes after the answer is
            // queued. When the value is refused the cursor stays, which is why row, column and
            // text are compared below.
            tecla(lineas, Qt::Key_Tab, Qt::ShiftModifier); // back: past the last cell a line would be added
            EXPECT_TRUE(usuario.all_used());
            if (c.guardado) {
                EXPECT_EQ(lineas.get_item_decimal(2, nombre), rt::Decimal::parse(QString::fromLatin1(c.guardado)));
                continue;
            }
            // The message is spelled out here although refusal() already built the expected one:
            // that comparison would still hold if the grid worded both wrongly. The value is
            // quoted without its outer blanks, and the column by its label, Debe or Haber.
            EXPECT_EQ(usuario.boxes().value(0).text,
                      QStringLiteral("El valor «%1» no es válido para «%2» en la línea 2: %3.")
                          .arg(escrito.trimmed(), nombre == QLatin1String("debe") ? QStringLiteral("Debe") : QStringLiteral("Haber"), c.porque));
            EXPECT_EQ(lineas.get_row(), 2);
            EXPECT_EQ(lineas.get_column_name(), nombre);
            EXPECT_EQ(lineas.get_text(), escrito) << "kept for the correction";
            EXPECT_EQ(lineas.get_item_decimal(2, nombre), rt::Decimal(12)) << "the value before it stays";
        }
        // Corrected, it is taken.
        rt::testing::User::retype(lineas, QStringLiteral("12"));
        tecla(lineas, Qt::Key_Tab, Qt::ShiftModifier);
    }
    // The document balanced by the keys, and stored as read.
    for (const auto& [fila, columna, monto] : {std::tuple{2, "debe", "0"}, {2, "haber", "1,234.56"}, {1, "debe", "1,234.56"}}) {
        rt::testing::User::click(lineas, fila, QString::fromLatin1(columna));
        rt::testing::User::retype(lineas, QString::fromLatin1(monto));
        tecla(lineas, Qt::Key_Tab, Qt::ShiftModifier);
    }
    {
        // No answer is queued, so the object only records what is shown. An unexpected box makes
        // the check fail with its text as the message.
        Answers nadie;
        tecla(lineas, Qt::Key_F11);
        EXPECT_TRUE(nadie.shown().isEmpty()) << nadie.shown().value(0).text.toStdString();
    }
    EXPECT_EQ(texto_de(tr(), QStringLiteral("SELECT CAST(SUM(l.debe) AS VARCHAR(20)) || ' ' || CAST(SUM(l.haber) AS VARCHAR(20)) "
                                            "FROM detalles_de_documentos l JOIN documentos_contables d ON "
                                            "d.id_documento_contable = l.idf_documento_contable WHERE d.idf_empresa = ? AND d.numero = ?"),
                       {demo, QStringLiteral("M-1")}),
              QStringLiteral("1234.56 1234.56"));
    cerrar_sin_guardar(*w);
}

TEST_F(DocumentosContables, ItOpensOnTodaysMonthWhenOpenElseOnTheLatestOpenMonthNeverOnTheClosingPeriod)
{
    // The closing period open as well: still never chosen by itself.
    ASSERT_EQ(tr().execute(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = 'S' WHERE id_periodo_mensual = ?"), {cierre}), 0);
    ASSERT_EQ(tr().commit(), 0);
    const struct {
        QDate hoy;
        const char* periodo;
    } casos[] = {
        {QDate(ano, 3, 10), "Marzo de %1"},
        {QDate(ano, 12, 31), "Diciembre de %1"},
        {QDate(ano, 2, 10), "Diciembre de %1"},    // February is closed
        {QDate(ano + 1, 1, 5), "Diciembre de %1"}, // the next year has no periods yet
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.hoy.toString(Qt::ISODate).toStdString());
        // The date is changed before the window opens, since the period is chosen then, and each
        // case opens a window of its own.
        hoy(c.hoy);
        w_documentos_contables* w = abrir();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->ddlb_periodo()->currentText(), QString::fromLatin1(c.periodo).arg(ano));
        EXPECT_TRUE(w->close());
    }

    // Asked for by its key, a document of the closing period shows there.
    qz::EscritorDeDocumentos::Documento d = documento();
    // Dated 31 December, a day that belongs to the month of December as well. Only the document's
    // own period can bring the window to the closing one, so a search by date would show up here.
    d.idf_periodo_mensual = cierre;
    d.fecha = QDate(ano, 12, 31);
    ASSERT_EQ(qz::EscritorDeDocumentos(tr()).escribir(d), QString());
    ASSERT_EQ(tr().commit(), 0);
    w_documentos_contables* w = abrir(d.id_documento_contable);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->periodo(), cierre);
    EXPECT_EQ(w->documento(), d.id_documento_contable);
    EXPECT_TRUE(w->close());
}

TEST_F(DocumentosContables, AVoidedDocumentIsShownReadOnlyAndGetsNoLinesBack)
{
    qz::EscritorDeDocumentos::Documento d = documento();
    ASSERT_EQ(qz::EscritorDeDocumentos(tr()).escribir(d), QString());
    // Voided as the tax forms void: lines gone, state "N".
    ASSERT_EQ(tr().execute(QStringLiteral("DELETE FROM detalles_de_documentos WHERE idf_documento_contable = ?"), {d.id_documento_contable}), 0);
    ASSERT_EQ(tr().execute(QStringLiteral("UPDATE documentos_contables SET estado_del_documento = 'N' WHERE id_documento_contable = ?"),
                           {d.id_documento_contable}),
              0);
    ASSERT_EQ(tr().commit(), 0);

    w_documentos_contables* w = abrir(d.id_documento_contable);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->anulado());
    EXPECT_FALSE(w->editable());
    EXPECT_EQ(w->st_estado()->text(), QStringLiteral("Documento anulado: solo se puede consultar."));
    // A voided document does not close the period, so a new one can still be started from it,
    // while saving and the buttons for lines and VAT are off.
    EXPECT_TRUE(w->uo_botones()->boton(1)->isEnabled()) << "Nuevo";
    EXPECT_FALSE(w->uo_botones()->boton(2)->isEnabled()) << "Salvar";
    for (QPushButton* b : {w->cb_agregar_linea(), w->cb_quitar_linea(), w->cb_iva()})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    tecla(*w->dw_3(), Qt::Key_F4);
    EXPECT_EQ(w->dw_3()->row_count(), 0);
    EXPECT_FALSE(escribir(*w->dw_2(), 1, "descripcion", QStringLiteral("Otra vez activo")));
    // Returns 0, nothing to save, as opposed to 1 for a document saved and -1 for a save refused
    // or called off. The count of lines afterwards shows that nothing was written in passing.
    EXPECT_EQ(w->of_salvar(), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM detalles_de_documentos WHERE idf_documento_contable = ?"), {d.id_documento_contable}), 0);
    EXPECT_TRUE(w->close());
}

// A reversed document and its reversal cancel out only together: neither is edited nor
// deleted, in the window (read-only, the status line saying why) or by the writer.
TEST_F(DocumentosContables, AReversedDocumentAndItsReversalAreOnlyShown)
{
    qz::EscritorDeDocumentos::Documento d = documento();
    ASSERT_EQ(qz::EscritorDeDocumentos(tr()).escribir(d), QString());
    qz::EscritorDeDocumentos::Documento r = documento();
    r.numero = qz::EscritorDeDocumentos::numero_de_reversion(d.numero);
    // The reversal is the same document with the sides of each line exchanged, so the two add up
    // to zero on each account. Its number comes from the original's: P-1 gives R-P-1.
    for (auto& l : r.lineas)
        std::swap(l.debe, l.haber);
    // revertir() takes the key of the original along with the mirror, and that link is what the
    // window and the writer later recognise on both documents. Both are committed together before
    // a window opens on either.
    ASSERT_EQ(qz::EscritorDeDocumentos(tr()).revertir(r, d.id_documento_contable), QString());
    ASSERT_EQ(tr().commit(), 0);

    const struct {
        QString llave;
        QString estado;
    } casos[] = {
        {d.id_documento_contable, QStringLiteral("Documento revertido: solo se puede consultar; su reversión lo deja sin efecto.")},
        {r.id_documento_contable, QStringLiteral("Reversión de otro documento: solo se puede consultar.")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.estado.toStdString());
        w_documentos_contables* w = abrir(c.llave);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->en_reversion());
        EXPECT_FALSE(w->editable());
        EXPECT_EQ(w->st_estado()->text(), c.estado);
        for (int n : {2, 3})
            EXPECT_FALSE(w->uo_botones()->boton(n)->isEnabled()) << n;
        EXPECT_FALSE(escribir(*w->dw_3(), 1, "descripcion", QStringLiteral("cambio")));
        EXPECT_EQ(w->of_salvar(), 0);
        EXPECT_TRUE(w->close());

        // The writer is called without the window, since a read-only screen does not protect the
        // books from other callers. The change uses another amount and the document's own key, so
        // it would be a real edit if it were let through. The rollback ends the transaction before
        // the next case.
        qz::EscritorDeDocumentos escritor(tr());
        qz::EscritorDeDocumentos::Documento cambio = documento(rt::Decimal(5));
        cambio.id_documento_contable = c.llave;
        EXPECT_TRUE(escritor.escribir(cambio).contains(QStringLiteral("no se puede cambiar ni borrar")));
        EXPECT_TRUE(escritor.borrar(demo, c.llave).contains(QStringLiteral("no se puede cambiar ni borrar")));
        tr().rollback();
    }
}

// A purchase whose split holds more VAT than its lines move: the save asks first, naming both
// amounts; "No" stores nothing and keeps what was typed, "Sí" stores it with its lines' VAT.
TEST_F(DocumentosContables, AVatSplitThatDisagreesWithTheVatLinesIsAskedAbout)
{
    w_documentos_contables* w = compra_de_enero(QStringLiteral("C-77"));
    ASSERT_NE(w, nullptr);
    rt::DataWindow& cabecera = *w->dw_2();
    rt::DataWindow& lineas = *w->dw_3();
    // The figures balance, 1020 + 100 = 1120, but 100 is not the VAT contained in 1120 at 12 %,
    // which is 120. It is this gap of 20 that the save asks about later.
    escribir_compra(lineas, "1020", "100", "1120");
    ASSERT_TRUE(escribir(cabecera, 1, "valor", QStringLiteral("1120")));
    rt::Application::process_posted();
    EXPECT_EQ(cabecera.get_item_decimal(1, u"iva"), rt::Decimal(100)) << "the header follows the lines' VAT";
    {
        Answers usuario;
        usuario.drive(QStringLiteral("w_iva_de_documento"), [](rt::Window& ventana) {
            auto& v = dynamic_cast<w_iva_de_documento&>(ventana);
            // The whole 1120 is put under goods, which carries 120 of VAT: 1120 / 1.12 = 1000, and
            // the rest is the tax. The lines still move only 100.
            EXPECT_TRUE(escribir_en_celda(*v.dw_1(), 1, QStringLiteral("bienes"), QStringLiteral("1120")));
            rt::testing::User::click(v.pb_ok());
        });
        rt::testing::User::click(w->cb_iva());
        EXPECT_TRUE(usuario.all_used());
    }
    const qint64 antes = documentos(enero);
    {
        Answers usuario;
        usuario.box(2);
        // Answering No gives -1 and leaves the document as new and not stored. The same document
        // is saved again below without retyping, with the other answer as the only difference.
        EXPECT_EQ(w->of_salvar(), -1);
        ASSERT_EQ(usuario.boxes().size(), 1);
        EXPECT_EQ(usuario.boxes()[0].title, QStringLiteral("IVA del documento"));
        EXPECT_TRUE(usuario.boxes()[0].text.contains(QStringLiteral("100.00"))) << usuario.boxes()[0].text.toStdString();
        EXPECT_TRUE(usuario.boxes()[0].text.contains(QStringLiteral("120.00"))) << usuario.boxes()[0].text.toStdString();
    }
    EXPECT_EQ(documentos(enero), antes);
    EXPECT_TRUE(w->es_nuevo());
    {
        Answers usuario;
        usuario.box(1);
        EXPECT_EQ(w->of_salvar(), 1);
    }
    ASSERT_FALSE(w->documento().isEmpty());
    // The VAT stored is the 100.00 of the lines, and the goods stay at the 1120.00 accepted in the
    // split. Saying Sí adjusts neither of them to the other.
    EXPECT_EQ(texto(QStringLiteral("SELECT iva || '|' || bienes FROM documentos_contables WHERE id_documento_contable = ?"), {w->documento()}),
              QStringLiteral("100.00|1120.00"));
    EXPECT_TRUE(w->close());
}

TEST_F(DocumentosContables, TheValueOfABankDocumentIsWhatItsLinesMoveOnTheBank)
{
    // A cheque stored without its value, as older books hold them.
    const QString cheque = texto(QStringLiteral("SELECT FIRST 1 d.id_documento_contable FROM documentos_contables d "
                                                "JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento "
                                                "WHERE d.idf_empresa = ? AND t.nombre_corto = 'CHEQUE' ORDER BY d.fecha DESC"),
                                 {demo});
    ASSERT_FALSE(cheque.isEmpty());
    // Credit minus debit on the bank's account: a cheque takes money out of the bank, so the
    // amount comes out positive. The demo's cheque is compared with it first, to show that the
    // rule holds before the value is removed.
    const QString pagado = texto(QStringLiteral("SELECT SUM(l.haber - l.debe) FROM detalles_de_documentos l JOIN cuentas_contables c "
                                                "ON c.id_cuenta_contable = l.idf_cuenta_contable WHERE l.idf_documento_contable = ? "
                                                "AND c.cuenta = '1.1.01.02.001'"),
                                 {cheque});
    EXPECT_EQ(texto(QStringLiteral("SELECT valor FROM documentos_contables WHERE id_documento_contable = ?"), {cheque}), pagado)
        << "the demo's own cheques carry it";
    ASSERT_EQ(tr().execute(QStringLiteral("UPDATE documentos_contables SET valor = 0 WHERE id_documento_contable = ?"), {cheque}), 0);
    ASSERT_EQ(tr().commit(), 0);

    w_documentos_contables* w = abrir(cheque);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->dw_2()->get_item_decimal(1, u"valor"), rt::Decimal::parse(pagado));
    // The value shown is worked out from the lines and differs from the 0 that is stored, yet it
    // must not count as an edit. Otherwise merely looking at such a cheque would raise the
    // question about unsaved changes.
    EXPECT_FALSE(w->of_hay_cambios()) << "shown, not typed";

    // A new cheque: the value follows its lines as they are typed.
    boton(*w, 1);
    rt::DataWindow& cabecera = *w->dw_2();
    rt::DataWindow& lineas = *w->dw_3();
    ASSERT_TRUE(escribir(cabecera, 1, "idf_tipo_de_documento", QStringLiteral("Cheque")));
    ASSERT_TRUE(escribir(cabecera, 1, "numero", QStringLiteral("CH-9")));
    // The supplier takes the debit and the bank the credit, 500 each. The value is not typed
    // anywhere in this test, so the 500 found in the header and later in the table comes from the
    // bank line.
    ASSERT_TRUE(escribir(lineas, 1, "cuenta", QStringLiteral("2.1.01.01.001")));
    ASSERT_TRUE(escribir(lineas, 1, "debe", QStringLiteral("500")));
    tecla(lineas, Qt::Key_F4);
    ASSERT_TRUE(escribir(lineas, 2, "cuenta", QStringLiteral("1.1.01.02.001")));
    ASSERT_TRUE(escribir(lineas, 2, "haber", QStringLiteral("500")));
    rt::Application::process_posted();
    EXPECT_EQ(cabecera.get_item_decimal(1, u"valor"), rt::Decimal(500));
    boton(*w, 2);
    ASSERT_FALSE(w->es_nuevo());
    EXPECT_EQ(texto(QStringLiteral("SELECT valor FROM documentos_contables WHERE id_documento_contable = ?"), {w->documento()}),
              QStringLiteral("500.00"));
    EXPECT_TRUE(w->close());
}

TEST_F(DocumentosContables, AReversalOrAPeriodClosedElsewhereShowsAtOnce)
{
    // Moves the day into January so that the window opens on the month of the document just
    // written; on the fixture's December date it would show another list.
    hoy(QDate(ano, 1, 20));
    RegistroDePrueba registro;
    qz::EscritorDeDocumentos::Documento d = documento();
    ASSERT_EQ(qz::EscritorDeDocumentos(tr()).escribir(d), QString());
    ASSERT_EQ(tr().commit(), 0);
    w_documentos_contables* w = abrir();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->periodo(), enero);
    const int antes = w->dw_1()->row_count();

    // Reversed in its own window, into January: the list shows the mirror with its own number.
    auto* r = dynamic_cast<w_consulta_y_reversion_de_documentos*>(rt::Window::open(QStringLiteral("w_consulta_y_reversion_de_documentos")));
    ASSERT_NE(r, nullptr);
    r->ddlb_tipo()->setCurrentIndex(r->ddlb_tipo()->findText(QStringLiteral("PARTIDA")));
    r->sle_numero()->setText(d.numero);
    ASSERT_EQ(r->of_buscar(), 1);
    r->em_fecha()->setDate(QDate(ano, 1, 31));
    {
        Answers usuario;
        // Two boxes come up one after the other and each gets button 1. Their texts are not
        // compared here, but all_used() makes sure that both were shown.
        usuario.box(1).box(1);
        rt::testing::User::click(*r, QStringLiteral("pb_revertir"));
        EXPECT_TRUE(usuario.all_used());
    }
    rt::Application::process_posted();
    // The count taken before already includes the original, so one more row is the reversal alone.
    // The entry window was not touched in between: it learned of the change from the other window,
    // through work run by process_posted().
    EXPECT_EQ(w->dw_1()->row_count(), antes + 1);
    EXPECT_GT(fila_con(*w->dw_1(), QStringLiteral("numero"), QStringLiteral("R-P-1")), 0);
    EXPECT_TRUE(r->close());

    // January closed in this program's closing window: read-only as soon as it is done.
    auto* c = dynamic_cast<w_proceso_abrir_cerrar_periodos*>(rt::Window::open(QStringLiteral("w_proceso_abrir_cerrar_periodos")));
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->dw_1()->set_row(fila_con(*c->dw_1(), QStringLiteral("id_periodo_mensual"), enero)), 1);
    {
        Answers usuario;
        usuario.box(QStringLiteral("¿Está seguro que desea cerrar el período?"), 1);
        rt::testing::User::click(c->uo_1()->boton(1));
        EXPECT_TRUE(usuario.all_used());
    }
    rt::Application::process_posted();
    // The entry window is still the one opened at the start and nothing was done in it, so the
    // closing reached it by itself. The period's name in the list gains «(cerrado)» as well.
    EXPECT_FALSE(w->periodo_abierto());
    EXPECT_FALSE(w->editable());
    EXPECT_EQ(w->st_estado()->text(), QStringLiteral("Período cerrado: sus documentos solo se pueden consultar."));
    EXPECT_EQ(w->ddlb_periodo()->currentText(), QStringLiteral("Enero de %1 (cerrado)").arg(ano));
    EXPECT_TRUE(c->close());
    // Both in the log, with the company and the numbers they touched.
    const QString log = registro.text();
    EXPECT_TRUE(log.contains(QStringLiteral("Revirtió el documento")) && log.contains(QStringLiteral("empresa %1").arg(demo)))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Cerró el período Enero de %1, empresa %2").arg(ano).arg(demo))) << log.toStdString();

    // March closed by another station: the user's first click in the lines finds it closed.
    w->ddlb_periodo()->setCurrentIndex(w->ddlb_periodo()->findText(QStringLiteral("Marzo de %1").arg(ano)));
    ASSERT_TRUE(w->editable());
    ASSERT_GT(w->dw_3()->row_count(), 0);
    // Unlike the closing above, this one goes through another connection and tells the program
    // nothing, so the window still believes March to be open. The click in the lines is what makes
    // it look again, before anything can be typed.
    std::unique_ptr<rt::Transaction> otra_estacion = conexion.database().connect();
    ASSERT_EQ(otra_estacion->execute(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = 'N' WHERE idf_empresa = ? "
                                                    "AND mes = ? AND correlativo = 3"),
                                     {demo, QDate(ano, 3, 1)}),
              0);
    ASSERT_EQ(otra_estacion->commit(), 0);
    rt::testing::User::click(*w->dw_3(), 1, QStringLiteral("descripcion"));
    EXPECT_FALSE(w->editable());
    EXPECT_EQ(w->ddlb_periodo()->currentText(), QStringLiteral("Marzo de %1 (cerrado)").arg(ano));
    EXPECT_FALSE(escribir(*w->dw_3(), 1, "descripcion", QStringLiteral("cambio"))) << "read-only";
    EXPECT_TRUE(w->close());
}

namespace {

// The key pressed where the keyboard is, as the user presses it, and what it posted run.
void pulsar(int qt_key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // Sends the key to whichever control has the focus, unlike tecla(), which names its grid. It
    // therefore needs the window shown and active, as abrir_a_la_vista() leaves it, or there may
    // be no control to receive the key.
    rt::testing::User::key(QApplication::focusWidget(), qt_key, mods);
    rt::Application::process_posted();
}

// Where the keyboard is: a grid by its cell ("dw_2.numero"), else the control's object name.
QString foco(w_documentos_contables& w)
{
    QWidget* f = QApplication::focusWidget();
    if (!f)
        return QStringLiteral("nada");
    // A grid's cell is edited in a widget inside the grid, so the focus counts as the grid's when
    // it is on the grid itself or on anything below it. The column is then asked of the grid; the
    // list dw_1 is expected with none, as "dw_1.".
    for (rt::DataWindow* dw : {w.dw_1(), w.dw_2(), w.dw_3(), w.dw_aplicaciones()})
        if (f == dw->widget() || dw->widget()->isAncestorOf(f))
            return QString::fromLatin1(dw == w.dw_1() ? "dw_1." : dw == w.dw_2() ? "dw_2." : dw == w.dw_3() ? "dw_3." : "dw_aplicaciones.") +
                   dw->get_column_name();
    // The bar's buttons are told apart by their position and not by an object name, giving
    // "boton_1" to "boton_5" as the tests expect them.
    for (int n = 1; n <= 5; ++n)
        if (f == w.uo_botones()->boton(n))
            return QStringLiteral("boton_%1").arg(n);
    return f->objectName();
}

} // namespace

TEST_F(DocumentosContables, TabWalksTheWindowInReadingOrderAndCtrlTabLeavesTheLines)
{
    w_documentos_contables* w = abrir_a_la_vista();
    ASSERT_NE(w, nullptr);
    // The focus may arrive only after the window system has activated the window, so it is waited
    // for instead of being checked once. The walk below counts from this list, and starting
    // elsewhere would shift each step.
    ASSERT_TRUE(rt::testing::User::wait_until([&] { return foco(*w) == u"ddlb_periodo"; })) << foco(*w).toStdString();
    ASSERT_TRUE(w->editable()) << "December's first document, open";

    // The order expected for each Tab, starting after the period's list: the VAT button, the list
    // of documents, the header's fields and the first line's cells. A field added to the header or
    // the lines has to be added here in its place.
    const QStringList adelante = {
        "cb_iva", "dw_1.", "dw_2.idf_tipo_de_documento", "dw_2.numero", "dw_2.fecha", "dw_2.descripcion", "dw_2.valor",
        "dw_2.nit", "dw_2.nombre", "dw_3.cuenta", "dw_3.descripcion", "dw_3.debe", "dw_3.haber"};
    for (const QString& esperado : adelante) {
        pulsar(Qt::Key_Tab);
        EXPECT_EQ(foco(*w), esperado);
    }
    // The lines keep Tab for their cells; Ctrl+Tab goes on to their buttons, Tab to the bar.
    pulsar(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(foco(*w), QStringLiteral("cb_agregar_linea"));
    // The walk ends on the period's list, where it began, so the order is a closed ring with no
    // control left out of reach between the lines and the start.
    for (const char* esperado : {"cb_quitar_linea", "boton_1", "boton_2", "boton_3", "boton_4", "boton_5", "ddlb_periodo"}) {
        pulsar(Qt::Key_Tab);
        EXPECT_EQ(foco(*w), QString::fromLatin1(esperado));
    }
    // Back from the header's first field to the list.
    w->dw_2()->set_column(QStringLiteral("idf_tipo_de_documento"));
    w->dw_2()->set_focus();
    pulsar(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(foco(*w), QStringLiteral("dw_1."));
    cerrar_sin_guardar(*w);
}

TEST_F(DocumentosContables, CtrlNStartsADocumentFromEveryControlWithTheKeyboardOnItsType)
{
    w_documentos_contables* w = abrir_a_la_vista();
    ASSERT_NE(w, nullptr);
    QWidget* ventana = w->widget()->window();
    ASSERT_GE(w->dw_1()->row_count(), 2);
    // Every control the keyboard can reach, on a saved document and on a new one.
    QList<QWidget*> controles;
    // Takes the controls that are visible, enabled and reachable with Tab, and leaves out those
    // that hand their focus on to another, which would only repeat that one. The minimum of ten
    // below keeps an empty search from passing as a success.
    for (QWidget* c : w->widget()->findChildren<QWidget*>())
        if (c->isVisible() && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus) && !c->focusProxy())
            controles << c;
    ASSERT_GE(controles.size(), 10);
    for (QWidget* control : std::as_const(controles)) {
        SCOPED_TRACE(control->objectName().isEmpty() ? control->metaObject()->className() : control->objectName().toStdString());
        // The saved document comes first, and the new one started from it is then the starting
        // point of the second round. That one has text typed into it, so the question about
        // changes is due before it can be left.
        for (const bool nuevo : {false, true}) {
            Answers usuario;
            if (w->of_hay_cambios())
                usuario.box(w_documentos_contables::k_pregunta, 2);
            if (!nuevo) { // a saved one on screen
                // Goes to the other of the first two rows, since choosing the row that is already
                // current would not load a document. That is why the list has to hold at least
                // two.
                w->dw_1()->set_row(w->dw_1()->get_row() == 1 ? 2 : 1);
                ASSERT_FALSE(w->es_nuevo());
            }
            control->setFocus();
            QApplication::processEvents();
            // The key goes to the window as the system would deliver it and not to a chosen
            // control, so the shortcut has to work from wherever the focus was just put.
            rt::testing::User::system_key(ventana, Qt::Key_N, Qt::ControlModifier);
            rt::Application::process_posted();
            EXPECT_TRUE(w->es_nuevo());
            EXPECT_EQ(foco(*w), QStringLiteral("dw_2.idf_tipo_de_documento"));
            // What follows goes into the new document, never into the one shown before.
            rt::testing::User::system_type(ventana, QStringLiteral("Pa"));
            rt::Application::process_posted();
            EXPECT_TRUE(w->es_nuevo());
        }
    }
    cerrar_sin_guardar(*w);
}

// The type's name typed into Tipo chooses that type, not a longer name listed before it: the
// credit sale ("Factura de venta") is not saved as a cash sale ("… al contado"), which has no
// receivables side.
TEST_F(DocumentosContables, TheTypesNameTypedChoosesThatTypeNotALongerOneListedBefore)
{
    w_documentos_contables* w = abrir_a_la_vista();
    ASSERT_NE(w, nullptr);
    QWidget* ventana = w->widget()->window();
    const int intervalo = QApplication::keyboardInputInterval();
    // Lists that search by typing start over when the pause between two keys passes this interval,
    // and on a slow machine a long name would then be cut into pieces. A day is 86,400,000 ms,
    // which fits in an int. The setting belongs to the whole application, so it is put back at the
    // end.
    QApplication::setKeyboardInputInterval(24 * 3600 * 1000); // however slowly the keys come
    const struct {
        const char* escrito;
        const char* tipo; // the name of the type chosen
    } casos[] = {
        {"Factura de venta", "Factura de venta"},
        {"factura de VENTA", "Factura de venta"},
        {"Factura de venta al", "Factura de venta al contado"},
        {"Factura de exportacion", "Factura de exportación"},
        {"Factura de", "Factura de venta"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.escrito);
        {
            Answers usuario;
            if (w->of_hay_cambios())
                usuario.box(w_documentos_contables::k_pregunta, 2);
            rt::testing::User::system_key(ventana, Qt::Key_N, Qt::ControlModifier);
            rt::Application::process_posted();
        }
        ASSERT_EQ(foco(*w), QStringLiteral("dw_2.idf_tipo_de_documento"));
        rt::testing::User::system_type(ventana, QString::fromUtf8(c.escrito));
        // Tab leaves the cell, which is when the choice is taken into the row. The key stored is
        // then compared with the one the database has for the type's exact name, so the outcome
        // does not depend on the order of the list.
        rt::testing::User::system_key(ventana, Qt::Key_Tab);
        rt::Application::process_posted();
        EXPECT_EQ(w->dw_2()->get_item_string(1, u"idf_tipo_de_documento"),
                  texto(QStringLiteral("SELECT id_tipo_de_documento FROM tipos_de_documento WHERE idf_empresa = ? AND nombre = ?"),
                        {demo, QString::fromUtf8(c.tipo)}));
    }
    QApplication::setKeyboardInputInterval(intervalo);
    cerrar_sin_guardar(*w);
}

// A question from a key, answered from the keyboard: the next keys go where the focus is, as
// typed, and the document is stored with them.
TEST_F(DocumentosContables, WhatIsTypedAfterAQuestionIsStoredAsTyped)
{
    w_documentos_contables* w = abrir_a_la_vista();
    ASSERT_NE(w, nullptr);
    QWidget* ventana = w->widget()->window();
    // Each case writes a document, presses a key that asks, answers from the keyboard, types on
    // and saves. The last two fields have defaults, so a case gives them only when it needs text
    // typed before the key.
    const struct {
        const char* caso;
        const char* numero;
        int tecla; // pressed with `mods` in `donde` of the first line or the header
        Qt::KeyboardModifiers mods;
        const char* donde;
        QString pregunta;
        int respuesta; // the key that answers
        int boton;     // the button it presses
        const char* escrito_en; // null: where the keyboard was when the key was pressed
        const char* escrito;
        const char* guardado; // SQL of what is stored, by the document's number
        const char* esperado;
        const char* debe = "1250.5"; // of the first line as the document was written first
        const char* antes = nullptr;  // typed at the end of what is there before the key
    } casos[] = {
        {"Ctrl+N asks, n answers No", "P-301", Qt::Key_N, Qt::ControlModifier, "dw_2.descripcion", w_documentos_contables::k_pregunta,
         Qt::Key_N, 2, "dw_2.descripcion", "Gastos de oficina pagados de caja chica",
         "SELECT descripcion FROM documentos_contables WHERE idf_empresa = ? AND numero = ?",
         "Gastos de oficina pagados de caja chica"},
        {"Ctrl+N asks while typing, Escape cancels", "P-302", Qt::Key_N, Qt::ControlModifier, "dw_2.descripcion",
         w_documentos_contables::k_pregunta, Qt::Key_Escape, 3, nullptr, " y papeleria",
         "SELECT descripcion FROM documentos_contables WHERE idf_empresa = ? AND numero = ?", "Venta al contado y papeleria"},
        {"Ctrl+N asks after some typing, Enter on Cancelar: typing goes on at the caret", "P-304", Qt::Key_N,
         Qt::ControlModifier, "dw_2.descripcion", w_documentos_contables::k_pregunta, Qt::Key_Return, 3, nullptr, " continua",
         "SELECT descripcion FROM documentos_contables WHERE idf_empresa = ? AND numero = ?",
         "Venta al contado y sigue continua", "1250.5", " y sigue"},
    };
    const auto ir = [&](const QString& donde) {
        // The place is written as grid and column, "dw_2.descripcion" for instance: the part
        // before the dot picks the header or the lines, the part after it the column. It goes to
        // row 1 in either grid.
        rt::DataWindow& dw = donde.startsWith(u"dw_2") ? *w->dw_2() : *w->dw_3();
        dw.set_row(1);
        dw.set_column(donde.section(u'.', 1));
        dw.set_focus();
        QApplication::processEvents();
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        {
            Answers usuario;
            if (w->of_hay_cambios())
                usuario.box(w_documentos_contables::k_pregunta, 2);
            escribir_documento(*w, QString::fromLatin1(c.numero), QString::fromLatin1(c.debe), QStringLiteral("1250.5"));
        }
        ir(QString::fromLatin1(c.donde));
        rt::testing::User::system_key(ventana, Qt::Key_End); // at the end of what is there, as while typing
        if (c.antes)
            rt::testing::User::system_type(ventana, QString::fromLatin1(c.antes));
        {
            Answers usuario;
            // The key is held down when the question comes up and is let go only there, as happens
            // with a real keyboard. The release must not be taken as part of the answer, which is
            // pressed next on the box itself. This is also why the key is sent below with
            // system_press() and not with system_key().
            usuario.box(c.pregunta, c.boton, [&](QWidget* arriba) {
                // Let go while the question comes up, then answer it.
                rt::testing::User::system_release(ventana, c.tecla, c.mods);
                rt::testing::User::system_key(arriba, c.respuesta);
            });
            rt::testing::User::system_press(ventana, c.tecla, c.mods);
            rt::Application::process_posted();
            EXPECT_TRUE(usuario.all_used());
        }
        // After No the earlier document is gone and a new, empty one is on screen, so it needs its
        // type, number and two lines before it can be stored. After Cancelar the first document is
        // still there and nothing has to be retyped.
        if (c.boton == 2) { // a new document: what the keys do not type
            EXPECT_TRUE(escribir(*w->dw_2(), 1, "idf_tipo_de_documento", QStringLiteral("Partida de diario")));
            EXPECT_TRUE(escribir(*w->dw_2(), 1, "numero", QString::fromLatin1(c.numero)));
            EXPECT_TRUE(escribir(*w->dw_3(), 1, "cuenta", QStringLiteral("1.1.01.01.001")));
            EXPECT_TRUE(escribir(*w->dw_3(), 1, "debe", QStringLiteral("1250.5")));
            tecla(*w->dw_3(), Qt::Key_F4);
            EXPECT_TRUE(escribir(*w->dw_3(), 2, "cuenta", QStringLiteral("4.1.01.01.001")));
            EXPECT_TRUE(escribir(*w->dw_3(), 2, "haber", QStringLiteral("1250.5")));
        }
        QApplication::setActiveWindow(ventana);
        // With no place given, the typing goes on wherever the question left the keyboard. In the
        // third case the description goes from «Venta al contado» to «… y sigue» before the key
        // and to «… y sigue continua» after it, so the caret has to be back at the end with
        // nothing selected.
        if (c.escrito_en)
            ir(QString::fromLatin1(c.escrito_en));
        Answers nadie;
        rt::testing::User::system_type(ventana, QString::fromLatin1(c.escrito));
        rt::testing::User::system_key(ventana, Qt::Key_F11);
        rt::Application::process_posted();
        // F11 has to save without any box: a stray letter taken by the wrong control, or a field
        // left half-typed, would raise one here.
        EXPECT_TRUE(nadie.shown().isEmpty()) << nadie.shown().value(0).text.toStdString();
        EXPECT_EQ(texto_de(tr(), QString::fromLatin1(c.guardado), {demo, QString::fromLatin1(c.numero)}), QString::fromLatin1(c.esperado));
    }
    cerrar_sin_guardar(*w);
}

TEST_F(DocumentosContables, EscapeLeavesAnUntouchedNewDocumentWithoutAskingAndAsksOnceSomethingWasTyped)
{
    w_documentos_contables* w = abrir_a_la_vista();
    ASSERT_NE(w, nullptr);
    pulsar(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(w->es_nuevo());
    EXPECT_FALSE(w->of_hay_cambios()) << "the offered date is not the user's change";
    ASSERT_TRUE(escribir(*w->dw_2(), 1, "descripcion", QStringLiteral("Compra de papelería")));
    EXPECT_TRUE(w->of_hay_cambios());
    {
        Answers usuario;
        usuario.box(w_documentos_contables::k_pregunta, 3); // Cancelar: the document stays
        pulsar(Qt::Key_Escape);
        EXPECT_TRUE(usuario.all_used());
    }
    // The pointer is compared with the window found by name before it is used, since Escape could
    // have closed it had the answer not been respected.
    ASSERT_EQ(rt::Window::find_open(QStringLiteral("w_documentos_contables")), w);
    EXPECT_EQ(w->dw_2()->get_item_string(1, u"descripcion"), QStringLiteral("Compra de papelería"));
    {
        Answers usuario;
        usuario.box(w_documentos_contables::k_pregunta, 2); // No: the typed one goes
        pulsar(Qt::Key_N, Qt::ControlModifier);
    }
    ASSERT_TRUE(w->es_nuevo());
    // No answer is queued for this Escape: the document was started a moment ago with Ctrl+N and
    // nothing was typed in it. An empty record of boxes together with no window found shows that
    // it closed without asking.
    Answers usuario;
    pulsar(Qt::Key_Escape);
    EXPECT_TRUE(usuario.boxes().isEmpty()) << usuario.boxes().value(0).text.toStdString();
    EXPECT_EQ(rt::Window::find_open(QStringLiteral("w_documentos_contables")), nullptr);
}

TEST_F(DocumentosContables, TheHeadersValueIsReplacedByWhatIsTypedHoweverItIsEntered)
{
    w_documentos_contables* w = abrir_a_la_vista();
    ASSERT_NE(w, nullptr);
    rt::DataWindow& cabecera = *w->dw_2();
    // Three ways into the same cell: a click, Tab from the field before it, and the focus coming
    // back after having been in the lines. In each the old value has to be selected, so that the
    // first digit replaces it.
    const std::function<void()> entradas[] = {
        [&] { rt::testing::User::click(cabecera, 1, QStringLiteral("valor")); },
        [&] {
            cabecera.set_column(QStringLiteral("descripcion"));
            cabecera.set_focus();
            pulsar(Qt::Key_Tab);
        },
        [&] { // the focus left the header and came back
            cabecera.set_column(QStringLiteral("valor"));
            cabecera.set_focus();
            w->dw_3()->set_focus();
            cabecera.set_focus();
        },
    };
    int n = 0;
    for (const auto& entrar : entradas) {
        SCOPED_TRACE(n++);
        Answers usuario;
        if (w->of_hay_cambios())
            usuario.box(w_documentos_contables::k_pregunta, 2);
        // Every round starts a new document, so the cell holds its initial value again and not the
        // 1120.00 typed in the round before.
        pulsar(Qt::Key_N, Qt::ControlModifier);
        entrar();
        ASSERT_EQ(cabecera.get_column_name(), QStringLiteral("valor"));
        rt::testing::User::type(cabecera, QStringLiteral("1120.00"));
        // The text is checked before it is accepted: digits added to what was there could still
        // read as a number, and the text shows at once whether the old value was replaced.
        EXPECT_EQ(cabecera.get_text(), QStringLiteral("1120.00"));
        EXPECT_EQ(cabecera.accept_text(), 1);
        EXPECT_EQ(cabecera.get_item_decimal(1, u"valor"), rt::Decimal(1120));
    }
    cerrar_sin_guardar(*w);
}

TEST_F(DocumentosContables, EveryControlHasASpanishName)
{
    w_documentos_contables* w = abrir_a_la_vista();
    ASSERT_NE(w, nullptr);
    {
        Answers usuario;
        pulsar(Qt::Key_N, Qt::ControlModifier);
    }
    // Every grid has its edit: the header on its type list, the lines on an amount.
    w->dw_2()->set_column(QStringLiteral("idf_tipo_de_documento"));
    w->dw_3()->set_column(QStringLiteral("debe"));
    EXPECT_EQ(faltas_de_accesibilidad(w->widget()), QStringList());
    const QAccessibleInterface* tipo = QAccessible::queryAccessibleInterface(w->dw_2()->editor());
    ASSERT_TRUE(tipo);
    EXPECT_EQ(tipo->text(QAccessible::Name), QStringLiteral("Tipo"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(w->dw_3()->widget())->text(QAccessible::Name),
              QStringLiteral("Líneas del documento"));
    // Lists are read by their label, their value after it, whatever they show.
    {
        Answers usuario;
        if (w->of_hay_cambios())
            usuario.box(w_documentos_contables::k_pregunta, 2);
        // Back to a saved document, which has a type chosen: the checks below want each list to
        // give a value besides its label. The new document had nothing to lose unless the window
        // counts it as changed, and for that case the answer is ready.
        w->dw_1()->set_row(w->dw_1()->get_row() == 1 ? 2 : 1);
    }
    ASSERT_FALSE(w->es_nuevo());
    w->dw_2()->set_column(QStringLiteral("idf_tipo_de_documento"));
    w->dw_2()->set_focus();
    for (const auto& [control, nombre] : {std::pair<QWidget*, QString>{w->ddlb_periodo(), QStringLiteral("Período")},
                                          std::pair<QWidget*, QString>{w->dw_2()->editor(), QStringLiteral("Tipo")}}) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(control);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->text(QAccessible::Name), nombre);
        EXPECT_FALSE(a->text(QAccessible::Value).isEmpty()) << nombre.toStdString();
    }

    cerrar_sin_guardar(*w);
}

// A supplier's invoice typed again with the type, number and NIT of one already in the books:
// the save asks first, naming the one in the books; "No" saves nothing and keeps what was typed,
// "Sí" saves it. Another supplier's invoice of the same number is not asked about.
TEST_F(DocumentosContables, ASupplierInvoiceAlreadyInTheBooksIsAskedAboutFirst)
{
    const QString nit = texto(QStringLiteral("SELECT FIRST 1 nit FROM clientes_y_proveedores WHERE idf_empresa = ? ORDER BY nit"), {demo});
    // Takes the second row of the same order as the query before, so the two NITs come from
    // different parties.
    const QString otro = texto(QStringLiteral("SELECT FIRST 1 SKIP 1 nit FROM clientes_y_proveedores WHERE idf_empresa = ? ORDER BY nit"), {demo});
    ASSERT_FALSE(nit.isEmpty());
    const struct {
        const char* caso;
        QString nit;
        int respuesta; // to "Documento repetido", 0: not asked
        bool guardado;
    } casos[] = {
        {"the first one", nit, 0, true},
        {"the same again, No", nit, 2, false},
        {"the same again, Sí", nit, 1, true},
        {"another supplier's", otro, 0, true},
    };
    std::int64_t guardados = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        w_documentos_contables* w = abrir();
        ASSERT_NE(w, nullptr);
        boton(*w, 1);
        rt::DataWindow& cabecera = *w->dw_2();
        rt::DataWindow& lineas = *w->dw_3();
        ASSERT_TRUE(escribir(cabecera, 1, "idf_tipo_de_documento", QStringLiteral("Factura de compra")));
        ASSERT_TRUE(escribir(cabecera, 1, "numero", QStringLiteral("C-88")));
        ASSERT_TRUE(escribir(cabecera, 1, "nit", c.nit));
        escribir_compra(lineas, "1000", "120", "1120");
        rt::Application::process_posted();
        Answers usuario;
        // The answers are queued in the order the save asks: first about the repeated invoice,
        // then about the VAT split. When the first is answered No the save stops there, so the
        // second is queued only for the cases that end up saved.
        if (c.respuesta > 0)
            usuario.box(c.respuesta);
        if (c.guardado)
            usuario.box(1); // the VAT split typed none: kept as the lines say
        EXPECT_EQ(w->of_salvar(), c.guardado ? 1 : -1);
        // The title has to be looked at, because a box alone proves nothing: the question about
        // the VAT comes up as well in the cases that are saved. The test for an empty list comes
        // first, so that the first box is read only if there is one.
        const bool preguntado = !usuario.boxes().empty() && usuario.boxes()[0].title == QStringLiteral("Documento repetido");
        EXPECT_EQ(preguntado, c.respuesta > 0);
        if (preguntado) {
            const QString texto_del_cuadro = usuario.boxes()[0].text;
            // The 15/12 is the fixture's fixed date, which a new document takes by itself. The box
            // also has to name the NIT, so the user can tell which invoice it is talking about.
            EXPECT_TRUE(texto_del_cuadro.contains(QStringLiteral("COMPRA C-88 del 15/12/%1 por ").arg(ano)) && texto_del_cuadro.contains(nit))
                << texto_del_cuadro.toStdString();
        }
        if (c.guardado)
            ++guardados;
        EXPECT_EQ(con_numero(QStringLiteral("C-88")), guardados);
        EXPECT_EQ(w->es_nuevo(), !c.guardado) << "what was typed stays on screen";
        cerrar_sin_guardar(*w);
    }
}

// The VAT line's amount still being typed when the "IVA" window opens counts in the VAT it shows
// beside the split ("IVA según sus líneas"); the question about a split that disagrees names the
// rate as it is written ("el 12 %"), without the rate's stored decimals.
TEST_F(DocumentosContables, TheVatWindowCountsTheAmountStillBeingTypedAndTheQuestionWritesTheRatePlainly)
{
    w_documentos_contables* w = compra_de_enero(QStringLiteral("C-600"));
    ASSERT_NE(w, nullptr);
    rt::DataWindow& cabecera = *w->dw_2();
    rt::DataWindow& lineas = *w->dw_3();
    ASSERT_TRUE(escribir(cabecera, 1, "valor", QStringLiteral("5600")));
    // The VAT line's amount retyped, the cell not left.
    escribir_compra(lineas, "5000", "6", "5600");
    rt::testing::User::click(lineas, 2, QStringLiteral("debe"));
    rt::testing::User::type(lineas, QStringLiteral("600"));
    ASSERT_EQ(lineas.get_text(), QStringLiteral("600")) << "still in the cell";
    {
        Answers usuario;
        // Starts at -1, which no VAT shown here can be, so a window that never opened or a cell
        // without a value is not mistaken for an amount.
        rt::Decimal mostrado = -1;
        usuario.drive(QStringLiteral("w_iva_de_documento"), [&](rt::Window& ventana) {
            auto& v = dynamic_cast<w_iva_de_documento&>(ventana);
            mostrado = v.dw_1()->get_item_decimal(1, u"iva").value_or(-1);
            // The split adds up to the document's value, 1000 + 4600 = 5600, but only the goods
            // carry VAT: 1000 with 12 % included holds 107.14, far from the 600 of the lines. That
            // is what makes the save ask, naming 1,000.00 as the sum the rate applies to.
            EXPECT_TRUE(escribir_en_celda(*v.dw_1(), 1, QStringLiteral("bienes"), QStringLiteral("1000")));
            EXPECT_TRUE(escribir_en_celda(*v.dw_1(), 1, QStringLiteral("otros_impuestos"), QStringLiteral("4600")));
            rt::testing::User::click(v.pb_ok());
        });
        rt::testing::User::click(w->cb_iva());
        EXPECT_TRUE(usuario.all_used());
        EXPECT_EQ(mostrado, rt::Decimal(600));
    }
    Answers usuario;
    usuario.box(2);
    EXPECT_EQ(w->of_salvar(), -1);
    ASSERT_EQ(usuario.boxes().size(), 1);
    EXPECT_TRUE(usuario.boxes()[0].text.contains(QStringLiteral("(el 12 % incluido en bienes, servicios, combustibles e importaciones, "
                                                                "que suman 1,000.00)")))
        << usuario.boxes()[0].text.toStdString();
    cerrar_sin_guardar(*w);
}
