/*
 * Fills the slots of a button bar while letting only image files through as pictures: both picture
 * names pass a filter before the inherited filling step sees them, and the event and tip go on
 * unchanged.
 */
#include "sheets/vo_botones_consultas.h"

#include "core/Registration.h"

namespace {

std::optional<QString> archivo_de_imagen(const QString& imagen)
{
    // "Copy!" gives nullopt and "copiar.png" comes back as it is.
    if (imagen.isEmpty() || imagen.contains(u'!'))
        return std::nullopt;
    return imagen;
}

} // namespace

vo_botones_consultas::vo_botones_consultas() : vo_botones(QStringLiteral("vo_botones_consultas"), {}) {}

std::int16_t vo_botones_consultas::of_agregar_boton(std::int16_t n, const QString& imagen,
                                                    const QString& imagen_deshabilitada, const QString& evento,
                                                    const QString& tooltip)
{
    if (structdef_picturebutton* e = casilla(n))
        llenar(*e, archivo_de_imagen(imagen), archivo_de_imagen(imagen_deshabilitada), evento, tooltip);
    return 1;
}

RT_REGISTER_CLASS(vo_botones_consultas);
