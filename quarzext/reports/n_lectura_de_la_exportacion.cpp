/*
 * Exports a range of accounting documents, either one row per document with its total debit or one
 * row per line with its account's levels. leer loads the catalogs and accounts once, then reads
 * and writes the range in two parts: a head of about two hundred documents, so the first rows come
 * early, and the rest. Each part is collected in a Parte, where lines refer to documents and
 * accounts by position, and is grouped and sorted in memory before writing. The parts split
 * between two days, so their rows follow each other in date order without a merge. Large parts can
 * be written on helpers.
 */
#include "reports/n_lectura_de_la_exportacion.h"

#include "db/Statement.h"
#include "db/Transaction.h"
#include "dw/DwRowWriter.h"

#include <QDate>

#include <algorithm>
#include <numeric>
#include <tuple>

namespace {
// The first part of the range: this many documents, the last one's day whole.
constexpr int k_documentos_de_cabeza = 200;
// Rows written on a helper at a time: units of about this many, whole documents.
constexpr std::size_t k_filas_por_unidad = 8192;
// Among the report's columns.
constexpr int k_periodo = 2;
// These positions count from 0 and must match the order in which escribir_documento writes, since
// texts are numbered per column ahead of the rows.
constexpr int k_tipo = 4;
constexpr int k_numero = 5;
constexpr int k_descripcion = 6;
constexpr int k_origen = 7;
constexpr int k_estado = 8;
constexpr int k_codigo = 9; // then the account's other texts
constexpr std::string_view k_activo = "Activo", k_anulado = "Anulado";
// A document's columns, then its line's in the join.
const char* const k_del_documento = "SELECT d.id_documento_contable, d.fecha, d.idf_tipo_de_documento, d.numero, "
                                    "d.secuencia_mes_fiscal, d.descripcion, d.idf_periodo_mensual, d.idf_origen_de_documento, "
                                    "d.estado_del_documento";
// Follows the nine columns of the document, so in the join these are columns 9 to 13.
const char* const k_de_la_linea = ", dd.linea, dd.debe, dd.haber, dd.id_detalle_de_documento, dd.idf_cuenta_contable";
// The export of documents takes the voided ones too, and those without lines.
const char* const k_de_los_documentos = " FROM documentos_contables d WHERE d.idf_empresa = ? AND d.fecha >= ? AND d.fecha <= ?";
// The %1 becomes LEFT for the export of documents. The conditions name the document alone, so one
// without lines keeps its row.
const char* const k_con_sus_lineas = " FROM documentos_contables d %1 JOIN detalles_de_documentos dd "
                                     "ON dd.idf_documento_contable = d.id_documento_contable WHERE d.idf_empresa = ? "
                                     "AND d.fecha >= ? AND d.fecha <= ?";
// Added for the export of lines, which leaves voided documents out.
const char* const k_activos = " AND d.estado_del_documento = 'A'";
} // namespace

n_lectura_de_la_exportacion::n_lectura_de_la_exportacion(rt::Transaction& tr, const rt::DwDefinition& def,
                                                         const rt::Args& args, rt::DwRowWriter& out, bool documentos)
    : tr_(tr), def_(def), args_(args), out_(out), documentos_(documentos)
{
}

