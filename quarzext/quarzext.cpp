#include "quarzext.h"

#include "app/globals.h"
#include "core/FunctionRegistry.h"
#include "quarzmain.h"
#include "quarzwin1.h"
#include "schema/f_revisar_base_de_datos.h"
#include "startup/f_conexion_inicial.h"

void quarzext_load()
{
    quarzmain_load();
    quarzwin1_load();
    auto& functions = rt::FunctionRegistry::instance();
    functions.register_function(QStringLiteral("f_conexion_inicial"), [](const rt::Args&) { return rt::Value(std::int16_t(f_conexion_inicial())); });
    functions.register_function(QStringLiteral("f_revisar_base_de_datos"), [](const rt::Args&) { return rt::Value(std::int16_t(f_revisar_base_de_datos())); });
    qz::gs_titulo_programa = QStringLiteral("Quarzelo Contador");
}
