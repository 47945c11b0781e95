#include "quarzext.h"

#include "access/f_codificar_password.h"
#include "access/f_derecho_del_usuario.h"
#include "access/f_grabar_configuracion.h"
#include "access/f_leer_configuracion.h"
#include "access/f_password_en_blanco.h"
#include "access/f_validar_usuario.h"
#include "app/globals.h"
#include "bitacora/f_registrar_evento.h"
#include "catalogos/f_mejorar_rendimiento.h"
#include "catalogos/f_llave_de_empresa.h"
#include "catalogos/f_nueva_llave.h"
#include "catalogos/f_nuevo_id.h"
#include "catalogos/w_activos_fijos.h"
#include "catalogos/w_asignacion_de_derechos.h"
#include "catalogos/w_barras_de_botones.h"
#include "catalogos/w_clientes_y_proveedores.h"
#include "catalogos/w_cuentas_bancarias.h"
#include "catalogos/w_cuentas_contables.h"
#include "catalogos/w_cuentas_puc.h"
#include "catalogos/w_eliminar_empresa.h"
#include "catalogos/w_empresas.h"
#include "catalogos/w_grupos_de_activos_fijos.h"
#include "catalogos/w_importar_empresa_qz2.h"
#include "catalogos/w_importar_empresa_qzp.h"
#include "catalogos/w_tipos_de_documento.h"
#include "checks/f_documentos_con_sucursal_ajena.h"
#include "checks/f_hay_documentos_descuadrados.h"
#include "checks/f_operaciones_con_cuenta_error.h"
#include "checks/f_operaciones_en_cuentas_totalizadoras.h"
#include "checks/f_patron_de_niveles.h"
#include "checks/f_tipos_de_documento_con_cuenta_bancaria_ajena.h"
#include "checks/f_tipos_de_documento_con_sucursal_ajena.h"
#include "checks/f_valor_de_mascara.h"
#include "companydata/f_exportar_empresa.h"
#include "companydata/f_importar_empresa.h"
#include "companydata/f_nits_en_blanco.h"
#include "companydata/f_vaciar_base_de_datos.h"
#include "core/ClassRegistry.h"
#include "core/FunctionRegistry.h"
#include "menus/n_menu_por_seleccion.h"
#include "programas/f_calculadora_del_sistema.h"
#include "quarzmain.h"
#include "quarzwin1.h"
#include "schema/f_revisar_base_de_datos.h"
#include "search/ws_busqueda_inteligente.h"
#include "settings/n_configuracion_del_programa.h"
#include "startup/f_conexion_inicial.h"
#include "startup/f_ingreso_de_usuario.h"
#include "startup/f_empresa_seleccionada.h"
#include "startup/f_inicio_frame.h"
#include "startup/f_tarea_primera_vez.h"
#include "version/f_descargar_version.h"
#include "version/f_ultima_version.h"
#include "windows/w_seleccion_de_empresa.h"

#include <optional>

namespace {

// An answer that could not be made travels as null, as the callers test it.
template <class T>
rt::Value valor(const std::optional<T>& v)
{
    return v ? rt::Value(*v) : rt::Value();
}

QString texto(const rt::Args& a, int i) { return a.value(i).string_or(); }
bool bandera(const rt::Args& a, int i) { return a.value(i).to_bool().value_or(false); }

} // namespace

