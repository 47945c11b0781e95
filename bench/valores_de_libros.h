/*
 * Lets a benchmark run a report without knowing the data, by asking the database which company and
 * periods to use. Each query depends on the company found by the first, which is also handed back
 * through `empresa`.
 */
#pragma once

#include "app/globals.h"
#include "db/Transaction.h"

#include <QDate>
#include <QHash>

#include <cstdint>

// The parameters a book report is asked for over generated books: the company with the most
// lines, its last year whole, its deepest level, every account. The company becomes the
// program's.
inline QHash<QString, rt::Value> valores_de_libros(rt::Transaction& tr, rt::Value& empresa)
{
    rt::Value desde, hasta, nivel, lineas;
    tr.select_into(QStringLiteral("SELECT FIRST 1 idf_empresa, COUNT(*) FROM detalles_de_documentos GROUP BY 1 ORDER BY 2 DESC"),
                   {}, {empresa, lineas});
    tr.select_into(QStringLiteral("SELECT MAX(orden) FROM v_periodos_ordenados WHERE idf_empresa = ?"), {empresa}, {hasta});
    // Read now because `hasta` first holds the highest order number and is overwritten below with
    // the id of that period.
    const std::int64_t ultimo = hasta.int_or(0);
    // The order number is used as year times 100 plus month: 202409 / 100 * 100 + 1 gives 202401,
    // the year's first period.
    tr.select_into(QStringLiteral("SELECT MIN(id_periodo_mensual) FROM v_periodos_ordenados WHERE idf_empresa = ? AND orden = ?"),
                   {empresa, rt::Value(std::int32_t(ultimo / 100 * 100 + 1))}, {desde});
    tr.select_into(QStringLiteral("SELECT MIN(id_periodo_mensual) FROM v_periodos_ordenados WHERE idf_empresa = ? AND orden = ?"),
                   {empresa, rt::Value(std::int32_t(ultimo))}, {hasta});
    tr.select_into(QStringLiteral("SELECT MAX(nivel) FROM cuentas_contables WHERE idf_empresa = ?"), {empresa}, {nivel});
    qz::gs_empresa = empresa.to_string();
    qz::gs_usuario = QStringLiteral("admin");
    // The dates span the whole calendar year even when the periods stop earlier: 202409 gives 1
    // January to 31 December 2024.
    return {{QStringLiteral("periodo_inicio"), desde},
            {QStringLiteral("periodo_final"), hasta},
            {QStringLiteral("nivel"), nivel},
            {QStringLiteral("cuenta_inicial"), rt::Value()},
            {QStringLiteral("cuenta_final"), rt::Value()},
            {QStringLiteral("cxx"), QStringLiteral("6")},
            {QStringLiteral("fecha_inicio"), QDate(int(ultimo / 100), 1, 1)},
            {QStringLiteral("fecha_final"), QDate(int(ultimo / 100), 12, 31)}};
}