// Returns -1 on a database error and 100 otherwise. The head is already written when the rest is
// read, so an error there comes after rows have gone out.
int n_lectura_de_la_exportacion::leer()
{
    empresa_ = L::argumento(def_, args_, "empresa");
    const auto inicio = L::argumento(def_, args_, "fecha_inicio").to_date();
    const auto final_ = L::argumento(def_, args_, "fecha_final").to_date();
    // A missing or invalid date, or a range that ends before it starts, gives an empty export.
    if (empresa_.is_null() || !inicio || !final_ || !inicio->isValid() || !final_->isValid() || *inicio > *final_)
        return 100;
    const auto desde = std::int32_t(inicio->toJulianDay()), hasta = std::int32_t(final_->toJulianDay());
    if (!contexto())
        return -1;
    // Stays empty when the range has fewer documents than the head takes; the first part then
    // covers the whole range.
    std::optional<std::int32_t> cabeza;
    if (!fin_de_la_cabeza(&cabeza))
        return -1;
    {
        Parte p;
        if (!leer_con_sus_lineas(desde, cabeza.value_or(hasta), p))
            return -1;
        // The writer wants no more rows, so the rest of the range is not read at all.
        if (!escribir(p, false))
            return 100;
    }
    if (!cabeza || *cabeza >= hasta)
        return 100;
    bool todo = false;
    if (!todo_en_el_rango(&todo))
        return -1;
    Parte p;
    // The rest starts on the day after the head's last, so no document is read twice. When the
    // company has no documents outside the range, the lines are read in stretches and matched
    // here; otherwise the join limits them to the range.
    if (!(todo ? leer_por_tramos(*cabeza + 1, hasta, p) : leer_con_sus_lineas(*cabeza + 1, hasta, p)))
        return -1;
    escribir(p, true);
    return 100;
}

// A name's position in nombres is what the map gives for its key, and documents keep that
// position. A null name keeps its place, marked, so that a known key with no name differs from an
// unknown key.
bool n_lectura_de_la_exportacion::catalogo(const char* sql, std::vector<Nombre>& nombres,
                                           std::unordered_map<std::string, std::uint32_t>& de)
{
    rt::Statement st(tr_, QString::fromLatin1(sql));
    int rc = st.open();
    while (rc == 0 && (rc = st.fetch_raw()) == 0) {
        de.emplace(std::string(st.raw_text(0)), std::uint32_t(nombres.size()));
        nombres.push_back({std::string(st.raw_text(1)), st.raw_is_null(1)});
    }
    return rc == 100;
}

bool n_lectura_de_la_exportacion::contexto()
{
    // The periods and origins by their keys alone, as the SQL looks them up.
    if (!catalogo("SELECT id_tipo_de_documento, nombre_corto FROM tipos_de_documento", tipos_, tipo_de_) ||
        !catalogo("SELECT id_periodo_mensual, nombre FROM periodos_mensuales", periodos_, periodo_de_) ||
        !catalogo("SELECT id_origen_de_documento, nombre_corto FROM origenes_de_documentos", origenes_, origen_de_))
        return false;
    rt::Statement st(tr_, QStringLiteral("SELECT id_cuenta_contable, cuenta, nombre, nivel, idf_cuenta_padre "
                                         "FROM cuentas_contables WHERE idf_empresa = ?"));
    struct Leida {
        std::int32_t nivel;
        bool sin_nivel, sin_codigo, sin_nombre, sin_padre;
        Trozo padre;
    };
    std::vector<Leida> leidas;
    L::Textos padres;
    int rc = st.open({empresa_});
    while (rc == 0 && (rc = st.fetch_raw()) == 0) {
        clave_de_cuenta_.push_back(claves_de_cuentas_.guardar(st.raw_text(0)));
        // Two texts per account, code then name: account i has them at 2 * i and 2 * i + 1, also
        // when they are null, or the later positions would shift.
        textos_de_cuentas_.emplace_back(st.raw_text(1));
        textos_de_cuentas_.emplace_back(st.raw_text(2));
        leidas.push_back({std::int32_t(st.raw_is_null(3) ? 0 : st.raw_integer(3)), st.raw_is_null(3), st.raw_is_null(1),
                          st.raw_is_null(2), st.raw_is_null(4), padres.guardar(st.raw_is_null(4) ? "" : st.raw_text(4))});
    }
    if (rc != 100)
        return false;
    const auto n = std::uint32_t(leidas.size());
    const auto clave = [&](std::uint32_t i) { return clave_de_cuenta_[i]; };
    cuenta_por_clave_.armar(claves_de_cuentas_, n, clave);
    std::vector<std::uint32_t> padre(n, k_ninguno);
    // Done after the last account is read, as a parent may come after its child. A parent not
    // found leaves k_ninguno, which ends the walk below.
    for (std::uint32_t i = 0; i < n; ++i)
        if (!leidas[i].sin_padre)
            padre[i] = cuenta_por_clave_.buscar(claves_de_cuentas_, padres.ver(leidas[i].padre), clave);
    // Each account and those above it (the chart is shallow; a loop in it ends after n steps):
    // of those of level 1 and 2, the largest code and the largest name, as MAX takes them.
    const auto mayor = [](const std::string*& actual, const std::string* otro) {
        // A null text is passed over and does not replace a value already found, as MAX ignores
        // nulls.
        if (otro && (!actual || L::comparar(*otro, *actual) > 0))
            actual = otro;
    };
    cuentas_.assign(n, Cuenta());
    for (std::uint32_t i = 0; i < n; ++i) {
        Cuenta& c = cuentas_[i];
        // The six texts are the account's own code and name, then those of level 1 and those of
        // level 2. The pointers are taken once textos_de_cuentas_ has stopped growing.
        c.texto[0] = leidas[i].sin_codigo ? nullptr : &textos_de_cuentas_[2 * i];
        c.texto[1] = leidas[i].sin_nombre ? nullptr : &textos_de_cuentas_[2 * i + 1];
        std::uint32_t pasos = 0;
        // Starts at the account itself, so one of level 1 or 2 also appears as its own level.
        for (std::uint32_t a = i; a != k_ninguno && pasos <= n; a = padre[a], ++pasos) {
            if (leidas[a].sin_nivel || (leidas[a].nivel != 1 && leidas[a].nivel != 2))
                continue;
            // Code and name are compared separately, so with two accounts of one level in the line
            // they may come from different ones.
            const int columna = leidas[a].nivel == 1 ? 2 : 4;
            mayor(c.texto[std::size_t(columna)], leidas[a].sin_codigo ? nullptr : &textos_de_cuentas_[2 * a]);
            mayor(c.texto[std::size_t(columna) + 1], leidas[a].sin_nombre ? nullptr : &textos_de_cuentas_[2 * a + 1]);
        }
    }
    return true;
}

