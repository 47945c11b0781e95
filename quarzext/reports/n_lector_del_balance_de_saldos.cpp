/*
 * Builds a trial balance by loading a company's accounts, adding opening balances and movements to
 * them, and carrying the figures up the tree of parents. The phases share one Balance and must run
 * in order: the accounts come first, because the later readers find them through its index, and
 * the sums need the figures of both readers. Accounts refer to each other by position in one
 * vector, which stays unchanged once the index is built. Writing walks the parents again, to place
 * each account under its first-level class.
 */
#include "reports/n_lector_del_balance_de_saldos.h"

#include "db/Statement.h"
#include "db/Transaction.h"
#include "dw/DwDefinition.h"
#include "dw/DwRowWriter.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

using Trozo = n_lector_de_libros::Trozo;

// An account's own figures and its branch's are kept apart, since it can have movements itself and
// also lie above accounts that do.
struct Cuenta {
    Trozo id;
    Trozo cuenta;
    Trozo nombre;
    Trozo padre;
    // Not the same as having no superior: an account whose parent is not among those read has this
    // false and no position to go up to.
    bool sin_padre = true;
    std::int32_t nivel = 0;
    bool nivel_nulo = true;
    std::uint32_t superior = ~std::uint32_t(0); // the parent's index
    // Its own figures, and the sums of its branch.
    bool movida = false;
    std::int64_t anterior = 0, debe = 0, haber = 0;
    // Until this is true ultima means nothing, because its initial 0 is also a real account's
    // position.
    bool con_suma = false;
    std::int64_t s_anterior = 0, s_debe = 0, s_haber = 0;
    std::uint32_t ultima = 0; // the branch's last account that moved, by code
};

} // namespace

QStringList n_lector_del_balance_de_saldos::columnas()
{
    // escribir fills these by position, so both lists must change together.
    return {QStringLiteral("clase"), QStringLiteral("nombre_clase"), QStringLiteral("cuenta"),
            QStringLiteral("nombre_de_la_cuenta"), QStringLiteral("nivel_de_la_cuenta"), QStringLiteral("saldo_anterior"),
            QStringLiteral("debe"), QStringLiteral("haber"), QStringLiteral("saldo_final"), QStringLiteral("ultima_cuenta")};
}

// The company's accounts and what each moved while they are read and added up.
struct n_lector_del_balance_de_saldos::Balance {
    Textos textos;
    std::vector<Cuenta> cuentas;
    Indice cuenta_de;

    // An account's key, by its index, for cuenta_de.
    auto clave() const
    {
        // Holds a pointer to this Balance, which must stay in place while the function is in use.
        return [this](std::uint32_t i) { return cuentas[i].id; };
    }
    // Adds to what the account already has, so opening balance and movements can arrive in
    // separate calls. A call with zero amounts still marks the account as moved, which is enough
    // to bring it and those above it into the sums.
    void mover(std::string_view id, std::int64_t anterior, std::int64_t debe, std::int64_t haber)
    {
        const std::uint32_t i = cuenta_de.buscar(textos, id, clave());
        if (i == Indice::k_ninguno)
            return; // another company's account: the database's join leaves it out
        Cuenta& c = cuentas[i];
        c.movida = true;
        c.anterior += anterior;
        c.debe += debe;
        c.haber += haber;
    }
};

int n_lector_del_balance_de_saldos::write(rt::Transaction& tr, const rt::DwDefinition& def, const rt::Args& args,
                                          rt::DwRowWriter& out) const
{
    Rango r;
    if (!rango(tr, def, args, &r))
        return -1;
    Balance b;
    // The first reader that fails stops the rest, before a row is written.
    if (!leer_cuentas(tr, r.empresa, b) || !leer_saldos_iniciales(tr, r, b) || !leer_movimientos(tr, r, b))
        return -1;
    sumar_hacia_arriba(b);
    escribir(b, out);
    return 100;
}

bool n_lector_del_balance_de_saldos::leer_cuentas(rt::Transaction& tr, const rt::Value& empresa, Balance& b)
{
    rt::Statement st(tr, QStringLiteral("SELECT id_cuenta_contable, cuenta, nombre, idf_cuenta_padre, nivel "
                                        "FROM cuentas_contables WHERE idf_empresa = ?"));
    int rc = st.open({empresa});
    while (rc == 0 && (rc = st.fetch_raw()) == 0) {
        Cuenta c;
        c.id = b.textos.guardar(st.raw_text(0));
        c.cuenta = b.textos.guardar(st.raw_text(1));
        c.nombre = b.textos.guardar(st.raw_text(2));
        c.sin_padre = st.raw_is_null(3);
        if (!c.sin_padre)
            c.padre = b.textos.guardar(st.raw_text(3));
        c.nivel_nulo = st.raw_is_null(4);
        c.nivel = std::int32_t(st.raw_integer(4));
        b.cuentas.push_back(c);
    }
    if (rc != 100)
        return false;
    // The parents are looked up in a second pass: a parent may be read after its child, and the
    // index needs the finished vector.
    b.cuenta_de.armar(b.textos, std::uint32_t(b.cuentas.size()), b.clave());
    for (Cuenta& c : b.cuentas)
        if (!c.sin_padre)
            c.superior = b.cuenta_de.buscar(b.textos, b.textos.ver(c.padre), b.clave());
    return true;
}

