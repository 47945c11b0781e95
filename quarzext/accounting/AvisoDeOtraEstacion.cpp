/*
 * Finds out whether another process works on the same database through the embedded engine, and
 * tells the user. avisar_una_vez asks revisar for the notice and shows it; revisar reads
 * Firebird's monitoring tables, first for this connection and then for the others.
 */
#include "accounting/AvisoDeOtraEstacion.h"

#include "db/EmbeddedFileLock.h"
#include "db/Transaction.h"
#include "win/MessageBox.h"

#include <atomic>

namespace qz {

QString AvisoDeOtraEstacion::mensaje()
{
    return QStringLiteral(
        "Otra estación tiene abierto este mismo archivo de base de datos sin servidor: las dos se esperan en cada documento "
        "que guardan y el trabajo se vuelve lento.\n\n")
        + rt::EmbeddedFileLock::server_steps();
}

QString AvisoDeOtraEstacion::revisar(rt::Transaction& tr)
{
    // Our own attachment: no protocol means the engine runs in this process.
    QString protocolo;
    std::int32_t pid = 0;
    if (tr.select_into(QStringLiteral("SELECT COALESCE(MON$REMOTE_PROTOCOL, ''), MON$SERVER_PID FROM MON$ATTACHMENTS "
                                      "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"),
                       {}, {protocolo, pid})
            != 0
        || !protocolo.isEmpty())
        return {};
    // The attachments of other processes on this machine (the engine shows them all).
    std::int32_t otros = 0;
    // Distinct process ids are counted, so another station with three connections counts once.
    if (tr.select_into(QStringLiteral("SELECT COUNT(DISTINCT MON$SERVER_PID) FROM MON$ATTACHMENTS WHERE MON$SERVER_PID <> ? "
                                      "AND MON$REMOTE_PROTOCOL IS NULL AND MON$SYSTEM_FLAG = 0"),
                       {pid}, {otros})
        != 0)
        return {};
    return otros > 0 ? mensaje() : QString();
}

void AvisoDeOtraEstacion::avisar_una_vez(rt::Transaction& tr)
{
    static std::atomic<bool> avisado = false;
    if (avisado)
        return;
    const QString aviso = revisar(tr);
    if (aviso.isEmpty())
        return;
    // The flag is set once there is a notice to show, so an empty check is repeated at the next
    // call. It goes before the box, so a call made while the box is open shows no second one.
    avisado = true;
    rt::message_box(QStringLiteral("Varias estaciones"), aviso, rt::Icon::Information);
}

} // namespace qz
