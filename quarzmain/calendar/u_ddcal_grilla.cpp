/*
 * Turns keys and mouse actions on the month grid into calls on the calendar control, and passes
 * drawing requests on to the text objects of the view. The current cell is not stored here: moves
 * start from the control's celda_actual and are requested through of_seleccionar_celda, while
 * itemfocuschanged reports a new current cell to the control. Drawing requests for a cell or
 * object that the view does not find are ignored.
 */
#include "calendar/u_ddcal_grilla.h"

#include "calendar/u_ddcal.h"
#include "calendar/u_ddcal_texto.h"
#include "calendar/u_ddcal_vista_mes.h"
#include "win/Keyboard.h"

namespace {

const rt::Value kConsumed = rt::Value(std::int32_t(1));

} // namespace

u_ddcal_grilla::u_ddcal_grilla(u_ddcal& control) : rt::UserObject(new u_ddcal_vista_mes), control_(control)
{
    set_class_name(QStringLiteral("dw_cal"));
    vista()->set_owner(this);
    define_control_event(QStringLiteral("ue_key"), &u_ddcal_grilla::ue_key);
    define_control_event(QStringLiteral("ue_enter"), &u_ddcal_grilla::ue_enter);
    define_control_event(QStringLiteral("ue_corregir_focus"), &u_ddcal_grilla::ue_corregir_focus);
    define_control_event(QStringLiteral("clicked"), &u_ddcal_grilla::clicked);
    define_control_event(QStringLiteral("doubleclicked"), &u_ddcal_grilla::doubleclicked);
    define_control_event(QStringLiteral("itemfocuschanged"), &u_ddcal_grilla::itemfocuschanged);
    set_back_color(grid_color_);
    // Hidden until the drop button opens it.
    set_visible(false);
}

u_ddcal_vista_mes* u_ddcal_grilla::vista() const { return static_cast<u_ddcal_vista_mes*>(widget()); }

u_ddcal_texto* u_ddcal_grilla::texto(const QString& name) const { return vista()->texto(name); }

std::optional<QString> u_ddcal_grilla::item(int column) const
{
    // An empty cell gives an empty string and only a missing cell gives nullopt, so testing the
    // optional checks the range, not whether a day is there.
    if (u_ddcal_texto* c = vista()->cell(column))
        return c->text();
    return std::nullopt;
}

void u_ddcal_grilla::set_item(int column, const QString& text)
{
    if (u_ddcal_texto* c = vista()->cell(column))
        c->set_item_text(text);
}

int u_ddcal_grilla::border(int column) const
{
    u_ddcal_texto* c = vista()->cell(column);
    return c ? c->border() : u_ddcal_texto::BorderNone;
}

void u_ddcal_grilla::set_border(int column, int code)
{
    if (u_ddcal_texto* c = vista()->cell(column))
        c->set_border(code);
}

void u_ddcal_grilla::set_text_color(const QString& object, std::int32_t colour)
{
    if (u_ddcal_texto* t = texto(object))
        t->set_text_color(colour);
}

void u_ddcal_grilla::set_object_back_color(const QString& object, std::int32_t colour)
{
    if (u_ddcal_texto* t = texto(object))
        t->set_back_color(colour);
}

void u_ddcal_grilla::set_grid_color(std::int32_t colour)
{
    grid_color_ = colour;
    set_back_color(colour);
}

void u_ddcal_grilla::set_caption(const QString& text) { vista()->caption()->set_item_text(text); }

void u_ddcal_grilla::set_visible_when_filled(int column)
{
    if (u_ddcal_texto* c = vista()->cell(column))
        c->set_visible_when_filled(true);
}

// Painting is held back while updates are off, so a call with false must be followed by one with
// true or the grid stops showing changes.
void u_ddcal_grilla::set_redraw(bool on) { vista()->setUpdatesEnabled(on); }

void u_ddcal_grilla::select_cell(int n) { control_.of_seleccionar_celda(QStringLiteral("cell%1").arg(n), n); }

