#pragma once

#include "sheets/w_catalogo_base.h"

#include <memory>

// The users and the companies each one may work with. Only the administrator opens it.
// User names are kept lower-case and never "administrador" (the login takes it for "admin");
// the stored password is a hash made at save time from the typed password and the final user
// name, and the typed text is cleared once saved. Users and rights are saved in one
// transaction.
class w_usuarios : public w_catalogo_base {
public:
    w_usuarios();
    ~w_usuarios() override;

    void of_ajustar_controles() override;
    void of_grabar() override;
    bool of_hay_cambios() override;
    void ue_dw_recuperar() override;
    void ue_eliminar() override;

    rt::DataWindow* dw_derechos() const { return dw_derechos_.get(); }

protected:
    void create_controls() override;
    void dw_1_constructor() override;
    std::int32_t dw_1_itemchanged(int fila, const QString& columna, const QString& dato) override;

    rt::Value open(const rt::Args&);
    rt::Value resize_event(const rt::Args&);

private:
    rt::Value ue_recuperar(const rt::Args&);
    std::int32_t derechos_itemchanged();
    // Puts the hash of every typed password into `password`; false when one could not be made.
    bool codificar_passwords();

    std::unique_ptr<rt::DataWindow> dw_derechos_;
    // The user whose rights dw_derechos shows.
    QString usuario_de_derechos_;
};
