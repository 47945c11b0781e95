#include "core/Application.h"
#include "core/MessageObject.h"
#include "testing/Answers.h"
#include "testing/User.h"
#include "win/Window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>

using rt::testing::User;

// The print window opens on "Imprimir": Enter alone prints, without the printer set-up.
TEST(VentanaDeImpresion, OpensOnImprimirAndEnterPrints)
{
    rt::testing::Answers usuario;
    usuario.drive(QStringLiteral("w_imprimir_reporte"), [&](rt::Window& w) {
        QWidget* ventana = w.widget();
        ASSERT_TRUE(User::wait_until([&] { return QApplication::activeWindow() == ventana; }));
        EXPECT_EQ(QApplication::focusWidget(), ventana->findChild<QPushButton*>(QStringLiteral("cb_imprimir")));
        User::system_key(ventana, Qt::Key_Return);
    });
    rt::Window::open_response(QStringLiteral("w_imprimir_reporte"));
    EXPECT_TRUE(usuario.all_used()) << "no printer set-up was asked";
    EXPECT_EQ(rt::Application::instance().message().double_parm, 1.0) << "Enter printed";
}

// The print window from the keyboard alone: its letters are its own, the printer set-up comes
// back to "Imprimir", and Enter prints.
TEST(VentanaDeImpresion, AfterChangingThePrinterEnterPrints)
{
    rt::testing::Answers usuario;
    usuario.drive(QStringLiteral("w_imprimir_reporte"), [&](rt::Window& w) {
        QWidget* ventana = w.widget();
        ASSERT_TRUE(User::wait_until([&] { return QApplication::activeWindow() == ventana; }));
        usuario.printer_setup(0);
        User::system_key(ventana, Qt::Key_M, Qt::AltModifier); // "Cambiar i&mpresora…", pressed a moment later
        EXPECT_TRUE(User::wait_until([&] { return usuario.shown().size() == 2; })) << "the printer set-up was asked";
        EXPECT_EQ(QApplication::focusWidget(), ventana->findChild<QPushButton*>(QStringLiteral("cb_imprimir")));
        User::system_key(ventana, Qt::Key_Return);
    });
    rt::Window::open_response(QStringLiteral("w_imprimir_reporte"));
    EXPECT_TRUE(usuario.all_used());
    EXPECT_EQ(rt::Application::instance().message().double_parm, 1.0) << "Enter printed";
}
