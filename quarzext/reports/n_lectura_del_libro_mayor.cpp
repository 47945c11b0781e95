#include "reports/n_lectura_del_libro_mayor.h"

#include "db/Statement.h"
#include "db/Transaction.h"
#include "dw/DwDefinition.h"
#include "dw/DwRowWriter.h"
#include "threads/OrderedWork.h"

#include <algorithm>
#include <atomic>
#include <numeric>
#include <string_view>

namespace {
// Among the columns.
constexpr int k_documento = 5;
constexpr int k_descripcion = 7;
constexpr int k_id_documento = 11;
// The head reads accounts until it has written this many lines (a few pages), or read this
// many, of other periods too, from the accounts' indexes.
constexpr std::size_t k_lineas_de_cabeza = 500;
constexpr std::size_t k_leidas_de_cabeza = 50000;
// Until it has written about a page, the head reads an account's lines of the first period by
// its documents' dates, this many documents at a time (or a day's), in at most so many parts
// (unless the rest is read in one pass with the other accounts); the rest of the account then
// by its index.
constexpr std::size_t k_lineas_de_pagina = 60;
constexpr int k_documentos_por_parte = 400;
constexpr std::size_t k_partes_de_cabeza = 4;
// A line with its document: the columns the head reads (`d` the documents, `dd` the lines).
const QString k_lineas_con_documentos = QStringLiteral(
    "SELECT dd.idf_documento_contable, dd.linea, dd.debe, dd.haber, dd.descripcion, dd.id_detalle_de_documento, "
    "d.idf_periodo_mensual, d.fecha, d.numero, d.secuencia_mes_fiscal, d.idf_tipo_de_documento, d.descripcion, "
    "d.idf_empresa");
constexpr int k_cuenta_de_la_linea = 13;
constexpr std::size_t k_lineas_por_unidad = 8192;

// A line without a description of its own, not numbered when read, shows its document's.
bool con_la_del_documento(const n_lector_de_libros::Linea& l, const n_lector_de_libros::Documento& d)
{
    return l.descripcion_escrita == rt::DwRowWriter::k_none && l.sin_descripcion && !d.sin_descripcion;
}

// A document's text, written once and then again by the number it took.
void de_documento(rt::DwRowWriter& w, std::uint32_t& numero, std::string_view t)
{
    std::atomic_ref<std::uint32_t> n(numero);
    if (const std::uint32_t hecho = n.load(std::memory_order_relaxed); hecho != rt::DwRowWriter::k_none)
        w.text_again(hecho);
    else
        n.store(w.text(t), std::memory_order_relaxed);
}
} // namespace

n_lectura_del_libro_mayor::n_lectura_del_libro_mayor(rt::Transaction& tr, const rt::DwDefinition& def,
                                                     const rt::Args& args, rt::DwRowWriter& out, bool por_fecha)
    : tr_(tr), def_(def), args_(args), out_(out), por_fecha_(por_fecha)
{
}

int n_lectura_del_libro_mayor::leer()
{
    if (!contexto())
        return -1;
    casi_todas_ = rango_.hasta && cuentas_.size() * 2 >= std::size_t(de_la_empresa_);
    if (por_fecha_ && !L::primer_dia_de_los_siguientes(tr_, periodos_, &siguientes_desde_))
        return -1;
    if (const int rc = cabeza(); rc != 0)
        return rc;
    if (primeras_ == cuentas_.size())
        return 100;
    if (!documentos())
        return -1;
    if (!casi_todas_)
        return cuentas_una_a_una();
    // Most of the accounts (the user's range runs from the first to the last as a rule): the
    // lines are read in one pass and each goes to its account. Reading account by account
    // would walk the pages of the large accounts' lines once per account, and every year.
    bool todo = false;
    if (!L::todo_en_el_rango(tr_, rango_.empresa, orden_base_, *rango_.hasta, &todo))
        return -1;
    por_cuenta_.resize(cuentas_.size());
    if (!(todo ? L::lineas_por_tramos(tr_, rango_.empresa, [this](const rt::Statement& st) { tomar_linea(st); })
               : lineas_por_periodos()))
        return -1;
    de_las_lineas_.ajustar(); // kept until the last row too
    return escribir_todas();
}

// --- 1. the context

