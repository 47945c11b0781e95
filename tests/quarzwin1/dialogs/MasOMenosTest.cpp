/*
 * Checks the dialog that offers up to four options and answers the chosen one's number as a
 * string. A helper fills the parameter, opens the dialog, lets a callback press keys or click, and
 * reads the answer from the application's message once the dialog has closed. Tables of cases
 * cover the starting option, the help line and the keys; separate tests cover gaps between the
 * texts, the mouse and the close box. The number of texts given, not their places, decides whether
 * the third and fourth options have working keys and where the space bar wraps.
 */
#include "DialogosTest.h"

#include "sheets/structdef_parametros_mas_menos.h"
#include "dialogs/u_dw_mas_o_menos.h"
#include "dialogs/w_mas_o_menos.h"
#include "testing/Answers.h"
#include "win/Keyboard.h"

#include <QLabel>
#include <QPushButton>

using namespace dialogos;

namespace {

// Tells elegir to leave opcion unset; -1 cannot serve because it is itself tested as a value.
constexpr int nula = -1000;

// An option left as a null string has no text and is not counted.
struct Textos {
    QString t1, t2, t3, t4;
};

QString elegir(const Textos& t, int opcion, const std::function<void(w_mas_o_menos&)>& trabajo)
{
    // A local object is enough for the bare pointer passed below, since the dialog has finished by
    // the time open_response returns.
    structdef_parametros_mas_menos p;
    p.titulo = QStringLiteral("¿Qué saldo desea ver?");
    p.texto1 = t.t1;
    p.texto2 = t.t2;
    p.texto3 = t.t3;
    p.texto4 = t.t4;
    if (opcion != nula)
        p.opcion = static_cast<std::int16_t>(opcion);
    rt::testing::Answers respuestas;
    respuestas.drive(QStringLiteral("w_mas_o_menos"), [&](rt::Window& w) { trabajo(dynamic_cast<w_mas_o_menos&>(w)); });
    rt::Window::open_response(QStringLiteral("w_mas_o_menos"), rt::Value(static_cast<rt::Object*>(&p)));
    // Key state is shared by the whole program, so a key left down here would leak into the next
    // case.
    rt::Keyboard::release_all();
    return respuesta();
}

const Textos k_dos{QStringLiteral("Deudor"), QStringLiteral("Acreedor"), {}, {}};
const Textos k_cuatro{QStringLiteral("Uno"), QStringLiteral("Dos"), QStringLiteral("Tres"), QStringLiteral("Cuatro")};

// Keys as the user presses them: the grey keys come from the numeric pad.
void gris(w_mas_o_menos& w, int qt_key) { User::key(w, qt_key, Qt::KeypadModifier); }
// Space is sent with its character as well, as a real key press carries it.
void espacio(w_mas_o_menos& w) { User::key(w, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")); }

TEST(MasOMenosTest, CuentaLasOpcionesEscribeLaAyudaYEmpiezaEnLaPedida)
{
    struct Caso {
        const char* nombre;
        Textos textos;
        int opcion;
        int opciones;
        QString ayuda;
        QString inicial;
    };
    // A start from 1 to 4 is kept as it is, even when that option has no text; null, 0, negative
    // numbers and 5 start on 1. The help line grows with the count: a second text adds plus and
    // the space bar, a third the asterisk, a fourth the slash.
    const QList<Caso> casos = {
        {"dos", k_dos, 2, 2, "Use la tecla [- Gris], [+ Gris], [ESPACIADORA] y [ENTER]", "2"},
        {"una", {QStringLiteral("Solo"), {}, {}, {}}, 1, 1, "Use la tecla [- Gris], [ENTER]", "1"},
        {"tres", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), {}}, 3, 3,
         "Use la tecla [- Gris], [+ Gris], [* Gris], [ESPACIADORA] y [ENTER]", "3"},
        {"cuatro", k_cuatro, 4, 4, "Use la tecla [- Gris], [+ Gris], [* Gris], [/ Gris], [ESPACIADORA] y [ENTER]", "4"},
        {"ninguna", {}, 3, 0, QString(), "3"},
        {"ninguna_sin_opcion", {}, nula, 0, QString(), "1"},
        {"cero_empieza_en_la_primera", k_cuatro, 0, 4, "Use la tecla [- Gris], [+ Gris], [* Gris], [/ Gris], [ESPACIADORA] y [ENTER]", "1"},
        {"negativa", k_dos, -1, 2, "Use la tecla [- Gris], [+ Gris], [ESPACIADORA] y [ENTER]", "1"},
        {"nula", k_dos, nula, 2, "Use la tecla [- Gris], [+ Gris], [ESPACIADORA] y [ENTER]", "1"},
        {"cinco", k_cuatro, 5, 4, "Use la tecla [- Gris], [+ Gris], [* Gris], [/ Gris], [ESPACIADORA] y [ENTER]", "1"},
        // The start is not compared with the count of texts.
        {"cuarta_con_dos", k_dos, 4, 2, "Use la tecla [- Gris], [+ Gris], [ESPACIADORA] y [ENTER]", "4"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString dada = elegir(c.textos, c.opcion, [&](w_mas_o_menos& w) {
            EXPECT_EQ(w.ii_opciones, c.opciones);
            EXPECT_EQ(w.dw_1()->get_item_string(1, QStringLiteral("ayuda")), c.ayuda);
            EXPECT_EQ(w.opcion_actual(), c.inicial);
            EXPECT_EQ(w.dw_1()->titulo()->text(), QStringLiteral("¿Qué saldo desea ver?"));
            User::key(w, Qt::Key_Return);
        });
        EXPECT_EQ(dada, c.inicial);
    }
}

TEST(MasOMenosTest, ConElTeclado)
{
    struct Caso {
        const char* nombre;
        Textos textos;
        int opcion;
        std::function<void(w_mas_o_menos&)> teclas;
        QString respuesta;
    };
    // Minus, plus, asterisk and slash pick options 1 to 4. Asterisk needs three texts and slash
    // four, or they do nothing, whereas plus and the digit 2 pick option 2 even with one text. The
    // space bar goes to the next option and returns to 1 past the count: with two texts, 1 gives
    // 2, and both 2 and 4 give 1.
    const QList<Caso> casos = {
        {"espacio_recorre_las_opciones", k_dos, 2, [](w_mas_o_menos& w) { espacio(w); }, "1"},
        {"espacio_dos_veces", k_dos, 2, [](w_mas_o_menos& w) { espacio(w); espacio(w); }, "2"},
        {"menos_gris", k_dos, 2, [](w_mas_o_menos& w) { gris(w, Qt::Key_Minus); }, "1"},
        {"mas_gris", k_dos, 1, [](w_mas_o_menos& w) { gris(w, Qt::Key_Plus); }, "2"},
        {"digito_2", k_dos, 1, [](w_mas_o_menos& w) { User::key(w, Qt::Key_2, Qt::NoModifier, QStringLiteral("2")); }, "2"},
        {"teclado_numerico_2", k_dos, 1, [](w_mas_o_menos& w) { gris(w, Qt::Key_2); }, "2"},
        {"estrella_sin_tercera", k_dos, 2, [](w_mas_o_menos& w) { gris(w, Qt::Key_Asterisk); }, "2"},
        {"barra_sin_cuarta", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), {}}, 3,
         [](w_mas_o_menos& w) { gris(w, Qt::Key_Slash); }, "3"},
        {"espacio_desde_la_cuarta", k_cuatro, 4, [](w_mas_o_menos& w) { espacio(w); }, "1"},
        {"tres_opciones_espacio_desde_la_tercera", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), {}}, 3,
         [](w_mas_o_menos& w) { espacio(w); }, "1"},
        {"barra_gris", k_cuatro, 1, [](w_mas_o_menos& w) { gris(w, Qt::Key_Slash); }, "4"},
        {"estrella_gris", k_cuatro, 1, [](w_mas_o_menos& w) { gris(w, Qt::Key_Asterisk); }, "3"},
        {"una_opcion_espacio_la_mantiene", {QStringLiteral("Solo"), {}, {}, {}}, 1, [](w_mas_o_menos& w) { espacio(w); }, "1"},
        {"una_opcion_mas_gris_elige_la_segunda", {QStringLiteral("Solo"), {}, {}, {}}, 1, [](w_mas_o_menos& w) { gris(w, Qt::Key_Plus); }, "2"},
        {"una_opcion_digito_2", {QStringLiteral("Solo"), {}, {}, {}}, 1,
         [](w_mas_o_menos& w) { User::key(w, Qt::Key_2, Qt::NoModifier, QStringLiteral("2")); }, "2"},
        {"ninguna_espacio_da_la_primera", {}, 3, [](w_mas_o_menos& w) { espacio(w); }, "1"},
        {"cuarta_con_dos_espacio_vuelve_a_la_primera", k_dos, 4, [](w_mas_o_menos& w) { espacio(w); }, "1"},
        // The space bar held down steps once per key event it finds it down.
        {"espacio_sostenido", k_cuatro, 1,
         [](w_mas_o_menos& w) {
             rt::Keyboard::press(rt::Keyboard::Space);
             gris(w, Qt::Key_Minus);
             // A bar still down would be found by the Enter that the loop sends next, so it is
             // released here.
             rt::Keyboard::release(rt::Keyboard::Space);
         },
         "1"},
        {"otra_tecla_nada", k_cuatro, 2, [](w_mas_o_menos& w) { User::key(w, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")); }, "2"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString dada = elegir(c.textos, c.opcion, [&](w_mas_o_menos& w) {
            c.teclas(w);
            // Checked before Enter so that the choice is seen while the dialog is open, separately
            // from the answer it leaves.
            EXPECT_EQ(w.opcion_actual(), c.respuesta);
            EXPECT_TRUE(w.is_open());
            User::key(w, Qt::Key_Return);
            EXPECT_FALSE(w.is_open());
        });
        EXPECT_EQ(dada, c.respuesta);
    }
}

