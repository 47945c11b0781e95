/*
 * Checks the popup menu of accounting documents, whose commands post an event to the window last
 * given with of_set_ventana(). The fixture makes one popup and two receiver windows that write
 * down the events reaching them. Commands are chosen either through the shown popup, by caption,
 * or by activating the item by name. Both ways only post, so recibidos is read after
 * rt::Application::process_posted().
 */
#include "core/Application.h"
#include "sheets/m_menu_documentos_contables.h"
#include "testing/User.h"
#include "ventanas_de_prueba.h"

#include <gtest/gtest.h>


namespace {

// The names serve to find items in the menu; the captions further down serve to choose them in the
// shown popup.
const QString k_detallado = QStringLiteral("m_generardepreciacionesdelperiodo");
const QString k_consolidado = QStringLiteral("m_generardepreciacionesdelperiodoconsolidado");
const QString k_texto_detallado = QStringLiteral("Generar depreciaciones del periodo. Detallado");
const QString k_texto_consolidado = QStringLiteral("Generar depreciaciones del periodo. Consolidado");

// In the order of the commands. One test compares the whole list with what was received, so the
// order matters as well as the names.
const QStringList k_eventos = {QStringLiteral("ue_depreciaciones_detallado"), QStringLiteral("ue_depreciaciones_consolidado")};

// Works the popup once it is up, as the user would: opens "Depreciaciones", then chooses the
// command by its caption.
void al_mostrarse_elegir(const QString& comando)
{
    // The path joins the captions of the container and the command with a slash. Call this before
    // popup(): the choice waits for the menu to appear.
    rt::testing::User::choose_in_popup(QStringLiteral("Depreciaciones/") + comando);
}

class MenuDocumentosTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::unique_ptr<rt::Menu> creado = rt::Menu::create(QStringLiteral("m_menu_documentos_contables"));
        // create() returns the base type, so the cast proves that the name yields this class; a
        // null result stops the test at the assertion below.
        popup_.reset(dynamic_cast<m_menu_documentos_contables*>(creado.release()));
        ASSERT_TRUE(popup_);
        // Both windows answer the same events, so an event sent to the wrong one would be seen and
        // not lost.
        w1_ = static_cast<w_receptor*>(rt::Window::open_instance(std::make_unique<w_receptor>(k_eventos)));
        w2_ = static_cast<w_receptor*>(rt::Window::open_instance(std::make_unique<w_receptor>(k_eventos)));
    }
    void TearDown() override
    {
        // A test may have closed one of them, and its weak reference is then null.
        for (rt::Window* w : {static_cast<rt::Window*>(w1_.get()), static_cast<rt::Window*>(w2_.get())})
            if (w)
                w->close();
        rt::Application::process_posted();
    }

    // Activates the item without showing the popup, which keeps these tests apart from the
    // handling of the menu on screen.
    void elegir(const QString& nombre) { popup_->find(nombre)->activate(); }

    std::unique_ptr<m_menu_documentos_contables> popup_;
    rt::WeakRef<w_receptor> w1_;
    rt::WeakRef<w_receptor> w2_;
};

} // namespace

TEST_F(MenuDocumentosTest, OneContainerWithTheTwoCommands)
{
    EXPECT_EQ(popup_->text(), QStringLiteral("m_menu_documentos_contables"));
    ASSERT_EQ(popup_->item_count(), 1);
    rt::MenuItem* depreciaciones = popup_->items()[0];
    EXPECT_EQ(depreciaciones->name(), QStringLiteral("m_depreciaciones"));
    EXPECT_EQ(depreciaciones->text(), QStringLiteral("Depreciaciones"));
    ASSERT_EQ(depreciaciones->item_count(), 2);
    EXPECT_EQ(depreciaciones->items()[0]->name(), k_detallado);
    EXPECT_EQ(depreciaciones->items()[0]->text(), QStringLiteral("Generar depreciaciones del periodo. Detallado"));
    EXPECT_EQ(depreciaciones->items()[1]->name(), k_consolidado);
    EXPECT_EQ(depreciaciones->items()[1]->text(), QStringLiteral("Generar depreciaciones del periodo. Consolidado"));
}

TEST_F(MenuDocumentosTest, AChoiceInThePopupPostsItsEventToTheWindowGiven)
{
    // The target is w1_ while the popup is shown for w2_, so the two roles cannot be confused.
    EXPECT_EQ(popup_->of_set_ventana(w1_.get()), 1);
    al_mostrarse_elegir(k_texto_detallado);
    popup_->popup(w2_.get());
    EXPECT_TRUE(w1_->recibidos.isEmpty()) << "posted: it runs after the choice has been handled";
    rt::Application::process_posted();
    EXPECT_EQ(w1_->recibidos, QStringList{QStringLiteral("ue_depreciaciones_detallado")});
    EXPECT_TRUE(w2_->recibidos.isEmpty()) << "the window the popup was shown for is not the one it posts to";

    al_mostrarse_elegir(k_texto_consolidado);
    popup_->popup(w1_.get());
    rt::Application::process_posted();
    // The second entry, since the first choice is still in the list. value(1) gives an empty text
    // if nothing arrived, so the comparison fails without reading past the end.
    EXPECT_EQ(w1_->recibidos.value(1), QStringLiteral("ue_depreciaciones_consolidado"));
}

TEST_F(MenuDocumentosTest, TheCommandsPostOnlyToTheLastLiveWindowGiven)
{
    // No window yet, and the container itself: nothing.
    elegir(k_detallado);
    elegir(QStringLiteral("m_depreciaciones"));
    rt::Application::process_posted();
    EXPECT_TRUE(w1_->recibidos.isEmpty() && w2_->recibidos.isEmpty());

    EXPECT_EQ(popup_->of_set_ventana(w1_.get()), 1);
    // The second call replaces the first window: w1_ gets nothing, and w2_ gets both events in the
    // order chosen.
    EXPECT_EQ(popup_->of_set_ventana(w2_.get()), 1);
    elegir(k_detallado);
    elegir(k_consolidado);
    rt::Application::process_posted();
    EXPECT_TRUE(w1_->recibidos.isEmpty());
    EXPECT_EQ(w2_->recibidos, k_eventos);

    // A window that has closed is not followed.
    w2_->close();
    // Activating with the target gone has to pass quietly, and the popup then reports no window.
    elegir(k_detallado);
    rt::Application::process_posted();
    EXPECT_EQ(popup_->ventana(), nullptr);
}
