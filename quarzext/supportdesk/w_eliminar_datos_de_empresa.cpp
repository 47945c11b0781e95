/*
 * Supplies the class name, title and text for a w_aviso_de_soporte; the base class does the rest,
 * and no data is touched. Registered so that it can be opened by name.
 */
#include "supportdesk/w_eliminar_datos_de_empresa.h"

#include "core/Registration.h"

w_eliminar_datos_de_empresa::w_eliminar_datos_de_empresa()
    : w_aviso_de_soporte(QStringLiteral("w_eliminar_datos_de_empresa"), QStringLiteral("Eliminar algunos datos de una empresa"),
                         QStringLiteral("Esta versión no elimina solo una parte de los datos de una empresa.\n\nPara "
                                        "eliminar una empresa con todos sus datos use Archivo ▸ Eliminar los datos de una "
                                        "empresa."))
{
}

RT_REGISTER_CLASS(w_eliminar_datos_de_empresa);
