#pragma once

#include "win/Window.h"

#include <QString>

#include <cstdint>
#include <memory>

class QLabel;
class vo_botones;

namespace rt {
class DataWindow;
}

// Opens and closes the monthly periods of the open company. The administrator opens the period
// on the current row and every period after it, in one transaction. Any user closes an open
// period, and on request the open periods before it, oldest first: each period in a transaction
// of its own that stores every account's balance at the period's end (the period's movements
// plus the previous period's balances) and opens again the later periods of its year. A period
// whose closing fails stays exactly as it was, and the run stops there.
//
// No event of the program runs while a period's transaction is open: the progress text is
// painted between periods, never by the event loop, so no other window can commit or roll back
// half a period.
class w_proceso_abrir_cerrar_periodos : public rt::Window {
public:
    // The help page of the window.
    static constexpr std::int64_t k_tema_de_ayuda = 801;

    w_proceso_abrir_cerrar_periodos();
    ~w_proceso_abrir_cerrar_periodos() override;

    std::int32_t of_abrir_periodos();
    std::int32_t of_cerrar_periodos();
    // Closes one period in the transaction open; -1 (the transaction's text tells why) when a
    // statement, a read or the balances' save failed. Nothing is committed or rolled back here.
    std::int32_t of_cerrar_un_periodo(const QString& periodo, const QString& anterior);
    // Builds the period's balance rows in dw_2; -1 when a read failed.
    std::int32_t of_acumular_saldos(const QString& periodo, const QString& anterior);

    QLabel* st_mensaje() const { return st_mensaje_; }
    vo_botones* uo_1() const { return uo_1_.get(); }
    rt::DataWindow* dw_1() const { return dw_1_.get(); }
    rt::DataWindow* dw_2() const { return dw_2_.get(); }

protected:
    void create_controls() override;

private:
    rt::Value ue_cambiar(const rt::Args&);
    rt::Value close_event(const rt::Args&);
    rt::Value tecla(const rt::Args&);
    void mostrar_mensaje(const QString& texto);
    // Rolls back, shows why and reads the periods again as the database holds them, the
    // current row kept.
    void fracaso(const QString& titulo, const QString& texto, const QString& detalle);
    QString nombre(int fila) const;
    QString llave(int fila) const;
    QString estado(int fila) const;

    QLabel* st_mensaje_ = nullptr;
    std::unique_ptr<vo_botones> uo_1_;
    std::unique_ptr<rt::DataWindow> dw_2_;
    std::unique_ptr<rt::DataWindow> dw_1_;
};
