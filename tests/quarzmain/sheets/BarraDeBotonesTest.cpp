/*
 * Drives the bar vo_barra_de_botones inside an open window and checks which event a button fires
 * on the holder, how the buttons stand after construction, and what a bad entry number does. The
 * fixture opens a w_con_barra that is given the event names built from k_nombres; the tests then
 * use the mouse, the keyboard or the bar's own methods and compare recibidos() or the Estado of
 * the buttons. Entries run from 1 to 13 over twelve buttons, because 9 and 12 share one. The
 * fixture holds one window, so a test that opens another must close it itself.
 */
#include "core/Application.h"
#include "testing/User.h"
#include "sheets/u_boton_imagen.h"
#include "sheets/vo_barra_de_botones.h"
#include "testing/Answers.h"
#include "ventanas_de_prueba.h"

#include <gtest/gtest.h>

#include <functional>

using rt::testing::User;

namespace {

// The order is part of the first test: it clicks the buttons in this order and expects the record
// to equal eventos(). Twelve names cover thirteen entries, since filtrar stands for both 9 and 12
// and ordenar is entry 13.
const QStringList k_nombres = {QStringLiteral("salvar"),    QStringLiteral("recuperar"), QStringLiteral("insertar"),
                               QStringLiteral("primero"),   QStringLiteral("previo"),    QStringLiteral("siguiente"),
                               QStringLiteral("ultimo"),    QStringLiteral("eliminar"),  QStringLiteral("filtrar"),
                               QStringLiteral("importar"),  QStringLiteral("help"),      QStringLiteral("ordenar")};

// Prefixes the names, so "salvar" becomes "ue_boton_salvar". The same list serves as the events
// given to the window and as the expected record, so both change together.
QStringList eventos()
{
    QStringList out;
    for (const QString& n : k_nombres)
        out << QStringLiteral("ue_boton_") + n;
    return out;
}

class BarraDeBotonesTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The weak reference is null when no window was opened or it is already gone.
        if (rt::Window* w = ventana_.get())
            w->close();
        // Runs whatever closing left in the queue, so that it does not spill into the next test.
        rt::Application::process_posted();
    }

    // Opens a window with the bar and returns the bar. The extension runs after the bar's own
    // construction, which is where a holder adds its steps; an empty one adds nothing.
    vo_barra_de_botones& abrir(std::function<void(vo_barra_de_botones&)> extension = {})
    {
        auto w = std::make_unique<w_con_barra>(QStringLiteral("vo_barra_de_botones"), eventos(),
                                               [extension](rt::UserObject& b) {
                                                   // Calling an empty std::function would throw, hence
                                                   // the check. The copy captured above keeps the
                                                   // callable valid after abrir returns.
                                                   if (extension)
                                                       extension(dynamic_cast<vo_barra_de_botones&>(b));
                                               });
        // Ownership goes to open_instance and the fixture keeps a weak reference, so the bar
        // reference returned below is good only while the window lives.
        ventana_ = static_cast<w_con_barra*>(rt::Window::open_instance(std::move(w)));
        return ventana_->barra_como<vo_barra_de_botones>();
    }

    QStringList& recibidos() { return ventana_->recibidos; }

    rt::WeakRef<w_con_barra> ventana_;
};

// Visibility and enabling are kept apart because they vary separately: sort starts as {false,
// true} and filter as {false, false}.
struct Estado {
    bool visible;
    bool habilitado;
    bool operator==(const Estado&) const = default;
};

Estado estado(const u_boton_imagen* b) { return {b->visible(), b->habilitado()}; }

} // namespace

