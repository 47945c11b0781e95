#pragma once

#include "core/Object.h"

#include <QString>

#include <cstdint>
#include <optional>

// The parameter of the program's own message boxes. A caller fills one and opens the box with
// it as the object parameter; the box reads a copy. Null texts stay null (QString()); a null
// code is an empty optional.
class str_parametros_mb : public rt::Object {
public:
    str_parametros_mb() { set_class_name(QStringLiteral("str_parametros_mb")); }
    // A record: a copy is a new object with the same fields.
    str_parametros_mb(const str_parametros_mb& other) : str_parametros_mb() { *this = other; }
    str_parametros_mb& operator=(const str_parametros_mb& other)
    {
        titulo = other.titulo;
        mensaje = other.mensaje;
        icono = other.icono;
        botones = other.botones;
        boton_por_omision = other.boton_por_omision;
        return *this;
    }

    QString titulo;
    QString mensaje;
    // 0 information, 1 stop sign, 2 exclamation, 3 question; any other value shows none.
    std::optional<std::int16_t> icono;
    // 0 OK; 1 OK and Cancel; 4 Yes and No; 5 Yes, No and Cancel.
    std::optional<std::int16_t> botones;
    // 1 to 3: the default button, counted within the set.
    std::optional<std::int16_t> boton_por_omision;
};
