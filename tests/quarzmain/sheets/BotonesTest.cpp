/*
 * Exercises vo_botones, a bar of numbered slots that a window fills with a picture, an event name
 * and a tooltip. The fixture opens a w_con_barra, lets the test fill the bar while it is being
 * built, and reads the events the window received from recibidos(). The tests cover which slots
 * show, how slot 3 picks an event from the keys held, what disabling and hiding do to a press, and
 * what happens to slot numbers out of range or after the window has closed. Simulated keys stay
 * down until released, so TearDown releases them before it closes the window.
 */
#include "core/Application.h"
#include "testing/User.h"
#include "sheets/u_boton_imagen.h"
#include "sheets/vo_botones.h"
#include "ventanas_de_prueba.h"
#include "win/Keyboard.h"

#include <gtest/gtest.h>

#include <functional>

using rt::testing::User;

namespace {

// The events given to the window. "ue_no_definido", used further down, is absent on purpose of
// that test: a button with an unknown event must fire nothing.
const QStringList k_eventos = {QStringLiteral("ue_salvar"), QStringLiteral("ue_recuperar"), QStringLiteral("ue_filtrar"),
                               QStringLiteral("ue_filtrar_shift"), QStringLiteral("ue_filtrar_ctrl"),
                               QStringLiteral("ue_filtrar_ctrl_shift"), QStringLiteral("ue_ayuda"),
                               QStringLiteral("ue_cerrar_prueba")};

class BotonesTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // A test that stops at a failure may leave a key pressed, which would change the event
        // slot 3 picks in a later test.
        rt::Keyboard::release_all();
        if (rt::Window* w = ventana_.get())
            w->close();
        rt::Application::process_posted();
    }

    // A window holding the bar, which it fills in the bar's constructor as the program's windows do.
    vo_botones& abrir(const std::function<void(vo_botones&)>& llenar = {}, const QString& clase = QStringLiteral("vo_botones"))
    {
        // The filling function is copied into the callback, so it does not depend on the caller's
        // temporary; an empty one leaves the bar unfilled.
        auto w = std::make_unique<w_con_barra>(clase, k_eventos, [llenar](rt::UserObject& b) {
            if (llenar)
                llenar(dynamic_cast<vo_botones&>(b));
        });
        // The open window is owned elsewhere and watched weakly here, which lets a test close it
        // before TearDown runs.
        ventana_ = static_cast<w_con_barra*>(rt::Window::open_instance(std::move(w)));
        return ventana_->barra_como<vo_botones>();
    }

    QStringList& recibidos() { return ventana_->recibidos; }

    rt::WeakRef<w_con_barra> ventana_;
};

// Lists the shown slots in ascending order, counting from 1 as the bar does, so the result
// compares directly with a list such as {1, 3, 6, 7}.
QList<int> visibles(const vo_botones& barra)
{
    QList<int> out;
    for (int k = 1; k <= vo_botones::k_botones; ++k)
        if (barra.boton(k)->visible())
            out << k;
    return out;
}

} // namespace

TEST_F(BotonesTest, OnlyTheFilledSlotsShowAndTheirButtonsFireOnTheHolder)
{
    vo_botones& barra = abrir([](vo_botones& b) {
        // Runs before any slot is filled, so it sees the bar as its own constructor left it: all
        // slots hidden.
        EXPECT_TRUE(visibles(b).isEmpty()) << "the bar's own constructor ran first";
        b.of_agregar_boton(1, QStringLiteral("SaveToDisk.jpg"), {}, QStringLiteral("ue_Salvar"), QStringLiteral("Guardar"));
        b.of_agregar_boton(3, QStringLiteral("Retrieve!"), {}, QStringLiteral("ue_recuperar"), QStringLiteral("Recuperar"));
        b.of_agregar_boton(6, QStringLiteral("Help.png"), {}, QStringLiteral("ue_ayuda"), QStringLiteral("Ayuda"));
        // Slot 7 has no picture and an event the window lacks, yet filling is enough to show it.
        b.of_agregar_boton(7, {}, {}, QStringLiteral("ue_no_definido"), QStringLiteral("Nada"));
    });
    EXPECT_EQ(barra.destino(), ventana_.get());
    EXPECT_EQ(visibles(barra), (QList<int>{1, 3, 6, 7}));
    EXPECT_EQ(barra.boton(6)->objectName(), QStringLiteral("pb_6"));
    EXPECT_EQ(barra.boton(6)->tooltip(), QStringLiteral("Ayuda"));
    // Unfilled slots keep their place: the buttons stand side by side in slot order.
    EXPECT_LT(barra.boton(1)->x(), barra.boton(2)->x());
    EXPECT_LT(barra.boton(3)->x(), barra.boton(6)->x());

    // The mouse; each event runs inside the click. Names match without regard to case, and a
    // name the holder does not define fires nothing.
    for (int k : {1, 3, 6, 7})
        User::click(barra.boton(k));
    // Four clicks give three events, since slot 7 fires nothing. Slot 1 was filled with
    // "ue_Salvar" and is recorded as "ue_salvar", the spelling in k_eventos.
    EXPECT_EQ(recibidos(), (QStringList{QStringLiteral("ue_salvar"), QStringLiteral("ue_recuperar"), QStringLiteral("ue_ayuda")}));

    // The keyboard: the space bar presses the button with the focus.
    recibidos().clear();
    User::key(barra.boton(3), Qt::Key_Space);
    EXPECT_EQ(recibidos(), QStringList{QStringLiteral("ue_recuperar")});
}