bool n_lectura_del_libro_mayor::contexto()
{
    if (!L::rango(tr_, def_, args_, &rango_))
        return false;
    la_empresa_ = rango_.empresa.to_string().toStdString();
    if (rango_.desde) {
        rt::Statement st(tr_, QStringLiteral("SELECT FIRST 1 o.id_periodo_mensual, o.orden FROM saldos_al_dia s "
                                             "JOIN v_periodos_ordenados o ON o.id_periodo_mensual = s.idf_periodo_mensual "
                                             "WHERE s.empresa_del_periodo = ? AND o.orden < ? ORDER BY o.orden DESC"));
        if (st.execute({rango_.empresa, *rango_.desde}, {rt::Into(base_), rt::Into(orden_base_)}) < 0)
            return false;
    }
    if (!L::tipos(tr_, &tipos_))
        return false;
    if (!base_.isNull()) {
        rt::Statement st(tr_, QStringLiteral("SELECT idf_cuenta_contable, saldo FROM saldos_de_cuentas WHERE idf_periodo_mensual = ?"));
        if (!L::en_centesimos(tr_, st, {1}))
            return false;
        int rc = st.open({base_});
        while (rc == 0 && (rc = st.fetch_raw()) == 0)
            if (!st.raw_is_null(1))
                guardado_.emplace(std::string(st.raw_text(0)), st.raw_integer(1));
        if (rc != 100)
            return false;
    }
    return periodos_y_cuentas();
}

bool n_lectura_del_libro_mayor::periodos_y_cuentas()
{
    if (rango_.hasta) {
        rt::Statement st(tr_, QStringLiteral("SELECT id_periodo_mensual, orden FROM v_periodos_ordenados "
                                             "WHERE idf_empresa = ? AND orden > ? AND orden <= ? ORDER BY orden"));
        int rc = st.open({rango_.empresa, orden_base_, *rango_.hasta});
        while (rc == 0 && (rc = st.fetch_raw()) == 0) {
            periodos_.emplace_back(std::int32_t(st.raw_integer(1)), QString::fromUtf8(st.raw_text(0)));
            orden_de_periodo_.emplace(std::string(st.raw_text(0)), std::int32_t(st.raw_integer(1)));
        }
        if (rc != 100)
            return false;
        rt::Statement cuantas(tr_, QStringLiteral("SELECT COUNT(*) FROM cuentas_contables WHERE idf_empresa = ?"));
        if (cuantas.execute({rango_.empresa}, {rt::Into(de_la_empresa_)}) < 0)
            return false;
    }
    const rt::Value inicial = L::argumento(def_, args_, "cuenta_inicial");
    const rt::Value final_ = L::argumento(def_, args_, "cuenta_final");
    rt::Statement st(tr_, QStringLiteral(
        "SELECT cu.id_cuenta_contable, cu.cuenta, cu.nombre FROM cuentas_contables cu WHERE cu.idf_empresa = ? "
        "AND (COALESCE(CAST(? AS VARCHAR(40)), '') = '' OR cu.cuenta >= ?) "
        "AND (COALESCE(CAST(? AS VARCHAR(40)), '') = '' OR cu.cuenta <= ?) ORDER BY cu.cuenta"));
    int rc = st.open({rango_.empresa, inicial, inicial, final_, final_});
    while (rc == 0 && (rc = st.fetch_raw()) == 0) {
        cuenta_de_.emplace(std::string(st.raw_text(0)), std::uint32_t(cuentas_.size()));
        cuentas_.push_back({std::string(st.raw_text(0)), QString::fromUtf8(st.raw_text(1)),
                            QString::fromUtf8(st.raw_text(2))});
    }
    return rc == 100;
}

// --- 2. the head

int n_lectura_del_libro_mayor::cabeza()
{
    std::size_t escritas = 0, leidas = 0;
    while (primeras_ < cuentas_.size() && escritas < k_lineas_de_cabeza && leidas < k_leidas_de_cabeza) {
        if (const int rc = cuenta_de_cabeza(primeras_, escritas, leidas); rc != 0)
            return rc;
        if (parcial_)
            break; // the rest of it comes with the other accounts
        ++primeras_;
    }
    std::vector<Parte>().swap(partes_); // the first days' lines of accounts the head did not reach
    // What the head wrote shows now, not with the first block of the rest.
    return out_.flush() ? 0 : 100;
}

