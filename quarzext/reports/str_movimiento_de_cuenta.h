#pragma once

#include "core/Object.h"

#include <QString>

// What a report hands to the lines report of one account when it opens it for a row: the
// periods (keys), the account, and the range of codes the lines stay within ("" for none).
// The lines report copies it while it opens and asks nothing.
class str_movimiento_de_cuenta : public rt::Object {
public:
    str_movimiento_de_cuenta() { set_class_name(QStringLiteral("str_movimiento_de_cuenta")); }

    QString periodo_inicio;
    QString periodo_final;
    QString cuenta;
    QString cuenta_desde;
    QString cuenta_hasta;
};
