/*
 * Gives the journal's column names and hands the reading to a n_lectura_del_libro_diario built for
 * one call, so the reader itself keeps nothing but its two options between calls.
 */
#include "reports/n_lector_del_libro_diario.h"

#include "reports/n_lectura_del_libro_diario.h"

QStringList n_lector_del_libro_diario::columnas(bool listado)
{
    // Both layouts have eleven columns but differ from the second to the fifth, so rows written
    // for one cannot be read by the other's names.
    if (listado)
        return {QStringLiteral("id_documento_contable"), QStringLiteral("encabezado"), QStringLiteral("orden"),
                QStringLiteral("fecha"), QStringLiteral("docto"), QStringLiteral("linea"), QStringLiteral("cuenta"),
                QStringLiteral("nombre_cuenta"), QStringLiteral("descripcion"), QStringLiteral("debe"),
                QStringLiteral("haber")};
    return {QStringLiteral("id_documento_contable"), QStringLiteral("orden"), QStringLiteral("fecha"),
            QStringLiteral("documento"), QStringLiteral("descripcion_documento"), QStringLiteral("linea"),
            QStringLiteral("cuenta"), QStringLiteral("nombre_cuenta"), QStringLiteral("descripcion"),
            QStringLiteral("debe"), QStringLiteral("haber")};
}

int n_lector_del_libro_diario::write(rt::Transaction& tr, const rt::DwDefinition& def, const rt::Args& args,
                                     rt::DwRowWriter& out) const
{
    return n_lectura_del_libro_diario(tr, def, args, out, por_fecha_, listado_).leer();
}
