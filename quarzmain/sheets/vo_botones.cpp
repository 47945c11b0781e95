/*
 * Builds a row of k_botones picture buttons whose pictures, tips and events are filled in slot by
 * slot. Each button is paired with a record in istr_botones, where slot n sits at index n - 1. The
 * "constructor" event stores the holder and hides the buttons, so of_agregar_boton, which fills a
 * slot and shows its button, has to come after it. A click goes to al_hacer_clic, which picks the
 * slot's event and triggers it on the holder.
 */
#include "sheets/vo_botones.h"

#include "core/Registration.h"
#include "sheets/u_boton_imagen.h"
#include "win/Keyboard.h"
#include "win/Units.h"

#include <QWidget>

#include <array>

namespace {

// The bar's layout: one row of buttons of one size, slot k in the k-th place.
constexpr int k_ancho_boton = 128;
constexpr int k_alto_boton = 112;

// The order in which the buttons are made, and the order of the bar's controls.
constexpr std::array<int, vo_botones::k_botones> k_orden_de_creacion = {20, 19, 18, 17, 15, 14, 13, 12, 10, 9,
                                                                        8,  11, 7,  6,  5,  4,  16, 3,  2,  1};

} // namespace

vo_botones::vo_botones() : vo_botones(QStringLiteral("vo_botones"), {}) {}

vo_botones::vo_botones(const QString& class_name, const QStringList& imagenes)
{
    set_class_name(class_name);
    QWidget* barra = widget();
    barra->setObjectName(class_name);
    barra->resize(rt::Units::to_px_x(k_ancho_boton * k_botones), rt::Units::to_px_y(k_alto_boton));

    std::array<u_boton_imagen*, k_botones> botones{};
    // Each slot number must appear once in k_orden_de_creacion: a missing one would leave a null
    // in `botones`, which the tab order and the records below rely on.
    for (int k : k_orden_de_creacion) {
        auto* b = new u_boton_imagen(QStringLiteral("pb_%1").arg(k), barra);
        b->setGeometry(rt::Units::to_px((k - 1) * k_ancho_boton, 0, k_ancho_boton, k_alto_boton));
        // value() gives an empty name past the end of the list, so a short list leaves the later
        // slots without a starting picture.
        b->set_imagen(imagenes.value(k - 1));
        // Only the slot number is captured; the event is looked up at the click, so refilling a
        // slot needs no new connection.
        QObject::connect(b, &QAbstractButton::clicked, barra, [this, k] { al_hacer_clic(k); });
        botones[k - 1] = b;
    }
    // Tab follows the places in the bar, not the order of creation.
    for (int k = 1; k < k_botones; ++k)
        QWidget::setTabOrder(botones[k - 1], botones[k]);
    for (u_boton_imagen* b : botones)
        istr_botones.append(structdef_picturebutton{b, {}, {}, {}, {}});

    define_control_event(QStringLiteral("constructor"), &vo_botones::constructor);
}

vo_botones::~vo_botones() = default;

rt::Value vo_botones::constructor(const rt::Args&)
{
    iw_destino = holder();
    // Firing this event after slots were filled hides their buttons again, though the records keep
    // their events.
    for (structdef_picturebutton& e : istr_botones)
        if (e.boton)
            e.boton->set_visible(false);
    return {};
}

u_boton_imagen* vo_botones::boton(int n) const
{
    const structdef_picturebutton* e = entrada(n);
    return e ? e->boton.data() : nullptr;
}

const structdef_picturebutton* vo_botones::entrada(int n) const
{
    // Slots count from 1. Zero, negative numbers and numbers past the last slot give null, which
    // the callers treat as nothing to do.
    return n >= 1 && n <= istr_botones.size() ? &istr_botones[n - 1] : nullptr;
}

structdef_picturebutton* vo_botones::casilla(int n)
{
    return n >= 1 && n <= istr_botones.size() ? &istr_botones[n - 1] : nullptr;
}

