/*
 * Builds a side panel with the company's NIT, a forum button and a page of news, and runs the
 * fetch that fills the page. The open event lays the panel out, creates the fetching object and
 * the object that receives its result, and triggers "ue_recuperar" on the hidden list dw_m_, which
 * leads to ue_recuperar_foro and a posted fetch. The receiving object is told to use the window's
 * event "ue_terminar_recuperacion", which turns the result into a page and raises ib_terminado.
 * Until that flag is up, closequery refuses to close. The two addresses are shared by all panels.
 */
#include "dialogs/w_mensajes.h"

#include "app/globals.h"
#include "core/Application.h"
#include "core/FunctionRegistry.h"
#include "core/Registration.h"
#include "dialogs/n_colocacion_lateral.h"
#include "dialogs/n_html_seguro.h"
#include "dialogs/n_iconos_de_dialogos.h"
#include "dialogs/n_pagina_de_noticias.h"
#include "dialogs/u_dw_noticias.h"
#include "platform/Desktop.h"
#include "services/n_master_foro_rss.h"
#include "services/nvo_share_foro_rss.h"
#include "win/HourGlass.h"
#include "win/Units.h"

#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>

#include <cmath>

namespace {

// The design, in units.
constexpr int k_alto = 2400;
constexpr int k_margen = 32;
constexpr int k_lista_y = 128;
constexpr int k_lista_ancho = 1632;
constexpr int k_foro_ancho = 544;
constexpr int k_foro_alto = 92;

struct Direcciones {
    QString foro;
    QString soporte;
};
// Made on first use, so the addresses can be set before any panel exists. Both start out empty.
Direcciones& direcciones()
{
    static Direcciones d;
    return d;
}

} // namespace

// Works only from its arguments and touches no window. One test of the screen decides for the
// panel and the list alike.
w_mensajes::Disposicion w_mensajes::of_disponer(std::optional<int> ancho_de_pantalla, int ancho_del_marco,
                                                 int ancho_panel, int x_lista, int ancho_lista, int ancho_foro)
{
    Disposicion d{};
    const bool angosta = n_colocacion_lateral::es_angosta(ancho_de_pantalla);
    d.ancho = n_colocacion_lateral::ancho(ancho_panel, angosta);
    d.ancho_lista = n_colocacion_lateral::ancho(ancho_lista, angosta);
    // Left unset on a wide screen, which tells the open event to keep the design's sizes. A list
    // 1000 wide gives its columns "850".
    if (angosta)
        d.ancho_columnas = QString::number(d.ancho_lista * 0.85);
    d.x = n_colocacion_lateral::x(ancho_del_marco, d.ancho, angosta);
    // Lines the button's right edge up with the list's: with the design's sizes, 32 + 1632 - 544 =
    // 1120, the place create_controls gives it.
    d.x_foro = x_lista + d.ancho_lista - ancho_foro;
    return d;
}

QString w_mensajes::url_foro() { return direcciones().foro; }
void w_mensajes::set_url_foro(const QString& url) { direcciones().foro = url; }
QString w_mensajes::url_soporte() { return direcciones().soporte; }
void w_mensajes::set_url_soporte(const QString& url) { direcciones().soporte = url; }

w_mensajes::w_mensajes() : rt::Window(rt::WindowType::Popup)
{
    set_class_name(QStringLiteral("w_mensajes"));
    set_side_panel(true);
    define_event(QStringLiteral("open"), &w_mensajes::open);
    define_event(QStringLiteral("closequery"), &w_mensajes::closequery);
    define_event(QStringLiteral("resize"), &w_mensajes::resize_event);
    define_event(QStringLiteral("ue_terminar_recuperacion"), &w_mensajes::ue_terminar_recuperacion);
}

w_mensajes::~w_mensajes() = default;

