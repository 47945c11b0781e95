#include "core/Application.h"
#include "core/ClassRegistry.h"
#include "dw/view/DwProgress.h"
#include "testing/User.h"
#include "win/SheetKeys.h"
#include "win/Units.h"
#include "win/Window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

using rt::Window;
using rt::WindowType;
using rt::testing::User;

namespace {

struct w_hk_marco : Window {
    w_hk_marco() : Window(WindowType::MdiFrame) { set_class_name(QStringLiteral("w_hk_marco")); }
};

// A sheet with a period chooser behind "&Período:", a button "&IVA" and an edit; it may hold
// its showing, as a report does until its form is answered.
struct w_hk_hoja : Window {
    static inline bool retener = false;
    QComboBox* periodo = nullptr;
    QPushButton* iva = nullptr;
    QLineEdit* texto = nullptr;
    int pulsado = 0;

    w_hk_hoja() : Window(WindowType::MdiSheet)
    {
        set_class_name(QStringLiteral("w_hk_hoja"));
        define_event(QStringLiteral("open"), [this](const rt::Args&) {
            if (retener)
                hold_show();
            return rt::Value();
        });
    }

protected:
    void create_controls() override
    {
        resize(2400, 1600);
        auto* filas = new QVBoxLayout(widget());
        auto* etiqueta = new QLabel(QStringLiteral("&Período:"), widget());
        periodo = new QComboBox(widget());
        periodo->addItems({QStringLiteral("Enero"), QStringLiteral("Febrero")});
        etiqueta->setBuddy(periodo);
        iva = new QPushButton(QStringLiteral("&IVA"), widget());
        QObject::connect(iva, &QPushButton::clicked, iva, [this] { ++pulsado; });
        texto = new QLineEdit(widget());
        for (QWidget* w : std::initializer_list<QWidget*>{etiqueta, periodo, iva, texto})
            filas->addWidget(w);
    }
};

class HojasYTeclado : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& reg = rt::ClassRegistry::instance();
        reg.register_class<w_hk_marco>(QStringLiteral("w_hk_marco"));
        reg.register_class<w_hk_hoja>(QStringLiteral("w_hk_hoja"));
        w_hk_hoja::retener = false;
        marco = Window::open(QStringLiteral("w_hk_marco"));
        ASSERT_NE(marco, nullptr);
        marco->widget()->setGeometry(0, 0, 1600, 1000);
        marco->widget()->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        w_hk_hoja::retener = false;
        for (Window* w : rt::Application::instance().open_windows())
            w->close();
        rt::Application::process_posted();
    }
    w_hk_hoja* hoja(rt::ArrangeOpen como = rt::ArrangeOpen::Original)
    {
        return dynamic_cast<w_hk_hoja*>(Window::open_sheet(QStringLiteral("w_hk_hoja"), marco, {}, como));
    }
    static bool tiene_el_teclado(Window& w)
    {
        QWidget* foco = QApplication::focusWidget();
        return foco && w.widget()->isAncestorOf(foco) && w.sub_window()->mdiArea()->activeSubWindow() == w.sub_window();
    }

    Window* marco = nullptr;
};

} // namespace

TEST_F(HojasYTeclado, ASheetHeldWhileItOpensShowsOnlyWhenToldAndThenTakesTheKeyboard)
{
    // Reports open layered (maximized): a maximized subwindow shows itself unless kept from it.
    for (const rt::ArrangeOpen como : {rt::ArrangeOpen::Original, rt::ArrangeOpen::Layered}) {
        SCOPED_TRACE(int(como));
        w_hk_hoja::retener = false;
        w_hk_hoja* primera = hoja(como);
        ASSERT_NE(primera, nullptr);
        w_hk_hoja::retener = true;
        w_hk_hoja* retenida = hoja(como);
        ASSERT_NE(retenida, nullptr);
        QApplication::processEvents();
        EXPECT_TRUE(retenida->is_show_held());
        EXPECT_FALSE(retenida->sub_window()->isVisible()) << "nothing empty shows while the form is asked";
        EXPECT_TRUE(tiene_el_teclado(*primera)) << "the sheet before keeps the keyboard meanwhile";

        retenida->show_held();
        QApplication::processEvents();
        EXPECT_FALSE(retenida->is_show_held());
        EXPECT_TRUE(retenida->sub_window()->isVisible());
        EXPECT_EQ(retenida->sub_window()->isMaximized(), como == rt::ArrangeOpen::Layered);
        EXPECT_TRUE(User::wait_until([&] { return tiene_el_teclado(*retenida); }));

        // One closed before it was shown (the form cancelled) never shows.
        w_hk_hoja* cancelada = hoja(como);
        ASSERT_NE(cancelada, nullptr);
        rt::WeakRef<Window> ref(cancelada);
        EXPECT_FALSE(cancelada->sub_window()->isVisible());
        EXPECT_TRUE(cancelada->close());
        rt::Application::process_posted();
        EXPECT_FALSE(ref.get() && ref->is_open());
        EXPECT_TRUE(tiene_el_teclado(*retenida)) << "the sheet that had the keyboard keeps it";
        EXPECT_TRUE(primera->close());
        EXPECT_TRUE(retenida->close());
        rt::Application::process_posted();
    }
}

