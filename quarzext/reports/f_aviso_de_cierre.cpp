/*
 * Reads a company's closing notice for a year from the database and writes such a notice in a
 * report's header.
 */
#include "reports/f_aviso_de_cierre.h"

#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "services/n_parametros_de_reportes.h"

QString f_aviso_de_cierre(rt::Transaction& tr, const QString& empresa, std::int64_t ano)
{
    rt::Value aviso;
    if (tr.select_into(QStringLiteral("SELECT aviso_de_saldos FROM pr_aviso_de_cierre(?, ?)"), {rt::Value(empresa), rt::Value(std::int32_t(ano))},
                       {aviso}) != 0 ||
        aviso.is_null())
        return QString();
    return aviso.to_string().trimmed();
}

void f_mostrar_aviso_de_cierre(rt::DataWindow& dw, const QString& aviso)
{
    // The text becomes part of a modify expression, where a bare quote would end it. An error text
    // from the first modify is taken as t_aviso not existing yet, and it is created.
    const QString texto = u'\'' + n_parametros_de_reportes::escapar(aviso) + u'\'';
    if (!dw.modify(QStringLiteral("t_aviso.text=") + texto).isEmpty())
        dw.modify(QStringLiteral("create text(band=header name=t_aviso x=10 y=92 width=3190 height=44 alignment='2' "
                                 "font.weight='700' text=") +
                  texto + u')');
}