TEST(MasOMenosTest, LasTeclasSiguenElNumeroDeTextosNoSuLugar)
{
    // Texts in options 1 and 3: two options, so the keys pick 1 and 2 and the space bar cycles
    // between them, as the help line says; option 3 is reached only with the mouse.
    const Textos huecos{QStringLiteral("Uno"), {}, QStringLiteral("Tres"), {}};
    // The gap puts the count, 2, at odds with the places used, 1 and 3, so a key that went by
    // place would show itself.
    const QString dada = elegir(huecos, 1, [](w_mas_o_menos& w) {
        EXPECT_EQ(w.ii_opciones, 2);
        EXPECT_EQ(w.dw_1()->get_item_string(1, QStringLiteral("Texto1")), QStringLiteral("Uno"));
        EXPECT_TRUE(w.dw_1()->get_item(1, QStringLiteral("Texto2")).is_null());
        EXPECT_EQ(w.dw_1()->get_item_string(1, QStringLiteral("Texto3")), QStringLiteral("Tres"));
        EXPECT_EQ(w.dw_1()->get_item_string(1, QStringLiteral("ayuda")),
                  QStringLiteral("Use la tecla [- Gris], [+ Gris], [ESPACIADORA] y [ENTER]"));
        EXPECT_TRUE(w.dw_1()->texto(2)->isHidden()) << "an option without text shows only when current";
        gris(w, Qt::Key_Asterisk);
        EXPECT_EQ(w.opcion_actual(), QStringLiteral("1")) << "no third option by the count";
        gris(w, Qt::Key_Plus);
        EXPECT_EQ(w.opcion_actual(), QStringLiteral("2"));
        EXPECT_FALSE(w.dw_1()->boton(2)->isHidden()) << "the user sees where the key went";
        // From 2 the next would be 3, above the count of two, so the bar goes back to 1 although
        // option 3 has a text.
        espacio(w);
        EXPECT_EQ(w.opcion_actual(), QStringLiteral("1"));
        espacio(w);
        EXPECT_EQ(w.opcion_actual(), QStringLiteral("2"));
        User::click(w.dw_1()->texto(3));
        EXPECT_EQ(w.opcion_actual(), QStringLiteral("3"));
        espacio(w);
        EXPECT_EQ(w.opcion_actual(), QStringLiteral("1")) << "above the count the space bar wraps to 1";
        User::click(w.dw_1()->boton(3));
        // The keypad's Enter is a key of its own in Qt, distinct from Return, and has to close the
        // dialog too.
        User::key(w, Qt::Key_Enter, Qt::KeypadModifier);
    });
    EXPECT_EQ(dada, QStringLiteral("3"));
}

