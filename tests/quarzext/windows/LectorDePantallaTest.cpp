/*
 * Checks what a screen reader gets from the program: names, roles, values, actions and Tab order,
 * read through Qt's accessibility interfaces. The fixture opens a test connection, sets the global
 * company and user, and opens the main frame, which must be the active window before a test goes
 * on. The first test runs a report from the menu, accepting its form from a callback while the
 * form is open; the other two open a sheet inside the frame and read its controls. Sheets are
 * closed before the frame, and the globals are cleared last.
 */
#include "app/globals.h"
#include "core/Application.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "menu/Menu.h"
#include "documents/w_documentos_contables.h"
#include "queries/w_consulta_y_reversion_de_documentos.h"
#include "support/accesibilidad.h"
#include "support/quarzext/w_marco_para_reportes.h"
#include "support/quarzmain/ConexionDePrueba.h"
#include "testing/Answers.h"
#include "testing/User.h"
#include "win/Window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>

using rt::testing::User;

namespace {

class LectorDePantalla : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The company comes from the database, not from a literal, so the windows opened later
        // work on one that exists there. A result other than 0 stops the test before the frame
        // opens.
        ASSERT_EQ(conexion.transaction()->select_into(QStringLiteral("SELECT id_empresa FROM empresas"), {}, {qz::gs_empresa}), 0);
        qz::gs_usuario = QStringLiteral("admin");
        marco = w_marco_para_reportes::abrir();
        ASSERT_TRUE(marco.get());
        // Activation arrives with the window system's events, so it is waited for; a form or sheet
        // opened earlier could be competing for focus with a frame not yet active.
        ASSERT_TRUE(User::wait_until([this] { return QApplication::activeWindow() == marco->widget()->window(); }));
    }
    void TearDown() override
    {
        // The frame is left out because it holds the sheets: they close first, their posted work
        // runs, and only then does cerrar() take the frame down.
        for (rt::Window* w : rt::Application::instance().open_windows())
            if (w != marco.get())
                w->close();
        rt::Application::process_posted();
        w_marco_para_reportes::cerrar(marco);
        qz::gs_usuario.clear();
        qz::gs_empresa.clear();
    }

    // Constructed before SetUp() and destroyed after TearDown(), so the connection is there for as
    // long as any window is open.
    ConexionDePrueba conexion;
    rt::WeakRef<rt::Window> marco;
};

} // namespace

