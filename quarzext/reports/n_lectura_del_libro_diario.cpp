#include "reports/n_lectura_del_libro_diario.h"

#include "db/Statement.h"
#include "db/Transaction.h"
#include "dw/DwRowWriter.h"
#include "threads/OrderedWork.h"

#include <QDate>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <optional>
#include <string_view>

namespace {
// Among the report's columns.
constexpr int k_id = 0;
constexpr int k_documento = 3;
constexpr int k_descripcion_documento = 4;
constexpr int k_cuenta = 6;
constexpr int k_nombre_cuenta = 7;
constexpr int k_descripcion = 8;
// The listing's that differ.
constexpr int k_encabezado = 1;
constexpr int k_docto = 4;
// Rows written on a helper at a time: units of about this many lines, whole documents.
constexpr std::size_t k_lineas_por_unidad = 8192;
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
                                                       const rt::Args& args, rt::DwRowWriter& out, bool por_fecha,
                                                       bool listado)
    : tr_(tr), def_(def), args_(args), out_(out), por_fecha_(por_fecha || listado), listado_(listado)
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
    if (listado_)
        return leer_listado();
    // The first period in two parts, its first few hundred documents first: the first page.
    std::vector<L::Dias> partes(1);
    if (!L::dias_siguientes(tr_, periodos_[0].second, std::nullopt, k_documentos_de_cabeza, &partes[0]))
        return -1;
    if (partes[0].hasta)
        partes.push_back({partes[0].hasta, std::nullopt});
    // By dates, a later period's document dated on those days would come among them: no head.
    bool cabeza = true;
    if (por_fecha_) {
        std::optional<std::int32_t> siguientes;
        if (!L::primer_dia_de_los_siguientes(tr_, periodos_, &siguientes))
            return -1;
        cabeza = !siguientes || (partes[0].hasta && *partes[0].hasta < *siguientes);
    }
    if (cabeza) {
        Periodo p;
        if (!leer_periodo(0, partes[0], p))
            return -1;
        if (!escribir(out_, p))
            return 100;
    }
    const std::optional<L::Dias> resto_del_primero =
        !cabeza ? std::optional<L::Dias>(L::Dias{}) : partes.size() > 1 ? std::optional<L::Dias>(partes[1]) : std::nullopt;
    if (periodos_.size() == 1 && !resto_del_primero)
        return 100;
    bool todo = false;
    if (!L::todo_en_el_rango(tr_, rango_.empresa, *rango_.desde - 1, *rango_.hasta, &todo))
        return -1;
    if (todo)
        return por_tramos(resto_del_primero);
    std::vector<Periodo> leidos; // by dates, all before any is written
    for (std::size_t n = 0; n < periodos_.size(); ++n) {
        if (n == 0 && !resto_del_primero)
            continue;
        const L::Dias dias = n == 0 ? *resto_del_primero : L::Dias{};
        if (por_fecha_) {
            Periodo& p = leidos.emplace_back();
            p.orden = periodos_[n].first;
            if (!lineas(n, dias, p))
                return -1;
            continue;
        }
        Periodo p;
        if (!leer_periodo(n, dias, p))
            return -1;
        if (!escribir(out_, p))
            return 100;
    }
    return por_fecha_ ? escribir_todos(leidos) : 100;
}

// The periods read hold every document of the company: their documents are read period by
// period and all its lines in ranges of their keys, each to its period (the first period's
// only after the days the head wrote, `resto_del_primero`, if any); then written period by period.
int n_lectura_del_libro_diario::por_tramos(const std::optional<L::Dias>& resto_del_primero)
{
    std::vector<Periodo> periodos(periodos_.size());
    for (std::size_t n = 0; n < periodos_.size(); ++n) {
        if (n == 0 && !resto_del_primero)
            continue;
        Periodo& p = periodos[n];
        p.orden = periodos_[n].first;
        if (!L::leer_documentos(tr_, periodos_[n].second, p.orden, {}, tipos_, p.documentos, p.textos,
                                n == 0 ? *resto_del_primero : L::Dias{}))
            return -1;
    }
    return con_sus_lineas(periodos, true) ? escribir_todos(periodos) : -1;
}

