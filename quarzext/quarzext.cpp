#include "quarzext.h"

#include "access/f_derecho_del_usuario.h"
#include "access/f_password_en_blanco.h"
#include "app/globals.h"
#include "core/ClassRegistry.h"
#include "core/FunctionRegistry.h"
#include "quarzmain.h"
#include "quarzwin1.h"
#include "schema/f_revisar_base_de_datos.h"
#include "search/ws_busqueda_inteligente.h"
#include "startup/f_conexion_inicial.h"
#include "startup/f_ingreso_de_usuario.h"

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
    qz::gs_titulo_programa = QStringLiteral("Quarzelo Contador");
}