bool n_lectura_de_la_exportacion::fin_de_la_cabeza(std::optional<std::int32_t>* dia)
{
    // The ORDER BY walks the company's dates in their index from the range's first: FIRST and
    // SKIP read no more.
    const auto inicio = L::argumento(def_, args_, "fecha_inicio"), final_ = L::argumento(def_, args_, "fecha_final");
    // SKIP 199 leads to the 200th document's date. Voided documents count too, so a head of lines
    // may hold fewer documents than that.
    rt::Statement st(tr_, QStringLiteral("SELECT FIRST 1 SKIP %1 fecha FROM documentos_contables WHERE idf_empresa = ? "
                                         "AND fecha >= ? AND fecha <= ? ORDER BY idf_empresa, fecha")
                              .arg(k_documentos_de_cabeza - 1));
    int rc = st.open({empresa_, inicio, final_});
    if (rc == 0 && (rc = st.fetch_raw()) == 0)
        *dia = std::int32_t(st.raw_julian_day(0));
    // The end of rows is a good answer here: dia stays untouched.
    return rc == 0 || rc == 100;
}

// Tells whether the company has no document dated before or after the range.
bool n_lectura_de_la_exportacion::todo_en_el_rango(bool* todo)
{
    rt::Value fuera;
    // The system table has a single row, so the count is 0 or 1, and each EXISTS can stop at its
    // first match.
    const int rc = tr_.select_into(QStringLiteral("SELECT COUNT(*) FROM rdb$database WHERE EXISTS (SELECT 1 FROM "
                                                  "documentos_contables WHERE idf_empresa = ? AND fecha < ?) OR EXISTS "
                                                  "(SELECT 1 FROM documentos_contables WHERE idf_empresa = ? AND fecha > ?)"),
                                   {empresa_, L::argumento(def_, args_, "fecha_inicio"), empresa_,
                                    L::argumento(def_, args_, "fecha_final")},
                                   {fuera});
    *todo = fuera.int_or(1) == 0;
    return rc == 0;
}