bool n_lectura_del_libro_diario::con_sus_lineas(std::vector<Periodo>& periodos, bool por_tramos,
                                                const L::Dias& dias_del_primero)
{
    // Every document's key, found by the line: where it lies (period, place).
    Textos claves;
    std::vector<L::Trozo> clave_de;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> lugar;
    for (std::uint32_t n = 0; n < periodos.size(); ++n) {
        const Periodo& p = periodos[n];
        for (std::uint32_t k = 0; k < p.documentos.size(); ++k) {
            clave_de.push_back(claves.guardar(p.textos.ver(p.documentos[k].id)));
            lugar.emplace_back(n, k);
        }
    }
    const auto clave = [&](std::uint32_t i) { return clave_de[i]; };
    L::Indice documento_de;
    documento_de.armar(claves, std::uint32_t(clave_de.size()), clave);
    const auto tomar = [&](const rt::Statement& st) {
        const std::uint32_t i = documento_de.buscar(claves, st.raw_text(0), clave);
        if (i == L::Indice::k_ninguno)
            return; // voided, of an unknown type, outside the range or written by the head
        Periodo& p = periodos[lugar[i].first];
        if (!p.anulado.empty() && p.anulado[lugar[i].second])
            return; // the listing's voided document stands without its lines
        const auto c = cuenta_de_.find(std::string(st.raw_text(6)));
        if (c == cuenta_de_.end())
            return;
        p.lineas.push_back(L::leer_linea(out_, k_descripcion, st, 1, lugar[i].second, p.de_las_lineas));
        p.lineas.back().cuenta = c->second;
    };
    if (por_tramos)
        return L::lineas_por_tramos(tr_, rango_.empresa, tomar);
    for (std::size_t n = 0; n < periodos.size(); ++n)
        if (!lineas_del_listado(n, n == 0 ? dias_del_primero : L::Dias{}, tomar))
            return false;
    return true;
}

// The listing's condition on the documents' bank account `columna`, when one is named.
void n_lectura_del_libro_diario::del_banco(const char* columna, QString& sql, rt::Args& args) const
{
    if (banco_.is_null())
        return;
    sql += QStringLiteral(" AND %1 = ?").arg(QLatin1String(columna));
    args << banco_;
}

// Period n's lines of the listing's documents on the days `dias`, each to `tomar` as
// n_lector_de_libros::lineas_por_tramos gives them.
bool n_lectura_del_libro_diario::lineas_del_listado(std::size_t n, const L::Dias& dias,
                                                    const std::function<void(const rt::Statement&)>& tomar)
{
    QString sql = L::lineas_del_periodo("dd.idf_documento_contable, dd.linea, dd.debe, dd.haber, dd.descripcion, "
                                        "dd.id_detalle_de_documento, dd.idf_cuenta_contable",
                                        dias);
    rt::Args args{periodos_[n].second, rango_.empresa};
    dias.parametros(args);
    del_banco("d.idf_cuentabancaria", sql, args);
    rt::Statement st(tr_, sql);
    if (!L::en_centesimos(tr_, st, {2, 3}))
        return false;
    int rc = st.open(args);
    while (rc == 0 && (rc = st.fetch_raw()) == 0)
        tomar(st);
    return rc == 100;
}

// The listing: every period's documents (the voided too, one bank account's when one is
// named), then their lines, all before the rows are written by date.
int n_lectura_del_libro_diario::leer_listado()
{
    banco_ = L::argumento(def_, args_, "cuentabancaria");
    if (banco_.to_string().isEmpty())
        banco_ = rt::Value();
    // The first period's first few hundred documents first, when no later period's is dated
    // among them: the first page shows once they are read.
    L::Dias cabeza;
    std::optional<std::int32_t> siguientes;
    if (!L::dias_siguientes(tr_, periodos_[0].second, std::nullopt, k_documentos_de_cabeza, &cabeza)
        || !L::primer_dia_de_los_siguientes(tr_, periodos_, &siguientes))
        return -1;
    const bool con_cabeza = cabeza.hasta && (!siguientes || *cabeza.hasta < *siguientes);
    if (con_cabeza) {
        std::vector<Periodo> primero(1);
        Periodo& p = primero[0];
        if (!documentos_del_listado(0, p, cabeza) || !con_sus_lineas(primero, false, cabeza))
            return -1;
        ordenar(p);
        for (const std::uint32_t k : p.en_orden)
            if (!escribir_del_listado(out_, p, k, {}))
                return 100;
        if (!out_.flush())
            return 100;
    }
    std::vector<Periodo> periodos(periodos_.size());
    for (std::size_t n = 0; n < periodos_.size(); ++n)
        if (!documentos_del_listado(n, periodos[n], n == 0 && con_cabeza ? L::Dias{cabeza.hasta, std::nullopt} : L::Dias{}))
            return -1;
    bool todo = false;
    if (banco_.is_null() && !L::todo_en_el_rango(tr_, rango_.empresa, *rango_.desde - 1, *rango_.hasta, &todo))
        return -1;
    return con_sus_lineas(periodos, banco_.is_null() && todo) ? escribir_todos(periodos) : -1;
}

