/*
 * Runs a box in which the choice lives in one place, the "Opcion" item of row 1 of dw_1_. The open
 * event fills that row from the message's parameter and counts the texts, and that count then
 * limits the keys. Key presses come to ue_tecla from dw_1_ itself or from the window's own key
 * event, which forwards them; clicks come through elegir_por_nombre, and both change the choice
 * through of_set_opcion. Closing goes through cerrar, which raises cerrando_ so that closequery
 * lets the window go with its answer.
 */
#include "dialogs/w_mas_o_menos.h"

#include "core/Application.h"
#include "core/Registration.h"
#include "sheets/structdef_parametros_mas_menos.h"
#include "dialogs/u_dw_mas_o_menos.h"
#include "win/Keyboard.h"

#include <QStringList>

#include <array>

namespace {
// Indexed by the number of texts given, so the empty first entry only keeps count and index equal:
// two texts take k_ayudas[2].
const QStringList k_ayudas = {
    {},
    QStringLiteral("Use la tecla [- Gris], [ENTER]"),
    QStringLiteral("Use la tecla [- Gris], [+ Gris], [ESPACIADORA] y [ENTER]"),
    QStringLiteral("Use la tecla [- Gris], [+ Gris], [* Gris], [ESPACIADORA] y [ENTER]"),
    QStringLiteral("Use la tecla [- Gris], [+ Gris], [* Gris], [/ Gris], [ESPACIADORA] y [ENTER]"),
};
} // namespace

w_mas_o_menos::w_mas_o_menos() : rt::Window(rt::WindowType::Response)
{
    set_class_name(QStringLiteral("w_mas_o_menos"));
    define_event(QStringLiteral("open"), &w_mas_o_menos::open);
    define_event(QStringLiteral("closequery"), &w_mas_o_menos::closequery);
    define_event(QStringLiteral("key"), &w_mas_o_menos::key);
}

w_mas_o_menos::~w_mas_o_menos() = default;

void w_mas_o_menos::create_controls()
{
    set_title(QStringLiteral("Seleccione"));
    resize(1760, 920);
    dw_1_ = std::make_unique<u_dw_mas_o_menos>();
    dw_1_->widget()->setObjectName(QStringLiteral("dw_1"));
    dw_1_->place_on(this);
    dw_1_->move(0, 0);
    dw_1_->resize(1760, 920);
    dw_1_->set_script(QStringLiteral("ue_tecla"), [this](const rt::Args& a) { return ue_tecla(a); });
    // Buttons and texts carry the option number at the end of their names, so "b_3" and "t_3" both
    // pick option 3.
    dw_1_->set_script(QStringLiteral("buttonclicked"), [this](const rt::Args& a) {
        elegir_por_nombre(a, QStringLiteral("b_"));
        return rt::Value();
    });
    dw_1_->set_script(QStringLiteral("clicked"), [this](const rt::Args& a) {
        elegir_por_nombre(a, QStringLiteral("t_"));
        return rt::Value();
    });
}

QString w_mas_o_menos::opcion_actual() const { return dw_1_->get_item_string(1, QStringLiteral("Opcion")); }

rt::Value w_mas_o_menos::open(const rt::Args&)
{
    const auto* parm =
        dynamic_cast<const structdef_parametros_mas_menos*>(rt::Application::instance().message().object_parm.get());
    dw_1_->insert_row(0);
    if (parm)
        dw_1_->set_item(1, QStringLiteral("Titulo"), parm->titulo.isNull() ? rt::Value() : rt::Value(parm->titulo));
    // The count is of the texts given, wherever they stand: texts 1 and 3 make two options,
    // and the keys then pick 1 and 2.
    ii_opciones = 0;
    // Without a parameter all four texts are empty, so the count stays 0 and no help line is set.
    const std::array<QString, 4> textos = parm ? std::array<QString, 4>{parm->texto1, parm->texto2, parm->texto3, parm->texto4}
                                               : std::array<QString, 4>{};
    for (int i = 0; i < 4; ++i) {
        if (textos[i].isEmpty())
            continue;
        ++ii_opciones;
        // Each text keeps its own column even when an earlier one is missing: texts 1 and 3 fill
        // Texto1 and Texto3, while the count is 2.
        dw_1_->set_item(1, QStringLiteral("Texto%1").arg(i + 1), textos[i]);
    }
    if (ii_opciones > 0)
        dw_1_->set_item(1, QStringLiteral("ayuda"), k_ayudas[ii_opciones]);
    // A missing option or one outside 1 to 4 becomes 1, so 0 and 5 both start at "1". The limit
    // here is 4 and not the number of texts.
    const int pedida = parm && parm->opcion ? *parm->opcion : 0;
    of_set_opcion(QString::number(pedida >= 1 && pedida <= 4 ? pedida : 1));
    dw_1_->set_focus();
    return {};
}

