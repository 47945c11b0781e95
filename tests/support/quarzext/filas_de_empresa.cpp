/*
 * Takes the tables, their columns and their keys from the catalogue read from the database, so no
 * list of tables is kept here.
 */
#include "support/quarzext/filas_de_empresa.h"

#include "companydata/TablasDeEmpresa.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <gtest/gtest.h>

QStringList filas_de_empresa(rt::Transaction& tr, const QString& empresa)
{
    qz::TablasDeEmpresa catalogo;
    EXPECT_TRUE(catalogo.leer(tr));
    QStringList out;
    for (const qz::TablasDeEmpresa::Tabla& t : catalogo.tablas()) {
        if (t.nombre == u"derechos")
            continue;
        // Names cannot be bound as parameters, so they are put into the text; the key order lets
        // two lists be compared line by line.
        rt::Statement st(tr, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %4")
                                 .arg(t.columnas.join(u','), t.nombre, t.columna_empresa, t.llave.join(u',')));
        EXPECT_EQ(st.open({empresa}), 0) << t.nombre.toStdString() << tr.sql_err_text().toStdString();
        QList<rt::Value> fila;
        while (st.fetch(fila) == 0) {
            QStringList celdas;
            // Marked, so that a null does not compare equal to an empty text.
            for (const rt::Value& v : fila)
                celdas.append(v.is_null() ? QStringLiteral("<null>") : v.to_string());
            out.append(t.nombre + QStringLiteral(": ") + celdas.join(u'|'));
        }
    }
    return out;
}
