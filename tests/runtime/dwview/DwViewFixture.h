#pragma once

#include "dw/DwDefinition.h"
#include "dw/view/DataWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>

#include <memory>

// A DataWindow control on a top-level widget of its own, the way a window shows it, and the
// user's hands: typing into the current cell, keys, clicks on cells and objects.
class DwViewTest : public ::testing::Test {
protected:
    void show(const char* dataobject, int width = 900, int height = 320)
    {
        dw = std::make_unique<rt::DataWindow>();
        ASSERT_EQ(dw->set_dataobject(QString::fromLatin1(dataobject)), 1);
        QWidget* w = dw->widget();
        w->resize(width, height);
        w->show();
        QApplication::setActiveWindow(w);
        w->setFocus();
    }

    // Rows of d_prueba_grilla: codigo, nombre, tipo, monto, fecha, activo, depto.
    void fill_grilla()
    {
        auto money = [](long long cents) { return rt::Value(rt::Decimal::from_scaled(cents, 2)); };
        const QList<rt::Args> rows = {
            {"A1", "CAJA", "A", money(150000), QDate(2024, 1, 31), "S", std::int32_t(1)},
            {"A2", "BANCOS", "A", money(2500), rt::Value(), "N", std::int32_t(2)},
            {"P1", "PROVEEDORES", "P", money(99), QDate(2024, 2, 29), "S", rt::Value()},
        };
        for (const rt::Args& r : rows) {
            rt::Args full = r;
            full.append(rt::Value());
            dw->store().data().append_retrieved(full);
        }
        dw->store().set_row(1);
        dw->changed();
        dw->set_row(1);
        dw->set_column(QStringLiteral("nombre"));
    }

    static void key(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
    {
        ASSERT_TRUE(target);
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        QApplication::sendEvent(target, &release);
    }

    // Types into the edit of the current cell, key by key.
    void type(const QString& text)
    {
        QWidget* e = dw->editor();
        ASSERT_TRUE(e) << "no edit on the current cell";
        if (auto* box = qobject_cast<QComboBox*>(e); box && box->lineEdit())
            e = box->lineEdit();
        for (const QChar c : text)
            key(e, c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : 0, Qt::NoModifier, QString(c));
    }

    // Replaces the edit text as a user selecting all and typing does.
    void retype(const QString& text)
    {
        QWidget* e = dw->editor();
        ASSERT_TRUE(e);
        key(e, Qt::Key_A, Qt::ControlModifier);
        key(e, Qt::Key_Delete);
        type(text);
    }

    // Where the keys go now: the edit, or the control itself.
    QWidget* focus_target() const { return dw->editor() ? dw->editor() : dw->canvas(); }
    void press(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) { key(focus_target(), k, mods); }

    void click_at(QPoint pos, Qt::MouseButton button = Qt::LeftButton, bool twice = false)
    {
        QWidget* vp = dw->canvas()->viewport();
        const QPointF global = vp->mapToGlobal(QPointF(pos));
        QMouseEvent down(QEvent::MouseButtonPress, QPointF(pos), global, button, button, Qt::NoModifier);
        QApplication::sendEvent(vp, &down);
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(pos), global, button, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &up);
        if (twice) {
            QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(pos), global, button, button, Qt::NoModifier);
            QApplication::sendEvent(vp, &dbl);
        }
    }

    QPoint cell(int row, const char* column) const
    {
        const QRect r = dw->canvas()->cell_rect(row, dw->definition().column_index(QString::fromLatin1(column)) + 1);
        EXPECT_FALSE(r.isEmpty()) << "cell not shown: " << column << " of row " << row;
        return r.center();
    }

    // The centre of a drawn object of a row, from what the control shows.
    QPoint object_at(int row, const char* name) const
    {
        for (const rt::DwPrimitive& p : dw->canvas()->shown_primitives())
            if (p.object == QLatin1String(name) && (row == 0 || p.row == row))
                return p.rect.center().toPoint();
        ADD_FAILURE() << "object not shown: " << name;
        return {};
    }

    std::unique_ptr<rt::DataWindow> dw;
};
