#pragma once

#include "win/Window.h"

#include <QString>

#include <cstdint>
#include <memory>

class QLabel;
class QRect;
class QPushButton;

namespace rt {
class DataWindow;
}

// Ancestor of the two access dialogs (profile chooser and login): a response window with
// pb_cancelar, pb_aceptar, the DataWindow dw_1 and the picture p_1. Cancel (or Escape) closes answering
// "". Enter in dw_1 (ue_enter): in the column "usuario" it moves on as Tab does; anywhere
// else it puts the focus on pb_aceptar and posts of_aceptar, which posts the click of
// pb_aceptar, so the accept runs two posted steps later.
class w_dialogo_de_acceso : public rt::Window {
public:
    ~w_dialogo_de_acceso() override;

    // Posts the click of pb_aceptar; 1.
    std::int16_t of_aceptar();

    rt::DataWindow* dw_1() const { return dw_1_.get(); }
    QPushButton* pb_aceptar() const { return pb_aceptar_; }
    QPushButton* pb_cancelar() const { return pb_cancelar_; }
    QLabel* p_1() const { return p_1_; }

protected:
    explicit w_dialogo_de_acceso(const QString& clase);

    // Makes pb_cancelar, pb_aceptar, dw_1 showing `dataobject`, and p_1 showing the theme
    // icon `icono`, in this order: dw_1 where `lugar` says (in units), the picture at its left,
    // the buttons under it at its right edge.
    void crear_controles(const QString& dataobject, const QString& icono, const QRect& lugar);
    // The click of pb_aceptar.
    virtual void aceptar() = 0;

private:
    rt::Value ue_enter(const rt::Args& args);

    QPushButton* pb_cancelar_ = nullptr;
    QPushButton* pb_aceptar_ = nullptr;
    std::unique_ptr<rt::DataWindow> dw_1_;
    QLabel* p_1_ = nullptr;
};