// Period n's documents of the listing on the days `dias`, each with its heading: number, date, payee, and its
// description or "ANULADO".
bool n_lectura_del_libro_diario::documentos_del_listado(std::size_t n, Periodo& p, const L::Dias& dias)
{
    p.orden = periodos_[n].first;
    QString sql = QStringLiteral("SELECT id_documento_contable, idf_empresa, idf_tipo_de_documento, numero, "
                                 "secuencia_mes_fiscal, fecha, descripcion, nombre, estado_del_documento "
                                 "FROM documentos_contables WHERE idf_periodo_mensual = ? AND idf_empresa = ?")
        + dias.condicion("fecha");
    rt::Args args{periodos_[n].second, rango_.empresa};
    dias.parametros(args);
    del_banco("idf_cuentabancaria", sql, args);
    rt::Statement st(tr_, sql);
    int rc = st.open(args);
    std::string encabezado;
    char fecha[16];
    while (rc == 0 && (rc = st.fetch_raw()) == 0) {
        L::Documento d;
        if (!L::leer_documento(st, {0, 5, 3, 4, 2, 6}, tipos_, p.textos, &d))
            continue;
        d.orden = p.orden;
        const bool anulado = st.raw_text(8) == "N";
        const QDate dia = QDate::fromJulianDay(d.dia);
        std::snprintf(fecha, sizeof fecha, "%02d/%02d/%d", dia.day(), dia.month(), dia.year());
        encabezado.assign(p.textos.ver(d.numero));
        encabezado.append("   ").append(fecha);
        if (!st.raw_is_null(7))
            encabezado.append("   ").append(st.raw_text(7));
        if (anulado)
            encabezado.append("   ANULADO");
        else if (!d.sin_descripcion)
            encabezado.append("   ").append(p.textos.ver(d.descripcion));
        p.encabezado.push_back(p.textos.guardar(encabezado));
        p.anulado.push_back(anulado ? 1 : 0);
        p.documentos.push_back(d);
    }
    return rc == 100;
}

// The periods read whole: sorted and written, on helpers when there are. Nothing is read from
// the database any more, so the rows of a million lines need not all be made on this thread.
int n_lectura_del_libro_diario::escribir_todos(std::vector<Periodo>& periodos)
{
    const int hilos = L::ayudantes();
    if (!out_.can_write_apart() || hilos == 0 || !numerar_cuentas(periodos)) {
        if (por_fecha_) {
            for (Periodo& p : periodos)
                ordenar(p);
            for (const Escrito& e : en_orden(periodos))
                if (!escribir_uno(out_, *e.periodo, e.documento, {}))
                    return 100;
            return 100;
        }
        for (Periodo& p : periodos) {
            ordenar(p);
            if (!escribir(out_, p))
                return 100;
            p = Periodo(); // written: what it held goes back before the next is written
        }
        return 100;
    }
    {
        rt::OrderedWork<char> orden(
            periodos.size(),
            [&](std::size_t n, char&) {
                ordenar(periodos[n]);
                return true;
            },
            hilos, periodos.size());
        for (char hecho; orden.next(hecho) == 0;) {
        }
    }
    // Units of whole documents in print order, and each period's last.
    const std::vector<Escrito> todos = en_orden(periodos);
    struct Unidad {
        std::size_t desde, hasta; // in todos
    };
    std::vector<Unidad> unidades;
    std::vector<std::size_t> ultima(periodos.size(), 0);
    std::size_t a = 0, lineas = 0;
    for (std::size_t k = 0; k < todos.size(); ++k) {
        lineas += todos[k].periodo->documentos[todos[k].documento].lineas;
        ultima[std::size_t(todos[k].periodo - periodos.data())] = unidades.size();
        if (lineas >= k_lineas_por_unidad || k + 1 == todos.size()) {
            unidades.push_back({a, k + 1});
            a = k + 1;
            lineas = 0;
        }
    }
    return L::escribir_en_orden(
        out_, unidades.size(), hilos,
        [&](rt::DwRowWriter& w, std::size_t u) {
            const Unidad& un = unidades[u];
            const std::vector<Numeros> numeros = numerar(w, todos.data() + un.desde, todos.data() + un.hasta);
            for (std::size_t k = un.desde; k < un.hasta; ++k) {
                if (!escribir_uno(w, *todos[k].periodo, todos[k].documento, numeros[k - un.desde]))
                    return false;
            }
            return true;
        },
        [&](std::size_t u) {
            // A period goes once its last unit is handed on: no helper reads it now.
            for (std::size_t n = 0; n < periodos.size(); ++n)
                if (ultima[n] == u)
                    periodos[n] = Periodo();
        });
}

