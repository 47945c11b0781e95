#include "accounting/ReintentoPorConflicto.h"

#include "db/Transaction.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <utility>

namespace qz {

namespace {
std::atomic<std::int64_t> g_reintentos = 0;
std::atomic<std::int64_t> g_en_turno_us = 0;
// When the statement now waiting started to (ms since the epoch), 0 when none waits.
std::atomic<std::int64_t> g_esperando_desde = 0;
// Firebird's SQLCODE for an update conflict, a lock time-out and a deadlock alike.
constexpr int k_conflicto = -913;
// A waiter this much younger than the oldest possible lets it try first; past this age a
// waiter tries again at once.
constexpr qint64 k_cortesia_ms = 8;
constexpr qint64 k_edad_sin_cortesia_ms = 800;

thread_local ReintentoPorConflicto::Aviso* t_aviso = nullptr;
thread_local const std::function<bool()>* t_esperando = nullptr;

class Espera {
public:
    Espera() { g_esperando_desde = QDateTime::currentMSecsSinceEpoch(); }
    ~Espera() { g_esperando_desde = 0; }
    Espera(const Espera&) = delete;
    Espera& operator=(const Espera&) = delete;
};
} // namespace

ReintentoPorConflicto::Aviso::Aviso(std::function<bool()> esperando) : esperando_(std::move(esperando)), anterior_(t_aviso)
{
    t_aviso = this;
    t_esperando = &esperando_;
}

ReintentoPorConflicto::Aviso::~Aviso()
{
    t_aviso = anterior_;
    t_esperando = anterior_ ? &anterior_->esperando_ : nullptr;
}

bool ReintentoPorConflicto::es_conflicto(const rt::Transaction& tr) { return tr.sql_code() == -1 && tr.sql_db_code() == k_conflicto; }

QString ReintentoPorConflicto::mensaje() { return QStringLiteral("Otro usuario está guardando en el mismo período; intente de nuevo."); }

QString ReintentoPorConflicto::mensaje_de_espera()
{
    return QStringLiteral("Esperando turno: otros usuarios están guardando en el mismo período…");
}

std::int64_t ReintentoPorConflicto::esperando_ms()
{
    const std::int64_t desde = g_esperando_desde.load();
    return desde == 0 ? 0 : std::max<std::int64_t>(1, QDateTime::currentMSecsSinceEpoch() - desde);
}

std::int64_t ReintentoPorConflicto::espera_maxima_ms(const rt::Transaction& tr)
{
    return (t_esperando ? k_espera_maxima_s : std::max(1, tr.lock_timeout)) * std::int64_t(1000);
}

std::int64_t ReintentoPorConflicto::reintentos() { return g_reintentos.load(); }

std::int64_t ReintentoPorConflicto::en_turno_us() { return g_en_turno_us.load(); }

int ReintentoPorConflicto::ejecutar(rt::Transaction& tr, const std::function<int()>& sentencia)
{
    return repetir(tr, sentencia, true);
}

int ReintentoPorConflicto::esperar(rt::Transaction& tr, const std::function<int()>& sentencia)
{
    return repetir(tr, sentencia, false);
}

int ReintentoPorConflicto::repetir(rt::Transaction& tr, const std::function<int()>& sentencia, bool contar)
{
    const Espera espera;
    // Under a window's Aviso the statement waits apart, and its outcome lands on `tr` after.
    const auto intentar = [&] {
        if (!t_esperando)
            return sentencia();
        int rc = -1;
        tr.run_apart([&] { rc = sentencia(); }, *t_esperando, QStringLiteral("con un documento que espera su turno"));
        return rc;
    };
    QElapsedTimer reloj;
    reloj.start();
    int rc = intentar();
    // Each wait in the engine is bounded by the lock time-out. A window that says it is
    // waiting lets the user decide: the wait ends with its Cancel, or the longest wait (a real
    // deadlock that keeps coming back). Work that nobody watches gives up after the time-out.
    const qint64 limite = espera_maxima_ms(tr);
    while (es_conflicto(tr) && reloj.elapsed() < limite) {
        if (contar) {
            ++g_reintentos;
            const qint64 cortesia = k_cortesia_ms * (k_edad_sin_cortesia_ms - std::min(reloj.elapsed(), k_edad_sin_cortesia_ms))
                                    / k_edad_sin_cortesia_ms;
            if (cortesia > 0)
                QThread::msleep(static_cast<unsigned long>(cortesia));
        }
        rc = intentar();
    }
    g_en_turno_us += reloj.nsecsElapsed() / 1000;
    return rc;
}

} // namespace qz