// The trial balance's form, read and accepted by a screen reader alone: the form and all it
// holds read enabled, with their actions, its lists with what they show; the frame under it
// reads as it is but refuses a press; "Aceptar" pressed through its action opens the report,
// whose table reads every column it shows.
TEST_F(LectorDePantalla, ElFormularioDelBalanceSeLeeYSeAceptaConElLector)
{
    // drive() only registers the callback; it runs when "wp_basica" opens, after activate() below.
    // The locals it captures by reference are therefore declared here and checked once the report
    // is up.
    rt::testing::Answers usuario;
    bool aceptado = false;
    int pulsado = 0;
    usuario.drive(QStringLiteral("wp_basica"), [&](rt::Window& forma) {
        // Pressing "Aceptar" may destroy the form, so the wait at the end asks this weak reference
        // first and calls is_open() only if the window still exists.
        rt::WeakRef<rt::Window> viva(&forma);
        QAbstractButton* debajo = nullptr;
        // Looks for a button that could be pressed were the form not there: visible, enabled and
        // captioned. The form may itself sit inside the frame's window, hence the isAncestorOf()
        // test that leaves its own buttons out.
        for (QAbstractButton* b : marco->widget()->window()->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->isEnabled() && !b->text().isEmpty() && !forma.widget()->isAncestorOf(b)) {
                debajo = b;
                break;
            }
        // A failed ASSERT inside the callback leaves only the callback; aceptado then stays false
        // and the check after activate() fails too.
        ASSERT_NE(debajo, nullptr) << "a button of the frame";
        // Counts real presses, so the refusal tried further down is proved by its effect and not
        // just by the list of actions.
        QObject::connect(debajo, &QAbstractButton::pressed, debajo, [&] { ++pulsado; });

        const LecturaDelLector ventana = leer_como_el_lector(forma.widget());
        EXPECT_EQ(ventana.papel, QAccessible::Dialog);
        EXPECT_TRUE(ventana.habilitado);
        EXPECT_TRUE(ventana.modal);

        QAccessibleInterface* aceptar = nullptr;
        for (QPushButton* b : forma.widget()->findChildren<QPushButton*>()) {
            if (!b->isVisible())
                continue;
            const LecturaDelLector l = leer_como_el_lector(b, "GetActions");
            EXPECT_TRUE(l.habilitado) << l.nombre.toStdString();
            EXPECT_TRUE(l.acciones.contains(QAccessibleActionInterface::pressAction())) << l.nombre.toStdString();
            // The caption carries its mnemonic mark, so "&Aceptar" is compared as "Aceptar".
            if (QString(l.nombre).remove(u'&') == u"Aceptar")
                aceptar = QAccessible::queryAccessibleInterface(b);
        }
        ASSERT_NE(aceptar, nullptr);

        // The form's choosers and lists, as its control shows them.
        int elegir = 0;
        // The canvas is recognised by its accessible role. The choosers are sought among its
        // accessible children, not with findChildren(), so they are found even if no widget of
        // their own stands behind them.
        QWidget* lienzo = nullptr;
        for (QWidget* w : forma.widget()->findChildren<QWidget*>())
            if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w); a && a->role() == QAccessible::Form)
                lienzo = w;
        ASSERT_NE(lienzo, nullptr);
        QAccessibleInterface* contenido = QAccessible::queryAccessibleInterface(lienzo);
        for (int i = 0; i < contenido->childCount(); ++i) {
            QAccessibleInterface* hijo = contenido->child(i);
            if (!hijo || hijo->role() != QAccessible::PushButton || !hijo->text(QAccessible::Name).startsWith(u"Elegir"))
                continue;
            ++elegir;
            const LecturaDelLector l = leer_como_el_lector(hijo, "GetActions");
            EXPECT_TRUE(l.habilitado) << l.nombre.toStdString();
            // Stricter than for the buttons above: press must be the one action offered, where
            // those may offer others beside it.
            EXPECT_EQ(l.acciones, QStringList{QAccessibleActionInterface::pressAction()}) << l.nombre.toStdString();
        }
        EXPECT_GT(elegir, 0) << "the form's choosers";
        int listas = 0;
        for (QComboBox* c : forma.widget()->findChildren<QComboBox*>()) {
            if (!c->isVisible())
                continue;
            ++listas;
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c);
            const LecturaDelLector l = leer_como_el_lector(a);
            EXPECT_TRUE(l.habilitado);
            EXPECT_FALSE(l.nombre.isEmpty());
            EXPECT_EQ(l.valor, c->currentText()) << l.nombre.toStdString();
            EXPECT_FALSE(l.valor.isEmpty()) << l.nombre.toStdString();
            // The value and the list are two separate readings: the list must report exactly one
            // chosen item, the same text the box shows.
            EXPECT_EQ(elegidos_de_la_lista(a), QStringList{c->currentText()}) << l.nombre.toStdString();
        }
        EXPECT_GT(listas, 0) << "the form's lists";

        // Under the form the frame reads as it is, and refuses what acts.
        QAccessibleInterface* abajo = QAccessible::queryAccessibleInterface(debajo);
        // The button is not disabled: it still reads enabled and not modal. Only the actions asked
        // for with "DoAction" come back empty, which is how the block by the form shows.
        EXPECT_TRUE(leer_como_el_lector(abajo).habilitado);
        EXPECT_FALSE(leer_como_el_lector(abajo).modal);
        EXPECT_TRUE(leer_como_el_lector(abajo, "DoAction").acciones.isEmpty());
        // Pressed all the same; pulsado must still be 0 at the end.
        pulsar_como_el_lector(abajo);

        // Comes last because it closes the form: every reading above needs the form's widgets
        // alive.
        pulsar_como_el_lector(aceptar);
        aceptado = User::wait_until([&] { return !viva.get() || !viva->is_open(); });
    });
    rt::MenuItem* item = marco->menu()->find(QStringLiteral("m_balancedesaldos"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->activate());
    rt::Window* reporte = nullptr;
    // The report is known by its class prefix "wr_" and by being visible, and it has up to 60000
    // ms, one minute, to appear.
    ASSERT_TRUE(User::wait_until([&] {
        for (rt::Window* w : rt::Application::instance().open_windows())
            if (w->class_name().startsWith(QLatin1String("wr_")) && w->widget()->isVisible())
                reporte = w;
        return reporte != nullptr;
    }, 60000));
    EXPECT_TRUE(aceptado);
    EXPECT_TRUE(usuario.all_used());
    EXPECT_EQ(pulsado, 0) << "the press on the frame under the form did nothing";

    // The report's table: its columns as the screen shows them, the balances computed too.
    QAccessibleTableInterface* tabla = nullptr;
    // A second wait, because a visible report may not have its rows yet: a table counts only with
    // rowCount() above 0, which also makes the read of row 0 below valid.
    ASSERT_TRUE(User::wait_until([&] {
        for (QWidget* w : reporte->widget()->findChildren<QWidget*>())
            if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
                a && w->isVisible() && a->tableInterface() && a->tableInterface()->rowCount() > 0)
                tabla = a->tableInterface();
        return tabla != nullptr;
    }, 60000));
    QStringList columnas;
    for (int c = 0; c < tabla->columnCount(); ++c)
        columnas << tabla->columnDescription(c);
    EXPECT_TRUE(columnas.contains(QStringLiteral("Saldo final"))) << columnas.join(u',').toStdString();
    const int saldo = int(columnas.indexOf(QStringLiteral("Saldo final")));
    // indexOf() gives -1 for a missing column. The EXPECT above has by then printed the columns
    // found, and this stops the test before -1 is used as a column.
    ASSERT_GE(saldo, 0);
    QAccessibleInterface* celda = tabla->cellAt(0, saldo);
    ASSERT_TRUE(celda);
    EXPECT_FALSE(celda->text(QAccessible::Value).isEmpty());
}

