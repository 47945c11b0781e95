#pragma once

#include "periods/w_proceso_de_periodo.h"

#include <cstdint>
#include <memory>

// Moves the detail lines of one account in one monthly period to another account: the user
// chooses the period and the account, the grid lists their lines, "Cambiar" writes the target
// account into every listed line and "Salvar" stores them all in one transaction. The lines
// pass the document writer's checks, so none lands on an account with subaccounts. A closed
// period is refused, before the lines are listed and again inside the save, since its stored
// balances would no longer match its lines.
class w_proceso_cambiar_cuenta_detalles : public w_proceso_de_periodo {
public:
    static constexpr std::int64_t k_tema_de_ayuda = 802;

    w_proceso_cambiar_cuenta_detalles();
    ~w_proceso_cambiar_cuenta_detalles() override;

    rt::DataWindow* dw_2() const { return dw_2_.get(); }

    // Stores the grid's lines: 1 when stored, 0 when the user declined, -1 on failure (told
    // to the user, rolled back, the changes still pending in the grid).
    std::int32_t of_salvar(bool preguntar, bool otra_seleccion);
    bool has_unsaved_changes() const override;

protected:
    void registrar_botones(vo_botones& barra) override;
    void crear_controles_propios() override;
    void acomodar(int ancho, int alto) override;

private:
    rt::Value ue_recuperar(const rt::Args&);
    rt::Value ue_cambiar(const rt::Args&);
    rt::Value closequery(const rt::Args&);
    // Shows why a closed period's lines are not moved.
    static void periodo_cerrado();
    std::int32_t fracaso(const QString& detalle);
    // The document writer's checks of each listed line with `cuenta` as its account (its key;
    // empty: the line's own): "" when every line may be stored so.
    QString revisar_lineas(const QString& cuenta) const;

    std::unique_ptr<rt::DataWindow> dw_2_;
};
