#include "app/globals.h"
#include "core/Application.h"
#include "core/Clock.h"
#include "dw/view/DataWindow.h"
#include "periods/w_primer_ano.h"
#include "testing/Answers.h"
#include "testing/User.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include <functional>

using rt::testing::Answers;

namespace {

class PrimerAno : public ::testing::Test {
protected:
    void SetUp() override { rt::Clock::set_fixed(QDateTime(QDate(2025, 6, 15), QTime(10, 0))); }
    void TearDown() override
    {
        rt::Clock::set_fixed(std::nullopt);
        qz::reset_globals();
    }
    // The user's work in the dialog, scripted before the questions it will meet.
    static void trabajar(Answers& usuario, const std::function<void(w_primer_ano&)>& trabajo)
    {
        usuario.drive(QStringLiteral("w_primer_ano"), [trabajo](rt::Window& w) { trabajo(dynamic_cast<w_primer_ano&>(w)); });
    }
    // Opens the dialog as the fiscal years do and answers what it gave.
    static QString respuesta()
    {
        rt::Window::open_response(QStringLiteral("w_primer_ano"));
        return rt::Application::instance().message().string_parm;
    }
    // Types the year into the form and presses Accept.
    static void aceptar(w_primer_ano& w, const QString& ano)
    {
        w.dw_1()->set_row(1);
        w.dw_1()->set_column(QStringLiteral("ano"));
        w.dw_1()->set_text(ano);
        rt::testing::User::click(w.pb_1());
    }
};

} // namespace

TEST_F(PrimerAno, ProposesLastYearAndAsksOnlyForYearsTooFarBack)
{
    struct Caso {
        const char* escrito;
        std::optional<int> pregunta; // the answer to the question, when one is asked
        const char* respuesta;
    };
    const Caso casos[] = {
        {nullptr, std::nullopt, "2024"}, // as proposed
        {"2020", std::nullopt, "2020"},
        {"2030", std::nullopt, "2030"},
        {"2019", 1, "2019"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.escrito ? c.escrito : "propuesto");
        Answers usuario;
        trabajar(usuario, [&](w_primer_ano& w) {
            EXPECT_EQ(w.dw_1()->get_item_string(1, QStringLiteral("ano")), QStringLiteral("2024"));
            if (c.escrito)
                aceptar(w, QString::fromLatin1(c.escrito));
            else
                rt::testing::User::click(w.pb_1());
        });
        if (c.pregunta)
            usuario.box(QStringLiteral("Sobre crear un año fiscal que está más de 5 años antes que 2025 ¿Está seguro que desea hacerlo?"),
                        *c.pregunta);
        EXPECT_EQ(respuesta(), QString::fromLatin1(c.respuesta));
        EXPECT_TRUE(usuario.all_used());
    }
}

TEST_F(PrimerAno, NoKeepsTheDialogOpenAndEveryOtherWayOutAnswersNothing)
{
    Answers usuario;
    trabajar(usuario, [](w_primer_ano& w) {
        aceptar(w, QStringLiteral("2019"));
        EXPECT_TRUE(w.is_open());
        EXPECT_EQ(w.dw_1()->get_item_string(1, QStringLiteral("ano")), QStringLiteral("2019"));
        rt::testing::User::click(w.pb_2());
    });
    usuario.box(2);
    EXPECT_EQ(respuesta(), QString());
    // An emptied year does nothing; the close box answers as Cancel.
    trabajar(usuario, [](w_primer_ano& w) {
        aceptar(w, QString());
        EXPECT_TRUE(w.is_open());
    });
    EXPECT_EQ(respuesta(), QString());
    // A year the form does not take keeps the dialog open, with the form's own message.
    trabajar(usuario, [](w_primer_ano& w) {
        aceptar(w, QStringLiteral("1800"));
        EXPECT_TRUE(w.is_open());
        rt::testing::User::click(w.pb_2());
    });
    usuario.box(QStringLiteral("Escriba un año entre 1900 y 9999."), 1);
    EXPECT_EQ(respuesta(), QString());
    EXPECT_TRUE(usuario.all_used());

    qz::gi_anos_atras.reset();
    trabajar(usuario, [](w_primer_ano& w) { aceptar(w, QStringLiteral("1950")); });
    EXPECT_EQ(respuesta(), QStringLiteral("1950")) << "without a limit nothing is asked";
}
