/*
 * Gives the ledger's column names and leaves the work to a n_lectura_del_libro_mayor built for
 * each call, whose leer result is returned unchanged; the date order chosen at construction is
 * passed along with the writer.
 */
#include "reports/n_lector_del_libro_mayor.h"

#include "reports/n_lectura_del_libro_mayor.h"

QStringList n_lector_del_libro_mayor::columnas()
{
    return {QStringLiteral("clase_de_fila"), QStringLiteral("cuenta"), QStringLiteral("nombre_cuenta"),
            QStringLiteral("orden"), QStringLiteral("fecha"), QStringLiteral("documento"), QStringLiteral("linea"),
            QStringLiteral("descripcion"), QStringLiteral("debe"), QStringLiteral("haber"), QStringLiteral("monto"),
            QStringLiteral("id_documento_contable")};
}

int n_lector_del_libro_mayor::write(rt::Transaction& tr, const rt::DwDefinition& def, const rt::Args& args,
                                    rt::DwRowWriter& out) const
{
    return n_lectura_del_libro_mayor(tr, def, args, out, por_fecha_).leer();
}