// Adds the row's document to p and answers false, adding nothing, when its type is null or
// unknown. Both queries begin with the same nine columns, so it serves either.
bool n_lectura_de_la_exportacion::leer_documento(const rt::Statement& st, Parte& p)
{
    if (st.raw_is_null(2))
        return false;
    const auto tipo = tipo_de_.find(std::string(st.raw_text(2)));
    if (tipo == tipo_de_.end())
        return false;
    Documento d;
    d.tipo = tipo->second;
    d.activo = st.raw_text(8) == "A";
    d.id = p.textos.guardar(st.raw_text(0));
    d.dia = std::int32_t(st.raw_julian_day(1));
    d.sin_secuencia = st.raw_is_null(4);
    d.secuencia = d.sin_secuencia ? 0 : std::int32_t(st.raw_integer(4));
    // A null number is replaced by the sequence as text, so 37 gives "37"; with both null the
    // column is written as null.
    if (!st.raw_is_null(3))
        d.numero = p.textos.guardar(st.raw_text(3));
    else if (!d.sin_secuencia)
        d.numero = p.textos.guardar(std::to_string(d.secuencia));
    else
        d.sin_numero = true;
    d.sin_descripcion = st.raw_is_null(5);
    if (!d.sin_descripcion)
        d.descripcion = p.textos.guardar(st.raw_text(5));
    // Unlike the type, an unknown period or origin does not drop the document; its position is
    // then left as Documento sets it.
    for (const auto& [columna, de, destino] : {std::tuple{6, &periodo_de_, &d.periodo}, std::tuple{7, &origen_de_, &d.origen}})
        if (!st.raw_is_null(columna))
            if (const auto f = de->find(std::string(st.raw_text(columna))); f != de->end())
                *destino = f->second;
    p.documentos.push_back(d);
    return true;
}

// Takes the column positions from the caller, because the join and the reading by stretches place
// the line's columns differently. False means the line was left out, which the callers take as no
// error.
bool n_lectura_de_la_exportacion::leer_linea(const rt::Statement& st, ColumnasDeLinea c, std::uint32_t documento, Parte& p)
{
    if (documentos_) {
        // Each document's debits whatever their accounts (none: a document without lines).
        if (!st.raw_is_null(c.debe))
            p.documentos[documento].total += st.raw_integer(c.debe);
        return true;
    }
    // The SQL joins the account's levels: a line on an account not the company's is left out.
    const std::uint32_t cuenta = st.raw_is_null(c.cuenta)
                                     ? k_ninguno
                                     : cuenta_por_clave_.buscar(claves_de_cuentas_, st.raw_text(c.cuenta),
                                                                [&](std::uint32_t i) { return clave_de_cuenta_[i]; });
    if (cuenta == k_ninguno)
        return false;
    Linea l;
    // A position in p.documentos, which escribir uses to group the lines.
    l.documento = documento;
    l.cuenta = cuenta;
    l.sin_linea = st.raw_is_null(c.linea);
    l.linea = l.sin_linea ? 0 : std::int32_t(st.raw_integer(c.linea));
    l.debe = st.raw_integer(c.debe);
    l.haber = st.raw_integer(c.haber);
    l.id = p.textos.guardar(st.raw_text(c.id));
    p.lineas.push_back(l);
    return true;
}

