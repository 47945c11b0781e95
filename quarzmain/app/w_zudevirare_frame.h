#pragma once

#include "win/Window.h"

#include <cstdint>
#include <memory>

class n_zudevirare_sheetmanager;
namespace rt {
class MenuItem;
}

// The MDI frame: the program's main window, inside which every other window opens as a sheet.
class w_zudevirare_frame : public rt::Window {
public:
    w_zudevirare_frame();
    ~w_zudevirare_frame() override;

    // Set by the start-up routine before it ends the program: close without asking.
    bool ib_salir_sin_confirmar = false;
    bool ib_primera_vez = false;
    n_zudevirare_sheetmanager* inv_sheetmanager() const { return inv_sheetmanager_.get(); }
    rt::Object* inv_menu_por_seleccion() const { return inv_menu_por_seleccion_.get(); }
    // gs_registro_clave + "\" + gs_registro_subclave
    static QString clave_registro();

    // Routines for sheets, reached by menus and sheets through the frame reference.
    std::int16_t of_abrir_ventana(const QString& class_name);
    std::int32_t of_hojas_abiertas();
    std::int16_t of_desregistrar_hoja(rt::Window* sheet);
    std::int32_t of_contar_hojas_de_clase(rt::Window* sheet);
    std::int16_t of_copiar_lista_de_hojas(rt::MenuItem* menu);
    std::int16_t ue_cerrar_hoja();
    std::int16_t ue_imprimir_hoja();

    rt::Value open(const rt::Args&);
    rt::Value closequery(const rt::Args&);
    rt::Value close_event(const rt::Args&);
    rt::Value ue_open(const rt::Args&);
    rt::Value ue_terminar(const rt::Args&);
    rt::Value ue_postopen(const rt::Args&);

protected:
    void create_controls() override;

private:
    std::unique_ptr<n_zudevirare_sheetmanager> inv_sheetmanager_;
    std::unique_ptr<rt::Object> inv_menu_por_seleccion_;
};
