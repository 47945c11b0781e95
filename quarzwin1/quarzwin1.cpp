#include "quarzwin1.h"

#include "access/w_login.h"
#include "access/w_seleccion_de_perfil.h"
#include "access/w_usuarios.h"
#include "catalogs/w_catalogo_de_empresa.h"
#include "catalogs/w_cuentas_cuadraticas.h"
#include "catalogs/w_notas.h"
#include "catalogs/w_tablas_retencion_isr.h"
#include "core/ClassRegistry.h"
#include "core/FunctionRegistry.h"
#include "dialogs/f_fecha_rss.h"
#include "dialogs/w_mas_o_menos.h"
#include "dialogs/w_mastersearch.h"
#include "dialogs/w_mb_ampliada.h"
#include "dialogs/w_mb_padre.h"
#include "dialogs/w_mensajes.h"
#include "dialogs/w_seleccion_de_listado.h"
#include "dialogs/w_splash.h"

void quarzwin1_load()
{
    auto& classes = rt::ClassRegistry::instance();
    auto& functions = rt::FunctionRegistry::instance();
    classes.register_class<w_mb_padre>(QStringLiteral("w_mb_padre"));
    classes.register_class<w_mb_ampliada>(QStringLiteral("w_mb_ampliada"));
    classes.register_class<w_seleccion_de_listado>(QStringLiteral("w_seleccion_de_listado"));
    classes.register_class<w_mas_o_menos>(QStringLiteral("w_mas_o_menos"));
    classes.register_class<w_mastersearch>(QStringLiteral("w_mastersearch"));
    classes.register_class<w_splash>(QStringLiteral("w_splash"));
    classes.register_class<w_mensajes>(QStringLiteral("w_mensajes"));
    classes.register_class<w_seleccion_de_perfil>(QStringLiteral("w_seleccion_de_perfil"));
    classes.register_class<w_login>(QStringLiteral("w_login"));
    classes.register_class<w_usuarios>(QStringLiteral("w_usuarios"));
    for (const w_catalogo_de_empresa::Configuracion& c : w_catalogo_de_empresa::configuraciones())
        classes.register_class(c.clase, [c] { return std::make_unique<w_catalogo_de_empresa>(c); });
    classes.register_class<w_cuentas_cuadraticas>(QStringLiteral("w_cuentas_cuadraticas"));
    classes.register_class<w_notas>(QStringLiteral("w_notas"));
    classes.register_class<w_tablas_retencion_isr>(QStringLiteral("w_tablas_retencion_isr"));
    functions.register_function(QStringLiteral("f_fecha_rss"), [](const rt::Args& a) { const QDate d = f_fecha_rss(a.value(0).string_or()); return d.isValid() ? rt::Value(d) : rt::Value(); });
}
