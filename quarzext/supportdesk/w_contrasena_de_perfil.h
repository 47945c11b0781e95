#pragma once

#include "win/Window.h"

class QComboBox;
class QLabel;
class QLineEdit;

// Sets the password of a connection profile's user in the data-source file: the profile is
// chosen from the data sources, the password typed twice, masked. It writes the password and
// never shows it back. A profile on the embedded engine needs none, and the window says so.
// Only a user the rights leave unrestricted may use it.
class w_contrasena_de_perfil : public rt::Window {
public:
    w_contrasena_de_perfil();

    QComboBox* ddlb_perfil() const { return ddlb_perfil_; }
    QLineEdit* sle_password() const { return sle_password_; }
    QLineEdit* sle_confirmacion() const { return sle_confirmacion_; }
    QLabel* st_estado() const { return st_estado_; }

    // Writes the password of the chosen profile; 1 written (the window closes), -1 not.
    int of_grabar();

protected:
    void create_controls() override;

private:
    void of_perfil_elegido();

    QComboBox* ddlb_perfil_ = nullptr;
    QLineEdit* sle_password_ = nullptr;
    QLineEdit* sle_confirmacion_ = nullptr;
    QLabel* st_estado_ = nullptr;
};
