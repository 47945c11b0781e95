#pragma once

#include "quarzwin1/dialogs/DialogosTest.h"

#include "dw/view/DataWindow.h"
#include "dw/view/DwCanvas.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

// What the user does to the access dialogs' DataWindow: keys typed one by one into the
// widget that has them, clicks and double-clicks on a drawn object.
namespace acceso {

using dialogos::clic;
using dialogos::esperar;
using dialogos::respuesta;
using dialogos::tecla;
using rt::testing::User;

// Where the DataWindow's keys go: the edit of the current cell, else the control itself.
inline QWidget* teclado(rt::DataWindow& dw) { return User::keyboard(dw); }

inline void escribir(QWidget* destino, const QString& texto) { User::type(destino, texto); }

// Replaces the text of the current cell, as selecting all and typing does.
inline void reescribir(rt::DataWindow& dw, const QString& texto) { User::retype(dw, texto); }

// The centre of a drawn object of a row (0: of any row), in the control's viewport.
inline QPoint objeto(rt::DataWindow& dw, const QString& nombre, int fila = 0) { return User::object(dw, nombre, fila); }

// The picture that a drawn button shows.
inline QString imagen_del_boton(rt::DataWindow& dw, const QString& nombre)
{
    for (const rt::DwPrimitive& p : dw.canvas()->shown_primitives())
        if (p.object == nombre)
            return p.picture;
    return {};
}

inline void clic(rt::DataWindow& dw, QPoint donde, bool doble = false)
{
    if (doble)
        User::double_click_at(dw, donde);
    else
        User::click_at(dw, donde);
}

inline void escribir_archivo(const QString& ruta, const QByteArray& contenido)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << ruta.toStdString();
    f.write(contenido);
}

} // namespace acceso
