/*
 * Gives the import window its class name and title for ".qz2" files.
 */
#include "catalogs/w_importar_empresa_qz2.h"

#include "core/Registration.h"

w_importar_empresa_qz2::w_importar_empresa_qz2()
    : w_importar_empresa(QStringLiteral("w_importar_empresa_qz2"), QStringLiteral("Importar los datos de una empresa (archivo .qz2)"))
{
}

RT_REGISTER_CLASS(w_importar_empresa_qz2);
