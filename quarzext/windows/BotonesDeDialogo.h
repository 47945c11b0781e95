#pragma once

#include "core/Value.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>

class QHBoxLayout;
class QTableWidget;
class QWidget;

namespace rt {
class Window;
}

// The button row and the keys of the program's small windows, one way for all of them.
class BotonesDeDialogo {
public:
    struct Boton {
        const char* nombre;           // the control's name, as tests find it
        QString texto;                // with "&" before the access key
        std::function<void()> accion;
    };

    // The buttons in a row at the right edge, in the order given.
    static QHBoxLayout* fila(QWidget* padre, std::initializer_list<Boton> botones);

    // A read-only list to choose one row from: whole rows selected, a double-click on a row
    // makes it current and accepts.
    static QTableWidget* lista(QWidget* padre, const char* nombre, const QStringList& columnas,
                               const std::function<void()>& aceptar);

    // A window's "key" event for these keys: Enter presses the button that has the focus, or
    // else accepts (when `aceptar` is given); Escape cancels. 1 when the key was taken.
    static rt::Value teclas(const rt::Window& ventana, const rt::Args& args, const std::function<void()>& aceptar,
                            const std::function<void()>& cancelar);
};