TEST_F(BarraDeBotonesTest, EachButtonFiresItsOwnEventOnTheHolder)
{
    vo_barra_de_botones& barra = abrir();
    EXPECT_EQ(barra.destino(), ventana_.get());
    EXPECT_EQ(barra.entradas(), 13);
    // Filter, sort and import start hidden, so they are shown before the loop clicks them.
    barra.of_mostrar_boton(9);
    barra.of_mostrar_boton(13);
    barra.of_mostrar_importar();
    for (const QString& n : k_nombres) {
        u_boton_imagen* b = barra.boton(QStringLiteral("pb_") + n);
        ASSERT_NE(b, nullptr) << n.toStdString();
        User::click(b);
    }
    EXPECT_EQ(recibidos(), eventos());

    recibidos().clear();
    // The space bar and of_presionar_boton reach the same events as the mouse; entry 2 is
    // recuperar.
    User::key(barra.boton(QStringLiteral("pb_salvar")), Qt::Key_Space);
    barra.of_presionar_boton(2);
    EXPECT_EQ(recibidos(), (QStringList{QStringLiteral("ue_boton_salvar"), QStringLiteral("ue_boton_recuperar")}));
}

TEST_F(BarraDeBotonesTest, ConstructionHidesFilterSortAndImportAndTheHoldersStepsComeAfter)
{
    std::optional<Estado> filtrar_al_extender;
    vo_barra_de_botones& barra = abrir([&](vo_barra_de_botones& b) {
        // Read before the extension shows anything, so it captures what the bar's construction
        // alone left.
        filtrar_al_extender = estado(b.boton(9));
        // The reconciliation window's extension.
        b.of_mostrar_boton(12);
        b.of_mostrar_boton(13);
    });
    EXPECT_EQ(filtrar_al_extender, (Estado{false, false}));
    EXPECT_EQ(estado(barra.boton(QStringLiteral("pb_filtrar"))), (Estado{true, true}));
    EXPECT_EQ(estado(barra.boton(QStringLiteral("pb_ordenar"))), (Estado{true, true}));
    // Import was not shown by the extension: it stays hidden, though enabled.
    EXPECT_EQ(estado(barra.boton(QStringLiteral("pb_importar"))), (Estado{false, true}));
    for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 11})
        EXPECT_EQ(estado(barra.boton(i)), (Estado{true, true})) << i;

    // A second window without an extension shows that the first holder's changes belong to its own
    // bar.
    vo_barra_de_botones* otra = nullptr;
    auto segunda = std::make_unique<w_con_barra>(QStringLiteral("vo_barra_de_botones"), eventos());
    otra = &static_cast<w_con_barra*>(rt::Window::open_instance(std::move(segunda)))->barra_como<vo_barra_de_botones>();
    EXPECT_EQ(estado(otra->boton(QStringLiteral("pb_filtrar"))), (Estado{false, false}));
    EXPECT_EQ(estado(otra->boton(QStringLiteral("pb_ordenar"))), (Estado{false, true}));
    // ventana_ does not refer to this window, so TearDown would leave it open; it is reached
    // through the bar's holder and closed here.
    rt::Window* suya = dynamic_cast<rt::Window*>(otra->holder());
    suya->close();
    rt::Application::process_posted();
}

TEST_F(BarraDeBotonesTest, EntriesNineAndTwelveAreOneButton)
{
    vo_barra_de_botones& barra = abrir();
    EXPECT_EQ(barra.boton(9), barra.boton(12));
    EXPECT_EQ(barra.boton(9), barra.boton(QStringLiteral("pb_filtrar")));
    // The answer is 1 even though nothing fires, so the return value does not tell whether the
    // button was pressed.
    EXPECT_EQ(barra.of_presionar_boton(9), 1);
    EXPECT_TRUE(recibidos().isEmpty()) << "disabled at construction";
    barra.of_mostrar_boton(12);
    barra.of_presionar_boton(9);
    barra.of_presionar_boton(12);
    EXPECT_EQ(recibidos(), (QStringList{QStringLiteral("ue_boton_filtrar"), QStringLiteral("ue_boton_filtrar")}));
    // Hiding through the bar also disables: the shared button goes from {true, true} to {false,
    // false}, and entry 9 sees it too.
    barra.of_ocultar_boton(12);
    EXPECT_EQ(estado(barra.boton(9)), (Estado{false, false}));
    barra.of_mostrar_boton(9);
    EXPECT_EQ(estado(barra.boton(12)), (Estado{true, true}));
}

