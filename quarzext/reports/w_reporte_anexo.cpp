/*
 * Lists the annexes stored for one report class in the open company and, in adding mode, inserts
 * new ones. The open event takes the report from the message object, fixes the class and the mode,
 * and loads the rows; a failure there closes the window. Rows live in anexos_, and the table shows
 * them in the same order, so the current row number finds the text to display. After an insert is
 * committed the whole list is read again.
 */
#include "reports/w_reporte_anexo.h"

#include "app/globals.h"
#include "catalogs/f_nueva_llave.h"
#include "core/Application.h"
#include "core/MessageObject.h"
#include "core/Registration.h"
#include "db/DbErrorText.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "reports/w_zudevirare_reporte.h"
#include "win/MessageBox.h"
#include "windows/BotonesDeDialogo.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString k_titulo = QStringLiteral("Anexos del reporte");
constexpr int k_largo_titulo = 200; // as the column holds it

} // namespace

w_reporte_anexo::w_reporte_anexo() : rt::Window(rt::WindowType::Response)
{
    set_class_name(QStringLiteral("w_reporte_anexo"));
    define_event(QStringLiteral("open"), &w_reporte_anexo::open);
    define_event(QStringLiteral("key"), [this](const rt::Args& a) {
        return BotonesDeDialogo::teclas(*this, a, {}, [this] { close(); });
    });
}

void w_reporte_anexo::create_controls()
{
    set_title(k_titulo);
    resize(2600, 2000);
    auto* columnas = new QVBoxLayout(widget());
    // The callback runs only after construction is over, so it may use mle_texto_, which is
    // created further down.
    lv_anexos_ = BotonesDeDialogo::lista(widget(), "lv_anexos",
                                         {QStringLiteral("Fecha"), QStringLiteral("Usuario"), QStringLiteral("Título")},
                                         [this] { mle_texto_->setFocus(); });
    lv_anexos_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    lv_anexos_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    QObject::connect(lv_anexos_, &QTableWidget::currentCellChanged, lv_anexos_, [this] { mostrar_texto(); });
    columnas->addWidget(lv_anexos_, 2);
    st_vacio_ = new QLabel(QStringLiteral("Este reporte no tiene anexos en la empresa."), widget());
    st_vacio_->setObjectName(QStringLiteral("st_vacio"));
    st_vacio_->hide();
    columnas->addWidget(st_vacio_);
    mle_texto_ = new QPlainTextEdit(widget());
    mle_texto_->setObjectName(QStringLiteral("mle_texto"));
    mle_texto_->setReadOnly(true);
    columnas->addWidget(mle_texto_, 3);

    gb_nuevo_ = new QGroupBox(QStringLiteral("Anexo nuevo"), widget());
    gb_nuevo_->setObjectName(QStringLiteral("gb_nuevo"));
    auto* forma = new QFormLayout(gb_nuevo_);
    sle_titulo_ = new QLineEdit(gb_nuevo_);
    sle_titulo_->setObjectName(QStringLiteral("sle_titulo"));
    sle_titulo_->setMaxLength(k_largo_titulo);
    forma->addRow(QStringLiteral("Título:"), sle_titulo_);
    mle_nuevo_ = new QPlainTextEdit(gb_nuevo_);
    mle_nuevo_->setObjectName(QStringLiteral("mle_nuevo"));
    mle_nuevo_->setTabChangesFocus(true);
    forma->addRow(QStringLiteral("Texto:"), mle_nuevo_);
    forma->addRow(BotonesDeDialogo::fila(gb_nuevo_, {{"cb_agregar", QStringLiteral("Agregar anexo"), [this] { of_agregar(); }}}));
    // Hidden until the open event knows whether the report was opened for adding.
    gb_nuevo_->hide();
    columnas->addWidget(gb_nuevo_, 3);
    columnas->addLayout(BotonesDeDialogo::fila(widget(), {{"cb_cerrar", QStringLiteral("Cerrar"), [this] { close(); }}}));
}

rt::Value w_reporte_anexo::open(const rt::Args&)
{
    // The cast gives null both for a missing object and for one that is not a report window, so
    // one test covers the two.
    auto* reporte = dynamic_cast<w_zudevirare_reporte*>(rt::Application::instance().message().object_parm.get());
    if (!reporte || qz::gs_empresa.isEmpty()) {
        aviso(QStringLiteral("Los anexos se abren desde un reporte de la empresa abierta."));
        close();
        return {};
    }
    // The class name is the key the annexes are stored under: windows of the same report class
    // share one list.
    is_clase = reporte->class_name();
    ib_agregar = reporte->is_modo_anexo == u"AGREGAR";
    set_title(k_titulo + QStringLiteral(": ") + reporte->title());
    gb_nuevo_->setVisible(ib_agregar);
    // of_recuperar has already told the user what failed, so here the window just closes.
    if (!of_recuperar()) {
        close();
        return {};
    }
    (ib_agregar ? static_cast<QWidget*>(sle_titulo_) : lv_anexos_)->setFocus();
    return {};
}

