/*
 * Gives the base company import window its class name and .qzp title.
 */
#include "catalogos/w_importar_empresa_qzp.h"

w_importar_empresa_qzp::w_importar_empresa_qzp()
    : w_importar_empresa(QStringLiteral("w_importar_empresa_qzp"), QStringLiteral("Importar los datos de una empresa (archivo .qzp)"))
{
}
