/*
 * Shows the rows of d_tablero_notas_empresas for the current user, narrowed by the text in a
 * search field. create_controls builds the field, the button and the DataWindow; the open event
 * then gives the DataWindow its transaction and runs the first search. The button and Enter in the
 * field repeat it through of_buscar.
 */
#include "tableros/w_tablero_notas_empresas.h"

#include "app/globals.h"
#include "core/Registration.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "win/Keyboard.h"
#include "win/MessageBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

w_tablero_notas_empresas::w_tablero_notas_empresas() : rt::Window(rt::WindowType::Main)
{
    set_class_name(QStringLiteral("w_tablero_notas_empresas"));
    // Needs dw_1_ and sle_filtro_, so create_controls must have run. The transaction is set before
    // of_buscar because retrieve works through it.
    define_event(QStringLiteral("open"), [this](const rt::Args&) {
        dw_1_->set_trans_object(qz::transaccion());
        of_buscar();
        return rt::Value();
    });
    define_event(QStringLiteral("key"), [this](const rt::Args& a) {
        // Answers 0 for keys it leaves alone and 1 for Escape, which it has handled by closing.
        if (a.value(0).int_or(0) != rt::Keyboard::Escape)
            return rt::Value(std::int32_t(0));
        close();
        return rt::Value(std::int32_t(1));
    });
}

// Defined here, where DataWindow.h is included, because deleting the object dw_1_ owns needs its
// complete type.
w_tablero_notas_empresas::~w_tablero_notas_empresas() = default;

void w_tablero_notas_empresas::create_controls()
{
    set_title(QStringLiteral("Tablero de notas de todas las empresas"));
    auto* columnas = new QVBoxLayout(widget());
    auto* fila = new QHBoxLayout;
    auto* etiqueta = new QLabel(QStringLiteral("&Buscar:"), widget());
    sle_filtro_ = new QLineEdit(widget());
    sle_filtro_->setObjectName(QStringLiteral("sle_filtro"));
    etiqueta->setBuddy(sle_filtro_);
    auto* b = new QPushButton(QStringLiteral("&Recuperar"), widget());
    b->setObjectName(QStringLiteral("pb_recuperar"));
    fila->addWidget(etiqueta);
    fila->addWidget(sle_filtro_, 1);
    fila->addWidget(b);
    columnas->addLayout(fila);
    dw_1_ = std::make_unique<rt::DataWindow>();
    dw_1_->widget()->setObjectName(QStringLiteral("dw_1"));
    dw_1_->place_on(this);
    dw_1_->set_dataobject(QStringLiteral("d_tablero_notas_empresas"));
    columnas->addWidget(dw_1_->widget(), 1);
    QObject::connect(b, &QPushButton::clicked, b, [this] { of_buscar(); });
    QObject::connect(sle_filtro_, &QLineEdit::returnPressed, sle_filtro_, [this] { of_buscar(); });
    resize(4800, 2400);
}

int w_tablero_notas_empresas::of_buscar()
{
    // The arguments go by position: the user in lower case, then the filter, which is empty on
    // opening.
    const int filas = dw_1_->retrieve({qz::gs_usuario.trimmed().toLower(), sle_filtro_->text().trimmed()});
    // Only a negative count is a failure; 0 rows is a valid answer and shows no message.
    if (filas < 0) {
        rt::Transaction* tr = qz::transaccion();
        rt::message_box(QStringLiteral("Error"),
                        QStringLiteral("No se pudo hacer la consulta.\n") + (tr ? tr->sql_err_text() : QString()),
                        rt::Icon::StopSign);
    }
    return filas;
}

RT_REGISTER_CLASS(w_tablero_notas_empresas);
