#pragma once

#include "db/Statement.h"
#include "db/Transaction.h"

#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <vector>

inline double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

inline bool falla(rt::Transaction& tr, const QString& que)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(que), qPrintable(tr.sql_err_text()));
    return false;
}

// Every row of a statement through a plain cursor, then COMMIT: the seconds (-1 when it fails),
// and the rows in `filas`.
inline double leer_medido(rt::Transaction& tr, const QString& sql, const rt::Args& args, int* filas)
{
    QElapsedTimer t;
    t.start();
    rt::Statement st(tr, sql);
    *filas = 0;
    if (st.open(args) != 0)
        return falla(tr, QStringLiteral("lectura")) ? 0 : -1;
    QList<rt::Value> fila;
    while (st.fetch(fila) == 0)
        ++*filas;
    const double s = t.nsecsElapsed() / 1e9;
    tr.commit();
    return s;
}
