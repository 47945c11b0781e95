/*
 * Searches notes across companies by user and free text. The button and the Enter key run the same
 * search, which hands both values to the window's data object; the choice of companies and notes
 * is made there, not in this code.
 */
#include "dashboards/w_tablero_notas_empresas.h"

#include "app/globals.h"
#include "core/Registration.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

w_tablero_notas_empresas::w_tablero_notas_empresas()
    : w_consulta_base(QStringLiteral("w_tablero_notas_empresas"), QStringLiteral("Tablero de notas de todas las empresas"),
                      QStringLiteral("d_tablero_notas_empresas"))
{
    ib_sin_empresa = true;
}

void w_tablero_notas_empresas::crear_filtros(QHBoxLayout* fila)
{
    auto* etiqueta = new QLabel(QStringLiteral("Buscar:"), widget());
    sle_filtro_ = new QLineEdit(widget());
    sle_filtro_->setObjectName(QStringLiteral("sle_filtro"));
    sle_filtro_->setMaxLength(k_largo_filtro);
    etiqueta->setBuddy(sle_filtro_);
    fila->addWidget(etiqueta);
    fila->addWidget(sle_filtro_, 1);
    auto* b = static_cast<QPushButton*>(agregar_boton(fila, "pb_recuperar", QStringLiteral("Recuperar")));
    QObject::connect(b, &QPushButton::clicked, b, [this] { of_buscar(); });
    QObject::connect(sle_filtro_, &QLineEdit::returnPressed, sle_filtro_, [this] { of_buscar(); });
}

int w_tablero_notas_empresas::of_buscar()
{
    // The order is user, then filter. The user name is trimmed and lower-cased first, and an empty
    // filter is passed on rather than turned away.
    return recuperar({qz::gs_usuario.trimmed().toLower(), sle_filtro_->text().trimmed()});
}

RT_REGISTER_CLASS(w_tablero_notas_empresas);
