#pragma once

#include "win/UserObject.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <cstdint>

class u_boton_imagen;

// The fixed navigation bar: twelve picture buttons with fixed roles. A click on pb_<name> fires
// "ue_boton_<name>" by name on the holder, which does the work. The holder addresses the buttons
// through a table of thirteen entries, in which entries 9 and 12 are both pb_filtrar.
//
// The holder places the bar, sets its script for "constructor" if it has steps of its own, and
// triggers "constructor": the bar's own step runs first and takes the holder as the target of
// its events. An entry outside 1 to 13 is ignored; hiding and showing say so in a message.
class vo_barra_de_botones : public rt::UserObject {
public:
    vo_barra_de_botones();
    ~vo_barra_de_botones() override;

    std::int16_t of_ocultar_boton(std::int16_t indice);
    std::int16_t of_mostrar_boton(std::int16_t indice);
    std::int16_t of_mostrar_importar();
    // Clicks the entry's button, as the mouse would; a disabled or hidden button does nothing.
    std::int16_t of_presionar_boton(std::int16_t indice);
    std::int16_t of_set_imagen(std::int16_t indice, const QString& imagen);

    // The button of a table entry, or null outside the table.
    u_boton_imagen* boton(int indice) const;
    // A button by its name ("pb_salvar"), or null.
    u_boton_imagen* boton(const QString& nombre) const;
    int entradas() const { return int(ipb_botones.size()); }
    rt::Object* destino() const { return iw_destino.get(); }

private:
    rt::Value constructor(const rt::Args&);
    bool indice_valido(std::int16_t indice) const;

    rt::WeakRef<rt::Object> iw_destino;
    QList<QPointer<u_boton_imagen>> ipb_botones;
    QList<QPointer<u_boton_imagen>> botones_;
};