TEST_F(HojasYTeclado, ASheetOpenedMaximisedRestoresToTheSizeItsCodeGaveIt)
{
    w_hk_hoja* h = hoja(rt::ArrangeOpen::Layered);
    ASSERT_NE(h, nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(h->sub_window()->isMaximized());
    h->sub_window()->showNormal();
    QApplication::processEvents();
    const QSize pedido(rt::Units::to_px_x(2400), rt::Units::to_px_y(1600));
    EXPECT_EQ(h->sub_window()->size(), pedido.boundedTo(marco->mdi_area()->viewport()->size()));
}

TEST_F(HojasYTeclado, AltWithTheSheetsOwnLetterStaysInTheSheetEveryTime)
{
    w_hk_hoja* h = hoja();
    ASSERT_NE(h, nullptr);
    h->texto->setFocus();
    QApplication::processEvents();
    struct Caso {
        int tecla;
        bool de_la_hoja;
    };
    // Twice each: an ambiguous shortcut would go to the frame every other time.
    for (const Caso& c : {Caso{Qt::Key_P, true}, Caso{Qt::Key_P, true}, Caso{Qt::Key_I, true}, Caso{Qt::Key_I, true},
                          Caso{Qt::Key_Z, false}}) {
        SCOPED_TRACE(QKeySequence(c.tecla).toString().toStdString());
        h->texto->setFocus();
        const int antes = h->pulsado;
        const QString periodo = h->periodo->currentText();
        const bool tomada = User::key(h->texto, c.tecla, Qt::AltModifier, QKeySequence(c.tecla).toString().toLower());
        EXPECT_EQ(tomada, c.de_la_hoja) << "the frame's menu is never asked for a letter the sheet owns";
        if (c.tecla == Qt::Key_P) {
            EXPECT_EQ(QApplication::focusWidget(), h->periodo);
            EXPECT_EQ(h->periodo->currentText(), periodo) << "the letter is not typed into the list";
        }
        EXPECT_EQ(h->pulsado, antes + (c.tecla == Qt::Key_I ? 1 : 0));
        if (!c.de_la_hoja) {
            EXPECT_EQ(QApplication::focusWidget(), h->texto);
        }
    }
    EXPECT_EQ(rt::SheetKeys::owner(h->widget(), Qt::Key_P), h->periodo);
    EXPECT_EQ(rt::SheetKeys::owner(h->widget(), Qt::Key_Z), nullptr);
}

TEST_F(HojasYTeclado, AProgressBoxGivesTheKeyboardBackWhereItWas)
{
    w_hk_hoja* h = hoja();
    ASSERT_NE(h, nullptr);
    h->texto->setFocus();
    ASSERT_TRUE(User::wait_until([&] { return QApplication::focusWidget() == h->texto; }));
    {
        rt::DwProgress progreso(h->widget(), QStringLiteral("Recuperando filas…"));
        // The box shows only after a second of work.
        QThread::msleep(1100);
        progreso.step(10);
        ASSERT_TRUE(progreso.shown());
        QApplication::processEvents();
    }
    QApplication::processEvents();
    EXPECT_TRUE(User::wait_until([&] { return QApplication::focusWidget() == h->texto; }))
        << "focus on " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
    EXPECT_EQ(QApplication::activeWindow(), marco->widget()->window());
}
