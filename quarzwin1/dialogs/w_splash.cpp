/*
 * Paints the program's title and version into a background picture once and shows it centred on
 * the desktop for a few seconds. create_controls fixes the texts in the pixmap, so a later change
 * of the globals does not show. open places the window and starts the clock, and timer counts its
 * ticks in ii_ticks until it closes the window.
 */
#include "dialogs/w_splash.h"

#include "app/globals.h"
#include "core/Registration.h"
#include "dialogs/n_iconos_de_dialogos.h"
#include "platform/Desktop.h"
#include "win/Units.h"

#include <QLabel>
#include <QPainter>

namespace {
constexpr int k_ancho = 2048; // units: 448 x 256 pixels
constexpr int k_alto = 1024;
} // namespace

w_splash::w_splash() : rt::Window(rt::WindowType::Popup)
{
    set_class_name(QStringLiteral("w_splash"));
    define_event(QStringLiteral("open"), &w_splash::open);
    define_event(QStringLiteral("timer"), &w_splash::timer);
    // Only its clock closes it: a key pressed during start-up is not an answer to it.
    define_event(QStringLiteral("key"), [](const rt::Args&) { return rt::Value(std::int32_t(1)); });
}

void w_splash::create_controls()
{
    widget()->setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    resize(k_ancho, k_alto);
    // The window is sized in units, but the pixmap, the text rectangles and the label work in
    // pixels.
    const QSize tamano(rt::Units::to_px_x(k_ancho), rt::Units::to_px_y(k_alto));
    QPixmap imagen = n_iconos_de_dialogos::fondo_splash(tamano);
    {
        // The painter has a block of its own so that it has finished with the pixmap before the
        // label receives it.
        QPainter p(&imagen);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        QFont titulo(QStringLiteral("DejaVu Sans"));
        titulo.setBold(true);
        titulo.setPixelSize(34);
        p.setFont(titulo);
        p.setPen(Qt::white);
        // Twice the left offset comes off the width, which leaves equal margins: 448 pixels less
        // 56 gives 392, from 28 to 420.
        p.drawText(QRect(28, 40, tamano.width() - 56, 60), Qt::AlignLeft | Qt::AlignVCenter, qz::gs_titulo_programa);
        QFont version(QStringLiteral("DejaVu Sans"));
        version.setPixelSize(16);
        p.setFont(version);
        p.setPen(QColor(186, 226, 246));
        p.drawText(QRect(30, 100, tamano.width() - 60, 28), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Versión %1").arg(qz::gs_version));
    }
    p_1_ = new QLabel(widget());
    p_1_->setObjectName(QStringLiteral("p_1"));
    p_1_->setPixmap(imagen);
    p_1_->setGeometry(QRect(QPoint(0, 0), tamano));
}

rt::Value w_splash::open(const rt::Args&)
{
    // Without a usable desktop area the window keeps the position it has.
    if (const QRect pantalla = rt::Desktop::available_area(); !pantalla.isEmpty()) {
        widget()->move(pantalla.center() - QPoint(widget()->width() / 2, widget()->height() / 2));
    }
    // The count is cleared before the timer starts, so each opening gets its full time.
    ii_ticks = 0;
    start_timer(1);
    return {};
}

rt::Value w_splash::timer(const rt::Args&)
{
    ++ii_ticks;
    if (ii_ticks > 5)
        close();
    return {};
}

RT_REGISTER_CLASS(w_splash);
