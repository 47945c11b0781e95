/*
 * Checks how n_zudevirare_sheetmanager opens windows by class name as sheets of a frame, counts
 * them and shows registered titles in menu slots. Each test gets a new frame, which the manager is
 * never handed directly: it is put in qz::gw_frame. Open sheets and registered titles are kept
 * apart, so registering a class opens nothing until of_abrir_todas goes through the registered
 * classes. The slots are the items under m_file and m_new in the frame's menu.
 */
#include "app/globals.h"
#include "core/Application.h"
#include "core/ClassRegistry.h"
#include "menu/Menu.h"
#include "services/n_zudevirare_sheetmanager.h"
#include "win/Window.h"

#include <gtest/gtest.h>

namespace {

class w_marco_hojas : public rt::Window {
public:
    w_marco_hojas() : rt::Window(rt::WindowType::MdiFrame) { set_class_name(QStringLiteral("w_marco_hojas")); }
};
class w_hoja_a : public rt::Window {
public:
    w_hoja_a() { set_class_name(QStringLiteral("w_hoja_a")); }
};
class w_hoja_b : public rt::Window {
public:
    w_hoja_b() { set_class_name(QStringLiteral("w_hoja_b")); }
};

// A frame whose menu has File > m_new with `slots` sub-items.
class SheetManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& reg = rt::ClassRegistry::instance();
        // Windows are opened by looking their name up in this registry, so names left out, such as
        // w_no_existe and w_falta, fail to open.
        reg.register_class<w_marco_hojas>(QStringLiteral("w_marco_hojas"));
        reg.register_class<w_hoja_a>(QStringLiteral("w_hoja_a"));
        reg.register_class<w_hoja_b>(QStringLiteral("w_hoja_b"));
        frame_ = rt::Window::open(QStringLiteral("w_marco_hojas"));
        ASSERT_NE(frame_, nullptr);
        qz::gw_frame = frame_;
        auto menu = std::make_unique<rt::Menu>(QStringLiteral("m_prueba"));
        rt::MenuItem* m_new = menu->create_item(QStringLiteral("m_file"))->create_item(QStringLiteral("m_new"));
        // With three slots, a fourth title has no item to go to.
        for (int i = 1; i <= 3; ++i)
            m_new->create_item(QStringLiteral("m_slot%1").arg(i));
        frame_->set_menu(std::move(menu));
    }
    void TearDown() override
    {
        frame_->close();
        // Closing may leave posted work behind; running it here keeps it out of the next test.
        rt::Application::process_posted();
    }
    // Gives one string per slot as tag, text and v or h: "W_Uno|Uno|v" is a visible slot tagged
    // with its class and showing its title.
    QStringList slot_states(rt::MenuItem* menu) const
    {
        QStringList out;
        for (rt::MenuItem* s : menu->item(QStringLiteral("m_file"))->item(QStringLiteral("m_new"))->items())
            out.append(s->tag() + u'|' + s->text() + u'|' + (s->visible() ? u'v' : u'h'));
        return out;
    }

    rt::Window* frame_ = nullptr;
    n_zudevirare_sheetmanager sm_;
};

} // namespace

TEST_F(SheetManagerTest, CountsOpenSheetsPerClassAndForgetsClosedOnes)
{
    ASSERT_EQ(sm_.of_abrir_hoja(QStringLiteral("w_hoja_a")), 1);
    ASSERT_EQ(sm_.of_abrir_hoja(QStringLiteral("w_hoja_a")), 1);
    ASSERT_EQ(sm_.of_abrir_hoja(QStringLiteral("w_hoja_b")), 1);
    EXPECT_EQ(sm_.of_abrir_hoja(QStringLiteral("w_no_existe")), -1);
    const QList<rt::Window*> sheets = frame_->sheets();
    ASSERT_EQ(sheets.size(), 3);
    EXPECT_EQ(sm_.of_hojas_abiertas(), 3);
    // This is the second w_hoja_a, so the 2 includes the window asked about.
    EXPECT_EQ(sm_.of_contar_hojas_de_clase(sheets[1]), 2);
    EXPECT_EQ(sm_.of_contar_hojas_de_clase(sheets[2]), 1);

    // Returns how many sheets remain listed: 3 less 1 is 2.
    EXPECT_EQ(sm_.of_desregistrar_hoja(sheets[0]), 2);
    EXPECT_EQ(sm_.of_desregistrar_hoja(sheets[0]), 2) << "a window not listed changes nothing";
    EXPECT_EQ(sm_.of_desregistrar_hoja(nullptr), 2);
    ASSERT_EQ(sm_.of_abrir_hoja(QStringLiteral("w_hoja_a")), 1);
    // One w_hoja_a was still listed and one more was opened, which makes 2; the deregistered one
    // no longer counts.
    EXPECT_EQ(sm_.of_contar_hojas_de_clase(frame_->sheets().last()), 2);

    // A sheet that closed without deregistering is dropped, never followed.
    sheets[2]->close();
    // Three were listed before this close. The count is already 2 before posted work runs, so it
    // does not depend on that work.
    EXPECT_EQ(sm_.of_hojas_abiertas(), 2);
    rt::Application::process_posted();
    EXPECT_EQ(sm_.of_hojas_abiertas(), 2);
}

