/*
 * Checks how picture names written in menu rows become icons. A name is looked up without its
 * folder or case and leads to theme image names, an existing image file is shown as it is, and an
 * unknown name gets the neutral icon. The tests tell that last case apart by comparing cache keys.
 */
#include "menu/Pictures.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

using rt::Pictures;

TEST(Pictures, EveryNameOfTheTableHasAThemeImage)
{
    // An empty list would let the loop below pass without checking anything, hence the assertion
    // after it.
    const QStringList pictures = Pictures::known_pictures();
    ASSERT_FALSE(pictures.isEmpty());
    for (const QString& picture : pictures) {
        bool found = false;
        // A picture may have several theme names; one with a 16 pixel file is enough.
        for (const QString& name : Pictures::theme_names(picture))
            found = found || QFileInfo::exists(Pictures::theme_file(name, 16));
        EXPECT_TRUE(found) << picture.toStdString() << " sin imagen del tema " << Pictures::theme_name().toStdString();
        EXPECT_FALSE(Pictures::icon(picture).pixmap(16).isNull()) << picture.toStdString();
    }
}

TEST(Pictures, NamesAsTheProgramWritesThem)
{
    // Copies of one QIcon share a cache key, so an equal key means the very same neutral icon and
    // not merely a similar image.
    const qint64 neutral = Pictures::neutral().cacheKey();
    const char* known[] = {"exit!",     "EXIT!",  "DataWindow5!",         "Uncomment!",
                           "find.png",  "FIND.PNG", "C:\\Quarzelo\\graficas\\png\\thunder16x16.png",
                           "graficas/jpg/SaveToDisk.jpg", "recursos/png/dia13.png", "Copy!", "PDF!"};
    for (const char* name : known) {
        EXPECT_TRUE(Pictures::is_known(name)) << name;
        EXPECT_NE(Pictures::icon(name).cacheKey(), neutral) << name;
    }
    EXPECT_EQ(Pictures::theme_names("C:\\x\\FIND.png"), Pictures::theme_names("find.png"));
    // A name nobody knows still shows something.
    for (const char* name : {"custom999!", "no_existe.png", "", "   "}) {
        EXPECT_FALSE(Pictures::is_known(name)) << name;
        const QIcon icon = Pictures::icon(name);
        EXPECT_EQ(icon.cacheKey(), neutral) << name;
        EXPECT_FALSE(icon.pixmap(16).isNull()) << name;
    }
}

TEST(Pictures, AnImageFileNamedByItsPathIsUsedAsItIs)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("propia.png");
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    // PNG keeps colours exactly, so the pixel read back can be compared for equality.
    ASSERT_TRUE(image.save(path));
    const QImage shown = Pictures::icon(path).pixmap(16).toImage();
    EXPECT_EQ(shown.pixelColor(8, 8), QColor(Qt::red));
}

TEST(Pictures, APictureTheThemeLacksIsTheProgramsOwnAtEachSize)
{
    const QStringList names = Pictures::theme_names("PDF!");
    // The loop takes the first name only, so the test insists that there is just one.
    ASSERT_EQ(names.size(), 1);
    for (const int size : {16, 24, 32}) {
        const QString file = Pictures::theme_file(names.first(), size);
        EXPECT_EQ(QImage(file).size(), QSize(size, size)) << file.toStdString();
        const QImage shown = Pictures::icon("pdf!").pixmap(size).toImage();
        // Counts pixels with red above 180 and green below 80. At size 16 at least 17 must match,
        // more than one full row of the image.
        int red = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                red += shown.pixelColor(x, y).red() > 180 && shown.pixelColor(x, y).green() < 80 ? 1 : 0;
        EXPECT_GT(red, size) << "the red band of a PDF file at " << size;
    }
}
