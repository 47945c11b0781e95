/*
 * Hands a document's date to the document writer on the program's own transaction and answers with
 * its text.
 */
#include "accounting/f_revisar_fecha_de_documento.h"

#include "accounting/EscritorDeDocumentos.h"
#include "app/globals.h"
#include "core/Registration.h"

QString f_revisar_fecha_de_documento(const QString& empresa, const QString& periodo, const QDate& fecha)
{
    rt::Transaction* tr = qz::transaccion();
    if (!tr)
        return QStringLiteral("No hay conexión con la base de datos.");
    // An invalid QDate gets its own message, so the writer only sees real dates.
    if (!fecha.isValid())
        return QStringLiteral("El documento no tiene fecha.");
    return qz::EscritorDeDocumentos(*tr).revisar_fecha(empresa, periodo, fecha);
}

RT_REGISTER_FUNCTION(f_revisar_fecha_de_documento);
