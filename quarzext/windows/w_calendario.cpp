/*
 * Lets the user pick one date and hands it back as text to whoever opened the window. The
 * constructor binds the events, create_controls builds the label, the calendar and the buttons,
 * and open fills them from the message object's string, so the controls must exist before open
 * runs. Buttons, keys and the calendar's own scripts end in of_aceptar or of_cancelar, which close
 * the window with a string.
 */
#include "windows/w_calendario.h"

#include "calendar/u_ddcal.h"
#include "core/Application.h"
#include "core/Clock.h"
#include "core/Registration.h"
#include "win/Units.h"
#include "windows/BotonesDeDialogo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QWidget>

namespace {
constexpr int k_borde = 40;
constexpr int k_ancho = 1000;
constexpr int k_alto_titulo = 80;
constexpr int k_alto_calendario = 820;
constexpr int k_alto_botones = 110;
const QString k_formato = QStringLiteral("dd/MM/yyyy");
} // namespace

w_calendario::w_calendario() : rt::Window(rt::WindowType::Response)
{
    set_class_name(QStringLiteral("w_calendario"));
    define_event(QStringLiteral("open"), &w_calendario::open);
    define_event(QStringLiteral("key"), &w_calendario::key);
}

w_calendario::~w_calendario() = default;

// Takes the text before the first ";": "Pago;05/03/2024" gives "Pago". Without a ";" the whole
// parameter is the caption.
QString w_calendario::titulo_de(const QString& parametro) { return parametro.section(u';', 0, 0).trimmed(); }

QDate w_calendario::fecha_de(const QString& parametro)
{
    if (!parametro.contains(u';'))
        return {};
    const QString texto = parametro.section(u';', 1).trimmed();
    // This format needs two digits for day and month; the second attempt below also takes
    // "5/3/2024".
    QDate d = QDate::fromString(texto, k_formato);
    if (!d.isValid())
        d = QDate::fromString(texto, QStringLiteral("d/M/yyyy"));
    // 01/01/1900 is how the form says it has no date.
    return d.isValid() && d != QDate(1900, 1, 1) ? d : QDate();
}

void w_calendario::create_controls()
{
    set_title(QStringLiteral("Calendario"));
    // The height holds four borders: above the title, on both sides of the calendar and below the
    // buttons, 80 + 820 + 110 + 160 = 1170 units.
    resize(k_ancho + 2 * k_borde, k_alto_titulo + k_alto_calendario + k_alto_botones + 4 * k_borde);
    st_titulo_ = new QLabel(widget());
    st_titulo_->setObjectName(QStringLiteral("st_titulo"));
    st_titulo_->setGeometry(rt::Units::to_px(k_borde, k_borde, k_ancho, k_alto_titulo));

    uo_calendario_ = std::make_unique<u_ddcal>();
    uo_calendario_->place_on(this);
    uo_calendario_->move(k_borde, 2 * k_borde + k_alto_titulo);
    uo_calendario_->of_acomodar(k_ancho - 100);
    uo_calendario_->of_ocultar_flecha();
    // A day chosen in the grid (Enter, a double-click) or typed in the field and Enter.
    uo_calendario_->set_script(QStringLiteral("ue_seleccionar"), [this](const rt::Args&) {
        of_aceptar();
        return rt::Value();
    });
    // Escape in the calendar closes its grid; here it cancels the window.
    uo_calendario_->set_script(QStringLiteral("ue_Cerrar"), [this](const rt::Args&) {
        of_cancelar();
        return rt::Value();
    });

    auto* botones = new QWidget(widget());
    botones->setGeometry(rt::Units::to_px(k_borde, 3 * k_borde + k_alto_titulo + k_alto_calendario, k_ancho, k_alto_botones));
    auto* fila = BotonesDeDialogo::fila(botones, {{"cb_aceptar", QStringLiteral("&Aceptar"), [this] { of_aceptar(); }},
                                                  {"cb_cancelar", QStringLiteral("&Cancelar"), [this] { of_cancelar(); }}});
    // The strip is already placed inside the window's border, so the layout's default margins
    // would only squeeze the buttons.
    fila->setContentsMargins(0, 0, 0, 0);
    botones->setLayout(fila);
}

rt::Value w_calendario::open(const rt::Args&)
{
    const QString parametro = rt::Application::instance().message().string_parm;
    const QString titulo = titulo_de(parametro);
    st_titulo_->setText(titulo);
    // With an empty caption the window keeps the title set in create_controls.
    if (!titulo.isEmpty())
        set_title(titulo);
    const QDate fecha = fecha_de(parametro);
    uo_calendario_->of_set_fecha(fecha.isValid() ? fecha : rt::Clock::today());
    uo_calendario_->of_abrir_calendario();
    return {};
}

std::int16_t w_calendario::of_aceptar()
{
    const QDate fecha = uo_calendario_->of_get_fecha();
    // Without a valid date the window stays open, so an accepted answer is never the empty string
    // that means cancel.
    if (!fecha.isValid())
        return -1;
    close_with_return(fecha.toString(k_formato));
    return 1;
}

std::int16_t w_calendario::of_cancelar()
{
    close_with_return(QString());
    return 1;
}

rt::Value w_calendario::key(const rt::Args& args)
{
    return BotonesDeDialogo::teclas(*this, args, [this] { of_aceptar(); }, [this] { of_cancelar(); });
}

RT_REGISTER_CLASS(w_calendario);
