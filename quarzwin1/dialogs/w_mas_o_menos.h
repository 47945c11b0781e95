#pragma once

#include "win/Window.h"

#include <QString>

#include <cstdint>
#include <memory>

class u_dw_mas_o_menos;

// The plus-or-minus chooser: up to four options picked mainly from the keyboard (the grey
// keys minus, plus, star and slash, or the digits 1 to 4), the space bar stepping through them
// and Enter accepting. Opened as a response window with a structdef_parametros_mas_menos, it
// answers the current option, "1" to "4", however it closes. The keys work by the number of
// texts given, not by where they stand: the keys of options 1 and 2 always pick them, those of
// 3 and 4 only when there are that many texts, and the space bar cycles from 1 to that number.
// A click picks its option whatever the texts.
class w_mas_o_menos : public rt::Window {
public:
    w_mas_o_menos();
    ~w_mas_o_menos() override;

    std::int16_t of_set_opcion(const QString& opcion);
    // The key-down of dw_1, with its virtual-key code.
    rt::Value ue_tecla(const rt::Args& args);

    int ii_opciones = 0;
    u_dw_mas_o_menos* dw_1() const { return dw_1_.get(); }
    QString opcion_actual() const;

protected:
    void create_controls() override;

private:
    rt::Value open(const rt::Args&);
    rt::Value closequery(const rt::Args&);
    rt::Value key(const rt::Args&);
    void elegir_por_nombre(const rt::Args& args, const QString& prefijo);
    void cerrar();

    std::unique_ptr<u_dw_mas_o_menos> dw_1_;
    bool cerrando_ = false;
};
