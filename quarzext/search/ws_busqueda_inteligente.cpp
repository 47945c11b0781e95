/*
 * Searches the current company's accounts and documents for a piece of text and lists both in one
 * table. Opening the sheet reads the widths of the four searched columns, limits the box to the
 * widest, fills it with the text passed in the application's message and runs the first search;
 * Enter runs it again. The widths stay in members because each search uses them to leave out
 * columns too narrow for the text. Double-clicking a row passes the document id kept in its first
 * cell to the query window.
 */
#include "search/ws_busqueda_inteligente.h"

#include "app/globals.h"
#include "queries/w_consulta_base.h"
#include "search/n_largo_de_columnas.h"
#include "core/Application.h"
#include "core/Registration.h"
#include "db/DbErrorText.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "win/MessageBox.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

ws_busqueda_inteligente::ws_busqueda_inteligente() : rt::Window(rt::WindowType::MdiSheet)
{
    set_class_name(QStringLiteral("ws_busqueda_inteligente"));
    define_event(QStringLiteral("open"), [this](const rt::Args&) {
        // No longer than the widest column searched: a longer text is cut, as typing it would be.
        ancho_cuenta_ = n_largo_de_columnas::de(QStringLiteral("cuentas_contables"), QStringLiteral("cuenta"));
        ancho_nombre_ = n_largo_de_columnas::de(QStringLiteral("cuentas_contables"), QStringLiteral("nombre"));
        ancho_numero_ = n_largo_de_columnas::de(QStringLiteral("documentos_contables"), QStringLiteral("numero"));
        ancho_descripcion_ = n_largo_de_columnas::de(QStringLiteral("documentos_contables"), QStringLiteral("descripcion"));
        // The limit has to be set before the text, so that setText cuts a long parameter. With all
        // four widths unknown the maximum is 0 and the box keeps its own limit.
        n_largo_de_columnas::limitar(sle_texto_, std::max({ancho_cuenta_, ancho_nombre_, ancho_numero_, ancho_descripcion_}));
        sle_texto_->setText(rt::Application::instance().message().string_parm);
        buscar();
        return rt::Value();
    });
}

void ws_busqueda_inteligente::create_controls()
{
    set_title(QStringLiteral("Búsqueda"));
    auto* layout = new QVBoxLayout(widget());
    auto* label = new QLabel(QStringLiteral("Cuentas y documentos cuyo número, nombre o descripción contiene:"), widget());
    sle_texto_ = new QLineEdit(widget());
    sle_texto_->setObjectName(QStringLiteral("sle_texto"));
    dw_resultados_ = new QTableWidget(0, 3, widget());
    dw_resultados_->setObjectName(QStringLiteral("dw_resultados"));
    dw_resultados_->setHorizontalHeaderLabels({QStringLiteral("Número"), QStringLiteral("Nombre o descripción"), QStringLiteral("Clase")});
    dw_resultados_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    dw_resultados_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dw_resultados_->setSelectionBehavior(QAbstractItemView::SelectRows);
    st_nota_ = new QLabel(widget());
    st_nota_->setObjectName(QStringLiteral("st_nota"));
    layout->addWidget(label);
    layout->addWidget(sle_texto_);
    layout->addWidget(dw_resultados_);
    layout->addWidget(st_nota_);
    QObject::connect(sle_texto_, &QLineEdit::returnPressed, widget(), [this] { buscar(); });
    // The id travels as user data of column 0, so any cell of the row will do for the click.
    // Account rows are added without naming a document and carry the default argument of agregar.
    QObject::connect(dw_resultados_, &QTableWidget::cellDoubleClicked, widget(), [this](int fila, int) {
        if (QTableWidgetItem* celda = dw_resultados_->item(fila, 0))
            w_consulta_base::of_abrir_documento(celda->data(Qt::UserRole).toString());
    });
    resize(3200, 1800);
}

// celdas needs at least one entry, since the document id is stored on the item of column 0.
void ws_busqueda_inteligente::agregar(const QStringList& celdas, const QString& documento)
{
    const int r = dw_resultados_->rowCount();
    dw_resultados_->insertRow(r);
    for (int c = 0; c < celdas.size(); ++c)
        dw_resultados_->setItem(r, c, new QTableWidgetItem(celdas[c]));
    dw_resultados_->item(r, 0)->setData(Qt::UserRole, documento);
}

