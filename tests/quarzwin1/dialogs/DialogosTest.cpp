/*
 * Reads a whole fixture file; one that cannot be opened fails the test and yields no bytes.
 */
#include "DialogosTest.h"

#include <QFile>
#include <QFileInfo>

namespace dialogos {

QByteArray feed(const QString& nombre)
{
    QFile f(QStringLiteral(QZ_TESTS_DIR "/quarzwin1/dialogs/feeds/") + nombre);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nombre.toStdString();
    return f.readAll();
}

} // namespace dialogos
