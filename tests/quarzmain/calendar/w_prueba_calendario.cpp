/*
 * Builds a window around one calendar control and turns the events that reach either of them into
 * lines of a list owned by the caller. The constructor hooks the window's events, create_controls
 * makes the control and scripts its own events, and both routes end in write.
 */
#include "w_prueba_calendario.h"

#include "calendar/u_ddcal.h"

w_prueba_calendario::w_prueba_calendario(QStringList* log) : log_(log)
{
    set_class_name(QStringLiteral("w_prueba_calendario"));
    define_event(QStringLiteral("ue_cambio_fecha"), [this](const rt::Args&) {
        write(QStringLiteral("ventana"), QStringLiteral("ue_cambio_fecha"));
        return rt::Value();
    });
    // Fired only on the control; a window that heard them would be a fault.
    for (const QString& name : {QStringLiteral("ue_seleccionar"), QStringLiteral("ue_cerrar")})
        define_event(name, [this, name](const rt::Args&) {
            write(QStringLiteral("ventana"), name);
            return rt::Value();
        });
}

w_prueba_calendario::~w_prueba_calendario() = default;

void w_prueba_calendario::create_controls()
{
    uo_cal_ = std::make_unique<u_ddcal>();
    uo_cal_->place_on(this);
    uo_cal_->move(40, 40);
    for (const QString& name : {QStringLiteral("ue_cambio_fecha"), QStringLiteral("ue_seleccionar")})
        uo_cal_->set_script(name, [this, name](const rt::Args&) {
            write(QStringLiteral("control"), name);
            return rt::Value();
        });
    resize(1000, 1000);
}

void w_prueba_calendario::write(const QString& who, const QString& event)
{
    // The date is asked of the control, so the control must exist before an event is written. A
    // null date gives a line such as "ventana ue_cambio_fecha nula".
    const QDate d = uo_cal_->of_get_fecha();
    log_->append(who + u' ' + event + u' ' + (d.isNull() ? QStringLiteral("nula") : d.toString(QStringLiteral("dd/MM/yyyy"))));
}
