#pragma once

#include "cursor_crudo.h"
#include "db/Transaction.h"
#include "reports/n_lector_de_libros.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

// The baselines of the book reports, on the report's attachment.
//
// The plain program (mayor_llano, diario_llano), the one the reports are weighed against: what
// a plain program that prints the same rows with the same information does at its best. The
// company's accounts (their codes ranked once), periods and document types are read once into
// memory; then the range's active documents, period by period, each column once, ranked in
// print order; then the lines, each column once, matched to their documents by key as they
// come: when the range holds all the company's periods, every line of the company in one
// SELECT, in storage order, else each period's by its documents. Rows of integers whose texts
// lie in one pool, reserved once some lines show how many come; of the ledger's periods before
// the range only the accounts and amounts. The rows are sorted on integer keys: the account's
// rank, the document's, the line (the journal the document's and the line) and, for the
// ledger, carry the running balance.
//
// The older one (mayor_justo, diario_justo), kept as a second figure: one SELECT joins each line
// with everything the report prints, texts and all, unordered; the rows keep their texts as
// std::string and are sorted on them.
struct CifrasJustas {
    std::int64_t lineas = 0;   // lines read
    std::int64_t filas = 0;    // the report's rows: the range's lines and the ledger's previous balances
    std::int64_t centavos = 0; // debe + haber of the rows shown
    std::int64_t saldos = 0;   // the ledger's final balances added up
    std::int64_t letras = 0;   // bytes of the texts the rows print, where a program adds them up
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

namespace lectura_llana_detalle {

// Texts of many rows in one block, each found by where it begins and its length.
struct Pozo {
    std::string bytes;
    struct Trozo {
        std::uint32_t desde = 0;
        std::uint32_t largo = 0;
    };
    Trozo guardar(std::string_view s)
    {
        const Trozo t{std::uint32_t(bytes.size()), std::uint32_t(s.size())};
        bytes.append(s);
        return t;
    }
    std::string_view ver(Trozo t) const { return std::string_view(bytes).substr(t.desde, t.largo); }
};

// What is read once: the company's accounts ranked by code, its periods' orders, the types'
// short names. Keys are found by their text.
struct Catalogos {
    std::string llaves; // the keys' texts, which the maps' views point into
    std::unordered_map<std::string_view, std::uint32_t> rango_de_cuenta;
    std::vector<std::string> codigo, nombre; // by rank
    std::unordered_map<std::string_view, std::string> tipo;
    struct Periodo {
        std::string id;
        std::int32_t orden;
    };
    std::vector<Periodo> periodos; // in order
    bool bien = true;