bool n_lectura_de_la_exportacion::leer_con_sus_lineas(std::int32_t desde, std::int32_t hasta, Parte& p)
{
    rt::Statement lineas(tr_, QLatin1String(k_del_documento) + QLatin1String(k_de_la_linea) +
                                  QString::fromLatin1(k_con_sus_lineas).arg(documentos_ ? QStringLiteral("LEFT") : QString()) +
                                  (documentos_ ? QString() : QLatin1String(k_activos)));
    // Debits and credits are fetched as whole units of a fixed scale, so the totals add up without
    // rounding; the writer receives the same scale.
    if (!L::en_centesimos(tr_, lineas, {k_en_la_union.debe, k_en_la_union.haber}))
        return false;
    // A document's lines come together: its key is looked up again only when it changes.
    std::unordered_map<std::string, std::uint32_t> leidos;
    std::string anterior;
    std::uint32_t documento = k_ninguno;
    // Makes the first row count as a change of document, whatever its key.
    bool visto = false;
    int rc = lineas.open({empresa_, QDate::fromJulianDay(desde), QDate::fromJulianDay(hasta)});
    while (rc == 0 && (rc = lineas.fetch_raw()) == 0) {
        if (const std::string_view clave = lineas.raw_text(0); !visto || clave != anterior) {
            anterior.assign(clave);
            visto = true;
            // k_ninguno stays in the map for a document that leer_documento refuses, so its other
            // lines are skipped too. The map also keeps a document from being added twice if its
            // rows do not come together.
            const auto [d, nuevo] = leidos.try_emplace(anterior, k_ninguno);
            if (nuevo && leer_documento(lineas, p))
                d->second = std::uint32_t(p.documentos.size() - 1);
            documento = d->second;
        }
        if (documento != k_ninguno)
            leer_linea(lineas, k_en_la_union, documento, p);
    }
    return rc == 100;
}

// Reads the documents alone first and then the lines, each matched to its document by key in
// memory.
bool n_lectura_de_la_exportacion::leer_por_tramos(std::int32_t desde, std::int32_t hasta, Parte& p)
{
    {
        rt::Statement st(tr_, QLatin1String(k_del_documento) + QLatin1String(k_de_los_documentos) +
                                  (documentos_ ? QString() : QLatin1String(k_activos)));
        int rc = st.open({empresa_, QDate::fromJulianDay(desde), QDate::fromJulianDay(hasta)});
        while (rc == 0 && (rc = st.fetch_raw()) == 0)
            leer_documento(st, p);
        if (rc != 100)
            return false;
    }
    const auto clave = [&](std::uint32_t i) { return p.documentos[i].id; };
    // Built once the last document is in, as it works with positions in p.documentos.
    p.por_clave.armar(p.textos, std::uint32_t(p.documentos.size()), clave);
    return L::lineas_por_tramos(tr_, empresa_, p.textos, p.por_clave, clave,
                                [&](const rt::Statement& st, std::uint32_t documento) {
                                    leer_linea(st, k_por_tramos, documento, p);
                                });
}

// Writes null both for a key that was not found and for a name that is null in its table.
void n_lectura_de_la_exportacion::nombre(rt::DwRowWriter& w, std::vector<Nombre>& nombres, std::uint32_t i)
{
    if (i == k_ninguno || nombres[i].nulo)
        w.null();
    else
        L::texto(w, nombres[i].escrito, std::string_view(nombres[i].texto));
}

// Writes the nine columns both exports begin with, in the order the k_ positions above rely on.
// The document is not const because its texts' numbers are handed on by reference.
void n_lectura_de_la_exportacion::escribir_documento(rt::DwRowWriter& w, const Parte& p, Documento& d)
{
    const QDate fecha = QDate::fromJulianDay(d.dia);
    w.integer(fecha.year());
    w.integer(fecha.month());
    nombre(w, periodos_, d.periodo);
    w.date(d.dia);
    nombre(w, tipos_, d.tipo);
    if (d.sin_numero)
        w.null();
    else
        L::texto(w, d.numero_escrito, p.textos.ver(d.numero));
    if (d.sin_descripcion)
        w.null();
    else
        L::texto(w, d.descripcion_escrita, p.textos.ver(d.descripcion));
    nombre(w, origenes_, d.origen);
    L::texto(w, d.activo ? activo_ : anulado_, d.activo ? k_activo : k_anulado);
}

