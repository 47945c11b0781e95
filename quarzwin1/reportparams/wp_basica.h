#pragma once

#include "win/Window.h"

#include <memory>

class n_parametros_de_reportes;
class u_boton_imagen;
class u_dw_parametros_de_reportes;

// The report parameter window. A report opens it as a response window with its
// n_parametros_de_reportes in the message object's object parameter; the form shows and opens
// only the columns the set lists. Accepting reads the form into that same set and answers it
// as the message object's object parameter; cancelling (the button, Escape or the title bar)
// answers nothing and leaves the set as it was. The window never owns the set.
class wp_basica : public rt::Window {
public:
    wp_basica();
    ~wp_basica() override;

    u_boton_imagen* pb_cancelar() const { return pb_cancelar_; }
    u_boton_imagen* pb_aceptar() const { return pb_aceptar_; }
    u_dw_parametros_de_reportes* dw_1() const { return dw_1_.get(); }

    // pb_aceptar's "ue_activar": the focus on the accept button, which becomes the default.
    void ue_activar();

protected:
    void create_controls() override;

private:
    rt::Value open(const rt::Args&);
    rt::Value key(const rt::Args&);
    void aceptar();
    void primer_campo();
    // A listed company must exist and be one the user may open.
    bool empresa_admitida();

    u_boton_imagen* pb_cancelar_ = nullptr;
    u_boton_imagen* pb_aceptar_ = nullptr;
    std::unique_ptr<u_dw_parametros_de_reportes> dw_1_;
    rt::WeakRef<n_parametros_de_reportes> inv_parametros;
};
