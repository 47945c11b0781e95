/*
 * Shows a title and a wrapped text above one button that closes the window. A derived class passes
 * its class name and both texts to the constructor, which only stores the texts; create_controls
 * puts them on screen later.
 */
#include "supportdesk/w_aviso_de_soporte.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

w_aviso_de_soporte::w_aviso_de_soporte(const QString& clase, QString titulo, QString aviso)
    : rt::Window(rt::WindowType::Popup), titulo_(std::move(titulo)), aviso_(std::move(aviso))
{
    set_class_name(clase);
}

void w_aviso_de_soporte::create_controls()
{
    set_title(titulo_);
    resize(2200, 700);
    auto* capa = new QVBoxLayout(widget());
    st_aviso_ = new QLabel(aviso_, widget());
    st_aviso_->setObjectName(QStringLiteral("st_aviso"));
    st_aviso_->setWordWrap(true);
    capa->addWidget(st_aviso_);
    capa->addStretch();
    auto* cb_aceptar = new QPushButton(QStringLiteral("Aceptar"), widget());
    cb_aceptar->setObjectName(QStringLiteral("cb_aceptar"));
    // Default and focused, so the keyboard alone can dismiss the notice.
    cb_aceptar->setDefault(true);
    QObject::connect(cb_aceptar, &QPushButton::clicked, cb_aceptar, [this] { close(); });
    capa->addWidget(cb_aceptar, 0, Qt::AlignRight);
    cb_aceptar->setFocus();
}
