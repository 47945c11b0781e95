#pragma once

#include <QString>

// The login step: opens the login window and answers the name of the signed-in user, or ""
// when nobody signed in.
QString f_ingreso_de_usuario();
