#pragma once

#include "win/Window.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class u_dw_texto;

// The program's own message box: a title, a text coloured by its icon, one of four icons and
// one of four button sets, opened as a response window with a str_parametros_mb. It answers
// the button pressed: "1" OK or Yes, "2" No, "3" Cancel. It cannot be closed but by one of its
// buttons. A button-set code it does not know shows OK, so that it can always be closed.
class w_mb_padre : public rt::Window {
public:
    w_mb_padre();
    ~w_mb_padre() override;

    QPushButton* cb_ok() const { return cb_ok_; }
    QPushButton* cb_cancelar() const { return cb_cancelar_; }
    QPushButton* cb_no() const { return cb_no_; }
    QPushButton* cb_si() const { return cb_si_; }
    u_dw_texto* dw_1() const { return dw_1_.get(); }
    u_dw_texto* dw_2() const { return dw_2_.get(); }
    QLabel* p_question() const { return p_question_; }
    QLabel* p_exclamation() const { return p_exclamation_; }
    QLabel* p_information() const { return p_information_; }
    QLabel* p_stopsign() const { return p_stopsign_; }
    // The button that Enter presses, or null.
    QPushButton* boton_por_omision() const { return por_omision_; }
    int margen() const { return diseno_.margen; }
    bool ib_cerrar = false;

protected:
    // Places and sizes of the design, in units.
    struct Diseno {
        int ancho;
        int alto;
        int titulo_x, titulo_ancho;
        int mensaje_ancho, mensaje_alto;
        int botones_y;
        int si_x, no_x, cancelar_x;
        int margen; // added below the No button by the height the box computes
    };
    w_mb_padre(const QString& clase, const Diseno& diseno);

    void create_controls() override;

private:
    rt::Value open(const rt::Args&);
    rt::Value closequery(const rt::Args&);
    void pulsar(const QString& respuesta);
    QLabel* imagen(const QString& nombre, const QPixmap& pixmap);

    Diseno diseno_;
    std::unique_ptr<u_dw_texto> dw_2_;
    std::unique_ptr<u_dw_texto> dw_1_;
    QPushButton* cb_ok_ = nullptr;
    QPushButton* cb_cancelar_ = nullptr;
    QPushButton* cb_no_ = nullptr;
    QPushButton* cb_si_ = nullptr;
    QLabel* p_question_ = nullptr;
    QLabel* p_exclamation_ = nullptr;
    QLabel* p_information_ = nullptr;
    QLabel* p_stopsign_ = nullptr;
    QPushButton* por_omision_ = nullptr;
};
