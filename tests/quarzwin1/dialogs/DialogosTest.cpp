#include "DialogosTest.h"

#include "support/carpeta_de_pruebas.h"

#include <QFile>

namespace dialogos {

QByteArray feed(const QString& nombre)
{
    QFile f(carpeta_de_pruebas() + QStringLiteral("/quarzwin1/dialogs/feeds/") + nombre);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nombre.toStdString();
    return f.readAll();
}

} // namespace dialogos