// One account of the head, its first days first while the page is not full: -1 on a database
// error, 100 once the rows are no longer wanted, else 0.
int n_lectura_del_libro_mayor::cuenta_de_cabeza(std::size_t cuenta, std::size_t& escritas, std::size_t& leidas)
{
    const Cuenta& cu = cuentas_[cuenta];
    bool escrita = false; // some of its rows
    dias_escritos_ = 0;
    if (escritas < k_lineas_de_pagina)
        if (const int rc = primeros_dias(cuenta, escrita, escritas, leidas); rc != 0)
            return rc;
    // The page is full: when the lines of all accounts are read in one pass after the head,
    // the rest of this one comes with them rather than from its index (the first accounts,
    // cash and banks, hold a large share of the year's lines).
    if (escrita && escritas >= k_lineas_de_pagina && casi_todas_) {
        parcial_ = true;
        escritos_del_parcial_ = L::Dias{std::nullopt, partes_[dias_escritos_ - 1].dias.hasta};
        return 0;
    }
    Documentos docs;
    Lineas lineas;
    Textos textos;
    if (!cuenta_con_sus_documentos(cuenta, docs, lineas, textos, leidas))
        return -1;
    ordenar(docs, lineas, textos);
    Plan p = planear(cu, docs, lineas);
    if (escrita) { // its previous balance went before its first days
        p.antes = false;
        p.despues = !rango_.desde;
    }
    if (!filas(out_, cu, docs, lineas, {p.primera, lineas.size(), p.antes, p.despues, p.anterior}, textos))
        return 100;
    escritas += lineas.size();
    return 0;
}

// The account's lines of the first period's first days, part by part until about a page is
// written, each part written and shown at once. Only when no period before the range is read:
// those lines would add to the previous balance shown before them. As cuenta_de_cabeza().
int n_lectura_del_libro_mayor::primeros_dias(std::size_t cuenta, bool& escrita, std::size_t& escritas,
                                             std::size_t& leidas)
{
    if (periodos_.empty() || (rango_.desde && periodos_.front().first < *rango_.desde))
        return 0;
    const Cuenta& cu = cuentas_[cuenta];
    // An account without lines (the accounts that add up others come first) reads no part.
    std::int32_t alguna = 0;
    rt::Statement st(tr_, QStringLiteral("SELECT COUNT(*) FROM rdb$database WHERE EXISTS (SELECT 1 FROM detalles_de_documentos "
                                         "WHERE idf_empresa = ? AND idf_cuenta_contable = ?)"));
    if (st.execute({rango_.empresa, QString::fromStdString(cu.id)}, {rt::Into(alguna)}) < 0)
        return -1;
    if (alguna == 0)
        return 0;
    std::size_t suyas = 0;
    // Parts go on until the page is full when the rest of the account is left to the one
    // pass over all lines: reading them costs less than its index would.
    for (std::size_t k = 0; (k < k_partes_de_cabeza || casi_todas_) && suyas < k_lineas_de_pagina; ++k) {
        if (k == partes_.size()) {
            if (k > 0 && !partes_.back().dias.hasta)
                break; // the period's end
            if (!leer_parte(k > 0 ? partes_.back().dias.hasta : std::nullopt, leidas))
                return -1;
        }
        Parte& parte = partes_[k];
        // By dates, a later period's document may come before the part's last day.
        if (siguientes_desde_ && (!parte.dias.hasta || *parte.dias.hasta >= *siguientes_desde_))
            break;
        dias_escritos_ = k + 1;
        Lineas lineas;
        for (const Linea& l : parte.lineas)
            if (l.cuenta == cuenta)
                lineas.push_back(l);
        if (lineas.empty())
            continue;
        ordenar(parte.docs, lineas, parte.textos);
        const Plan p = planear(cu, parte.docs, lineas);
        if (!filas(out_, cu, parte.docs, lineas, {0, lineas.size(), !escrita && p.antes, false, p.anterior},
                   parte.textos)
            || !out_.flush())
            return 100;
        escrita = true;
        suyas += lineas.size();
        escritas += lineas.size();
    }
    return 0;
}

