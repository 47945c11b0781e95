/*
 * Writes a matrix of accounting documents against accounts: one row per document and destination
 * account, with the net of debits less credits. The run first loads types, periods and accounts,
 * sending each account up its parents to the one its amounts are added into. It then reads
 * documents and lines through a bank account's documents, period by period in a join, or as
 * documents first and lines after. These readings append to the same two lists, documents and
 * signed amounts, which refer to documents and destinations by position. The amounts are sorted
 * and grouped at the end, so nothing is written until the reading has succeeded.
 */
#include "reports/n_lectura_de_la_matriz_de_documentos.h"

#include "db/Statement.h"
#include "db/Transaction.h"
#include "dw/DwDefinition.h"
#include "dw/DwRowWriter.h"

#include <algorithm>
#include <numeric>

namespace {
// These are columns 0 to 4, which leer_documento reads by position. A column added here would
// shift the line's columns and the period's, whose positions are the constants below.
const char* const k_del_documento = "SELECT d.id_documento_contable, d.fecha, d.secuencia_mes_fiscal, d.numero, "
                                    "d.idf_tipo_de_documento";
constexpr int k_debe = 5, k_haber = 6, k_cuenta = 7; // the line's, after the document's in the join
constexpr int k_periodo = 8;                         // the document's, in the bank's join
// A bank's periods go into one reading's IN list this many at a time.
constexpr std::size_t k_periodos_por_lectura = 100;
} // namespace

n_lectura_de_la_matriz_de_documentos::n_lectura_de_la_matriz_de_documentos(rt::Transaction& tr,
                                                                           const rt::DwDefinition& def,
                                                                           const rt::Args& args, rt::DwRowWriter& out)
    : tr_(tr), def_(def), args_(args), out_(out)
{
}

// Gives -1 when a reading fails and 100 otherwise, also when the arguments ask for nothing. The
// context has to come before the readings: they go through its periods, and leer_linea finds
// accounts in its index.
int n_lectura_de_la_matriz_de_documentos::leer()
{
    if (!L::rango(tr_, def_, args_, &rango_))
        return -1;
    if (!rango_.desde || !rango_.hasta || rango_.empresa.is_null())
        return 100;
    tipo_ = L::argumento(def_, args_, "documento");
    // What counts is that the definition declares the argument, not that it has a value. A report
    // by bank given a null bank therefore ends without rows instead of falling back to the
    // documents of the whole range.
    const bool de_un_banco = std::any_of(def_.arguments.begin(), def_.arguments.end(), [](const auto& a) {
        return a.name.compare(QLatin1String("cuentabancaria"), Qt::CaseInsensitive) == 0;
    });
    const rt::Value banco = L::argumento(def_, args_, "cuentabancaria");
    if (de_un_banco && banco.is_null())
        return 100;
    if (!contexto())
        return -1;
    if (de_un_banco)
        return leer_banco(banco) ? escribir() : -1;
    bool todo = false;
    if (tipo_.is_null() && !L::todo_en_el_rango(tr_, rango_.empresa, *rango_.desde - 1, *rango_.hasta, &todo))
        return -1;
    for (const auto& [periodo, orden] : periodos_)
        if (!leer_periodo(periodo, orden, !todo))
            return -1;
    // The index is armed once the periods have all been read, because it is built over the final
    // count of documents and answers with positions in documentos_.
    if (todo) {
        const auto clave = [&](std::uint32_t i) { return documentos_[i].id; };
        documento_por_clave_.armar(textos_, std::uint32_t(documentos_.size()), clave);
        if (!L::lineas_por_tramos(tr_, rango_.empresa, textos_, documento_por_clave_, clave,
                                  [&](const rt::Statement& st, std::uint32_t documento) {
                                      leer_linea(documento, st.raw_text(6), st.raw_integer(2), st.raw_integer(3));
                                  }))
            return -1;
    }
    return escribir();
}

