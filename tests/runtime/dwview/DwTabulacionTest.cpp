/*
 * Sends Tab and its Shift and Ctrl forms to a grid and checks which widget then has the keyboard.
 * The fixture fills two rows and leaves the focus on a known cell of the active sheet. Focus is
 * global to the application, so the tests set it again before a key and read it from QApplication
 * afterwards.
 */
#include "DwViewFixture.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A grid between an edit and a button, in a sheet of an MDI area that has a second sheet:
// where Tab, Shift+Tab and Ctrl+Tab take the keyboard from the grid.
class DwTabulacion : public ::testing::Test {
protected:
    using User = rt::testing::User;

    void SetUp() override
    {
        area = std::make_unique<QMdiArea>();
        area->resize(1000, 700);
        auto* hoja = new QWidget();
        auto* filas = new QVBoxLayout(hoja);
        antes = new QLineEdit(hoja);
        dw = std::make_unique<rt::DataWindow>();
        ASSERT_EQ(dw->set_dataobject(QStringLiteral("d_prueba_grilla")), 1);
        dw->widget()->setParent(hoja);
        despues = new QPushButton(QStringLiteral("Salvar"), hoja);
        filas->addWidget(antes);
        filas->addWidget(dw->widget(), 1);
        filas->addWidget(despues);
        // Qt links tab order only between widgets of the same window, so this comes after all
        // three have the sheet as parent.
        QWidget::setTabOrder(antes, dw->widget());
        QWidget::setTabOrder(dw->widget(), despues);
        // A QMdiArea switches sheets on Ctrl+Tab by itself, so a second sheet is needed to notice
        // a key that escapes the grid.
        otra = area->addSubWindow(new QLineEdit());
        otra->show();
        esta = area->addSubWindow(hoja);
        esta->resize(900, 500);
        esta->show();
        area->show();
        // Without an active window the application reports no focus widget.
        QApplication::setActiveWindow(area.get());
        area->setActiveSubWindow(esta);
        const auto money = [](long long cents) { return rt::Value(rt::Decimal::from_scaled(cents, 2)); };
        for (const rt::Args& r : {rt::Args{"A1", "CAJA", "A", money(150000), QDate(2024, 1, 31), "S", std::int32_t(1), rt::Value()},
                                  rt::Args{"A2", "BANCOS", "A", money(2500), rt::Value(), "N", std::int32_t(2), rt::Value()}})
            dw->store().data().append_retrieved(r);
        dw->store().set_row(1);
        // The rows went straight into the store, so the control is told before its row and column
        // are set.
        dw->changed();
        dw->set_row(1);
        dw->set_column(QStringLiteral("nombre"));
        dw->set_focus();
        QApplication::processEvents();
    }
    // The area deletes its sheets and their children, the grid's widget among them, so the control
    // goes first while that widget still exists.
    void TearDown() override
    {
        dw.reset();
        area.reset();
    }
    // The focus may sit on a child widget inside the grid, which counts as well; with no focus at
    // all the answer is false.
    bool en_la_grilla() const
    {
        QWidget* f = QApplication::focusWidget();
        return f && (f == dw->widget() || dw->widget()->isAncestorOf(f));
    }

    std::unique_ptr<QMdiArea> area;
    std::unique_ptr<rt::DataWindow> dw;
    // These four belong to the area through Qt's parents and are dangling once TearDown has reset
    // it.
    QLineEdit* antes = nullptr;
    QPushButton* despues = nullptr;
    QMdiSubWindow* esta = nullptr;
    QMdiSubWindow* otra = nullptr;
};

} // namespace

TEST_F(DwTabulacion, TabWalksTheCellsAndLeavesPastTheLastOneCtrlTabLeavesAtOnceAndNeverChangesTheSheet)
{
    struct Caso {
        const char* como;
        int fila;
        const char* columna;
        Qt::KeyboardModifiers teclas;
        const char* queda; // "grilla", "antes" or "despues"
    };
    // The walk runs from nombre to depto, although codigo and clave are the outermost columns.
    // Plain Tab leaves only at those ends, while the Ctrl cases start from monto, in the middle,
    // and must leave at once.
    const Caso casos[] = {
        {"Tab inside the row", 1, "nombre", Qt::NoModifier, "grilla"},
        {"Tab past the last cell of the last row", 2, "depto", Qt::NoModifier, "despues"},
        {"Shift+Tab before the first cell of the first row", 1, "nombre", Qt::ShiftModifier, "antes"},
        {"Ctrl+Tab in the middle of the rows", 1, "monto", Qt::ControlModifier, "despues"},
        {"Ctrl+Shift+Tab in the middle of the rows", 2, "monto", Qt::ControlModifier | Qt::ShiftModifier, "antes"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.como);
        // The case before may have moved the focus out of the grid, so row, column and focus are
        // all set again.
        dw->set_row(c.fila);
        dw->set_column(QString::fromLatin1(c.columna));
        dw->set_focus();
        QApplication::processEvents();
        ASSERT_TRUE(en_la_grilla());
        // Qt reports Shift+Tab as Key_Backtab, with the Shift modifier still set.
        const int tecla = (c.teclas & Qt::ShiftModifier) ? Qt::Key_Backtab : Qt::Key_Tab;
        User::key(User::keyboard(*dw), tecla, c.teclas);
        QApplication::processEvents();
        const QString queda = QString::fromLatin1(c.queda);
        if (queda == u"grilla")
            EXPECT_TRUE(en_la_grilla());
        else
            EXPECT_EQ(QApplication::focusWidget(), queda == u"antes" ? static_cast<QWidget*>(antes) : despues);
        EXPECT_EQ(area->activeSubWindow(), esta) << "the other sheet never takes the key";
    }
}

TEST_F(DwTabulacion, AGridWithNothingToEditLetsTabGoOn)
{
    // All eight columns get 0, since a single one left in the sequence would give Tab a cell to
    // stop at.
    dw->modify(QStringLiteral("nombre.tabsequence=0 tipo.tabsequence=0 monto.tabsequence=0 fecha.tabsequence=0 "
                              "activo.tabsequence=0 depto.tabsequence=0 codigo.tabsequence=0 clave.tabsequence=0"));
    dw->set_focus();
    QApplication::processEvents();
    User::key(User::keyboard(*dw), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), despues);
    // There is a second row to move to, so staying on row 1 shows that the key went straight past
    // the grid.
    EXPECT_EQ(dw->get_row(), 1) << "Tab does not walk the rows of a list";
}