// The next part of the first period's first days, after the day `despues`: its documents and
// the lines of every account read, kept for the head's other accounts.
bool n_lectura_del_libro_mayor::leer_parte(std::optional<std::int32_t> despues, std::size_t& leidas)
{
    Parte& parte = partes_.emplace_back();
    if (!L::dias_siguientes(tr_, periodos_.front().second, despues, k_documentos_por_parte, &parte.dias))
        return false;
    // The documents lead by their dates: an account's index would read its year.
    rt::Statement st(tr_, k_lineas_con_documentos
                              + QStringLiteral(", dd.idf_cuenta_contable FROM documentos_contables d "
                                               "JOIN detalles_de_documentos dd ON dd.idf_documento_contable = d.id_documento_contable "
                                               "WHERE d.idf_periodo_mensual = ? AND dd.idf_empresa = ? "
                                               "AND d.estado_del_documento = 'A'")
                              + parte.dias.condicion("d.fecha"));
    if (!L::en_centesimos(tr_, st, {2, 3}))
        return false;
    rt::Args args{periodos_.front().second, rango_.empresa};
    parte.dias.parametros(args);
    return con_sus_documentos(st, st.open(args), nullptr, parte.docs, parte.lineas, parte.textos, leidas);
}

bool n_lectura_del_libro_mayor::cuenta_con_sus_documentos(std::size_t cuenta, Documentos& docs,
                                                          Lineas& lineas, Textos& textos,
                                                          std::size_t& leidas)
{
    if (periodos_.empty())
        return true;
    rt::Statement st(tr_, k_lineas_con_documentos
                              + QStringLiteral(" FROM detalles_de_documentos dd JOIN documentos_contables d "
                                               "ON d.id_documento_contable = dd.idf_documento_contable "
                                               "WHERE dd.idf_empresa = ? AND dd.idf_cuenta_contable = ? "
                                               "AND d.estado_del_documento = 'A'"));
    if (!L::en_centesimos(tr_, st, {2, 3}))
        return false;
    // What the head wrote of the first period's days.
    const L::Dias escritos = dias_escritos_ == 0 ? L::Dias{} : L::Dias{std::nullopt, partes_[dias_escritos_ - 1].dias.hasta};
    return con_sus_documentos(st, st.open({rango_.empresa, QString::fromStdString(cuentas_[cuenta].id)}),
                              dias_escritos_ == 0 ? nullptr : &escritos, docs, lineas, textos, leidas);
}

// The lines `st` gives (k_lineas_con_documentos, then their account's key when `lineas` are of
// several), each with its document, but those of the first period's days `escritos`.
bool n_lectura_del_libro_mayor::con_sus_documentos(rt::Statement& st, int rc, const L::Dias* escritos,
                                                   Documentos& docs, Lineas& lineas, Textos& textos,
                                                   std::size_t& leidas)
{
    const bool con_cuenta = st.columns().size() > k_cuenta_de_la_linea;
    std::unordered_map<std::string, std::uint32_t> visto;
    while (rc == 0 && (rc = st.fetch_raw()) == 0) {
        ++leidas;
        const auto p = orden_de_periodo_.find(std::string(st.raw_text(6)));
        if (p == orden_de_periodo_.end() || st.raw_text(12) != la_empresa_)
            continue; // outside the periods read, or another company's document
        if (escritos && p->second == periodos_.front().first && escritos->contiene(std::int32_t(st.raw_julian_day(7))))
            continue;
        std::uint32_t cuenta = 0;
        if (con_cuenta) {
            const auto c = cuenta_de_.find(std::string(st.raw_text(k_cuenta_de_la_linea)));
            if (c == cuenta_de_.end())
                continue; // an account outside the range
            cuenta = c->second;
        }
        auto [d, nuevo] = visto.try_emplace(std::string(st.raw_text(0)), std::uint32_t(docs.lista.size()));
        if (nuevo) {
            L::Documento doc;
            if (!L::leer_documento(st, {0, 7, 8, 9, 10, 11}, tipos_, docs.textos, &doc)) {
                d->second = L::Indice::k_ninguno; // of an unknown type: the database's join leaves it out
                continue;
            }
            doc.orden = p->second;
            docs.lista.push_back(doc);
        }
        if (d->second != L::Indice::k_ninguno) {
            lineas.push_back(leer_linea(st, d->second, textos));
            lineas.back().cuenta = cuenta;
        }
    }
    if (rc != 100)
        return false;
    // The documents in print order, the lines following them.
    const std::vector<L::Documento> leidos = std::move(docs.lista);
    std::vector<std::uint32_t> orden(leidos.size());
    std::iota(orden.begin(), orden.end(), 0U);
    std::sort(orden.begin(), orden.end(),
              [&](std::uint32_t a, std::uint32_t b) { return antes(docs.textos, leidos[a], leidos[b]); });
    std::vector<std::uint32_t> lugar(leidos.size());
    docs.lista.clear();
    for (std::uint32_t k = 0; k < orden.size(); ++k) {
        lugar[orden[k]] = k;
        docs.lista.push_back(leidos[orden[k]]);
    }
    for (Linea& l : lineas)
        l.documento = lugar[l.documento];
    docs.clasificar();
    return true;
}

