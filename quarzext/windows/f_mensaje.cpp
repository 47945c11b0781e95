/*
 * Passes the title and text straight to a message box with the information icon.
 */
#include "windows/f_mensaje.h"

#include "core/Registration.h"
#include "win/MessageBox.h"

void f_mensaje(const QString& titulo, const QString& texto) { rt::message_box(titulo, texto, rt::Icon::Information); }

RT_REGISTER_FUNCTION(f_mensaje);
