#include "reports/n_lectura_del_libro_diario.h"

#include "db/Statement.h"
#include "db/Transaction.h"
#include "dw/DwRowWriter.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <string_view>

namespace {
constexpr int k_descripcion = 8; // among the report's columns
// The first part of the first period: this many documents, or the first day's when it has more.
constexpr int k_documentos_de_cabeza = 200;
// Each line with its document's columns: the join reads every document once, with its lines.
const char* const k_columnas = "d.id_documento_contable, d.fecha, d.numero, d.secuencia_mes_fiscal, "
                               "d.idf_tipo_de_documento, d.descripcion, dd.linea, dd.debe, dd.haber, "
                               "dd.descripcion, dd.id_detalle_de_documento, dd.idf_cuenta_contable";
constexpr n_lector_de_libros::ColumnasDeDocumento k_del_documento{0, 1, 2, 3, 4, 5};
constexpr int k_de_la_linea = 6;  // its line's columns, as n_lector_de_libros::leer_linea reads them
constexpr int k_de_la_cuenta = 11;
} // namespace

n_lectura_del_libro_diario::n_lectura_del_libro_diario(rt::Transaction& tr, const rt::DwDefinition& def,
                                                       const rt::Args& args, rt::DwRowWriter& out)
    : tr_(tr), def_(def), args_(args), out_(out)
{
}

int n_lectura_del_libro_diario::leer()
{
    if (!L::rango(tr_, def_, args_, &rango_))
        return -1;
    if (!rango_.desde || !rango_.hasta)
        return 100;
    if (!contexto())
        return -1;
    if (periodos_.empty())
        return 100;
    // The first period in two parts, its first few hundred documents first: the first page.
    std::vector<L::Dias> partes(1);
    if (!L::dias_siguientes(tr_, periodos_[0].second, std::nullopt, k_documentos_de_cabeza, &partes[0]))
        return -1;
    if (partes[0].hasta)
        partes.push_back({partes[0].hasta, std::nullopt});
    {
        Periodo cabeza;
        if (!leer_periodo(0, partes[0], cabeza))
            return -1;
        if (!escribir(cabeza))
            return 100;
    }
    const std::optional<L::Dias> resto_del_primero =
        partes.size() > 1 ? std::optional<L::Dias>(partes[1]) : std::nullopt;
    if (periodos_.size() == 1 && !resto_del_primero)
        return 100;
    bool todo = false;
    if (!L::todo_en_el_rango(tr_, rango_.empresa, *rango_.desde - 1, *rango_.hasta, &todo))
        return -1;
    if (todo)
        return por_tramos(resto_del_primero);
    for (std::size_t n = 0; n < periodos_.size(); ++n) {
        if (n == 0 && !resto_del_primero)
            continue;
        Periodo p;
        if (!leer_periodo(n, n == 0 ? *resto_del_primero : L::Dias{}, p))
            return -1;
        if (!escribir(p))
            return 100;
    }
    return 100;
}

// The periods read hold every document of the company: their documents are read period by
// period and all its lines in ranges of their keys, each to its period (the first period's
// only after the days the head wrote, `resto_del_primero`, if any); then written period by period.
int n_lectura_del_libro_diario::por_tramos(const std::optional<L::Dias>& resto_del_primero)
{
    std::vector<Periodo> periodos(periodos_.size());
    // Every document's key, found by the line: where it lies (period, place).
    Textos claves;
    std::vector<L::Trozo> clave_de;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> lugar;
    for (std::size_t n = 0; n < periodos_.size(); ++n) {
        if (n == 0 && !resto_del_primero)
            continue;
        Periodo& p = periodos[n];
        p.orden = periodos_[n].first;
        if (!L::leer_documentos(tr_, periodos_[n].second, p.orden, {}, tipos_, p.documentos, p.textos,
                                n == 0 ? *resto_del_primero : L::Dias{}))
            return -1;
        for (std::uint32_t k = 0; k < p.documentos.size(); ++k) {
            clave_de.push_back(claves.guardar(p.textos.ver(p.documentos[k].id)));
            lugar.emplace_back(std::uint32_t(n), k);
        }
    }
    const auto clave = [&](std::uint32_t i) { return clave_de[i]; };
    L::Indice documento_de;
    documento_de.armar(claves, std::uint32_t(clave_de.size()), clave);
    const bool leidas = L::lineas_por_tramos(tr_, rango_.empresa, [&](const rt::Statement& st) {
        const std::uint32_t i = documento_de.buscar(claves, st.raw_text(0), clave);
        if (i == L::Indice::k_ninguno)
            return; // voided, of an unknown type, outside the range or written by the head
        const auto c = cuenta_de_.find(std::string(st.raw_text(6)));
        if (c == cuenta_de_.end())
            return;
        Periodo& p = periodos[lugar[i].first];
        p.lineas.push_back(L::leer_linea(out_, k_descripcion, st, 1, lugar[i].second, p.de_las_lineas));
        p.lineas.back().cuenta = c->second;
    });
    if (!leidas)
        return -1;
    for (Periodo& p : periodos) {
        ordenar(p);
        if (!escribir(p))
            return 100;
        p = Periodo(); // written: what it held goes back before the next is written
    }
    return 100;
}