// --- 3. documents and lines

bool n_lectura_del_libro_mayor::antes(const Textos& textos, const L::Documento& x, const L::Documento& y) const
{
    if (por_fecha_) {
        // The lines before the range only add up the previous balance: they stay first.
        const bool previa_x = rango_.desde && x.orden < *rango_.desde;
        const bool previa_y = rango_.desde && y.orden < *rango_.desde;
        if (previa_x != previa_y)
            return previa_x;
        if (x.dia != y.dia)
            return x.dia < y.dia;
    }
    if (x.orden != y.orden)
        return x.orden < y.orden;
    if (x.dia != y.dia)
        return x.dia < y.dia;
    return L::antes_en_el_dia(textos, x, y);
}

void n_lectura_del_libro_mayor::Documentos::clasificar()
{
    numero.assign(lista.size(), k_nuevo);
    id.assign(lista.size(), k_nuevo);
    descripcion.resize(lista.size());
    for (std::size_t i = 0; i < lista.size(); ++i)
        descripcion[i] = lista[i].descripcion_escrita;
    rango.assign(lista.size(), 0);
    for (std::size_t i = 1; i < lista.size(); ++i) {
        const L::Documento& a = lista[i - 1];
        const L::Documento& b = lista[i];
        const bool igual = a.orden == b.orden && a.dia == b.dia && textos.ver(a.numero) == textos.ver(b.numero);
        rango[i] = rango[i - 1] + (igual ? 0 : 1);
    }
}

void n_lectura_del_libro_mayor::Documentos::indexar()
{
    indice.armar(textos, std::uint32_t(lista.size()), [this](std::uint32_t i) { return lista[i].id; });
}

std::uint32_t n_lectura_del_libro_mayor::Documentos::buscar(std::string_view clave) const
{
    return indice.buscar(textos, clave, [this](std::uint32_t i) { return lista[i].id; });
}

// Every period's documents, in print order within it (date, then number): the periods come
// in theirs.
bool n_lectura_del_libro_mayor::documentos()
{
    // Rows written on helpers number their documents' descriptions there, unit by unit: here
    // they would wait for the lines' read.
    const bool aparte = casi_todas_ && L::ayudantes() > 0 && out_.can_write_apart();
    const L::DescripcionEscrita escrita = aparte ? L::DescripcionEscrita{nullptr, -1} : L::DescripcionEscrita{&out_, k_descripcion};
    for (const auto& [orden, periodo] : periodos_) {
        const std::size_t desde = docs_.lista.size();
        if (!L::leer_documentos(tr_, periodo, orden, la_empresa_, tipos_, docs_.lista, docs_.textos, {}, escrita))
            return false;
        std::sort(docs_.lista.begin() + std::ptrdiff_t(desde), docs_.lista.end(),
                  [&](const L::Documento& a, const L::Documento& b) {
                      if (a.dia != b.dia)
                          return a.dia < b.dia;
                      return L::antes_en_el_dia(docs_.textos, a, b);
                  });
    }
    const auto por_su_fecha = [&](const L::Documento& a, const L::Documento& b) { return antes(docs_.textos, a, b); };
    if (por_fecha_ && !std::is_sorted(docs_.lista.begin(), docs_.lista.end(), por_su_fecha))
        std::sort(docs_.lista.begin(), docs_.lista.end(), por_su_fecha); // one dated outside its period
    // What their growth left spare goes before the lines come: the documents are kept until
    // the last row.
    docs_.lista.shrink_to_fit();
    docs_.textos.ajustar();
    docs_.clasificar();
    docs_.indexar();
    doc_anterior_ = docs_.buscar(clave_anterior_);
    return true;
}