std::vector<n_lectura_del_libro_diario::Escrito>
n_lectura_del_libro_diario::en_orden(const std::vector<Periodo>& periodos) const
{
    std::vector<Escrito> todos;
    for (const Periodo& p : periodos)
        for (const std::uint32_t k : p.en_orden)
            todos.push_back({&p, k});
    // By dates, a document dated outside its period moves to its date; within a day and a
    // period they stay as sorted.
    const auto por_fecha = [](const Escrito& a, const Escrito& b) {
        const std::int32_t x = a.periodo->documentos[a.documento].dia;
        const std::int32_t y = b.periodo->documentos[b.documento].dia;
        return x != y ? x < y : a.periodo->orden < b.periodo->orden;
    };
    if (por_fecha_ && !std::is_sorted(todos.begin(), todos.end(), por_fecha))
        std::stable_sort(todos.begin(), todos.end(), por_fecha);
    return todos;
}

// The texts of the accounts the periods' lines name, numbered before helpers write them, so
// that helpers only read their numbers; false when the columns do not number texts.
bool n_lectura_del_libro_diario::numerar_cuentas(const std::vector<Periodo>& periodos)
{
    std::vector<char> nombrada(cuentas_.size(), 0);
    for (const Periodo& p : periodos)
        for (const L::Linea& l : p.lineas)
            nombrada[l.cuenta] = 1;
    for (std::size_t i = 0; i < cuentas_.size(); ++i) {
        if (!nombrada[i])
            continue;
        const auto& [cuenta, nombre] = cuentas_[i];
        auto& [de_cuenta, de_nombre] = cuenta_escrita_[i];
        if (de_cuenta == k_nuevo && !cuenta.isNull() && (de_cuenta = out_.number_of(k_cuenta, cuenta)) == k_nuevo)
            return false;
        if (de_nombre == k_nuevo && !nombre.isNull() && (de_nombre = out_.number_of(k_nombre_cuenta, nombre)) == k_nuevo)
            return false;
    }
    return true;
}

