#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace rt {
class DataStore;
}

namespace qz {
// The name of the account f_cuenta_padre answered last ("" when the company has none): what the
// roll-up writes on a parent row it appends. Application-wide, as the other globals.
extern QString gs_nombre_cuenta_padre;
}

// Rolls the debits, credits and previous balances of an account report up by account level,
// and cuts its rows by level. The rows need `cuenta`, `nivel_de_la_cuenta`, `debe`, `haber`,
// `saldo_Anterior`, `clasificacion` and `nombre_de_la_cuenta` (any case).
//
// A parent is found by equality on `cuenta` through an index of the rows kept while the roll-up
// runs, appended parents included, so the work grows with the rows. The level the rows were
// rolled to is remembered with a fingerprint of what the rows held after it (codes, levels and
// amounts, in any order): a later roll-up of those rows runs only the passes not yet run; rows
// put in anew (a retrieve, a reset, another data object) hold other amounts and start afresh.
class n_totales_por_nivel {
public:
    struct Padre {
        QString cuenta; // "" when the account has no parent the report can hold
        QString nombre; // written on a parent row the roll-up appends
    };
    // The parent of an account of the given level.
    using FuncionPadre = std::function<Padre(int nivel, const QString& cuenta)>;

    // Rolls every row of the levels from `niveles` down to `nivel` + 1 into its parent row,
    // appending the parents that are missing (one level up, the child's classification, zero
    // amounts). A parent keeps its movement as a net on one side; previous balances add plainly.
    void totalizar(rt::DataStore& ds, int nivel, int niveles, const FuncionPadre& padre);
    // The level these rows were rolled up to; `niveles` + 1 when they were not.
    int nivel_totalizado(const rt::DataStore& ds, int niveles) const;
    // Deletes the rows deeper than `nivel`; none when `nivel` is `niveles`.
    static void cortar(rt::DataStore& ds, int nivel, int niveles);
    // Deletes the rows shallower than `nivel`.
    static void podar(rt::DataStore& ds, int nivel);

private:
    struct Huella {
        int filas = -1;
        std::uint64_t suma = 0;
        bool operator==(const Huella&) const = default;
    };
    static Huella huella(const rt::DataStore& ds);
    Huella huella_;  // of the rows as the last roll-up left them
    int nivel_ = 0;  // and the level they reached
};
