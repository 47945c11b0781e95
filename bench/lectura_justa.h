#pragma once

#include "cursor_crudo.h"
#include "db/Transaction.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

// The fair baselines of the book reports: what a plain program would do to print the same rows.
// On the report's attachment, one SELECT joins each line with everything the report prints,
// texts and all, unordered; the client library's cursor reads it into structs that keep their
// texts as std::string; then C++ sorts them in the report's order and, for the ledger, carries
// the running balance. What a report costs beyond this is its own.
struct CifrasJustas {
    std::int64_t lineas = 0;   // lines read
    std::int64_t filas = 0;    // the report's rows: the range's lines and the ledger's previous balances
    std::int64_t centavos = 0; // debe + haber of the rows shown
    std::int64_t saldos = 0;   // the ledger's final balances added up
    bool bien = true;
};

namespace lectura_justa_detalle {

// The order of a period (year × 100 + its place in the year) from its key.
inline std::optional<std::int64_t> orden_del_periodo(rt::Transaction& tr, const std::string& periodo)
{
    CursorCrudo c(tr, "SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = ?");
    if (c.abrir({periodo}) && c.siguiente() && !c.nulo(0))
        return c.entero(0);
    return std::nullopt;
}

} // namespace lectura_justa_detalle

// wr_libro_mayor_con_acumulado's rows for `empresa` from period `inicio` to `final`, every
// account. Its definition walks the accounts and reads each one's lines apart; here one SELECT
// reads them all. The previous balance is mirrored without a second pass over the lines: the
// latest stored closing before the range is read apart (a row per account, few), and the lines
// between it and the range come in the same SELECT, added up while the balance is carried.
inline CifrasJustas mayor_justo(rt::Transaction& tr, const std::string& empresa, const std::string& inicio,
                                const std::string& final_)
{
    using namespace lectura_justa_detalle;
    CifrasJustas r;
    const std::optional<std::int64_t> desde = orden_del_periodo(tr, inicio);
    const std::optional<std::int64_t> hasta = orden_del_periodo(tr, final_);
    if (!desde || !hasta) {
        r.bien = false;
        return r;
    }
    std::optional<std::string> base;
    std::int64_t orden_base = -1;
    {
        CursorCrudo c(tr, "SELECT FIRST 1 o.id_periodo_mensual, o.orden FROM saldos_al_dia s "
                          "JOIN v_periodos_ordenados o ON o.id_periodo_mensual = s.idf_periodo_mensual "
                          "WHERE s.empresa_del_periodo = ? AND o.orden < ? ORDER BY o.orden DESC");
        if (!c.abrir({empresa, std::to_string(*desde)}))
            r.bien = false;
        else if (c.siguiente()) {
            base = std::string(c.texto(0));
            orden_base = c.entero(1);
        }
    }
    // The accounts with a stored balance at the base, with their code and name.
    struct Guardado {
        std::string cuenta;
        std::string nombre;
        std::int64_t saldo;
    };
    std::vector<Guardado> guardados;
    if (base) {
        CursorCrudo c(tr, "SELECT cu.cuenta, cu.nombre, s.saldo FROM saldos_de_cuentas s "
                          "JOIN cuentas_contables cu ON cu.id_cuenta_contable = s.idf_cuenta_contable "
                          "WHERE s.idf_periodo_mensual = ? AND cu.idf_empresa = ?");
        r.bien = r.bien && c.abrir({base, empresa});
        while (c.siguiente())
            guardados.push_back({std::string(c.texto(0)), std::string(c.texto(1)), c.entero(2)});
        r.bien = r.bien && !c.fallo();
        std::sort(guardados.begin(), guardados.end(), [](const Guardado& a, const Guardado& b) { return a.cuenta < b.cuenta; });
    }

    struct Linea {
        std::string cuenta;
        std::string nombre_cuenta;
        std::int32_t orden;
        std::int32_t fecha;
        std::string documento;
        std::int32_t linea;
        std::string descripcion;
        std::int64_t debe;
        std::int64_t haber;
        std::string id_documento;
        std::string id_linea;
        std::int64_t saldo = 0;
    };
    std::vector<Linea> lineas;
    {
        // The definition's joins and columns, the account range included (every account here).
        CursorCrudo c(tr,
                      "SELECT cu.cuenta, cu.nombre, pa.ano * 100 + pm.correlativo, d.fecha, "
                      "t.nombre_corto || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))), "
                      "dd.linea, COALESCE(dd.descripcion, d.descripcion), dd.debe, dd.haber, "
                      "d.id_documento_contable, dd.id_detalle_de_documento "
                      "FROM detalles_de_documentos dd "
                      "JOIN documentos_contables d ON d.id_documento_contable = dd.idf_documento_contable "
                      "JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual "
                      "JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual "
                      "JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento "
                      "JOIN cuentas_contables cu ON cu.id_cuenta_contable = dd.idf_cuenta_contable "
                      "WHERE dd.idf_empresa = ? AND cu.idf_empresa = ? AND d.estado_del_documento = 'A' "
                      "AND pa.ano * 100 + pm.correlativo > ? AND pa.ano * 100 + pm.correlativo <= ? "
                      "AND (COALESCE(CAST(? AS VARCHAR(40)), '') = '' OR cu.cuenta >= ?) "
                      "AND (COALESCE(CAST(? AS VARCHAR(40)), '') = '' OR cu.cuenta <= ?)");
        r.bien = r.bien && c.abrir({empresa, empresa, std::to_string(orden_base), std::to_string(*hasta), {}, {}, {}, {}});
        while (c.siguiente())
            lineas.push_back({std::string(c.texto(0)), std::string(c.texto(1)), std::int32_t(c.entero(2)), c.fecha(3),
                              std::string(c.texto(4)), std::int32_t(c.entero(5)), std::string(c.texto(6)), c.entero(7),
                              c.entero(8), std::string(c.texto(9)), std::string(c.texto(10))});
        r.bien = r.bien && !c.fallo();
    }
    r.lineas = std::int64_t(lineas.size());
    std::sort(lineas.begin(), lineas.end(), [](const Linea& a, const Linea& b) {
        return std::tie(a.cuenta, a.orden, a.fecha, a.documento, a.linea, a.id_documento, a.id_linea)
             < std::tie(b.cuenta, b.orden, b.fecha, b.documento, b.linea, b.id_documento, b.id_linea);
    });

    // Account by account, in code order, the lines' and the stored balances' accounts merged:
    // the previous balance shows before the account's first line of the range, or alone.
    std::size_t i = 0;
    std::size_t g = 0;
    while (i < lineas.size() || g < guardados.size()) {
        const std::string& cuenta = i < lineas.size() && (g >= guardados.size() || lineas[i].cuenta <= guardados[g].cuenta)
                                        ? lineas[i].cuenta
                                        : guardados[g].cuenta;
        std::int64_t saldo = 0;
        if (g < guardados.size() && guardados[g].cuenta == cuenta)
            saldo = guardados[g++].saldo;
        bool mostrado = false;
        for (; i < lineas.size() && lineas[i].cuenta == cuenta; ++i) {
            Linea& l = lineas[i];
            if (l.orden >= *desde && !mostrado) {
                ++r.filas;
                mostrado = true;
            }
            saldo += l.debe - l.haber;
            if (l.orden >= *desde) {
                l.saldo = saldo;
                ++r.filas;
                r.centavos += l.debe + l.haber;
            }
        }
        if (!mostrado)
            ++r.filas;
        r.saldos += saldo;
    }
    return r;
}

