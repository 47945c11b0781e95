#include "dialogs/u_dw_busqueda_campo.h"

#include <QFocusEvent>
#include <QMouseEvent>

u_dw_busqueda_campo::u_dw_busqueda_campo(QWidget* parent) : QLineEdit(parent) {}

void u_dw_busqueda_campo::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    selectAll();
    // The click that brought the focus would place the cursor and undo the selection.
    recien_enfocado_ = event->reason() == Qt::MouseFocusReason;
}

void u_dw_busqueda_campo::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    if (recien_enfocado_) {
        recien_enfocado_ = false;
        selectAll();
    }
}
