/*
 * Opens the test database as the program would, publishes the connection in gn_conexion for the
 * lifetime of the object, and gives the tests short ways to run SQL that report any failure with
 * its statement.
 */
#include "LibrosDePrueba.h"

#include "app/globals.h"
#include "support/quarzext/otra_empresa.h"

#include <gtest/gtest.h>

LibrosDePrueba::LibrosDePrueba()
{
    EXPECT_EQ(conexion.of_conectar_dbparm(db.dbparm()), 1) << conexion.of_get_mensaje().toStdString();
    qz::gn_conexion = &conexion;
    // Has to come before the second company is created: the query has no filter and relies on
    // there being one row.
    a = llave(QStringLiteral("SELECT id_empresa FROM empresas"));
    b = otra_empresa(tr(), 48, QStringLiteral("Otra Empresa, S.A."));
}

LibrosDePrueba::~LibrosDePrueba()
{
    // Another object may have taken over the pointer since; that one is left alone.
    if (qz::gn_conexion == &conexion)
        qz::gn_conexion = nullptr;
    conexion.of_desconectar();
}

void LibrosDePrueba::cambiar(const QString& sql, const rt::Args& valores)
{
    EXPECT_EQ(tr().execute(sql, valores), 0) << sql.toStdString() << ": " << tr().sql_err_text().toStdString();
    EXPECT_GT(tr().sql_n_rows(), 0) << sql.toStdString();
}

QString LibrosDePrueba::llave(const QString& sql, const rt::Args& valores)
{
    QString v;
    EXPECT_EQ(tr().select_into(sql, valores, {v}), 0) << sql.toStdString() << ": " << tr().sql_err_text().toStdString();
    return v;
}

std::int64_t LibrosDePrueba::numero(const QString& sql, const rt::Args& valores)
{
    // Starts at -1 so that a failed read can't look like a count of zero.
    std::int64_t v = -1;
    EXPECT_EQ(tr().select_into(sql, valores, {v}), 0) << sql.toStdString() << ": " << tr().sql_err_text().toStdString();
    return v;
}
