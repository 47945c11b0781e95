// Roll-up by account level and level cut of the report viewer over a generated chart of accounts
// (about 50,000 and 200,000 rows), each timed against a plain roll-up of the same values in a
// hash map, in the same run. Both find parents with f_cuenta_padre. Prints the ratios (goal: at
// most 3) and the growth from the first size to the second (linear: about the ratio of sizes).

#include "app/globals.h"
#include "catalogs/f_cuenta_padre.h"
#include "dw/DataStore.h"
#include "dw/DwBuffer.h"
#include "dw/DwDefinition.h"
#include "reports/n_totales_por_nivel.h"

#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <unordered_map>
#include <vector>

using rt::Decimal;
using rt::Value;

namespace {

// Each side runs this many times and only its fastest run counts, so a passing load on the machine
// weighs less on the ratio.
constexpr int kRounds = 5;
const QString kMascara = QStringLiteral("#.#.##.##.###");
// Matches the five groups of the mask. A code such as 1.2.03.04.005 fills them all and is of level
// 5.
constexpr int kNiveles = 5;
constexpr int kNivel = 2; // rolled up and cut to this level

// The order of the columns is the order in which llenar appends its values, and medir reads some
// back by name, so a change here must be made there too.
const char* kDefinition = R"json({
  "name": "d_bench_rango_cuentas",
  "columns": [
    { "name": "cuenta", "type": "char(40)" },
    { "name": "nombre_de_la_cuenta", "type": "char(200)" },
    { "name": "nivel_de_la_cuenta", "type": "long" },
    { "name": "clasificacion", "type": "long" },
    { "name": "saldo_Anterior", "type": "decimal(2)" },
    { "name": "debe", "type": "decimal(2)" },
    { "name": "haber", "type": "decimal(2)" }
  ]
})json";

// One account line, with its fields in the order of the columns in kDefinition.
struct Fila {
    QString cuenta;
    QString nombre;
    int nivel;
    int clasificacion;
    Decimal anterior, debe, haber;
};

// A chart of 5 × 5 × 20 × 10 × `hojas` accounts; the report lists those with amounts (the last
// level) and the accounts of levels 1, 2 and 4; level 3 is appended by the roll-up.
std::vector<Fila> generar(int hojas)
{
    // The seed is fixed, so repeated calls draw the same sequence, and the smaller and larger
    // charts differ only by their leaves.
    std::mt19937 rng(20261213);
    std::uniform_int_distribution<int> centavos(0, 10000000);
    // Whole cents scaled by two decimals: 12345 becomes 123.45, and the largest amount is
    // 100,000.00.
    const auto monto = [&] { return Decimal::from_scaled(centavos(rng), 2); };
    std::vector<Fila> filas;
    for (int a = 1; a <= 5; ++a) {
        const QString c1 = QString::number(a);
        filas.push_back({c1, QStringLiteral("Cuenta ") + c1, 1, a, monto(), Decimal(0), Decimal(0)});
        for (int b = 1; b <= 5; ++b) {
            const QString c2 = c1 + u'.' + QString::number(b);
            filas.push_back({c2, QStringLiteral("Cuenta ") + c2, 2, a, monto(), monto(), Decimal(0)});
            for (int c = 1; c <= 20; ++c) {
                const QString c3 = c2 + u'.' + QStringLiteral("%1").arg(c, 2, 10, QChar(u'0'));
                for (int d = 1; d <= 10; ++d) {
                    const QString c4 = c3 + u'.' + QStringLiteral("%1").arg(d, 2, 10, QChar(u'0'));
                    filas.push_back({c4, QStringLiteral("Cuenta ") + c4, 4, a, Decimal(0), Decimal(0), monto()});
                    for (int e = 1; e <= hojas; ++e) {
                        // Padded to the three places of the mask's last group (7 gives 007), which
                        // holds up to 999 leaves per account.
                        const QString c5 = c4 + u'.' + QStringLiteral("%1").arg(e, 3, 10, QChar(u'0'));
                        filas.push_back({c5, QStringLiteral("Cuenta ") + c5, 5, a, monto(), monto(), monto()});
                    }
                }
            }
        }
    }
    return filas;
}

n_totales_por_nivel::Padre padre_de(int nivel, const QString& cuenta)
{
    // The call comes first because the parent's name is then taken from a global, not from the
    // result.
    const QString p = f_cuenta_padre(kMascara, kNiveles, std::int16_t(nivel), cuenta);
    return {p, qz::gs_nombre_cuenta_padre};
}

void llenar(rt::DataStore& ds, const std::vector<Fila>& filas)
{
    // Without the reset each round would add its rows to what the round before left.
    ds.reset();
    for (const Fila& f : filas)
        ds.data().append_retrieved({f.cuenta, f.nombre, std::int32_t(f.nivel), std::int32_t(f.clasificacion), f.anterior,
                                    f.debe, f.haber});
}

