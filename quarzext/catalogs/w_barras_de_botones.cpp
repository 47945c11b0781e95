/*
 * Lets the user change the position and captions of another window's toolbar. That window arrives
 * as the object of the application's message; opening the dialog reads its menu binder into the
 * two controls and keeps a weak reference to it. Accepting writes the controls back to the binder,
 * cancelling just closes, and the buttons and the keyboard lead to the same two methods.
 */
#include "catalogs/w_barras_de_botones.h"

#include "core/Application.h"
#include "core/Registration.h"
#include "menu/MenuBinder.h"
#include "win/MessageBox.h"
#include "windows/BotonesDeDialogo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QVBoxLayout>

w_barras_de_botones::w_barras_de_botones()
{
    set_class_name(QStringLiteral("w_barras_de_botones"));
    define_event(QStringLiteral("open"), &w_barras_de_botones::open);
    define_event(QStringLiteral("key"), &w_barras_de_botones::key);
}

w_barras_de_botones::~w_barras_de_botones() = default;

void w_barras_de_botones::create_controls()
{
    set_title(QStringLiteral("Barras de botones"));
    resize(1700, 700);
    auto* columnas = new QVBoxLayout(widget());
    auto* campos = new QFormLayout();
    ddlb_posicion_ = new QComboBox(widget());
    ddlb_posicion_->setObjectName(QStringLiteral("ddlb_posicion"));
    // The alignment travels as the item's data: open looks the item up by it and of_aceptar casts
    // it back, so the order here decides only what is listed first and what open falls back to.
    const std::pair<const char*, rt::ToolbarAlignment> posiciones[] = {
        {"Arriba", rt::ToolbarAlignment::Top},      {"Izquierda", rt::ToolbarAlignment::Left},
        {"Derecha", rt::ToolbarAlignment::Right},   {"Abajo", rt::ToolbarAlignment::Bottom},
        {"Flotante", rt::ToolbarAlignment::Floating},
    };
    for (const auto& [texto, posicion] : posiciones)
        ddlb_posicion_->addItem(QString::fromUtf8(texto), int(posicion));
    campos->addRow(QStringLiteral("Posición de la barra:"), ddlb_posicion_);
    cbx_texto_ = new QCheckBox(QStringLiteral("Mostrar el texto de los botones"), widget());
    cbx_texto_->setObjectName(QStringLiteral("cbx_texto"));
    campos->addRow(QString(), cbx_texto_);
    columnas->addLayout(campos);
    columnas->addStretch();

    columnas->addLayout(BotonesDeDialogo::fila(widget(), {{"cb_aceptar", QStringLiteral("Aceptar"), [this] { of_aceptar(); }},
                                                         {"cb_cancelar", QStringLiteral("Cancelar"), [this] { of_cancelar(); }}}));
}

rt::Value w_barras_de_botones::open(const rt::Args&)
{
    // The cast gives null both when no object came and when it is not a window, so either case
    // ends in the message below.
    auto* marco = dynamic_cast<rt::Window*>(rt::Application::instance().message().object_parm.get());
    const rt::MenuBinder* barra = marco ? marco->menu_binder() : nullptr;
    if (!barra) {
        rt::message_box(QStringLiteral("Barras de botones"),
                        QStringLiteral("No hay una ventana principal con barra de botones que configurar."),
                        rt::Icon::Exclamation);
        close();
        return {};
    }
    iw_marco = marco;
    // findData gives -1 for an alignment that is not in the list; max turns it into 0, which shows
    // "Arriba".
    ddlb_posicion_->setCurrentIndex(std::max(0, ddlb_posicion_->findData(int(barra->alignment()))));
    cbx_texto_->setChecked(barra->text_visible());
    ddlb_posicion_->setFocus();
    return {};
}

std::int16_t w_barras_de_botones::of_aceptar()
{
    // iw_marco stays unset when open refused, and the frame may have gone since; then nothing is
    // applied and the dialog still closes.
    if (rt::Window* marco = iw_marco.get()) {
        if (rt::MenuBinder* barra = marco->menu_binder()) {
            barra->set_alignment(rt::ToolbarAlignment(ddlb_posicion_->currentData().toInt()));
            barra->set_text_visible(cbx_texto_->isChecked());
            // The caption choice is also kept in the application object, while the position goes
            // to the binder alone.
            rt::Application::instance().toolbar_text = cbx_texto_->isChecked();
        }
    }
    close();
    return 1;
}

std::int16_t w_barras_de_botones::of_cancelar()
{
    close();
    return 1;
}

rt::Value w_barras_de_botones::key(const rt::Args& args)
{
    return BotonesDeDialogo::teclas(*this, args, [this] { of_aceptar(); }, [this] { of_cancelar(); });
}

RT_REGISTER_CLASS(w_barras_de_botones);
