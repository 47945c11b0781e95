/*
 * Lists in a read-only grid the open company's journal lines whose account is absent or belongs to
 * another company. The controls are built first; the open event then checks the user's right and
 * the open company, and closes the window when either check fails. After that one query fills the
 * grid, and the notice above it is worded by whether rows were found. Nothing is written to the
 * database.
 */
#include "corrections/w_problemas_de_cuentas_heredados.h"

#include "app/globals.h"
#include "core/Registration.h"
#include "db/DbErrorText.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "services/f_derechos_en_menu.h"
#include "win/MessageBox.h"
#include "windows/BotonesDeDialogo.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

w_problemas_de_cuentas_heredados::w_problemas_de_cuentas_heredados() : rt::Window(rt::WindowType::Popup)
{
    set_class_name(QStringLiteral("w_problemas_de_cuentas_heredados"));
    // Binds the event by name to the member that does the checks and the loading; the constructor
    // itself reads no data.
    define_event(QStringLiteral("open"), &w_problemas_de_cuentas_heredados::open);
}

void w_problemas_de_cuentas_heredados::create_controls()
{
    set_title(QStringLiteral("Problemas de cuentas heredados de Quarzelo Contador 1"));
    resize(3200, 2000);
    auto* capa = new QVBoxLayout(widget());
    st_aviso_ = new QLabel(widget());
    st_aviso_->setObjectName(QStringLiteral("st_aviso"));
    st_aviso_->setWordWrap(true);
    capa->addWidget(st_aviso_);
    // The six columns stand in the same order as the six expressions of the SELECT in open, which
    // are copied across by position. A change to one must be made to the other.
    dw_lineas_ = new QTableWidget(0, 6, widget());
    dw_lineas_->setObjectName(QStringLiteral("dw_lineas"));
    dw_lineas_->setHorizontalHeaderLabels({QStringLiteral("Empresa"), QStringLiteral("Período"), QStringLiteral("Documento"),
                                           QStringLiteral("Línea"), QStringLiteral("Cuenta"),
                                           QStringLiteral("Empresa de la cuenta")});
    dw_lineas_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dw_lineas_->setSelectionBehavior(QAbstractItemView::SelectRows);
    dw_lineas_->verticalHeader()->hide();
    capa->addWidget(dw_lineas_);
    capa->addLayout(BotonesDeDialogo::fila(widget(), {{"cb_cerrar", QStringLiteral("Cerrar"), [this] { close(); }}}));
    // The button is looked up by its object name, so this has to come after the row of buttons has
    // been built.
    if (auto* cb_cerrar = widget()->findChild<QPushButton*>(QStringLiteral("cb_cerrar")))
        cb_cerrar->setDefault(true);
}

rt::Value w_problemas_de_cuentas_heredados::open(const rt::Args&)
{
    const QString no_aplica = QStringLiteral("La corrección automática de Quarzelo Contador 1 no se aplica a esta versión: "
                                             "corrija la cuenta de cada línea en su documento.");
    // The menu item is open to everyone: the window holds to the support right itself.
    if (!qz_rutina_permitida(QStringLiteral("of_habilitar_sql"))) {
        rt::message_box(QStringLiteral("Alerta"),
                        QStringLiteral("Solo el administrador o un usuario con todos los derechos en la empresa abierta "
                                       "puede revisar los problemas de cuentas heredados."),
                        rt::Icon::Exclamation);
        close();
        return {};
    }
    if (qz::gs_empresa.isEmpty()) {
        rt::message_box(QStringLiteral("Alerta"), QStringLiteral("Seleccione primero una empresa."), rt::Icon::Exclamation);
        close();
        return {};
    }
    rt::Transaction* tr = qz::transaccion();
    if (!tr || !tr->is_connected()) {
        // Without a connection the window stays open with the advice alone and an empty grid,
        // unlike the two refusals above, which close it.
        st_aviso_->setText(no_aplica);
        return {};
    }
    // The LEFT JOINs keep a line whose account is gone: every column of c is then null, so the
    // grid shows the key stored in the line and "(no existe)" as the company. An account of
    // another company shows its own number and that company's name. With inner joins there, the
    // missing accounts would drop out of the list. Ordering by the document's id after its number
    // keeps the lines of two documents with the same number from mixing.
    rt::Statement consulta(*tr, QStringLiteral(
        "SELECT e.nombre, m.nombre, d.secuencia_mes_fiscal, l.linea, COALESCE(c.cuenta, l.idf_cuenta_contable), "
        "COALESCE(ec.nombre, '(no existe)') "
        "FROM detalles_de_documentos l "
        "JOIN documentos_contables d ON d.id_documento_contable = l.idf_documento_contable "
        "JOIN empresas e ON e.id_empresa = d.idf_empresa "
        "JOIN periodos_mensuales m ON m.id_periodo_mensual = d.idf_periodo_mensual "
        "LEFT JOIN cuentas_contables c ON c.id_cuenta_contable = l.idf_cuenta_contable "
        "LEFT JOIN empresas ec ON ec.id_empresa = c.idf_empresa "
        "WHERE d.idf_empresa = ? AND (c.id_cuenta_contable IS NULL OR c.idf_empresa <> d.idf_empresa) "
        "ORDER BY m.mes, d.secuencia_mes_fiscal, d.id_documento_contable, l.linea"));
    QList<rt::Value> fila;
    int codigo = consulta.open({qz::gs_empresa});
    // The result of opening goes through the same variable, so a failed open skips the fetches.
    // Any result other than 0 ends the loop, and only -1 is reported below as an error.
    while (codigo == 0 && (codigo = consulta.fetch(fila)) == 0) {
        // The row count before the insert is the zero-based index of the row about to be added.
        const int n = dw_lineas_->rowCount();
        dw_lineas_->insertRow(n);
        // Stops at the shorter of the fetched row and the grid. The table takes ownership of each
        // item.
        for (qsizetype c = 0; c < fila.size() && c < dw_lineas_->columnCount(); ++c)
            dw_lineas_->setItem(n, int(c), new QTableWidgetItem(fila[c].to_string()));
    }
    consulta.close();
    if (codigo == -1)
        rt::message_box(QStringLiteral("Error"), rt::DbErrorText::for_user(*tr));
    dw_lineas_->resizeColumnsToContents();
    st_aviso_->setText((dw_lineas_->rowCount() == 0 ? QStringLiteral("Ninguna línea de diario de esta empresa tiene una cuenta "
                                                                     "que falte o que sea de otra empresa. ")
                                                    : QStringLiteral("Estas líneas de diario de esta empresa tienen una cuenta "
                                                                     "que falta o que es de otra empresa. ")) +
                       no_aplica);
    return {};
}

RT_REGISTER_CLASS(w_problemas_de_cuentas_heredados);
