/*
 * Counts accounting documents in memory and writes the totals, sorted, to a row writer. The
 * reader's count kind picks one of two paths: per period and type for a single company, or per day
 * and user over a date range, optionally split by company. Both turn keys into small consecutive
 * numbers, tally on those numbers, and go back to the texts for sorting and output. A database
 * error gives -1 before any row is written; otherwise the result is 100, even when the writer
 * stops early.
 */
#include "reports/n_lector_de_conteo_de_documentos.h"

#include "db/Statement.h"
#include "db/Transaction.h"
#include "dw/DwDefinition.h"
#include "dw/DwRowWriter.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

using L = n_lector_de_libros;

// Items named by a text, numbered as they first come. Consecutive rows mostly name the same
// one, so the last is tried before the map.
class Nombres {
public:
    explicit Nombres(L::Textos& textos) : textos_(textos) {}
    std::uint32_t numero(std::string_view nombre)
    {
        // A hit here also spares building the std::string that the map lookup needs.
        if (ultimo_ != k_ninguno && textos_.ver(trozos_[ultimo_]) == nombre)
            return ultimo_;
        // The candidate number is the count of texts so far, so numbers run 0, 1, 2... and index
        // trozos_. A name already in the map keeps its first number.
        const auto [n, nuevo] = numero_de_.try_emplace(std::string(nombre), std::uint32_t(trozos_.size()));
        if (nuevo)
            trozos_.push_back(textos_.guardar(nombre));
        return ultimo_ = n->second;
    }
    // The number of an item already named, or k_ninguno.
    std::uint32_t buscar(std::string_view nombre)
    {
        if (ultimo_ != k_ninguno && textos_.ver(trozos_[ultimo_]) == nombre)
            return ultimo_;
        const auto n = numero_de_.find(std::string(nombre));
        // A miss adds nothing and leaves ultimo_ as it was.
        return n == numero_de_.end() ? k_ninguno : (ultimo_ = n->second);
    }
    std::string_view ver(std::uint32_t n) const { return textos_.ver(trozos_[n]); }
    std::uint32_t size() const { return std::uint32_t(trozos_.size()); }

    // The largest 32-bit value, so it cannot be mistaken for an index in use.
    static constexpr std::uint32_t k_ninguno = ~std::uint32_t(0);

private:
    // Held by reference: the Textos must outlive this object, so callers declare it first.
    L::Textos& textos_;
    std::vector<L::Trozo> trozos_;
    std::unordered_map<std::string, std::uint32_t> numero_de_;
    std::uint32_t ultimo_ = k_ninguno;
};

// A text item that may be null.
struct Texto {
    L::Trozo trozo;
    // Null by default, so an empty initializer stands for a null text.
    bool nulo = true;
};

Texto leer_texto(const rt::Statement& st, int columna, L::Textos& textos)
{
    if (st.raw_is_null(columna))
        return {};
    return {textos.guardar(st.raw_text(columna)), false};
}

void escribir(rt::DwRowWriter& out, const L::Textos& textos, const Texto& t)
{
    if (t.nulo)
        out.null();
    else
        out.text(textos.ver(t.trozo));
}

// Items named by the first column of `sql`'s rows, each with the text of its second (null when
// it is), in `nombres` by their numbers. False on a database error.
bool leer_nombres(rt::Transaction& tr, const QString& sql, Nombres& items, std::vector<Texto>& nombres, L::Textos& textos)
{
    rt::Statement st(tr, sql);
    int rc = st.open();
    while (rc == 0 && (rc = st.fetch_raw()) == 0) {
        // A new key gets the number equal to nombres.size(), and only then is a name appended,
        // which keeps both lists in step. Keys A, B, A get 0, 1, 0: the third row finds size 2 and
        // adds nothing, so the first name stays. Both lists must start out empty.
        if (items.numero(st.raw_text(0)) == nombres.size())
            nombres.push_back(leer_texto(st, 1, textos));
    }
    // 100 marks the end of the rows; any other code that ends the loop is an error.
    return rc == 100;
}

} // namespace

// The order here must match the order in which por_tipo and por_usuario write their cells.
QStringList n_lector_de_conteo_de_documentos::columnas(Conteo conteo)
{
    switch (conteo) {
    case Conteo::por_tipo:
        return {QStringLiteral("periodo"), QStringLiteral("tipo"), QStringLiteral("orden_tipo"), QStringLiteral("documentos")};
    case Conteo::por_usuario:
        return {QStringLiteral("fecha"), QStringLiteral("usuario"), QStringLiteral("orden"), QStringLiteral("documentos")};
    case Conteo::por_empresa_y_usuario:
        break;
    }
    return {QStringLiteral("empresa"), QStringLiteral("fecha"), QStringLiteral("usuario"), QStringLiteral("orden"),
            QStringLiteral("documentos")};
}