// Fills a slot and shows its button. The display flags go back to framed and fitted, so a flat
// style set earlier is lost on filling. A picture passed as an empty optional keeps the present
// one. The enabled state is not touched: a slot disabled before stays disabled.
void vo_botones::llenar(structdef_picturebutton& e, const std::optional<QString>& imagen,
                        const std::optional<QString>& imagen_deshabilitada, const QString& evento,
                        const QString& tooltip)
{
    if (u_boton_imagen* b = e.boton) {
        b->set_tooltip(tooltip);
        b->set_tamano_original(false);
        b->set_plano(false);
        if (imagen)
            b->set_imagen(*imagen);
        if (imagen_deshabilitada)
            b->set_imagen_deshabilitada(*imagen_deshabilitada);
        b->set_visible(true);
    }
    // The modifier events stay as they were: refilling slot 3 through of_agregar_boton keeps those
    // set earlier.
    e.evento = evento;
}

// The arguments come as ctrl, shift, ctrl and shift, while the record declares shift first; keep
// callers to this order.
void vo_botones::poner_eventos_con_teclas(structdef_picturebutton& e, const QString& evento_ctrl,
                                          const QString& evento_shift, const QString& evento_ctrl_shift)
{
    e.evento_ctrl = evento_ctrl;
    e.evento_shift = evento_shift;
    e.evento_ctrl_shift = evento_ctrl_shift;
}

std::int16_t vo_botones::of_deshabilitar_boton(std::int16_t n)
{
    if (u_boton_imagen* b = boton(n))
        b->set_habilitado(false);
    return 1;
}

std::int16_t vo_botones::of_agregar_boton(std::int16_t n, const QString& imagen, const QString& imagen_deshabilitada,
                                          const QString& evento, const QString& tooltip)
{
    // The strings become optionals that hold a value, so an empty picture name here replaces the
    // old picture instead of keeping it.
    if (structdef_picturebutton* e = casilla(n))
        llenar(*e, imagen, imagen_deshabilitada, evento, tooltip);
    return 1;
}

std::int16_t vo_botones::of_estilo_botones(bool estilo)
{
    for (int k = 1; k <= 16; ++k)
        if (u_boton_imagen* b = boton(k))
            b->set_plano(estilo);
    return 1;
}

std::int16_t vo_botones::of_presionar_boton(std::int16_t n)
{
    u_boton_imagen* b = boton(n);
    // The click takes the same path as the mouse, so for slot 3 the keys held at that moment still
    // choose the event.
    if (b && b->habilitado() && b->visible())
        b->click();
    return 1;
}

std::int16_t vo_botones::of_esconder_boton(std::int16_t n)
{
    // The slot keeps its events and picture; within this class, it is filling the slot again that
    // brings the button back.
    if (u_boton_imagen* b = boton(n))
        b->set_visible(false);
    return 1;
}

std::int16_t vo_botones::of_resaltar_boton(std::int16_t n)
{
    if (u_boton_imagen* b = boton(n))
        b->set_por_omision(true);
    return 1;
}

std::int16_t vo_botones::of_agregar_boton_teclas(std::int16_t n, const QString& imagen,
                                                 const QString& imagen_deshabilitada, const QString& evento,
                                                 const QString& evento_ctrl, const QString& evento_shift,
                                                 const QString& evento_ctrl_shift, const QString& tooltip)
{
    if (structdef_picturebutton* e = casilla(n)) {
        llenar(*e, imagen, imagen_deshabilitada, evento, tooltip);
        poner_eventos_con_teclas(*e, evento_ctrl, evento_shift, evento_ctrl_shift);
    }
    return 1;
}

void vo_botones::al_hacer_clic(int k)
{
    const structdef_picturebutton* e = entrada(k);
    if (!e)
        return;
    // A copy, so a handler that refills this slot while it runs does not change the name held
    // here.
    QString evento = e->evento;
    if (k == 3) {
        // Only the third slot reads the keys held at the click; Alt changes nothing.
        int teclas = 0;
        if (rt::Keyboard::is_down(rt::Keyboard::Shift))
            teclas += 1;
        if (rt::Keyboard::is_down(rt::Keyboard::Control))
            teclas += 2;
        // Shift counts 1 and Control 2, so both together give 3 and select evento_ctrl_shift; 0
        // keeps the plain event.
        switch (teclas) {
        case 1: evento = e->evento_shift; break;
        case 2: evento = e->evento_ctrl; break;
        case 3: evento = e->evento_ctrl_shift; break;
        default: break;
        }
    }
    // A modifier event left empty ends here too: Shift on slot 3 without evento_shift fires
    // nothing and does not fall back to the plain event.
    if (evento.isEmpty())
        return;
    if (rt::Object* destino = iw_destino.get())
        destino->trigger_event(evento);
}

RT_REGISTER_CLASS(vo_botones);
