/*
 * Gives the import window its class name and title for ".qzp" files.
 */
#include "catalogs/w_importar_empresa_qzp.h"

#include "core/Registration.h"

w_importar_empresa_qzp::w_importar_empresa_qzp()
    : w_importar_empresa(QStringLiteral("w_importar_empresa_qzp"), QStringLiteral("Importar los datos de una empresa (archivo .qzp)"))
{
}

RT_REGISTER_CLASS(w_importar_empresa_qzp);
