#pragma once

#include "win/Window.h"

#include <QString>

#include <cstdint>
#include <memory>

class vo_botones;

namespace rt {
class DataWindow;
}

// The frame of the processes that rework one monthly period's documents: a button bar and a
// grid `dw_1` of the period's rows. After the window shows, "ue_recuperar" asks for the period;
// the grid sorts by the user's own criteria ("ue_ordenar"); Ctrl+Q in the window or the grid
// closes; "ue_ayuda" opens the window's help page. The descendant fills the bar, names the
// grid's definition and answers "ue_recuperar".
class w_proceso_de_periodo : public rt::Window {
public:
    ~w_proceso_de_periodo() override;

    vo_botones* uo_1() const { return uo_1_.get(); }
    rt::DataWindow* dw_1() const { return dw_1_.get(); }
    const QString& is_periodo_mensual() const { return is_periodo_mensual_; }

protected:
    w_proceso_de_periodo(const QString& clase, const QString& titulo, const QString& definicion, std::int64_t contexto_ayuda);

    void create_controls() override;
    // Registers the window's buttons on uo_1.
    virtual void registrar_botones(vo_botones& barra) = 0;
    // Controls of the descendant's own, made after the bar and the grid.
    virtual void crear_controles_propios() {}
    // Places the controls in a window of this size (units); dw_1 takes what `pie` leaves below
    // it, and the descendant places its own controls there.
    virtual void acomodar(int ancho, int alto);
    void acomodar_grilla(int ancho, int alto, int pie);
    static constexpr int k_borde = 20;

    // Binds a grid to the program's transaction and gives it the program's grid colour; does
    // nothing while no company is open.
    static void preparar_grilla(rt::DataWindow& grilla);
    // Opens a chooser and answers what it left in the message object ("" when cancelled).
    QString elegir(const QString& clase, const QString& parametro = {});
    // The database's text of the last failure: the grid's own when its save failed, else the
    // transaction's.
    static QString texto_del_error(rt::DataWindow* grilla = nullptr);

    QString is_periodo_mensual_;
    std::int64_t ii_contexto_ayuda = 0;

private:
    rt::Value tecla(const rt::Args& a);

    QString titulo_;
    QString definicion_;
    std::unique_ptr<vo_botones> uo_1_;
    std::unique_ptr<rt::DataWindow> dw_1_;
};