bool w_reporte_anexo::of_recuperar()
{
    anexos_.clear();
    rt::Transaction* tr = qz::transaccion();
    if (!tr) {
        aviso(QStringLiteral("No hay conexión con la base de datos."));
        return false;
    }
    // Annexes with the same fecha are ordered by key, longer keys first: "10" goes above "9",
    // which a plain text comparison would reverse.
    rt::Statement st(*tr, QStringLiteral("SELECT titulo, texto, usuario, fecha FROM anexos_de_reporte "
                                         "WHERE idf_empresa = ? AND clase_de_reporte = ? "
                                         "ORDER BY fecha DESC, CHAR_LENGTH(id_anexo_de_reporte) DESC, id_anexo_de_reporte DESC"));
    int rc = st.open({qz::gs_empresa, is_clase});
    Anexo a;
    // Fetching starts only if the open gave 0. The loop ends at the first nonzero code: 100 means
    // no more rows, also when there were none, and anything else is an error.
    while (rc == 0 && (rc = st.fetch({a.titulo, a.texto, a.usuario, a.fecha})) == 0) {
        anexos_.append(a);
        // Each row starts from an empty Anexo, so nothing of the previous one can carry over.
        a = Anexo();
    }
    if (rc != 100) {
        aviso(QStringLiteral("No se pudieron leer los anexos: ") + rt::DbErrorText::for_user(*tr));
        return false;
    }
    lv_anexos_->setRowCount(int(anexos_.size()));
    // Table row i must stay anexos_[i], because mostrar_texto looks the text up by row number;
    // sorting the table alone would break that.
    for (int i = 0; i < anexos_.size(); ++i) {
        const Anexo& x = anexos_[i];
        lv_anexos_->setItem(i, 0, new QTableWidgetItem(x.fecha.toString(QStringLiteral("dd/MM/yyyy HH:mm"))));
        lv_anexos_->setItem(i, 1, new QTableWidgetItem(x.usuario));
        lv_anexos_->setItem(i, 2, new QTableWidgetItem(x.titulo));
    }
    st_vacio_->setVisible(anexos_.isEmpty());
    lv_anexos_->setCurrentCell(anexos_.isEmpty() ? -1 : 0, 0);
    // Called directly because currentCellChanged fires only when the current cell moves. If row 0
    // was already current before a reload, the old text would stay in view.
    mostrar_texto();
    return true;
}

void w_reporte_anexo::mostrar_texto()
{
    const int fila = lv_anexos_->currentRow();
    // With no current row the index is -1, and the text box is emptied.
    mle_texto_->setPlainText(fila >= 0 && fila < anexos_.size() ? anexos_[fila].texto : QString());
}

void w_reporte_anexo::of_agregar()
{
    const QString titulo = sle_titulo_->text().trimmed();
    if (titulo.isEmpty()) {
        aviso(QStringLiteral("Escriba el título del anexo."));
        sle_titulo_->setFocus();
        return;
    }
    rt::Transaction* tr = qz::transaccion();
    const QString llave = f_nueva_llave();
    if (!tr || llave.isEmpty()) {
        aviso(QStringLiteral("No se pudo obtener una llave nueva de la base de datos; el anexo no se agregó."));
        return;
    }
    const QString texto = mle_nuevo_->toPlainText();
    // The commit runs only when the insert returned 0; a failure of either leads to the rollback.
    // fecha is not among the columns given, so its value is left to the database. An empty text is
    // stored as null.
    if (tr->execute(QStringLiteral("INSERT INTO anexos_de_reporte "
                                   "(id_anexo_de_reporte, idf_empresa, clase_de_reporte, titulo, texto, usuario) "
                                   "VALUES (?, ?, ?, ?, ?, ?)"),
                    {llave, qz::gs_empresa, is_clase, titulo, texto.isEmpty() ? rt::Value() : rt::Value(texto),
                     qz::gs_usuario.trimmed().toLower()})
            != 0
        || tr->commit() != 0) {
        // The message is taken before the rollback, which works on the same transaction and could
        // replace its error.
        const QString error = rt::DbErrorText::for_user(*tr);
        tr->rollback();
        aviso(QStringLiteral("No se pudo guardar el anexo: ") + error);
        return;
    }
    // The fields are cleared only once the annex is committed; after a failure they keep what was
    // typed for another try.
    sle_titulo_->clear();
    mle_nuevo_->clear();
    of_recuperar();
    sle_titulo_->setFocus();
}

void w_reporte_anexo::aviso(const QString& texto) { rt::message_box(k_titulo, texto, rt::Icon::Exclamation); }

RT_REGISTER_CLASS(w_reporte_anexo);