bool n_lectura_de_la_matriz_de_documentos::contexto()
{
    if (!L::tipos(tr_, &tipos_))
        return false;
    {
        rt::Statement st(tr_, QStringLiteral("SELECT id_periodo_mensual, orden FROM v_periodos_ordenados "
                                             "WHERE idf_empresa = ? AND orden BETWEEN ? AND ? ORDER BY orden"));
        int rc = st.open({rango_.empresa, *rango_.desde, *rango_.hasta});
        while (rc == 0 && (rc = st.fetch_raw()) == 0)
            periodos_.emplace_back(QString::fromUtf8(st.raw_text(0)), std::int32_t(st.raw_integer(1)));
        // 100 is the end of the rows; another code here means that the reading failed, and a
        // partial list of periods must not be used.
        if (rc != 100)
            return false;
    }
    // An account as read, needed just while the destinations are worked out. final_ marks one that
    // adds into itself, where the climb stops.
    struct Leida {
        std::string codigo;
        bool sin_codigo, final_;
        Trozo padre;
        bool sin_padre;
    };
    // An account adds into itself when it is of the level or above, or has no parent; a level
    // not given leaves only the latter, as the comparison with a null does.
    const rt::Value nivel = L::argumento(def_, args_, "nivel");
    std::vector<Leida> leidas;
    L::Textos padres;
    rt::Statement st(tr_, QStringLiteral("SELECT id_cuenta_contable, cuenta, nivel, idf_cuenta_padre FROM cuentas_contables "
                                         "WHERE idf_empresa = ?"));
    int rc = st.open({rango_.empresa});
    while (rc == 0 && (rc = st.fetch_raw()) == 0) {
        clave_de_cuenta_.push_back(claves_de_cuentas_.guardar(st.raw_text(0)));
        const bool sin_padre = st.raw_is_null(3);
        // With level 2 asked for, accounts of levels 1 and 2 are final, and one of level 4 whose
        // parents go 4, 3, 2 climbs two steps. An account with a null level is final only if it
        // lacks a parent.
        const bool del_nivel = !nivel.is_null() && !st.raw_is_null(2) && st.raw_integer(2) <= nivel.int_or(0);
        // The empty text kept for a missing parent is never looked up, since such an account is
        // final.
        leidas.push_back({std::string(st.raw_text(1)), st.raw_is_null(1), del_nivel || sin_padre,
                          padres.guardar(sin_padre ? std::string_view() : st.raw_text(3)), sin_padre});
    }
    if (rc != 100)
        return false;
    const auto n = std::uint32_t(leidas.size());
    const auto clave = [&](std::uint32_t i) { return clave_de_cuenta_[i]; };
    // Armed after the last account is read: the query has no order, so a parent may come after its
    // child.
    cuenta_por_clave_.armar(claves_de_cuentas_, n, clave);
    // Up the chart to the account that is final; a parent not in the chart, or a loop in it,
    // leaves the account's lines out, as the database's walk up finds no such account.
    std::vector<std::uint32_t> destino_de_cuenta(n, k_ninguno); // an account's place among destinos_
    destino_de_.assign(n, k_ninguno);
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t a = i;
        // A climb without repeats takes at most n - 1 steps, so reaching n proves a loop. With two
        // accounts that are each other's parent, steps 0 and 1 go there and back, and step 2 gives
        // k_ninguno.
        for (std::uint32_t pasos = 0; a != k_ninguno && !leidas[a].final_; ++pasos)
            a = pasos < n ? cuenta_por_clave_.buscar(claves_de_cuentas_, padres.ver(leidas[a].padre), clave) : k_ninguno;
        if (a == k_ninguno)
            continue;
        // The first account to reach a final one creates its destination; later ones share that
        // position, which is what lets their amounts be added together.
        if (destino_de_cuenta[a] == k_ninguno) {
            destino_de_cuenta[a] = std::uint32_t(destinos_.size());
            Destino d;
            d.id = std::string(claves_de_cuentas_.ver(clave_de_cuenta_[a]));
            d.sin_codigo = leidas[a].sin_codigo;
            d.codigo = leidas[a].codigo;
            d.orden = "C" + d.codigo;
            destinos_.push_back(std::move(d));
        }
        destino_de_[i] = destino_de_cuenta[a];
    }
    return true;
}

// Appends the document at the end of documentos_. Positions there are kept by the amounts and by
// the index, so the list must not be reordered or have entries removed.
void n_lectura_de_la_matriz_de_documentos::leer_documento(const rt::Statement& st, std::int32_t orden)
{
    Documento d;
    d.id = textos_.guardar(st.raw_text(0));
    d.dia = std::int32_t(st.raw_julian_day(1));
    d.orden = orden;
    d.secuencia = std::int32_t(st.raw_integer(2));
    // The type's short name and the number, or the sequence; none without the type.
    const auto t = st.raw_is_null(4) ? tipos_.end() : tipos_.find(std::string(st.raw_text(4)));
    d.sin_documento = t == tipos_.end();
    // With the short name FC, number 120 gives "FC 120"; with a null number and sequence 7 it
    // gives "FC 7".
    if (!d.sin_documento)
        d.documento = textos_.guardar(t->second + ' ' +
                                      (st.raw_is_null(3) ? std::to_string(d.secuencia) : std::string(st.raw_text(3))));
    documentos_.push_back(d);
}

