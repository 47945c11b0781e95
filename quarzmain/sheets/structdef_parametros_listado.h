#pragma once

#include "core/Object.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// The parameter of the option chooser: a title, the option texts, and the option (from 1)
// whose row starts as the current one; 0 or less makes none current.
class structdef_parametros_listado : public rt::Object {
public:
    structdef_parametros_listado() { set_class_name(QStringLiteral("structdef_parametros_listado")); }
    // A record: a copy is a new object with the same fields.
    structdef_parametros_listado(const structdef_parametros_listado& other) : structdef_parametros_listado() { *this = other; }
    structdef_parametros_listado& operator=(const structdef_parametros_listado& other)
    {
        titulo = other.titulo;
        opciones = other.opciones;
        opcion_inicial = other.opcion_inicial;
        return *this;
    }

    QString titulo;
    QStringList opciones;
    std::optional<std::int16_t> opcion_inicial;
};
