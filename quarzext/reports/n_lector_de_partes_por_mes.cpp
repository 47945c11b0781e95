/*
 * Adds up a company's active accounting documents of one side by party and month in memory, then
 * writes one row per NIT, name and period order. write resolves the range, reads its periods, and
 * runs one statement again for each of them, adding every document it gives to its party's group.
 * A hash map leads from the grouping key to the group's position in a vector, and the group's
 * texts live in a common store. When the last period has been read, the groups are sorted and
 * written in the column order that columnas gives.
 */
#include "reports/n_lector_de_partes_por_mes.h"

#include "db/Statement.h"
#include "db/Transaction.h"
#include "dw/DwDefinition.h"
#include "dw/DwRowWriter.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

using L = n_lector_de_libros;

// A party's figures in one period, its NIT and name without the blanks at their ends.
struct Grupo {
    // Pieces of write's Textos: they are read back with textos.ver on that same store.
    L::Trozo nit, nombre;
    std::int32_t orden = 0;
    std::uint32_t periodo = 0; // its heading's
    std::int64_t valor = 0, cargos = 0, abonos = 0;
};

} // namespace

// write emits its values by position, so a change of order here must be made there too. The kind
// decides the end: six columns with cargos and abonos, five with valor.
QStringList n_lector_de_partes_por_mes::columnas(bool cargos_y_abonos)
{
    QStringList c{QStringLiteral("nit"), QStringLiteral("nombre"), QStringLiteral("periodo"), QStringLiteral("orden")};
    if (cargos_y_abonos)
        c << QStringLiteral("cargos") << QStringLiteral("abonos");
    else
        c << QStringLiteral("valor");
    return c;
}

