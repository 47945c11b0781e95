/*
 * Reads the numbers of the documents applied against one document, in ascending order, and joins
 * them into one line of text. Without a transaction it answers a fixed message instead.
 */
#include "documents/f_detalles_de_aplicaciones.h"

#include "app/globals.h"
#include "core/Registration.h"
#include "db/DbErrorText.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <QStringList>

QString f_detalles_de_aplicaciones(const QString& empresa, const QString& documento)
{
    rt::Transaction* tr = qz::transaccion();
    if (!tr)
        return QStringLiteral("No conectado");
    rt::Statement aplicados(*tr, QStringLiteral("SELECT d.secuencia_mes_fiscal FROM aplicaciones_de_documentos a "
                                                "JOIN documentos_contables d ON d.id_documento_contable = a.idf_documento_aplicado "
                                                "WHERE a.idf_empresa = ? AND a.idf_documento_contable = ? "
                                                "ORDER BY d.secuencia_mes_fiscal"));
    QStringList numeros;
    std::int32_t numero = 0;
    int rc = aplicados.open({empresa, documento});
    // The opening result guards the first fetch, and each fetch refills the same variable before
    // it is appended.
    while (rc == 0 && (rc = aplicados.fetch({numero})) == 0)
        numeros.append(QString::number(numero));
    // A failure midway discards the numbers already read, so a partial list is not returned.
    if (rc == -1)
        return rt::DbErrorText::for_user(*tr);
    return numeros.join(QStringLiteral(", "));
}

RT_REGISTER_FUNCTION(f_detalles_de_aplicaciones);
