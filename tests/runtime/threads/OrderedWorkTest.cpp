// Pieces worked by helpers come back complete and in their order; a piece a helper failed is
// worked again by the taker, what a piece threw reaches the taker at its turn, and the read's
// stop ends every wait at once.
#include "threads/OrderedWork.h"
#include "threads/ReadStop.h"
#include "support/hilos_que_no_arrancan.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace {

struct Pieza {
    std::size_t valor = 0;
    std::thread::id hilo;
};

} // namespace

TEST(OrderedWork, PiecesComeBackCompleteAndInOrder)
{
    struct Caso {
        int ayudantes;
        std::size_t adelanto;
    };
    for (const Caso c : {Caso{0, 4}, Caso{2, 1}, Caso{2, 4}, Caso{5, 2}}) {
        SCOPED_TRACE(testing::Message() << c.ayudantes << " helpers, " << c.adelanto << " ahead");
        constexpr std::size_t k_piezas = 200;
        std::atomic<std::size_t> tomadas = 0;
        std::atomic<bool> demasiado_adelante = false;
        const auto trabajo = [&](std::size_t n, Pieza& p) {
            if (n > tomadas.load() + c.adelanto)
                demasiado_adelante = true;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            p = {3 * n, std::this_thread::get_id()};
            return true;
        };
        rt::OrderedWork<Pieza> trabajos(k_piezas, trabajo, c.ayudantes, c.adelanto);
        int fuera = 0;
        for (std::size_t n = 0; n < k_piezas; ++n) {
            Pieza p;
            ASSERT_EQ(trabajos.next(p), 0);
            EXPECT_EQ(p.valor, 3 * n);
            fuera += p.hilo != std::this_thread::get_id() ? 1 : 0;
            tomadas = n + 1;
        }
        Pieza p;
        EXPECT_EQ(trabajos.next(p), 100);
        EXPECT_FALSE(demasiado_adelante) << "a helper ran too far ahead";
        if (c.ayudantes == 0) {
            EXPECT_EQ(fuera, 0);
        }
    }
}

TEST(OrderedWork, APieceAHelperFailedIsWorkedByTheTakerAndAThrowReachesItInTurn)
{
    const std::thread::id tomador = std::this_thread::get_id();
    // Piece 3 fails on a helper only; piece 11 throws wherever it is worked.
    const auto trabajo = [&](std::size_t n, Pieza& p) {
        if (n == 11)
            throw std::runtime_error("pieza 11");
        if (n == 3 && std::this_thread::get_id() != tomador)
            return false;
        p = {n, std::this_thread::get_id()};
        return true;
    };
    rt::OrderedWork<Pieza> trabajos(30, trabajo, 3, 8);
    for (std::size_t n = 0; n < 11; ++n) {
        Pieza p;
        ASSERT_EQ(trabajos.next(p), 0) << n;
        EXPECT_EQ(p.valor, n);
    }
    Pieza p;
    EXPECT_THROW(trabajos.next(p), std::runtime_error);
}

TEST(OrderedWork, TheReadsStopEndsItAndItsHelpersAtOnce)
{
    rt::ReadStop stop;
    const rt::ReadStop::Current actual(&stop);
    std::atomic<int> hechas = 0;
    const auto lenta = [&](std::size_t n, Pieza& p) {
        if (n == 0) // the first piece waits for the stop, on whichever thread works it
            while (!stop.stopped())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ++hechas;
        p.valor = n;
        return true;
    };
    rt::OrderedWork<Pieza> trabajos(100000, lenta, 3, 6);
    std::thread otro([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        rt::ReadStop::stop_all(); // as a termination signal does
    });
    Pieza p;
    int rc = 0;
    int dadas = 0;
    while ((rc = trabajos.next(p)) == 0)
        ++dadas;
    EXPECT_EQ(rc, -1);
    EXPECT_LE(dadas, 1);
    otro.join();
    EXPECT_LE(hechas.load(), 1 + 6 + 3) << "helpers took no more pieces than they were let ahead";
}

// A helper that cannot start fails the work before any piece is given: those started end,
// and the read's stop holds nothing of the work that never was.
TEST(OrderedWork, AHelperThatCannotStartFailsTheWorkWithNoThreadLeft)
{
    const auto hilos = [] { return std::distance(std::filesystem::directory_iterator("/proc/self/task"), {}); };
    for (const int arrancan : {0, 1, 2}) {
        SCOPED_TRACE(arrancan);
        rt::ReadStop stop;
        const rt::ReadStop::Current actual(&stop);
        const auto antes = hilos();
        {
            const HilosQueNoArrancan sin_hilos(arrancan);
            EXPECT_THROW(rt::OrderedWork<Pieza>(10, [](std::size_t, Pieza&) { return true; }, 3), std::system_error);
        }
        EXPECT_EQ(hilos(), antes) << "every helper started has ended";
        stop.stop(); // would wake the work that is gone
    }
}
