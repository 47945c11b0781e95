#include "companydata/f_importar_empresa.h"

#include "app/globals.h"
#include "companydata/CopiaDeEmpresa.h"
#include "companydata/qz_en_una_transaccion.h"
#include "core/FunctionRegistry.h"
#include "core/Log.h"
#include "core/Registration.h"
#include "db/Transaction.h"
#include "schema/qz_estadisticas_de_indices.h"
#include "services/f_derechos_en_menu.h"
#include "text/f_cantidad_de.h"
#include "win/MessageBox.h"

#include <QDir>

bool qz_puede_importar_empresas()
{
    // A company added to the database is work on the whole database, as the emptying is.
    return qz_rutina_permitida(QStringLiteral("of_habilitar_toda_la_base"));
}

std::int16_t f_importar_empresa(const QString& path)
{
    // The menu item follows the right; this holds whatever way the import was reached.
    if (!qz_puede_importar_empresas()) {
        rt::message_box(QStringLiteral("Error"), QStringLiteral("Usted no tiene derecho a importar los datos de una empresa: solo el usuario admin o un "
                                       "usuario con derecho 9 puede hacerlo."),
                        rt::Icon::StopSign);
        return -1;
    }
    rt::Transaction* tr = qz::transaccion();
    if (!tr || !tr->is_connected()) {
        rt::message_box(QStringLiteral("Error"), QStringLiteral("No conectado"), rt::Icon::StopSign);
        return -1;
    }
    QString error;
    QString nombre;
    const auto hecho =
        qz_en_una_transaccion(*tr, error, [&](QString* e) { return qz::CopiaDeEmpresa::importar(*tr, path, e, &nombre); });
    if (!hecho) {
        // Before the file said whose it is, it could not be read at all.
        rt::message_box(QStringLiteral("Error"),
                        nombre.isNull() ? QStringLiteral("No pude leer el archivo %1:\n%2").arg(QDir::toNativeSeparators(path), error)
                                        : QStringLiteral("No pude importar los datos de la empresa «%1»; la base de datos quedó "
                                                         "como estaba.\n%2")
                                              .arg(nombre, error),
                        rt::Icon::StopSign);
        return -1;
    }
    // The indexes' statistics taken again, about a second for a million lines: those of a new
    // database were taken on its empty tables, and with them the engine's plans for the imported
    // books made some reports many times slower (a month's quadratic reconciliation 0.5 s to
    // 3.7 s, the year's past half a minute). The company is in; a failure here only goes to the log.
    QString sin_estadisticas;
    if (!qz_estadisticas_de_indices(*tr, &sin_estadisticas) || tr->commit() != 0) {
        rt::log_info(QStringLiteral("Importar empresa: no se tomaron las estadísticas de los índices: %1")
                         .arg(sin_estadisticas.isEmpty() ? tr->sql_err_text() : sin_estadisticas));
        tr->rollback();
    }
    QString texto = QStringLiteral("Se importaron los datos de la empresa «%1» (%2).")
                        .arg(nombre, f_cantidad_de(hecho->filas, QStringLiteral("fila"), QStringLiteral("filas")));
    if (hecho->empresa != hecho->en_el_archivo)
        texto += QStringLiteral(" Su llave ya estaba en uso en esta base de datos: la empresa quedó con la llave «%1».").arg(hecho->empresa);
    rt::log_info(QStringLiteral("Importó la empresa %1 «%2» de %3: %4 filas").arg(hecho->empresa, nombre, path).arg(hecho->filas));
    rt::message_box(QStringLiteral("Mensaje"), texto);
    return 1;
}

RT_REGISTER_FUNCTION_AS(f_importar_empresa, [](const QString& path) { return f_importar_empresa(path); });
