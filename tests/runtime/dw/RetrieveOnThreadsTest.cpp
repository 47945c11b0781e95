// A retrieve read on threads (the reader's, and its helpers) ends at once when the window
// cancels it or the program must end, carries what a thread threw to the user as a failure,
// and a report reads one committed state on whatever connection it reads.
#include "CuentasDatabase.h"
#include "support/hilos_que_no_arrancan.h"

#include "db/Statement.h"
#include "dw/DwDefinition.h"
#include "dw/DwRetriever.h"
#include "dw/DwRowSource.h"
#include "dw/DwRowWriter.h"
#include "threads/OrderedWork.h"
#include "threads/ReadThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace {

// Many rows of the accounts' shape: far more than the feed holds, so the reader waits for
// room while the window does not take them. With helpers, blocks of rows are written on them
// and handed on in order, as the ledger does; `falla` throws at that row.
class MuchasFilas : public rt::DwRowSource {
public:
    static constexpr int k_filas = 200000;
    explicit MuchasFilas(int falla = -1) : falla_(falla) {}
    int write(rt::Transaction&, const rt::DwDefinition&, const rt::Args&, rt::DwRowWriter& out) const override
    {
        constexpr int k_por_pieza = 4096;
        const auto fila = [&](rt::DwRowWriter& w, int i) {
            if (i == falla_)
                throw std::runtime_error("fila imposible");
            w.text(QString::number(i));
            w.text(QStringLiteral("Cuenta"));
            w.integer(1);
            w.units(i, 2);
            w.null();
            w.text(QStringLiteral("S"));
            return w.row();
        };
        if (!out.can_write_apart() || rt::ReadThreads::helpers() == 0) {
            for (int i = 0; i < k_filas; ++i)
                if (!fila(out, i))
                    return 100;
            return 100;
        }
        using Bloques = std::vector<rt::DwRowWriter::Block>;
        rt::OrderedWork<Bloques> trabajo(k_filas / k_por_pieza, [&](std::size_t p, Bloques& bloques) {
            rt::DwRowWriter w = out.apart([&](rt::DwRowWriter::Block&& b) {
                bloques.push_back(std::move(b));
                return true;
            });
            for (int i = int(p) * k_por_pieza; i < int(p + 1) * k_por_pieza; ++i)
                fila(w, i);
            w.flush();
            return true;
        });
        for (Bloques bloques; trabajo.next(bloques) == 0;)
            for (rt::DwRowWriter::Block& b : bloques)
                if (!out.hand(std::move(b)))
                    return 100;
        return 100;
    }

private:
    int falla_;
};

// Fails the test program at once when `hecho` is not set within 20 s: a hang is the fault.
class Vigilante {
public:
    explicit Vigilante(const char* que) : que_(que), hilo_([this] { vigilar(); }) {}
    ~Vigilante()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            hecho_ = true;
        }
        cambio_.notify_all();
        hilo_.join();
    }

private:
    void vigilar()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!cambio_.wait_for(lock, std::chrono::seconds(20), [this] { return hecho_; })) {
            std::fprintf(stderr, "Colgado: %s\n", que_);
            std::abort();
        }
    }
    const char* que_;
    std::mutex mutex_;
    std::condition_variable cambio_;
    bool hecho_ = false;
    std::thread hilo_;
};

class RetrieveOnThreads : public CuentasDatabase {
protected:
    void TearDown() override { rt::ReadThreads::set_helpers(-1); }

    std::shared_ptr<rt::DwDefinition> definicion(std::shared_ptr<rt::DwRowSource> lector)
    {
        auto def = rt::DwDefinition::load(QStringLiteral("d_muestra_cuentas"));
        EXPECT_TRUE(def);
        if (def) {
            def->sort.clear();
            def->row_source = std::move(lector);
        }
        return def;
    }
    // The shapes a book is read in: the reader alone, or with helpers writing rows.
    static constexpr int k_ayudantes[] = {0, 4};
};

} // namespace

