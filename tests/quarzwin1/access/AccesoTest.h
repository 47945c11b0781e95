#pragma once

#include "quarzwin1/dialogs/DialogosTest.h"

#include "dw/view/DataWindow.h"
#include "dw/view/DwCanvas.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMouseEvent>
#include <QString>

// What the user does to the access dialogs' DataWindow: keys typed one by one into the
// widget that has them, clicks and double-clicks on a drawn object.
namespace acceso {

using dialogos::clic;
using dialogos::esperar;
using dialogos::respuesta;
using dialogos::tecla;

// Where the DataWindow's keys go: the edit of the current cell, else the control itself.
inline QWidget* teclado(rt::DataWindow& dw) { return dw.editor() ? dw.editor() : dw.canvas(); }

inline int tecla_de(QChar c)
{
    const char16_t u = c.toUpper().unicode();
    if (u >= u'A' && u <= u'Z')
        return Qt::Key_A + (u - u'A');
    if (u >= u'0' && u <= u'9')
        return Qt::Key_0 + (u - u'0');
    return c == u' ' ? Qt::Key_Space : Qt::Key_unknown;
}

inline void escribir(QWidget* destino, const QString& texto)
{
    for (const QChar c : texto)
        tecla(destino, tecla_de(c), c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(c));
}

// Replaces the text of the current cell, as selecting all and typing does.
inline void reescribir(rt::DataWindow& dw, const QString& texto)
{
    tecla(teclado(dw), Qt::Key_A, Qt::ControlModifier);
    tecla(teclado(dw), Qt::Key_Delete);
    escribir(teclado(dw), texto);
}

// The centre of a drawn object of a row (0: of any row), in the control's viewport.
inline QPoint objeto(rt::DataWindow& dw, const QString& nombre, int fila = 0)
{
    for (const rt::DwPrimitive& p : dw.canvas()->shown_primitives())
        if (p.object == nombre && (fila == 0 || p.row == fila))
            return p.rect.center().toPoint();
    ADD_FAILURE() << "no se ve el objeto " << nombre.toStdString();
    return {};
}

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
    QWidget* vp = dw.canvas()->viewport();
    const QPointF global = vp->mapToGlobal(QPointF(donde));
    QMouseEvent abajo(QEvent::MouseButtonPress, QPointF(donde), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &abajo);
    QMouseEvent arriba(QEvent::MouseButtonRelease, QPointF(donde), global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &arriba);
    if (doble) {
        QMouseEvent dos(QEvent::MouseButtonDblClick, QPointF(donde), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &dos);
        QApplication::sendEvent(vp, &arriba);
    }
}

inline void escribir_archivo(const QString& ruta, const QByteArray& contenido)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << ruta.toStdString();
    f.write(contenido);
}

} // namespace acceso