// Each period's lines, by its documents, when the periods read do not hold every document of
// the company (else they are read in ranges of their keys: n_lector_de_libros::lineas_por_tramos).
bool n_lectura_del_libro_mayor::lineas_por_periodos()
{
    const QString k_lineas = L::lineas_del_periodo("dd.idf_documento_contable, dd.linea, dd.debe, dd.haber, "
                                                   "dd.descripcion, dd.id_detalle_de_documento, dd.idf_cuenta_contable");
    if (!L::en_centesimos(tr_, k_lineas, {2, 3}))
        return false;
    for (const auto& [orden, periodo] : periodos_) {
        rt::Statement lineas(tr_, k_lineas);
        int rc = lineas.open({periodo, rango_.empresa});
        while (rc == 0 && (rc = lineas.fetch_raw()) == 0)
            tomar_linea(lineas);
        if (rc != 100)
            return false;
    }
    return true;
}

// The line `lineas` holds (document's key, line, debe, haber, description, key, account), to
// its account, unless the head wrote it.
void n_lectura_del_libro_mayor::tomar_linea(const rt::Statement& lineas)
{
    // A document's lines come together: its key is looked up once.
    if (const std::string_view clave = lineas.raw_text(0); clave != clave_anterior_) {
        doc_anterior_ = docs_.buscar(clave);
        clave_anterior_.assign(clave);
    }
    const std::uint32_t d = doc_anterior_;
    const auto c = cuenta_de_.find(std::string(lineas.raw_text(6)));
    if (d == L::Indice::k_ninguno || c == cuenta_de_.end() || c->second < primeras_)
        return; // voided, of an unknown type, of an account outside the range or written
    if (parcial_ && c->second == primeras_ && escrita_en_la_cabeza(docs_.lista[d]))
        return;
    Linea l = leer_linea(lineas, d, de_las_lineas_);
    l.cuenta = c->second;
    por_cuenta_[c->second].push_back(l);
}

// A few accounts: each one's lines by its index, sorted and written before the next is read.
int n_lectura_del_libro_mayor::cuentas_una_a_una()
{
    const QString k_lineas = QStringLiteral(
        "SELECT idf_documento_contable, linea, debe, haber, descripcion, id_detalle_de_documento "
        "FROM detalles_de_documentos WHERE idf_empresa = ? AND idf_cuenta_contable = ?");
    if (!L::en_centesimos(tr_, k_lineas, {2, 3}))
        return -1;
    for (std::size_t i = primeras_; i < cuentas_.size(); ++i) {
        Lineas lineas;
        Textos textos;
        if (rango_.hasta) {
            rt::Statement st(tr_, k_lineas);
            int rc = st.open({rango_.empresa, QString::fromStdString(cuentas_[i].id)});
            while (rc == 0 && (rc = st.fetch_raw()) == 0) {
                const std::uint32_t d = docs_.buscar(st.raw_text(0));
                if (d != L::Indice::k_ninguno) // else voided, or outside the range
                    lineas.push_back(leer_linea(st, d, textos));
            }
            if (rc != 100)
                return -1;
        }
        ordenar(docs_, lineas, textos);
        if (!escribir(out_, cuentas_[i], docs_, lineas, textos, planear(cuentas_[i], docs_, lineas)))
            return 100;
    }
    return 100;
}

// A line as read from `st` (its document's key, line, debe, haber, description and key
// first), its document `documento` and its texts kept in `textos`.
n_lector_de_libros::Linea n_lectura_del_libro_mayor::leer_linea(const rt::Statement& st, std::uint32_t documento,
                                                                 Textos& textos) const
{
    return L::leer_linea(out_, k_descripcion, st, 1, documento, textos);
}

// --- 4. order and plan

// An account's lines in print order; the line's and its document's keys make it total.
void n_lectura_del_libro_mayor::ordenar(const Documentos& docs, Lineas& lineas, const Textos& textos) const
{
    std::sort(lineas.begin(), lineas.end(), [&](const Linea& a, const Linea& b) {
        if (docs.rango[a.documento] != docs.rango[b.documento])
            return docs.rango[a.documento] < docs.rango[b.documento];
        if (a.linea != b.linea)
            return a.linea < b.linea;
        if (a.documento != b.documento)
            return docs.textos.ver(docs.lista[a.documento].id) < docs.textos.ver(docs.lista[b.documento].id);
        return textos.ver(a.id) < textos.ver(b.id);
    });
}

