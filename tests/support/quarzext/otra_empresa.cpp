/*
 * Runs the books generator in the caller's transaction; a failure is recorded without ending the
 * test, and whatever key the result then holds is still returned.
 */
#include "support/quarzext/otra_empresa.h"

#include "schema/GeneradorDeLibros.h"

#include <gtest/gtest.h>

QString otra_empresa(rt::Transaction& tr, std::int64_t lineas, const QString& nombre)
{
    qz::GeneradorDeLibros::Opciones o;
    o.nombre = nombre;
    o.nombre_corto = QStringLiteral("Otra");
    o.nit = QStringLiteral("7654321-0");
    o.lineas = lineas;
    qz::GeneradorDeLibros::Resultado r;
    QString error;
    EXPECT_TRUE(qz::GeneradorDeLibros::generar(tr, o, &error, &r)) << error.toStdString();
    return r.id_empresa;
}
