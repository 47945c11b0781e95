/*
 * Draws one line of two buttons per row inside a scroll area. Lines are created as the row count
 * grows and are then reused, with their texts filled in again from the rows. Clicks are reported
 * through fire_click without changing the current row; the mark follows set_row, by way of
 * on_row_focus_changed and marcar.
 */
#include "dialogs/u_dw_opciones.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

// filas_ is built on lista_, so lista_ has to stay declared before it in the class. The scroll
// area takes ownership of lista_ in setWidget.
u_dw_opciones::u_dw_opciones()
    : u_dw_basico({QStringLiteral("opcion")}, new QWidget), area_(new QScrollArea(widget())), lista_(new QWidget),
      filas_(new QVBoxLayout(lista_))
{
    widget()->setFocusPolicy(Qt::StrongFocus);
    filas_->setContentsMargins(4, 4, 4, 4);
    filas_->setSpacing(4);
    // This stretch stays the last entry of the layout and keeps a short list at the top.
    filas_->addStretch(1);
    area_->setWidget(lista_);
    area_->setWidgetResizable(true);
    area_->setFocusPolicy(Qt::NoFocus);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* layout = new QVBoxLayout(widget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area_);
}

// Gives null for a row that has no line yet, which on_item_changed relies on.
QPushButton* u_dw_opciones::boton(int fila) const { return botones_.value(fila - 1); }

QPushButton* u_dw_opciones::texto(int fila) const { return textos_.value(fila - 1); }

void u_dw_opciones::on_rows_changed()
{
    // Lines are tied to positions, not to row contents. Inserting before row 1 of two adds a third
    // line at the end, and the loop below then rewrites all three texts, so numbers and click
    // handlers stay right.
    while (botones_.size() < row_count()) {
        const int n = static_cast<int>(botones_.size()) + 1;
        auto* fila = new QWidget(lista_);
        auto* linea = new QHBoxLayout(fila);
        linea->setContentsMargins(0, 0, 0, 0);
        auto* b = new QPushButton(QString::number(n), fila);
        b->setObjectName(QStringLiteral("b_%1").arg(n));
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedWidth(32);
        auto* t = new QPushButton(fila);
        t->setObjectName(QStringLiteral("t_%1").arg(n));
        t->setFocusPolicy(Qt::NoFocus);
        t->setFlat(true);
        t->setStyleSheet(QStringLiteral("text-align: left; padding: 2px 6px;"));
        linea->addWidget(b);
        linea->addWidget(t, 1);
        // Inserting at count - 1 puts the line just ahead of the closing stretch.
        filas_->insertWidget(filas_->count() - 1, fila);
        QObject::connect(b, &QPushButton::clicked, b, [this, n] { fire_click(n, QStringLiteral("b_%1").arg(n), true); });
        QObject::connect(t, &QPushButton::clicked, t, [this, n] { fire_click(n, QStringLiteral("t_%1").arg(n), false); });
        botones_.append(b);
        textos_.append(t);
    }
    for (int f = 1; f <= row_count(); ++f)
        on_item_changed(f, 0);
    marcar();
}

void u_dw_opciones::on_item_changed(int fila, int)
{
    if (QPushButton* t = texto(fila))
        t->setText(get_item_string(fila, QStringLiteral("opcion")));
}

void u_dw_opciones::on_row_focus_changed() { marcar(); }

void u_dw_opciones::marcar()
{
    for (int f = 1; f <= static_cast<int>(textos_.size()); ++f) {
        QPushButton* t = textos_[f - 1];
        // The current row is 0 until set_row succeeds, so at first no line is marked.
        const bool actual = f == get_row();
        t->setFlat(!actual);
        QFont fuente = t->font();
        fuente.setBold(actual);
        t->setFont(fuente);
        if (actual)
            area_->ensureWidgetVisible(t);
    }
}
