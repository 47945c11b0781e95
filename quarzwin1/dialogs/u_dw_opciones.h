#pragma once

#include "dialogs/u_dw_basico.h"

#include <QList>

class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The option list of the option chooser: one row per option, column "opcion". Each row n has
// a numbered button "b_n" and a text "t_n"; a click on either fires "buttonclicked" or
// "clicked" with the row and the object's name. The current row is marked. The list itself
// takes the keyboard focus and leaves every key to its window.
class u_dw_opciones : public u_dw_basico {
public:
    u_dw_opciones();

    QPushButton* boton(int fila) const;
    QPushButton* texto(int fila) const;

protected:
    void on_item_changed(int fila, int columna) override;
    void on_rows_changed() override;
    void on_row_focus_changed() override;

private:
    void marcar();

    QScrollArea* area_;
    QWidget* lista_;
    QVBoxLayout* filas_;
    QList<QPushButton*> botones_;
    QList<QPushButton*> textos_;
};