// Returns -1 when a database step fails and 100 otherwise, also when there was nothing to write or
// the writer wanted no more rows. Rows are written after the last document is read, so a failure
// leaves no partial result.
int n_lector_de_partes_por_mes::write(rt::Transaction& tr, const rt::DwDefinition& def, const rt::Args& args,
                                      rt::DwRowWriter& out) const
{
    Rango r;
    if (!rango(tr, def, args, &r))
        return -1;
    // Without a company or one of the range's ends there is nothing to select: an empty result,
    // not an error.
    if (!r.desde || !r.hasta || r.empresa.is_null())
        return 100;
    // For the books, side C selects the types of book V, and another value, null included, those
    // of book C. For charges and credits a null matches no type.
    const rt::Value lado = argumento(def, args, "lado");

    // The range's periods, each with its order and its month's short heading.
    std::vector<std::pair<QString, std::int32_t>> periodos; // key, order
    // Runs parallel to periodos; a group's periodo is a position in both.
    std::vector<std::string> encabezados;
    {
        // The order is the year times 100 plus the correlativo: 2023 with 5 gives 202305, so one
        // BETWEEN covers a range that crosses years. The rows come unsorted, as the final sort
        // compares this order.
        rt::Statement st(tr, QStringLiteral("SELECT pm.id_periodo_mensual, pa.ano * 100 + pm.correlativo, CAST(%1 AS VARCHAR(20)) "
                                            "FROM periodos_anuales pa "
                                            "JOIN periodos_mensuales pm ON pm.idf_periodo_anual = pa.id_periodo_anual "
                                            "WHERE pa.idf_empresa = ? AND pa.ano * 100 + pm.correlativo BETWEEN ? AND ?")
                                 .arg(cargos_y_abonos_ ? QStringLiteral("SUBSTRING(pm.nombre_corto FROM 1 FOR 3) || ' ' || pa.ano")
                                                       : QStringLiteral("SUBSTRING(pm.nombre_corto || ' ' || pa.ano FROM 1 FOR 3) "
                                                                        "|| ' ' || pa.ano")));
        int rc = st.open({r.empresa, *r.desde, *r.hasta});
        while (rc == 0 && (rc = st.fetch_raw()) == 0) {
            periodos.emplace_back(QString::fromUtf8(st.raw_text(0)), std::int32_t(st.raw_integer(1)));
            encabezados.emplace_back(st.raw_text(2));
        }
        if (rc != 100)
            return -1;
    }

    // Each period's documents as narrow rows, added into their party's group as they come.
    Textos textos;
    std::vector<Grupo> grupos;
    std::unordered_map<std::string, std::uint32_t> grupo_de; // the NIT, the name and the order, as grouped
    std::string clave;
    // The side's types are few: matched in memory (a join no index serves), not looked up for
    // each document. Each gives its sign in its book, or its effect on the party's balance.
    rt::Statement st(tr, QStringLiteral("SELECT COALESCE(d.nit, 'C/F'), COALESCE(d.nombre, ''), %1, "
                                        "CAST(ROUND(d.valor * d.tasa_de_cambio, 2) AS NUMERIC(18,2)), "
                                        "IIF(d.idf_documento_revertido IS NULL, 0, 1) FROM documentos_contables d "
                                        "JOIN tipos_de_documento t ON t.id_tipo_de_documento || '' = d.idf_tipo_de_documento || '' "
                                        "WHERE d.idf_empresa = ? AND d.idf_periodo_mensual = ? AND d.estado_del_documento = 'A' AND %2")
                             .arg(cargos_y_abonos_ ? QStringLiteral("IIF(t.efecto_cxx = 'A', 1, -1)") : QStringLiteral("t.signo_iva"),
                                  cargos_y_abonos_ ? QStringLiteral("t.lado_cxx = CAST(? AS CHAR(1)) AND t.efecto_cxx IN ('A', 'B')")
                                                   : QStringLiteral("t.libro = IIF(CAST(? AS CHAR(1)) = 'C', 'V', 'C')")));
    if (!en_centesimos(tr, st, {3}))
        return -1;
    for (std::uint32_t p = 0; p < periodos.size(); ++p) {
        const std::int32_t orden = periodos[p].second;
        int rc = st.open({r.empresa, periodos[p].first, lado});
        while (rc == 0 && (rc = st.fetch_raw()) == 0) {
            const auto signo = std::int32_t(st.raw_integer(2));
            const std::string_view nit = L::sin_espacios_al_final(st.raw_text(0));
            const std::string_view nombre = L::sin_espacios_al_final(st.raw_text(1));
            const auto largo = std::uint32_t(nit.size());
            // The NIT's length goes first to fix where it ends: NIT 12 with name 3A and NIT 123
            // with name A would otherwise give the same bytes.
            clave.assign(reinterpret_cast<const char*>(&largo), sizeof largo);
            clave.append(nit).append(nombre).append(reinterpret_cast<const char*>(&orden), sizeof orden);
            // The position offered is the one the push_back below fills; for a known key the map
            // stays as it is and g leads to the older group.
            const auto [g, nuevo] = grupo_de.try_emplace(clave, std::uint32_t(grupos.size()));
            if (nuevo)
                grupos.push_back({textos.guardar(nit), textos.guardar(nombre), orden, p});
            // Taken after the push_back, which may move the groups in memory.
            Grupo& grupo = grupos[g->second];
            const std::int64_t monto = st.raw_integer(3);
            // In the other kind, sign 1 on an ordinary document is a charge and on a reversal a
            // credit; sign -1 is a credit, and on a reversal a charge. The amount itself is added
            // without the sign.
            if (!cargos_y_abonos_)
                grupo.valor += signo * monto;
            else if ((signo > 0) != (st.raw_integer(4) != 0)) // a reversal takes the other side
                grupo.cargos += monto;
            else
                grupo.abonos += monto;
        }
        if (rc != 100)
            return -1;
    }

    // Positions are sorted in place of the groups, which stay where they are.
    std::vector<std::uint32_t> orden(grupos.size());
    std::iota(orden.begin(), orden.end(), 0u);
    std::sort(orden.begin(), orden.end(), [&](std::uint32_t x, std::uint32_t y) {
        const Grupo &a = grupos[x], &b = grupos[y];
        if (const int c = L::comparar(textos.ver(a.nombre), textos.ver(b.nombre)); c != 0)
            return c < 0;
        if (const int c = L::comparar(textos.ver(a.nit), textos.ver(b.nit)); c != 0)
            return c < 0;
        return a.orden < b.orden;
    });
    for (const std::uint32_t i : orden) {
        const Grupo& g = grupos[i];
        out.text(textos.ver(g.nit));
        out.text(textos.ver(g.nombre));
        out.text(std::string_view(encabezados[g.periodo]));
        out.integer(g.orden);
        if (cargos_y_abonos_) {
            out.units(g.cargos, k_escala);
            out.units(g.abonos, k_escala);
        } else {
            out.units(g.valor, k_escala);
        }
        if (!out.row())
            return 100;
    }
    return 100;
}
