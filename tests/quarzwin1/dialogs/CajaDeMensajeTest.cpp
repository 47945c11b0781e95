/*
 * Checks the modal message box in its two window classes: which buttons each code shows, which one
 * Enter presses, what each answers, and how icon and text are displayed. Each test fills the
 * shared parameter object or passes none, opens the box by class name and works it from a
 * callback, which has to close it. The answer is then read from the application's message, where
 * the box leaves it as a string: 1 for Yes or OK, 2 for No, 3 for Cancel. The parameterised tests
 * run once per class; the last one compares the two classes directly.
 */
#include "DialogosTest.h"

#include "sheets/str_parametros_mb.h"
#include "dialogs/u_dw_texto.h"
#include "dialogs/w_mb_padre.h"
#include "testing/Answers.h"
#include "win/Units.h"

#include <QLabel>
#include <QPushButton>

#include <optional>

using namespace dialogos;

namespace {

// Anything below -100 becomes a null code, so -1 would still pass as an ordinary value while nulo,
// at -1000, does not.
std::optional<std::int16_t> codigo(int c) { return c < -100 ? std::nullopt : std::optional<std::int16_t>(c); }
constexpr int nulo = -1000;

// Opens the box with the parameter and lets `trabajo` work it; answers what the box answered.
QString abrir(const QString& clase, str_parametros_mb* parm, const std::function<void(w_mb_padre&)>& trabajo)
{
    rt::testing::Answers respuestas;
    // The callback is registered before the box opens, since open_response gives control back only
    // when the box has closed. The reference cast throws if the window is of another class.
    respuestas.drive(clase, [&](rt::Window& w) { trabajo(dynamic_cast<w_mb_padre&>(w)); });
    rt::Window::open_response(clase, parm ? rt::Value(static_cast<rt::Object*>(parm)) : rt::Value());
    return respuesta();
}

str_parametros_mb* parametros(int icono, int botones, int por_omision)
{
    // One static object serves every call, so the pointer stays valid after the return. Each call
    // rewrites the five fields set here, which wipes out changes a test made to them earlier.
    static str_parametros_mb p;
    p.titulo = QStringLiteral("Confirme");
    p.mensaje = QStringLiteral("¿Desea cerrar el período de marzo?");
    p.icono = codigo(icono);
    p.botones = codigo(botones);
    p.boton_por_omision = codigo(por_omision);
    return &p;
}

QStringList visibles(const w_mb_padre& w)
{
    // The order is fixed as Yes, OK, No, Cancel, and the expected lists in the tests have to
    // follow it. isHidden looks at the button's own state, not at whether its window is on screen.
    QStringList out;
    for (QPushButton* b : {w.cb_si(), w.cb_ok(), w.cb_no(), w.cb_cancelar()})
        if (!b->isHidden())
            out << b->objectName();
    return out;
}

// The height the box computes, in pixels: No's y and height plus the margin, in units.
int alto_esperado(const w_mb_padre& w, int margen)
{
    // The margin is in units, so the sum is made in units and only the result goes back to pixels.
    return rt::Units::to_px_y(rt::Units::from_px_y(w.cb_no()->y()) + rt::Units::from_px_y(w.cb_no()->height()) + margen);
}

struct Conjunto {
    const char* nombre;
    int botones;
    // Counts the shown buttons from the left and is not the answer: with OK and Cancel, 2 picks
    // Cancel, which answers 3.
    int por_omision;
    QStringList visibles;
    const char* por_omision_esperado; // "" none
    QString enter;                    // the answer Enter gives; null: Enter does not close
    // When false, the height is only compared with the lowest one that shows the whole row of
    // three buttons.
    bool alto_calculado;
};

class CajaDeMensajeTest : public ::testing::TestWithParam<QString> {};

TEST_P(CajaDeMensajeTest, CadaConjuntoDeBotonesConSuBotonPorOmision)
{
    const QString clase = GetParam();
    // A default beyond the shown buttons falls back to the first, as 3 does with Yes and No, while
    // 0 or null leaves the box without a default.
    const QList<Conjunto> casos = {
        {"ok", 0, 1, {"cb_ok"}, "cb_ok", "1", true},
        {"ok_omision_3", 0, 3, {"cb_ok"}, "cb_ok", "1", true},
        {"ok_cancelar_1", 1, 1, {"cb_ok", "cb_cancelar"}, "cb_ok", "1", true},
        {"ok_cancelar_2", 1, 2, {"cb_ok", "cb_cancelar"}, "cb_cancelar", "3", true},
        {"ok_cancelar_3", 1, 3, {"cb_ok", "cb_cancelar"}, "cb_ok", "1", true},
        {"si_no_1", 4, 1, {"cb_si", "cb_no"}, "cb_si", "1", true},
        {"si_no_2", 4, 2, {"cb_si", "cb_no"}, "cb_no", "2", true},
        {"si_no_3", 4, 3, {"cb_si", "cb_no"}, "cb_si", "1", true},
        {"si_no_cancelar_1", 5, 1, {"cb_si", "cb_no", "cb_cancelar"}, "cb_si", "1", false},
        {"si_no_cancelar_2", 5, 2, {"cb_si", "cb_no", "cb_cancelar"}, "cb_no", "2", false},
        {"si_no_cancelar_3", 5, 3, {"cb_si", "cb_no", "cb_cancelar"}, "cb_cancelar", "3", false},
        {"sin_omision_0", 4, 0, {"cb_si", "cb_no"}, "", QString(), true},
        {"sin_omision_nula", 5, nulo, {"cb_si", "cb_no", "cb_cancelar"}, "", QString(), false},
        // Codes outside the box's vocabulary show OK, so that the box can be closed.
        {"codigo_2", 2, 2, {"cb_ok"}, "cb_ok", "1", true},
        {"codigo_3", 3, 1, {"cb_ok"}, "cb_ok", "1", true},
        {"codigo_9", 9, nulo, {"cb_ok"}, "", QString(), true},
        {"codigo_nulo", nulo, 1, {"cb_ok"}, "cb_ok", "1", true},
    };
    // The design height shows the Yes / No / Cancel row whole.
    int alto_esperado_min = 0;
    // This first box is opened only to measure where Cancel ends; clicking Yes closes it, and its
    // answer is not used.
    abrir(clase, parametros(3, 5, 1), [&](w_mb_padre& w) {
        alto_esperado_min = w.cb_cancelar()->geometry().bottom();
        User::click(w.cb_si());
    });
    for (const Conjunto& c : casos) {
        SCOPED_TRACE(c.nombre);
        int alto_de_diseno = 0;
        const QString dada = abrir(clase, parametros(3, c.botones, c.por_omision), [&](w_mb_padre& w) {
            EXPECT_EQ(visibles(w), c.visibles);
            QPushButton* omision = w.boton_por_omision();
            EXPECT_EQ(omision ? omision->objectName() : QString(), QString::fromLatin1(c.por_omision_esperado));
            if (omision) {
                EXPECT_TRUE(omision->isDefault());
                EXPECT_EQ(w.widget()->focusWidget(), omision);
            }
            if (c.alto_calculado)
                EXPECT_EQ(w.widget()->height(), alto_esperado(w, w.margen()));
            else
                alto_de_diseno = w.widget()->height();
            User::key(w, Qt::Key_Return);
            // Without a default the box is still open here and has to be closed by a click. Yes
            // and OK both answer 1, which is why the check below expects 1 in those cases.
            if (c.enter.isNull()) {
                EXPECT_TRUE(w.is_open()) << "sin botón por omisión, Enter no cierra";
                User::click(w.cb_si()->isHidden() ? w.cb_ok() : w.cb_si());
            }
        });
        EXPECT_EQ(dada, c.enter.isNull() ? QStringLiteral("1") : c.enter);
        if (!c.alto_calculado) {
            EXPECT_GE(alto_de_diseno, alto_esperado_min);
        }
    }
}

TEST_P(CajaDeMensajeTest, CadaBotonContestaSuNumeroConElRaton)
{
    const QString clase = GetParam();
    struct Caso {
        int botones;
        const char* boton;
        const char* respuesta;
    };
    // An answer belongs to the button and not to its place: Cancel gives 3 as the second button of
    // set 1 and as the third of set 5.
    for (const Caso& c : {Caso{0, "cb_ok", "1"}, Caso{1, "cb_ok", "1"}, Caso{1, "cb_cancelar", "3"}, Caso{4, "cb_si", "1"},
                          Caso{4, "cb_no", "2"}, Caso{5, "cb_si", "1"}, Caso{5, "cb_no", "2"}, Caso{5, "cb_cancelar", "3"}}) {
        SCOPED_TRACE(std::to_string(c.botones) + " " + c.boton);
        const QString dada = abrir(clase, parametros(0, c.botones, 1), [&](w_mb_padre& w) {
            EXPECT_FALSE(w.ib_cerrar);
            User::click(w.widget()->findChild<QPushButton*>(QString::fromLatin1(c.boton)));
        });
        EXPECT_EQ(dada, QString::fromLatin1(c.respuesta));
    }
}

TEST_P(CajaDeMensajeTest, OkYCancelarOcupanLosLugaresDeSiYNo)
{
    abrir(GetParam(), parametros(0, 1, 1), [](w_mb_padre& w) {
        EXPECT_EQ(w.cb_ok()->pos(), w.cb_si()->pos());
        EXPECT_EQ(w.cb_cancelar()->pos(), w.cb_no()->pos());
        User::click(w.cb_ok());
    });
    // Alone, OK takes No's place instead of the Yes place it has beside Cancel.
    abrir(GetParam(), parametros(0, 0, 1), [](w_mb_padre& w) {
        EXPECT_EQ(w.cb_ok()->pos(), w.cb_no()->pos());
        User::click(w.cb_ok());
    });
    abrir(GetParam(), parametros(0, 5, 1), [](w_mb_padre& w) {
        // The Yes / No / Cancel row, left to right, whole inside the design height.
        EXPECT_LT(w.cb_si()->x(), w.cb_no()->x());
        EXPECT_LT(w.cb_no()->x(), w.cb_cancelar()->x());
        EXPECT_LE(w.cb_cancelar()->geometry().bottom(), w.widget()->height());
        EXPECT_LE(w.cb_cancelar()->geometry().right(), w.widget()->width());
        User::click(w.cb_no());
    });
}

TEST_P(CajaDeMensajeTest, ElIconoEligeLaImagenYElColorDelTexto)
{
    struct Caso {
        int icono;
        const char* imagen; // "" none
        const char* color;  // "?" unchanged
    };
    for (const Caso& c : {Caso{0, "p_information", "16711680"}, Caso{1, "p_stopsign", "128"}, Caso{2, "p_exclamation", "56320"},
                          Caso{3, "p_question", "255"}, Caso{4, "", "?"}, Caso{7, "", "?"}, Caso{nulo, "", "?"}}) {
        SCOPED_TRACE(c.icono);
        abrir(GetParam(), parametros(c.icono, 0, 1), [&](w_mb_padre& w) {
            QStringList mostradas;
            for (QLabel* p : {w.p_question(), w.p_exclamation(), w.p_information(), w.p_stopsign()}) {
                if (!p->isHidden())
                    mostradas << p->objectName();
                // Every picture stands at the message's left edge, at the top.
                EXPECT_EQ(p->pos(), QPoint(w.dw_1()->widget()->x(), rt::Units::to_px_y(8)));
            }
            EXPECT_EQ(mostradas, *c.imagen ? QStringList{QString::fromLatin1(c.imagen)} : QStringList{});
            EXPECT_EQ(w.dw_1()->describe(QStringLiteral("mensaje.color")), QString::fromLatin1(c.color));
            // The label's palette is compared as well, to see that the colour set on the column
            // reaches the text the user reads.
            const QColor texto = w.dw_1()->etiqueta()->palette().color(QPalette::WindowText);
            if (*c.imagen) {
                EXPECT_EQ(texto, rt::UserObject::to_qcolor(QString::fromLatin1(c.color).toInt()));
            }
            User::click(w.cb_ok());
        });
    }
}

TEST_P(CajaDeMensajeTest, MuestraTituloYMensajeYSoloSeCierraConUnBoton)
{
    const QString dada = abrir(GetParam(), parametros(3, 4, 2), [](w_mb_padre& w) {
        EXPECT_EQ(w.dw_2()->texto(), QStringLiteral("Confirme"));
        EXPECT_EQ(w.dw_1()->texto(), QStringLiteral("¿Desea cerrar el período de marzo?"));
        EXPECT_EQ(w.dw_1()->row_count(), 1);
        // The close box and Escape are refused until a button has been pressed.
        EXPECT_FALSE(w.widget()->close());
        User::key(w, Qt::Key_Escape);
        EXPECT_TRUE(w.is_open());
        EXPECT_FALSE(w.ib_cerrar);
        User::click(w.cb_no());
    });
    EXPECT_EQ(dada, QStringLiteral("2"));
}

TEST_P(CajaDeMensajeTest, SinParametroEsUnaCajaVaciaConAceptar)
{
    const QString dada = abrir(GetParam(), nullptr, [](w_mb_padre& w) {
        EXPECT_EQ(visibles(w), QStringList{QStringLiteral("cb_ok")});
        EXPECT_TRUE(w.dw_1()->texto().isEmpty());
        EXPECT_TRUE(w.dw_2()->texto().isEmpty());
        EXPECT_TRUE(w.dw_1()->get_item(1, QStringLiteral("mensaje")).is_null());
        // Code 0 would show this picture, so a missing parameter must not be read as icon 0.
        EXPECT_TRUE(w.p_information()->isHidden());
        User::click(w.cb_ok());
    });
    EXPECT_EQ(dada, QStringLiteral("1"));
}

TEST_P(CajaDeMensajeTest, UnTextoNuloSeEscribeNuloYSeVeVacio)
{
    str_parametros_mb* p = parametros(0, 0, 1);
    // Set after parametros has filled the shared object, because that call writes both texts
    // again.
    p->titulo = QString();
    p->mensaje = QString();
    abrir(GetParam(), p, [](w_mb_padre& w) {
        EXPECT_TRUE(w.dw_2()->get_item(1, QStringLiteral("titulo")).is_null());
        EXPECT_TRUE(w.dw_1()->texto().isEmpty());
        User::click(w.cb_ok());
    });
}

// The class names double as test name suffixes, which works because they hold only letters and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cajas, CajaDeMensajeTest, ::testing::Values(QStringLiteral("w_mb_padre"), QStringLiteral("w_mb_ampliada")),
                         [](const auto& p) { return p.param.toStdString(); });