int n_lector_de_conteo_de_documentos::write(rt::Transaction& tr, const rt::DwDefinition& def, const rt::Args& args,
                                            rt::DwRowWriter& out) const
{
    if (conteo_ == Conteo::por_tipo)
        return por_tipo(tr, argumento(def, args, "empresa"), out);
    return por_usuario(tr, argumento(def, args, "fecha_inicio"), argumento(def, args, "fecha_final"), out);
}

int n_lector_de_conteo_de_documentos::por_tipo(rt::Transaction& tr, const rt::Value& empresa, rt::DwRowWriter& out) const
{
    // Equality with null matches no row in SQL, so the answer is an empty result, not an error.
    if (empresa.is_null())
        return 100;
    Textos textos;
    struct Periodo {
        L::Trozo id;
        std::int32_t orden = 0;
        Texto nombre;
    };
    std::vector<Periodo> periodos;
    {
        rt::Statement st(tr, QStringLiteral("SELECT p.id_periodo_mensual, p.orden, p.nombre FROM v_periodos_ordenados p "
                                            "WHERE p.idf_empresa = ?"));
        int rc = st.open({empresa});
        while (rc == 0 && (rc = st.fetch_raw()) == 0)
            periodos.push_back({textos.guardar(st.raw_text(0)), std::int32_t(st.raw_integer(1)), leer_texto(st, 2, textos)});
        if (rc != 100)
            return -1;
    }
    Nombres tipos(textos);
    std::vector<Texto> nombres_cortos;
    if (!leer_nombres(tr, QStringLiteral("SELECT t.id_tipo_de_documento, t.nombre_corto FROM tipos_de_documento t"), tipos,
                      nombres_cortos, textos))
        return -1;

    // Each period's documents through the index on company and period, counted per type.
    struct Fila {
        // Indexes into periodos and into the types' numbers, which cuenta and nombres_cortos
        // share.
        std::uint32_t periodo, tipo;
        std::int64_t documentos;
    };
    std::vector<Fila> filas;
    // Sized once, after all the types are loaded; the tally below relies on no type being added
    // later.
    std::vector<std::int64_t> cuenta(tipos.size());
    rt::Statement st(tr, QStringLiteral("SELECT d.idf_tipo_de_documento FROM documentos_contables d "
                                        "WHERE d.idf_empresa = ? AND d.idf_periodo_mensual = ?"));
    for (std::uint32_t p = 0; p < periodos.size(); ++p) {
        // The tally is reused for each period, so it must go back to zero first.
        std::fill(cuenta.begin(), cuenta.end(), 0);
        int rc = st.open({empresa, QString::fromUtf8(textos.ver(periodos[p].id))});
        while (rc == 0 && (rc = st.fetch_raw()) == 0) {
            if (st.raw_is_null(0))
                continue;
            // Looks up without adding: a number given to an unknown type would fall outside
            // cuenta. Such documents are not counted.
            if (const std::uint32_t t = tipos.buscar(st.raw_text(0)); t != Nombres::k_ninguno)
                ++cuenta[t];
        }
        if (rc != 100)
            return -1;
        // Types without documents in the period give no row: counts 2, 0, 5 yield rows for types 0
        // and 2.
        for (std::uint32_t t = 0; t < cuenta.size(); ++t)
            if (cuenta[t] > 0)
                filas.push_back({p, t, cuenta[t]});
    }

    // Type comes before period id, so periods sharing an orden interleave: A and B with types 1
    // and 2 come out as A1, B1, A2, B2. Types sort by their key, not by the short name shown.
    std::sort(filas.begin(), filas.end(), [&](const Fila& a, const Fila& b) {
        if (periodos[a.periodo].orden != periodos[b.periodo].orden)
            return periodos[a.periodo].orden < periodos[b.periodo].orden;
        if (const int c = L::comparar(tipos.ver(a.tipo), tipos.ver(b.tipo)); c != 0)
            return c < 0;
        return L::comparar(textos.ver(periodos[a.periodo].id), textos.ver(periodos[b.periodo].id)) < 0;
    });
    for (const Fila& f : filas) {
        escribir(out, textos, periodos[f.periodo].nombre);
        escribir(out, textos, nombres_cortos[f.tipo]);
        // The same short name again, this time for orden_tipo.
        escribir(out, textos, nombres_cortos[f.tipo]);
        out.integer(std::int32_t(f.documentos));
        // A refused row ends the writing but is not reported as an error.
        if (!out.row())
            return 100;
    }
    return 100;
}

