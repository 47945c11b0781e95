#include "core/Application.h"
#include "documents/m_menu_impuestos.h"
#include "menu/Menu.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Stands for the VAT split grid: it notes the tax key each computation was fired with.
class GrillaQueAnota : public rt::Object {
public:
    GrillaQueAnota()
    {
        define_event(QStringLiteral("ue_calcular_impuestos"), [this](const rt::Args&) {
            claves.append(rt::Application::instance().message().string_parm);
            return rt::Value();
        });
    }
    QStringList claves;
};

} // namespace

TEST(MenuImpuestos, EachEntryFiresTheComputationWithItsKeyOnTheGridItWasGiven)
{
    const struct {
        const char* item;
        const char* texto;
        const char* clave;
    } entradas[] = {{"m_inguat", "INGUAT", "inguat"}, {"m_timbredeprensa", "Timbre de prensa", "timbre_de_prensa"}, {"m_tap", "TAP", "tap"}};
    for (const auto& e : entradas) {
        SCOPED_TRACE(e.item);
        // A fresh menu for each entry, so the activation with no grid does not inherit one from
        // the round before.
        std::unique_ptr<rt::Menu> menu = rt::Menu::create(QStringLiteral("m_menu_impuestos"));
        ASSERT_NE(menu, nullptr);
        rt::MenuItem* item = menu->item(QString::fromLatin1(e.item));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), QString::fromUtf8(e.texto));

        // Before it is given a grid, an entry does nothing.
        EXPECT_TRUE(item->activate());
        GrillaQueAnota grilla;
        {
            // This grid dies at the end of the block while the menu has been given its pointer;
            // the next activation must cope with that.
            auto ajena = std::make_unique<GrillaQueAnota>();
            EXPECT_EQ(menu->trigger_event(QStringLiteral("of_set_dw"), {rt::Value(ajena.get())}).int_or(0), 1);
        }
        item->activate(); // the grid it was given is gone
        EXPECT_EQ(menu->trigger_event(QStringLiteral("of_set_dw"), {rt::Value(&grilla)}).int_or(0), 1);
        // A different key is left in the message beforehand, so the recorded one can only come
        // from the entry itself.
        rt::Application::instance().message().string_parm = QStringLiteral("otra");
        EXPECT_TRUE(item->activate());
        // Exactly one key: the two earlier activations must not have reached this grid either.
        EXPECT_EQ(grilla.claves, QStringList{QString::fromLatin1(e.clave)});
    }
}