// The same roll-up and cut over plain rows and a hash map of codes.
std::vector<Fila> totalizar_a_mano(std::vector<Fila> filas)
{
    std::unordered_map<QString, size_t> indice;
    indice.reserve(filas.size());
    // Runs backwards so that, for a repeated code, the first row is written last and wins, as a
    // search from the top would find it.
    for (size_t i = filas.size(); i-- > 0;)
        indice[filas[i].cuenta] = i;
    // Deepest level first: 5 goes into 4, 4 into 3, then 3 into 2. A row must hold all its
    // children's amounts before it is added to its own parent.
    for (int l = kNiveles; l > kNivel; --l) {
        // The count is taken before the pass because parents may be appended during it. Those are
        // of level l - 1, so they wait for the next pass, which counts again.
        const size_t n = filas.size();
        for (size_t r = 0; r < n; ++r) {
            if (filas[r].nivel != l)
                continue;
            const auto p = padre_de(l, filas[r].cuenta);
            if (p.cuenta.isEmpty())
                continue;
            auto it = indice.find(p.cuenta);
            if (it == indice.end()) {
                // A missing parent starts at zero and takes the classification of the first child
                // that needs it. Indexing it at once lets its other children find it. In this
                // chart that adds 5 × 5 × 20 = 500 rows of level 3.
                filas.push_back({p.cuenta, p.nombre, l - 1, filas[r].clasificacion, Decimal(0), Decimal(0), Decimal(0)});
                it = indice.emplace(p.cuenta, filas.size() - 1).first;
            }
            // Both references are taken after the push_back, which may move the rows and leave
            // earlier references dangling.
            Fila& f = filas[it->second];
            const Fila& h = filas[r];
            // Debit and credit are netted onto one side. A parent with debit 100 and a child with
            // debit 30 and credit 180 give -50, stored as debit 0 and credit 50.
            const Decimal neto = f.debe - f.haber + h.debe - h.haber;
            f.debe = neto.sign() > 0 ? neto : Decimal(0);
            f.haber = neto.sign() > 0 ? Decimal(0) : -neto;
            f.anterior = f.anterior + h.anterior;
        }
    }
    // Keeps the order of the remaining rows, which the row-by-row comparison in medir relies on.
    std::erase_if(filas, [](const Fila& f) { return f.nivel > kNivel; });
    return filas;
}

double mejor_ms(const std::function<void()>& preparar, const std::function<void()>& trabajo)
{
    double mejor = 1e300;
    for (int i = 0; i < kRounds; ++i) {
        // Preparation stays outside the clock.
        preparar();
        QElapsedTimer t;
        t.start();
        trabajo();
        mejor = std::min(mejor, double(t.nsecsElapsed()) / 1e6);
    }
    return mejor;
}

struct Medida {
    size_t filas;
    double nuestro, a_mano;
};

Medida medir(const std::shared_ptr<rt::DwDefinition>& def, int hojas)
{
    const std::vector<Fila> filas = generar(hojas);
    rt::DataStore ds;
    ds.create(def);
    n_totales_por_nivel totales;
    // The store is refilled before each round because the roll-up and the cut change it in place.
    // The last round's rows stay in it for the comparison below.
    const double nuestro = mejor_ms([&] { llenar(ds, filas); },
                                    [&] {
                                        totales.totalizar(ds, kNivel, kNiveles, padre_de);
                                        n_totales_por_nivel::cortar(ds, kNivel, kNiveles);
                                    });
    std::vector<Fila> resultado;
    // Nothing to prepare: totalizar_a_mano takes its rows by value, so the copy is part of its
    // time.
    const double a_mano = mejor_ms([] {}, [&] { resultado = totalizar_a_mano(filas); });
    // Both must come to the same rows.
    bool iguales = int(resultado.size()) == ds.data().row_count();
    // The store counts rows from 1 and the vector from 0. Equal row counts are required first,
    // which keeps the index within the vector.
    for (int r = 1; iguales && r <= ds.data().row_count(); ++r) {
        const Fila& f = resultado[size_t(r - 1)];
        iguales = ds.data().item_string(r, u"cuenta") == f.cuenta && ds.data().item_decimal(r, u"debe") == f.debe
            && ds.data().item_decimal(r, u"haber") == f.haber && ds.data().item_decimal(r, u"saldo_Anterior") == f.anterior;
    }
    if (!iguales)
        std::fprintf(stderr, "los resultados difieren con %zu filas\n", filas.size());
    std::printf("%7zu filas → %3zu   visor %8.2f ms   C++ %8.2f ms   razón %5.2f\n", filas.size(), resultado.size(),
                nuestro, a_mano, nuestro / a_mano);
    return {filas.size(), nuestro, a_mano};
}

} // namespace

int main()
{
    QString error;
    auto def = rt::DwDefinition::from_json(kDefinition, &error);
    if (!def) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // With 9 leaves the chart has 5 + 25 + 5,000 + 45,000 = 50,030 rows, and with 39 it has
    // 200,030, so linear growth shows as a time factor near 4.
    const Medida chica = medir(def, 9);
    const Medida grande = medir(def, 39);
    std::printf("crecimiento: filas ×%.2f, tiempo del visor ×%.2f\n", double(grande.filas) / double(chica.filas),
                grande.nuestro / chica.nuestro);
    return 0;
}