// Writes a document's rows and answers false once the writer wants no more. In the export of
// lines, a document without lines gives no row.
bool n_lectura_de_la_exportacion::escribir_uno(rt::DwRowWriter& w, const Parte& p, Documento& d)
{
    if (documentos_) {
        escribir_documento(w, p, d);
        w.units(d.total, L::k_escala);
        return w.row();
    }
    // Relies on escribir having grouped the lines, so that the document's own are contiguous from
    // primera.
    for (std::uint32_t i = d.primera; i < d.primera + d.lineas; ++i) {
        const Linea& l = p.lineas[i];
        Cuenta& c = cuentas_[l.cuenta];
        escribir_documento(w, p, d);
        for (int t = 0; t < k_textos_de_cuenta; ++t) {
            if (const std::string* texto = c.texto[std::size_t(t)])
                L::texto(w, c.escrito[std::size_t(t)], std::string_view(*texto));
            else
                w.null();
        }
        w.units(l.debe, L::k_escala);
        w.units(l.haber, L::k_escala);
        w.units(l.debe - l.haber, L::k_escala);
        if (!w.row())
            return false;
    }
    return true;
}

// Numbers the texts that rows of different units share: names, states and account texts. It must
// finish before the helpers start, since they use the same catalogs and accounts. False, when a
// text gets no number, makes escribir write on the calling thread.
bool n_lectura_de_la_exportacion::numerar_comunes()
{
    const auto numerar = [&](int columna, std::uint32_t& numero, std::string_view texto) {
        // An account text can be pointed at by many accounts; each keeps its own copy of the
        // number.
        if (numero == k_nuevo)
            numero = out_.number_of(columna, texto);
        return numero != k_nuevo;
    };
    for (const auto& [columna, nombres] : {std::pair{k_periodo, &periodos_}, std::pair{k_tipo, &tipos_}, std::pair{k_origen, &origenes_}})
        for (Nombre& n : *nombres)
            if (!n.nulo && !numerar(columna, n.escrito, n.texto))
                return false;
    if (!numerar(k_estado, activo_, k_activo) || !numerar(k_estado, anulado_, k_anulado))
        return false;
    if (documentos_)
        return true;
    for (Cuenta& c : cuentas_)
        for (int t = 0; t < k_textos_de_cuenta; ++t)
            if (const std::string* texto = c.texto[std::size_t(t)]; texto && !numerar(k_codigo + t, c.escrito[std::size_t(t)], *texto))
                return false;
    return true;
}

// Numbers the number and description of one unit's documents, a column at a time and in one
// request each. Units do not overlap in orden, so no two helpers write to the same document.
void n_lectura_de_la_exportacion::numerar(const rt::DwRowWriter& w, Parte& p, const std::uint32_t* desde,
                                          const std::uint32_t* hasta)
{
    std::vector<std::uint32_t> cuales, dados;
    std::vector<std::string_view> vistas;
    // The same steps run for both columns through pointers to the members that hold the number,
    // the text and the null mark.
    for (const auto& [columna, numero, texto, sin] :
         {std::tuple{k_numero, &Documento::numero_escrito, &Documento::numero, &Documento::sin_numero},
          std::tuple{k_descripcion, &Documento::descripcion_escrita, &Documento::descripcion, &Documento::sin_descripcion}}) {
        cuales.clear();
        vistas.clear();
        for (const std::uint32_t* k = desde; k < hasta; ++k) {
            const Documento& d = p.documentos[*k];
            // Leaves out null texts, those already numbered, and documents that will give no row.
            if (!(d.*sin) && d.*numero == k_nuevo && (documentos_ || d.lineas > 0)) {
                cuales.push_back(*k);
                vistas.push_back(p.textos.ver(d.*texto));
            }
        }
        dados.resize(vistas.size());
        w.numbers_of(columna, vistas, dados.data());
        // The answers come in the order of vistas, and cuales tells which document each belongs
        // to.
        for (std::size_t i = 0; i < cuales.size(); ++i)
            p.documentos[cuales[i]].*numero = dados[i];
    }
}