TEST(MasOMenosTest, ConElRaton)
{
    EXPECT_EQ(elegir(k_cuatro, 1, [](w_mas_o_menos& w) {
                  User::click(w.dw_1()->boton(3));
                  EXPECT_EQ(w.opcion_actual(), QStringLiteral("3"));
                  User::click(w.dw_1()->texto(2));
                  EXPECT_EQ(w.opcion_actual(), QStringLiteral("2"));
                  EXPECT_TRUE(w.is_open()) << "un clic elige y no cierra";
                  User::key(w, Qt::Key_Return);
              }),
              QStringLiteral("2"));
    // Two texts and a start on the fourth: its row shows, and a click on it keeps it.
    EXPECT_EQ(elegir(k_dos, 4, [](w_mas_o_menos& w) {
                  ASSERT_FALSE(w.dw_1()->boton(4)->isHidden());
                  User::click(w.dw_1()->boton(1));
                  // Option 4 has no text, so its row goes as soon as another option becomes
                  // current.
                  EXPECT_TRUE(w.dw_1()->boton(4)->isHidden());
                  User::click(w.dw_1()->texto(2));
                  User::key(w, Qt::Key_Return);
              }),
              QStringLiteral("2"));
}

TEST(MasOMenosTest, CerradaDeOtraFormaContestaLaOpcionActual)
{
    const QString dada = elegir(k_cuatro, 3, [](w_mas_o_menos& w) {
        // Taken before closing, because w may no longer be used once the posted work has run and
        // the window is gone.
        rt::WeakRef<rt::Window> ventana(&w);
        w.widget()->close(); // the title bar's close box
        rt::Application::process_posted();
        EXPECT_FALSE(ventana.get());
    });
    // Unlike the message box, this dialog lets itself be closed this way, and the answer is the
    // option it started on.
    EXPECT_EQ(dada, QStringLiteral("3"));
}

} // namespace
