/*
 * Parses, shows and accepts the typed date. Keys and focus changes arrive from the edit as named
 * events. Enter and loss of focus both go through accept_text, which compares the parsed text with
 * the stored value, raises itemchanged before storing a different date, and then writes the
 * accepted date back. itemchanged moves the month grid and the scroll bar to the typed date and
 * tells the holder.
 */
#include "calendar/u_ddcal_campo.h"

#include "calendar/u_ddcal.h"
#include "calendar/u_ddcal_campo_edit.h"
#include "core/Application.h"
#include "win/Keyboard.h"

#include <QRegularExpression>

namespace {

const rt::Value kConsumed = rt::Value(std::int32_t(1));
const QString kFormat = QStringLiteral("dd/MM/yyyy");

} // namespace

u_ddcal_campo::u_ddcal_campo(u_ddcal& control) : rt::UserObject(new u_ddcal_campo_edit), control_(control)
{
    set_class_name(QStringLiteral("dw_date"));
    edit()->set_owner(this);
    define_control_event(QStringLiteral("ue_key"), &u_ddcal_campo::ue_key);
    define_control_event(QStringLiteral("ue_enter"), &u_ddcal_campo::ue_enter);
    define_control_event(QStringLiteral("itemchanged"), &u_ddcal_campo::itemchanged);
    define_control_event(QStringLiteral("getfocus"), &u_ddcal_campo::getfocus);
    define_control_event(QStringLiteral("losefocus"), &u_ddcal_campo::losefocus);
}

u_ddcal_campo_edit* u_ddcal_campo::edit() const { return static_cast<u_ddcal_campo_edit*>(widget()); }

void u_ddcal_campo::set_fecha(const QDate& fecha)
{
    fecha_ = fecha;
    edit()->setText(fecha.isNull() ? QString() : fecha.toString(kFormat));
}

QString u_ddcal_campo::edit_text() const { return edit()->text(); }

std::optional<QDate> u_ddcal_campo::parse(const QString& text)
{
    // The shape is checked first so that only a four-digit year passes. QDate then refuses
    // impossible days: 31/02/2024 fits the shape but still gives nullopt.
    static const QRegularExpression shape(QStringLiteral("^\\d{1,2}/\\d{1,2}/\\d{4}$"));
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QDate();
    if (!shape.match(t).hasMatch())
        return std::nullopt;
    const QDate d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

int u_ddcal_campo::accept_text()
{
    const std::optional<QDate> d = parse(edit_text());
    if (!d)
        return -1;
    if (*d != fecha_) {
        // Handlers of itemchanged may destroy this field, so no member is touched afterwards
        // unless the weak reference still holds.
        rt::WeakRef<u_ddcal_campo> self(this);
        trigger_event(QStringLiteral("itemchanged"), {std::int32_t(1), QStringLiteral("fecha"), edit_text()});
        if (!self)
            return 1;
    }
    // Runs for an unchanged date too, which rewrites a short text such as 1/2/2024 as 01/02/2024.
    set_fecha(*d);
    return 1;
}

void u_ddcal_campo::set_field_color(std::int32_t colour)
{
    QPalette p = edit()->palette();
    const QColor c = to_qcolor(colour);
    p.setColor(QPalette::Base, c.isValid() ? c : QPalette().color(QPalette::Base));
    edit()->setPalette(p);
}

rt::Value u_ddcal_campo::ue_key(const rt::Args& args)
{
    if (args.value(0).int_or(0) != rt::Keyboard::Escape)
        return {};
    fire_on_holder(QStringLiteral("ue_Cerrar"));
    return kConsumed;
}

rt::Value u_ddcal_campo::ue_enter(const rt::Args&)
{
    // The typed date is the one chosen: it is accepted before the holder hears of the choice.
    if (accept_text() == 1)
        post_on_holder(QStringLiteral("ue_seleccionar"));
    else
        edit()->selectAll();
    return kConsumed;
}

rt::Value u_ddcal_campo::itemchanged(const rt::Args&)
{
    const QDate d = parse(edit_text()).value_or(QDate());
    control_.of_mostrar_mes(d);
    control_.of_posicionar_barra(d);
    fire_on_holder(QStringLiteral("ue_cambio_fecha"));
    return {};
}

rt::Value u_ddcal_campo::getfocus(const rt::Args&)
{
    // A full date is 10 characters long, so a selection of that length is already complete and is
    // left alone.
    if (edit()->selectedText().length() != 10)
        edit()->setSelection(0, 10);
    return {};
}

rt::Value u_ddcal_campo::losefocus(const rt::Args&)
{
    // A text that is no date keeps the user in the field until it is corrected.
    if (accept_text() == -1) {
        rt::WeakRef<u_ddcal_campo> self(this);
        // Posted, because the focus is still moving away at this point. The field may be gone when
        // the call runs, hence the weak reference.
        rt::Application::post([self] {
            if (u_ddcal_campo* field = self.get())
                field->set_focus();
        });
    }
    return {};
}
