/*
 * Finds the gaps in a document type's numbering within a date range. It reads series and number of
 * the matching documents, gathers the numbers per series in memory, sorts each list and writes a
 * row for a jump between neighbours. Numbers that cannot be read as plain digits are only counted,
 * for a closing row. Nothing is written until the whole result has been read, so a failed read
 * returns -1 with no rows out, and a refused row ends the work with 100.
 */
#include "reports/n_lector_de_fallas_de_correlativo.h"

#include "db/Statement.h"
#include "db/Transaction.h"
#include "dw/DwDefinition.h"
#include "dw/DwRowWriter.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using L = n_lector_de_libros;

// A text without the blanks at either end, as TRIM gives it.
std::string_view sin_espacios(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    return L::sin_espacios_al_final(s);
}

// The number a document's number is: one to eighteen digits alone, blanks at its ends aside.
std::optional<std::int64_t> numero(std::string_view texto)
{
    texto = sin_espacios(texto);
    // Eighteen digits stay below 10^18, which a signed 64-bit integer holds, so the sum below
    // cannot overflow. Leading zeros count towards the eighteen.
    if (texto.empty() || texto.size() > 18)
        return std::nullopt;
    std::int64_t n = 0;
    for (const char c : texto) {
        // A sign, a letter or an inner blank rejects the whole text; "0012" and "12" both give 12.
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

struct PorTexto {
    bool operator()(const std::string& a, const std::string& b) const { return L::comparar(a, b) < 0; }
};

} // namespace

QStringList n_lector_de_fallas_de_correlativo::columnas()
{
    return {QStringLiteral("serie"),    QStringLiteral("faltantes"), QStringLiteral("desde"),
            QStringLiteral("hasta"),    QStringLiteral("cantidad"),  QStringLiteral("omitidos")};
}

int n_lector_de_fallas_de_correlativo::write(rt::Transaction& tr, const rt::DwDefinition& def, const rt::Args& args,
                                             rt::DwRowWriter& out) const
{
    // Each series' numbers, the series in the database's order of texts.
    std::map<std::string, std::vector<std::int64_t>, PorTexto> series;
    std::int32_t sin_numero = 0;
    rt::Statement st(tr, QStringLiteral("SELECT d.serie, d.numero FROM documentos_contables d "
                                        "WHERE d.idf_empresa = ? AND d.fecha BETWEEN ? AND ? AND d.idf_tipo_de_documento = ?"));
    int rc = st.open({argumento(def, args, "empresa"), argumento(def, args, "fecha_inicio"), argumento(def, args, "fecha_final"),
                      argumento(def, args, "documento")});
    std::string serie;
    std::vector<std::int64_t>* numeros = nullptr;
    while (rc == 0 && (rc = st.fetch_raw()) == 0) {
        const std::optional<std::int64_t> n = st.raw_is_null(1) ? std::nullopt : numero(st.raw_text(1));
        if (!n) {
            ++sin_numero;
            continue;
        }
        const std::string_view s = st.raw_is_null(0) ? std::string_view() : sin_espacios(st.raw_text(0));
        // The map is searched only when the series changes; the pointer stays good because
        // std::map does not move its entries on insertion. It starts null so that a first series
        // with no text still gets its entry.
        if (!numeros || s != serie) {
            serie.assign(s);
            numeros = &series[serie];
        }
        numeros->push_back(*n);
    }
    // 100 is the end of the rows; any other code is a failed open or fetch.
    if (rc != 100)
        return -1;

    for (auto& [s, ns] : series) {
        std::sort(ns.begin(), ns.end());
        for (std::size_t i = 1; i < ns.size(); ++i) {
            // Repeated and consecutive numbers leave no gap. From 5 to 9, desde is 6 and hasta 8,
            // written as "6 al 8" with a cantidad of 3. Nothing is reported before a series'
            // lowest number or after its highest.
            if (ns[i] <= ns[i - 1] + 1)
                continue;
            const std::int64_t desde = ns[i - 1] + 1, hasta = ns[i] - 1;
            out.text(std::string_view(s));
            out.text(desde == hasta ? std::to_string(desde) : std::to_string(desde) + " al " + std::to_string(hasta));
            out.value(rt::Value(desde));
            out.value(rt::Value(hasta));
            out.value(rt::Value(hasta - desde + 1));
            out.integer(0);
            if (!out.row())
                return 100;
        }
    }
    if (sin_numero > 0) {
        out.null();
        out.text(std::string_view("Documentos con número vacío o no numérico, no revisados"));
        out.null();
        out.null();
        out.value(rt::Value(std::int64_t(0)));
        out.integer(sin_numero);
        out.row();
    }
    return 100;
}
