/*
 * Names the columns of the export to pivot tables and hands its reading to
 * n_lectura_de_la_exportacion. The flag given at construction picks lines or documents and is the
 * only state kept here.
 */
#include "reports/n_lector_de_la_exportacion.h"

#include "reports/n_lectura_de_la_exportacion.h"

QStringList n_lector_de_la_exportacion::columnas(bool documentos)
{
    // Both lists share their first nine names and part after estado: the documents end in one
    // total, the lines go on with accounts and amounts. The reading must write its items in this
    // same order.
    if (documentos)
        return {QStringLiteral("ano"),         QStringLiteral("mes"),         QStringLiteral("periodo"),
                QStringLiteral("fecha"),       QStringLiteral("tipo"),        QStringLiteral("numero"),
                QStringLiteral("descripcion"), QStringLiteral("origen"),      QStringLiteral("estado"),
                QStringLiteral("total")};
    return {QStringLiteral("ano"),          QStringLiteral("mes"),           QStringLiteral("periodo"),
            QStringLiteral("fecha"),        QStringLiteral("tipo"),          QStringLiteral("numero"),
            QStringLiteral("descripcion"),  QStringLiteral("origen"),        QStringLiteral("estado"),
            QStringLiteral("codigo"),       QStringLiteral("nombre_cuenta"), QStringLiteral("cuenta_nivel_1"),
            QStringLiteral("nombre_nivel_1"), QStringLiteral("cuenta_nivel_2"), QStringLiteral("nombre_nivel_2"),
            QStringLiteral("debe"),         QStringLiteral("haber"),         QStringLiteral("neto")};
}

int n_lector_de_la_exportacion::write(rt::Transaction& tr, const rt::DwDefinition& def, const rt::Args& args,
                                      rt::DwRowWriter& out) const
{
    // The reading object lives for this call alone, so nothing it gathers outlasts the write.
    return n_lectura_de_la_exportacion(tr, def, args, out, documentos_).leer();
}