// Whether the head wrote the lines of document `d` of the account it left half written.
bool n_lectura_del_libro_mayor::escrita_en_la_cabeza(const L::Documento& d) const
{
    return d.orden == periodos_.front().first && escritos_del_parcial_.contiene(d.dia);
}

// As planear(), for account `i` of those after the head: the previous balance of the one the
// head left half written went before its first days.
n_lectura_del_libro_mayor::Plan n_lectura_del_libro_mayor::plan_de(std::size_t i) const
{
    Plan p = planear(cuentas_[i], docs_, por_cuenta_[i]);
    if (parcial_ && i == primeras_) {
        p.antes = false;
        p.despues = !rango_.desde;
    }
    return p;
}

n_lectura_del_libro_mayor::Plan n_lectura_del_libro_mayor::planear(const Cuenta& cu, const Documentos& docs,
                                                                   const Lineas& lineas) const
{
    Plan p;
    const auto g = guardado_.find(cu.id);
    p.anterior = g == guardado_.end() ? 0 : g->second;
    const bool algo = !lineas.empty() || g != guardado_.end();
    if (rango_.desde) {
        for (; p.primera < lineas.size() && docs.lista[lineas[p.primera].documento].orden < *rango_.desde; ++p.primera)
            p.anterior += lineas[p.primera].debe - lineas[p.primera].haber;
        p.antes = algo;
    } else {
        p.despues = algo;
    }
    return p;
}

// --- 5. writing

bool n_lectura_del_libro_mayor::escribir(rt::DwRowWriter& w, const Cuenta& cu, Documentos& docs,
                                         const Lineas& lineas, const Textos& textos, const Plan& p)
{
    return filas(w, cu, docs, lineas, {p.primera, lineas.size(), p.antes, p.despues, p.anterior}, textos);
}

bool n_lectura_del_libro_mayor::filas(rt::DwRowWriter& w, const Cuenta& cu, Documentos& docs,
                                      const Lineas& lineas, Tramo t, const Textos& textos)
{
    std::uint32_t escrita[2] = {k_nuevo, k_nuevo}; // the account's code and name, once per writer
    if (t.antes && !fila_anterior(w, cu, escrita, t.anterior))
        return false;
    for (std::size_t i = t.desde; i < t.hasta; ++i)
        if (!fila_de_linea(w, cu, escrita, docs, lineas[i], textos))
            return false;
    return !t.despues || fila_anterior(w, cu, escrita, t.anterior);
}

bool n_lectura_del_libro_mayor::fila_anterior(rt::DwRowWriter& w, const Cuenta& cu, std::uint32_t (&escrita)[2],
                                              std::int64_t anterior)
{
    static const QString k_saldo_anterior = QStringLiteral("Saldo anterior");
    w.integer(0);
    L::texto(w, escrita[0], cu.cuenta);
    L::texto(w, escrita[1], cu.nombre);
    w.null();
    w.null();
    w.null();
    w.integer(0);
    w.text(k_saldo_anterior);
    w.units(0, L::k_escala);
    w.units(0, L::k_escala);
    w.units(anterior, L::k_escala);
    w.null();
    return w.row();
}

bool n_lectura_del_libro_mayor::fila_de_linea(rt::DwRowWriter& w, const Cuenta& cu, std::uint32_t (&escrita)[2],
                                              Documentos& docs, const Linea& l, const Textos& textos)
{
    const L::Documento& d = docs.lista[l.documento];
    w.integer(1);
    L::texto(w, escrita[0], cu.cuenta);
    L::texto(w, escrita[1], cu.nombre);
    w.integer(d.orden);
    w.date(d.dia);
    de_documento(w, docs.numero[l.documento], docs.textos.ver(d.numero));
    w.integer(l.linea);
    if (l.descripcion_escrita != k_nuevo)
        w.text_again(l.descripcion_escrita);
    else if (con_la_del_documento(l, d))
        de_documento(w, docs.descripcion[l.documento], docs.textos.ver(d.descripcion));
    else if (!l.sin_descripcion)
        w.text(textos.ver(l.descripcion));
    else
        w.null();
    w.units(l.debe, L::k_escala);
    w.units(l.haber, L::k_escala);
    w.units(l.debe - l.haber, L::k_escala);
    de_documento(w, docs.id[l.documento], docs.textos.ver(d.id));
    return w.row();
}