bool n_lectura_del_libro_diario::contexto()
{
    if (!L::tipos(tr_, &tipos_))
        return false;
    {
        rt::Statement st(tr_, QStringLiteral("SELECT id_cuenta_contable, cuenta, nombre FROM cuentas_contables"));
        int rc = st.open();
        while (rc == 0 && (rc = st.fetch_raw()) == 0) {
            cuenta_de_.emplace(std::string(st.raw_text(0)), std::uint32_t(cuentas_.size()));
            cuentas_.emplace_back(st.raw_is_null(1) ? QString() : QString::fromUtf8(st.raw_text(1)),
                                  st.raw_is_null(2) ? QString() : QString::fromUtf8(st.raw_text(2)));
        }
        if (rc != 100)
            return false;
    }
    cuenta_escrita_.assign(cuentas_.size(), {k_nuevo, k_nuevo});
    rt::Statement st(tr_, QStringLiteral("SELECT id_periodo_mensual, orden FROM v_periodos_ordenados "
                                         "WHERE idf_empresa = ? AND orden BETWEEN ? AND ? ORDER BY orden"));
    int rc = st.open({rango_.empresa, *rango_.desde, *rango_.hasta});
    while (rc == 0 && (rc = st.fetch_raw()) == 0)
        periodos_.emplace_back(std::int32_t(st.raw_integer(1)), QString::fromUtf8(st.raw_text(0)));
    if (rc != 100)
        return false;
    return L::en_centesimos(tr_, L::lineas_del_periodo(k_columnas), {k_de_la_linea + 1, k_de_la_linea + 2});
}

// A period's lines on the days `dias`, each with its document, in print order (ordenar()).
bool n_lectura_del_libro_diario::leer_periodo(std::size_t n, const L::Dias& dias, Periodo& p)
{
    p.orden = periodos_[n].first;
    if (!lineas(n, dias, p))
        return false;
    ordenar(p);
    return true;
}

// The documents in print order (date, sequence, key), their lines grouped by document in line
// and key order.
void n_lectura_del_libro_diario::ordenar(Periodo& p)
{
    p.en_orden.resize(p.documentos.size());
    std::iota(p.en_orden.begin(), p.en_orden.end(), 0U);
    std::sort(p.en_orden.begin(), p.en_orden.end(), [&](std::uint32_t a, std::uint32_t b) {
        const L::Documento& da = p.documentos[a];
        const L::Documento& db = p.documentos[b];
        if (da.dia != db.dia)
            return da.dia < db.dia;
        if (da.secuencia != db.secuencia)
            return da.secuencia < db.secuencia;
        return p.textos.ver(da.id) < p.textos.ver(db.id);
    });
    std::sort(p.lineas.begin(), p.lineas.end(), [&](const L::Linea& a, const L::Linea& b) {
        if (a.documento != b.documento)
            return a.documento < b.documento;
        if (a.linea != b.linea)
            return a.linea < b.linea;
        return p.de_las_lineas.ver(a.id) < p.de_las_lineas.ver(b.id);
    });
    for (std::uint32_t i = 0; i < p.lineas.size(); ++i) {
        L::Documento& d = p.documentos[p.lineas[i].documento];
        if (d.lineas++ == 0)
            d.primera = i;
    }
}