// wr_libro_diario_V190124's rows for `empresa` from period `inicio` to `final`: its definition
// walks the periods, their documents and each one's lines; here one SELECT reads them all.
inline CifrasJustas diario_justo(rt::Transaction& tr, const std::string& empresa, const std::string& inicio,
                                 const std::string& final_)
{
    using namespace lectura_justa_detalle;
    CifrasJustas r;
    const std::optional<std::int64_t> desde = orden_del_periodo(tr, inicio);
    const std::optional<std::int64_t> hasta = orden_del_periodo(tr, final_);
    if (!desde || !hasta) {
        r.bien = false;
        return r;
    }
    struct Linea {
        std::string id_documento;
        std::int32_t orden;
        std::int32_t fecha;
        std::int32_t secuencia;
        std::string documento;
        std::string descripcion_documento;
        std::int32_t linea;
        std::string cuenta;
        std::string nombre_cuenta;
        std::string descripcion;
        std::int64_t debe;
        std::int64_t haber;
        std::string id_linea;
    };
    std::vector<Linea> lineas;
    {
        CursorCrudo c(tr,
                      "SELECT d.id_documento_contable, o.orden, d.fecha, d.secuencia_mes_fiscal, "
                      "t.nombre_corto || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))), "
                      "d.descripcion, dd.linea, c.cuenta, c.nombre, COALESCE(dd.descripcion, d.descripcion), "
                      "dd.debe, dd.haber, dd.id_detalle_de_documento "
                      "FROM v_periodos_ordenados o "
                      "JOIN documentos_contables d ON d.idf_periodo_mensual = o.id_periodo_mensual "
                      "JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento "
                      "JOIN detalles_de_documentos dd ON dd.idf_documento_contable = d.id_documento_contable "
                      "JOIN cuentas_contables c ON c.id_cuenta_contable = dd.idf_cuenta_contable "
                      "WHERE o.idf_empresa = ? AND o.orden BETWEEN ? AND ? AND d.estado_del_documento = 'A' "
                      "AND dd.idf_empresa = ?");
        r.bien = c.abrir({empresa, std::to_string(*desde), std::to_string(*hasta), empresa});
        while (c.siguiente())
            lineas.push_back({std::string(c.texto(0)), std::int32_t(c.entero(1)), c.fecha(2), std::int32_t(c.entero(3)),
                              std::string(c.texto(4)), std::string(c.texto(5)), std::int32_t(c.entero(6)),
                              std::string(c.texto(7)), std::string(c.texto(8)), std::string(c.texto(9)), c.entero(10),
                              c.entero(11), std::string(c.texto(12))});
        r.bien = r.bien && !c.fallo();
    }
    std::sort(lineas.begin(), lineas.end(), [](const Linea& a, const Linea& b) {
        return std::tie(a.orden, a.fecha, a.secuencia, a.id_documento, a.linea, a.id_linea)
             < std::tie(b.orden, b.fecha, b.secuencia, b.id_documento, b.linea, b.id_linea);
    });
    r.lineas = r.filas = std::int64_t(lineas.size());
    for (const Linea& l : lineas)
        r.centavos += l.debe + l.haber;
    return r;
}
