/*
 * Gets Firebird's master interface and the two reached through it once per process, in
 * function-local statics, and uses them to format statuses and report the client's version.
 */
#include "db/FbClient.h"

#include <firebird/Interface.h>
#include <ibase.h>

namespace rt {

Firebird::IMaster* FbClient::master()
{
    static Firebird::IMaster* m = Firebird::fb_get_master_interface();
    return m;
}

Firebird::IUtil* FbClient::util()
{
    static Firebird::IUtil* u = master()->getUtilInterface();
    return u;
}

Firebird::IProvider* FbClient::provider()
{
    static Firebird::IProvider* p = master()->getDispatcher();
    return p;
}

QString FbClient::format_status(Firebird::IStatus* status)
{
    char buf[2048];
    util()->formatStatus(buf, sizeof buf, status);
    return QString::fromUtf8(buf).trimmed();
}

int FbClient::sql_code(Firebird::IStatus* status) { return isc_sqlcode(status->getErrors()); }

QString FbClient::client_version()
{
    const unsigned v = util()->getClientVersion();
    // The minor number is the low byte and the major lies above it: 0x0300 gives "3.0".
    return QStringLiteral("%1.%2").arg(v >> 8).arg(v & 0xFF);
}

} // namespace rt
