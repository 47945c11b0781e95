#pragma once

#include "sheets/structdef_picturebutton.h"
#include "win/UserObject.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class u_boton_imagen;

// The configurable button bar: twenty picture buttons, pb_1 to pb_20, that the holder fills
// slot by slot with a picture, a tip and the name of an event; a click fires that event by name
// on the holder. Slot 3 may carry three more events, chosen by Shift and Ctrl held at the click.
// Unfilled slots stay hidden and keep their place in the bar.
//
// The holder places the bar, sets its script for "constructor" (where it fills the slots) and
// triggers "constructor": the bar's own step runs first, taking the holder as the target of its
// events and hiding every button. Slot numbers outside 1 to 20 are ignored.
class vo_botones : public rt::UserObject {
public:
    static constexpr int k_botones = 20;

    vo_botones();
    ~vo_botones() override;

    std::int16_t of_deshabilitar_boton(std::int16_t n);
    virtual std::int16_t of_agregar_boton(std::int16_t n, const QString& imagen, const QString& imagen_deshabilitada,
                                          const QString& evento, const QString& tooltip);
    // Buttons 1 to 16 only.
    std::int16_t of_estilo_botones(bool estilo);
    // Clicks the button, as the mouse would; a disabled or hidden button does nothing.
    std::int16_t of_presionar_boton(std::int16_t n);
    std::int16_t of_esconder_boton(std::int16_t n);
    std::int16_t of_resaltar_boton(std::int16_t n);
    // The Ctrl event comes before the Shift event.
    virtual std::int16_t of_agregar_boton_teclas(std::int16_t n, const QString& imagen, const QString& imagen_deshabilitada,
                                                 const QString& evento, const QString& evento_ctrl,
                                                 const QString& evento_shift, const QString& evento_ctrl_shift,
                                                 const QString& tooltip);

    // Button n (pb_1 to pb_20), or null outside the bar.
    u_boton_imagen* boton(int n) const;
    // Slot n's entry, or null outside the bar.
    const structdef_picturebutton* entrada(int n) const;
    // The object the bar fires on; null before "constructor" or once it is gone.
    rt::Object* destino() const { return iw_destino.get(); }

protected:
    // `imagenes`: the pictures of the bar's own definition, by slot.
    vo_botones(const QString& class_name, const QStringList& imagenes);

    structdef_picturebutton* casilla(int n);
    // The steps of filling a slot, in their order; a picture not given is left as it is.
    void llenar(structdef_picturebutton& e, const std::optional<QString>& imagen,
                const std::optional<QString>& imagen_deshabilitada, const QString& evento, const QString& tooltip);
    void poner_eventos_con_teclas(structdef_picturebutton& e, const QString& evento_ctrl, const QString& evento_shift,
                                  const QString& evento_ctrl_shift);

    QList<structdef_picturebutton> istr_botones; // slot k at k - 1
    rt::WeakRef<rt::Object> iw_destino;

private:
    rt::Value constructor(const rt::Args&);
    void al_hacer_clic(int k);
};
