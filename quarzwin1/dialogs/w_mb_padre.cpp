/*
 * Builds a message box from a set of measurements and runs it until one of its buttons is pressed.
 * All the buttons and pictures are made beforehand by create_controls; the open event then reads
 * the codes in the message's parameter, shows the ones they choose, places OK, sets the height and
 * picks the default button. A click reaches pulsar, which raises ib_cerrar and closes with that
 * button's answer; closequery refuses a close while the flag is down. Derived boxes change only
 * the name and the measurements they pass to the constructor.
 */
#include "dialogs/w_mb_padre.h"

#include "core/Application.h"
#include "core/Registration.h"
#include "dialogs/n_iconos_de_dialogos.h"
#include "sheets/str_parametros_mb.h"
#include "dialogs/u_dw_texto.h"
#include "win/Units.h"

#include <QLabel>
#include <QPushButton>

namespace {

constexpr int k_margen_x = 32;
constexpr int k_titulo_y = 24;
constexpr int k_titulo_alto = 96;
constexpr int k_mensaje_y = 152;
constexpr int k_boton_ancho = 352;
constexpr int k_boton_alto = 92;
constexpr int k_imagen_y = 8;
// In pixels, unlike the constants above, because it sizes the pictures and their labels directly.
constexpr int k_imagen_px = 32;

// Qt keeps positions in pixels; these helpers turn them back into units so that they can be added
// to the measurements of the design.
int x_de(const QWidget* w) { return rt::Units::from_px_x(w->x()); }
int y_de(const QWidget* w) { return rt::Units::from_px_y(w->y()); }
int alto_de(const QWidget* w) { return rt::Units::from_px_y(w->height()); }
void mover(QWidget* w, int x, int y) { w->move(rt::Units::to_px_x(x), rt::Units::to_px_y(y)); }

// Red goes in the lowest byte, then green, then blue: pure red gives 255 and pure blue 65536 * 255
// = 16711680.
std::int32_t color_de(const QColor& c) { return c.red() + 256 * c.green() + 65536 * c.blue(); }

} // namespace

w_mb_padre::w_mb_padre() : w_mb_padre(QStringLiteral("w_mb_padre"), Diseno{1600, 856, 224, 1344, 1536, 320, 512, 384, 800, 1216, 250})
{
}

w_mb_padre::w_mb_padre(const QString& clase, const Diseno& diseno) : rt::Window(rt::WindowType::Response), diseno_(diseno)
{
    set_class_name(clase);
    define_event(QStringLiteral("open"), &w_mb_padre::open);
    define_event(QStringLiteral("closequery"), &w_mb_padre::closequery);
}

w_mb_padre::~w_mb_padre() = default;

QLabel* w_mb_padre::imagen(const QString& nombre, const QPixmap& pixmap)
{
    auto* p = new QLabel(widget());
    p->setObjectName(nombre);
    p->setPixmap(pixmap);
    p->resize(k_imagen_px, k_imagen_px);
    // Hidden on one spot at the message's left edge until the open event shows one.
    p->hide();
    mover(p, x_de(dw_1_->widget()), k_imagen_y);
    return p;
}

void w_mb_padre::create_controls()
{
    set_title(QStringLiteral("Mensaje"));
    resize(diseno_.ancho, diseno_.alto);
    // Each button takes its answer when it is made, so the answer does not depend on where the
    // open event later puts it. OK and Yes both answer "1".
    const auto boton = [this](const QString& nombre, const QString& texto, int x, const QString& respuesta) {
        auto* b = new QPushButton(texto, widget());
        b->setObjectName(nombre);
        b->setAutoDefault(true);
        b->setGeometry(rt::Units::to_px(x, diseno_.botones_y, k_boton_ancho, k_boton_alto));
        QObject::connect(b, &QPushButton::clicked, b, [this, respuesta] { pulsar(respuesta); });
        return b;
    };
    // cb_ok has no place of its own: the open event puts it where No or Yes stands.
    cb_ok_ = boton(QStringLiteral("cb_ok"), QStringLiteral("Aceptar"), diseno_.no_x, QStringLiteral("1"));
    cb_cancelar_ = boton(QStringLiteral("cb_cancelar"), QStringLiteral("Cancelar"), diseno_.cancelar_x, QStringLiteral("3"));
    cb_no_ = boton(QStringLiteral("cb_no"), QStringLiteral("&No"), diseno_.no_x, QStringLiteral("2"));
    cb_si_ = boton(QStringLiteral("cb_si"), QStringLiteral("&Sí"), diseno_.si_x, QStringLiteral("1"));

    // The texts are painted in the window's own background colour, so that they do not stand out
    // as boxes on it.
    const std::int32_t fondo = color_de(widget()->palette().color(QPalette::Window));
    // The column also decides the object name: "titulo" becomes dw_2 and the message dw_1. The row
    // inserted here is the row 1 that the open event fills.
    const auto texto = [&](const QString& columna, bool negrita, const QRect& lugar) {
        auto dw = std::make_unique<u_dw_texto>(columna, negrita);
        dw->place_on(this);
        dw->widget()->setObjectName(columna == QLatin1String("titulo") ? QStringLiteral("dw_2") : QStringLiteral("dw_1"));
        dw->move(lugar.x(), lugar.y());
        dw->resize(lugar.width(), lugar.height());
        dw->modify(QStringLiteral("datawindow.color=%1").arg(fondo));
        dw->insert_row(0);
        return dw;
    };
    dw_2_ = texto(QStringLiteral("titulo"), true, QRect(diseno_.titulo_x, k_titulo_y, diseno_.titulo_ancho, k_titulo_alto));
    dw_1_ = texto(QStringLiteral("mensaje"), false, QRect(k_margen_x, k_mensaje_y, diseno_.mensaje_ancho, diseno_.mensaje_alto));
    // The pictures come after dw_1_ because imagen reads its left edge to place them.
    p_question_ = imagen(QStringLiteral("p_question"), n_iconos_de_dialogos::pregunta(k_imagen_px));
    p_exclamation_ = imagen(QStringLiteral("p_exclamation"), n_iconos_de_dialogos::exclamacion(k_imagen_px));
    p_information_ = imagen(QStringLiteral("p_information"), n_iconos_de_dialogos::informacion(k_imagen_px));
    p_stopsign_ = imagen(QStringLiteral("p_stopsign"), n_iconos_de_dialogos::alto(k_imagen_px));
}

