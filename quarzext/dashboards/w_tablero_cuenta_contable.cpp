/*
 * Shows one account's year, month by month, with a chart of its movement. A search first checks
 * that the account number exists in the window's company, which also brings its name, then
 * retrieves the months, redraws the chart and writes the opening balance in the note. An empty
 * number, an unknown one or a failed lookup clears figures and chart together, so the previous
 * account's data does not stay on view.
 */
#include "dashboards/w_tablero_cuenta_contable.h"

#include "app/globals.h"
#include "accounting/EscritorDeDocumentos.h"
#include "core/Registration.h"
#include "db/DbErrorText.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "search/n_largo_de_columnas.h"
#include "win/MessageBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

w_tablero_cuenta_contable::w_tablero_cuenta_contable()
    : w_tablero_base(QStringLiteral("w_tablero_cuenta_contable"), QStringLiteral("Tablero de análisis por cuenta contable"),
                     QStringLiteral("d_tablero_cuenta_contable"))
{
}

void w_tablero_cuenta_contable::crear_filtros(QHBoxLayout* fila)
{
    auto* etiqueta = new QLabel(QStringLiteral("Cuenta:"), widget());
    sle_cuenta_ = new QLineEdit(widget());
    sle_cuenta_->setObjectName(QStringLiteral("sle_cuenta"));
    // The typed text is limited by the length looked up for the account column, the one it is
    // compared with.
    n_largo_de_columnas::limitar(sle_cuenta_, n_largo_de_columnas::de(QStringLiteral("cuentas_contables"), QStringLiteral("cuenta")));
    etiqueta->setBuddy(sle_cuenta_);
    fila->addWidget(etiqueta);
    fila->addWidget(sle_cuenta_, 1);
    agregar_ano_y_boton(fila);
    QObject::connect(sle_cuenta_, &QLineEdit::returnPressed, sle_cuenta_, [this] { of_buscar(); });
}

int w_tablero_cuenta_contable::of_buscar()
{
    const QString numero = sle_cuenta_->text().trimmed();
    const auto vaciar = [this](const QString& texto) {
        dw_1()->reset();
        // Charting after the reset finds no rows, which is what empties the chart.
        graficar(u"movimiento");
        nota(texto);
    };
    if (numero.isEmpty()) {
        vaciar(QStringLiteral("Escriba el número de una cuenta y elija un año."));
        return 0;
    }
    rt::Transaction* tr = qz::transaccion();
    if (!tr)
        return -1;
    QString nombre;
    const int rc = tr->select_into(QStringLiteral("SELECT nombre FROM cuentas_contables WHERE idf_empresa = ? AND cuenta = ?"),
                                   {guardia_.empresa(), numero}, {nombre});
    // Here 100 means that no account matched; any other non-zero result is shown with the
    // database's text.
    if (rc != 0) {
        vaciar({});
        rt::message_box(QStringLiteral("Tablero por cuenta contable"),
                        rc == 100 ? QStringLiteral("La cuenta «%1» no existe en la empresa.").arg(numero) : rt::DbErrorText::for_user(*tr),
                        rt::Icon::Exclamation);
        return -1;
    }
    const int filas = recuperar({guardia_.empresa(), numero, std::int32_t(em_ano()->value())});
    graficar(u"movimiento");
    if (filas > 0) {
        // The first row's closing balance less its own movement is the opening: a balance of 1,500
        // after a movement of 200 gives 1,300. Nulls count as zero.
        const rt::Decimal inicial = dw_1()->get_item_decimal(1, u"saldo").value_or(rt::Decimal(0)) -
                                    dw_1()->get_item_decimal(1, u"movimiento").value_or(rt::Decimal(0));
        // The three values go in through one call, so a "%1" inside an account name is not taken
        // for a placeholder.
        nota(QStringLiteral("%1 %2.   Saldo al inicio del año: %3")
                 .arg(numero, nombre, qz::EscritorDeDocumentos::monto(inicial)));
    }
    return filas;
}

RT_REGISTER_CLASS(w_tablero_cuenta_contable);