// Returns the number of rows listed, 0 when there is no company or text to search with, or -1
// after showing a database error.
int ws_busqueda_inteligente::buscar()
{
    // Old results go before the checks, so a search that stops early never leaves rows belonging
    // to another text.
    dw_resultados_->setRowCount(0);
    st_nota_->clear();
    const QString text = sle_texto_->text().trimmed();
    rt::Transaction* tr = qz::transaccion();
    if (qz::gs_empresa.isEmpty()) {
        st_nota_->setText(QStringLiteral("Seleccione primero una empresa."));
        return 0;
    }
    if (text.isEmpty() || !tr) {
        st_nota_->setText(QStringLiteral("Escriba el texto que desea buscar."));
        return 0;
    }
    // The text is a bound value: quotes and wildcards typed by the user are plain characters.
    // A column narrower than the text cannot hold it and is not compared.
    const auto en = [&text](int ancho) { return n_largo_de_columnas::si_cabe(text, ancho); };
    const auto fallo = [&] {
        rt::message_box(QStringLiteral("Error de base de datos"), rt::DbErrorText::for_user(*tr));
        return -1;
    };
    rt::Statement cuentas(*tr, QStringLiteral("SELECT cuenta, nombre, nivel FROM cuentas_contables WHERE idf_empresa = ? AND "
                                              "(cuenta CONTAINING ? OR nombre CONTAINING ?) ORDER BY cuenta"));
    // A text of 12 characters against a cuenta of 10 is bound as null; that half of the OR is then
    // unknown and nombre alone decides.
    if (cuentas.open({qz::gs_empresa, en(ancho_cuenta_), en(ancho_nombre_)}) != 0)
        return fallo();
    QList<rt::Value> row;
    int n_cuentas = 0;
    while (cuentas.fetch(row) == 0) {
        agregar({row.value(0).to_string(), row.value(1).to_string(), QStringLiteral("Cuenta, nivel %1").arg(row.value(2).to_string())});
        ++n_cuentas;
    }
    // One row beyond the maximum is requested, only to learn whether more exist. Accounts have no
    // such limit and are all listed, ahead of the documents.
    rt::Statement documentos(
        *tr, QStringLiteral("SELECT FIRST %1 d.id_documento_contable, t.nombre_corto, d.numero, d.descripcion, d.fecha "
                            "FROM documentos_contables d JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento "
                            "WHERE d.idf_empresa = ? AND (d.numero CONTAINING ? OR d.descripcion CONTAINING ?) "
                            "ORDER BY d.fecha DESC, d.secuencia_mes_fiscal DESC")
                 .arg(k_maximo_de_documentos + 1));
    if (documentos.open({qz::gs_empresa, en(ancho_numero_), en(ancho_descripcion_)}) != 0)
        return fallo();
    int n_documentos = 0;
    bool cortado = false;
    while (documentos.fetch(row) == 0) {
        // Reached only when the extra row has arrived: it is not added, and the note says there
        // are more. Exactly the maximum number of matches ends the loop normally and is not
        // reported as cut.
        if (n_documentos == k_maximo_de_documentos) {
            cortado = true;
            break;
        }
        // Trimming drops the space left over when the type's short name or the number is empty. A
        // null date becomes an invalid QDate, which prints as nothing.
        agregar({(row.value(1).to_string() + u' ' + row.value(2).to_string()).trimmed(), row.value(3).to_string(),
                 QStringLiteral("Documento del %1").arg(row.value(4).to_date().value_or(QDate()).toString(QStringLiteral("dd/MM/yyyy")))},
                row.value(0).to_string());
        ++n_documentos;
    }
    // Picks singular or plural by the count, so 1 and 3 give "1 cuenta y 3 documentos."; zero
    // takes the plural.
    const auto contados = [](int n, const char* uno, const char* varios) {
        return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? uno : varios));
    };
    st_nota_->setText(cortado ? QStringLiteral("%1 y los %2 documentos más recientes; hay más documentos.")
                                    .arg(contados(n_cuentas, "cuenta", "cuentas"))
                                    .arg(n_documentos)
                              : QStringLiteral("%1 y %2.").arg(contados(n_cuentas, "cuenta", "cuentas"),
                                                               contados(n_documentos, "documento", "documentos")));
    return dw_resultados_->rowCount();
}

RT_REGISTER_CLASS(ws_busqueda_inteligente);
