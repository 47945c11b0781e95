/*
 * Runs the same four fillings of slot 2 on vo_botones and four other bar classes, to pin down
 * where they differ: in the pictures they accept. The fillings follow one another on one bar, so a
 * picture that a class refuses leaves the earlier one in place and the expected values depend on
 * the order. Tooltip, visibility and events must come out alike for every class in the table.
 * After the last filling a click checks that the event reaches the window, which is then closed
 * before the next class.
 */
#include "core/Application.h"
#include "testing/User.h"
#include "sheets/u_boton_imagen.h"
#include "sheets/vo_botones.h"
#include "ventanas_de_prueba.h"

#include <gtest/gtest.h>

using rt::testing::User;

namespace {

// Pictures of slot 2 after each filling of the sequence below.
struct Imagenes {
    const char* imagen;
    const char* deshabilitada;
};

// One class and the pictures expected after its four fillings; tras[0] belongs to the first. For
// vo_botones_consultas the second filling keeps "dos.png" because the disabled picture given is
// empty, the third changes neither picture, and the fourth, through of_agregar_boton_teclas,
// replaces both. vo_botones_reportes shows "Custom008!" whatever it is given.
struct CasoDeClase {
    const char* clase;
    Imagenes tras[4];
};

// 1: two image files; 2: an image file and an empty disabled picture; 3: a stock picture and a
// file with "!" inside its name; 4: the same stock picture through of_agregar_boton_teclas.
const CasoDeClase k_casos[] = {
    {"vo_botones", {{"uno.png", "dos.png"}, {"Help.png", ""}, {"Retrieve!", "mi!imagen.png"}, {"Retrieve!", ""}}},
    {"vo_botones_documentos_contables",
     {{"uno.png", "dos.png"}, {"Help.png", ""}, {"Retrieve!", "mi!imagen.png"}, {"Retrieve!", ""}}},
    {"vo_botones_para_ws", {{"uno.png", "dos.png"}, {"Help.png", ""}, {"Retrieve!", "mi!imagen.png"}, {"Retrieve!", ""}}},
    {"vo_botones_consultas",
     {{"uno.png", "dos.png"}, {"Help.png", "dos.png"}, {"Help.png", "dos.png"}, {"Retrieve!", ""}}},
    {"vo_botones_reportes",
     {{"Custom008!", ""}, {"Custom008!", ""}, {"Custom008!", ""}, {"Custom008!", ""}}},
};

} // namespace

TEST(BotonesDescendientes, EachClassAppliesThePicturesItTakesAndFillsTheRestAlike)
{
    for (const CasoDeClase& c : k_casos) {
        SCOPED_TRACE(c.clase);
        const QString clase = QString::fromLatin1(c.clase);
        auto* w = static_cast<w_con_barra*>(rt::Window::open_instance(
            std::make_unique<w_con_barra>(clase, QStringList{QStringLiteral("ue_salvar"), QStringLiteral("ue_ayuda")})));
        auto& barra = w->barra_como<vo_botones>();
        EXPECT_EQ(barra.class_name(), clase);
        // Slot 2 has not been filled yet, so it must start hidden.
        EXPECT_FALSE(barra.boton(2)->visible());

        // Steps count from 0, matching the indexes of tras, tips and eventos; the trace adds 1 to
        // match the numbering above the table.
        auto llenar = [&](int paso) -> std::int16_t {
            switch (paso) {
            case 0: return barra.of_agregar_boton(2, "uno.png", "dos.png", "ue_uno", "Uno");
            case 1: return barra.of_agregar_boton(2, "Help.png", "", "ue_Ayuda", "Ayuda");
            case 2: return barra.of_agregar_boton(2, "Retrieve!", "mi!imagen.png", "ue_tres", "Tres");
            default:
                return barra.of_agregar_boton_teclas(2, "Retrieve!", "", "ue_salvar", "ue_c", "ue_s", "ue_cs", "Cuatro");
            }
        };
        const char* tips[] = {"Uno", "Ayuda", "Tres", "Cuatro"};
        const char* eventos[] = {"ue_uno", "ue_Ayuda", "ue_tres", "ue_salvar"};
        for (int paso = 0; paso < 4; ++paso) {
            SCOPED_TRACE(paso + 1);
            // The previous filling left the button shown; hiding it makes the visibility check
            // below prove that this filling shows it again.
            barra.boton(2)->set_visible(false);
            EXPECT_EQ(llenar(paso), 1);
            EXPECT_EQ(barra.boton(2)->imagen(), QString::fromLatin1(c.tras[paso].imagen));
            EXPECT_EQ(barra.boton(2)->imagen_deshabilitada(), QString::fromLatin1(c.tras[paso].deshabilitada));
            EXPECT_TRUE(barra.boton(2)->visible());
            EXPECT_EQ(barra.boton(2)->tooltip(), QString::fromLatin1(tips[paso]));
            EXPECT_EQ(barra.entrada(2)->evento, QString::fromLatin1(eventos[paso]));
        }
        // Checked after the loop because just the last filling gives modifier events.
        EXPECT_EQ(barra.entrada(2)->evento_ctrl, QStringLiteral("ue_c"));
        EXPECT_EQ(barra.entrada(2)->evento_shift, QStringLiteral("ue_s"));
        EXPECT_EQ(barra.entrada(2)->evento_ctrl_shift, QStringLiteral("ue_cs"));
        User::click(barra.boton(2));
        // A single entry: the earlier fillings fired nothing, and the click uses the event of the
        // last one.
        EXPECT_EQ(w->recibidos, QStringList{QStringLiteral("ue_salvar")});
        w->close();
        rt::Application::process_posted();
    }
}
