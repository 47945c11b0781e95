/*
 * Base window for choosing one row from a list, with a search box, buttons and keys. After
 * create_controls has built the widgets, open stores the parameter and calls the descendant's
 * recuperar, which adds rows through leer or agregar. A change in the search text reaches buscar,
 * which hides rows or empties the list and calls recuperar again. The key travels unseen in the
 * first cell's user data, from agregar to of_aceptar, and only a visible current row can be
 * accepted.
 */
#include "windows/w_seleccion_de_fila.h"

#include "app/globals.h"
#include "core/Application.h"
#include "db/DbErrorText.h"
#include "db/Transaction.h"
#include "win/MessageBox.h"
#include "windows/BotonesDeDialogo.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Letters typed on the list go to the search box; Down in the box goes back to the list.
class TeclasDeBusqueda : public QObject {
public:
    // The list is the parent and deletes this object, so the creator keeps no pointer to it.
    TeclasDeBusqueda(QTableWidget* lista, QLineEdit* buscar) : QObject(lista), lista_(lista), buscar_(buscar)
    {
        lista->installEventFilter(this);
        buscar->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(evento);
        // Only the focus moves here; returning false lets the key go on to its normal handling.
        if (objeto == buscar_ && (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up)) {
            lista_->setFocus(Qt::OtherFocusReason);
            return false;
        }
        const QString texto = k->text();
        // Enter, Tab and Backspace also carry text, but not printable text, so they stay with the
        // list. Ctrl and Alt combinations are left for shortcuts and access keys.
        if (objeto == lista_ && !texto.isEmpty() && texto.at(0).isPrint() &&
            !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            buscar_->setFocus(Qt::OtherFocusReason);
            // The insertion fires textChanged, so the search runs at once. Returning true then
            // keeps the list from using the same letter for its own keyboard search.
            buscar_->insert(texto);
            return true;
        }
        return false;
    }

private:
    QTableWidget* lista_;
    QLineEdit* buscar_;
};

} // namespace

// Only stores the texts, since the widgets are built later. The rows cannot be read here either:
// recuperar is pure virtual and the descendant is not yet constructed.
w_seleccion_de_fila::w_seleccion_de_fila(const QString& clase, const QString& titulo, const QString& instruccion,
                                         const QStringList& columnas)
    : rt::Window(rt::WindowType::Response), titulo_(titulo), instruccion_(instruccion), columnas_(columnas)
{
    set_class_name(clase);
    define_event(QStringLiteral("open"), &w_seleccion_de_fila::open);
    define_event(QStringLiteral("key"), &w_seleccion_de_fila::key);
}

w_seleccion_de_fila::~w_seleccion_de_fila() = default;

void w_seleccion_de_fila::create_controls()
{
    set_title(titulo_);
    resize(2400, 1500);
    auto* columnas = new QVBoxLayout(widget());
    auto* st_instruccion = new QLabel(instruccion_, widget());
    st_instruccion->setObjectName(QStringLiteral("st_instruccion"));
    columnas->addWidget(st_instruccion);
    sle_buscar_ = new QLineEdit(widget());
    sle_buscar_->setObjectName(QStringLiteral("sle_buscar"));
    sle_buscar_->setPlaceholderText(QStringLiteral("Buscar"));
    sle_buscar_->setAccessibleName(QStringLiteral("Buscar"));
    sle_buscar_->setClearButtonEnabled(true);
    // The database compares at most this many characters of it.
    sle_buscar_->setMaxLength(100);
    columnas->addWidget(sle_buscar_);

    dw_lista_ = BotonesDeDialogo::lista(widget(), "dw_lista", columnas_, [this] { of_aceptar(); });
    columnas->addWidget(dw_lista_);
    botones_ = BotonesDeDialogo::fila(widget(), {{"cb_aceptar", QStringLiteral("&Aceptar"), [this] { of_aceptar(); }},
                                                 {"cb_cancelar", QStringLiteral("&Cancelar"), [this] { of_cancelar(); }}});
    columnas->addLayout(botones_);
    cb_aceptar_ = widget()->findChild<QPushButton*>(QStringLiteral("cb_aceptar"));
    QObject::connect(dw_lista_, &QTableWidget::currentCellChanged, cb_aceptar_,
                     [this](int fila, int, int, int) { cb_aceptar_->setEnabled(fila >= 0); });
    new TeclasDeBusqueda(dw_lista_, sle_buscar_);
    // textChanged also fires for the clear button and for text set by code, so the list follows
    // those too.
    QObject::connect(sle_buscar_, &QLineEdit::textChanged, sle_buscar_, [this] { buscar(); });
}

rt::Value w_seleccion_de_fila::open(const rt::Args&)
{
    // Kept as a copy because the message object is shared and later searches need the same
    // parameter.
    parametro_ = rt::Application::instance().message().string_parm;
    recuperar(parametro_);
    dw_lista_->resizeColumnsToContents();
    // A row the descendant already made current, for instance through elegir, is respected.
    if (dw_lista_->currentRow() < 0 && dw_lista_->rowCount() > 0)
        dw_lista_->setCurrentCell(0, 0);
    // With no rows no signal fires, so the state is set explicitly.
    cb_aceptar_->setEnabled(dw_lista_->currentRow() >= 0);
    dw_lista_->setFocus();
    return {};
}

// The check covers a call made before create_controls has built the box.
QString w_seleccion_de_fila::buscado() const { return sle_buscar_ ? sle_buscar_->text().trimmed() : QString(); }

