// Pieces of a report's reading worked by helpers on attachments of their own must come back
// complete and in their order, a piece a helper could not read must be read by the taker
// (whose failure then is the report's), and a taker that stops early must not wait on them.
#include "db/Transaction.h"
#include "reports/n_reparto_en_orden.h"
#include "support/quarzmain/ConexionDePrueba.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

struct Pieza {
    std::int64_t valor = 0;
    bool fuera = false; // read on a helper's attachment
};

// The piece's number times three, read from the database on the attachment given.
bool triple(rt::Transaction& t, std::size_t n, Pieza& p)
{
    std::int64_t v = 0;
    if (t.select_into(QStringLiteral("SELECT CAST(? AS BIGINT) * 3 FROM rdb$database"), {std::int64_t(n)}, {v}) != 0)
        return false;
    p.valor = v;
    return true;
}

// Holds the taker's first piece until a helper has read one, so that helpers do take part
// whatever the machine's speed (bounded: a helper that cannot connect leaves it to the taker).
// With one piece ahead allowed, no helper starts before the taker's first piece is taken.
class Espera {
public:
    void ayudante_leyo()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            leyo_ = true;
        }
        cambio_.notify_all();
    }
    void hasta_que_lea()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        cambio_.wait_for(lock, std::chrono::seconds(20), [this] { return leyo_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable cambio_;
    bool leyo_ = false;
};

} // namespace

TEST(RepartoEnOrden, PiecesComeBackCompleteAndInOrder)
{
    ConexionDePrueba conexion(TestDatabase::Content::Schema);
    rt::Transaction& tr = *conexion.transaction();
    struct Caso {
        int ayudantes;
        std::size_t adelanto;
    };
    for (const Caso c : {Caso{0, 4}, Caso{2, 1}, Caso{2, 4}, Caso{5, 2}}) {
        SCOPED_TRACE(testing::Message() << c.ayudantes << " helpers, " << c.adelanto << " ahead");
        constexpr std::size_t k_piezas = 60;
        Espera espera;
        std::atomic<std::size_t> mas_adelante = 0; // the farthest piece a helper took
        std::atomic<std::size_t> tomadas = 0;
        const auto trabajo = [&](rt::Transaction& t, std::size_t n, Pieza& p) {
            p.fuera = &t != &tr;
            if (p.fuera) {
                std::size_t visto = mas_adelante.load();
                while (n > visto && !mas_adelante.compare_exchange_weak(visto, n)) {
                }
                EXPECT_LE(n, tomadas.load() + c.adelanto) << "a helper ran too far ahead";
            } else if (n == 0 && c.ayudantes > 0 && c.adelanto > 1) {
                espera.hasta_que_lea();
            }
            const bool bien = triple(t, n, p);
            if (p.fuera)
                espera.ayudante_leyo();
            return bien;
        };
        n_reparto_en_orden<Pieza> reparto(tr, k_piezas, trabajo, c.ayudantes, c.adelanto);
        int fuera = 0;
        for (std::size_t n = 0; n < k_piezas; ++n) {
            Pieza p;
            ASSERT_EQ(reparto.siguiente(p), 0);
            EXPECT_EQ(p.valor, std::int64_t(3 * n));
            fuera += p.fuera ? 1 : 0;
            tomadas = n + 1;
        }
        Pieza p;
        EXPECT_EQ(reparto.siguiente(p), 100);
        if (c.ayudantes == 0) {
            EXPECT_EQ(fuera, 0);
        } else if (c.adelanto > 1) {
            EXPECT_GT(fuera, 0);
        }
    }
}

TEST(RepartoEnOrden, APieceAHelperCannotReadIsReadByTheTaker)
{
    ConexionDePrueba conexion(TestDatabase::Content::Schema);
    rt::Transaction& tr = *conexion.transaction();
    Espera espera;
    // Piece 1 fails on any helper's attachment but not on the taker's; piece 9 fails on every one.
    const auto trabajo = [&](rt::Transaction& t, std::size_t n, Pieza& p) {
        p.fuera = &t != &tr;
        if (!p.fuera && n == 0)
            espera.hasta_que_lea();
        bool bien = false;
        if (n == 9)
            bien = t.execute(QStringLiteral("DELETE FROM tabla_que_no_existe")) == 0;
        else if (n == 1 && p.fuera)
            bien = false;
        else
            bien = triple(t, n, p);
        if (p.fuera)
            espera.ayudante_leyo();
        return bien;
    };
    n_reparto_en_orden<Pieza> reparto(tr, 20, trabajo, 2, 4);
    for (std::size_t n = 0; n < 9; ++n) {
        Pieza p;
        ASSERT_EQ(reparto.siguiente(p), 0) << n;
        EXPECT_EQ(p.valor, std::int64_t(3 * n));
        if (n == 1) {
            EXPECT_FALSE(p.fuera);
        }
    }
    Pieza p;
    EXPECT_EQ(reparto.siguiente(p), -1);
    EXPECT_TRUE(tr.sql_err_text().contains(QStringLiteral("TABLA_QUE_NO_EXISTE"), Qt::CaseInsensitive))
        << tr.sql_err_text().toStdString();
}

// While a helper holds the next piece the taker works later ones; one of those that fails is
// answered in its turn, after the pieces before it.
TEST(RepartoEnOrden, ALaterPieceTheTakerFailsOnIsAnsweredInItsTurn)
{
    ConexionDePrueba conexion(TestDatabase::Content::Schema);
    rt::Transaction& tr = *conexion.transaction();
    Espera ayudante_en_la_primera, tomador_fallo;
    const auto trabajo = [&](rt::Transaction& t, std::size_t n, Pieza& p) {
        p.fuera = &t != &tr;
        if (p.fuera && n == 0) {
            ayudante_en_la_primera.ayudante_leyo();
            tomador_fallo.hasta_que_lea();
        }
        if (n == 2) {
            const bool bien = t.execute(QStringLiteral("DELETE FROM tabla_que_no_existe")) == 0;
            if (!p.fuera)
                tomador_fallo.ayudante_leyo();
            return bien;
        }
        return triple(t, n, p);
    };
    n_reparto_en_orden<Pieza> reparto(tr, 6, trabajo, 1, 6);
    ayudante_en_la_primera.hasta_que_lea();
    for (std::size_t n = 0; n < 2; ++n) {
        Pieza p;
        ASSERT_EQ(reparto.siguiente(p), 0) << n;
        EXPECT_EQ(p.valor, std::int64_t(3 * n));
    }
    Pieza p;
    EXPECT_EQ(reparto.siguiente(p), -1);
    EXPECT_TRUE(tr.sql_err_text().contains(QStringLiteral("TABLA_QUE_NO_EXISTE"), Qt::CaseInsensitive))
        << tr.sql_err_text().toStdString();
}

TEST(RepartoEnOrden, ATakerThatStopsEarlyDoesNotWaitForTheRest)
{
    ConexionDePrueba conexion(TestDatabase::Content::Schema);
    rt::Transaction& tr = *conexion.transaction();
    std::atomic<int> leidas = 0;
    const auto trabajo = [&](rt::Transaction& t, std::size_t n, Pieza& p) {
        ++leidas;
        return triple(t, n, p);
    };
    {
        n_reparto_en_orden<Pieza> reparto(tr, 100000, trabajo, 2, 3);
        for (std::size_t n = 0; n < 3; ++n) {
            Pieza p;
            ASSERT_EQ(reparto.siguiente(p), 0);
        }
    }
    // Gone with the reparto: the helpers read at most what the window let them.
    EXPECT_LE(leidas.load(), 3 + 3 + 2);
}