TEST_F(RetrieveOnThreads, ACancelEndsTheReadAtOnceAndLeavesNoRows)
{
    for (const int ayudantes : k_ayudantes) {
        SCOPED_TRACE(ayudantes);
        rt::ReadThreads::set_helpers(ayudantes);
        RecordingStore ds;
        ds.create(definicion(std::make_shared<MuchasFilas>()));
        ds.set_trans_object(tr.get());
        int vueltas = 0;
        const rt::DwRetriever::Waiting esperando([&] { return ++vueltas < 3; });
        const Vigilante vigilante("cancelar");
        EXPECT_EQ(ds.retrieve({"E1"}), -1);
        EXPECT_EQ(ds.row_count(), 0);
        // The connection is the program's again, and works.
        EXPECT_EQ(stored("1101", "nombre").to_string(), QStringLiteral("Caja"));
    }
}

TEST_F(RetrieveOnThreads, AbandoningAllFromTheWaitReturnsWhileTheReaderWaitsForRoom)
{
    // As a termination signal does: from the window's wait, with the feed full.
    for (const int ayudantes : k_ayudantes) {
        SCOPED_TRACE(ayudantes);
        rt::ReadThreads::set_helpers(ayudantes);
        if (!tr->is_connected())
            tr = db.connect();
        ASSERT_TRUE(tr);
        ASSERT_EQ(tr->execute(QStringLiteral("UPDATE cuentas SET nombre = 'Sin confirmar' WHERE id_cuenta = '1101'")), 0);
        RecordingStore ds;
        ds.create(definicion(std::make_shared<MuchasFilas>()));
        ds.set_trans_object(tr.get());
        bool abandonado = false;
        const rt::DwRetriever::Waiting esperando([&] {
            if (!abandonado) {
                // Let the reader fill the feed first.
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                abandonado = true;
                const Vigilante vigilante("abandon_all");
                rt::Transaction::abandon_all();
            }
            return true;
        });
        ds.retrieve({"E1"});
        EXPECT_TRUE(abandonado);
        EXPECT_FALSE(tr->is_connected());
        tr = db.connect();
        ASSERT_TRUE(tr);
        EXPECT_EQ(stored("1101", "nombre").to_string(), QStringLiteral("Caja")) << "rolled back";
    }
}

// What a thread throws, and a thread the read cannot start (the reader's or a helper's), fail
// the retrieve with the user's message; the connection is the program's again and answers.
TEST_F(RetrieveOnThreads, WhatAThreadThrowsOrAThreadThatCannotStartIsAFailureTheUserIsTold)
{
    struct Caso {
        const char* nombre;
        int ayudantes;
        bool apart;    // read on a thread of its own
        int arrancan;  // threads this thread may start; -1 any
        const char* dice; // null: the system's words for "no more threads"
    };
    for (const Caso c : {Caso{"the reader, here", 0, false, -1, "fila imposible"},
                         Caso{"the reader, apart", 0, true, -1, "fila imposible"},
                         Caso{"a helper", 4, true, -1, "fila imposible"},
                         Caso{"the reader's thread cannot start", 0, true, 0, nullptr},
                         Caso{"a helper cannot start", 4, false, 1, nullptr}}) {
        SCOPED_TRACE(c.nombre);
        rt::ReadThreads::set_helpers(c.ayudantes);
        std::optional<rt::DwRetriever::Waiting> esperando;
        if (c.apart)
            esperando.emplace([] { return true; });
        RecordingStore ds;
        ds.create(definicion(std::make_shared<MuchasFilas>(c.arrancan < 0 ? MuchasFilas::k_filas / 2 : -1)));
        ds.set_trans_object(tr.get());
        const Vigilante vigilante("excepción");
        {
            const HilosQueNoArrancan sin_hilos(c.arrancan);
            EXPECT_EQ(ds.retrieve({"E1"}), -1);
        }
        EXPECT_EQ(ds.row_count(), 0);
        ASSERT_EQ(ds.errors.size(), 1);
        const QString dicho = ds.errors[0][1].to_string();
        EXPECT_TRUE(dicho.startsWith(QStringLiteral("El reporte no se pudo leer por una falla interna"))) << dicho.toStdString();
        const QString dice = c.dice ? QString::fromUtf8(c.dice)
                                    : QString::fromLocal8Bit(std::generic_category().message(EAGAIN));
        EXPECT_TRUE(dicho.contains(dice)) << dicho.toStdString();
        EXPECT_FALSE(tr->is_lent());
        EXPECT_EQ(stored("1101", "nombre").to_string(), QStringLiteral("Caja"));
    }
}

