#pragma once

#include "access/w_dialogo_de_acceso.h"

#include <cstdint>

// The login window, a response window opened without a parameter once gs_perfil holds the
// chosen profile. The form dw_1 shows the profile's name and proposes the user who last
// signed in with it (else "admin"). Answers the signed-in user in lower case ("administrador"
// signs in as "admin"), or "" on cancel, after the third failed attempt, or when closed by
// its title bar. The checks and the stored last user are outside functions reached by name.
class w_login : public w_dialogo_de_acceso {
public:
    w_login();
    ~w_login() override;

    // Failed attempts since this window opened.
    std::int16_t ii_intentos = 0;

protected:
    void create_controls() override;
    void aceptar() override;

private:
    rt::Value open(const rt::Args&);
    rt::Value ue_postopen(const rt::Args&);
    void cambiar_mascara(const QString& boton);
};
