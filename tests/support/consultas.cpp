#include "support/consultas.h"

#include "db/Transaction.h"

#include <gtest/gtest.h>

std::int64_t numero_de(rt::Transaction& tr, const QString& sql, const rt::Args& args)
{
    std::int64_t n = -1;
    EXPECT_EQ(tr.select_into(sql, args, {n}), 0) << sql.toStdString() << ": " << tr.sql_err_text().toStdString();
    return n;
}

QString texto_de(rt::Transaction& tr, const QString& sql, const rt::Args& args)
{
    QString t;
    EXPECT_EQ(tr.select_into(sql, args, {t}), 0) << sql.toStdString() << ": " << tr.sql_err_text().toStdString();
    return t;
}