void u_ddcal_grilla::week_step(int direction)
{
    // At most seven cells, never past the grid's ends; an empty cell is refused by the
    // selection, so the arrows never leave the month.
    int n = control_.celda_actual();
    int steps = 1;
    // At most seven passes, as steps goes from 1 to 8: down from cell 10 ends on 17, down from 40
    // stops at 42, up from 3 stops at 1. Blank cells are walked over, since item(n) fails only
    // where there is no cell n.
    while ((direction < 0 ? n > 1 : n < u_ddcal_vista_mes::kCells) && item(n) && steps < 8) {
        n += direction;
        ++steps;
    }
    select_cell(n);
}

rt::Value u_ddcal_grilla::ue_key(const rt::Args& args)
{
    using K = rt::Keyboard;
    const std::optional<std::int64_t> key = args.value(0).to_int64();
    const std::optional<std::int64_t> flags = args.value(1).to_int64();
    if (!key || !flags)
        return {};
    const int cell = control_.celda_actual();
    if (*flags == 0) {
        switch (*key) {
        case K::Up: week_step(-1); return kConsumed;
        case K::Down: week_step(+1); return kConsumed;
        case K::Escape: fire_on_holder(QStringLiteral("ue_Cerrar")); return kConsumed;
        case K::Right:
            // The test keeps the move inside the grid but does not look for a day in the next
            // cell. The key is consumed even when no move is made.
            if (cell < u_ddcal_vista_mes::kCells && item(cell + 1))
                select_cell(cell + 1);
            return kConsumed;
        case K::Left:
            if (cell > 1 && item(cell - 1))
                select_cell(cell - 1);
            return kConsumed;
        // Plain Enter ends here unanswered, which lets u_ddcal_teclas go on to raise ue_enter.
        default: return {};
        }
    }
    // The flags are compared whole: Ctrl alone moves one month, Ctrl with Shift makes twelve
    // single-month steps, and other combinations are left unanswered.
    if ((*flags == K::FlagControl || *flags == (K::FlagControl | K::FlagShift)) && (*key == K::Right || *key == K::Left)) {
        const int months = *flags == K::FlagControl ? 1 : 12;
        for (int i = 0; i < months; ++i) {
            if (*key == K::Right)
                control_.of_mes_siguiente();
            else
                control_.of_mes_anterior();
        }
        // Posted so that the focus returns to the grid after the month steps and this handler are
        // done.
        post_event(QStringLiteral("ue_corregir_focus"));
        return kConsumed;
    }
    return {};
}

rt::Value u_ddcal_grilla::ue_enter(const rt::Args&)
{
    post_on_holder(QStringLiteral("ue_seleccionar"));
    return kConsumed;
}

rt::Value u_ddcal_grilla::ue_corregir_focus(const rt::Args&)
{
    set_focus();
    return {};
}

rt::Value u_ddcal_grilla::clicked(const rt::Args& args)
{
    const QString name = args.value(3).string_or();
    // Objects that are not day cells give number 0, and the control still receives their name.
    const int number = name.startsWith(QLatin1String("cell")) ? int(args.value(4).int_or(0)) : 0;
    control_.of_seleccionar_celda(name, number);
    return {};
}

rt::Value u_ddcal_grilla::doubleclicked(const rt::Args& args)
{
    const rt::Value object = args.value(3);
    if (object.is_null())
        return {};
    const QString name = object.to_string();
    // Names on this list are not days, so a double-click there must not reach elegir_dia, which is
    // given the cell number alone.
    if (name == QLatin1String("datawindow") || name.isEmpty() || name == QLatin1String("st_month")
        || name == QLatin1String("linea") || name.startsWith(QLatin1String("st_dia")))
        return {};
    control_.elegir_dia(int(args.value(4).int_or(0)));
    return {};
}

rt::Value u_ddcal_grilla::itemfocuschanged(const rt::Args& args)
{
    control_.cambiar_celda(int(args.value(2).int_or(0)));
    return {};
}