    // The orders of the periods `inicio` and `final_`, each when it is the company's.
    std::pair<std::optional<std::int64_t>, std::optional<std::int64_t>> ordenes(const std::string& inicio,
                                                                                 const std::string& final_) const
    {
        std::pair<std::optional<std::int64_t>, std::optional<std::int64_t>> o;
        for (const Periodo& p : periodos) {
            if (p.id == inicio)
                o.first = p.orden;
            if (p.id == final_)
                o.second = p.orden;
        }
        return o;
    }
};

inline Catalogos leer_catalogos(rt::Transaction& tr, const std::string& empresa)
{
    Catalogos k;
    struct Cuenta {
        std::string id, codigo, nombre;
    };
    std::vector<Cuenta> cuentas;
    std::vector<std::pair<std::string, std::string>> tipos;
    {
        CursorCrudo c(tr, "SELECT id_cuenta_contable, cuenta, nombre FROM cuentas_contables WHERE idf_empresa = ?");
        k.bien = c.abrir({empresa});
        while (c.siguiente())
            cuentas.push_back({std::string(c.texto(0)), std::string(c.texto(1)), std::string(c.texto(2))});
        k.bien = k.bien && !c.fallo();
    }
    {
        CursorCrudo c(tr, "SELECT id_tipo_de_documento, nombre_corto FROM tipos_de_documento");
        k.bien = k.bien && c.abrir({});
        while (c.siguiente())
            tipos.emplace_back(std::string(c.texto(0)), std::string(c.texto(1)));
        k.bien = k.bien && !c.fallo();
    }
    {
        CursorCrudo c(tr, "SELECT id_periodo_mensual, orden FROM v_periodos_ordenados WHERE idf_empresa = ? ORDER BY orden");
        k.bien = k.bien && c.abrir({empresa});
        while (c.siguiente())
            k.periodos.push_back({std::string(c.texto(0)), std::int32_t(c.entero(1))});
        k.bien = k.bien && !c.fallo();
    }
    std::sort(cuentas.begin(), cuentas.end(), [](const Cuenta& a, const Cuenta& b) { return a.codigo < b.codigo; });
    std::size_t bytes = 0;
    for (const Cuenta& c : cuentas)
        bytes += c.id.size();
    for (const auto& t : tipos)
        bytes += t.first.size();
    k.llaves.reserve(bytes); // the views stay where they point
    const auto llave = [&](const std::string& s) {
        const std::size_t desde = k.llaves.size();
        k.llaves += s;
        return std::string_view(k.llaves).substr(desde, s.size());
    };
    for (std::uint32_t i = 0; i < cuentas.size(); ++i) {
        k.rango_de_cuenta.emplace(llave(cuentas[i].id), i);
        k.codigo.push_back(std::move(cuentas[i].codigo));
        k.nombre.push_back(std::move(cuentas[i].nombre));
    }
    for (auto& t : tipos)
        k.tipo.emplace(llave(t.first), std::move(t.second));
    return k;
}

// A period's active documents, each column once: key, date, type, number, sequence, description.
constexpr const char* k_documentos_del_periodo =
    "SELECT id_documento_contable, fecha, idf_tipo_de_documento, numero, secuencia_mes_fiscal, descripcion "
    "FROM documentos_contables WHERE idf_periodo_mensual = ? AND estado_del_documento = 'A'";
// Lines, each column once: the document's key, account, line, description, debit, credit, key.
// Every line of the company...
constexpr const char* k_lineas_de_la_empresa =
    "SELECT idf_documento_contable, idf_cuenta_contable, linea, descripcion, debe, haber, id_detalle_de_documento "
    "FROM detalles_de_documentos WHERE idf_empresa = ?";
// ... or those of one period's active documents.
constexpr const char* k_lineas_del_periodo =
    "SELECT dd.idf_documento_contable, dd.idf_cuenta_contable, dd.linea, dd.descripcion, dd.debe, dd.haber, "
    "dd.id_detalle_de_documento "
    "FROM documentos_contables d JOIN detalles_de_documentos dd ON dd.idf_documento_contable = d.id_documento_contable "
    "WHERE d.idf_periodo_mensual = ? AND d.estado_del_documento = 'A' AND dd.idf_empresa = ?";

// A document, its texts in the pool.
struct Documento {
    std::int32_t orden;
    std::int32_t fecha;
    std::int32_t secuencia;
    std::uint32_t largo_del_tipo; // of the short name at the head of `documento`
    Pozo::Trozo id;                // among the keys
    Pozo::Trozo documento, descripcion;
    std::uint32_t rango = 0; // its place in print order among all the documents read
};

// A row of either book: integers, its texts in the pool (the description its own or, without
// one, its document's).
struct Fila {
    std::uint32_t cuenta; // rank
    std::uint32_t documento;
    std::int32_t linea;
    Pozo::Trozo descripcion, id_linea;
    std::int64_t debe, haber;
    std::int64_t saldo = 0;
};

// Two integers that order the rows, and the row.
struct Clave {
    std::uint64_t mayor;
    std::uint64_t menor; // the line (its sign turned so it orders unsigned), then the row
    bool operator<(const Clave& o) const { return mayor != o.mayor ? mayor < o.mayor : menor < o.menor; }
    std::uint32_t fila() const { return std::uint32_t(menor); }
};
inline std::uint64_t linea_y_fila(std::int32_t linea, std::size_t fila)
{
    return (std::uint64_t(std::uint32_t(linea) ^ 0x80000000u) << 32) | std::uint64_t(fila);
}

struct Libro {
    Pozo pozo;
    std::vector<Documento> documentos;
    std::vector<Fila> filas;
};

// Whether a document prints before another of its period: the ledger's order (date, type, then
// the number as a number, its leading zeros aside, as the ledger's SQL sorts them; then the key).
inline bool antes_en_el_mayor(const Pozo& pozo, const Pozo& claves, const Documento& a, const Documento& b)
{
    if (a.fecha != b.fecha)
        return a.fecha < b.fecha;
    const std::string_view x = pozo.ver(a.documento), y = pozo.ver(b.documento);
    if (n_lector_de_libros::antes_por_numero(x, a.largo_del_tipo, y, b.largo_del_tipo))
        return true;
    if (n_lector_de_libros::antes_por_numero(y, b.largo_del_tipo, x, a.largo_del_tipo))
        return false;
    return claves.ver(a.id) < claves.ver(b.id);
}
// The journal's: date, sequence, key.
inline bool antes_en_el_diario(const Pozo&, const Pozo& claves, const Documento& a, const Documento& b)
{
    if (a.fecha != b.fecha)
        return a.fecha < b.fecha;
    if (a.secuencia != b.secuencia)
        return a.secuencia < b.secuencia;
    return claves.ver(a.id) < claves.ver(b.id);
}

// Reads the documents and lines of the periods from `desde` up to `hasta` into `libro`, each
// period's documents ranked in print order by `antes`; of the periods after `despues` and
// before `desde` only each line's account and amounts, as `saldo(cuenta, debe - haber)`
// (counted in `previas`). When those periods are all the company's, every line of the company
// is read in one SELECT, in the order the database stores them, and matched to its document
// by its key (which is how the books read them too); else each period's documents' lines by
// their index. False on a failure.
template <typename Antes, typename Saldo>
bool leer_libro(rt::Transaction& tr, const std::string& empresa, const Catalogos& k, std::int64_t despues,
                std::int64_t desde, std::int64_t hasta, Libro& libro, Antes&& antes, Saldo&& saldo, std::int64_t* previas)
{
    // The documents, period by period, ranked; those before the range only by their key.
    struct Previo {
        Pozo::Trozo id;
        std::uint32_t documento; // k_previo for those before the range
    };
    constexpr std::uint32_t k_previo = ~std::uint32_t(0);
    Pozo claves; // the documents' keys, apart: the index points into it
    std::vector<Previo> todos;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> de_periodo; // each period's documents [first, last)
    std::string numero;
    std::vector<std::uint32_t> orden;
    bool todos_los_periodos = true;
    {
        CursorCrudo docs(tr, k_documentos_del_periodo);
        for (const Catalogos::Periodo& p : k.periodos) {
            if (p.orden <= despues || p.orden > hasta) {
                todos_los_periodos = false;
                continue;
            }
            const auto primero = std::uint32_t(libro.documentos.size());
            if (!docs.abrir({p.id}))
                return false;
            while (docs.siguiente()) {
                const auto tipo = k.tipo.find(docs.texto(2));
                if (tipo == k.tipo.end())
                    continue; // no type: the report's join leaves it out
                if (p.orden < desde) {
                    todos.push_back({claves.guardar(docs.texto(0)), k_previo});
                    continue;
                }
                Documento d{std::int32_t(p.orden), docs.fecha(1), std::int32_t(docs.entero(4)),
                            std::uint32_t(tipo->second.size()), {}, {}, {}, 0};
                d.id = claves.guardar(docs.texto(0));
                todos.push_back({d.id, std::uint32_t(libro.documentos.size())});
                numero.assign(tipo->second).append(1, ' ');
                if (docs.nulo(3))
                    numero += std::to_string(d.secuencia);
                else
                    numero += docs.texto(3);
                d.documento = libro.pozo.guardar(numero);
                d.descripcion = libro.pozo.guardar(docs.texto(5));
                libro.documentos.push_back(d);
            }
            if (docs.fallo())
                return false;
            if (p.orden < desde)
                continue;
            const auto ultimo = std::uint32_t(libro.documentos.size());
            de_periodo.emplace_back(primero, ultimo);
            // The period's documents in print order, ranked after the periods before.
            orden.resize(ultimo - primero);
            for (std::uint32_t i = 0; i < orden.size(); ++i)
                orden[i] = primero + i;
            std::sort(orden.begin(), orden.end(), [&](std::uint32_t a, std::uint32_t b) {
                return antes(libro.pozo, claves, libro.documentos[a], libro.documentos[b]);
            });
            for (std::uint32_t i = 0; i < orden.size(); ++i)
                libro.documentos[orden[i]].rango = primero + i;
        }
    }
    std::unordered_map<std::string_view, std::uint32_t> por_clave;
    por_clave.reserve(todos.size());
    for (std::uint32_t i = 0; i < todos.size(); ++i)
        por_clave.emplace(claves.ver(todos[i].id), i);

    // The lines, each with its document (looked up when it is not the last one's).
    std::string_view clave_anterior;
    std::uint32_t anterior = k_previo;
    bool hallado = false;
    std::size_t vistos = 0;
    const auto linea = [&](const CursorCrudo& c) {
        if (const std::string_view clave = c.texto(0); clave != clave_anterior) {
            const auto d = por_clave.find(clave);
            hallado = d != por_clave.end();
            if (!hallado)
                return; // a document of no period read, or one the report's join leaves out
            clave_anterior = claves.ver(todos[d->second].id);
            anterior = todos[d->second].documento;
            ++vistos;
        } else if (!hallado) {
            return;
        }
        const auto cuenta = k.rango_de_cuenta.find(c.texto(1));
        if (cuenta == k.rango_de_cuenta.end())
            return; // another company's account: the report's join leaves it out
        if (anterior == k_previo) {
            saldo(cuenta->second, c.entero(4) - c.entero(5));
            ++*previas;
            return;
        }
        Fila f{cuenta->second, anterior, std::int32_t(c.entero(2)), {}, {}, c.entero(4), c.entero(5)};
        f.descripcion = c.nulo(3) ? libro.documentos[anterior].descripcion : libro.pozo.guardar(c.texto(3));
        f.id_linea = libro.pozo.guardar(c.texto(6));
        libro.filas.push_back(f);
        // Once some documents' lines are in, the rows and the pool are reserved for all of them,
        // with some to spare: the pool's texts are found by their place, so nothing points into it.
        if (libro.filas.size() == 65536 && vistos > 0) {
            const auto estimar = [&](std::size_t n) { return n * todos.size() / vistos + n * todos.size() / vistos / 16; };
            libro.filas.reserve(estimar(libro.filas.size()));
            libro.pozo.bytes.reserve(libro.pozo.bytes.size() + estimar(libro.pozo.bytes.size()) / 2);
        }
    };
    if (todos_los_periodos) {
        CursorCrudo c(tr, k_lineas_de_la_empresa);
        if (!c.abrir({empresa}))
            return false;
        while (c.siguiente())
            linea(c);
        return !c.fallo();
    }
    CursorCrudo c(tr, k_lineas_del_periodo);
    for (const Catalogos::Periodo& p : k.periodos) {
        if (p.orden <= despues || p.orden > hasta)
            continue;
        if (!c.abrir({p.id, empresa}))
            return false;
        while (c.siguiente())
            linea(c);
        if (c.fallo())
            return false;
    }
    return true;
}

} // namespace lectura_llana_detalle

// wr_libro_mayor_con_acumulado's rows, as the plain program reads them (see above): the same
// figures as mayor_justo.
inline CifrasJustas mayor_llano(rt::Transaction& tr, const std::string& empresa, const std::string& inicio,
                                const std::string& final_)
{
    using namespace lectura_llana_detalle;
    CifrasJustas r;
    const Catalogos k = leer_catalogos(tr, empresa);
    const auto [desde, hasta] = k.ordenes(inicio, final_);
    if (!k.bien || !desde || !hasta) {
        r.bien = false;
        return r;
    }
    // The latest stored closing before the range, and each account's balance there.
    std::vector<std::int64_t> saldo(k.codigo.size(), 0);
    std::vector<char> presente(k.codigo.size(), 0);
    std::int64_t orden_base = -1;
    {
        std::optional<std::string> base;
        CursorCrudo c(tr, "SELECT FIRST 1 o.id_periodo_mensual, o.orden FROM saldos_al_dia s "
                          "JOIN v_periodos_ordenados o ON o.id_periodo_mensual = s.idf_periodo_mensual "
                          "WHERE s.empresa_del_periodo = ? AND o.orden < ? ORDER BY o.orden DESC");
        if (!c.abrir({empresa, std::to_string(*desde)}))
            r.bien = false;
        else if (c.siguiente()) {
            base = std::string(c.texto(0));
            orden_base = c.entero(1);
        }
        if (base) {
            CursorCrudo g(tr, "SELECT idf_cuenta_contable, saldo FROM saldos_de_cuentas WHERE idf_periodo_mensual = ?");
            r.bien = r.bien && g.abrir({base});
            while (g.siguiente())
                if (const auto i = k.rango_de_cuenta.find(g.texto(0)); i != k.rango_de_cuenta.end()) {
                    saldo[i->second] += g.entero(1);
                    presente[i->second] = 1;
                }
            r.bien = r.bien && !g.fallo();
        }
    }
    Libro libro;
    std::int64_t antes = 0;
    r.bien = r.bien && leer_libro(tr, empresa, k, orden_base, *desde, *hasta, libro, antes_en_el_mayor,
                                  [&](std::uint32_t cuenta, std::int64_t neto) {
                                      saldo[cuenta] += neto;
                                      presente[cuenta] = 1;
                                  }, &antes);
    const std::vector<Fila>& filas = libro.filas;
    r.lineas = std::int64_t(filas.size()) + antes;
    // By the account's rank, the document's, the line.
    std::vector<Clave> claves(filas.size());
    for (std::size_t i = 0; i < filas.size(); ++i)
        claves[i] = {(std::uint64_t(filas[i].cuenta) << 32) | libro.documentos[filas[i].documento].rango,
                     linea_y_fila(filas[i].linea, i)};
    std::sort(claves.begin(), claves.end());
    // Account by account in code order: the previous balance, then the lines carrying the balance.
    std::size_t i = 0;
    for (std::uint32_t cuenta = 0; cuenta < k.codigo.size(); ++cuenta) {
        const bool con_lineas = i < claves.size() && filas[claves[i].fila()].cuenta == cuenta;
        if (!con_lineas && !presente[cuenta])
            continue;
        ++r.filas;
        std::int64_t s = saldo[cuenta];
        for (; i < claves.size() && filas[claves[i].fila()].cuenta == cuenta; ++i) {
            Fila& f = libro.filas[claves[i].fila()];
            s += f.debe - f.haber;
            f.saldo = s;
            ++r.filas;
            r.centavos += f.debe + f.haber;
        }
        r.saldos += s;
    }
    return r;
}

// wr_libro_diario_V190124's rows, as the plain program reads them: the same figures as
// diario_justo.
inline CifrasJustas diario_llano(rt::Transaction& tr, const std::string& empresa, const std::string& inicio,
                                 const std::string& final_)
{
    using namespace lectura_llana_detalle;
    CifrasJustas r;
    const Catalogos k = leer_catalogos(tr, empresa);
    const auto [desde, hasta] = k.ordenes(inicio, final_);
    if (!k.bien || !desde || !hasta) {
        r.bien = false;
        return r;
    }
    Libro libro;
    std::int64_t antes = 0;
    r.bien = leer_libro(tr, empresa, k, *desde - 1, *desde, *hasta, libro, antes_en_el_diario,
                        [](std::uint32_t, std::int64_t) {}, &antes);
    // By the document's rank, the line.
    std::vector<Clave> claves(libro.filas.size());
    for (std::size_t i = 0; i < libro.filas.size(); ++i)
        claves[i] = {libro.documentos[libro.filas[i].documento].rango, linea_y_fila(libro.filas[i].linea, i)};
    std::sort(claves.begin(), claves.end());
    r.lineas = r.filas = std::int64_t(libro.filas.size());
    for (const Clave& c : claves)
        r.centavos += libro.filas[c.fila()].debe + libro.filas[c.fila()].haber;
    return r;
}