// Keeps one signed amount per line, without adding yet: a debit of 500 with a credit of 120 gives
// 380, and a credit of 120 alone gives -120. A line whose account is unknown or has no destination
// is dropped.
void n_lectura_de_la_matriz_de_documentos::leer_linea(std::uint32_t documento, std::string_view cuenta, std::int64_t debe,
                                                      std::int64_t haber)
{
    const std::uint32_t c =
        cuenta_por_clave_.buscar(claves_de_cuentas_, cuenta, [&](std::uint32_t i) { return clave_de_cuenta_[i]; });
    if (c != k_ninguno && destino_de_[c] != k_ninguno)
        sumas_.push_back({documento, destino_de_[c], debe - haber});
}

// Reads the active documents of one period. The join leaves out documents without lines; read
// alone they do enter documentos_, but they yield no row, as rows come from the amounts.
bool n_lectura_de_la_matriz_de_documentos::leer_periodo(const QString& periodo, std::int32_t orden, bool con_lineas)
{
    QString sql = QLatin1String(k_del_documento);
    if (con_lineas)
        sql += QStringLiteral(", dd.debe, dd.haber, dd.idf_cuenta_contable FROM documentos_contables d "
                              "JOIN detalles_de_documentos dd ON dd.idf_documento_contable = d.id_documento_contable");
    else
        sql += QStringLiteral(" FROM documentos_contables d");
    sql += QStringLiteral(" WHERE d.idf_periodo_mensual = ? AND d.idf_empresa = ? AND d.estado_del_documento = 'A'");
    // The values follow the order of the question marks, so the type, whose condition is added
    // last, goes last.
    rt::Args args{periodo, rango_.empresa};
    if (!tipo_.is_null()) {
        sql += QStringLiteral(" AND d.idf_tipo_de_documento = ?");
        args << tipo_;
    }
    rt::Statement st(tr_, sql);
    return leer_filas(st, args, con_lineas, [orden](const rt::Statement&) { return orden; });
}

bool n_lectura_de_la_matriz_de_documentos::leer_banco(const rt::Value& banco)
{
    // The documents come from the bank's lines, each looked up by its key; the range's periods
    // are matched by their keys as each document is read, so that only the range's lines are.
    std::unordered_map<std::string, std::int32_t> orden_de;
    // The keys must have the same bytes as the period column read from the row, since the lookup
    // below compares them as plain strings.
    for (const auto& [periodo, orden] : periodos_)
        orden_de.emplace(periodo.toStdString(), orden);
    // With 250 periods this makes three readings, of 100, 100 and 50. A document carries one
    // period, so it is not read again in another batch.
    for (std::size_t desde = 0; desde < periodos_.size(); desde += k_periodos_por_lectura) {
        const std::size_t n = std::min(k_periodos_por_lectura, periodos_.size() - desde);
        // DISTINCT matters: a document with two lines on the bank's account would otherwise bring
        // each of its lines twice and double its amounts. The outer join then takes the document's
        // lines on other accounts too, not just the bank's.
        QString sql = QLatin1String(k_del_documento) +
                      QStringLiteral(", dd.debe, dd.haber, dd.idf_cuenta_contable, d.idf_periodo_mensual "
                                     "FROM (SELECT DISTINCT db.idf_documento_contable id FROM cuentas_bancarias b "
                                     "JOIN detalles_de_documentos db ON db.idf_empresa = b.idf_empresa "
                                     "AND db.idf_cuenta_contable = b.idf_cuenta_contable "
                                     "WHERE b.id_cuentabancaria = ? AND b.idf_empresa = ?) bd "
                                     "JOIN documentos_contables d ON d.id_documento_contable = bd.id "
                                     "JOIN detalles_de_documentos dd ON dd.idf_documento_contable = d.id_documento_contable "
                                     "WHERE d.idf_empresa = ? AND d.estado_del_documento = 'A' AND d.idf_periodo_mensual IN (");
        rt::Args args{banco, rango_.empresa, rango_.empresa};
        for (std::size_t i = 0; i < n; ++i) {
            sql += i ? QStringLiteral(", ?") : QStringLiteral("?");
            args << periodos_[desde + i].first;
        }
        sql += u')';
        rt::Statement st(tr_, sql);
        if (!leer_filas(st, args, true, [&](const rt::Statement& fila) {
                // at() throws for a key it lacks; the IN list is made from the same periods as the
                // map.
                return orden_de.at(std::string(fila.raw_text(k_periodo)));
            }))
            return false;
    }
    return true;
}

