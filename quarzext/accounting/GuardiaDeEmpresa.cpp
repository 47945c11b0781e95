#include "accounting/GuardiaDeEmpresa.h"

#include "accounting/AvisoDeOtraEstacion.h"
#include "app/globals.h"
#include "win/MessageBox.h"

bool GuardiaDeEmpresa::tomar()
{
    empresa_ = qz::gs_empresa;
    nombre_ = qz::gs_nombre_empresa;
    if (!empresa_.isEmpty()) {
        // The books are opened here: the place to tell an office sharing one embedded file.
        if (rt::Transaction* tr = qz::transaccion())
            qz::AvisoDeOtraEstacion::avisar_una_vez(*tr);
        return true;
    }
    rt::message_box(QStringLiteral("Alerta"), k_sin_empresa, rt::Icon::Exclamation);
    return false;
}

QString GuardiaDeEmpresa::titulo(const QString& base) const
{
    return nombre_.isEmpty() ? base : base + QStringLiteral(" - ") + nombre_;
}