bool n_lectura_del_libro_diario::lineas(std::size_t n, const L::Dias& dias, Periodo& p)
{
    // A document's lines come one after another as the join reads them: the last document is
    // looked at before the map.
    std::unordered_map<std::string, std::uint32_t> documento_de;
    std::string ultima_clave;
    std::uint32_t ultimo = L::Indice::k_ninguno;
    bool alguno = false;
    rt::Statement st(tr_, L::lineas_del_periodo(k_columnas, dias));
    rt::Args args{periodos_[n].second, rango_.empresa};
    dias.parametros(args);
    int rc = st.open(args);
    while (rc == 0 && (rc = st.fetch_raw()) == 0) {
        const std::string_view clave = st.raw_text(0);
        if (!alguno || clave != ultima_clave) {
            alguno = true;
            ultima_clave = clave;
            auto [d, nuevo] = documento_de.try_emplace(ultima_clave, std::uint32_t(p.documentos.size()));
            if (nuevo) {
                L::Documento doc;
                if (L::leer_documento(st, k_del_documento, tipos_, p.textos, &doc)) {
                    doc.orden = p.orden;
                    p.documentos.push_back(doc);
                } else {
                    d->second = L::Indice::k_ninguno; // of an unknown type: the database's join leaves it out
                }
            }
            ultimo = d->second;
        }
        const auto c = cuenta_de_.find(std::string(st.raw_text(k_de_la_cuenta)));
        if (ultimo == L::Indice::k_ninguno || c == cuenta_de_.end())
            continue;
        p.lineas.push_back(L::leer_linea(out_, k_descripcion, st, k_de_la_linea, ultimo, p.de_las_lineas));
        p.lineas.back().cuenta = c->second;
    }
    return rc == 100;
}

bool n_lectura_del_libro_diario::escribir(const Periodo& p)
{
    for (const std::uint32_t k : p.en_orden)
        if (p.documentos[k].lineas > 0 && !escribir_documento(p, p.documentos[k]))
            return false;
    return true;
}

// A document's lines; its texts are written again by their numbers on its other lines.
bool n_lectura_del_libro_diario::escribir_documento(const Periodo& p, const L::Documento& d)
{
    const std::string_view id = p.textos.ver(d.id);
    const std::string_view documento = p.textos.ver(d.numero);
    const std::string_view descripcion = d.sin_descripcion ? std::string_view() : p.textos.ver(d.descripcion);
    // The document's description, or null without one.
    const auto del_documento = [&](std::uint32_t& numero) {
        if (d.sin_descripcion)
            out_.null();
        else
            L::texto(out_, numero, descripcion);
    };
    std::uint32_t id_escrito = k_nuevo, documento_escrito = k_nuevo, descripcion_escrita = k_nuevo;
    std::uint32_t en_la_linea = k_nuevo; // its description, in a line's place
    for (std::uint32_t i = d.primera; i < d.primera + d.lineas; ++i) {
        const L::Linea& l = p.lineas[i];
        const auto& [cuenta, nombre] = cuentas_[l.cuenta];
        L::texto(out_, id_escrito, id);
        out_.integer(p.orden);
        out_.date(d.dia);
        L::texto(out_, documento_escrito, documento);
        del_documento(descripcion_escrita);
        out_.integer(l.linea);
        L::texto_o_nulo(out_, cuenta_escrita_[l.cuenta].first, cuenta);
        L::texto_o_nulo(out_, cuenta_escrita_[l.cuenta].second, nombre);
        if (l.descripcion_escrita != k_nuevo)
            out_.text_again(l.descripcion_escrita);
        else if (l.sin_descripcion)
            del_documento(en_la_linea);
        else
            out_.text(p.de_las_lineas.ver(l.descripcion));
        out_.units(l.debe, L::k_escala);
        out_.units(l.haber, L::k_escala);
        if (!out_.row())
            return false;
    }
    return true;
}
