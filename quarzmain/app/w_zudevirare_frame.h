#pragma once

#include "app/n_seleccion_de_empresa.h"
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
    // Prints the active sheet's window as it looks on the screen, after the print dialog.
    std::int16_t ue_imprimir_pantalla();

    // Company selection and the company globals.
    std::int16_t of_contar_empresas();
    std::int16_t of_cargar_empresa(const QString& empresa);
    std::int16_t of_aplicar_derechos(const QString& empresa, const QString& usuario);

    std::int16_t ue_abrir_con_parametro2(const QString& class_name, const QString& text);

    rt::Value open(const rt::Args&);
    rt::Value closequery(const rt::Args&);
    rt::Value close_event(const rt::Args&);
    rt::Value ue_open(const rt::Args&);
    rt::Value ue_terminar(const rt::Args&);
    rt::Value ue_postopen(const rt::Args&);
    rt::Value ue_check_version(const rt::Args&);
    rt::Value ue_seleccionar_empresa(const rt::Args&);
    rt::Value ue_ventana_mensajes_abrir(const rt::Args&);
    rt::Value ue_ventana_mensajes_cerrar(const rt::Args&);
    rt::Value ue_ventana_mensajes_toggle(const rt::Args&);
    rt::Value ue_smenu_display(const rt::Args&);
    rt::Value ue_ventana_mastersearch_abrir(const rt::Args&);
    rt::Value ue_ventana_mastersearch_toggle(const rt::Args&);
    rt::Value ue_mastersearch(const rt::Args&);
    rt::Value ue_hacer_busqueda(const rt::Args&);
    rt::Value ue_abrir_ventana(const rt::Args&);
    rt::Value ue_recargar_empresa(const rt::Args&);

protected:
    // A frame whose company selection follows `opciones`.
    explicit w_zudevirare_frame(n_seleccion_de_empresa::Opciones opciones);
    void create_controls() override;
    // The regional-settings test of the start-up, with its warning.
    static void revisar_configuracion_regional();

    std::unique_ptr<n_zudevirare_sheetmanager> inv_sheetmanager_;
    // Company loading and selection, shared with the older frame.
    std::unique_ptr<n_seleccion_de_empresa> inv_empresa_;

private:
    void set_nit_en_mensajes();

    std::unique_ptr<rt::Object> inv_menu_por_seleccion_;
};
