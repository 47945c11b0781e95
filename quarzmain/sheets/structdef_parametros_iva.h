#pragma once

#include "core/Object.h"

#include <QString>

#include <cstdint>
#include <optional>

// The parameter of the document VAT window. The window keeps its own copy for its later
// events; the document's DataWindow is not copied but shared with the caller, and is held
// weakly, so a copy that outlives the document window finds it gone instead of following it.
class structdef_parametros_iva : public rt::Object {
public:
    structdef_parametros_iva() { set_class_name(QStringLiteral("structdef_parametros_iva")); }
    // A record: a copy is a new object with the same fields.
    structdef_parametros_iva(const structdef_parametros_iva& other) : structdef_parametros_iva() { *this = other; }
    structdef_parametros_iva& operator=(const structdef_parametros_iva& other)
    {
        dw_documento = other.dw_documento;
        forma_iva = other.forma_iva;
        clave_de_tasas = other.clave_de_tasas;
        return *this;
    }

    // The document's DataWindow control: the window reads the VAT split of its current row
    // and writes the accepted values back into it.
    rt::WeakRef<rt::Object> dw_documento;
    // The document's VAT form, copied into the window's forma_del_iva column.
    std::optional<std::int16_t> forma_iva;
    // Handed unchanged to the window's rate functions.
    QString clave_de_tasas;
};
