#pragma once

#include "win/Window.h"

class QLineEdit;

// Asks, masked, for the SYSDBA password of the server for one backup. Answers it, or "" when
// cancelled; nothing keeps it.
class w_contrasena_sysdba : public rt::Window {
public:
    w_contrasena_sysdba();
    ~w_contrasena_sysdba() override;

    QLineEdit* sle_password() const { return sle_password_; }

protected:
    void create_controls() override;

private:
    QLineEdit* sle_password_ = nullptr;
};
