#include "accounting/GuardiaDeEmpresa.h"

#include "app/globals.h"
#include "win/MessageBox.h"

bool GuardiaDeEmpresa::tomar()
{
    empresa_ = qz::gs_empresa;
    nombre_ = qz::gs_nombre_empresa;
    if (!empresa_.isEmpty())
        return true;
    rt::message_box(QStringLiteral("Alerta"), k_sin_empresa, rt::Icon::Exclamation);
    return false;
}

QString GuardiaDeEmpresa::titulo(const QString& base) const
{
    return nombre_.isEmpty() ? base : base + QStringLiteral(" - ") + nombre_;
}
