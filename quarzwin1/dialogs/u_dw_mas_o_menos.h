#pragma once

#include "dialogs/u_dw_basico.h"

#include <array>

class QLabel;
class QPushButton;

// The one-row form of the plus-or-minus chooser: columns "Titulo", "Texto1" to "Texto4",
// "ayuda" and "Opcion". Each option n has a button "b_n" bearing its grey key and a text
// "t_n"; an option without a text is not shown. The current option ("Opcion") is marked.
// The form takes the keyboard focus and leaves every key to its window.
class u_dw_mas_o_menos : public u_dw_basico {
public:
    u_dw_mas_o_menos();

    QPushButton* boton(int opcion) const { return botones_.at(opcion - 1); }
    QPushButton* texto(int opcion) const { return textos_.at(opcion - 1); }
    QLabel* titulo() const { return titulo_; }
    QLabel* ayuda() const { return ayuda_; }

protected:
    void on_item_changed(int fila, int columna) override;
    void on_rows_changed() override;

private:
    void mostrar();

    QLabel* titulo_;
    QLabel* ayuda_;
    std::array<QPushButton*, 4> botones_{};
    std::array<QPushButton*, 4> textos_{};
};
