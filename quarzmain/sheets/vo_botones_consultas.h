#pragma once

#include "sheets/vo_botones.h"

// The query bar: fills a slot as the configurable bar does, but takes only image files as
// pictures; a stock picture of the runtime (a name holding "!") or an empty name leaves the
// button's picture as it was.
class vo_botones_consultas : public vo_botones {
public:
    vo_botones_consultas();

    std::int16_t of_agregar_boton(std::int16_t n, const QString& imagen, const QString& imagen_deshabilitada,
                                  const QString& evento, const QString& tooltip) override;
};