std::int16_t w_mas_o_menos::of_set_opcion(const QString& opcion)
{
    dw_1_->set_item(1, QStringLiteral("Opcion"), opcion);
    return 1;
}

void w_mas_o_menos::elegir_por_nombre(const rt::Args& args, const QString& prefijo)
{
    // The whole name must match, so a click on anything not named with the prefix and 1 to 4
    // leaves the option as it was.
    const QString nombre = args.value(1).string_or();
    for (int o = 1; o <= 4; ++o)
        if (nombre == prefijo + QString::number(o))
            of_set_opcion(QString::number(o));
}

rt::Value w_mas_o_menos::key(const rt::Args& args)
{
    // The form's own key notification: the form leaves every key to its window.
    return dw_1_->trigger_event(QStringLiteral("ue_tecla"), args);
}

rt::Value w_mas_o_menos::ue_tecla(const rt::Args& args)
{
    const int tecla = static_cast<int>(args.value(0).int_or(0));
    // The option after the current one, round to 1 past the count.
    int siguiente = opcion_actual().toInt() + 1;
    // With three options, 2 gives 3, and 3 gives 4, which is past the count and becomes 1. An item
    // that is not a number reads as 0 and so also leads to 1.
    if (siguiente > ii_opciones)
        siguiente = 1;
    // Whether a key is down is read as the user holds it; the key reported is down too.
    const auto abajo = [tecla](int vk) { return tecla == vk || rt::Keyboard::is_down(vk); };
    // Space comes before Enter: with both down, the option steps first and the box then answers
    // the new one.
    if (abajo(rt::Keyboard::Space))
        of_set_opcion(QString::number(siguiente));
    if (abajo(rt::Keyboard::Enter)) {
        cerrar();
        return rt::Value(std::int32_t(1));
    }
    // Only the key reported is looked at here, not those held down. A key that belongs to an
    // option returns 1, even when there are too few texts for it to pick anything; other keys
    // return 0.
    switch (tecla) {
    case rt::Keyboard::Subtract:
    case rt::Keyboard::Key0 + 1:
    case rt::Keyboard::Numpad0 + 1: of_set_opcion(QStringLiteral("1")); break;
    case rt::Keyboard::Add:
    case rt::Keyboard::Key0 + 2:
    case rt::Keyboard::Numpad0 + 2: of_set_opcion(QStringLiteral("2")); break;
    case rt::Keyboard::Multiply:
    case rt::Keyboard::Key0 + 3:
    case rt::Keyboard::Numpad0 + 3:
        // With two texts the star and the 3 change nothing.
        if (ii_opciones >= 3)
            of_set_opcion(QStringLiteral("3"));
        break;
    case rt::Keyboard::Divide:
    case rt::Keyboard::Key0 + 4:
    case rt::Keyboard::Numpad0 + 4:
        if (ii_opciones == 4)
            of_set_opcion(QStringLiteral("4"));
        break;
    // The step was already made above; this case only makes the space bar return 1 like the other
    // keys of the box.
    case rt::Keyboard::Space: break;
    default: return rt::Value(std::int32_t(0));
    }
    return rt::Value(std::int32_t(1));
}

void w_mas_o_menos::cerrar()
{
    // Must be set before the close, because closequery refuses while it is false and would post
    // this method again.
    cerrando_ = true;
    close_with_return(opcion_actual());
}

rt::Value w_mas_o_menos::closequery(const rt::Args&)
{
    if (cerrando_)
        return rt::Value(std::int32_t(0));
    // Closed by other means than Enter (the title bar, the frame), the box answers its current
    // option all the same: it closes again, this time with the answer.
    rt::WeakRef<rt::Window> self(this);
    // Posted so that the refused close finishes first. The weak reference covers a window
    // destroyed before the posted call runs; the call then does nothing.
    rt::Application::post([self] {
        if (auto* w = static_cast<w_mas_o_menos*>(self.get()))
            w->cerrar();
    });
    return rt::Value(std::int32_t(1));
}

RT_REGISTER_CLASS(w_mas_o_menos);
