/*
 * Pads a sequence key to twelve digits: 1234 becomes 000000001234.
 */
#include "catalogs/f_nuevo_id.h"

#include "catalogs/f_nueva_llave.h"
#include "core/Registration.h"

QString f_nuevo_id()
{
    const QString llave = f_nueva_llave();
    // Padding an empty key would give twelve zeros, which would pass for a real one.
    if (llave.isEmpty())
        return {};
    return llave.rightJustified(12, u'0');
}

RT_REGISTER_FUNCTION(f_nuevo_id);
