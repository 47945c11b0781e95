#pragma once

#include "cursor_crudo.h"
#include "lectura_justa.h"

#include <algorithm>
#include <numeric>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The plain program the export to pivot tables (wr_exportacion_tablas_dinamicas) is weighed
// against: its rows as a plain program reads them at its best, on the report's attachment. The
// company's accounts (each one's level-1 and level-2 accounts found by walking its parents in
// memory), the document types, the periods' names and the origins are read once; then the
// range's active documents in one SELECT, each column once, ranked in the export's order (date,
// type, number, key); then every line of the company in storage order, each column once, matched
// to its document by key. The rows are integers with their texts in one pool, sorted on the
// document's rank, the line and the line's key.
namespace exportacion_llana_detalle {

using lectura_llana_detalle::Pozo;

struct Cuenta {
    Pozo::Trozo codigo, nombre;
    std::int32_t nivel = 0;
    std::int32_t padre = -1;
    std::int32_t nivel_1 = -1, nivel_2 = -1; // the accounts of those levels above it (or itself)
};

struct Documento {
    std::int32_t fecha;
    std::int32_t secuencia;
    Pozo::Trozo id, tipo, numero, descripcion, periodo, origen;
    std::uint32_t rango = 0;
};

// The places 0..n-1 sorted by `antes`.
template <typename Antes>
std::vector<std::uint32_t> en_orden(std::size_t n, Antes&& antes)
{
    std::vector<std::uint32_t> orden(n);
    std::iota(orden.begin(), orden.end(), 0u);
    std::sort(orden.begin(), orden.end(), antes);
    return orden;
}

struct Fila {
    std::uint32_t documento;
    std::int32_t cuenta;
    std::int32_t linea;
    Pozo::Trozo id_linea;
    std::int64_t debe, haber;
};

} // namespace exportacion_llana_detalle