// Groups and sorts the part, then writes it here or on helpers. False comes from writing here,
// when the writer wants no more rows.
bool n_lectura_de_la_exportacion::escribir(Parte& p, bool con_ayudantes)
{
    // The lines by document, as they came within each; then each document's by line and key.
    const auto documentos = std::uint32_t(p.documentos.size());
    {
        // Counts sit one place to the right. For 2, 0 and 3 lines it holds 0, 2, 0, 3, and the
        // loop below turns it into starts 0, 2, 2 and an end of 5.
        std::vector<std::uint32_t> lugar(documentos + 1, 0);
        for (const Linea& l : p.lineas)
            ++lugar[l.documento + 1];
        for (std::uint32_t k = 0; k < documentos; ++k) {
            p.documentos[k].primera = lugar[k];
            // Read before the next statement adds the start to it, while it is still the count.
            p.documentos[k].lineas = lugar[k + 1];
            lugar[k + 1] += lugar[k];
        }
        std::vector<Linea> agrupadas(p.lineas.size());
        // Each start now serves as the place for the document's next line and moves on by one.
        for (const Linea& l : p.lineas)
            agrupadas[lugar[l.documento]++] = l;
        p.lineas.swap(agrupadas);
    }
    const auto linea_antes = [&](const Linea& a, const Linea& b) {
        if (a.sin_linea != b.sin_linea)
            return a.sin_linea; // nulls first, as the database sorts them
        if (a.linea != b.linea)
            return a.linea < b.linea;
        return L::comparar(p.textos.ver(a.id), p.textos.ver(b.id)) < 0;
    };
    for (const Documento& d : p.documentos)
        std::sort(p.lineas.begin() + d.primera, p.lineas.begin() + d.primera + d.lineas, linea_antes);
    std::vector<std::uint32_t> orden(documentos);
    std::iota(orden.begin(), orden.end(), 0u);
    // By day, type name, sequence and key, with nulls first. The key settles ties, so the order
    // does not depend on how the rows were read.
    std::sort(orden.begin(), orden.end(), [&](std::uint32_t x, std::uint32_t y) {
        const Documento &a = p.documentos[x], &b = p.documentos[y];
        if (a.dia != b.dia)
            return a.dia < b.dia;
        const Nombre &ta = tipos_[a.tipo], &tb = tipos_[b.tipo];
        if (ta.nulo != tb.nulo)
            return ta.nulo;
        if (const int c = L::comparar(ta.texto, tb.texto); c != 0)
            return c < 0;
        if (a.sin_secuencia != b.sin_secuencia)
            return a.sin_secuencia;
        if (a.secuencia != b.secuencia)
            return a.secuencia < b.secuencia;
        return p.textos.ver(a.id) < p.textos.ver(b.id);
    });

    // The head is written without helpers. The conditions go from cheap to costly: the common
    // texts are numbered when helpers can really be used.
    const int hilos = con_ayudantes ? L::ayudantes() : 0;
    if (!out_.can_write_apart() || hilos == 0 || !numerar_comunes()) {
        for (const std::uint32_t k : orden)
            if (!escribir_uno(out_, p, p.documentos[k]))
                return false;
        return true;
    }
    // On helpers, in units of whole documents: the texts all rows share were numbered here,
    // each unit numbers its documents' own together.
    std::vector<std::pair<std::size_t, std::size_t>> unidades; // in orden
    std::size_t desde = 0, filas = 0;
    for (std::size_t i = 0; i < orden.size(); ++i) {
        filas += documentos_ ? 1 : p.documentos[orden[i]].lineas;
        // A unit closes with the document that reaches the limit, so it may exceed it: documents
        // of 5000, 4000 and 10 lines make a unit of 9000 rows and one of 10. The last document
        // closes what is left.
        if (filas >= k_filas_por_unidad || i + 1 == orden.size()) {
            unidades.emplace_back(desde, i + 1);
            desde = i + 1;
            filas = 0;
        }
    }
    L::escribir_en_orden(
        out_, unidades.size(), hilos,
        [&](rt::DwRowWriter& w, std::size_t u) {
            const auto [a, b] = unidades[u];
            // Comes before the unit's rows, which then find their documents' numbers in place.
            numerar(w, p, orden.data() + a, orden.data() + b);
            for (std::size_t i = a; i < b; ++i)
                if (!escribir_uno(w, p, p.documentos[orden[i]]))
                    return false;
            return true;
        },
        [](std::size_t) {});
    return true;
}