TEST(CajaAmpliadaTest, SoloCambiaElMargenYElEspacioDelTexto)
{
    int texto_normal = 0;
    int texto_ampliada = 0;
    for (auto [clase, margen, texto] : {std::tuple{QStringLiteral("w_mb_padre"), 250, &texto_normal},
                                        std::tuple{QStringLiteral("w_mb_ampliada"), 150, &texto_ampliada}}) {
        SCOPED_TRACE(clase.toStdString());
        // Structured bindings cannot be captured by name before C++20, hence the copies in the
        // capture list.
        const QString dada = abrir(clase, parametros(3, 4, 2), [&, margen = margen, texto = texto](w_mb_padre& w) {
            EXPECT_EQ(w.margen(), margen);
            EXPECT_EQ(w.widget()->height(), alto_esperado(w, margen));
            *texto = w.dw_1()->height();
            EXPECT_FALSE(w.p_question()->isHidden());
            EXPECT_EQ(w.dw_1()->describe(QStringLiteral("mensaje.color")), QStringLiteral("255"));
            User::key(w, Qt::Key_Return);
        });
        EXPECT_EQ(dada, QStringLiteral("2"));
    }
    // The text of w_mb_ampliada has to be taller although its bottom margin is 150 units instead
    // of 250.
    EXPECT_GT(texto_ampliada, texto_normal);
}

} // namespace
