#pragma once

#include "dw/view/DataWindow.h"
#include "dw/view/DwCanvas.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

// Real key events into a DataWindow control, as a user types them: into the edit of the
// current cell when there is one, else into the control itself.
namespace teclado {

inline void tecla(QWidget* destino, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& texto = {})
{
    ASSERT_TRUE(destino);
    QKeyEvent press(QEvent::KeyPress, key, mods, texto);
    QApplication::sendEvent(destino, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, texto);
    QApplication::sendEvent(destino, &release);
}

inline QWidget* destino(rt::DataWindow& dw) { return dw.editor() ? dw.editor() : dw.canvas(); }

inline void pulsar(rt::DataWindow& dw, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) { tecla(destino(dw), key, mods); }

// Types into the edit of the current cell, key by key.
inline void escribir(rt::DataWindow& dw, const QString& texto)
{
    QWidget* e = dw.editor();
    ASSERT_TRUE(e) << "no edit on the current cell";
    if (auto* box = qobject_cast<QComboBox*>(e); box && box->lineEdit())
        e = box->lineEdit();
    for (const QChar c : texto)
        tecla(e, c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : 0, Qt::NoModifier, QString(c));
}

// Replaces the edit text as a user selecting all and typing does.
inline void reescribir(rt::DataWindow& dw, const QString& texto)
{
    QWidget* e = dw.editor();
    ASSERT_TRUE(e);
    tecla(e, Qt::Key_A, Qt::ControlModifier);
    tecla(e, Qt::Key_Delete);
    escribir(dw, texto);
}

} // namespace teclado
