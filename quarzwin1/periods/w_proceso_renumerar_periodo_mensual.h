#pragma once

#include "periods/w_proceso_de_periodo.h"

#include <cstdint>

namespace rt {
class Transaction;
}

// Gives the documents of one monthly period the numbers 1 to n in the order the grid shows
// them (as retrieved, or as the user sorted them) and sets the period's document counter to
// n. Numbers and counter are stored together in one transaction or not at all, under the
// period's lock, and only while the period holds the documents the grid shows.
class w_proceso_renumerar_periodo_mensual : public w_proceso_de_periodo {
public:
    static constexpr std::int64_t k_tema_de_ayuda = 803;

    w_proceso_renumerar_periodo_mensual();
    ~w_proceso_renumerar_periodo_mensual() override;

    // Stores the numbers the grid holds and the counter: 1, or -1 after telling the user why
    // (rolled back).
    std::int32_t of_guardar_numeros();

protected:
    void registrar_botones(vo_botones& barra) override;

private:
    rt::Value ue_recuperar(const rt::Args&);
    rt::Value ue_cambiar(const rt::Args&);
    rt::Value close_event(const rt::Args&);
    // The period holds exactly the documents of the grid, with the numbers retrieved.
    bool mismos_documentos(rt::Transaction& tr);
    // Rolls back, shows why and reads the period again, so the grid shows what is stored.
    std::int32_t fracaso(const QString& texto, const QString& detalle);
};
