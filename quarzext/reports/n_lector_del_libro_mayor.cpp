#include "reports/n_lector_del_libro_mayor.h"

#include "db/Statement.h"
#include "db/Transaction.h"
#include "dw/DwDefinition.h"
#include "dw/DwRowWriter.h"
#include "reports/n_reparto_en_orden.h"

#include <QDate>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {
constexpr int k_descripcion = 7; // among the columns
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

    // Periods and types are few; the documents of the range are read once.
    std::unordered_map<std::string, std::int32_t> orden_de_periodo;
    {
        rt::Statement st(tr, QStringLiteral("SELECT id_periodo_mensual, orden FROM v_periodos_ordenados WHERE idf_empresa = ?"));
        int rc = st.open({empresa});
        while (rc == 0 && (rc = st.fetch_raw()) == 0)
            orden_de_periodo.emplace(std::string(st.raw_text(0)), std::int32_t(st.raw_integer(1)));
        if (rc != 100)
            return -1;
    }
    std::unordered_map<std::string, std::string> tipo;
    if (!tipos(tr, &tipo))
        return -1;
    Textos textos;
    std::vector<Documento> documentos;
    Indice documento_de;
    const auto clave = [&](std::uint32_t i) { return documentos[i].id; };
    if (hasta) {
        // The range's periods, each one's documents read as a piece of its own.
        std::vector<std::pair<std::int32_t, std::string>> periodos;
        for (const auto& [periodo, orden] : orden_de_periodo)
            if (orden > orden_base && orden <= *hasta)
                periodos.emplace_back(orden, periodo);
        std::sort(periodos.begin(), periodos.end());
        const std::string la_empresa = empresa.to_string().toStdString();
        struct Documentos {
            std::vector<Documento> documentos;
            Textos textos;
        };
        const auto leer = [&](rt::Transaction& t, std::size_t n, Documentos& p) {
            rt::Statement st(t, QStringLiteral("SELECT id_documento_contable, idf_empresa, idf_tipo_de_documento, numero, "
                                               "secuencia_mes_fiscal, fecha, descripcion FROM documentos_contables "
                                               "WHERE idf_periodo_mensual = ? AND estado_del_documento = 'A'"));
            int rc = st.open({QString::fromStdString(periodos[n].second)});
            while (rc == 0 && (rc = st.fetch_raw()) == 0) {
                Documento d;
                if (st.raw_text(1) != la_empresa || !leer_documento(st, {0, 5, 3, 4, 2, 6}, tipo, p.textos, &d))
                    continue;
                d.orden = periodos[n].first;
                p.documentos.push_back(d);
            }
            // In print order within the period: the periods come in theirs.
            std::sort(p.documentos.begin(), p.documentos.end(), [&](const Documento& a, const Documento& b) {
                if (a.dia != b.dia)
                    return a.dia < b.dia;
                return p.textos.ver(a.numero) < p.textos.ver(b.numero);
            });
            return rc == 100;
        };
        // Put together once all are read, at their exact size: the largest part of the
        // reading's memory.
        std::vector<Documentos> partes;
        {
            n_reparto_en_orden<Documentos> reparto(tr, periodos.size(), leer, ayudantes(), adelanto());
            int rc = 0;
            for (Documentos p; (rc = reparto.siguiente(p)) == 0;)
                partes.push_back(std::move(p));
            if (rc != 100)
                return -1;
        }
        std::size_t cuantos = 0, bytes = 0;
        for (const Documentos& p : partes) {
            cuantos += p.documentos.size();
            bytes += p.textos.size();
        }
        documentos.reserve(cuantos);
        textos.reserve(bytes);
        for (Documentos& p : partes) {
            const std::uint32_t desde_aqui = textos.unir(p.textos);
            for (Documento& d : p.documentos) {
                for (Trozo* t : {&d.id, &d.numero, &d.descripcion})
                    t->desde += desde_aqui;
                documentos.push_back(d);
            }
            p = Documentos();
        }
        documento_de.armar(textos, std::uint32_t(documentos.size()), clave);
    }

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

    rt::Statement cuentas(tr, QStringLiteral(
        "SELECT cu.id_cuenta_contable, cu.cuenta, cu.nombre FROM cuentas_contables cu WHERE cu.idf_empresa = ? "
        "AND (COALESCE(CAST(? AS VARCHAR(40)), '') = '' OR cu.cuenta >= ?) "
        "AND (COALESCE(CAST(? AS VARCHAR(40)), '') = '' OR cu.cuenta <= ?) ORDER BY cu.cuenta"));
    struct Cuenta {
        std::string id;
        QString cuenta;
        QString nombre;
    };
    std::vector<Cuenta> lista;
    {
        int rc = cuentas.open({empresa, cuenta_inicial, cuenta_inicial, cuenta_final, cuenta_final});
        while (rc == 0 && (rc = cuentas.fetch_raw()) == 0)
            lista.push_back({std::string(cuentas.raw_text(0)), QString::fromUtf8(cuentas.raw_text(1)),
                             QString::fromUtf8(cuentas.raw_text(2))});
        if (rc != 100)
            return -1;
    }

    // Documents that print in one place share a rank: they come in print order (period, date,
    // then number).
    std::vector<std::uint32_t> rango_de(documentos.size());
    for (std::size_t i = 1; i < documentos.size(); ++i) {
        const Documento& a = documentos[i - 1];
        const Documento& b = documentos[i];
        const bool igual = a.orden == b.orden && a.dia == b.dia && textos.ver(a.numero) == textos.ver(b.numero);
        rango_de[i] = rango_de[i - 1] + (igual ? 0 : 1);
    }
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
    // A line of the range as read from `lineas`, its texts kept in `de_las_lineas`; false when
    // its document is voided or outside the range.
    const auto leer_linea = [&](const rt::Statement& lineas, Textos& de_las_lineas, Linea* l) {
        const std::uint32_t d = documento_de.buscar(textos, lineas.raw_text(0), clave);
        if (d == Indice::k_ninguno)
            return false;
        l->documento = d;
        l->linea = std::int32_t(lineas.raw_integer(1));
        l->debe = lineas.raw_integer(2);
        l->haber = lineas.raw_integer(3);
        l->sin_descripcion = lineas.raw_is_null(4);
        if (!l->sin_descripcion)
            leer_descripcion(out, k_descripcion, lineas.raw_text(4), de_las_lineas, *l);
        l->id = de_las_lineas.guardar(lineas.raw_text(5));
        return true;
    };

    const QString saldo_anterior = QStringLiteral("Saldo anterior");
    // A document's texts are written once per column and then again by their numbers: its
    // lines come under several accounts.
    constexpr std::uint32_t k_nuevo = rt::DwRowWriter::k_none;
    std::vector<std::uint32_t> numero_escrito(documentos.size(), k_nuevo);
    std::vector<std::uint32_t> id_escrito(documentos.size(), k_nuevo);
    std::vector<std::uint32_t> descripcion_escrita(documentos.size(), k_nuevo);
    // An account's rows from its lines in order; false once the rows are no longer wanted.
    const auto escribir = [&](const Cuenta& cu, const std::vector<Linea>& de_la_cuenta, const Textos& de_las_lineas) {
        std::uint32_t cuenta_escrita = k_nuevo;
        std::uint32_t nombre_escrito = k_nuevo;
        const auto g = guardado.find(cu.id);
        std::int64_t anterior = g == guardado.end() ? 0 : g->second;
        const bool con_guardado = g != guardado.end();
        bool mostrado = false;
        const auto anterior_fuera = [&] {
            mostrado = true;
            out.integer(0);
            texto(out, cuenta_escrita, cu.cuenta);
            texto(out, nombre_escrito, cu.nombre);
            out.null();
            out.null();
            out.null();
            out.integer(0);
            out.text(saldo_anterior);
            out.units(0, k_escala);
            out.units(0, k_escala);
            out.units(anterior, k_escala);
            out.null();
            return out.row();
        };
        for (const Linea& l : de_la_cuenta) {
            const Documento& d = documentos[l.documento];
            if (desde && d.orden >= *desde && !mostrado && !anterior_fuera())
                return false;
            if (desde && d.orden < *desde) {
                anterior += l.debe - l.haber;
                continue;
            }
            out.integer(1);
            texto(out, cuenta_escrita, cu.cuenta);
            texto(out, nombre_escrito, cu.nombre);
            out.integer(d.orden);
            out.date(d.dia);
            texto(out, numero_escrito[l.documento], textos.ver(d.numero));
            out.integer(l.linea);
            if (l.descripcion_escrita != rt::DwRowWriter::k_none)
                out.text_again(l.descripcion_escrita);
            else if (!l.sin_descripcion)
                out.text(de_las_lineas.ver(l.descripcion));
            else if (!d.sin_descripcion)
                texto(out, descripcion_escrita[l.documento], textos.ver(d.descripcion));
            else
                out.null();
            out.units(l.debe, k_escala);
            out.units(l.haber, k_escala);
            out.units(l.debe - l.haber, k_escala);
            texto(out, id_escrito[l.documento], textos.ver(d.id));
            if (!out.row())
                return false;
        }
        return mostrado || (de_la_cuenta.empty() && !con_guardado) || anterior_fuera();
    };

    // Most of the accounts (the user's range is from the first to the last as a rule): the
    // company's lines are read once, in ranges of their keys that the database walks in
    // storage order, and each goes to its account. Reading them account by account walks the
    // pages of the large accounts' lines once per account.
    std::int32_t de_la_empresa = 0;
    if (hasta) {
        rt::Statement st(tr, QStringLiteral("SELECT COUNT(*) FROM cuentas_contables WHERE idf_empresa = ?"));
        if (st.execute({empresa}, {rt::Into(de_la_empresa)}) < 0)
            return -1;
    }
    if (hasta && !lista.empty() && lista.size() * 2 >= std::size_t(de_la_empresa)) {
        std::unordered_map<std::string, std::uint32_t> cuenta_de;
        for (std::uint32_t i = 0; i < lista.size(); ++i)
            cuenta_de.emplace(lista[i].id, i);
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
        struct Tramo {
            std::vector<Linea> lineas;
            Textos textos;
        };
        const auto leer_tramo = [&](rt::Transaction& t, std::size_t n, Tramo& p) {
            const bool ultimo = n == cortes.size();
            rt::Statement lineas(t, ultimo ? k_tramo : k_tramo_hasta);
            int rc = n == 0      ? lineas.open({empresa, QString(QLatin1String("")), cortes[n]})
                     : ultimo ? lineas.open({empresa, cortes[n - 1]})
                              : lineas.open({empresa, cortes[n - 1], cortes[n]});
            while (rc == 0 && (rc = lineas.fetch_raw()) == 0) {
                const auto c = cuenta_de.find(std::string(lineas.raw_text(6)));
                Linea l;
                if (c == cuenta_de.end() || !leer_linea(lineas, p.textos, &l))
                    continue;
                l.cuenta = c->second;
                p.lineas.push_back(l);
            }
            return rc == 100;
        };
        // All are read before the first account is complete; each account's list is then
        // made at its exact size.
        std::vector<Tramo> tramos;
        {
            n_reparto_en_orden<Tramo> reparto(tr, cortes.size() + 1, leer_tramo, ayudantes(), adelanto());
            int rc = 0;
            for (Tramo p; (rc = reparto.siguiente(p)) == 0;)
                tramos.push_back(std::move(p));
            if (rc != 100)
                return -1;
        }
        std::vector<std::vector<Linea>> por_cuenta(lista.size());
        Textos de_las_lineas;
        {
            std::vector<std::size_t> cuantas(lista.size());
            std::size_t bytes = 0;
            for (const Tramo& p : tramos) {
                bytes += p.textos.size();
                for (const Linea& l : p.lineas)
                    ++cuantas[l.cuenta];
            }
            for (std::size_t i = 0; i < lista.size(); ++i)
                por_cuenta[i].reserve(cuantas[i]);
            de_las_lineas.reserve(bytes);
        }
        for (Tramo& p : tramos) {
            const std::uint32_t desde_aqui = de_las_lineas.unir(p.textos);
            for (Linea l : p.lineas) {
                l.id.desde += desde_aqui;
                l.descripcion.desde += desde_aqui;
                por_cuenta[l.cuenta].push_back(l);
            }
            p = Tramo();
        }
        for (std::size_t i = 0; i < lista.size(); ++i) {
            ordenar(por_cuenta[i], de_las_lineas);
            if (!escribir(lista[i], por_cuenta[i], de_las_lineas))
                return 100;
            std::vector<Linea>().swap(por_cuenta[i]);
        }
        return 100;
    }

    // Some accounts: each one's lines are a piece, read by its index on a helper's attachment
    // or here, and sorted there.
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
            Linea l;
            if (leer_linea(lineas, p.textos, &l))
                p.lineas.push_back(l);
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