void quarzext_load()
{
    quarzmain_load();
    quarzwin1_load();
    auto& functions = rt::FunctionRegistry::instance();
    functions.register_function(QStringLiteral("f_conexion_inicial"), [](const rt::Args&) { return rt::Value(std::int16_t(f_conexion_inicial())); });
    functions.register_function(QStringLiteral("f_revisar_base_de_datos"), [](const rt::Args&) { return rt::Value(std::int16_t(f_revisar_base_de_datos())); });
    functions.register_function(QStringLiteral("f_derecho_del_usuario"), [](const rt::Args& a) {
        const auto code = f_derecho_del_usuario(a.value(0).to_string(),
                                                a.value(1).is_null() ? std::nullopt : std::optional<QString>(a.value(1).to_string()));
        return code ? rt::Value(*code) : rt::Value();
    });
    rt::ClassRegistry::instance().register_class<ws_busqueda_inteligente>(QStringLiteral("ws_busqueda_inteligente"));
    functions.register_function(QStringLiteral("f_password_en_blanco"), [](const rt::Args& a) {
        const auto blank = f_password_en_blanco(a.value(0).to_string());
        return blank ? rt::Value(*blank) : rt::Value();
    });
    functions.register_function(QStringLiteral("f_ingreso_de_usuario"), [](const rt::Args&) { return rt::Value(f_ingreso_de_usuario()); });
    functions.register_function(QStringLiteral("f_validar_usuario"), [](const rt::Args& a) { return rt::Value(f_validar_usuario(texto(a, 0), texto(a, 1))); });
    functions.register_function(QStringLiteral("f_codificar_password"), [](const rt::Args& a) {
        const QString guardado = f_codificar_password(texto(a, 0), texto(a, 1));
        return guardado.isEmpty() ? rt::Value() : rt::Value(guardado);
    });
    functions.register_function(QStringLiteral("f_leer_configuracion"), [](const rt::Args& a) { return rt::Value(f_leer_configuracion(texto(a, 0), texto(a, 1))); });
    functions.register_function(QStringLiteral("f_grabar_configuracion"), [](const rt::Args& a) {
        return rt::Value(std::int16_t(f_grabar_configuracion(texto(a, 0), texto(a, 1), texto(a, 2))));
    });

    // Start-up and company selection.
    functions.register_function(QStringLiteral("f_tarea_primera_vez"), [](const rt::Args&) { return rt::Value(f_tarea_primera_vez()); });
    functions.register_function(QStringLiteral("f_ultima_version"), [](const rt::Args&) { return rt::Value(f_ultima_version()); });
    functions.register_function(QStringLiteral("f_abrir_url"), [](const rt::Args& a) { return rt::Value(f_descargar_version(texto(a, 0))); });
    functions.register_function(QStringLiteral("f_descargar_version"), [](const rt::Args& a) { return rt::Value(f_descargar_version(texto(a, 0))); });
    functions.register_function(QStringLiteral("f_inicio_frame"), [](const rt::Args& a) { return rt::Value(f_inicio_frame(a.value(0).to_object())); });
    functions.register_function(QStringLiteral("f_registrar_evento"), [](const rt::Args& a) {
        return rt::Value(f_registrar_evento(texto(a, 0), texto(a, 1), a.value(2).is_null() ? QString() : texto(a, 2)));
    });
    functions.register_function(QStringLiteral("f_empresa_seleccionada"), [](const rt::Args& a) { return rt::Value(f_empresa_seleccionada(texto(a, 0), texto(a, 1))); });
    functions.register_function(QStringLiteral("f_valor_de_mascara"), [](const rt::Args& a) { return rt::Value(f_valor_de_mascara(texto(a, 0))); });

    // Integrity checks of the open company.
    functions.register_function(QStringLiteral("f_patron_de_niveles"), [](const rt::Args& a) { return valor(f_patron_de_niveles(texto(a, 0), texto(a, 1))); });
    functions.register_function(QStringLiteral("f_operaciones_con_cuenta_error"), [](const rt::Args& a) { return valor(f_operaciones_con_cuenta_error(texto(a, 0), bandera(a, 1))); });
    functions.register_function(QStringLiteral("f_tipos_de_documento_con_sucursal_ajena"), [](const rt::Args& a) { return valor(f_tipos_de_documento_con_sucursal_ajena(texto(a, 0), bandera(a, 1))); });
    functions.register_function(QStringLiteral("f_documentos_con_sucursal_ajena"), [](const rt::Args& a) { return valor(f_documentos_con_sucursal_ajena(texto(a, 0), bandera(a, 1))); });
    functions.register_function(QStringLiteral("f_tipos_de_documento_con_cuenta_bancaria_ajena"), [](const rt::Args& a) { return valor(f_tipos_de_documento_con_cuenta_bancaria_ajena(texto(a, 0), bandera(a, 1))); });
    functions.register_function(QStringLiteral("f_hay_documentos_descuadrados"), [](const rt::Args& a) { return valor(f_hay_documentos_descuadrados(texto(a, 0))); });
    functions.register_function(QStringLiteral("f_operaciones_en_cuentas_totalizadoras"), [](const rt::Args& a) { return valor(f_operaciones_en_cuentas_totalizadoras(texto(a, 0))); });

    // Company data files, emptying the database, the calculator.
    functions.register_function(QStringLiteral("f_nits_en_blanco"), [](const rt::Args&) { return valor(f_nits_en_blanco()); });
    functions.register_function(QStringLiteral("f_exportar_empresa"), [](const rt::Args& a) {
        const auto tipo = a.value(2).to_int64();
        return rt::Value(f_exportar_empresa(texto(a, 0), bandera(a, 1), tipo ? std::optional<int>(int(*tipo)) : std::nullopt));
    });
    functions.register_function(QStringLiteral("f_importar_empresa"), [](const rt::Args& a) { return rt::Value(f_importar_empresa(texto(a, 0))); });
    functions.register_function(QStringLiteral("f_vaciar_base_de_datos"), [](const rt::Args&) { return rt::Value(f_vaciar_base_de_datos()); });
    functions.register_function(QStringLiteral("f_calculadora_del_sistema"), [](const rt::Args&) { return rt::Value(f_calculadora_del_sistema()); });
    functions.register_function(QStringLiteral("f_mejorar_rendimiento"), [](const rt::Args& a) { return rt::Value(f_mejorar_rendimiento(texto(a, 0))); });
    functions.register_function(QStringLiteral("f_nueva_llave"), [](const rt::Args&) { return rt::Value(f_nueva_llave()); });
    functions.register_function(QStringLiteral("f_nuevo_id"), [](const rt::Args&) { return rt::Value(f_nuevo_id()); });
    functions.register_function(QStringLiteral("f_llave_de_empresa"), [](const rt::Args& a) { return rt::Value(f_llave_de_empresa(texto(a, 0))); });

    auto& classes = rt::ClassRegistry::instance();
    classes.register_class<w_seleccion_de_empresa>(QStringLiteral("w_seleccion_de_empresa"));
    classes.register_class<n_menu_por_seleccion>(QStringLiteral("n_menu_por_seleccion"));

    // The windows of the Configuration menu and of the company data commands.
    classes.register_class<w_empresas>(QStringLiteral("w_empresas"));
    classes.register_class<w_cuentas_contables>(QStringLiteral("w_cuentas_contables"));
    classes.register_class<w_cuentas_bancarias>(QStringLiteral("w_cuentas_bancarias"));
    classes.register_class<w_tipos_de_documento>(QStringLiteral("w_tipos_de_documento"));
    classes.register_class<w_cuentas_puc>(QStringLiteral("w_cuentas_puc"));
    classes.register_class<w_clientes_y_proveedores>(QStringLiteral("w_clientes_y_proveedores"));
    classes.register_class<w_grupos_de_activos_fijos>(QStringLiteral("w_grupos_de_activos_fijos"));
    classes.register_class<w_activos_fijos>(QStringLiteral("w_activos_fijos"));
    classes.register_class<w_asignacion_de_derechos>(QStringLiteral("w_asignacion_de_derechos"));
    classes.register_class<w_barras_de_botones>(QStringLiteral("w_barras_de_botones"));
    classes.register_class<w_importar_empresa_qzp>(QStringLiteral("w_importar_empresa_qzp"));
    classes.register_class<w_importar_empresa_qz2>(QStringLiteral("w_importar_empresa_qz2"));
    classes.register_class<w_eliminar_empresa>(QStringLiteral("w_eliminar_empresa"));

    // Title, registry key and addresses from the settings file.
    n_configuracion_del_programa::cargar();
}