int w_seleccion_de_fila::filas_visibles() const
{
    int n = 0;
    for (int fila = 0; fila < dw_lista_->rowCount(); ++fila)
        n += dw_lista_->isRowHidden(fila) ? 0 : 1;
    return n;
}

void w_seleccion_de_fila::buscar()
{
    // The rows are new after each search, so the first one becomes current whatever was chosen
    // before.
    if (en_la_base_) {
        vaciar();
        recuperar(parametro_);
        if (dw_lista_->rowCount() > 0)
            dw_lista_->setCurrentCell(0, 0);
        cb_aceptar_->setEnabled(dw_lista_->currentRow() >= 0);
        return;
    }
    const QString texto = buscado();
    for (int fila = 0; fila < dw_lista_->rowCount(); ++fila) {
        // An empty search shows every row. Otherwise one column holding the text is enough, in any
        // case: "ban" finds "Banco". The key is not searched, as it is not in the cells' text.
        bool tiene = texto.isEmpty();
        for (int c = 0; c < dw_lista_->columnCount() && !tiene; ++c)
            if (const QTableWidgetItem* celda = dw_lista_->item(fila, c))
                tiene = celda->text().contains(texto, Qt::CaseInsensitive);
        dw_lista_->setRowHidden(fila, !tiene);
    }
    elegir_visible();
}

void w_seleccion_de_fila::elegir_visible()
{
    // Keeps the user's row while it is still shown. If row 3 was current and only rows 1 and 4
    // remain, row 1 is chosen.
    const int actual = dw_lista_->currentRow();
    if (actual >= 0 && !dw_lista_->isRowHidden(actual))
        return;
    for (int fila = 0; fila < dw_lista_->rowCount(); ++fila)
        if (!dw_lista_->isRowHidden(fila)) {
            dw_lista_->setCurrentCell(fila, 0);
            cb_aceptar_->setEnabled(true);
            return;
        }
    // Nothing matches, so no row stays current and of_aceptar refuses.
    dw_lista_->setCurrentCell(-1, -1);
    cb_aceptar_->setEnabled(false);
}

QPushButton* w_seleccion_de_fila::agregar_boton(const char* nombre, const QString& texto, std::function<void()> accion)
{
    auto* boton = new QPushButton(texto, widget());
    boton->setObjectName(QString::fromLatin1(nombre));
    QObject::connect(boton, &QPushButton::clicked, boton, std::move(accion));
    // Inserting at the accept button's index pushes it to the right, so several added buttons
    // appear in the order of the calls.
    botones_->insertWidget(botones_->indexOf(cb_aceptar_), boton);
    return boton;
}

void w_seleccion_de_fila::vaciar() { dw_lista_->setRowCount(0); }

void w_seleccion_de_fila::agregar(const QString& llave, const QStringList& textos)
{
    const int fila = dw_lista_->rowCount();
    dw_lista_->insertRow(fila);
    // Texts beyond the last column are dropped. At least one text is required, because the key is
    // stored in the first cell and elegir and of_aceptar read that cell unchecked.
    for (int c = 0; c < textos.size() && c < dw_lista_->columnCount(); ++c) {
        auto* celda = new QTableWidgetItem(textos[c]);
        if (c == 0)
            celda->setData(Qt::UserRole, llave);
        dw_lista_->setItem(fila, c, celda);
    }
}

// When no row has the key the current row is left alone; the fallback to the first row is made in
// open.
void w_seleccion_de_fila::elegir(const QString& llave)
{
    for (int fila = 0; fila < dw_lista_->rowCount(); ++fila) {
        if (dw_lista_->item(fila, 0)->data(Qt::UserRole).toString() == llave) {
            dw_lista_->setCurrentCell(fila, 0);
            return;
        }
    }
}

bool w_seleccion_de_fila::leer(const QString& sql, const rt::Args& argumentos)
{
    rt::Transaction* tr = qz::transaccion();
    // Without a connection the answer is false and the user is told nothing.
    if (!tr || !tr->is_connected())
        return false;
    rt::Statement consulta(*tr, sql);
    int codigo = consulta.open(argumentos);
    QList<rt::Value> fila;
    while (codigo == 0 && (codigo = consulta.fetch(fila)) == 0) {
        QStringList textos;
        // Column 0 is the key and is not shown: a row of 17, "001-2", "Caja" becomes key "17" with
        // the texts "001-2" and "Caja".
        for (qsizetype c = 1; c < fila.size(); ++c)
            textos.append(fila[c].to_string());
        agregar(fila.value(0).to_string(), textos);
    }
    // Rows fetched before the error stay in the list.
    if (codigo == -1) {
        rt::message_box(QStringLiteral("Error de base de datos"), rt::DbErrorText::for_user(*tr), rt::Icon::StopSign);
        return false;
    }
    return true;
}

std::int16_t w_seleccion_de_fila::of_aceptar()
{
    const int fila = dw_lista_->currentRow();
    // A row hidden by the search is refused even if it is still current.
    if (fila < 0 || dw_lista_->isRowHidden(fila))
        return -1;
    close_with_return(dw_lista_->item(fila, 0)->data(Qt::UserRole).toString());
    return 1;
}

std::int16_t w_seleccion_de_fila::of_cancelar()
{
    close();
    return 1;
}

rt::Value w_seleccion_de_fila::key(const rt::Args& args)
{
    return BotonesDeDialogo::teclas(*this, args, [this] { of_aceptar(); }, [this] { of_cancelar(); });
}