bool n_lector_del_balance_de_saldos::leer_saldos_iniciales(rt::Transaction& tr, const Rango& r, Balance& b)
{
    rt::Statement st(tr, QStringLiteral("SELECT idf_cuenta_contable, saldo FROM pr_saldos_al_inicio(?, ?)"));
    if (!en_centesimos(tr, st, {1}))
        return false;
    // Without a start of the range the procedure receives null; a null balance in its rows counts
    // as zero.
    int rc = st.open({r.empresa, r.desde ? rt::Value(*r.desde) : rt::Value()});
    while (rc == 0 && (rc = st.fetch_raw()) == 0)
        b.mover(st.raw_text(0), st.raw_is_null(1) ? 0 : st.raw_integer(1), 0, 0);
    return rc == 100;
}

bool n_lector_del_balance_de_saldos::leer_movimientos(rt::Transaction& tr, const Rango& r, Balance& b)
{
    // Without both ends no movements are read, which is no failure: the report then shows the
    // opening balances alone.
    if (!r.desde || !r.hasta)
        return true;
    // What the range's periods moved on each account, from the periods' sums the database keeps
    // as the lines are written: a few rows per period, whatever its lines.
    rt::Statement st(tr, QStringLiteral("SELECT idf_cuenta_contable, SUM(debe), SUM(haber) "
                                        "FROM pr_movimientos_de_periodos(?, ?, ?) GROUP BY idf_cuenta_contable"));
    if (!en_centesimos(tr, st, {1, 2}))
        return false;
    int rc = st.open({r.empresa, *r.desde - 1, *r.hasta});
    while (rc == 0 && (rc = st.fetch_raw()) == 0)
        b.mover(st.raw_text(0), 0, st.raw_integer(1), st.raw_integer(2));
    return rc == 100;
}

void n_lector_del_balance_de_saldos::sumar_hacia_arriba(Balance& b)
{
    // Each account's figures go to itself and every account above it.
    std::vector<Cuenta>& cuentas = b.cuentas;
    for (std::uint32_t i = 0; i < cuentas.size(); ++i) {
        if (!cuentas[i].movida)
            continue;
        // The own figures are read and the s_ ones written, so the first step, where h and c are
        // the same account, does not alter what goes further up.
        const Cuenta& h = cuentas[i];
        // The limit on steps ends the walk if the parents form a loop. With 1101 under 11 under 1,
        // a debit of 500 on 1101 adds 500 to s_debe of the three.
        for (std::uint32_t a = i, pasos = 0; a != Indice::k_ninguno && pasos <= cuentas.size(); a = cuentas[a].superior, ++pasos) {
            Cuenta& c = cuentas[a];
            // The largest code wins by comparison of text, whatever order the accounts were read
            // in.
            if (!c.con_suma || b.textos.ver(h.cuenta) > b.textos.ver(cuentas[c.ultima].cuenta))
                c.ultima = i;
            c.con_suma = true;
            c.s_anterior += h.anterior;
            c.s_debe += h.debe;
            c.s_haber += h.haber;
            if (cuentas[a].sin_padre)
                break;
        }
    }
}

void n_lector_del_balance_de_saldos::escribir(const Balance& b, rt::DwRowWriter& out)
{
    const std::vector<Cuenta>& cuentas = b.cuentas;
    const Textos& textos = b.textos;
    const auto fila = [&](std::initializer_list<rt::Value> items) {
        for (const rt::Value& v : items)
            out.value(v);
        return out.row();
    };
    // Accounts with nothing in their branch are left out here.
    std::vector<std::uint32_t> orden;
    for (std::uint32_t i = 0; i < cuentas.size(); ++i)
        if (cuentas[i].con_suma)
            orden.push_back(i);
    std::sort(orden.begin(), orden.end(),
              [&](std::uint32_t x, std::uint32_t y) { return textos.ver(cuentas[x].cuenta) < textos.ver(cuentas[y].cuenta); });
    for (const std::uint32_t i : orden) {
        const Cuenta& c = cuentas[i];
        // Under each first-level account of its branch, itself included.
        for (std::uint32_t a = i, pasos = 0; a != Indice::k_ninguno && pasos <= cuentas.size(); a = cuentas[a].superior, ++pasos) {
            const Cuenta& raiz = cuentas[a];
            // An account without a first-level account in its line of parents gets no row. The
            // final balance is the opening one plus debits minus credits: 1000, 300 and 200 give
            // 1100.
            if (!raiz.nivel_nulo && raiz.nivel == 1 &&
                !fila({textos.texto(raiz.cuenta), textos.texto(raiz.nombre), textos.texto(c.cuenta),
                                      textos.texto(c.nombre), c.nivel_nulo ? rt::Value() : rt::Value(c.nivel),
                                      monto(c.s_anterior), monto(c.s_debe), monto(c.s_haber),
                                      monto(c.s_anterior + c.s_debe - c.s_haber), textos.texto(cuentas[c.ultima].cuenta)}))
                return; // the window has rows enough
            if (raiz.sin_padre)
                break;
        }
    }
}
