/*
 * Builds and runs the window that the period processes share. The constructor only keeps the texts
 * and defines events; create_controls makes the bar, then dw_1, then the descendant's controls,
 * and lays them out last. Opening posts ue_recuperar, which the descendant defines, and the period
 * it chooses stays in is_periodo_mensual_ for the later events.
 */
#include "periods/w_proceso_de_periodo.h"

#include "app/globals.h"
#include "core/Application.h"
#include "db/DbErrorText.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "platform/Help.h"
#include "sheets/vo_botones.h"
#include "win/Keyboard.h"

#include <algorithm>

namespace {

constexpr int k_ancho = 3600;
constexpr int k_alto = 1900;
constexpr int k_alto_barra = 140;

} // namespace

w_proceso_de_periodo::w_proceso_de_periodo(const QString& clase, const QString& titulo, const QString& definicion,
                                           std::int64_t contexto_ayuda)
    : rt::Window(rt::WindowType::Main), ii_contexto_ayuda(contexto_ayuda), titulo_(titulo), definicion_(definicion)
{
    set_class_name(clase);
    // The choosers open once the window shows.
    define_event(QStringLiteral("open"), [this](const rt::Args&) {
        post_event(QStringLiteral("ue_recuperar"));
        return rt::Value();
    });
    define_event(QStringLiteral("ue_ayuda"), [this](const rt::Args&) {
        rt::Help::show_topic(ii_contexto_ayuda);
        return rt::Value();
    });
    define_event(QStringLiteral("ue_cerrar"), [this](const rt::Args&) {
        close();
        return rt::Value();
    });
    define_event(QStringLiteral("key"), &w_proceso_de_periodo::tecla);
    define_event(QStringLiteral("resize"), [this](const rt::Args& a) {
        // create_controls resizes the window before dw_1 exists; that resize is passed over, and
        // acomodar is called at its end instead.
        if (dw_1_)
            acomodar(int(a.value(0).int_or(width())), int(a.value(1).int_or(height())));
        return rt::Value();
    });
}

w_proceso_de_periodo::~w_proceso_de_periodo() = default;

void w_proceso_de_periodo::create_controls()
{
    set_title(titulo_);
    resize(k_ancho, k_alto);

    uo_1_ = std::make_unique<vo_botones>();
    uo_1_->widget()->setObjectName(QStringLiteral("uo_1"));
    uo_1_->place_on(this);
    // Set before the event is triggered below. The object is fully built by now, so the virtual
    // call reaches the descendant's registrar_botones, which it would not from this class's
    // constructor.
    uo_1_->set_script(QStringLiteral("constructor"), [this](const rt::Args&) {
        registrar_botones(*uo_1_);
        return rt::Value();
    });
    uo_1_->trigger_event(QStringLiteral("constructor"));
    uo_1_->move(k_borde, k_borde);

    dw_1_ = std::make_unique<rt::DataWindow>();
    dw_1_->widget()->setObjectName(QStringLiteral("dw_1"));
    dw_1_->place_on(this);
    dw_1_->set_dataobject(definicion_);
    dw_1_->set_script(QStringLiteral("key"), [this](const rt::Args& a) { return tecla(a); });
    // The user's own sort: the DataWindow's dialog, then the rows and groups in that order.
    dw_1_->set_script(QStringLiteral("ue_ordenar"), [this](const rt::Args&) {
        if (dw_1_->set_sort(QString()) >= 1) {
            dw_1_->sort();
            dw_1_->group_calc();
        }
        return rt::Value();
    });
    preparar_grilla(*dw_1_);

    crear_controles_propios();
    acomodar(k_ancho, k_alto);
}

void w_proceso_de_periodo::acomodar(int ancho, int alto) { acomodar_grilla(ancho, alto, 0); }

void w_proceso_de_periodo::acomodar_grilla(int ancho, int alto, int pie)
{
    // A border above the bar and one below: 2 * 20 + 140 = 180. At 3600 by 1900 with no foot, the
    // grid is 3560 wide and 1900 - 180 - 40 = 1680 high.
    const int y = 2 * k_borde + k_alto_barra;
    dw_1_->move(k_borde, y);
    // A window smaller than its bar and borders would give a negative size, so it stops at zero.
    dw_1_->resize(std::max(0, ancho - 2 * k_borde), std::max(0, alto - y - 2 * k_borde - pie));
}

void w_proceso_de_periodo::preparar_grilla(rt::DataWindow& grilla)
{
    if (qz::gs_empresa.isEmpty())
        return;
    grilla.set_trans_object(qz::transaccion());
    grilla.modify(QStringLiteral("datawindow.color='%1'").arg(qz::gl_color_fondo));
}

QString w_proceso_de_periodo::elegir(const QString& clase, const QString& parametro)
{
    // A null parametro, the default, goes as a null value. The answer is read at once, because the
    // whole application shares one message object.
    rt::Window::open_response(clase, parametro.isNull() ? rt::Value() : rt::Value(parametro), this);
    return rt::Application::instance().message().string_parm;
}

QString w_proceso_de_periodo::texto_del_error(rt::DataWindow* grilla)
{
    if (grilla && !grilla->store().db_error_for_user().isEmpty())
        return grilla->store().db_error_for_user();
    rt::Transaction* tr = qz::transaccion();
    return tr ? rt::DbErrorText::for_user(*tr) : QStringLiteral("No hay conexión con la base de datos.");
}

// Answers 1 for Ctrl+Q and 0 for other keys.
rt::Value w_proceso_de_periodo::tecla(const rt::Args& a)
{
    if (a.value(0).int_or(0) == 'Q' && rt::Keyboard::is_down(rt::Keyboard::Control)) {
        // Posted: the window may not go away under the key event that is running.
        post_event(QStringLiteral("ue_cerrar"));
        return rt::Value(std::int32_t(1));
    }
    return rt::Value(std::int32_t(0));
}
