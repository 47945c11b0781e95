/*
 * Shows a search field in a side panel and passes what is typed to the frame. The controls are
 * built at the design width; the open event then fits the box to the screen and the frame and
 * makes the field follow. Activating the box goes through ue_focus, which readies the field for a
 * new search, and Enter in the field ends in ue_enter, which posts the text to the frame.
 */
#include "dialogs/w_mastersearch.h"

#include "app/globals.h"
#include "core/Application.h"
#include "core/Registration.h"
#include "dialogs/n_colocacion_lateral.h"
#include "dialogs/u_dw_busqueda.h"
#include "dialogs/u_dw_busqueda_campo.h"
#include "win/Units.h"

#include <QLabel>

w_mastersearch::w_mastersearch() : rt::Window(rt::WindowType::Popup)
{
    set_class_name(QStringLiteral("w_mastersearch"));
    set_side_panel(true);
    define_event(QStringLiteral("open"), &w_mastersearch::open);
    define_event(QStringLiteral("activate"), &w_mastersearch::activate);
    define_event(QStringLiteral("ue_focus"), &w_mastersearch::ue_focus);
}

w_mastersearch::~w_mastersearch() = default;

void w_mastersearch::create_controls()
{
    set_title(QStringLiteral("Búsqueda"));
    // Low enough, with its title bar, to stand above the news panel.
    resize(ancho_de_diseno, 208);
    st_1_ = new QLabel(QStringLiteral("Buscar en el programa:"), widget());
    st_1_->setObjectName(QStringLiteral("st_1"));
    st_1_->setGeometry(rt::Units::to_px(32, 12, 1600, 64));
    dw_1_ = std::make_unique<u_dw_busqueda>();
    dw_1_->widget()->setObjectName(QStringLiteral("dw_1"));
    dw_1_->place_on(this);
    dw_1_->move(32, 84);
    dw_1_->resize(1600, 100);
    dw_1_->campo()->setPlaceholderText(QStringLiteral("Escriba lo que busca y pulse Enter"));
    dw_1_->campo()->setAccessibleName(QStringLiteral("Buscar en el programa"));
    dw_1_->insert_row(0);
    dw_1_->set_script(QStringLiteral("ue_enter"), [this](const rt::Args& a) { return ue_enter(a); });
}

rt::Value w_mastersearch::open(const rt::Args&)
{
    // Back to the design width first, so that the fitted width is worked out from 1714 and not
    // from an already narrowed box.
    resize(ancho_de_diseno, height());
    const bool angosta = n_colocacion_lateral::es_angosta(n_colocacion_lateral::ancho_de_pantalla());
    const int ancho = n_colocacion_lateral::ancho(width(), angosta);
    resize(ancho, height());
    // Without a frame there is no edge to stand against, so only the height on the screen is set.
    if (rt::Window* marco = qz::gw_frame.get())
        move(n_colocacion_lateral::x(marco->width(), ancho, angosta), y_de_diseno);
    else
        move(x(), y_de_diseno);
    // 114 is what the design leaves beside the field: 1714 - 114 = 1600, the width given in
    // create_controls.
    dw_1_->resize(ancho - 114, dw_1_->height()); // the field follows the box's width
    return {};
}

rt::Value w_mastersearch::activate(const rt::Args&) { return ue_focus({}); }

rt::Value w_mastersearch::ue_focus(const rt::Args&)
{
    dw_1_->set_focus();
    // Selects the text already there, up to 9999 characters, so that typing replaces the last
    // search.
    dw_1_->select_text(1, 9999);
    return {};
}

rt::Value w_mastersearch::ue_enter(const rt::Args&)
{
    const QString texto = dw_1_->get_text();
    // Trimming serves only this test; the text goes on with its outer spaces.
    if (texto.trimmed().isEmpty())
        return {};
    rt::Application::instance().message().string_parm = texto;
    // The text travels with the event too: the shared message object may change before the
    // frame runs it.
    if (rt::Window* marco = qz::gw_frame.get())
        marco->post_event(QStringLiteral("ue_hacer_busqueda"), {rt::Value(texto)});
    return {};
}

RT_REGISTER_CLASS(w_mastersearch);
