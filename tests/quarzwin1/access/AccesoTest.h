#pragma once

#include "quarzwin1/dialogs/DialogosTest.h"

#include "dw/view/DataWindow.h"
#include "dw/view/DwCanvas.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

// What the access dialogs' tests share beside the user's hand (rt::testing::User).
namespace acceso {

using dialogos::respuesta;
using rt::testing::User;

// The picture that a drawn button shows.
inline QString imagen_del_boton(rt::DataWindow& dw, const QString& nombre)
{
    for (const rt::DwPrimitive& p : dw.canvas()->shown_primitives())
        if (p.object == nombre)
            return p.picture;
    return {};
}

inline void escribir_archivo(const QString& ruta, const QByteArray& contenido)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << ruta.toStdString();
    f.write(contenido);
}

} // namespace acceso
