/*
 * Builds and drives the part that the access dialogs share: two buttons, a DataWindow form and a
 * picture, laid out from one rectangle. A derived window sizes itself and then calls
 * crear_controles, which places the controls, connects them and freezes that size. Clicks, Enter
 * and Escape all end in a button's click, so accepting has one path, the virtual aceptar, and
 * cancelling has one answer, an empty string.
 */
#include "access/w_dialogo_de_acceso.h"

#include "core/Application.h"
#include "dw/view/DataWindow.h"
#include "menu/Pictures.h"
#include "win/Keyboard.h"
#include "win/Units.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRect>

namespace {
constexpr int k_lado_imagen = 48; // pixels
// These three are in window units and pass through rt::Units::to_px, unlike the picture's side
// above.
constexpr int k_boton_ancho = 400;
constexpr int k_boton_alto = 100;
constexpr int k_separacion = 50;
} // namespace

w_dialogo_de_acceso::w_dialogo_de_acceso(const QString& clase) : rt::Window(rt::WindowType::Response)
{
    set_class_name(clase);
    define_event(QStringLiteral("of_aceptar"), [this](const rt::Args&) { return rt::Value(of_aceptar()); });
    // Escape is the cancel button's key, wherever the focus is.
    define_event(QStringLiteral("key"), [this](const rt::Args& a) {
        // The button is null until crear_controles has run, so an earlier Escape is left
        // unhandled. Answering 0 passes a key on; 1 says it was used.
        if (a.value(0).int_or(0) != rt::Keyboard::Escape || !pb_cancelar_)
            return rt::Value(std::int32_t(0));
        pb_cancelar_->click();
        return rt::Value(std::int32_t(1));
    });
}

w_dialogo_de_acceso::~w_dialogo_de_acceso() = default;

void w_dialogo_de_acceso::crear_controles(const QString& dataobject, const QString& icono, const QRect& lugar)
{
    const auto boton = [this](const char* nombre, const QString& texto) {
        auto* b = new QPushButton(texto, widget());
        b->setObjectName(QString::fromLatin1(nombre));
        b->setAutoDefault(true); // Enter on the focused button presses it
        return b;
    };
    pb_cancelar_ = boton("pb_cancelar", QStringLiteral("&Cancelar"));
    QObject::connect(pb_cancelar_, &QPushButton::clicked, pb_cancelar_, [this] { close_with_return(QString()); });
    pb_aceptar_ = boton("pb_aceptar", QStringLiteral("&Aceptar"));
    QObject::connect(pb_aceptar_, &QPushButton::clicked, pb_aceptar_, [this] { aceptar(); });

    dw_1_ = std::make_unique<rt::DataWindow>();
    dw_1_->widget()->setObjectName(QStringLiteral("dw_1"));
    dw_1_->place_on(this);
    dw_1_->set_dataobject(dataobject);
    dw_1_->set_script(QStringLiteral("key"), [this](const rt::Args& a) { return ue_enter(a); });

    p_1_ = new QLabel(widget());
    p_1_->setObjectName(QStringLiteral("p_1"));
    const QString archivo = rt::Pictures::theme_file(icono, k_lado_imagen);
    p_1_->setPixmap((archivo.isEmpty() ? rt::Pictures::neutral() : QIcon(archivo)).pixmap(k_lado_imagen));

    dw_1_->move(lugar.x(), lugar.y());
    dw_1_->resize(lugar.width(), lugar.height());
    // The login's area (260, 40, 1680, 420) gives a button row at 40 + 420 + 50 = 510 and a right
    // edge at 1940: cancel starts at 1540 and accept at 1940 - 800 - 50 = 1090.
    const int botones_y = lugar.y() + lugar.height() + k_separacion;
    const int derecha = lugar.x() + lugar.width();
    pb_cancelar_->setGeometry(rt::Units::to_px(derecha - k_boton_ancho, botones_y, k_boton_ancho, k_boton_alto));
    pb_aceptar_->setGeometry(
        rt::Units::to_px(derecha - 2 * k_boton_ancho - k_separacion, botones_y, k_boton_ancho, k_boton_alto));
    p_1_->setGeometry(rt::Units::to_px(40, 48, 220, 192));

    // The controls stand at fixed places: a larger window would only add empty space. At a
    // fixed size the window manager draws no resize handle either.
    widget()->setFixedSize(widget()->size());

    // The form first, then accept, then cancel.
    QWidget::setTabOrder(dw_1_->widget(), pb_aceptar_);
    QWidget::setTabOrder(pb_aceptar_, pb_cancelar_);
    dw_1_->set_focus();
}

std::int16_t w_dialogo_de_acceso::of_aceptar()
{
    // The window may be destroyed before the posted call runs; the weak reference is tested first,
    // so neither this nor the button is touched after that.
    rt::WeakRef<rt::Window> self(this);
    rt::Application::post([self, this] {
        if (self)
            pb_aceptar_->click();
    });
    return 1;
}

rt::Value w_dialogo_de_acceso::ue_enter(const rt::Args& args)
{
    if (args.value(0).int_or(0) != rt::Keyboard::Enter)
        return rt::Value(std::int32_t(0));
    // From the user name Enter goes on to the next field, so the form is not submitted before the
    // password has been reached.
    if (dw_1_->get_column_name() == u"usuario") {
        dw_1_->handle_key(rt::Keyboard::Tab, 0);
    } else {
        pb_aceptar_->setFocus(Qt::TabFocusReason);
        post_event(QStringLiteral("of_aceptar"));
    }
    // The grid itself does nothing more with this Enter: the accept finds the row it was on.
    return rt::Value(std::int32_t(1));
}
