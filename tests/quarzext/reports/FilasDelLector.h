#pragma once

#include "db/Transaction.h"
#include "dw/DataStore.h"
#include "dw/DwDefinition.h"

#include <QList>
#include <QString>

#include <memory>

// The rows a definition with a reader in code gives through a retrieve, as a report window reads
// them, each as its values in the definition's column order; none when the retrieve fails (its
// reason is on the transaction).
inline QList<QList<rt::Value>> filas_del_lector(rt::Transaction& tr, const std::shared_ptr<rt::DwDefinition>& def,
                                                const rt::Args& args)
{
    QList<QList<rt::Value>> out;
    rt::DataStore ds;
    ds.create(def);
    ds.set_trans_object(&tr);
    if (ds.retrieve(args) < 0)
        return out;
    for (int r = 1; r <= ds.row_count(); ++r) {
        QList<rt::Value> fila;
        for (int c = 1; c <= def->column_count(); ++c)
            fila << ds.get_item(r, QStringLiteral("#%1").arg(c));
        out << fila;
    }
    return out;
}
