#include "reports/n_lector_del_libro_mayor.h"

#include "db/Statement.h"
#include "db/Transaction.h"
#include "dw/DwDefinition.h"
#include "dw/DwRowWriter.h"
#include "reports/n_reparto_en_orden.h"

#include <QDate>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {
// Among the columns.
constexpr int k_documento = 5;
constexpr int k_descripcion = 7;
constexpr int k_id_documento = 11;
} // namespace

QStringList n_lector_del_libro_mayor::columnas()
{
    return {QStringLiteral("clase_de_fila"), QStringLiteral("cuenta"), QStringLiteral("nombre_cuenta"),
            QStringLiteral("orden"), QStringLiteral("fecha"), QStringLiteral("documento"), QStringLiteral("linea"),
            QStringLiteral("descripcion"), QStringLiteral("debe"), QStringLiteral("haber"), QStringLiteral("monto"),
            QStringLiteral("id_documento_contable")};
}

int n_lector_del_libro_mayor::write(rt::Transaction& tr, const rt::DwDefinition& def, const rt::Args& args,
                                    rt::DwRowWriter& out) const
{
    const auto valor = [&](const char* nombre) { return argumento(def, args, nombre); };
    Rango r;
    if (!rango(tr, def, args, &r))
        return -1;
    const auto& [empresa, desde, hasta] = r;
    const rt::Value cuenta_inicial = valor("cuenta_inicial");
    const rt::Value cuenta_final = valor("cuenta_final");

    // The range's bounds in the periods' order, and the latest closing before it whose stored
    // balances hold.
    QString base;
    std::int32_t orden_base = -1;
    if (desde) {
        rt::Statement st(tr, QStringLiteral("SELECT FIRST 1 o.id_periodo_mensual, o.orden FROM saldos_al_dia s "
                                            "JOIN v_periodos_ordenados o ON o.id_periodo_mensual = s.idf_periodo_mensual "
                                            "WHERE s.empresa_del_periodo = ? AND o.orden < ? ORDER BY o.orden DESC"));
        if (st.execute({empresa, *desde}, {rt::Into(base), rt::Into(orden_base)}) < 0)
            return -1;
    }

    // Periods, types and accounts are few and read here.
    std::vector<std::pair<std::int32_t, std::string>> periodos; // read: the range's and those after the closing
    if (hasta) {
        rt::Statement st(tr, QStringLiteral("SELECT id_periodo_mensual, orden FROM v_periodos_ordenados "
                                            "WHERE idf_empresa = ? AND orden > ? AND orden <= ? ORDER BY orden"));
        int rc = st.open({empresa, orden_base, *hasta});
        while (rc == 0 && (rc = st.fetch_raw()) == 0)
            periodos.emplace_back(std::int32_t(st.raw_integer(1)), std::string(st.raw_text(0)));
        if (rc != 100)
            return -1;
    }
    std::unordered_map<std::string, std::string> tipo;
    if (!tipos(tr, &tipo))
        return -1;
    std::unordered_map<std::string, std::int64_t> guardado;
    if (!base.isNull()) {
        rt::Statement st(tr, QStringLiteral("SELECT idf_cuenta_contable, saldo FROM saldos_de_cuentas WHERE idf_periodo_mensual = ?"));
        if (!en_centesimos(tr, st, {1}))
            return -1;
        int rc = st.open({base});
        while (rc == 0 && (rc = st.fetch_raw()) == 0)
            if (!st.raw_is_null(1))
                guardado.emplace(std::string(st.raw_text(0)), st.raw_integer(1));
        if (rc != 100)
            return -1;
    }
    struct Cuenta {
        std::string id;
        QString cuenta;
        QString nombre;
    };
    std::vector<Cuenta> lista;
    {
        rt::Statement cuentas(tr, QStringLiteral(
            "SELECT cu.id_cuenta_contable, cu.cuenta, cu.nombre FROM cuentas_contables cu WHERE cu.idf_empresa = ? "
            "AND (COALESCE(CAST(? AS VARCHAR(40)), '') = '' OR cu.cuenta >= ?) "
            "AND (COALESCE(CAST(? AS VARCHAR(40)), '') = '' OR cu.cuenta <= ?) ORDER BY cu.cuenta"));
        int rc = cuentas.open({empresa, cuenta_inicial, cuenta_inicial, cuenta_final, cuenta_final});
        while (rc == 0 && (rc = cuentas.fetch_raw()) == 0)
            lista.push_back({std::string(cuentas.raw_text(0)), QString::fromUtf8(cuentas.raw_text(1)),
                             QString::fromUtf8(cuentas.raw_text(2))});
        if (rc != 100)
            return -1;
    }
    std::unordered_map<std::string, std::uint32_t> cuenta_de; // place in the list by key
    for (std::uint32_t i = 0; i < lista.size(); ++i)
        cuenta_de.emplace(lista[i].id, i);
    std::int32_t de_la_empresa = 0;
    if (hasta) {
        rt::Statement st(tr, QStringLiteral("SELECT COUNT(*) FROM cuentas_contables WHERE idf_empresa = ?"));
        if (st.execute({empresa}, {rt::Into(de_la_empresa)}) < 0)
            return -1;
    }

    // A period's active documents of the company, in print order within it (date, then
    // number): the periods come in theirs.
    const std::string la_empresa = empresa.to_string().toStdString();
    const auto leer_documentos = [&](rt::Transaction& t, std::size_t n, std::vector<Documento>& documentos,
                                     Textos& textos) {
        rt::Statement st(t, QStringLiteral("SELECT id_documento_contable, idf_empresa, idf_tipo_de_documento, numero, "
                                           "secuencia_mes_fiscal, fecha, descripcion FROM documentos_contables "
                                           "WHERE idf_periodo_mensual = ? AND estado_del_documento = 'A'"));
        int rc = st.open({QString::fromStdString(periodos[n].second)});
        while (rc == 0 && (rc = st.fetch_raw()) == 0) {
            Documento d;
            if (st.raw_text(1) != la_empresa || !leer_documento(st, {0, 5, 3, 4, 2, 6}, tipo, textos, &d))
                continue;
            d.orden = periodos[n].first;
            documentos.push_back(d);
        }
        std::sort(documentos.begin(), documentos.end(), [&](const Documento& a, const Documento& b) {
            if (a.dia != b.dia)
                return a.dia < b.dia;
            return textos.ver(a.numero) < textos.ver(b.numero);
        });
        return rc == 100;
    };
    // A line as read from `lineas` (its document's key, line, debe, haber, description and key
    // first), its document `documento` and its texts kept in `de_las_lineas`.
    const auto leer_linea = [&](const rt::Statement& lineas, std::uint32_t documento, Textos& de_las_lineas) {
        Linea l;
        l.documento = documento;
        l.linea = std::int32_t(lineas.raw_integer(1));
        l.debe = lineas.raw_integer(2);
        l.haber = lineas.raw_integer(3);
        l.sin_descripcion = lineas.raw_is_null(4);
        if (!l.sin_descripcion)
            leer_descripcion(out, k_descripcion, lineas.raw_text(4), de_las_lineas, l);
        l.id = de_las_lineas.guardar(lineas.raw_text(5));
        return l;
    };

    // The documents read, all periods' together.
    Textos textos;
    std::vector<Documento> documentos;
    // Those of a period and what it brings, put together at their exact size once all are
    // read: the largest part of the reading's memory.
    struct DelPeriodo {
        std::vector<Documento> documentos;
        Textos textos;
        std::vector<Linea> lineas; // by the period's documents
        Textos de_las_lineas;
    };
    const auto juntar = [&](std::vector<DelPeriodo>& partes) {
        std::size_t cuantos = 0, bytes = 0;
        for (const DelPeriodo& p : partes) {
            cuantos += p.documentos.size();
            bytes += p.textos.size();
        }
        documentos.reserve(cuantos);
        textos.reserve(bytes);
        for (DelPeriodo& p : partes) {
            const std::uint32_t desde_aqui = textos.unir(p.textos);
            for (Documento& d : p.documentos) {
                for (Trozo* t : {&d.id, &d.numero, &d.descripcion})
                    t->desde += desde_aqui;
                documentos.push_back(d);
            }
            p.documentos = {};
            p.textos = Textos();
        }
    };

    // The pieces `trabajo` makes, `piezas` of them, worked on the helpers' attachments and
    // here, in their order; false on a database error.
    const auto recoger = [&](std::size_t piezas, const n_reparto_en_orden<DelPeriodo>::Trabajo& trabajo,
                             std::vector<DelPeriodo>& partes) {
        n_reparto_en_orden<DelPeriodo> reparto(tr, piezas, trabajo, ayudantes(), adelanto());
        int rc = 0;
        for (DelPeriodo p; (rc = reparto.siguiente(p)) == 0;)
            partes.push_back(std::move(p));
        return rc == 100;
    };
    const auto solo_documentos = [&](rt::Transaction& t, std::size_t n, DelPeriodo& p) {
        return leer_documentos(t, n, p.documentos, p.textos);
    };

    // Once the documents are all read. Documents that print in one place share a rank: they
    // come in print order. A document's texts are written once per column and then again by
    // their numbers: its lines come under several accounts, written on several threads.
    std::vector<std::uint32_t> rango_de;
    constexpr std::uint32_t k_nuevo = rt::DwRowWriter::k_none;
    std::vector<std::uint32_t> numero_escrito, id_escrito, descripcion_escrita;
    const auto clasificar = [&] {
        numero_escrito.assign(documentos.size(), k_nuevo);
        id_escrito.assign(documentos.size(), k_nuevo);
        descripcion_escrita.assign(documentos.size(), k_nuevo);
        rango_de.assign(documentos.size(), 0);
        for (std::size_t i = 1; i < documentos.size(); ++i) {
            const Documento& a = documentos[i - 1];
            const Documento& b = documentos[i];
            const bool igual = a.orden == b.orden && a.dia == b.dia && textos.ver(a.numero) == textos.ver(b.numero);
            rango_de[i] = rango_de[i - 1] + (igual ? 0 : 1);
        }
    };
    // An account's lines in print order; the line's and its document's keys make it total.
    const auto ordenar = [&](std::vector<Linea>& lineas, const Textos& de_las_lineas) {
        std::sort(lineas.begin(), lineas.end(), [&](const Linea& a, const Linea& b) {
            if (rango_de[a.documento] != rango_de[b.documento])
                return rango_de[a.documento] < rango_de[b.documento];
            if (a.linea != b.linea)
                return a.linea < b.linea;
            if (a.documento != b.documento)
                return textos.ver(documentos[a.documento].id) < textos.ver(documentos[b.documento].id);
            return de_las_lineas.ver(a.id) < de_las_lineas.ver(b.id);
        });
    };

    // A line without a description of its own, not numbered when read, shows its document's.
    const auto con_la_del_documento = [](const Linea& l, const Documento& d) {
        return l.descripcion_escrita == rt::DwRowWriter::k_none && l.sin_descripcion && !d.sin_descripcion;
    };
    const QString saldo_anterior = QStringLiteral("Saldo anterior");
    const auto de_documento = [](rt::DwRowWriter& w, std::uint32_t& numero, std::string_view t) {
        std::atomic_ref<std::uint32_t> n(numero);
        if (const std::uint32_t hecho = n.load(std::memory_order_relaxed); hecho != k_nuevo)
            w.text_again(hecho);
        else
            n.store(w.text(t), std::memory_order_relaxed);
    };
    // An account's rows: its lines before the range only add to the previous balance, shown
    // before the first line of the range; without a first period it comes after the lines.
    struct Plan {
        std::size_t primera = 0; // the first line shown
        std::int64_t anterior = 0;
        bool antes = false, despues = false;
    };
    const auto planear = [&](const Cuenta& cu, const std::vector<Linea>& lineas) {
        Plan p;
        const auto g = guardado.find(cu.id);
        p.anterior = g == guardado.end() ? 0 : g->second;
        const bool algo = !lineas.empty() || g != guardado.end();
        if (desde) {
            for (; p.primera < lineas.size() && documentos[lineas[p.primera].documento].orden < *desde; ++p.primera)
                p.anterior += lineas[p.primera].debe - lineas[p.primera].haber;
            p.antes = algo;
        } else {
            p.despues = algo;
        }
        return p;
    };
    // The account's texts, once per writer.
    struct DeLaCuentaEscrita {
        std::uint32_t cuenta = k_nuevo, nombre = k_nuevo;
    };
    const auto anterior_fuera = [&](rt::DwRowWriter& w, const Cuenta& cu, DeLaCuentaEscrita& e, std::int64_t anterior) {
        w.integer(0);
        texto(w, e.cuenta, cu.cuenta);
        texto(w, e.nombre, cu.nombre);
        w.null();
        w.null();
        w.null();
        w.integer(0);
        w.text(saldo_anterior);
        w.units(0, k_escala);
        w.units(0, k_escala);
        w.units(anterior, k_escala);
        w.null();
        return w.row();
    };
    // Lines [desde_linea, hasta_linea) of an account's; false once the rows are no longer wanted.
    const auto lineas_fuera = [&](rt::DwRowWriter& w, const Cuenta& cu, DeLaCuentaEscrita& e,
                                  const std::vector<Linea>& de_la_cuenta, std::size_t desde_linea,
                                  std::size_t hasta_linea, const Textos& de_las_lineas) {
        for (std::size_t i = desde_linea; i < hasta_linea; ++i) {
            const Linea& l = de_la_cuenta[i];
            const Documento& d = documentos[l.documento];
            w.integer(1);
            texto(w, e.cuenta, cu.cuenta);
            texto(w, e.nombre, cu.nombre);
            w.integer(d.orden);
            w.date(d.dia);
            de_documento(w, numero_escrito[l.documento], textos.ver(d.numero));
            w.integer(l.linea);
            if (l.descripcion_escrita != rt::DwRowWriter::k_none)
                w.text_again(l.descripcion_escrita);
            else if (con_la_del_documento(l, d))
                de_documento(w, descripcion_escrita[l.documento], textos.ver(d.descripcion));
            else if (!l.sin_descripcion)
                w.text(de_las_lineas.ver(l.descripcion));
            else
                w.null();
            w.units(l.debe, k_escala);
            w.units(l.haber, k_escala);
            w.units(l.debe - l.haber, k_escala);
            de_documento(w, id_escrito[l.documento], textos.ver(d.id));
            if (!w.row())
                return false;
        }
        return true;
    };
    // Some of an account's rows: lines [desde_linea, hasta_linea) of its sorted ones, with
    // the previous balance before or after them as `p` says; false once no longer wanted.
    const auto filas = [&](rt::DwRowWriter& w, const Cuenta& cu, const std::vector<Linea>& de_la_cuenta,
                           std::size_t desde_linea, std::size_t hasta_linea, bool antes, bool despues,
                           std::int64_t anterior, const Textos& de_las_lineas) {
        DeLaCuentaEscrita e;
        return (!antes || anterior_fuera(w, cu, e, anterior))
               && lineas_fuera(w, cu, e, de_la_cuenta, desde_linea, hasta_linea, de_las_lineas)
               && (!despues || anterior_fuera(w, cu, e, anterior));
    };
    // An account's rows from its lines in order; false once the rows are no longer wanted.
    const auto escribir = [&](const Cuenta& cu, const std::vector<Linea>& de_la_cuenta, const Textos& de_las_lineas) {
        const Plan p = planear(cu, de_la_cuenta);
        return filas(out, cu, de_la_cuenta, p.primera, de_la_cuenta.size(), p.antes, p.despues, p.anterior,
                     de_las_lineas);
    };
    // The range's documents, the periods' pieces put together, and an index of them by key.
    Indice documento_de;
    const auto clave = [&](std::uint32_t i) { return documentos[i].id; };
    const auto leer_todos_los_documentos = [&] {
        std::vector<DelPeriodo> partes;
        if (!recoger(periodos.size(), solo_documentos, partes))
            return false;
        juntar(partes);
        documento_de.armar(textos, std::uint32_t(documentos.size()), clave);
        return true;
    };
    // The lines `lineas` gives (document's key, line, debe, haber, description, key, account)
    // into `p`, each with its document among those `indice` names by `nombre` in `de`.
    const auto tomar_lineas = [&](rt::Statement& lineas, int rc, const Indice& indice, const Textos& de,
                                  const auto& nombre, DelPeriodo& p) {
        while (rc == 0 && (rc = lineas.fetch_raw()) == 0) {
            const std::uint32_t d = indice.buscar(de, lineas.raw_text(0), nombre);
            const auto c = cuenta_de.find(std::string(lineas.raw_text(6)));
            if (d == Indice::k_ninguno || c == cuenta_de.end())
                continue; // voided, of an unknown type, or of an account outside the range
            p.lineas.push_back(leer_linea(lineas, d, p.de_las_lineas));
            p.lineas.back().cuenta = c->second;
        }
        return rc == 100;
    };

    if (hasta && !lista.empty() && lista.size() * 2 >= std::size_t(de_la_empresa)) {
        // Most of the accounts (the user's range runs from the first to the last as a rule):
        // each period is a piece, its documents and then their lines by the documents' index,
        // and each line goes to its account. Reading account by account would walk the pages
        // of the large accounts' lines once per account, and every year of them.
        const QString k_lineas = lineas_del_periodo("dd.idf_documento_contable, dd.linea, dd.debe, dd.haber, "
                                                    "dd.descripcion, dd.id_detalle_de_documento, dd.idf_cuenta_contable");
        if (!en_centesimos(tr, k_lineas, {2, 3}))
            return -1;
        const auto leer_periodo = [&](rt::Transaction& t, std::size_t n, DelPeriodo& p) {
            if (!leer_documentos(t, n, p.documentos, p.textos))
                return false;
            Indice del_periodo;
            const auto suya = [&](std::uint32_t i) { return p.documentos[i].id; };
            del_periodo.armar(p.textos, std::uint32_t(p.documentos.size()), suya);
            rt::Statement lineas(t, k_lineas);
            const int rc = lineas.open({QString::fromStdString(periodos[n].second), empresa});
            return tomar_lineas(lineas, rc, del_periodo, p.textos, suya, p);
        };
        // When the periods read hold every document of the company, its lines are read in
        // ranges of their keys instead, which the database walks in storage order: far less
        // work than looking up each document's lines.
        std::int32_t fuera = 0;
        {
            rt::Statement st(tr, QStringLiteral(
                "SELECT COUNT(*) FROM v_periodos_ordenados o WHERE o.idf_empresa = ? AND (o.orden <= ? OR o.orden > ?) "
                "AND EXISTS (SELECT 1 FROM documentos_contables d WHERE d.idf_periodo_mensual = o.id_periodo_mensual)"));
            if (st.execute({empresa, orden_base, *hasta}, {rt::Into(fuera)}) < 0)
                return -1;
        }
        std::vector<DelPeriodo> partes;
        if (fuera == 0) {
            if (!leer_todos_los_documentos())
                return -1;
            // Keys come from one sequence: their first two digits split the lines about evenly.
            std::vector<QString> cortes;
            for (int i = 10; i <= 99; ++i)
                cortes.push_back(QString::number(i));
            const QString k_tramo = QStringLiteral(
                "SELECT idf_documento_contable, linea, debe, haber, descripcion, id_detalle_de_documento, "
                "idf_cuenta_contable FROM detalles_de_documentos WHERE idf_empresa = ? AND id_detalle_de_documento >= ?");
            const QString k_tramo_hasta = k_tramo + QStringLiteral(" AND id_detalle_de_documento < ?");
            if (!en_centesimos(tr, k_tramo, {2, 3}))
                return -1;
            const auto leer_tramo = [&](rt::Transaction& t, std::size_t n, DelPeriodo& p) {
                const bool ultimo = n == cortes.size();
                rt::Statement lineas(t, ultimo ? k_tramo : k_tramo_hasta);
                const int rc = n == 0  ? lineas.open({empresa, QString(QLatin1String("")), cortes[n]})
                               : ultimo ? lineas.open({empresa, cortes[n - 1]})
                                        : lineas.open({empresa, cortes[n - 1], cortes[n]});
                return tomar_lineas(lineas, rc, documento_de, textos, clave, p);
            };
            if (!recoger(cortes.size() + 1, leer_tramo, partes))
                return -1;
        } else if (!recoger(periodos.size(), leer_periodo, partes)) {
            return -1;
        }
        // Every account's lines, at their exact size, the periods' freed as they go.
        std::vector<std::vector<Linea>> por_cuenta(lista.size());
        Textos de_las_lineas;
        {
            std::vector<std::size_t> cuantas(lista.size());
            std::size_t bytes = 0;
            for (const DelPeriodo& p : partes) {
                bytes += p.de_las_lineas.size();
                for (const Linea& l : p.lineas)
                    ++cuantas[l.cuenta];
            }
            for (std::size_t i = 0; i < lista.size(); ++i)
                por_cuenta[i].reserve(cuantas[i]);
            de_las_lineas.reserve(bytes);
        }
        std::uint32_t primero = 0; // the period's first document among all
        for (DelPeriodo& p : partes) {
            const std::uint32_t desde_aqui = de_las_lineas.unir(p.de_las_lineas);
            for (Linea l : p.lineas) {
                l.documento += primero;
                l.id.desde += desde_aqui;
                l.descripcion.desde += desde_aqui;
                por_cuenta[l.cuenta].push_back(l);
            }
            primero += std::uint32_t(p.documentos.size());
            p.lineas = {};
            p.de_las_lineas = Textos();
        }
        juntar(partes);
        partes = {};
        clasificar();
        const int hilos = ayudantes();
        if (!out.can_write_apart() || hilos == 0) {
            for (std::size_t i = 0; i < lista.size(); ++i) {
                ordenar(por_cuenta[i], de_las_lineas);
                if (!escribir(lista[i], por_cuenta[i], de_las_lineas))
                    return 100;
                std::vector<Linea>().swap(por_cuenta[i]);
            }
            return 100;
        }

        // The accounts are sorted and their rows written on helper threads, in units of a few
        // thousand lines each, and handed on here in their order: the rows of a million lines
        // are as much work as reading them.
        using Base = n_reparto_base;
        {
            n_reparto_en_orden<char> orden(
                tr, lista.size(),
                [&](rt::Transaction&, std::size_t i, char&) {
                    ordenar(por_cuenta[i], de_las_lineas);
                    return true;
                },
                hilos, lista.size(), Base::Ninguna);
            for (char hecho; orden.siguiente(hecho) == 0;) {
            }
        }
        struct Unidad {
            std::uint32_t cuenta;
            std::size_t desde, hasta; // its lines
            bool antes, despues;      // with the previous balance before or after them
            std::int64_t anterior;
        };
        constexpr std::size_t k_lineas_por_unidad = 8192;
        std::vector<Unidad> unidades;
        for (std::uint32_t i = 0; i < lista.size(); ++i) {
            const Plan p = planear(lista[i], por_cuenta[i]);
            const std::size_t n = por_cuenta[i].size();
            std::size_t a = p.primera;
            do {
                const std::size_t b = std::min(n, a + k_lineas_por_unidad);
                unidades.push_back({i, a, b, a == p.primera && p.antes, b == n && p.despues, p.anterior});
                a = b;
            } while (a < n);
        }
        // The texts of a unit's documents not yet written, numbered together before its rows
        // are written: the helpers would otherwise queue for the columns' texts at each one.
        const auto numerar = [&](const rt::DwRowWriter& w, const std::vector<Linea>& lineas, std::size_t desde_linea,
                                 std::size_t hasta_linea) {
            std::vector<std::uint32_t> cuales;
            std::vector<std::string_view> vistas;
            std::vector<std::uint32_t> numeros;
            const auto columna = [&](int c, std::vector<std::uint32_t>& escrito, bool (*hace_falta)(const Linea&, const Documento&),
                                     Trozo Documento::*trozo) {
                cuales.clear();
                vistas.clear();
                for (std::size_t i = desde_linea; i < hasta_linea; ++i) {
                    const std::uint32_t d = lineas[i].documento;
                    if (hace_falta(lineas[i], documentos[d])
                        && std::atomic_ref<std::uint32_t>(escrito[d]).load(std::memory_order_relaxed) == k_nuevo) {
                        cuales.push_back(d);
                        vistas.push_back(textos.ver(documentos[d].*trozo));
                    }
                }
                numeros.resize(vistas.size());
                w.numbers_of(c, vistas, numeros.data());
                for (std::size_t k = 0; k < cuales.size(); ++k)
                    std::atomic_ref<std::uint32_t>(escrito[cuales[k]]).store(numeros[k], std::memory_order_relaxed);
            };
            const auto siempre = [](const Linea&, const Documento&) { return true; };
            columna(k_documento, numero_escrito, siempre, &Documento::numero);
            columna(k_id_documento, id_escrito, siempre, &Documento::id);
            columna(k_descripcion, descripcion_escrita, con_la_del_documento, &Documento::descripcion);
        };
        using Bloques = std::vector<rt::DwRowWriter::Block>;
        n_reparto_en_orden<Bloques> escritura(
            tr, unidades.size(),
            [&](rt::Transaction&, std::size_t u, Bloques& bloques) {
                const Unidad& un = unidades[u];
                rt::DwRowWriter w = out.apart([&](rt::DwRowWriter::Block&& b) {
                    bloques.push_back(std::move(b));
                    return true;
                });
                numerar(w, por_cuenta[un.cuenta], un.desde, un.hasta);
                if (filas(w, lista[un.cuenta], por_cuenta[un.cuenta], un.desde, un.hasta, un.antes, un.despues,
                          un.anterior, de_las_lineas))
                    w.flush();
                return true;
            },
            hilos, 2 * std::size_t(hilos), Base::Ninguna);
        for (std::size_t u = 0; u < unidades.size(); ++u) {
            Bloques bloques;
            if (escritura.siguiente(bloques) != 0)
                return -1;
            for (rt::DwRowWriter::Block& b : bloques)
                if (!out.hand(std::move(b)))
                    return 100;
            // An account's lines go once its last unit is handed on: no helper reads them now.
            if (u + 1 == unidades.size() || unidades[u + 1].cuenta != unidades[u].cuenta)
                std::vector<Linea>().swap(por_cuenta[unidades[u].cuenta]);
        }
        return 100;
    }

    // Some accounts: the documents first, each period's a piece; then each account's lines
    // are a piece, read by its index on a helper's attachment or here, and sorted there.
    if (!leer_todos_los_documentos())
        return -1;
    clasificar();
    struct DeLaCuenta {
        std::vector<Linea> lineas;
        Textos textos;
    };
    const QString k_lineas = QStringLiteral(
        "SELECT idf_documento_contable, linea, debe, haber, descripcion, id_detalle_de_documento "
        "FROM detalles_de_documentos WHERE idf_empresa = ? AND idf_cuenta_contable = ?");
    if (!en_centesimos(tr, k_lineas, {2, 3}))
        return -1;
    const auto leer_cuenta = [&](rt::Transaction& t, std::size_t n, DeLaCuenta& p) {
        if (!hasta)
            return true;
        rt::Statement lineas(t, k_lineas);
        int rc = lineas.open({empresa, QString::fromStdString(lista[n].id)});
        while (rc == 0 && (rc = lineas.fetch_raw()) == 0) {
            const std::uint32_t d = documento_de.buscar(textos, lineas.raw_text(0), clave);
            if (d != Indice::k_ninguno) // else voided, or outside the range
                p.lineas.push_back(leer_linea(lineas, d, p.textos));
        }
        if (rc != 100)
            return false;
        ordenar(p.lineas, p.textos);
        return true;
    };
    n_reparto_en_orden<DeLaCuenta> reparto(tr, lista.size(), leer_cuenta, ayudantes(), adelanto());
    DeLaCuenta pieza;
    for (const Cuenta& cu : lista) {
        if (reparto.siguiente(pieza) != 0)
            return -1;
        if (!escribir(cu, pieza.lineas, pieza.textos))
            return 100;
    }
    return 100;
}
