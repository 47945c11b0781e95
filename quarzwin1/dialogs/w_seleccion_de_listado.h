#pragma once

#include "win/Window.h"

#include <memory>

class u_dw_opciones;
class u_dw_texto;

// The option chooser: a title and a list of options, opened as a response window with a
// structdef_parametros_listado. A click on an option's button or text, or Enter on the current
// option, answers its number, "1" to "n", and closes; closing it otherwise answers "".
// Up, Down, Home and End move the current option.
class w_seleccion_de_listado : public rt::Window {
public:
    w_seleccion_de_listado();
    ~w_seleccion_de_listado() override;

    // Answers the option and closes the window.
    std::int16_t of_elegir_opcion(const QString& opcion);

    u_dw_texto* dw_titulo() const { return dw_titulo_.get(); }
    u_dw_opciones* dw_opciones() const { return dw_opciones_.get(); }

protected:
    void create_controls() override;

private:
    rt::Value open(const rt::Args&);
    rt::Value key(const rt::Args&);
    void elegir_por_nombre(const rt::Args& args, const QString& prefijo);

    std::unique_ptr<u_dw_texto> dw_titulo_;
    std::unique_ptr<u_dw_opciones> dw_opciones_;
};
