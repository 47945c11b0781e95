#include "reports/n_lector_del_libro_mayor.h"

#include "db/Statement.h"
#include "db/Transaction.h"
#include "dw/DwDefinition.h"
#include "dw/DwRowWriter.h"

#include <QDate>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
        rt::Statement st(tr, QStringLiteral("SELECT id_documento_contable, idf_periodo_mensual, idf_tipo_de_documento, "
                                            "numero, secuencia_mes_fiscal, fecha, descripcion FROM documentos_contables "
                                            "WHERE idf_empresa = ? AND estado_del_documento = 'A'"));
        int rc = st.open({empresa});
        while (rc == 0 && (rc = st.fetch_raw()) == 0) {
            const auto p = orden_de_periodo.find(std::string(st.raw_text(1)));
            if (p == orden_de_periodo.end() || p->second <= orden_base || p->second > *hasta)
                continue;
            Documento d;
            if (!leer_documento(st, {0, 5, 3, 4, 2, 6}, tipo, textos, &d))
                continue;
            d.orden = p->second;
            documentos.push_back(d);
        }
        if (rc != 100)
            return -1;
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
    rt::Statement lineas(tr, QStringLiteral(
        "SELECT idf_documento_contable, linea, debe, haber, descripcion, id_detalle_de_documento "
        "FROM detalles_de_documentos WHERE idf_empresa = ? AND idf_cuenta_contable = ?"));
    if (!en_centesimos(tr, lineas, {2, 3}))
        return -1;
    // Every account is read before its rows go out: the cursor on the lines is opened again
    // per account, on the same transaction.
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

    const QString saldo_anterior = QStringLiteral("Saldo anterior");
    std::vector<Linea> de_la_cuenta;
    Textos de_las_lineas;
    // A document's texts are written once per column and then again by their numbers: its
    // lines come under several accounts.
    constexpr std::uint32_t k_nuevo = rt::DwRowWriter::k_none;
    std::vector<std::uint32_t> numero_escrito(documentos.size(), k_nuevo);
    std::vector<std::uint32_t> id_escrito(documentos.size(), k_nuevo);
    std::vector<std::uint32_t> descripcion_escrita(documentos.size(), k_nuevo);
    for (const Cuenta& cu : lista) {
        std::uint32_t cuenta_escrita = k_nuevo;
        std::uint32_t nombre_escrito = k_nuevo;
        const auto g = guardado.find(cu.id);
        std::int64_t anterior = g == guardado.end() ? 0 : g->second;
        const bool con_guardado = g != guardado.end();
        de_la_cuenta.clear();
        de_las_lineas.clear();
        if (hasta) {
            int rc = lineas.open({empresa, QString::fromStdString(cu.id)});
            while (rc == 0 && (rc = lineas.fetch_raw()) == 0) {
                const std::uint32_t d = documento_de.buscar(textos, lineas.raw_text(0), clave);
                if (d == Indice::k_ninguno)
                    continue; // voided, or outside the range
                Linea l;
                l.documento = d;
                l.linea = std::int32_t(lineas.raw_integer(1));
                l.debe = lineas.raw_integer(2);
                l.haber = lineas.raw_integer(3);
                l.sin_descripcion = lineas.raw_is_null(4);
                if (!l.sin_descripcion)
                    l.descripcion = de_las_lineas.guardar(lineas.raw_text(4));
                l.id = de_las_lineas.guardar(lineas.raw_text(5));
                de_la_cuenta.push_back(l);
            }
            if (rc != 100)
                return -1;
        }
        std::sort(de_la_cuenta.begin(), de_la_cuenta.end(), [&](const Linea& a, const Linea& b) {
            const Documento& da = documentos[a.documento];
            const Documento& db = documentos[b.documento];
            if (da.orden != db.orden)
                return da.orden < db.orden;
            if (da.dia != db.dia)
                return da.dia < db.dia;
            if (const int c = textos.ver(da.numero).compare(textos.ver(db.numero)))
                return c < 0;
            if (a.linea != b.linea)
                return a.linea < b.linea;
            if (const int c = textos.ver(da.id).compare(textos.ver(db.id)))
                return c < 0;
            return de_las_lineas.ver(a.id) < de_las_lineas.ver(b.id);
        });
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
                return 100;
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
            if (!l.sin_descripcion)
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
                return 100;
        }
        if (!mostrado && (!de_la_cuenta.empty() || con_guardado) && !anterior_fuera())
            return 100;
    }
    return 100;
}