TEST_F(BarraDeBotonesTest, PressingFiresOnlyAnEnabledShownButton)
{
    vo_barra_de_botones& barra = abrir();
    // Sort starts hidden but enabled; help is hidden by hand, still enabled.
    EXPECT_EQ(estado(barra.boton(13)), (Estado{false, true}));
    // Works on the button itself, so it hides without disabling, unlike of_ocultar_boton.
    barra.boton(11)->set_visible(false);
    barra.of_presionar_boton(13);
    barra.of_presionar_boton(11);
    EXPECT_TRUE(recibidos().isEmpty());

    // Showing import either way leaves it the same.
    barra.of_mostrar_importar();
    const Estado por_importar = estado(barra.boton(10));
    // Hidden first, so that the next call really has to restore both flags to match
    // of_mostrar_importar.
    barra.of_ocultar_boton(10);
    barra.of_mostrar_boton(10);
    EXPECT_EQ(estado(barra.boton(10)), por_importar);
    EXPECT_EQ(por_importar, (Estado{true, true}));
    barra.of_presionar_boton(10);
    EXPECT_EQ(recibidos(), QStringList{QStringLiteral("ue_boton_importar")});

    EXPECT_EQ(barra.of_set_imagen(13, QStringLiteral("Sort.jpg")), 1);
    EXPECT_EQ(barra.boton(QStringLiteral("pb_ordenar"))->imagen(), QStringLiteral("Sort.jpg"));
}

TEST_F(BarraDeBotonesTest, ABadIndexIsIgnoredAndHidingOrShowingSaysSo)
{
    vo_barra_de_botones& barra = abrir();
    // States before the bad calls; entry i is kept at position i - 1.
    QList<Estado> antes;
    for (int i = 1; i <= 13; ++i)
        antes << estado(barra.boton(i));

    struct Caso {
        const char* llamada;
        std::function<std::int16_t()> hacer;
        const char* numero;
    };
    const Caso casos[] = {
        {"of_mostrar_boton(14)", [&] { return barra.of_mostrar_boton(14); }, "14"},
        {"of_ocultar_boton(0)", [&] { return barra.of_ocultar_boton(0); }, "0"},
        {"of_ocultar_boton(-1)", [&] { return barra.of_ocultar_boton(-1); }, "-1"},
    };
    rt::testing::Answers respuestas;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.llamada);
        // The text carries the number as received, so -1 appears as "-1" and not as some clamped
        // entry.
        respuestas.box(QStringLiteral("Objeto: vo_barra_de_botones. Se recibió un indice inadecuado %1 cuando la barra solo tiene 13")
                           .arg(QString::fromLatin1(c.numero)),
                       1);
        EXPECT_EQ(c.hacer(), 1);
    }
    // Three bad calls, three boxes: one for each.
    ASSERT_EQ(respuestas.boxes().size(), 3);
    for (const auto& caja : respuestas.boxes()) {
        EXPECT_EQ(caja.title, QStringLiteral("Error"));
        EXPECT_EQ(caja.buttons, rt::Buttons::Ok);
    }
    // Pressing and changing a picture have no message of their own: they ignore it.
    for (std::int16_t i : {std::int16_t(0), std::int16_t(14), std::int16_t(-5)}) {
        EXPECT_EQ(barra.of_presionar_boton(i), 1);
        EXPECT_EQ(barra.of_set_imagen(i, QStringLiteral("Sort.jpg")), 1);
    }
    // Neither the bad calls with a message nor the silent ones may have touched a real button.
    for (int i = 1; i <= 13; ++i)
        EXPECT_EQ(estado(barra.boton(i)), antes[i - 1]) << i;
    EXPECT_TRUE(recibidos().isEmpty());
}