int n_lector_de_conteo_de_documentos::por_usuario(rt::Transaction& tr, const rt::Value& desde, const rt::Value& hasta,
                                                  rt::DwRowWriter& out) const
{
    const bool por_empresa = conteo_ == Conteo::por_empresa_y_usuario;
    Textos textos;
    // Every company's name by its number among their keys: a document of a company that does
    // not exist counts nowhere, as the SQL's join leaves it out.
    Nombres empresas(textos);
    std::vector<Texto> nombres;
    if (por_empresa && !leer_nombres(tr, QStringLiteral("SELECT e.id_empresa, e.nombre FROM empresas e"), empresas, nombres, textos))
        return -1;

    struct Grupo {
        // Without the split by company, empresa stays 0 in every group, so the sort never reaches
        // nombres, which is then empty.
        std::uint32_t empresa = 0, usuario = 0;
        std::int32_t dia = 0;
        bool operator==(const Grupo& o) const { return empresa == o.empresa && usuario == o.usuario && dia == o.dia; }
    };
    struct Hash {
        std::size_t operator()(const Grupo& g) const
        {
            // Company and user go in the upper 32 bits and the day in the lower: company 0, user
            // 2, day 5 gives 2 << 32 ^ 5. Collisions only cost time, since operator== decides.
            return std::hash<std::uint64_t>()((std::uint64_t(g.empresa) * 0x9E3779B1u + g.usuario) << 32 ^ std::uint32_t(g.dia));
        }
    };
    std::unordered_map<Grupo, std::int64_t, Hash> cuenta; // the group's documents
    Nombres usuarios(textos);
    // The company column is selected only when needed, as column 2. BETWEEN includes both end
    // dates.
    rt::Statement st(tr, QStringLiteral("SELECT d.fecha, COALESCE(d.usuario, '(sin usuario)')%1 FROM documentos_contables d "
                                        "WHERE d.fecha BETWEEN ? AND ?")
                             .arg(por_empresa ? QStringLiteral(", d.idf_empresa") : QString()));
    int rc = st.open({desde, hasta});
    while (rc == 0 && (rc = st.fetch_raw()) == 0) {
        Grupo g;
        // Tests for null before reading the text, and stores the company's number in g as part of
        // the condition.
        if (por_empresa && (st.raw_is_null(2) || (g.empresa = empresas.buscar(st.raw_text(2))) == Nombres::k_ninguno))
            continue;
        // Users are numbered as they appear, with no list loaded beforehand. Trimming makes names
        // that differ only in trailing spaces count as one.
        g.usuario = usuarios.numero(L::sin_espacios_al_final(st.raw_text(1)));
        g.dia = std::int32_t(st.raw_julian_day(0));
        ++cuenta[g];
    }
    if (rc != 100)
        return -1;

    // The map has no useful order, so the groups are copied out to be sorted.
    std::vector<std::pair<Grupo, std::int64_t>> grupos(cuenta.begin(), cuenta.end());
    std::sort(grupos.begin(), grupos.end(), [&](const auto& x, const auto& y) {
        const Grupo &a = x.first, &b = y.first;
        if (a.empresa != b.empresa) {
            if (const int c = L::comparar(textos.ver(nombres[a.empresa].trozo), textos.ver(nombres[b.empresa].trozo)); c != 0)
                return c < 0;
            // Companies with equal names are kept apart by number; otherwise their days would mix.
            return a.empresa < b.empresa;
        }
        if (a.dia != b.dia)
            return a.dia < b.dia;
        return L::comparar(usuarios.ver(a.usuario), usuarios.ver(b.usuario)) < 0;
    });
    for (const auto& [g, documentos] : grupos) {
        if (por_empresa)
            escribir(out, textos, nombres[g.empresa]);
        out.date(g.dia);
        out.text(usuarios.ver(g.usuario));
        // The user again, as the value of orden.
        out.text(usuarios.ver(g.usuario));
        out.integer(std::int32_t(documentos));
        if (!out.row())
            return 100;
    }
    return 100;
}
