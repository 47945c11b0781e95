#include "reports/n_totales_por_nivel.h"

#include "dw/DataStore.h"
#include "dw/DwBuffer.h"

#include <QHash>
#include <QHashFunctions>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace qz {
QString gs_nombre_cuenta_padre;
}

namespace {

struct Columnas {
    explicit Columnas(const rt::DwBuffer& b)
        : cuenta(b.column(u"cuenta")), nivel(b.column(u"nivel_de_la_cuenta")), debe(b.column(u"debe")),
          haber(b.column(u"haber")), anterior(b.column(u"saldo_Anterior")), clasificacion(b.column(u"clasificacion")),
          nombre(b.column(u"nombre_de_la_cuenta"))
    {
    }
    int cuenta, nivel, debe, haber, anterior, clasificacion, nombre; // 0-based; -1 when missing
};

rt::Value celda(const rt::DwBuffer& b, int fila, int columna)
{
    return columna < 0 ? rt::Value() : b.item(fila, columna);
}

// Levels are whole numbers: a fraction is dropped; null stays null.
std::optional<int> nivel_de(const rt::DwBuffer& b, const Columnas& c, int fila)
{
    const auto d = celda(b, fila, c.nivel).to_decimal();
    if (!d || !d->is_valid())
        return std::nullopt;
    const auto n = d->truncate(0).to_int64();
    if (!n)
        return std::nullopt;
    return int(std::clamp<std::int64_t>(*n, INT32_MIN, INT32_MAX));
}

// A null amount counts as zero.
rt::Decimal monto(const rt::DwBuffer& b, int fila, int columna)
{
    const auto d = celda(b, fila, columna).to_decimal();
    return d && d->is_valid() ? *d : rt::Decimal(0);
}

void poner(rt::DwBuffer& b, int fila, int columna, const rt::Value& v)
{
    if (columna >= 0)
        b.set_item(fila, columna, v);
}

} // namespace

n_totales_por_nivel::Huella n_totales_por_nivel::huella(const rt::DataStore& ds)
{
    const rt::DwBuffer& b = ds.data();
    const Columnas c(b);
    const auto de_monto = [&](int fila, int columna) -> std::uint64_t {
        const auto d = celda(b, fila, columna).to_decimal();
        if (!d || !d->is_valid())
            return 0x9e3779b97f4a7c15ULL;
        const rt::Decimal n = d->normalized();
        const auto coef = static_cast<unsigned __int128>(n.coefficient());
        return qHashMulti(std::uint64_t(n.scale()), std::uint64_t(coef), std::uint64_t(coef >> 64));
    };
    Huella h{b.row_count(), 0};
    // A sum of the rows' hashes: the same rows in another order (sorted) give the same value.
    for (int r = 1; r <= b.row_count(); ++r)
        h.suma += qHashMulti(0, celda(b, r, c.cuenta).string_or(), nivel_de(b, c, r).value_or(INT32_MIN),
                             de_monto(r, c.debe), de_monto(r, c.haber), de_monto(r, c.anterior));
    return h;
}

int n_totales_por_nivel::nivel_totalizado(const rt::DataStore& ds, int niveles) const
{
    if (huella_.filas >= 0 && huella(ds) == huella_)
        return std::min(nivel_, niveles + 1);
    return niveles + 1;
}

void n_totales_por_nivel::totalizar(rt::DataStore& ds, int nivel, int niveles, const FuncionPadre& padre)
{
    // Passes already run on these rows are not run again: their children are in.
    const int primero = std::min(niveles, nivel_totalizado(ds, niveles));
    if (primero <= nivel || !padre)
        return;
    rt::DwBuffer& b = ds.data();
    const Columnas c(b);

    // The first row of each code, as a search from the top finds it.
    QHash<QString, int> filas;
    filas.reserve(b.row_count());
    for (int r = b.row_count(); r >= 1; --r)
        filas.insert(celda(b, r, c.cuenta).string_or(), r);

    for (int l = primero; l > nivel; --l) {
        // Parents appended in this pass are one level up: the walk leaves them for the next.
        const int filas_del_paso = b.row_count();
        for (int r = 1; r <= filas_del_paso; ++r) {
            if (nivel_de(b, c, r) != l)
                continue;
            const Padre p = padre(l, celda(b, r, c.cuenta).string_or());
            if (p.cuenta.isEmpty())
                continue;
            int f = filas.value(p.cuenta, 0);
            if (f == 0) {
                f = ds.insert_row(0);
                if (f < 1)
                    continue;
                poner(b, f, c.cuenta, p.cuenta);
                poner(b, f, c.nivel, std::int32_t(l - 1));
                poner(b, f, c.clasificacion, celda(b, r, c.clasificacion));
                poner(b, f, c.nombre, p.nombre);
                filas.insert(p.cuenta, f);
            }
            const rt::Decimal neto = monto(b, f, c.debe) - monto(b, f, c.haber) + monto(b, r, c.debe) - monto(b, r, c.haber);
            if (neto.sign() > 0) {
                poner(b, f, c.debe, neto);
                poner(b, f, c.haber, rt::Decimal(0));
            } else {
                poner(b, f, c.haber, -neto);
                poner(b, f, c.debe, rt::Decimal(0));
            }
            poner(b, f, c.anterior, monto(b, f, c.anterior) + monto(b, r, c.anterior));
        }
    }
    huella_ = huella(ds);
    nivel_ = nivel;
}

namespace {

// Deletes the rows whose level `fuera` rejects, from the end so that a deletion moves no row
// still to be seen, each run of neighbouring rows at once.
template <typename Fuera>
void borrar_filas(rt::DataStore& ds, Fuera fuera)
{
    const rt::DwBuffer& b = ds.data();
    const Columnas c(b);
    int fin = 0; // last row of the run being gathered
    for (int r = b.row_count(); r >= 0; --r) {
        const auto n = r >= 1 ? nivel_de(b, c, r) : std::nullopt;
        const bool borrar = n && fuera(*n);
        if (borrar && fin == 0)
            fin = r;
        else if (!borrar && fin != 0) {
            ds.rows_move(r + 1, fin, rt::DwBufferKind::Primary, ds, 0, rt::DwBufferKind::Delete);
            fin = 0;
        }
    }
}

} // namespace

void n_totales_por_nivel::cortar(rt::DataStore& ds, int nivel, int niveles)
{
    if (nivel != niveles)
        borrar_filas(ds, [nivel](int n) { return n > nivel; });
}

void n_totales_por_nivel::podar(rt::DataStore& ds, int nivel)
{
    borrar_filas(ds, [nivel](int n) { return n < nivel; });
}