// The export's rows for `empresa` dated from `inicio` to `final_` (ISO dates).
inline CifrasJustas exportacion_llana(rt::Transaction& tr, const std::string& empresa, const std::string& inicio,
                                      const std::string& final_)
{
    using namespace exportacion_llana_detalle;
    CifrasJustas r;
    Pozo pozo;
    std::vector<Cuenta> cuentas;
    std::unordered_map<std::string, std::int32_t> cuenta_por_id;
    std::unordered_map<std::string, Pozo::Trozo> tipos, periodos, origenes;
    {
        std::vector<std::string> padres;
        CursorCrudo c(tr, "SELECT id_cuenta_contable, cuenta, nombre, nivel, idf_cuenta_padre FROM cuentas_contables "
                          "WHERE idf_empresa = ?");
        r.bien = c.abrir({empresa});
        while (c.siguiente()) {
            cuenta_por_id.emplace(std::string(c.texto(0)), std::int32_t(cuentas.size()));
            cuentas.push_back({pozo.guardar(c.texto(1)), pozo.guardar(c.texto(2)), std::int32_t(c.entero(3))});
            padres.emplace_back(c.nulo(4) ? std::string_view() : c.texto(4));
        }
        r.bien = r.bien && !c.fallo();
        for (std::size_t i = 0; i < cuentas.size(); ++i)
            if (const auto p = cuenta_por_id.find(padres[i]); p != cuenta_por_id.end())
                cuentas[i].padre = p->second;
        for (Cuenta& cuenta : cuentas) // the chart is shallow: a few steps up each
            for (std::int32_t a = std::int32_t(&cuenta - cuentas.data()), pasos = 0; a >= 0 && pasos <= int(cuentas.size());
                 a = cuentas[std::size_t(a)].padre, ++pasos) {
                if (cuentas[std::size_t(a)].nivel == 1)
                    cuenta.nivel_1 = std::max(cuenta.nivel_1, a);
                if (cuentas[std::size_t(a)].nivel == 2)
                    cuenta.nivel_2 = std::max(cuenta.nivel_2, a);
            }
    }
    const auto catalogo = [&](const char* sql, const std::vector<std::optional<std::string>>& parametros,
                              std::unordered_map<std::string, Pozo::Trozo>& destino) {
        CursorCrudo c(tr, sql);
        r.bien = r.bien && c.abrir(parametros);
        while (c.siguiente())
            destino.emplace(std::string(c.texto(0)), pozo.guardar(c.texto(1)));
        r.bien = r.bien && !c.fallo();
    };
    catalogo("SELECT id_tipo_de_documento, nombre_corto FROM tipos_de_documento", {}, tipos);
    catalogo("SELECT id_periodo_mensual, nombre FROM periodos_mensuales WHERE idf_empresa = ?", {empresa}, periodos);
    catalogo("SELECT id_origen_de_documento, nombre_corto FROM origenes_de_documentos WHERE idf_empresa = ?", {empresa},
             origenes);

    // The range's documents, then their order.
    std::vector<Documento> documentos;
    std::unordered_map<std::string_view, std::uint32_t> por_clave;
    Pozo claves; // the documents' keys, apart: the index points into it
    {
        CursorCrudo c(tr, "SELECT id_documento_contable, fecha, idf_tipo_de_documento, numero, secuencia_mes_fiscal, "
                          "descripcion, idf_periodo_mensual, idf_origen_de_documento FROM documentos_contables "
                          "WHERE idf_empresa = ? AND fecha BETWEEN CAST(CAST(? AS VARCHAR(10)) AS DATE) AND CAST(CAST(? AS VARCHAR(10)) AS DATE) "
                          "AND estado_del_documento = 'A'");
        r.bien = r.bien && c.abrir({empresa, inicio, final_});
        while (c.siguiente()) {
            const auto tipo = tipos.find(std::string(c.texto(2)));
            const auto periodo = periodos.find(std::string(c.texto(6)));
            if (tipo == tipos.end() || periodo == periodos.end())
                continue; // the export's joins leave it out
            Documento d{c.fecha(1), std::int32_t(c.entero(4)), claves.guardar(c.texto(0)), tipo->second, {}, {}, periodo->second, {}};
            d.numero = c.nulo(3) ? pozo.guardar(std::to_string(d.secuencia)) : pozo.guardar(c.texto(3));
            d.descripcion = pozo.guardar(c.texto(5));
            if (!c.nulo(7))
                if (const auto o = origenes.find(std::string(c.texto(7))); o != origenes.end())
                    d.origen = o->second;
            documentos.push_back(d);
        }
        r.bien = r.bien && !c.fallo();
    }
    {
        const std::vector<std::uint32_t> orden = en_orden(documentos.size(), [&](std::uint32_t a, std::uint32_t b) {
            const Documento &x = documentos[a], &y = documentos[b];
            if (x.fecha != y.fecha)
                return x.fecha < y.fecha;
            if (const int t = pozo.ver(x.tipo).compare(pozo.ver(y.tipo)); t != 0)
                return t < 0;
            if (x.secuencia != y.secuencia)
                return x.secuencia < y.secuencia;
            return claves.ver(x.id) < claves.ver(y.id);
        });
        for (std::uint32_t i = 0; i < orden.size(); ++i)
            documentos[orden[i]].rango = i;
        por_clave.reserve(documentos.size());
        for (std::uint32_t i = 0; i < documentos.size(); ++i)
            por_clave.emplace(claves.ver(documentos[i].id), i);
    }

    // Every line of the company, kept when its document is the range's and its account the chart's.
    std::vector<Fila> filas;
    filas.reserve(documentos.size() * 4);
    {
        CursorCrudo c(tr, "SELECT idf_documento_contable, idf_cuenta_contable, linea, debe, haber, id_detalle_de_documento "
                          "FROM detalles_de_documentos WHERE idf_empresa = ?");
        r.bien = r.bien && c.abrir({empresa});
        std::string_view clave_anterior;
        std::uint32_t anterior = 0;
        bool hallado = false;
        while (c.siguiente()) {
            ++r.lineas;
            if (const std::string_view clave = c.texto(0); clave != clave_anterior) {
                const auto d = por_clave.find(clave);
                hallado = d != por_clave.end();
                if (!hallado)
                    continue;
                clave_anterior = claves.ver(documentos[d->second].id);
                anterior = d->second;
            } else if (!hallado) {
                continue;
            }
            const auto cuenta = cuenta_por_id.find(std::string(c.texto(1)));
            if (cuenta == cuenta_por_id.end())
                continue;
            filas.push_back({anterior, cuenta->second, std::int32_t(c.entero(2)), pozo.guardar(c.texto(5)), c.entero(3),
                             c.entero(4)});
        }
        r.bien = r.bien && !c.fallo();
    }
    const std::vector<std::uint32_t> orden = en_orden(filas.size(), [&](std::uint32_t a, std::uint32_t b) {
        const Fila &x = filas[a], &y = filas[b];
        const std::uint32_t rx = documentos[x.documento].rango, ry = documentos[y.documento].rango;
        if (rx != ry)
            return rx < ry;
        if (x.linea != y.linea)
            return x.linea < y.linea;
        return pozo.ver(x.id_linea) < pozo.ver(y.id_linea);
    });
    // Each row in the export's order: its texts found, its amounts added up.
    for (const std::uint32_t i : orden) {
        const Fila& f = filas[i];
        const Documento& d = documentos[f.documento];
        const Cuenta& c = cuentas[std::size_t(f.cuenta)];
        r.letras += std::int64_t(pozo.ver(d.periodo).size() + pozo.ver(d.tipo).size() + pozo.ver(d.numero).size() +
                                 pozo.ver(d.descripcion).size() + pozo.ver(d.origen).size() + pozo.ver(c.codigo).size() +
                                 pozo.ver(c.nombre).size());
        for (const std::int32_t n : {c.nivel_1, c.nivel_2})
            if (n >= 0)
                r.letras += std::int64_t(pozo.ver(cuentas[std::size_t(n)].codigo).size() +
                                         pozo.ver(cuentas[std::size_t(n)].nombre).size());
        r.centavos += f.debe + f.haber;
        ++r.filas;
    }
    return r;
}