// The texts of documents [desde, hasta), numbered together before their rows are written:
// helpers would otherwise queue for the columns' texts at each one.
std::vector<n_lectura_del_libro_diario::Numeros>
n_lectura_del_libro_diario::numerar(const rt::DwRowWriter& w, const Escrito* desde, const Escrito* hasta)
{
    std::vector<Numeros> numeros(std::size_t(hasta - desde));
    std::vector<std::uint32_t> cuales;
    std::vector<std::string_view> vistas;
    std::vector<std::uint32_t> dados;
    const auto columna = [&](int c, std::uint32_t Numeros::*numero, auto&& texto) {
        cuales.clear();
        vistas.clear();
        for (const Escrito* e = desde; e < hasta; ++e) {
            const Periodo& p = *e->periodo;
            const L::Documento& d = p.documentos[e->documento];
            if (d.lineas == 0 && (p.anulado.empty() || !p.anulado[e->documento]))
                continue; // not written
            if (const std::optional<std::string_view> t = texto(p, d)) {
                cuales.push_back(std::uint32_t(e - desde));
                vistas.push_back(*t);
            }
        }
        dados.resize(vistas.size());
        w.numbers_of(c, vistas, dados.data());
        for (std::size_t i = 0; i < cuales.size(); ++i)
            numeros[cuales[i]].*numero = dados[i];
    };
    using Texto = std::optional<std::string_view>;
    columna(k_id, &Numeros::id, [](const Periodo& p, const L::Documento& d) -> Texto { return p.textos.ver(d.id); });
    columna(listado_ ? k_docto : k_documento, &Numeros::documento,
            [](const Periodo& p, const L::Documento& d) -> Texto { return p.textos.ver(d.numero); });
    const auto descripcion = [](const Periodo& p, const L::Documento& d) -> Texto {
        return d.sin_descripcion ? std::nullopt : Texto(p.textos.ver(d.descripcion));
    };
    if (listado_)
        columna(k_encabezado, &Numeros::descripcion, [](const Periodo& p, const L::Documento& d) -> Texto {
            return p.textos.ver(p.encabezado[std::size_t(&d - p.documentos.data())]);
        });
    else
        columna(k_descripcion_documento, &Numeros::descripcion, descripcion);
    // In a line's place, for the lines without one of their own.
    columna(k_descripcion, &Numeros::en_la_linea, [&](const Periodo& p, const L::Documento& d) -> Texto {
        for (std::uint32_t i = d.primera; i < d.primera + d.lineas; ++i)
            if (p.lineas[i].sin_descripcion && p.lineas[i].descripcion_escrita == k_nuevo)
                return descripcion(p, d);
        return std::nullopt;
    });
    return numeros;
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

bool n_lectura_del_libro_diario::escribir_uno(rt::DwRowWriter& w, const Periodo& p, std::uint32_t k, Numeros n)
{
    return listado_ ? escribir_del_listado(w, p, k, n) : escribir_documento(w, p, p.documentos[k], n);
}

// The listing's rows of document k: one "ANULADO" row for a voided one, else its lines, a line
// without a description of its own taking the document's.
bool n_lectura_del_libro_diario::escribir_del_listado(rt::DwRowWriter& w, const Periodo& p, std::uint32_t k, Numeros n)
{
    static const QString k_anulado = QStringLiteral("ANULADO");
    const L::Documento& d = p.documentos[k];
    const auto cabeza = [&] {
        L::texto(w, n.id, p.textos.ver(d.id));
        L::texto(w, n.descripcion, p.textos.ver(p.encabezado[k]));
        w.integer(p.orden);
        w.date(d.dia);
        L::texto(w, n.documento, p.textos.ver(d.numero));
    };
    if (p.anulado[k]) {
        cabeza();
        w.null();
        w.null();
        w.null();
        w.text(k_anulado);
        w.units(0, L::k_escala);
        w.units(0, L::k_escala);
        return w.row();
    }
    for (std::uint32_t i = d.primera; i < d.primera + d.lineas; ++i) {
        const L::Linea& l = p.lineas[i];
        const auto& [cuenta, nombre] = cuentas_[l.cuenta];
        cabeza();
        w.integer(l.linea);
        L::texto_o_nulo(w, cuenta_escrita_[l.cuenta].first, cuenta);
        L::texto_o_nulo(w, cuenta_escrita_[l.cuenta].second, nombre);
        if (l.descripcion_escrita != k_nuevo)
            w.text_again(l.descripcion_escrita);
        else if (!l.sin_descripcion)
            w.text(p.de_las_lineas.ver(l.descripcion));
        else if (d.sin_descripcion)
            w.null();
        else
            L::texto(w, n.en_la_linea, p.textos.ver(d.descripcion));
        w.units(l.debe, L::k_escala);
        w.units(l.haber, L::k_escala);
        if (!w.row())
            return false;
    }
    return true;
}

bool n_lectura_del_libro_diario::escribir(rt::DwRowWriter& w, const Periodo& p)
{
    for (const std::uint32_t k : p.en_orden)
        if (p.documentos[k].lineas > 0 && !escribir_documento(w, p, p.documentos[k], {}))
            return false;
    return true;
}

// A document's lines; its texts are written again by their numbers on its other lines (or on
// all, numbered before).
bool n_lectura_del_libro_diario::escribir_documento(rt::DwRowWriter& w, const Periodo& p, const L::Documento& d,
                                                    Numeros n)
{
    const std::string_view id = p.textos.ver(d.id);
    const std::string_view documento = p.textos.ver(d.numero);
    const std::string_view descripcion = d.sin_descripcion ? std::string_view() : p.textos.ver(d.descripcion);
    // The document's description, or null without one.
    const auto del_documento = [&](std::uint32_t& numero) {
        if (d.sin_descripcion)
            w.null();
        else
            L::texto(w, numero, descripcion);
    };
    for (std::uint32_t i = d.primera; i < d.primera + d.lineas; ++i) {
        const L::Linea& l = p.lineas[i];
        const auto& [cuenta, nombre] = cuentas_[l.cuenta];
        L::texto(w, n.id, id);
        w.integer(p.orden);
        w.date(d.dia);
        L::texto(w, n.documento, documento);
        del_documento(n.descripcion);
        w.integer(l.linea);
        L::texto_o_nulo(w, cuenta_escrita_[l.cuenta].first, cuenta);
        L::texto_o_nulo(w, cuenta_escrita_[l.cuenta].second, nombre);
        if (l.descripcion_escrita != k_nuevo)
            w.text_again(l.descripcion_escrita);
        else if (l.sin_descripcion)
            del_documento(n.en_la_linea);
        else
            w.text(p.de_las_lineas.ver(l.descripcion));
        w.units(l.debe, L::k_escala);
        w.units(l.haber, L::k_escala);
        if (!w.row())
            return false;
    }
    return true;
}