void w_mensajes::create_controls()
{
    set_title(QStringLiteral("Mensajes"));
    resize(ancho_de_diseno, k_alto);

    st_nit_ = new QLabel(QStringLiteral("NIT:"), widget());
    st_nit_->setObjectName(QStringLiteral("st_nit"));
    st_nit_->setGeometry(rt::Units::to_px(k_margen, 24, 1024, 80));
    QFont negrita = st_nit_->font();
    negrita.setBold(true);
    st_nit_->setFont(negrita);
    QPalette texto = st_nit_->palette();
    texto.setColor(QPalette::WindowText, rt::UserObject::to_qcolor(color_del_nit));
    st_nit_->setPalette(texto);

    pb_foro_ = new QPushButton(QIcon(n_iconos_de_dialogos::foro(16)), QStringLiteral("Foro de soporte"), widget());
    pb_foro_->setObjectName(QStringLiteral("pb_foro"));
    pb_foro_->setGeometry(rt::Units::to_px(k_margen + k_lista_ancho - k_foro_ancho, 16, k_foro_ancho, k_foro_alto));
    QObject::connect(pb_foro_, &QPushButton::clicked, pb_foro_, [] {
        // The address is read at each click, so a later change of it takes effect; with none set
        // the button does nothing.
        if (!url_soporte().isEmpty())
            rt::FunctionRegistry::instance().call(QStringLiteral("f_abrir_url"), {rt::Value(url_soporte())});
    });

    dw_m_ = std::make_unique<u_dw_noticias>();
    dw_m_->widget()->setObjectName(QStringLiteral("dw_m"));
    dw_m_->place_on(this);
    dw_m_->move(k_margen, k_lista_y);
    dw_m_->resize(k_lista_ancho, 400);
    // Never shown by this class: the page wb_1_ stands in the same place. The list still carries
    // the events that start the fetch.
    dw_m_->set_visible(false);
    dw_m_->set_script(QStringLiteral("ue_recuperar"), [this](const rt::Args&) {
        return dw_m_->trigger_event(QStringLiteral("ue_recuperar_foro"));
    });
    dw_m_->set_script(QStringLiteral("ue_recuperar_foro"), [this](const rt::Args& a) { return ue_recuperar_foro(a); });
    // A single click opens a link only on the "texto" column of a row; a double click does so
    // anywhere on a row. Rows count from 1, so 0 means no row was hit.
    dw_m_->set_script(QStringLiteral("clicked"), [this](const rt::Args& a) {
        if (a.value(0).int_or(0) > 0 && a.value(1).string_or() == QLatin1String("texto"))
            abrir_enlace_de_fila(static_cast<int>(a.value(0).int_or(0)));
        return rt::Value();
    });
    dw_m_->set_script(QStringLiteral("doubleclicked"), [this](const rt::Args& a) {
        if (a.value(0).int_or(0) > 0)
            abrir_enlace_de_fila(static_cast<int>(a.value(0).int_or(0)));
        else
            post_event(QStringLiteral("ue_recuperar_de_la_web"));
        return rt::Value();
    });

    wb_1_ = new QTextBrowser(widget());
    wb_1_->setObjectName(QStringLiteral("wb_1"));
    // With both switched off the browser follows no link by itself; it only reports the click, and
    // of_navegar decides what becomes of it.
    wb_1_->setOpenLinks(false);
    wb_1_->setOpenExternalLinks(false);
    wb_1_->document()->setIndentWidth(4); // the page's list has no margin of its own
    wb_1_->setGeometry(rt::Units::to_px(k_margen, k_lista_y, k_lista_ancho, k_alto - k_lista_y - k_margen));
    QObject::connect(wb_1_, &QTextBrowser::anchorClicked, wb_1_,
                     [this](const QUrl& url) { of_navegar(url.toString(QUrl::FullyEncoded)); });
}

rt::Value w_mensajes::open(const rt::Args&)
{
    // The frame comes as the parameter; without it, the program's frame.
    rt::Object* parm = rt::Application::instance().message().object_parm.get();
    rt::Window* marco = dynamic_cast<rt::Window*>(parm);
    // Held as a weak reference, since the panel does not own the frame.
    iw_frame_ = marco ? marco : qz::gw_frame.get();

    // The frame's width counts as 0 when there is no frame; the x worked out from it is then not
    // used below. The button's width is turned back from pixels, as of_disponer reckons in units.
    const Disposicion d = of_disponer(n_colocacion_lateral::ancho_de_pantalla(), iw_frame_ ? iw_frame_->width() : 0,
                                      width(), dw_m_->x(), dw_m_->width(), rt::Units::from_px_x(pb_foro_->width()));
    if (d.ancho_columnas) {
        resize(d.ancho, height());
        dw_m_->resize(d.ancho_lista, dw_m_->height());
        for (const char* columna : {"texto", "grupo", "descripcion"})
            dw_m_->modify(QStringLiteral("%1.width='%2'").arg(QLatin1String(columna), *d.ancho_columnas));
    }
    // Without a frame the panel keeps its own x and only its y is set.
    move(iw_frame_ ? d.x : x(), y_de_diseno);
    {
        QPalette p = widget()->palette();
        p.setColor(QPalette::Window, rt::UserObject::to_qcolor(color_de_fondo));
        widget()->setPalette(p);
        widget()->setAutoFillBackground(true);
    }
    // Only x needs converting: the y read from the button is already in pixels.
    pb_foro_->move(rt::Units::to_px_x(d.x_foro), pb_foro_->y());
    st_nit_->setAutoFillBackground(true);
    // With no number known, the label stays at the plain "NIT:" it was made with.
    if (!qz::gs_nit_empresa.isEmpty())
        st_nit_->setText(QStringLiteral("NIT: ") + qz::gs_nit_empresa);

    inv_master_ = std::make_unique<n_master_foro_rss>();
    inv_share_ = std::make_unique<nvo_share_foro_rss>();
    // The receiving object needs its window and event name before the fetch is triggered below,
    // for they are how the end of the fetch gets back to this panel.
    inv_share_->iw_ventana = this;
    inv_share_->is_evento = QStringLiteral("ue_terminar_recuperacion");
    inv_master_->of_set_share(inv_share_.get());
    dw_m_->trigger_event(QStringLiteral("ue_recuperar"));
    return {};
}