namespace {
// Counts the accounts, lets another station commit one more, then reads them.
class ContarYLeer : public rt::DwRowSource {
public:
    explicit ContarYLeer(std::function<void()> entre) : entre_(std::move(entre)) {}
    int write(rt::Transaction& tr, const rt::DwDefinition&, const rt::Args&, rt::DwRowWriter& out) const override
    {
        std::int32_t cuantas = 0;
        if (rt::Statement(tr, QStringLiteral("SELECT COUNT(*) FROM cuentas")).execute({}, {rt::Into(cuantas)}) < 0)
            return -1;
        entre_();
        rt::Statement st(tr, QStringLiteral("SELECT id_cuenta, nombre, nivel, saldo, fecha, activa FROM cuentas"));
        int rc = st.open();
        QList<rt::Value> fila;
        int leidas = 0;
        while (rc == 0 && (rc = st.fetch(fila)) == 0) {
            ++leidas;
            fila[1] = QStringLiteral("%1 de %2").arg(leidas).arg(cuantas);
            for (const rt::Value& v : std::as_const(fila))
                out.value(v);
            out.row();
        }
        return rc;
    }

private:
    std::function<void()> entre_;
};
} // namespace

// A report reads one state on its own read-only connection, and so does one that falls back to
// the program's connection, where it must not stay in the snapshot either.
TEST_F(RetrieveOnThreads, AReportReadsOneCommittedStateOnAnyConnectionAndLetsItGo)
{
    rt::Transaction propia;
    propia.read_only = true;
    ASSERT_EQ(propia.connect_like(*tr), 0);
    auto otra = db.connect();
    ASSERT_TRUE(otra);
    int n = 0;
    const auto guardar_otra = [&] {
        ASSERT_EQ(otra->execute(QStringLiteral("INSERT INTO cuentas (id_cuenta, nombre, nivel) VALUES (?, 'Nueva', 3)"),
                                {QStringLiteral("99%1").arg(++n)}),
                  0);
        ASSERT_EQ(otra->commit(), 0);
    };
    const struct {
        const char* nombre;
        rt::Transaction* conexion;
    } conexiones[] = {{"its own", &propia}, {"the program's", tr.get()}};
    for (const auto& c : conexiones)
        for (const bool apart : {false, true}) {
            SCOPED_TRACE(c.nombre);
            SCOPED_TRACE(apart ? "apart" : "here");
            std::optional<rt::DwRetriever::Waiting> esperando;
            if (apart)
                esperando.emplace([] { return true; });
            RecordingStore ds;
            ds.set_report(true);
            ds.create(definicion(std::make_shared<ContarYLeer>(guardar_otra)));
            ds.set_trans_object(c.conexion);
            const int filas = ds.retrieve({"E1"});
            ASSERT_GT(filas, 0);
            EXPECT_EQ(ds.get_item_string(filas, u"nombre"), QStringLiteral("%1 de %1").arg(filas))
                << "the count and the rows are of one state";
            EXPECT_FALSE(c.conexion->in_snapshot());
        }
    // The next read sees what was committed meanwhile.
    RecordingStore ds;
    ds.create(definicion(std::make_shared<ContarYLeer>([] {})));
    ds.set_trans_object(&propia);
    EXPECT_EQ(ds.retrieve({"E1"}), 5 + n);
}

// What fails while the last rows are handed over, after the reading itself, is a failure the
// user is told like any other.
TEST_F(RetrieveOnThreads, AFailureHandingOverTheLastRowsIsTheUsersMessage)
{
    class ProgresoQueFalla : public RecordingStore {
    protected:
        bool retrieve_progress(int) override { throw std::runtime_error("progreso imposible"); }
    };
    ProgresoQueFalla ds;
    ds.create(definicion(std::make_shared<ContarYLeer>([] {})));
    ds.set_trans_object(tr.get());
    EXPECT_EQ(ds.retrieve({"E1"}), -1);
    EXPECT_EQ(ds.row_count(), 0);
    ASSERT_EQ(ds.errors.size(), 1);
    EXPECT_TRUE(ds.errors[0][1].to_string().startsWith(QStringLiteral("El reporte no se pudo leer por una falla interna")));
    EXPECT_TRUE(ds.errors[0][1].to_string().contains(QStringLiteral("progreso imposible")));
}
