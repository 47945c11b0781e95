#pragma once

#include "dw/DwDefinition.h"
#include "dw/view/DataWindow.h"
#include "testing/User.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QScrollBar>
#include <QWindow>

#include <memory>

// What a tool (pdfinfo, pdftotext) prints for these arguments.
inline QString run_tool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return QStringLiteral("<no terminó>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The control in print preview on screen, 800 by 600, once its window is exposed.
inline void show_preview(rt::DataWindow& dw)
{
    dw.modify(QStringLiteral("DataWindow.Print.Preview=yes"));
    dw.canvas()->resize(800, 600);
    dw.canvas()->show();
    EXPECT_TRUE(rt::testing::User::wait_until(
        [&] { return dw.canvas()->windowHandle() && dw.canvas()->windowHandle()->isExposed(); }));
}

// A DataWindow control on a top-level widget of its own, the way a window shows it, and the
// user's hands: typing into the current cell, keys, clicks on cells and objects.
class DwViewTest : public ::testing::Test {
protected:
    using User = rt::testing::User;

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

    // The user's hands, on this control (rt::testing::User does the rest).
    // Types into the edit of the current cell, key by key.
    void type(const QString& text)
    {
        ASSERT_TRUE(dw->editor()) << "no edit on the current cell";
        User::type(*dw, text);
    }
    // Replaces the edit text as a user selecting all and typing does.
    void retype(const QString& text)
    {
        ASSERT_TRUE(dw->editor());
        User::retype(*dw, text);
    }
    void click_at(QPoint pos, Qt::MouseButton button = Qt::LeftButton, bool twice = false)
    {
        if (twice)
            User::double_click_at(*dw, pos);
        else
            User::click_at(*dw, pos, button);
    }

    std::unique_ptr<rt::DataWindow> dw;
};
