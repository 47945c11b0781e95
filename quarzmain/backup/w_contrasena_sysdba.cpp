/*
 * Puts one masked password question to the user in a response window and hands the typed text back
 * as the window's return value. create_controls builds the label, the edit and the two buttons;
 * the buttons and the Return key all leave through close_with_return, with either the edit's text
 * or an empty string. No member copies the text: it is read from the edit at the moment of
 * closing.
 */
#include "backup/w_contrasena_sysdba.h"

#include "core/Registration.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

w_contrasena_sysdba::w_contrasena_sysdba() : rt::Window(rt::WindowType::Response)
{
    set_class_name(QStringLiteral("w_contrasena_sysdba"));
}

w_contrasena_sysdba::~w_contrasena_sysdba() = default;

void w_contrasena_sysdba::create_controls()
{
    set_title(QStringLiteral("Backup externo"));
    auto* columnas = new QVBoxLayout(widget());
    columnas->setSizeConstraint(QLayout::SetFixedSize); // a one-line question: nothing to resize
    columnas->addWidget(new QLabel(QStringLiteral("Contraseña de SYSDBA en el servidor, solo para este backup:"), widget()));
    // The parent widget() deletes the edit, so the member stays a plain pointer.
    sle_password_ = new QLineEdit(widget());
    sle_password_->setObjectName(QStringLiteral("sle_password"));
    sle_password_->setEchoMode(QLineEdit::Password);
    columnas->addWidget(sle_password_);
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, widget());
    botones->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cb_aceptar"));
    botones->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Aceptar"));
    botones->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cb_cancelar"));
    botones->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancelar"));
    QObject::connect(botones, &QDialogButtonBox::accepted, widget(), [this] { close_with_return(sle_password_->text()); });
    // Accepting an empty field gives this same empty answer, so a caller cannot tell it from a
    // cancel.
    QObject::connect(botones, &QDialogButtonBox::rejected, widget(), [this] { close_with_return(QString()); });
    QObject::connect(sle_password_, &QLineEdit::returnPressed, widget(), [this] { close_with_return(sle_password_->text()); });
    columnas->addWidget(botones);
    sle_password_->setFocus();
}

RT_REGISTER_CLASS(w_contrasena_sysdba);
