#include "accounting/ReintentoPorConflicto.h"

#include "db/Transaction.h"

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>

namespace qz {

namespace {
std::atomic<std::int64_t> g_reintentos = 0;
// Firebird's SQLCODE for an update conflict, a lock time-out and a deadlock alike.
constexpr int k_conflicto = -913;
} // namespace

bool ReintentoPorConflicto::es_conflicto(const rt::Transaction& tr) { return tr.sql_code() == -1 && tr.sql_db_code() == k_conflicto; }

QString ReintentoPorConflicto::mensaje() { return QStringLiteral("Otro usuario está guardando en el mismo período; intente de nuevo."); }

std::int64_t ReintentoPorConflicto::reintentos() { return g_reintentos.load(); }

int ReintentoPorConflicto::ejecutar(rt::Transaction& tr, const std::function<int()>& sentencia)
{
    QElapsedTimer reloj;
    reloj.start();
    const qint64 limite = std::max(1, tr.lock_timeout) * qint64(1000);
    int rc = sentencia();
    // Each wait is bounded by the lock time-out itself; a real lock time-out uses up the time.
    while (es_conflicto(tr) && reloj.elapsed() < limite) {
        ++g_reintentos;
        rc = sentencia();
    }
    return rc;
}

} // namespace qz
