/*
 * Opens the option window as a modal dialog, plays a user's mouse or keyboard inside it and checks
 * both what it shows and the string it leaves as its answer. Each test goes through elegir, which
 * builds the parameters, scripts the user's part as a callback, opens the window and reads the
 * answer afterwards. The callback runs while the window is open, so checks on rows and texts
 * belong inside it and checks on the answer after it. Rows count from 1, and 0 means no current
 * row.
 */
#include "DialogosTest.h"

#include "sheets/structdef_parametros_listado.h"
#include "dialogs/u_dw_opciones.h"
#include "dialogs/u_dw_texto.h"
#include "dialogs/w_seleccion_de_listado.h"
#include "testing/Answers.h"

#include <QPushButton>

using namespace dialogos;

namespace {

// Marks a case that leaves opcion_inicial as the structure constructs it; -1000 itself is not
// handed to the window.
constexpr int nula = -1000;

// The parameter structure is a local passed by pointer, so it lives only until this function
// returns. For that reason trabajo has to end with the window closed, by a choice, Escape or a
// close.
QString elegir(const QStringList& opciones, int inicial, const std::function<void(w_seleccion_de_listado&)>& trabajo,
               const QString& titulo = QStringLiteral("Tipo de reporte"))
{
    structdef_parametros_listado p;
    p.titulo = titulo;
    p.opciones = opciones;
    if (inicial != nula)
        p.opcion_inicial = static_cast<std::int16_t>(inicial);
    rt::testing::Answers respuestas;
    // The script is registered before open_response because the answer is read straight after that
    // call; there is no later point at which to drive the window.
    respuestas.drive(QStringLiteral("w_seleccion_de_listado"),
                     [&](rt::Window& w) { trabajo(dynamic_cast<w_seleccion_de_listado&>(w)); });
    rt::Window::open_response(QStringLiteral("w_seleccion_de_listado"), rt::Value(static_cast<rt::Object*>(&p)));
    return respuesta();
}

const QStringList k_tres = {QStringLiteral("Resumido"), QStringLiteral("Detallado"), QStringLiteral("Por sucursal")};

TEST(SeleccionDeListadoTest, MuestraTituloYUnaFilaPorOpcion)
{
    const QStringList siete = {"a", "b", "c", "d", "e", "f", "g"};
    elegir(siete, 2, [&](w_seleccion_de_listado& w) {
        EXPECT_EQ(w.dw_titulo()->texto(), QStringLiteral("Tipo de reporte"));
        ASSERT_EQ(w.dw_opciones()->row_count(), 7);
        for (int f = 1; f <= 7; ++f) {
            // Row 7 pairs with siete[6]. The stored item and the text control of the row are
            // checked apart, since one could be right without the other.
            EXPECT_EQ(w.dw_opciones()->get_item_string(f, QStringLiteral("opcion")), siete[f - 1]);
            EXPECT_EQ(w.dw_opciones()->texto(f)->text(), siete[f - 1]);
        }
        User::key(w, Qt::Key_Escape);
    });
}

TEST(SeleccionDeListadoTest, LaOpcionInicialEsLaFilaActualSiEstaEntreLasOfrecidas)
{
    struct Caso {
        int inicial;
        int fila;
    };
    // With three options, 1 and 3 become the current row, while 0, -2, 4 and an unset value all
    // give row 0 instead of being moved to the nearest option.
    for (const Caso& c : {Caso{1, 1}, Caso{3, 3}, Caso{0, 0}, Caso{-2, 0}, Caso{nula, 0}, Caso{4, 0}}) {
        SCOPED_TRACE(c.inicial);
        elegir(k_tres, c.inicial, [&](w_seleccion_de_listado& w) {
            EXPECT_EQ(w.dw_opciones()->get_row(), c.fila);
            User::key(w, Qt::Key_Escape);
        });
    }
    elegir({}, 1, [](w_seleccion_de_listado& w) {
        EXPECT_EQ(w.dw_opciones()->row_count(), 0);
        EXPECT_EQ(w.dw_opciones()->get_row(), 0);
        User::key(w, Qt::Key_Return);
        EXPECT_TRUE(w.is_open()) << "sin opciones, Enter no elige nada";
        User::key(w, Qt::Key_Escape);
    });
}

TEST(SeleccionDeListadoTest, ConElRatonContestaLaOpcionYSeCierra)
{
    EXPECT_EQ(elegir(k_tres, 1, [](w_seleccion_de_listado& w) { User::click(w.dw_opciones()->boton(3)); }), QStringLiteral("3"));
    EXPECT_EQ(elegir(k_tres, 1, [](w_seleccion_de_listado& w) { User::click(w.dw_opciones()->texto(2)); }), QStringLiteral("2"));
    // Every option can be chosen, also past the fourth.
    const QStringList seis = {"1", "2", "3", "4", "5", "6"};
    EXPECT_EQ(elegir(seis, 1, [](w_seleccion_de_listado& w) { User::click(w.dw_opciones()->texto(6)); }), QStringLiteral("6"));
    // Finds the fifth row's button by its object name, b_5, so the naming of the buttons is
    // checked along with the click.
    EXPECT_EQ(elegir(seis, 1, [](w_seleccion_de_listado& w) {
                  User::click(w.widget()->findChild<QPushButton*>(QStringLiteral("b_5")));
              }),
              QStringLiteral("5"));
}

TEST(SeleccionDeListadoTest, ConElTecladoSeMueveYEnterContesta)
{
    struct Caso {
        const char* nombre;
        int inicial;
        QList<int> teclas;
        QString respuesta;
    };
    // From row 2, three Downs stop at 3 and two Ups stop at 1; from no row (0), one Down lands on
    // 1. Key_Return and the keypad's Key_Enter both answer.
    const QList<Caso> casos = {
        {"enter_en_la_inicial", 2, {Qt::Key_Return}, "2"},
        {"abajo", 1, {Qt::Key_Down, Qt::Key_Enter}, "2"},
        {"abajo_no_pasa_del_final", 2, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, "3"},
        {"arriba_no_pasa_del_principio", 2, {Qt::Key_Up, Qt::Key_Up, Qt::Key_Return}, "1"},
        {"sin_fila_actual_abajo_va_a_la_primera", 0, {Qt::Key_Down, Qt::Key_Return}, "1"},
        {"fin_e_inicio", 1, {Qt::Key_End, Qt::Key_Return}, "3"},
        {"escape_no_elige", 2, {Qt::Key_Escape}, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString dada = elegir(k_tres, c.inicial, [&](w_seleccion_de_listado& w) {
            // Stops sending keys once one of them has closed the window.
            for (int k : c.teclas)
                if (w.is_open())
                    User::key(w, k);
            EXPECT_FALSE(w.is_open());
        });
        EXPECT_EQ(dada, c.respuesta);
    }
}

TEST(SeleccionDeListadoTest, CerrarlaSinElegirContestaVacio)
{
    const QString dada = elegir(k_tres, 2, [](w_seleccion_de_listado& w) { EXPECT_TRUE(w.widget()->close()); });
    // QString's equality treats null and empty alike, so this accepts either form of no answer.
    EXPECT_EQ(dada, QString());
}

TEST(SeleccionDeListadoTest, UnTituloNuloQuedaNulo)
{
    elegir(k_tres, 1, [](w_seleccion_de_listado& w) {
        // A null title has to reach the item as null, not as an empty text.
        EXPECT_TRUE(w.dw_titulo()->get_item(1, QStringLiteral("Titulo")).is_null());
        User::key(w, Qt::Key_Escape);
    }, QString());
}

} // namespace
