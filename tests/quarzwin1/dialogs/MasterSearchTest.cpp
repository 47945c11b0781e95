/*
 * Drives the search box beside a frame window with simulated key presses, and checks its place,
 * the text it delivers and its handling of focus. The fixture opens a test frame and then the box
 * with that frame as parent, so a case starts with abrir. Enter only posts an event: the frame's
 * lists stay as they were until esperar_eventos drains the queue, which is why some cases look
 * both before and after it. The screen width is shared by the whole process, so it is saved before
 * each case and put back afterwards.
 */
#include "DialogosTest.h"
#include "w_marco_de_prueba.h"
#include "ws_busqueda_de_prueba.h"

#include "app/globals.h"
#include "core/ClassRegistry.h"
#include "dialogs/n_colocacion_lateral.h"
#include "dialogs/u_dw_busqueda.h"
#include "dialogs/u_dw_busqueda_campo.h"
#include "dialogs/w_mastersearch.h"
#include "win/Units.h"

#include <memory>
#include <optional>

using namespace dialogos;

namespace {

class MasterSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pantalla_ = n_colocacion_lateral::ancho_de_pantalla();
        // Our own search sheet records what it was opened with, in place of the program's.
        rt::ClassRegistry::instance().register_class<ws_busqueda_de_prueba>(QStringLiteral("ws_busqueda_inteligente"));
    }
    void TearDown() override
    {
        if (caja)
            caja->close();
        if (marco)
            marco->close();
        // Runs what is still posted now, so that it cannot reach the windows of the next case.
        rt::Application::process_posted();
        n_colocacion_lateral::set_ancho_de_pantalla(pantalla_);
    }

    void abrir(std::optional<int> pantalla, int ancho_del_marco = 6000)
    {
        // Set before the box opens, because its width and place are checked straight after
        // opening.
        n_colocacion_lateral::set_ancho_de_pantalla(pantalla);
        marco = static_cast<w_marco_de_prueba*>(
            rt::Window::open_instance(std::make_unique<w_marco_de_prueba>(ancho_del_marco)));
        ASSERT_TRUE(marco);
        caja = dynamic_cast<w_mastersearch*>(rt::Window::open(QStringLiteral("w_mastersearch"), marco));
        ASSERT_TRUE(caja);
    }

    void escribir(const QString& texto)
    {
        // Sends one key press per character with key code 0; the character travels as the event's
        // text, so spaces and accents arrive as typed.
        for (QChar c : texto)
            User::key(caja->dw_1()->campo(), 0, Qt::NoModifier, QString(c));
    }
    void enter() { User::key(caja->dw_1()->campo(), Qt::Key_Return); }
    static void esperar_eventos() { rt::Application::process_posted(); }

    w_marco_de_prueba* marco = nullptr;
    w_mastersearch* caja = nullptr;

private:
    std::optional<int> pantalla_;
};

TEST_F(MasterSearchTest, SeColocaContraElBordeDerechoDelMarco)
{
    struct Caso {
        const char* nombre;
        std::optional<int> pantalla;
        int ancho;
        int x;
    };
    // The limit lies between 1024 and 1025: 1025 gives 6000 - 1714 - 110 = 4176, and an unknown
    // width gives the same 4176, so it counts as wide. 1024 and 800 both give 6000 - 1286 - 80 =
    // 4634.
    for (const Caso& c : {Caso{"1025_ancha", 1025, 1714, 6000 - 1714 - 110}, Caso{"nula_ancha", std::nullopt, 1714, 4176},
                          Caso{"1024_angosta", 1024, 1286, 6000 - 1286 - 80}, Caso{"800_angosta", 800, 1286, 4634}}) {
        SCOPED_TRACE(c.nombre);
        abrir(c.pantalla);
        EXPECT_EQ(caja->widget()->width(), rt::Units::to_px_x(c.ancho));
        // Measured from the frame's client area, under its menu bar and toolbar.
        ASSERT_NE(caja->frame_client(), nullptr);
        const QPoint lugar = caja->widget()->pos() - caja->frame_client()->mapToGlobal(QPoint(0, 0));
        EXPECT_EQ(lugar.x(), rt::Units::to_px_x(c.x));
        EXPECT_EQ(lugar.y(), rt::Units::to_px_y(165));
        // Called by hand to close this round's windows. The pointers are cleared next because the
        // framework runs TearDown again after the last round.
        TearDown();
        caja = nullptr;
        marco = nullptr;
    }
}

