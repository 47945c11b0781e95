#pragma once

#include "menu/Menu.h"
#include "menu/MenuTable.h"

#include <cstdint>

// The frame menu. Its items come from the tables of the top-level menus; the sheet and report
// menus derive from it and differ only by overrides.
//
// The rights routines switch the items whose rows name them (MenuRow::rights), so a routine, the
// rights rule and the menu-by-selection list all read one source. Every routine also answers as
// an event of the same name, for callers that reach the menu by name.
class m_zudevirare_frame : public rt::Menu {
public:
    m_zudevirare_frame();

    static const rt::MenuDefinition& definition();

    std::int16_t of_nada();
    // Enables the items tagged "Empresa=S" while a company is open and those tagged
    // "EMPRESA=N" while none is, at any depth below `item`.
    std::int16_t of_habilitar_por_empresa(rt::MenuItem* item, bool flag);
    void of_habilitar_usuarios(bool flag);
    void of_habilitar_empresas(bool flag);
    void of_habilitar_eliminar_empresa(bool flag);
    std::int16_t of_habilitar_sql(bool flag);
    std::int16_t of_habilitar_administracion(bool flag);
    void of_habilitar_cambiar_detalles(bool flag);
    void of_habilitar_derechos(bool flag);
    void of_habilitar_formularios(bool flag);
    void of_habilitar_exportar_y_vaciar(bool flag);
    // The emptying of the database and the company import: work on every company at once.
    void of_habilitar_toda_la_base(bool flag);
    std::int16_t of_habilitar_configuracion(bool flag);
    // Names the open company in Reportes > Monitoreo del administrador.
    std::int16_t of_titulo_empresa_actual(const QString& name);

protected:
    explicit m_zudevirare_frame(const QString& class_name, const rt::MenuDefinition& definition);

private:
    void habilitar(const QString& routine, bool flag);
};
