#pragma once

#include "core/Object.h"

#include <QString>

// What of_datos_conexion tells of the current connection: the server's version, the database
// file, the protocol and the client address, each empty when the server does not say.
class str_datos_conexion : public rt::Object {
public:
    str_datos_conexion() { set_class_name(QStringLiteral("str_datos_conexion")); }

    QString version;
    QString dbname;
    QString protocol;
    QString client_address;
};
