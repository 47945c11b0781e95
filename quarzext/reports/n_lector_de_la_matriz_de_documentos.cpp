/*
 * Names the six columns of the matrix of documents against accounts and passes the writing on to
 * n_lectura_de_la_matriz_de_documentos, made anew for each call; the order of names must match its
 * rows.
 */
#include "reports/n_lector_de_la_matriz_de_documentos.h"

#include "reports/n_lectura_de_la_matriz_de_documentos.h"

QStringList n_lector_de_la_matriz_de_documentos::columnas()
{
    return {QStringLiteral("fecha"),  QStringLiteral("documento"),          QStringLiteral("id_documento_contable"),
            QStringLiteral("cuenta"), QStringLiteral("orden_de_la_cuenta"), QStringLiteral("monto")};
}

int n_lector_de_la_matriz_de_documentos::write(rt::Transaction& tr, const rt::DwDefinition& def, const rt::Args& args,
                                               rt::DwRowWriter& out) const
{
    return n_lectura_de_la_matriz_de_documentos(tr, def, args, out).leer();
}
