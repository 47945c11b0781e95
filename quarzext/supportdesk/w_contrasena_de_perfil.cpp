/*
 * Lets a permitted user choose a data source and type its password twice, then stores it through
 * rt::DataSources. Choosing a profile runs of_perfil_elegido, which enables the fields only where
 * a password is of use and explains the state below them. The button and the key event both end in
 * of_grabar, which repeats the checks on rights and profile before it writes. Nothing is written
 * until every check has passed, and only a successful write closes the window from there.
 */
#include "supportdesk/w_contrasena_de_perfil.h"

#include "core/Application.h"
#include "core/Registration.h"
#include "db/DataSources.h"
#include "services/f_derechos_en_menu.h"
#include "win/MessageBox.h"
#include "windows/BotonesDeDialogo.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

const QString k_titulo = QStringLiteral("Contraseña de perfil de conexiones");

} // namespace

w_contrasena_de_perfil::w_contrasena_de_perfil() : rt::Window(rt::WindowType::Popup)
{
    set_class_name(QStringLiteral("w_contrasena_de_perfil"));
    // The shared dialog key handler gets the same two actions as the buttons, so keyboard and
    // mouse take one path.
    define_event(QStringLiteral("key"), [this](const rt::Args& a) {
        return BotonesDeDialogo::teclas(*this, a, [this] { of_grabar(); }, [this] { close(); });
    });
    // An event of its own, so that create_controls can post the closing instead of closing a
    // window still being built.
    define_event(QStringLiteral("ue_cerrar"), [this](const rt::Args&) {
        close();
        return rt::Value();
    });
}

void w_contrasena_de_perfil::create_controls()
{
    set_title(k_titulo);
    resize(2400, 900);
    auto* capa = new QVBoxLayout(widget());
    auto* campos = new QFormLayout();
    ddlb_perfil_ = new QComboBox(widget());
    ddlb_perfil_->setObjectName(QStringLiteral("ddlb_perfil"));
    ddlb_perfil_->addItems(rt::DataSources::names());
    campos->addRow(QStringLiteral("Perfil (fuente de datos):"), ddlb_perfil_);
    sle_password_ = new QLineEdit(widget());
    sle_password_->setObjectName(QStringLiteral("sle_password"));
    sle_password_->setEchoMode(QLineEdit::Password);
    campos->addRow(QStringLiteral("Contraseña:"), sle_password_);
    sle_confirmacion_ = new QLineEdit(widget());
    sle_confirmacion_->setObjectName(QStringLiteral("sle_confirmacion"));
    sle_confirmacion_->setEchoMode(QLineEdit::Password);
    campos->addRow(QStringLiteral("Confirme la contraseña:"), sle_confirmacion_);
    capa->addLayout(campos);
    st_estado_ = new QLabel(widget());
    st_estado_->setObjectName(QStringLiteral("st_estado"));
    st_estado_->setWordWrap(true);
    capa->addWidget(st_estado_);
    capa->addStretch();
    capa->addLayout(BotonesDeDialogo::fila(widget(), {{"cb_aceptar", QStringLiteral("Aceptar"), [this] { of_grabar(); }},
                                                      {"cb_cancelar", QStringLiteral("Cancelar"), [this] { close(); }}}));
    // Connected after addItems, so filling the list does not fire it; the call below sets the
    // state for the profile shown first.
    QObject::connect(ddlb_perfil_, &QComboBox::currentIndexChanged, ddlb_perfil_, [this] { of_perfil_elegido(); });
    of_perfil_elegido();
    ddlb_perfil_->setFocus();

    // It writes a password any profile uses: the support department's tool, under the same rule.
    if (!qz_rutina_permitida(QStringLiteral("of_habilitar_sql"))) {
        // A user without the right sees the reason, then the whole window is disabled so that
        // nothing can be typed or pressed before the posted ue_cerrar closes it.
        rt::message_box(k_titulo,
                        QStringLiteral("Solo el administrador o un usuario con todos los derechos en la empresa abierta puede "
                                       "cambiar la contraseña de un perfil."),
                        rt::Icon::Exclamation);
        widget()->setEnabled(false);
        post_event(QStringLiteral("ue_cerrar"));
    }
}

// Looks the profile up again by name at each choice. With no data source the lookup finds nothing:
// both fields stay disabled and the label names the file where profiles were sought.
void w_contrasena_de_perfil::of_perfil_elegido()
{
    const std::optional<rt::DataSources::Entry> perfil = rt::DataSources::find(ddlb_perfil_->currentText());
    const bool embebido = perfil && rt::DataSources::is_embedded(*perfil);
    sle_password_->setEnabled(perfil && !embebido);
    sle_confirmacion_->setEnabled(perfil && !embebido);
    if (!perfil)
        st_estado_->setText(QStringLiteral("No hay perfiles de conexión en %1.").arg(QDir::toNativeSeparators(rt::DataSources::file())));
    else if (embebido)
        st_estado_->setText(QStringLiteral("El perfil «%1» abre la base de datos de este equipo con el motor embebido: no "
                                           "necesita contraseña.")
                                .arg(perfil->name));
    else
        st_estado_->setText(QStringLiteral("Contraseña del usuario %1 en %2.").arg(perfil->user, perfil->database));
}

// Each refusal returns -1 and leaves the window open, so the user can correct the entry and try
// again.
int w_contrasena_de_perfil::of_grabar()
{
    const auto aviso = [](const QString& texto) {
        rt::message_box(k_titulo, texto, rt::Icon::Exclamation);
        return -1;
    };
    // Checked here too, since this method is public and also reached from the key event, not just
    // from the button. It refuses without a message; create_controls has already shown one.
    if (!qz_rutina_permitida(QStringLiteral("of_habilitar_sql")))
        return -1;
    // Read again at the moment of writing, so the checks use the data source as it stands now and
    // not as it was when chosen.
    const std::optional<rt::DataSources::Entry> perfil = rt::DataSources::find(ddlb_perfil_->currentText());
    if (!perfil)
        return aviso(QStringLiteral("Elija el perfil de conexión."));
    if (rt::DataSources::is_embedded(*perfil))
        return aviso(QStringLiteral("El perfil «%1» usa el motor embebido: no necesita contraseña.").arg(perfil->name));
    const QString password = sle_password_->text();
    if (password.isEmpty())
        return aviso(QStringLiteral("Escriba la contraseña."));
    // Both fields are masked and the user cannot see which one is wrong, so both are emptied and
    // typing starts over at the first.
    if (password != sle_confirmacion_->text()) {
        sle_password_->clear();
        sle_confirmacion_->clear();
        sle_password_->setFocus();
        return aviso(QStringLiteral("Las dos contraseñas no son iguales. Escríbala otra vez."));
    }
    // The file keeps a value trimmed and on one line.
    if (password != password.trimmed() || password.contains(u'\n') || password.contains(u'\r'))
        return aviso(QStringLiteral("La contraseña no puede empezar ni terminar con espacios ni tener saltos de línea."));
    if (!rt::DataSources::set_password(perfil->name, password))
        return aviso(QStringLiteral("No pude escribir la contraseña en %1; el archivo quedó como estaba.")
                         .arg(QDir::toNativeSeparators(rt::DataSources::file())));
    // Emptied before the message, so the password does not stay in the fields while it is shown.
    sle_password_->clear();
    sle_confirmacion_->clear();
    rt::message_box(k_titulo, QStringLiteral("La contraseña del perfil «%1» quedó guardada.").arg(perfil->name));
    close();
    return 1;
}

RT_REGISTER_CLASS(w_contrasena_de_perfil);
