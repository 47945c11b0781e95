/*
 * Gathers the version and connection facts a user may be asked for and shows them as one block of
 * text above a close button. The texts are composed once, in create_controls, so a window left
 * open does not follow a later connection or disconnection.
 */
#include "help/w_acerca_de.h"

#include "app/globals.h"
#include "core/LogFile.h"
#include "core/Registration.h"
#include "db/FbClient.h"
#include "db/Transaction.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtGlobal>

namespace {

QString origen_de_datos()
{
    const rt::Transaction* tr = qz::transaccion();
    // A transaction that does not exist and one that is not connected read the same to the user.
    if (!tr || !tr->is_connected())
        return QStringLiteral("No conectado");
    QString origen = tr->connected_database();
    // A profile named "Central" on the database "datos" reads "Central (datos)"; without a profile
    // name the database stands alone.
    if (!qz::gs_perfil_nombre.isEmpty())
        origen = qz::gs_perfil_nombre + QStringLiteral(" (") + origen + u')';
    return origen;
}

} // namespace

w_acerca_de::w_acerca_de() : rt::Window(rt::WindowType::Popup) { set_class_name(QStringLiteral("w_acerca_de")); }

void w_acerca_de::create_controls()
{
    set_title(QStringLiteral("Acerca de ") + qz::gs_titulo_programa);
    auto* capa = new QVBoxLayout(widget());
    capa->setSizeConstraint(QLayout::SetFixedSize); // as large as its texts, no empty space
    auto* st_titulo = new QLabel(qz::gs_titulo_programa, widget());
    st_titulo->setObjectName(QStringLiteral("st_titulo"));
    QFont grande = st_titulo->font();
    grande.setBold(true);
    grande.setPointSize(grande.pointSize() + 4);
    st_titulo->setFont(grande);
    capa->addWidget(st_titulo);
    // The parent widget owns the label; st_datos_ only points to it and must not delete it.
    st_datos_ = new QLabel(widget());
    st_datos_->setObjectName(QStringLiteral("st_datos"));
    st_datos_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    const QString registro = rt::LogFile::path();
    // One arg call fills all five places in a single pass, so a "%1" inside a path or a database
    // name stays as it is. qVersion gives the Qt library running, not the one compiled against.
    st_datos_->setText(QStringLiteral("Versión %1\nQt %2\nCliente de Firebird %3\nOrigen de datos: %4\nRegistro: %5")
                           .arg(qz::gs_version, QString::fromLatin1(qVersion()), rt::FbClient::client_version(),
                                origen_de_datos(), registro.isEmpty() ? QStringLiteral("solo la salida de errores") : registro));
    capa->addWidget(st_datos_);
    capa->addStretch();
    auto* cb_aceptar = new QPushButton(QStringLiteral("Aceptar"), widget());
    cb_aceptar->setObjectName(QStringLiteral("cb_aceptar"));
    cb_aceptar->setDefault(true);
    // The button is also the context object, so the connection ends with it.
    QObject::connect(cb_aceptar, &QPushButton::clicked, cb_aceptar, [this] { close(); });
    capa->addWidget(cb_aceptar, 0, Qt::AlignRight);
}

RT_REGISTER_CLASS(w_acerca_de);
