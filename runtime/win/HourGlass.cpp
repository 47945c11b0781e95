/*
 * Each object pushes one wait cursor on Qt's override stack and pops it when destroyed.
 */
#include "win/HourGlass.h"

#include <QGuiApplication>

namespace rt {

namespace {
int g_depth = 0;
}

HourGlass::HourGlass()
{
    ++g_depth;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

HourGlass::~HourGlass()
{
    --g_depth;
    QGuiApplication::restoreOverrideCursor();
}

int HourGlass::depth() { return g_depth; }

} // namespace rt
