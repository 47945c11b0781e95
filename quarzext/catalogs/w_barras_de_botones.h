#pragma once

#include "win/Window.h"

#include <QPointer>

#include <cstdint>

class QCheckBox;
class QComboBox;

// The toolbar settings of the frame given as the object parameter: where the toolbar stands
// and whether its buttons show their captions. "Aceptar" applies them to the frame as it
// restores them when it opens, and the frame keeps them when it closes; "Cancelar" changes
// nothing. Not a table catalogue, so a plain window rather than a catalogue.
class w_barras_de_botones : public rt::Window {
public:
    w_barras_de_botones();
    ~w_barras_de_botones() override;

    std::int16_t of_aceptar();
    std::int16_t of_cancelar();

    QComboBox* ddlb_posicion() const { return ddlb_posicion_; }
    QCheckBox* cbx_texto() const { return cbx_texto_; }

protected:
    void create_controls() override;

private:
    rt::Value open(const rt::Args&);
    rt::Value key(const rt::Args&);

    rt::WeakRef<rt::Window> iw_marco;
    QComboBox* ddlb_posicion_ = nullptr;
    QCheckBox* cbx_texto_ = nullptr;
};