// Shared by the readings by period and by bank; `orden` gives the period's order for the row at
// hand. Without lines, each row is taken as a new document.
bool n_lectura_de_la_matriz_de_documentos::leer_filas(rt::Statement& st, const rt::Args& args, bool con_lineas,
                                                      const std::function<std::int32_t(const rt::Statement&)>& orden)
{
    // Applies to the join alone, as the debit and credit columns do not exist in the other form.
    if (con_lineas && !L::en_centesimos(tr_, st, {k_debe, k_haber}))
        return false;
    std::unordered_map<std::string, std::uint32_t> leidos;
    std::string anterior;
    std::uint32_t documento = k_ninguno;
    int rc = st.open(args);
    while (rc == 0 && (rc = st.fetch_raw()) == 0) {
        if (!con_lineas) {
            leer_documento(st, orden(st));
            continue;
        }
        // Consecutive rows of one document skip the map. As the queries set no order, a document
        // may also come back later: for keys A, A, B, A the last row finds A at its first position
        // and does not add it again.
        if (const std::string_view clave = st.raw_text(0); documento == k_ninguno || clave != anterior) {
            anterior.assign(clave);
            // The size is taken before leer_documento appends, so it is the position the new
            // document will get.
            const auto [d, nuevo] = leidos.try_emplace(anterior, std::uint32_t(documentos_.size()));
            if (nuevo)
                leer_documento(st, orden(st));
            documento = d->second;
        }
        leer_linea(documento, st.raw_text(k_cuenta), st.raw_integer(k_debe), st.raw_integer(k_haber));
    }
    return rc == 100;
}

// Turns the amounts into rows, and gives 100 whether it reaches the end or the writer wants no
// more.
int n_lectura_de_la_matriz_de_documentos::escribir()
{
    // The documents by date, period and number (the key after them, as the database's row
    // would), the accounts of a document by their keys.
    std::vector<std::uint32_t> rango_de_documento(documentos_.size()), rango_de_destino(destinos_.size());
    {
        std::vector<std::uint32_t> orden(documentos_.size());
        std::iota(orden.begin(), orden.end(), 0u);
        std::sort(orden.begin(), orden.end(), [&](std::uint32_t x, std::uint32_t y) {
            const Documento &a = documentos_[x], &b = documentos_[y];
            if (a.dia != b.dia)
                return a.dia < b.dia;
            if (a.orden != b.orden)
                return a.orden < b.orden;
            if (a.secuencia != b.secuencia)
                return a.secuencia < b.secuencia;
            return textos_.ver(a.id) < textos_.ver(b.id);
        });
        // Inverts the sorted list into a rank per document: an order of 2, 0, 1 gives document 2
        // rank 0, document 0 rank 1 and document 1 rank 2. The sort of the amounts then compares
        // integers instead of dates and keys.
        for (std::uint32_t i = 0; i < orden.size(); ++i)
            rango_de_documento[orden[i]] = i;
        std::vector<std::uint32_t> destinos(destinos_.size());
        std::iota(destinos.begin(), destinos.end(), 0u);
        std::sort(destinos.begin(), destinos.end(),
                  [&](std::uint32_t x, std::uint32_t y) { return destinos_[x].id < destinos_[y].id; });
        for (std::uint32_t i = 0; i < destinos.size(); ++i)
            rango_de_destino[destinos[i]] = i;
    }
    // Brings the amounts of one document and destination together, which the grouping below
    // depends on. Their order within a pair does not matter, since they are added up.
    std::sort(sumas_.begin(), sumas_.end(), [&](const Suma& a, const Suma& b) {
        if (a.documento != b.documento)
            return rango_de_documento[a.documento] < rango_de_documento[b.documento];
        return rango_de_destino[a.destino] < rango_de_destino[b.destino];
    });
    // The inner loop is what moves i on, by at least one since the first amount matches itself.
    // Amounts 300 and -100 of one pair make a single row of 200; a pair that comes to zero is
    // still written.
    for (std::size_t i = 0; i < sumas_.size();) {
        const Suma& s = sumas_[i];
        std::int64_t monto = 0;
        for (; i < sumas_.size() && sumas_[i].documento == s.documento && sumas_[i].destino == s.destino; ++i)
            monto += sumas_[i].monto;
        Documento& d = documentos_[s.documento];
        Destino& c = destinos_[s.destino];
        // The items go out by position: date, document, key, account code, its order text and
        // amount. A missing value must still write its null, two of them for an account without
        // code, or the later items would fall in the wrong columns.
        out_.date(d.dia);
        if (d.sin_documento)
            out_.null();
        else
            L::texto(out_, d.documento_escrito, textos_.ver(d.documento));
        L::texto(out_, d.id_escrito, textos_.ver(d.id));
        if (c.sin_codigo) {
            out_.null();
            out_.null();
        } else {
            L::texto(out_, c.codigo_escrito, std::string_view(c.codigo));
            L::texto(out_, c.orden_escrito, std::string_view(c.orden));
        }
        out_.units(monto, L::k_escala);
        if (!out_.row())
            return 100;
    }
    return 100;
}
