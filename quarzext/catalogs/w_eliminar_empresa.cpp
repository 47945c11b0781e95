/*
 * Deletes everything stored for one company, chosen from a list. Opening fills the list; the
 * delete button takes the current row, refuses the company now open, asks for confirmation and
 * runs the deletion in one transaction, after which the list is read again. Methods that retrieve
 * or delete report by code and the user by message box.
 */
#include "catalogs/w_eliminar_empresa.h"

#include "app/globals.h"
#include "companydata/CopiaDeEmpresa.h"
#include "companydata/qz_en_una_transaccion.h"
#include "core/Registration.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "text/f_cantidad_de.h"
#include "win/MessageBox.h"
#include "windows/BotonesDeDialogo.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString k_titulo = QStringLiteral("Eliminar los datos de una empresa");

} // namespace

w_eliminar_empresa::w_eliminar_empresa()
{
    set_class_name(QStringLiteral("w_eliminar_empresa"));
    define_event(QStringLiteral("open"), &w_eliminar_empresa::open);
    // The close button posts this event instead of calling close itself, so the window closes
    // after the button's own handler has returned.
    define_event(QStringLiteral("ue_cerrar"), [this](const rt::Args&) {
        close();
        return rt::Value();
    });
}

w_eliminar_empresa::~w_eliminar_empresa() = default;

void w_eliminar_empresa::create_controls()
{
    set_title(k_titulo);
    resize(2400, 1500);
    auto* columnas = new QVBoxLayout(widget());
    auto* st_instruccion = new QLabel(QStringLiteral("Elija la empresa cuyos datos desea eliminar:"), widget());
    st_instruccion->setObjectName(QStringLiteral("st_instruccion"));
    columnas->addWidget(st_instruccion);

    dw_empresas_ = std::make_unique<rt::DataWindow>();
    dw_empresas_->place_on(this);
    dw_empresas_->set_dataobject(QStringLiteral("d_empresas_a_eliminar"));
    dw_empresas_->set_row_focus_indicator(rt::DataWindow::RowFocusIndicator::Hand);
    // Row 0 stands for all rows: the whole selection is cleared before the new current row is
    // marked, so a single company is highlighted.
    dw_empresas_->set_script(QStringLiteral("rowfocuschanged"), [this](const rt::Args& a) {
        dw_empresas_->select_row(0, false);
        dw_empresas_->select_row(a.value(0).int_or(0), true);
        return rt::Value();
    });
    columnas->addWidget(dw_empresas_->widget(), 1);

    columnas->addLayout(
        BotonesDeDialogo::fila(widget(), {{"cb_eliminar", QStringLiteral("Eliminar la empresa"), [this] { of_eliminar(); }},
                                          {"cb_cerrar", QStringLiteral("Cerrar"), [this] { post_event(QStringLiteral("ue_cerrar")); }}}));
    // The row of buttons comes back as a layout, so the button is found by its object name; that
    // name must match the one given above, or of_recuperar would work on a null pointer.
    cb_eliminar_ = widget()->findChild<QPushButton*>(QStringLiteral("cb_eliminar"));
}

rt::Value w_eliminar_empresa::open(const rt::Args&)
{
    of_recuperar();
    dw_empresas_->set_focus();
    return {};
}

std::int16_t w_eliminar_empresa::of_recuperar()
{
    dw_empresas_->set_trans_object(qz::transaccion());
    // A negative count is a failed retrieval. It disables the button just as an empty list does,
    // but only the failure returns -1.
    const int filas = dw_empresas_->retrieve();
    if (filas > 0) {
        dw_empresas_->select_row(1, true);
    }
    cb_eliminar_->setEnabled(filas > 0);
    return filas < 0 ? -1 : 1;
}

std::int16_t w_eliminar_empresa::of_eliminar()
{
    const int fila = dw_empresas_->get_row();
    // Returns -1 without a message when there is no current row.
    if (fila <= 0)
        return -1;
    const QString empresa = dw_empresas_->get_item_string(fila, QStringLiteral("id_empresa"));
    const QString nombre = dw_empresas_->get_item_string(fila, QStringLiteral("nombre"));
    const QString nit = dw_empresas_->get_item_string(fila, QStringLiteral("nit"));
    // Tested before the question, so the user is never asked to confirm a deletion that would be
    // refused. The rest of the program works on gs_empresa, whose rows must not vanish under it.
    if (empresa == qz::gs_empresa) {
        rt::message_box(k_titulo,
                        QStringLiteral("No puedo eliminar la empresa «%1» porque es la empresa abierta. Cambie a otra empresa "
                                       "(Operación > Cambiar empresa) y vuelva a intentarlo.")
                            .arg(nombre),
                        rt::Icon::Exclamation);
        return -1;
    }
    // The last argument makes the second button, No, the default, so pressing Enter by reflex
    // deletes nothing. Any answer but 1, which is Yes, returns 0: declined, not failed.
    if (rt::message_box(k_titulo,
                        QStringLiteral("Se eliminarán todos los datos de la empresa «%1» (NIT %2): sus cuentas, documentos, "
                                       "períodos, bancos, clientes y proveedores, activos fijos y los derechos de los "
                                       "usuarios sobre ella. No se podrán recuperar.\n\n¿Desea eliminar la empresa?")
                            .arg(nombre, nit),
                        rt::Icon::Exclamation, rt::Buttons::YesNo, 2)
        != 1)
        return 0;

    rt::Transaction* tr = qz::transaccion();
    if (!tr || !tr->is_connected()) {
        rt::message_box(k_titulo, QStringLiteral("No conectado"), rt::Icon::StopSign);
        return -1;
    }
    QString error;
    // The result tells success from failure by being present at all, and holds the number of rows
    // deleted; when it is absent, the reason is in error.
    const auto filas = qz_en_una_transaccion(*tr, error, [&](QString* e) { return qz::CopiaDeEmpresa::eliminar(*tr, empresa, e); });
    if (!filas) {
        rt::message_box(k_titulo,
                        QStringLiteral("No se eliminó nada de la empresa «%1».\n%2").arg(nombre, error),
                        rt::Icon::StopSign);
        return -1;
    }
    rt::message_box(k_titulo, QStringLiteral("Se eliminaron los datos de la empresa «%1» (%2).")
                                  .arg(nombre, f_cantidad_de(*filas, QStringLiteral("fila"), QStringLiteral("filas"), QLocale())));
    // Takes the deleted company off the list and disables the button when no company is left. Its
    // result is ignored because the deletion has already succeeded.
    of_recuperar();
    return 1;
}

RT_REGISTER_CLASS(w_eliminar_empresa);
