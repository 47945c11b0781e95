/*
 * Passes one line to the document writer on the program's own transaction and answers with its
 * text.
 */
#include "accounting/f_revisar_linea_de_documento.h"

#include "accounting/EscritorDeDocumentos.h"
#include "app/globals.h"
#include "core/Registration.h"

QString f_revisar_linea_de_documento(const QString& empresa, const QString& idf_cuenta_contable, const rt::Decimal& debe,
                                     const rt::Decimal& haber, std::int32_t linea)
{
    rt::Transaction* tr = qz::transaccion();
    if (!tr)
        return QStringLiteral("No hay conexión con la base de datos.");
    // The braces follow the writer's field order: debit and credit share a type, so swapping them
    // would still compile.
    return qz::EscritorDeDocumentos(*tr).revisar_linea(empresa, {idf_cuenta_contable, {}, debe, haber}, linea);
}

RT_REGISTER_FUNCTION(f_revisar_linea_de_documento);
