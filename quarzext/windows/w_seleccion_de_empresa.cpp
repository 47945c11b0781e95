/*
 * Lists companies from the database and answers the key of the one picked. When the window opens,
 * recuperar reads the rows and chooses the current one; buttons, a double-click and keys then lead
 * to the of_ methods, which close the window. The list's current row is the shared state: it
 * decides what of_aceptar answers and whether the accept button is enabled.
 */
#include "windows/w_seleccion_de_empresa.h"

#include "app/globals.h"
#include "core/Registration.h"
#include "db/DbErrorText.h"
#include "db/Transaction.h"
#include "startup/f_empresa_seleccionada.h"
#include "win/MessageBox.h"
#include "windows/BotonesDeDialogo.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The key is a visible column here, and of_aceptar reads it back from the cell's text, so that
// text must stay exactly the key.
constexpr int k_columna_llave = 0;

// Ignores case and surrounding spaces, so " ADMIN " counts as "admin".
bool es_administrador(const QString& usuario)
{
    const QString u = usuario.trimmed().toLower();
    return u == u"admin" || u == u"administrador";
}

} // namespace

w_seleccion_de_empresa::w_seleccion_de_empresa() : rt::Window(rt::WindowType::Response)
{
    set_class_name(QStringLiteral("w_seleccion_de_empresa"));
    define_event(QStringLiteral("open"), &w_seleccion_de_empresa::open);
    define_event(QStringLiteral("key"), &w_seleccion_de_empresa::key);
}

w_seleccion_de_empresa::~w_seleccion_de_empresa() = default;

void w_seleccion_de_empresa::create_controls()
{
    set_title(QStringLiteral("Selección de empresa"));
    resize(2400, 1500);
    auto* columnas = new QVBoxLayout(widget());
    auto* st_instruccion = new QLabel(QStringLiteral("Seleccione la empresa con la que desea trabajar:"), widget());
    st_instruccion->setObjectName(QStringLiteral("st_instruccion"));
    columnas->addWidget(st_instruccion);

    dw_empresas_ = BotonesDeDialogo::lista(widget(), "dw_empresas",
                                           {QStringLiteral("Código"), QStringLiteral("NIT"), QStringLiteral("Nombre")},
                                           [this] { of_aceptar(); });
    dw_empresas_->setAccessibleName(QStringLiteral("Empresas"));
    columnas->addWidget(dw_empresas_);

    columnas->addLayout(BotonesDeDialogo::fila(widget(), {{"cb_aceptar", QStringLiteral("&Aceptar"), [this] { of_aceptar(); }},
                                                         {"cb_sin_empresa", QStringLiteral("&Sin empresa"), [this] { of_sin_empresa(); }},
                                                         {"cb_cancelar", QStringLiteral("&Cancelar"), [this] { of_cancelar(); }}}));
    // The row helper returns only the layout, so the button is found by its object name; this must
    // come after the row is built and use the same name.
    cb_aceptar_ = widget()->findChild<QPushButton*>(QStringLiteral("cb_aceptar"));
    // The row is -1 when no cell is current, which disables the button.
    QObject::connect(dw_empresas_, &QTableWidget::currentCellChanged, cb_aceptar_,
                     [this](int fila, int, int, int) { cb_aceptar_->setEnabled(fila >= 0); });
}

rt::Value w_seleccion_de_empresa::open(const rt::Args&)
{
    recuperar();
    // Set by hand because with an empty list currentCellChanged does not fire and the button would
    // stay enabled.
    cb_aceptar_->setEnabled(dw_empresas_->currentRow() >= 0);
    dw_empresas_->setFocus();
    return {};
}

void w_seleccion_de_empresa::recuperar()
{
    rt::Transaction* tr = qz::transaccion();
    // Without a connection the list stays empty and no message is shown.
    if (!tr || !tr->is_connected())
        return;
    const bool todas = es_administrador(qz::gs_usuario);
    // The administrator's query has no placeholder and so gets no arguments; the other one lists
    // the companies joined to the user's rows in derechos.
    rt::Statement empresas(*tr, todas ? QStringLiteral("SELECT id_empresa, nit, nombre FROM empresas ORDER BY nombre, id_empresa")
                                      : QStringLiteral("SELECT e.id_empresa, e.nit, e.nombre FROM empresas e "
                                                       "JOIN derechos d ON d.idf_empresa = e.id_empresa "
                                                       "WHERE d.idf_usuario = ? ORDER BY e.nombre, e.id_empresa"));
    int codigo = empresas.open(todas ? rt::Args{} : rt::Args{qz::gs_usuario.trimmed().toLower()});
    QString llave, nit, nombre;
    // `codigo` holds the result of open and then of each fetch. The first value other than 0 ends
    // the loop; -1 is reported as an error and anything else counts as the end of the rows.
    while (codigo == 0 && (codigo = empresas.fetch({llave, nit, nombre})) == 0) {
        const int fila = dw_empresas_->rowCount();
        dw_empresas_->insertRow(fila);
        dw_empresas_->setItem(fila, k_columna_llave, new QTableWidgetItem(llave));
        dw_empresas_->setItem(fila, 1, new QTableWidgetItem(nit));
        dw_empresas_->setItem(fila, 2, new QTableWidgetItem(nombre));
    }
    if (codigo == -1) {
        rt::message_box(QStringLiteral("Error de base de datos"), rt::DbErrorText::for_user(*tr));
        return;
    }
    dw_empresas_->resizeColumnsToContents();
    if (dw_empresas_->rowCount() == 0)
        return;
    // The open company first, else the one the user opened last, else the first.
    const QString preferida = !qz::gs_empresa.isEmpty() ? qz::gs_empresa : qz_ultima_empresa(qz::gs_usuario).value_or(QString());
    // Row 0 stands when there is no preferred key or it is not among the rows, as when the user
    // has no rights on that company. With keys "3", "7", "9" and "7" preferred, row 1 becomes
    // current.
    int actual = 0;
    for (int fila = 0; fila < dw_empresas_->rowCount(); ++fila) {
        if (!preferida.isEmpty() && dw_empresas_->item(fila, k_columna_llave)->text() == preferida) {
            actual = fila;
            break;
        }
    }
    dw_empresas_->setCurrentCell(actual, 0);
}

std::int16_t w_seleccion_de_empresa::of_aceptar()
{
    const int fila = dw_empresas_->currentRow();
    // No current row: the window stays open for another choice.
    if (fila < 0)
        return -1;
    close_with_return(dw_empresas_->item(fila, k_columna_llave)->text());
    return 1;
}

std::int16_t w_seleccion_de_empresa::of_sin_empresa()
{
    // A marker distinct from "", so the caller can tell working without a company from cancelling.
    close_with_return(QStringLiteral("(NULL!ID)"));
    return 1;
}

std::int16_t w_seleccion_de_empresa::of_cancelar()
{
    // Closes without handing over a key, unlike the other two ways out.
    close();
    return 1;
}

rt::Value w_seleccion_de_empresa::key(const rt::Args& args)
{
    return BotonesDeDialogo::teclas(*this, args, [this] { of_aceptar(); }, [this] { of_cancelar(); });
}

RT_REGISTER_CLASS(w_seleccion_de_empresa);
