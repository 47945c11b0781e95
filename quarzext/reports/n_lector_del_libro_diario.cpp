#include "reports/n_lector_del_libro_diario.h"

#include "db/Statement.h"
#include "db/Transaction.h"
#include "dw/DwDefinition.h"
#include "dw/DwRowWriter.h"

#include <QDate>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {
constexpr int k_descripcion = 8; // among the columns
} // namespace

QStringList n_lector_del_libro_diario::columnas()
{
    return {QStringLiteral("id_documento_contable"), QStringLiteral("orden"), QStringLiteral("fecha"),
            QStringLiteral("documento"), QStringLiteral("descripcion_documento"), QStringLiteral("linea"),
            QStringLiteral("cuenta"), QStringLiteral("nombre_cuenta"), QStringLiteral("descripcion"),
            QStringLiteral("debe"), QStringLiteral("haber")};
}

int n_lector_del_libro_diario::write(rt::Transaction& tr, const rt::DwDefinition& def, const rt::Args& args,
                                     rt::DwRowWriter& out) const
{
    Rango r;
    if (!rango(tr, def, args, &r))
        return -1;
    const rt::Value& empresa = r.empresa;
    if (!r.desde || !r.hasta)
        return 100;

    std::unordered_map<std::string, std::string> tipo;
    if (!tipos(tr, &tipo))
        return -1;
    // The accounts' codes and names, built once.
    std::unordered_map<std::string, std::uint32_t> cuenta_de;
    std::vector<std::pair<QString, QString>> cuentas;
    {
        rt::Statement st(tr, QStringLiteral("SELECT id_cuenta_contable, cuenta, nombre FROM cuentas_contables"));
        int rc = st.open();
        while (rc == 0 && (rc = st.fetch_raw()) == 0) {
            cuenta_de.emplace(std::string(st.raw_text(0)), std::uint32_t(cuentas.size()));
            cuentas.emplace_back(st.raw_is_null(1) ? QString() : QString::fromUtf8(st.raw_text(1)),
                                 st.raw_is_null(2) ? QString() : QString::fromUtf8(st.raw_text(2)));
        }
        if (rc != 100)
            return -1;
    }
    std::vector<std::pair<std::int32_t, rt::Value>> periodos;
    {
        rt::Statement st(tr, QStringLiteral("SELECT id_periodo_mensual, orden FROM v_periodos_ordenados "
                                            "WHERE idf_empresa = ? AND orden BETWEEN ? AND ? ORDER BY orden"));
        int rc = st.open({empresa, *r.desde, *r.hasta});
        while (rc == 0 && (rc = st.fetch_raw()) == 0)
            periodos.emplace_back(std::int32_t(st.raw_integer(1)), QString::fromUtf8(st.raw_text(0)));
        if (rc != 100)
            return -1;
    }

    const QString k_lineas = lineas_del_periodo("dd.idf_documento_contable, dd.linea, dd.idf_cuenta_contable, "
                                                "dd.descripcion, dd.debe, dd.haber, dd.id_detalle_de_documento");
    if (!en_centesimos(tr, k_lineas, {4, 5}))
        return -1;

    // Each period in turn: its documents and all their lines, read, looked up and put in order,
    // then written. The documents' texts lie apart from the lines': the documents are looked up
    // by views of theirs.
    struct DelPeriodo {
        Textos textos;
        Textos de_las_lineas;
        std::vector<Documento> documentos;
        std::vector<std::uint32_t> en_orden; // the documents, in the order they are printed
        std::vector<Linea> lineas;           // by document
    };
    const auto leer_periodo = [&](std::size_t n, DelPeriodo& p) {
        if (!leer_documentos(tr, periodos[n].second.to_string(), periodos[n].first, {}, tipo, p.documentos, p.textos))
            return false;
        const std::vector<Documento>& documentos = p.documentos;
        const Textos& textos = p.textos;
        p.en_orden.resize(documentos.size());
        for (std::uint32_t i = 0; i < documentos.size(); ++i)
            p.en_orden[i] = i;
        Indice documento_de;
        const auto clave = [&](std::uint32_t i) { return documentos[i].id; };
        documento_de.armar(textos, std::uint32_t(documentos.size()), clave);
        std::sort(p.en_orden.begin(), p.en_orden.end(), [&](std::uint32_t a, std::uint32_t b) {
            const Documento& da = documentos[a];
            const Documento& db = documentos[b];
            if (da.dia != db.dia)
                return da.dia < db.dia;
            if (da.secuencia != db.secuencia)
                return da.secuencia < db.secuencia;
            return textos.ver(da.id) < textos.ver(db.id);
        });

        rt::Statement lineas(tr, k_lineas);
        int rc = lineas.open({periodos[n].second, empresa});
        while (rc == 0 && (rc = lineas.fetch_raw()) == 0) {
            const std::uint32_t d = documento_de.buscar(textos, lineas.raw_text(0), clave);
            const auto c = cuenta_de.find(std::string(lineas.raw_text(2)));
            if (d == Indice::k_ninguno || c == cuenta_de.end())
                continue;
            Linea l;
            l.documento = d;
            l.linea = std::int32_t(lineas.raw_integer(1));
            l.cuenta = c->second;
            l.sin_descripcion = lineas.raw_is_null(3);
            if (!l.sin_descripcion)
                leer_descripcion(out, k_descripcion, lineas.raw_text(3), p.de_las_lineas, l);
            l.debe = lineas.raw_integer(4);
            l.haber = lineas.raw_integer(5);
            l.id = p.de_las_lineas.guardar(lineas.raw_text(6));
            p.lineas.push_back(l);
        }
        if (rc != 100)
            return false;
        std::sort(p.lineas.begin(), p.lineas.end(), [&](const Linea& a, const Linea& b) {
            if (a.documento != b.documento)
                return a.documento < b.documento;
            if (a.linea != b.linea)
                return a.linea < b.linea;
            return p.de_las_lineas.ver(a.id) < p.de_las_lineas.ver(b.id);
        });
        for (std::uint32_t i = 0; i < p.lineas.size(); ++i) {
            Documento& d = p.documentos[p.lineas[i].documento];
            if (d.lineas++ == 0)
                d.primera = i;
        }
        return true;
    };
    constexpr std::uint32_t k_nuevo = rt::DwRowWriter::k_none;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> cuenta_escrita(cuentas.size(), {k_nuevo, k_nuevo});
    for (std::size_t n = 0; n < periodos.size(); ++n) {
        DelPeriodo pieza;
        if (!leer_periodo(n, pieza))
            return -1;
        const std::int32_t orden = periodos[n].first;
        const Textos& textos = pieza.textos;
        const Textos& de_las_lineas = pieza.de_las_lineas;
        const std::vector<Documento>& documentos = pieza.documentos;
        const std::vector<Linea>& del_periodo = pieza.lineas;
        const std::vector<std::uint32_t>& orden_de_documentos = pieza.en_orden;
        for (const std::uint32_t k : orden_de_documentos) {
            const Documento& d = documentos[k];
            if (d.lineas == 0)
                continue;
            const QString id = textos.texto(d.id);
            const QString documento = textos.texto(d.numero);
            const QString descripcion = d.sin_descripcion ? QString() : textos.texto(d.descripcion);
            // The document's texts are written again by their numbers on its other lines.
            std::uint32_t id_escrito = k_nuevo, documento_escrito = k_nuevo, descripcion_escrita = k_nuevo;
            std::uint32_t en_la_linea = k_nuevo; // its description, in a line's place
            for (std::uint32_t i = d.primera; i < d.primera + d.lineas; ++i) {
                const Linea& l = del_periodo[i];
                const auto& [cuenta, nombre] = cuentas[l.cuenta];
                texto(out, id_escrito, id);
                out.integer(orden);
                out.date(d.dia);
                texto(out, documento_escrito, documento);
                texto_o_nulo(out, descripcion_escrita, descripcion);
                out.integer(l.linea);
                texto_o_nulo(out, cuenta_escrita[l.cuenta].first, cuenta);
                texto_o_nulo(out, cuenta_escrita[l.cuenta].second, nombre);
                if (l.descripcion_escrita != k_nuevo)
                    out.text_again(l.descripcion_escrita);
                else if (l.sin_descripcion)
                    texto_o_nulo(out, en_la_linea, descripcion);
                else
                    out.text(de_las_lineas.ver(l.descripcion));
                out.units(l.debe, k_escala);
                out.units(l.haber, k_escala);
                if (!out.row())
                    return 100;
            }
        }
    }
    return 100;
}
