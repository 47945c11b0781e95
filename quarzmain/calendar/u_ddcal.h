#pragma once

#include "win/UserObject.h"

#include <QDate>

#include <memory>

class QScrollBar;
class QToolButton;
class u_ddcal_campo;
class u_ddcal_grilla;

// Drop-down calendar: a date field `dw_date` with a drop button `p_ddlb` that opens a month
// grid `dw_cal` of 42 day cells, with the pictures `p_prev1` and `p_next1` and the scroll bar
// `hsb` to move between months. It keeps one current date and tells its holder of each change
// by "ue_cambio_fecha", fired on the holder by its own operations and on the control itself by
// its parts (the holder hears those through its script for the control's event, set_script).
// A day chosen with Enter or a double-click raises "ue_seleccionar" on the control.
//
// Dates are QDate; a null QDate is a null date. Colours are colour values of the scripts
// (red + 256 × green + 65536 × blue).
class u_ddcal : public rt::UserObject {
public:
    u_ddcal();
    ~u_ddcal() override;

    // The date, set by the holder: draws its month, writes the field, resets the Sunday colour
    // to red and places the scroll bar. Fires nothing.
    void of_set_fecha(const QDate& fecha);
    QDate of_get_fecha() const { return fecha_actual_; }
    void of_ocultar_fecha();
    void of_mostrar_fecha();
    void of_ocultar_flecha();
    void of_mostrar_flecha();
    void of_set_permitir_seleccion(bool permitir);
    void of_set_marcar_seleccion(bool marcar);
    // Text colour of the Sunday column from the next drawing on.
    void of_set_color(std::int32_t colour);
    void of_set_texto(const QString& texto);
    void of_cerrar_calendario();
    void of_enfocar_calendario();

    static QString of_nombre_mes(int mes);
    static int of_mes_de_abreviatura(const QString& abreviatura);
    static int of_dias_del_mes(int mes, int anio);

    int of_set_colores(std::int32_t colour);
    void of_color_fondo(std::int32_t colour);
    // Width, in units, of the date field and the grid; the drop button stays at the field's end.
    void of_acomodar(int width);

    void of_mostrar_mes(const QDate& fecha);
    void of_dibujar_mes(int anio, int mes);
    void of_llenar_dias(int primer_dia, int dias);
    int of_posicionar_barra(const QDate& fecha);
    int of_mes_anterior();
    int of_mes_siguiente();
    int of_abrir_calendario();
    void of_seleccionar_celda(const QString& objeto, int celda);

    // State, as the holder and the tests read it.
    int dia() const { return dia_; }
    int mes() const { return mes_; }
    int anio() const { return anio_; }
    int celda_actual() const { return celda_actual_; }
    bool marcar_seleccion() const { return marcar_seleccion_; }
    bool permitir_seleccion() const { return permitir_seleccion_; }
    std::int32_t color_domingo() const { return color_domingo_; }
    QString texto_calendario() const { return texto_calendario_; }

    // The parts.
    u_ddcal_grilla* dw_cal() const { return dw_cal_.get(); }
    u_ddcal_campo* dw_date() const { return dw_date_.get(); }
    QScrollBar* hsb() const { return hsb_; }
    QToolButton* p_next1() const { return p_next1_; }
    QToolButton* p_prev1() const { return p_prev1_; }
    QToolButton* p_ddlb() const { return p_ddlb_; }
    bool grilla_visible() const;

private:
    friend class u_ddcal_grilla;
    friend class u_ddcal_campo;

    rt::Value ue_cerrar(const rt::Args&);
    // Double-click on day cell n: chooses its day without moving the selection.
    void elegir_dia(int celda);
    // The grid's current cell became n: selects its day and tells the control.
    void cambiar_celda(int celda);
    // Marks cell n, holding day text, as the selected day and makes it the date.
    void marcar_dia(int celda, const QString& texto);
    int paso_de_mes(int paso);
    void mover_barra(int accion);
    void barra_movida(int posicion);
    void mostrar_grilla(bool visible);
    void acomodar_partes();
    void escribir_titulo();
    int celda_del_dia(int anio, int mes, int dia) const;

    QDate fecha_actual_;
    int dia_ = 0;
    int mes_ = 0;
    int anio_ = 0;
    int celda_actual_ = 0;
    bool marcar_seleccion_ = true;
    bool permitir_seleccion_ = true;
    std::int32_t color_domingo_ = 255;
    QString texto_calendario_;

    QScrollBar* hsb_ = nullptr;
    QToolButton* p_next1_ = nullptr;
    QToolButton* p_prev1_ = nullptr;
    std::unique_ptr<u_ddcal_grilla> dw_cal_;
    std::unique_ptr<u_ddcal_campo> dw_date_;
    QToolButton* p_ddlb_ = nullptr;
    int ancho_px_ = 0;
};
