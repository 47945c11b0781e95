#pragma once

#include "core/Object.h"

#include <QString>

#include <cstdint>
#include <optional>

// The parameter of the plus-or-minus chooser: a title, the texts of options 1 to 4 (a null or
// empty text means the option is not offered) and the option to start on (1 to 4; any other
// value, or null, starts on option 1).
class structdef_parametros_mas_menos : public rt::Object {
public:
    structdef_parametros_mas_menos() { set_class_name(QStringLiteral("structdef_parametros_mas_menos")); }
    // A record: a copy is a new object with the same fields.
    structdef_parametros_mas_menos(const structdef_parametros_mas_menos& other) : structdef_parametros_mas_menos()
    {
        *this = other;
    }
    structdef_parametros_mas_menos& operator=(const structdef_parametros_mas_menos& other)
    {
        titulo = other.titulo;
        texto1 = other.texto1;
        texto2 = other.texto2;
        texto3 = other.texto3;
        texto4 = other.texto4;
        opcion = other.opcion;
        return *this;
    }

    QString titulo;
    QString texto1;
    QString texto2;
    QString texto3;
    QString texto4;
    std::optional<std::int16_t> opcion;
};