// Consulta y reversión: its grids are read by what they hold, and "Revertir" comes right after
// the reversal's date, which comes right after the document chosen.
TEST_F(LectorDePantalla, ConsultaYReversionNombraSusGrillasYRevertirSigueAlDocumento)
{
    auto* w = dynamic_cast<w_consulta_y_reversion_de_documentos*>(
        rt::Window::open_sheet(QStringLiteral("w_consulta_y_reversion_de_documentos"), marco.get()));
    ASSERT_NE(w, nullptr);
    const struct {
        QWidget* grilla;
        const char* nombre;
    } grillas[] = {{w->dw_1()->widget(), "Documentos"}, {w->dw_2()->widget(), "Líneas del documento"}};
    for (const auto& g : grillas) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(g.grilla);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(g.nombre));
    }
    // The controls Tab reaches after the documents, in order.
    QStringList despues;
    // Follows Qt's focus chain from the documents grid until three different controls have been
    // noted, keeping only those of this window that accept Tab and skipping the grid's own
    // children.
    for (QWidget* c = w->dw_1()->widget()->nextInFocusChain(); c && despues.size() < 3; c = c->nextInFocusChain()) {
        if (w->dw_1()->widget()->isAncestorOf(c) || !(c->focusPolicy() & Qt::TabFocus) || !w->widget()->isAncestorOf(c))
            continue;
        QWidget* control = c;
        // Focus often lands on an inner widget, so this climbs to the nearest named parent. Qt
        // names the edit inside a spin box "qt_spinbox_lineedit"; passing over that name lets the
        // date field count as "em_fecha".
        for (QWidget* p = c; p && p != w->widget(); p = p->parentWidget())
            if (!p->objectName().isEmpty() && p->objectName() != u"qt_spinbox_lineedit") {
                control = p;
                break;
            }
        // A control and its inner edit can both take Tab; the repeated name is noted once, so the
        // pair does not use up two of the three places.
        if (despues.isEmpty() || despues.last() != control->objectName())
            despues << control->objectName();
    }
    EXPECT_EQ(despues, (QStringList{"em_fecha", "pb_revertir", "dw_2"}));
}

// Document entry's lists read their label as their name and the month or type chosen as their
// value, the item shown selected in their list.
TEST_F(LectorDePantalla, LasListasDelIngresoDeDocumentosDicenLoElegido)
{
    auto* w = dynamic_cast<w_documentos_contables*>(rt::Window::open_sheet(QStringLiteral("w_documentos_contables"), marco.get()));
    ASSERT_NE(w, nullptr);
    rt::Application::process_posted();
    // The type's list exists as an editor of the header, so its column has to be made current
    // before editor() can return it.
    w->dw_2()->set_column(QStringLiteral("idf_tipo_de_documento"));
    auto* tipo = qobject_cast<QComboBox*>(w->dw_2()->editor());
    ASSERT_NE(tipo, nullptr) << "the type's list is the header's edit";
    const struct {
        QComboBox* lista;
        const char* nombre;
    } listas[] = {{w->ddlb_periodo(), "Período"}, {tipo, "Tipo"}};
    for (const auto& l : listas) {
        SCOPED_TRACE(l.nombre);
        // With nothing chosen, an empty value would equal an empty text and the checks below would
        // prove nothing.
        ASSERT_FALSE(l.lista->currentText().isEmpty());
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(l.lista);
        const LecturaDelLector leida = leer_como_el_lector(a);
        EXPECT_EQ(leida.nombre, QString::fromUtf8(l.nombre));
        EXPECT_EQ(leida.valor, l.lista->currentText());
        EXPECT_EQ(elegidos_de_la_lista(a), QStringList{l.lista->currentText()});
    }
    rt::testing::Answers usuario;
    // The answer is prepared only if closing will ask, that is, when there are changes; answer 2
    // must let the window close, as close() has to return true.
    if (w->of_hay_cambios())
        usuario.box(w_documentos_contables::k_pregunta, 2);
    EXPECT_TRUE(w->close());
}