TEST_F(SheetManagerTest, TitlesFillTheMenuSlots)
{
    // Two classes but one title: w_dos gets an empty text on a visible slot, and the third slot,
    // which has no class, is hidden.
    sm_.of_registrar_titulos({QStringLiteral("W_Uno"), QStringLiteral("w_dos")}, {QStringLiteral("Uno")});
    EXPECT_EQ(slot_states(frame_->menu()), (QStringList{"W_Uno|Uno|v", "w_dos||v", "<sheet3>|<sheet3>|h"}));
    // The new name is lower-cased and compared with the stored names as they stand. W_DOS meets
    // w_dos and gives -1; W_Uno becomes w_uno, which differs from the stored W_Uno, so it is
    // added. The class list gets w_uno, while the slot's tag keeps W_Uno.
    EXPECT_EQ(sm_.of_registrar_titulo(QStringLiteral("W_DOS"), QStringLiteral("Dos")), -1) << "compared lower-cased";
    EXPECT_EQ(sm_.of_registrar_titulo(QStringLiteral("W_Uno"), QStringLiteral("Otra")), 1) << "stored as given";
    EXPECT_EQ(sm_.clases(), (QStringList{"W_Uno", "w_dos", "w_uno"}));
    EXPECT_EQ(slot_states(frame_->menu()), (QStringList{"W_Uno|Uno|v", "w_dos||v", "W_Uno|Otra|v"}));
    EXPECT_EQ(sm_.of_registrar_titulo(QStringLiteral("w_cuatro"), QStringLiteral("Cuatro")), 1) << "no slot left: kept in the lists";
    // Removal lower-cases too, so w_uno goes and the W_Uno stored with capitals stays.
    sm_.of_desregistrar_titulo(QStringLiteral("W_UNO"));
    EXPECT_EQ(sm_.clases(), (QStringList{"W_Uno", "w_dos", "w_cuatro"}));

    // A sheet's menu gets the slots.
    rt::Menu copy(QStringLiteral("m_copia"));
    rt::MenuItem* m_new = copy.create_item(QStringLiteral("m_file"))->create_item(QStringLiteral("m_new"));
    for (int i = 1; i <= 4; ++i)
        m_new->create_item(QStringLiteral("m_slot%1").arg(i))->set_text(QStringLiteral("propio"));
    // The slots come from the frame's menu and not from the lists: Otra is still shown although
    // its class was just removed, and w_cuatro is absent. The frame has three slots, so the fourth
    // keeps its own text.
    EXPECT_EQ(sm_.of_copiar_lista_de_hojas(&copy), 1);
    EXPECT_EQ(slot_states(&copy), (QStringList{"W_Uno|Uno|v", "w_dos||v", "W_Uno|Otra|v", "|propio|v"}));

    // Empty lists bring all slots back as visible placeholders, whereas a partly filled list hides
    // the spare one.
    sm_.of_registrar_titulos({}, {});
    EXPECT_EQ(slot_states(frame_->menu()), (QStringList{"<sheet1>|<sheet1>|v", "<sheet2>|<sheet2>|v", "<sheet3>|<sheet3>|v"}));
}

TEST_F(SheetManagerTest, OpenAllReportsTheLastFailure)
{
    // With nothing registered there is nothing to fail, so the result is 1.
    EXPECT_EQ(sm_.of_abrir_todas(), 1);
    sm_.of_registrar_titulos({QStringLiteral("w_hoja_a"), QStringLiteral("w_falta"), QStringLiteral("w_hoja_b")}, {});
    // w_falta fails but does not stop the loop: w_hoja_b after it still opens, which makes 2
    // sheets, and that later success does not clear the -1.
    EXPECT_EQ(sm_.of_abrir_todas(), -1);
    EXPECT_EQ(sm_.of_hojas_abiertas(), 2);
}
