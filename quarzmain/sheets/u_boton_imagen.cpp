/*
 * Draws a picture button and, while it is the default one, lets it answer Enter for its whole
 * window. Both picture setters rebuild the icon in mostrar_imagen, which ends by fitting the icon
 * size, as resizing and the original-size flag also do. set_por_omision makes the button an event
 * filter on its window, and eventFilter turns Enter there into a click.
 */
#include "u_boton_imagen.h"

#include "menu/Pictures.h"
#include "win/WindowWidget.h"

#include <QKeyEvent>

namespace {
constexpr int k_tamano_propio = 16;
constexpr int k_margen = 8;
} // namespace

u_boton_imagen::u_boton_imagen(const QString& nombre, QWidget* parent) : QPushButton(parent)
{
    setObjectName(nombre);
    // Inside a dialog, an auto-default button would become the default one just by receiving the
    // focus.
    setAutoDefault(false);
    // A mouse click does not take the focus, so it stays in the control being used.
    setFocusPolicy(Qt::TabFocus);
    mostrar_imagen();
}

u_boton_imagen::~u_boton_imagen()
{
    if (vigilada_)
        vigilada_->removeEventFilter(this);
}

void u_boton_imagen::set_imagen(const QString& imagen)
{
    imagen_ = imagen;
    mostrar_imagen();
}

void u_boton_imagen::set_imagen_deshabilitada(const QString& imagen)
{
    imagen_deshabilitada_ = imagen;
    mostrar_imagen();
}

void u_boton_imagen::set_tamano_original(bool original)
{
    tamano_original_ = original;
    ajustar_tamano_de_imagen();
}

void u_boton_imagen::mostrar_imagen()
{
    const QIcon normal = rt::Pictures::icon(imagen_);
    QIcon icon;
    for (int size : {16, 24, 32}) {
        icon.addPixmap(normal.pixmap(size), QIcon::Normal);
        // Without a picture of its own, the disabled state greys the normal one.
        if (!imagen_deshabilitada_.isEmpty())
            icon.addPixmap(rt::Pictures::icon(imagen_deshabilitada_).pixmap(size), QIcon::Disabled);
    }
    setIcon(icon);
    ajustar_tamano_de_imagen();
}

void u_boton_imagen::ajustar_tamano_de_imagen()
{
    // The shorter side less the margin, but at least 16: a 40 by 30 button gets a 22 pixel
    // picture, a 20 by 20 one gets 16.
    const int lado = tamano_original_ ? k_tamano_propio : qMax(k_tamano_propio, qMin(width(), height()) - k_margen);
    setIconSize(QSize(lado, lado));
}

void u_boton_imagen::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    ajustar_tamano_de_imagen();
}

QWidget* u_boton_imagen::ventana() const
{
    // The nearest enclosing rt window is wanted; window() would skip past an embedded one to the
    // top-level widget.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (dynamic_cast<rt::WindowWidget*>(w))
            return w;
    return window();
}

void u_boton_imagen::set_por_omision(bool por_omision)
{
    setDefault(por_omision);
    // Leaving the old window first keeps the button from filtering two windows after a change of
    // parent.
    if (vigilada_) {
        vigilada_->removeEventFilter(this);
        vigilada_ = nullptr;
    }
    if (!por_omision)
        return;
    // Keys reach the window only when the control with the focus did not take them.
    vigilada_ = ventana();
    vigilada_->installEventFilter(this);
}

bool u_boton_imagen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == vigilada_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && isDefault() && isEnabled() && visible()) {
            click();
            return true;
        }
    }
    return QPushButton::eventFilter(watched, event);
}