TEST_F(MasterSearchTest, EnterEntregaElTextoTalComoSeEscribioYAbreLaBusqueda)
{
    abrir(1280);
    escribir(QStringLiteral("  caja chica  "));
    enter();
    EXPECT_TRUE(marco->busquedas.isEmpty()) << "el evento se envía para después";
    esperar_eventos();
    EXPECT_EQ(marco->busquedas, QStringList{QStringLiteral("  caja chica  ")});
    EXPECT_EQ(marco->mensajes, QStringList{QStringLiteral("  caja chica  ")});
    ASSERT_EQ(marco->sheets().size(), 1);
    auto* hoja = dynamic_cast<ws_busqueda_de_prueba*>(marco->sheets().first());
    ASSERT_TRUE(hoja);
    EXPECT_EQ(hoja->texto, QStringLiteral("  caja chica  "));
    EXPECT_EQ(caja->dw_1()->get_text(), QStringLiteral("  caja chica  ")) << "el campo guarda su texto";

    // The same text again searches again.
    enter();
    esperar_eventos();
    EXPECT_EQ(marco->busquedas.size(), 2);
    EXPECT_EQ(marco->sheets().size(), 2);
}

TEST_F(MasterSearchTest, ElTextoLlegaAunqueElMensajeCambieAntes)
{
    abrir(1280);
    escribir(QStringLiteral("IVA"));
    enter();
    // Overwrites the shared message between Enter and delivery. The frame must still get "IVA", so
    // the text cannot be read from that message when the event runs.
    rt::Application::instance().message().string_parm = QStringLiteral("P");
    esperar_eventos();
    EXPECT_EQ(marco->busquedas, QStringList{QStringLiteral("IVA")});
}

TEST_F(MasterSearchTest, UnCampoVacioOEnBlancoNoBuscaNada)
{
    abrir(1280);
    // A marker value: if a blank Enter touched the shared message, this text would be gone at the
    // end.
    rt::Application::instance().message().string_parm = QStringLiteral("anterior");
    enter();
    escribir(QStringLiteral("    "));
    enter();
    esperar_eventos();
    EXPECT_TRUE(marco->busquedas.isEmpty());
    EXPECT_EQ(rt::Application::instance().message().string_parm, QStringLiteral("anterior"));
    EXPECT_TRUE(marco->sheets().isEmpty());
}

TEST_F(MasterSearchTest, SinMarcoNoHayAQuienEntregar)
{
    abrir(1280);
    // The frame is still open and still the box's parent, yet it receives nothing, so delivery
    // depends on this global.
    qz::gw_frame.reset();
    escribir(QStringLiteral("bancos"));
    enter();
    esperar_eventos();
    EXPECT_TRUE(marco->busquedas.isEmpty());
}

TEST_F(MasterSearchTest, AlRecibirElFocoSeleccionaElTextoAnterior)
{
    abrir(1280);
    caja->dw_1()->set_text(QStringLiteral("balance general"));
    // Clears any selection first, so the one seen later can only come from the event.
    caja->dw_1()->campo()->deselect();
    caja->trigger_event(QStringLiteral("ue_focus"));
    EXPECT_EQ(caja->widget()->focusWidget(), caja->dw_1()->campo());
    EXPECT_EQ(caja->dw_1()->campo()->selectedText(), QStringLiteral("balance general"));

    caja->dw_1()->campo()->deselect();
    caja->trigger_event(QStringLiteral("activate"));
    EXPECT_EQ(caja->dw_1()->campo()->selectedText(), QStringLiteral("balance general"));

    // Typing then replaces the previous search.
    escribir(QStringLiteral("x"));
    EXPECT_EQ(caja->dw_1()->get_text(), QStringLiteral("x"));
}

TEST_F(MasterSearchTest, AbrirlaOtraVezNoCreaOtra)
{
    abrir(1280);
    EXPECT_EQ(rt::Window::open(QStringLiteral("w_mastersearch"), marco), caja);
}

} // namespace
