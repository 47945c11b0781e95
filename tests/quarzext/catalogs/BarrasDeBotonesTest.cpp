/*
 * Opens the main frame, changes its toolbar through the settings window reached from the menu, and
 * checks that accepted values arrive in three places: the frame's menu binder, the
 * application-wide text flag and, once the frame closes, the registry. The frame and the flag
 * outlive a single settings window, so the cases of the first test build on one another. The
 * fixture puts an override in place of f_inicio_frame, clears the registry key before opening the
 * frame, and resets the flag before and after each test.
 */
#include "app/globals.h"
#include "app/w_zudevirare_frame.h"
#include "catalogs/w_barras_de_botones.h"
#include "core/Application.h"
#include "menu/Menu.h"
#include "menu/MenuBinder.h"
#include "menu/MenuItem.h"
#include "platform/Registry.h"
#include "support/FunctionOverride.h"
#include "testing/Answers.h"
#include "testing/User.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QMainWindow>
#include <QPushButton>
#include <QToolBar>

namespace {

// The frame, opened and left before its start-up runs (posted): its toolbar is what matters.
class BarrasDeBotones : public ::testing::Test {
protected:
    void SetUp() override
    {
        qz::gs_registro_clave = QStringLiteral("HKEY_CURRENT_USER\\Software\\PruebaBarras");
        qz::gs_registro_subclave = QStringLiteral("Marco");
        // Cleared before the frame opens, so that a position saved by an earlier test or run
        // cannot decide how it starts.
        rt::Registry::remove_key(w_zudevirare_frame::clave_registro());
        rt::Application::instance().toolbar_text = false;
        marco = dynamic_cast<w_zudevirare_frame*>(rt::Window::open(QStringLiteral("w_zudevirare_frame")));
        ASSERT_NE(marco, nullptr);
    }
    void TearDown() override
    {
        // The pointer is still null if SetUp failed to get the frame, and the first test closes
        // the frame by itself.
        if (marco && marco->is_open()) {
            // Set before close(), because no Answers object is waiting here to reply to a question
            // about leaving.
            marco->ib_salir_sin_confirmar = true;
            marco->close();
        }
        // Runs what is still posted while inicio_ exists; members are destroyed only after
        // TearDown, so a start-up left over from opening the frame still finds the override.
        rt::Application::process_posted();
        rt::Application::instance().toolbar_text = false;
    }

    // Opens the settings from the frame's menu, as the user does.
    w_barras_de_botones* abrir()
    {
        marco->menu()->find(QStringLiteral("m_toolbars"))->activate();
        // Looked up among the open windows, since activating the menu item hands nothing back;
        // null if the window did not open.
        return dynamic_cast<w_barras_de_botones*>(rt::Window::find_open(QStringLiteral("w_barras_de_botones")));
    }

    static void pulsar(w_barras_de_botones& w, const char* boton)
    {
        rt::testing::User::click(w.widget()->findChild<QPushButton*>(QString::fromLatin1(boton)));
    }

    w_zudevirare_frame* marco = nullptr;
    // Replaces the start-up function with one that only answers an empty text.
    FunctionOverride inicio_{QStringLiteral("f_inicio_frame"), [](const rt::Args&) { return rt::Value(QString()); }};
};

} // namespace

TEST_F(BarrasDeBotones, AcceptedSettingsReachTheFrameAndTheFrameKeepsThemCancelChangesNothing)
{
    rt::MenuBinder* barra = marco->menu_binder();
    ASSERT_NE(barra, nullptr);
    // The last two fields are the expected state after the button, and each case starts from the
    // one before. The second case chooses "Abajo" without text but cancels, so Left with text
    // stays from the first; the third then really changes both, and the fourth ends at Bottom with
    // text.
    const struct {
        const char* posicion;
        bool texto;
        const char* boton;
        rt::ToolbarAlignment queda;
        bool texto_queda;
    } casos[] = {
        {"Izquierda", true, "cb_aceptar", rt::ToolbarAlignment::Left, true},
        {"Abajo", false, "cb_cancelar", rt::ToolbarAlignment::Left, true},
        {"Flotante", false, "cb_aceptar", rt::ToolbarAlignment::Floating, false},
        {"Abajo", true, "cb_aceptar", rt::ToolbarAlignment::Bottom, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.posicion);
        w_barras_de_botones* w = abrir();
        ASSERT_NE(w, nullptr);
        // The window starts from what the frame shows now.
        EXPECT_EQ(w->ddlb_posicion()->currentData().toInt(), int(barra->alignment()));
        // Checked after the cancelled case too: the third window has to open with Left and text,
        // not with the choices that were dropped.
        EXPECT_EQ(w->cbx_texto()->isChecked(), barra->text_visible());
        w->ddlb_posicion()->setCurrentText(QString::fromLatin1(c.posicion));
        w->cbx_texto()->setChecked(c.texto);
        pulsar(*w, c.boton);
        // Both buttons, accept and cancel, have to close the window.
        EXPECT_EQ(rt::Window::find_open(QStringLiteral("w_barras_de_botones")), nullptr);
        EXPECT_EQ(barra->alignment(), c.queda);
        EXPECT_EQ(barra->text_visible(), c.texto_queda);
        // The text setting lives in the binder and in the application, and the two must agree
        // after every case.
        EXPECT_EQ(rt::Application::instance().toolbar_text, c.texto_queda);
    }
    // The last case left Bottom with text, so Qt's own toolbar has to show exactly that.
    EXPECT_EQ(marco->main_window()->toolBarArea(barra->toolbar()), Qt::BottomToolBarArea);
    EXPECT_EQ(barra->toolbar()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);

    // The frame writes them down when it closes, as it does with its own.
    marco->ib_salir_sin_confirmar = true;
    marco->close();
    rt::Application::process_posted();
    // Both values come from the last case: "4" is how Bottom is stored, and "1" stands for the
    // visible text.
    EXPECT_EQ(rt::Registry::get(w_zudevirare_frame::clave_registro(), QStringLiteral("Posicion")), QStringLiteral("4"));
    EXPECT_EQ(rt::Registry::get(w_zudevirare_frame::clave_registro(), QStringLiteral("Text")), QStringLiteral("1"));
}

TEST_F(BarrasDeBotones, WithoutAFrameItSaysSoAndCloses)
{
    rt::testing::Answers usuario;
    usuario.box(QStringLiteral("No hay una ventana principal con barra de botones que configurar."), 1);
    // The fixture's frame is open all the while; what is missing is the frame in the parameter,
    // which is passed empty. The window closes itself while opening, so the caller gets null.
    EXPECT_EQ(rt::Window::open_with_parm(QStringLiteral("w_barras_de_botones"), rt::Value()), nullptr);
}
