#include "services/f_has_blank_password.h"

#include "app/globals.h"
#include "core/FunctionRegistry.h"
#include "core/Registration.h"
#include "db/Transaction.h"

bool f_has_blank_password(const std::optional<QString>& usuario)
{
    rt::Transaction* tr = qz::transaccion();
    if (!tr || !usuario)
        return false;
    // Passwords are salted hashes: whether one is blank is a question for the outside check.
    return rt::FunctionRegistry::instance().call(QStringLiteral("f_password_en_blanco"), {*usuario}).to_bool().value_or(false);
}

RT_REGISTER_FUNCTION(f_has_blank_password);
