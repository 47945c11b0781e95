#pragma once

#include "sheets/vo_botones.h"

// The report bar: its buttons always show the pictures of its own definition, one per command
// of the report viewer; filling a slot takes the tip and the events and ignores the pictures.
class vo_botones_reportes : public vo_botones {
public:
    vo_botones_reportes();

    std::int16_t of_agregar_boton(std::int16_t n, const QString& imagen, const QString& imagen_deshabilitada,
                                  const QString& evento, const QString& tooltip) override;
    std::int16_t of_agregar_boton_teclas(std::int16_t n, const QString& imagen, const QString& imagen_deshabilitada,
                                         const QString& evento, const QString& evento_ctrl, const QString& evento_shift,
                                         const QString& evento_ctrl_shift, const QString& tooltip) override;

    // The pictures of the definition, by slot.
    static const QStringList& imagenes();
};
