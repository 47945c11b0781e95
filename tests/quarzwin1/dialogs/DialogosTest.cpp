#include "DialogosTest.h"

#include <QFile>
#include <QFileInfo>

namespace dialogos {

QByteArray feed(const QString& nombre)
{
    QFile f(QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/feeds/") + nombre);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nombre.toStdString();
    return f.readAll();
}

} // namespace dialogos
