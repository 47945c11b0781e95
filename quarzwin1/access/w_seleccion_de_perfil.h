#pragma once

#include "access/w_dialogo_de_acceso.h"

class QLabel;

// The connection-profile chooser, a response window opened with the path of the profile
// file as its string parameter. Lists every profile of the file's [Perfiles] Listado, key
// and display name, and answers the key of the accepted row (setting gs_perfil_nombre to its
// name), or "" on cancel or when closed by its title bar. Enter, a double-click or
// "Aceptar" accept the current row; without a current row accept does nothing.
class w_seleccion_de_perfil : public w_dialogo_de_acceso {
public:
    w_seleccion_de_perfil();
    ~w_seleccion_de_perfil() override;

    // Appends one row per profile of the file.
    void of_cargar_perfiles(const QString& archivo);

    QLabel* st_1() const { return st_1_; }

protected:
    void create_controls() override;
    void aceptar() override;

private:
    rt::Value open(const rt::Args&);
    void resaltar(int fila);

    QLabel* st_1_ = nullptr;
};
