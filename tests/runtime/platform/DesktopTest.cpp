/*
 * Checks that opening, screen and clipboard calls reach a FakeDesktop for as long as one is in
 * scope and stop doing so once it is destroyed. The folder dialog is tested in the same spirit,
 * with its answers queued beforehand in an Answers object that also records what was shown.
 */
#include "dw/view/DataWindow.h"
#include "platform/Desktop.h"
#include "testing/Answers.h"
#include "testing/FakeDesktop.h"
#include "win/FolderDialog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QUrl>

// While a test desktop is installed, opening, the screen and the clipboard are its own.
TEST(Desktop, ATestStandsInForTheDesktop)
{
    rt::testing::FakeDesktop desktop;
    // The third target has blanks around it, and they must be gone from what is opened.
    struct Case {
        const char* target;
        const char* opened;
    } cases[] = {
        {"/tmp/reporte de saldos.pdf", "/tmp/reporte de saldos.pdf"},
        {"https://ejemplo.com.gt/descargas?v=2", "https://ejemplo.com.gt/descargas?v=2"},
        {"  mailto:soporte@ejemplo.com.gt ", "mailto:soporte@ejemplo.com.gt"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(rt::Desktop::open(QString::fromUtf8(c.target))) << c.target;
    EXPECT_FALSE(rt::Desktop::open(QString())) << "nothing to open";
    QStringList expected;
    for (const Case& c : cases)
        expected += QString::fromUtf8(c.opened);
    // Also proves that the empty target refused above was not recorded: the list holds just the
    // three real ones.
    EXPECT_EQ(desktop.opened(), expected);
    desktop.set_open_result(false);
    EXPECT_FALSE(rt::Desktop::open(QUrl(QStringLiteral("https://ejemplo.com.gt"))));

    EXPECT_EQ(rt::Desktop::screen_size(), QSize(1280, 800));
    desktop.set_screen(1024, 768, 30);
    EXPECT_EQ(rt::Desktop::screen_size(), QSize(1024, 768));
    // The third argument of set_screen is taken off the height: 768 - 30 = 738.
    EXPECT_EQ(rt::Desktop::available_area(), QRect(0, 0, 1024, 738));

    rt::Desktop::set_clipboard_text(QStringLiteral("idf_empresa = 'E1'"));
    EXPECT_EQ(desktop.clipboard(), QStringLiteral("idf_empresa = 'E1'"));
    desktop.set_clipboard_text(QStringLiteral("copiado por otro programa"));
    EXPECT_EQ(rt::Desktop::clipboard_text(), QStringLiteral("copiado por otro programa"));

    // A DataWindow copies its rows onto the same clipboard.
    rt::DataWindow dw;
    ASSERT_EQ(dw.set_dataobject(QStringLiteral("d_muestra_cuentas")), 1);
    // 150000 scaled by 2 decimals is 1500.00, the last figure looked for in the copied text.
    dw.store().data().append_retrieved({"1101", "Caja", std::int32_t(3), rt::Decimal::from_scaled(150000, 2), rt::Value(), "S"});
    ASSERT_EQ(dw.save_as(QString(), rt::DataWindow::Clipboard, false), 1);
    EXPECT_TRUE(desktop.clipboard().startsWith(QStringLiteral("1101\tCaja\t3\t1500.00"))) << desktop.clipboard().toStdString();
}

TEST(Desktop, TheRealDesktopIsBackWhenTheTestOneGoes)
{
    {
        rt::testing::FakeDesktop desktop;
        desktop.set_screen(640, 480);
    }
    EXPECT_NE(rt::Desktop::screen_size(), QSize(640, 480));
}

TEST(FolderDialog, ChosenOrCancelled)
{
    rt::testing::Answers user;
    // Answers are used in the order queued: the first choose gets the folder, the second the
    // cancel. The ".." and the final slash must be resolved in the path returned.
    user.folder(QStringLiteral("/tmp/respaldos/../copias/")).cancel_folder();
    const auto chosen = rt::FolderDialog::choose(QStringLiteral("Carpeta del respaldo"), QDir::homePath());
    EXPECT_EQ(chosen.code, 1);
    EXPECT_EQ(chosen.path, QStringLiteral("/tmp/copias"));
    const auto cancelled = rt::FolderDialog::choose(QStringLiteral("Carpeta del respaldo"));
    EXPECT_EQ(cancelled.code, 0);
    EXPECT_TRUE(cancelled.path.isEmpty());
    ASSERT_EQ(user.shown().size(), 2);
    EXPECT_EQ(user.shown()[0].kind, rt::testing::Answers::Shown::Kind::Folder);
    EXPECT_EQ(user.shown()[0].title, QStringLiteral("Carpeta del respaldo"));
    // For a folder request the recorded text is the folder where the dialog starts.
    EXPECT_EQ(user.shown()[0].text, QDir::homePath());
}