// Every account's lines read: sorted, planned and written, on helpers when there are.
int n_lectura_del_libro_mayor::escribir_todas()
{
    const int hilos = L::ayudantes();
    if (!out_.can_write_apart() || hilos == 0) {
        for (std::size_t i = primeras_; i < cuentas_.size(); ++i) {
            ordenar(docs_, por_cuenta_[i], de_las_lineas_);
            if (!escribir(out_, cuentas_[i], docs_, por_cuenta_[i], de_las_lineas_, plan_de(i)))
                return 100;
            Lineas().swap(por_cuenta_[i]);
        }
        return 100;
    }
    rt::OrderedWork<char> orden(
        cuentas_.size() - primeras_,
        [&](std::size_t i, char&) {
            ordenar(docs_, por_cuenta_[primeras_ + i], de_las_lineas_);
            return true;
        },
        hilos, cuentas_.size());
    for (char hecho; orden.next(hecho) == 0;) {
    }
    return escribir_en_orden(hilos);
}

// The accounts' rows written on helper threads, in units of a few thousand lines each, and
// handed on here in their order: the rows of a million lines are as much work as reading them.
int n_lectura_del_libro_mayor::escribir_en_orden(int hilos)
{
    struct Unidad {
        std::uint32_t cuenta;
        Tramo tramo;
    };
    std::vector<Unidad> unidades;
    for (std::uint32_t i = std::uint32_t(primeras_); i < cuentas_.size(); ++i) {
        const Plan p = plan_de(i);
        const std::size_t n = por_cuenta_[i].size();
        std::size_t a = p.primera;
        do {
            const std::size_t b = std::min(n, a + k_lineas_por_unidad);
            unidades.push_back({i, {a, b, a == p.primera && p.antes, b == n && p.despues, p.anterior}});
            a = b;
        } while (a < n);
    }
    return L::escribir_en_orden(
        out_, unidades.size(), hilos,
        [&](rt::DwRowWriter& w, std::size_t u) {
            const Unidad& un = unidades[u];
            numerar(w, por_cuenta_[un.cuenta], un.tramo.desde, un.tramo.hasta);
            return filas(w, cuentas_[un.cuenta], docs_, por_cuenta_[un.cuenta], un.tramo, de_las_lineas_);
        },
        [&](std::size_t u) {
            // An account's lines go once its last unit is handed on: no helper reads them now.
            if (u + 1 == unidades.size() || unidades[u + 1].cuenta != unidades[u].cuenta)
                Lineas().swap(por_cuenta_[unidades[u].cuenta]);
        });
}

// The texts of a unit's documents not yet written, numbered together before its rows are
// written: the helpers would otherwise queue for the columns' texts at each one.
void n_lectura_del_libro_mayor::numerar(const rt::DwRowWriter& w, const Lineas& lineas, std::size_t desde,
                                        std::size_t hasta)
{
    std::vector<std::uint32_t> cuales;
    std::vector<std::string_view> vistas;
    std::vector<std::uint32_t> numeros;
    const auto columna = [&](int c, std::vector<std::uint32_t>& escrito, bool (*hace_falta)(const Linea&, const L::Documento&),
                             L::Trozo L::Documento::*trozo) {
        cuales.clear();
        vistas.clear();
        for (std::size_t i = desde; i < hasta; ++i) {
            const std::uint32_t d = lineas[i].documento;
            if (hace_falta(lineas[i], docs_.lista[d])
                && std::atomic_ref<std::uint32_t>(escrito[d]).load(std::memory_order_relaxed) == k_nuevo) {
                cuales.push_back(d);
                vistas.push_back(docs_.textos.ver(docs_.lista[d].*trozo));
            }
        }
        numeros.resize(vistas.size());
        w.numbers_of(c, vistas, numeros.data());
        for (std::size_t k = 0; k < cuales.size(); ++k)
            std::atomic_ref<std::uint32_t>(escrito[cuales[k]]).store(numeros[k], std::memory_order_relaxed);
    };
    const auto siempre = [](const Linea&, const L::Documento&) { return true; };
    columna(k_documento, docs_.numero, siempre, &L::Documento::numero);
    columna(k_id_documento, docs_.id, siempre, &L::Documento::id);
    columna(k_descripcion, docs_.descripcion, con_la_del_documento, &L::Documento::descripcion);
}