rt::Value w_mb_padre::open(const rt::Args&)
{
    // Opened without its parameter, the box shows empty with OK.
    const auto* parm = dynamic_cast<const str_parametros_mb*>(rt::Application::instance().message().object_parm.get());
    const QString titulo = parm ? parm->titulo : QString();
    const QString mensaje = parm ? parm->mensaje : QString();
    // A null code reads as -1, which no case takes.
    const int icono = parm && parm->icono ? *parm->icono : -1;
    int botones = parm && parm->botones ? *parm->botones : -1;
    const int por_omision = parm && parm->boton_por_omision ? *parm->boton_por_omision : -1;

    dw_2_->set_item(1, QStringLiteral("titulo"), titulo.isNull() ? rt::Value() : rt::Value(titulo));
    dw_1_->set_item(1, QStringLiteral("mensaje"), mensaje.isNull() ? rt::Value() : rt::Value(mensaje));
    // Starts with no button showing, so that the box ends up with just those of the chosen set.
    for (QPushButton* b : {cb_si_, cb_no_, cb_ok_, cb_cancelar_})
        b->hide();

    struct Icono {
        QLabel* imagen;
        std::int32_t color;
    };
    // The position is the icon code: 0 information, 1 stop sign, 2 exclamation, 3 question. The
    // colours are packed as in color_de, so 56320 is 256 * 220, a green, and 128 a dark red.
    const std::array<Icono, 4> iconos{Icono{p_information_, 16711680}, Icono{p_stopsign_, 128},
                                      Icono{p_exclamation_, 56320}, Icono{p_question_, 255}};
    // Any other code, the -1 of a missing one included, leaves the pictures hidden and the message
    // in its own colour.
    if (icono >= 0 && icono <= 3) {
        const Icono& i = iconos[icono];
        i.imagen->show();
        dw_1_->modify(QStringLiteral("mensaje.color=%1").arg(i.color));
    }

    // Any other code would leave the box without a button to close it.
    if (botones != 0 && botones != 1 && botones != 4 && botones != 5)
        botones = 0;
    // In the normal design this is about 512 + 92 + 250 = 854 units, and in the enlarged one 992 +
    // 92 + 150 = 1234; turning pixels back into units can shift it slightly.
    const int alto_calculado = y_de(cb_no_) + alto_de(cb_no_) + diseno_.margen;
    // Slot n - 1 holds the button for default code n. Sets with fewer than three buttons repeat
    // their first one, so that codes 1 to 3 always lead to a button that is showing: with OK and
    // Cancel, code 2 gives Cancel and code 3 gives OK.
    std::array<QPushButton*, 3> ranuras{};
    switch (botones) {
    case 0:
        mover(cb_ok_, x_de(cb_no_), y_de(cb_no_));
        cb_ok_->show();
        resize(width(), alto_calculado);
        ranuras = {cb_ok_, cb_ok_, cb_ok_};
        break;
    case 1:
        // OK takes the place of Yes and Cancel that of No, both of which stay hidden in this set.
        mover(cb_ok_, x_de(cb_si_), y_de(cb_si_));
        mover(cb_cancelar_, x_de(cb_no_), y_de(cb_no_));
        cb_ok_->show();
        cb_cancelar_->show();
        resize(width(), alto_calculado);
        ranuras = {cb_ok_, cb_cancelar_, cb_ok_};
        break;
    case 4:
        cb_si_->show();
        cb_no_->show();
        resize(width(), alto_calculado);
        ranuras = {cb_si_, cb_no_, cb_si_};
        break;
    // Only 5 gets here, since unknown codes were turned into 0 above. The box keeps the height of
    // the design.
    default: // 5
        cb_si_->show();
        cb_no_->show();
        cb_cancelar_->show();
        ranuras = {cb_si_, cb_no_, cb_cancelar_};
        break;
    }

    // Without a valid code por_omision_ stays null and this event gives no button the focus.
    if (por_omision >= 1 && por_omision <= 3) {
        por_omision_ = ranuras[por_omision - 1];
        por_omision_->setDefault(true);
        por_omision_->setFocus(Qt::OtherFocusReason);
    }
    return {};
}

rt::Value w_mb_padre::closequery(const rt::Args&) { return rt::Value(std::int32_t(ib_cerrar ? 0 : 1)); }

void w_mb_padre::pulsar(const QString& respuesta)
{
    // Raised before closing, because closequery answers 1, a refusal, until it is.
    ib_cerrar = true;
    close_with_return(respuesta);
}

RT_REGISTER_CLASS(w_mb_padre);