rt::Value w_mensajes::ue_recuperar_foro(const rt::Args&)
{
    // After the current event, and after whatever opened the panel has returned. No hour-glass:
    // the fetch does not hold the user up.
    rt::WeakRef<rt::Object> master(inv_master_.get());
    const QString direccion = url_foro();
    // Remembered so that the end of the fetch is judged by the address really asked for, even if
    // url_foro has changed meanwhile.
    is_direccion_pedida = direccion;
    // The address is copied into the posted call and the fetching object is held weakly: if the
    // panel is gone by then, no fetch is made.
    rt::Application::post([master, direccion] {
        if (auto* m = static_cast<n_master_foro_rss*>(master.get()))
            m->of_recuperar_url(direccion);
    });
    return {};
}

rt::Value w_mensajes::ue_terminar_recuperacion(const rt::Args&)
{
    rt::HourGlass reloj;
    std::optional<QString> pagina;
    // The blank address is tested first, so that it gives the empty page whatever the result code
    // says. A negative code leaves pagina unset, and the failure page is shown in its place.
    if (is_direccion_pedida.trimmed().isEmpty())
        pagina = n_pagina_de_noticias::sin_items(); // no feed configured: nothing failed
    else if (inv_share_ && inv_share_->ii_resultado >= 0)
        pagina = n_pagina_de_noticias::de_feed(inv_share_->iblb_respuesta);
    // Raised for a failed fetch too; otherwise the panel could not be closed after one.
    ib_terminado = true;
    wb_1_->setHtml(pagina.value_or(n_pagina_de_noticias::de_fallo()));
    return {};
}

bool w_mensajes::of_navegar(const QString& direccion)
{
    // A null address or one holding the page's own data is let through, and nothing is opened
    // outside.
    if (direccion.isNull() || direccion.contains(QLatin1String("data:text/html;")))
        return true;
    // An empty answer means that the address is not taken as a web link: nothing opens, and the
    // navigation is stopped just the same.
    const QString web = n_html_seguro::enlace_web(direccion);
    if (!web.isEmpty())
        rt::Desktop::open(QUrl(web, QUrl::StrictMode));
    return false;
}

void w_mensajes::abrir_enlace_de_fila(int fila)
{
    // A row without a link does nothing. The callers have already checked that the row is above 0.
    const rt::Value enlace = dw_m_->get_item(fila, QStringLiteral("link"));
    if (!enlace.is_null())
        rt::FunctionRegistry::instance().call(QStringLiteral("f_abrir_url"), {enlace});
}

rt::Value w_mensajes::closequery(const rt::Args&) { return rt::Value(std::int32_t(ib_terminado ? 0 : 1)); }

rt::Value w_mensajes::resize_event(const rt::Args& args)
{
    // The page follows the panel's size.
    const int ancho = static_cast<int>(args.value(0).int_or(width()));
    // A size missing from the arguments falls back to the panel's present one.
    const int alto = static_cast<int>(args.value(1).int_or(height()));
    // Kept from going negative in a very small panel: a height of 100 would give 100 - 128 - 32 =
    // -60, which becomes 0.
    wb_1_->setGeometry(rt::Units::to_px(k_margen, k_lista_y, std::max(0, ancho - 2 * k_margen),
                                        std::max(0, alto - k_lista_y - k_margen)));
    return {};
}

RT_REGISTER_CLASS(w_mensajes);
