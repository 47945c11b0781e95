/*
 * Builds the common parts of a dialog: a row of buttons, a selection list, and the handling of
 * Enter and Escape. The same accept action can be given to the list and to the key handler, so
 * that a double click and Enter do the same thing.
 */
#include "windows/BotonesDeDialogo.h"

#include "win/Keyboard.h"
#include "win/Window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

QHBoxLayout* BotonesDeDialogo::fila(QWidget* padre, std::initializer_list<Boton> botones)
{
    // The layout has no parent yet, so the caller must add it to one; the buttons already belong
    // to `padre`.
    auto* fila = new QHBoxLayout();
    fila->addStretch();
    for (const Boton& b : botones) {
        auto* boton = new QPushButton(b.texto, padre);
        boton->setObjectName(QString::fromLatin1(b.nombre));
        QObject::connect(boton, &QPushButton::clicked, boton, b.accion);
        fila->addWidget(boton);
    }
    return fila;
}

QTableWidget* BotonesDeDialogo::lista(QWidget* padre, const char* nombre, const QStringList& columnas,
                                      const std::function<void()>& aceptar)
{
    auto* lista = new QTableWidget(0, int(columnas.size()), padre);
    lista->setObjectName(QString::fromLatin1(nombre));
    lista->setHorizontalHeaderLabels(columnas);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->setSelectionMode(QAbstractItemView::SingleSelection);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab then moves on to the next control instead of walking through the cells.
    lista->setTabKeyNavigation(false);
    lista->verticalHeader()->hide();
    lista->horizontalHeader()->setStretchLastSection(true);
    // `aceptar` is captured by value because the connection outlives this call. The row is made
    // current first, so an action that reads the current row finds the one clicked.
    QObject::connect(lista, &QTableWidget::cellDoubleClicked, lista, [lista, aceptar](int fila, int) {
        lista->setCurrentCell(fila, 0);
        aceptar();
    });
    return lista;
}

// Returns 1 when the key was handled and 0 when it was not. `aceptar` may be empty, and Enter then
// counts as unhandled unless a button has the focus; `cancelar` must be callable.
rt::Value BotonesDeDialogo::teclas(const rt::Window& ventana, const rt::Args& args, const std::function<void()>& aceptar,
                                   const std::function<void()>& cancelar)
{
    switch (args.value(0).int_or(0)) {
    case rt::Keyboard::Enter:
        // Enter on a button presses that button, as in any dialog.
        if (auto* b = qobject_cast<QPushButton*>(ventana.widget()->focusWidget()))
            b->click();
        else if (aceptar)
            aceptar();
        else
            return rt::Value(std::int32_t(0));
        break;
    case rt::Keyboard::Escape: cancelar(); break;
    default: return rt::Value(std::int32_t(0));
    }
    return rt::Value(std::int32_t(1));
}