TEST_F(BotonesTest, ButtonThreeChoosesItsEventByTheKeysHeld)
{
    vo_botones& barra = abrir([](vo_botones& b) {
        // The order of the arguments is plain, Ctrl, Shift, Ctrl+Shift; swapping the middle two
        // would still compile.
        b.of_agregar_boton_teclas(3, {}, {}, QStringLiteral("ue_filtrar"), QStringLiteral("ue_filtrar_ctrl"),
                                  QStringLiteral("ue_filtrar_shift"), QStringLiteral("ue_filtrar_ctrl_shift"), {});
        // Slot 5 stores the same modifier events and never reads them.
        b.of_agregar_boton_teclas(5, {}, {}, QStringLiteral("ue_salvar"), QStringLiteral("ue_filtrar_ctrl"),
                                  QStringLiteral("ue_filtrar_shift"), QStringLiteral("ue_filtrar_ctrl_shift"), {});
    });
    // The keys held and the event slot 3 must choose for them. Alt is no modifier for the bar, so
    // it gives the plain event.
    struct Caso {
        const char* teclas;
        QList<int> sostenidas;
        const char* en_3;
    };
    const Caso casos[] = {
        {"none", {}, "ue_filtrar"},
        {"Shift", {rt::Keyboard::Shift}, "ue_filtrar_shift"},
        {"Ctrl", {rt::Keyboard::Control}, "ue_filtrar_ctrl"},
        {"Ctrl+Shift", {rt::Keyboard::Control, rt::Keyboard::Shift}, "ue_filtrar_ctrl_shift"},
        {"Alt", {rt::Keyboard::Alt}, "ue_filtrar"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.teclas);
        for (int vk : c.sostenidas)
            rt::Keyboard::press(vk);
        // The window is shared by all the cases, so the record is emptied before each.
        recibidos().clear();
        User::click(barra.boton(3));
        barra.of_presionar_boton(3); // pressing reads the keys held just as a click does
        User::click(barra.boton(5));
        // Three presses, three entries: slot 3 by click, slot 3 by of_presionar_boton, then slot 5
        // with its plain event. With Shift held that is ue_filtrar_shift twice and ue_salvar once.
        EXPECT_EQ(recibidos(), (QStringList{QString::fromLatin1(c.en_3), QString::fromLatin1(c.en_3), QStringLiteral("ue_salvar")}));
        // Without this, the Shift of one case would still be down in the next and Ctrl would read
        // as Ctrl+Shift.
        rt::Keyboard::release_all();
    }

    // Filled again with the plain operation: the plain event changes, the modifier events stay.
    barra.of_agregar_boton(3, {}, {}, QStringLiteral("ue_recuperar"), {});
    EXPECT_EQ(barra.entrada(3)->evento, QStringLiteral("ue_recuperar"));
    EXPECT_EQ(barra.entrada(3)->evento_shift, QStringLiteral("ue_filtrar_shift"));
    EXPECT_EQ(barra.entrada(3)->evento_ctrl, QStringLiteral("ue_filtrar_ctrl"));
    EXPECT_EQ(barra.entrada(3)->evento_ctrl_shift, QStringLiteral("ue_filtrar_ctrl_shift"));
}

TEST_F(BotonesTest, ShiftClickOnAPlainSlotThreeFiresNothing)
{
    vo_botones& barra = abrir([](vo_botones& b) {
        b.of_agregar_boton(3, QStringLiteral("Filter!"), {}, QStringLiteral("ue_filtrar"), {});
    });
    // of_agregar_boton gave slot 3 no Shift event, and the held Shift selects that empty entry
    // instead of ue_filtrar.
    rt::Keyboard::press(rt::Keyboard::Shift);
    User::click(barra.boton(3));
    EXPECT_TRUE(recibidos().isEmpty()) << "no fallback to the plain event";
}

