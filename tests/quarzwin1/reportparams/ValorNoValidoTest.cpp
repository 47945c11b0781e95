#include "FormularioDeParametros.h"

#include "core/Application.h"
#include "core/MessageObject.h"
#include "reportparams/u_dw_parametros_de_reportes.h"
#include "reportparams/wp_basica.h"
#include "services/n_parametros_de_reportes.h"
#include "sheets/u_boton_imagen.h"
#include "testing/Answers.h"
#include "testing/User.h"

#include <QApplication>

using rt::testing::User;

// A date that does not exist is refused naming the field by the label the form shows beside
// it, with the form's own label or the one the report gives it, never the column's name.
TEST_F(FormularioDeParametros, ABadValueNamesTheFieldByItsLabel)
{
    const struct {
        const char* etiqueta; // the report's; null: the form's own
        const char* nombrado;
    } casos[] = {{nullptr, "Fecha inicial"}, {"Desde el día", "Desde el día"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombrado);
        rt::testing::Answers usuario;
        n_parametros_de_reportes p;
        p.of_agregar_parametro(QStringLiteral("fecha_inicio"), QString(),
                               c.etiqueta ? n_parametros_de_reportes::Texto(QString::fromUtf8(c.etiqueta)) : std::nullopt);
        abrir(
            p, usuario,
            [&](wp_basica& w) {
                w.dw_1()->set_column(QStringLiteral("fecha_inicio"));
                User::retype(*w.dw_1(), QStringLiteral("31/02/2024"));
                User::click(w.pb_aceptar());
                User::click(w.pb_cancelar());
            },
            1);
        ASSERT_EQ(usuario.boxes().size(), 1);
        EXPECT_EQ(usuario.boxes().first().text,
                  QStringLiteral("El valor «31/02/2024» no es válido para «%1».").arg(QString::fromUtf8(c.nombrado)));
    }
}

// The refused date keeps the keyboard with its text selected: the correction typed over it,
// as the user types it after answering the box from the keyboard, is the date the report gets.
TEST_F(FormularioDeParametros, ARefusedDateCorrectedByTypingIsTaken)
{
    rt::testing::Answers usuario;
    n_parametros_de_reportes p;
    p.of_agregar_parametro(QStringLiteral("fecha_inicio"), QString(), std::nullopt);
    usuario.drive(QStringLiteral("wp_basica"), [&](rt::Window& w) {
        auto& forma = dynamic_cast<wp_basica&>(w);
        QWidget* ventana = w.widget()->window();
        forma.dw_1()->set_column(QStringLiteral("fecha_inicio"));
        forma.dw_1()->set_focus();
        ASSERT_TRUE(User::wait_until([&] { return QApplication::focusWidget() == forma.dw_1()->editor(); }));
        User::system_type(ventana, QStringLiteral("31022026"));
        usuario.box(QStringLiteral("El valor «31/02/2026» no es válido para «Fecha inicial»."), 1,
                    [](QWidget* arriba) { User::system_key(arriba, Qt::Key_Return); });
        User::system_key(ventana, Qt::Key_Tab);
        QApplication::setActiveWindow(ventana); // as the window manager gives it back
        ASSERT_TRUE(User::wait_until([&] { return QApplication::focusWidget() == forma.dw_1()->editor(); }));
        User::system_type(ventana, QStringLiteral("05/12/2026"));
        User::system_key(ventana, Qt::Key_Tab);
        User::click(forma.pb_aceptar());
    });
    rt::Window::open_response(QStringLiteral("wp_basica"), rt::Value(static_cast<rt::Object*>(&p)));
    auto* r = dynamic_cast<n_parametros_de_reportes*>(rt::Application::instance().message().object_parm.get());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->of_get_valor(1).to_date(), std::optional<QDate>(QDate(2026, 12, 5)));
    EXPECT_TRUE(usuario.all_used());
    EXPECT_EQ(usuario.boxes().size(), 1) << "the same box does not come back";
}