TEST_F(BotonesTest, PressingFiresOnlyAnEnabledShownButton)
{
    vo_botones& barra = abrir([](vo_botones& b) {
        b.of_agregar_boton(1, {}, {}, QStringLiteral("ue_salvar"), {});
        b.of_agregar_boton(2, {}, {}, QStringLiteral("ue_recuperar"), {});
        b.of_agregar_boton(4, {}, {}, QStringLiteral("ue_ayuda"), {});
    });
    // Slot 1 ends shown but disabled, slot 2 hidden, slot 3 was never filled, and slot 4 is the
    // one fit to fire.
    EXPECT_EQ(barra.of_deshabilitar_boton(1), 1);
    EXPECT_EQ(barra.of_esconder_boton(2), 1);
    for (std::int16_t n : {1, 2, 3, 4})
        EXPECT_EQ(barra.of_presionar_boton(n), 1);
    EXPECT_EQ(recibidos(), QStringList{QStringLiteral("ue_ayuda")}) << "disabled, hidden and unfilled slots fire nothing";
    User::click(barra.boton(1));
    EXPECT_EQ(recibidos().size(), 1) << "a disabled button ignores the mouse";

    // Filling shows a hidden button again but never enables a disabled one.
    barra.of_agregar_boton(2, {}, {}, QStringLiteral("ue_recuperar"), {});
    // Slot 1 was disabled above and is filled again with the same event, so a press that fires
    // would show that filling had enabled it.
    barra.of_agregar_boton(1, {}, {}, QStringLiteral("ue_salvar"), {});
    EXPECT_TRUE(barra.boton(2)->visible());
    EXPECT_TRUE(barra.boton(1)->visible());
    EXPECT_FALSE(barra.boton(1)->habilitado());
    recibidos().clear();
    barra.of_presionar_boton(1);
    barra.of_presionar_boton(2);
    EXPECT_EQ(recibidos(), QStringList{QStringLiteral("ue_recuperar")});
}

TEST_F(BotonesTest, SlotNumbersOutsideTheBarAreIgnored)
{
    vo_botones& barra = abrir([](vo_botones& b) { b.of_agregar_boton(1, {}, {}, QStringLiteral("ue_salvar"), {}); });
    // 0 and -1 lie below the first slot, 21 lies past the last, and 32767 is the largest value a
    // 16-bit slot number can hold.
    for (std::int16_t n : {std::int16_t(0), std::int16_t(-1), std::int16_t(21), std::int16_t(32767)}) {
        SCOPED_TRACE(n);
        // The operations answer 1 for a bad number just as for a good one; boton() is what tells
        // them apart, by giving null.
        EXPECT_EQ(barra.of_agregar_boton(n, {}, {}, QStringLiteral("ue_recuperar"), {}), 1);
        EXPECT_EQ(barra.of_agregar_boton_teclas(n, {}, {}, QStringLiteral("ue_recuperar"), {}, {}, {}, {}), 1);
        EXPECT_EQ(barra.of_deshabilitar_boton(n), 1);
        EXPECT_EQ(barra.of_esconder_boton(n), 1);
        EXPECT_EQ(barra.of_resaltar_boton(n), 1);
        EXPECT_EQ(barra.of_presionar_boton(n), 1);
        EXPECT_EQ(barra.boton(n), nullptr);
    }
    // Slot 1, the one filled, must be unchanged: a bad number may not wrap round or be clamped
    // onto a real slot.
    EXPECT_EQ(visibles(barra), QList<int>{1});
    EXPECT_TRUE(barra.boton(1)->habilitado());
    EXPECT_TRUE(recibidos().isEmpty());
}

TEST_F(BotonesTest, StyleReachesButtonsOneToSixteenAndFillingClearsBothDisplayFlags)
{
    vo_botones& barra = abrir();
    // Set by hand so that the filling below has a second flag to clear, besides the flat style.
    barra.boton(5)->set_tamano_original(true);
    EXPECT_EQ(barra.of_estilo_botones(true), 1);
    // The style stops at slot 16: button 16 turns flat and button 17 does not.
    for (int k = 1; k <= vo_botones::k_botones; ++k)
        EXPECT_EQ(barra.boton(k)->plano(), k <= 16) << k;
    barra.of_agregar_boton(5, {}, {}, QStringLiteral("ue_salvar"), {});
    EXPECT_FALSE(barra.boton(5)->plano());
    EXPECT_FALSE(barra.boton(5)->tamano_original());
    // Filling slot 5 clears the flags of that button alone; its neighbour keeps the style.
    EXPECT_TRUE(barra.boton(4)->plano());
}

TEST_F(BotonesTest, TheHighlightedButtonAnswersEnterThatNoControlTook)
{
    vo_botones& barra = abrir([](vo_botones& b) {
        b.of_agregar_boton(2, {}, {}, QStringLiteral("ue_recuperar"), {});
        b.of_agregar_boton(4, {}, {}, QStringLiteral("ue_salvar"), {});
    });
    EXPECT_EQ(barra.of_resaltar_boton(4), 1);
    EXPECT_TRUE(barra.boton(4)->por_omision());
    EXPECT_FALSE(barra.boton(2)->por_omision());
    // The key goes to the window's widget and not to a button, so it is the default button that
    // answers. Slot 2 is filled as well, to show that being first does not count.
    User::key(ventana_->widget(), Qt::Key_Return);
    EXPECT_EQ(recibidos(), QStringList{QStringLiteral("ue_salvar")});
}

TEST_F(BotonesTest, AClosedHolderHearsNothing)
{
    vo_botones& barra = abrir([](vo_botones& b) { b.of_agregar_boton(1, {}, {}, QStringLiteral("ue_salvar"), {}); });
    // The bar may outlive its window by an event: it follows the window only while it is open.
    ventana_->close();
    // The bar is still used after the close, so its target must read as null and the press after
    // it must do nothing.
    EXPECT_EQ(barra.destino(), nullptr);
    barra.of_presionar_boton(1);
    rt::Application::process_posted();
}
