/*
 * Shows the open company's CSV imports in a grid and deletes the chosen one with its documents.
 * Opening the window takes the company guard and fills the grid; each row carries its import's
 * key, which the deletion reads back. A deletion first looks for a document that forbids it, then
 * gathers the documents' keys, asks, and deletes document by document before the import's own
 * record. All of it stands in one transaction, committed at the end or rolled back whole. The grid
 * is read again after a success or a failed attempt, so it follows the database.
 */
#include "processes/w_eliminar_importacion_csv.h"

#include "accounting/f_juntar_movimientos.h"
#include "app/globals.h"
#include "accounting/EscritorDeDocumentos.h"
#include "core/Registration.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dw/view/DwProgress.h"
#include "processes/ImportacionDeDocumentos.h"
#include "win/Keyboard.h"
#include "win/MessageBox.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

using Escritor = qz::EscritorDeDocumentos;

const QString k_titulo = QStringLiteral("Eliminar documentos de una importación CSV");

} // namespace

w_eliminar_importacion_csv::w_eliminar_importacion_csv() : rt::Window(rt::WindowType::Main)
{
    set_class_name(QStringLiteral("w_eliminar_importacion_csv"));
    define_event(QStringLiteral("open"), &w_eliminar_importacion_csv::open);
    // Escape closes it, as its close box does.
    define_event(QStringLiteral("key"), [this](const rt::Args& a) {
        if (a.value(0).int_or(0) != rt::Keyboard::Escape)
            return rt::Value(std::int32_t(0));
        close();
        return rt::Value(std::int32_t(1));
    });
}

void w_eliminar_importacion_csv::create_controls()
{
    set_title(k_titulo);
    auto* columnas = new QVBoxLayout(widget());
    dw_importaciones_ = new QTableWidget(0, 5, widget());
    dw_importaciones_->setObjectName(QStringLiteral("dw_importaciones"));
    dw_importaciones_->setHorizontalHeaderLabels(
        {QStringLiteral("Fecha"), QStringLiteral("Archivo"), QStringLiteral("Usuario"), QStringLiteral("Documentos"), QStringLiteral("Líneas")});
    dw_importaciones_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    dw_importaciones_->verticalHeader()->hide();
    dw_importaciones_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dw_importaciones_->setSelectionBehavior(QAbstractItemView::SelectRows);
    dw_importaciones_->setSelectionMode(QAbstractItemView::SingleSelection);
    columnas->addWidget(dw_importaciones_, 1);
    auto* fila = new QHBoxLayout;
    fila->addStretch(1);
    auto* eliminar = new QPushButton(QStringLiteral("Eliminar"), widget());
    eliminar->setObjectName(QStringLiteral("pb_eliminar"));
    auto* cerrar = new QPushButton(QStringLiteral("Cerrar"), widget());
    cerrar->setObjectName(QStringLiteral("pb_cerrar"));
    fila->addWidget(eliminar);
    fila->addWidget(cerrar);
    columnas->addLayout(fila);
    QObject::connect(eliminar, &QPushButton::clicked, eliminar, [this] { of_eliminar(); });
    QObject::connect(cerrar, &QPushButton::clicked, cerrar, [this] { close(); });
    resize(3600, 1600);
}

rt::Value w_eliminar_importacion_csv::open(const rt::Args&)
{
    // Both must hold before anything else runs: the list and the deletion use the guard's company
    // and dereference the transaction without testing it again. When either is missing the window
    // closes with its grid still empty.
    if (!guardia_.tomar() || !qz::transaccion()) {
        close();
        return {};
    }
    set_title(guardia_.titulo(k_titulo));
    of_recuperar();
    return {};
}

// The result is false whatever the text, so that a caller can show the reason and leave with a
// single return.
bool w_eliminar_importacion_csv::aviso(const QString& texto)
{
    rt::message_box(k_titulo, texto, rt::Icon::Exclamation);
    return false;
}

// Empties the grid first, so calling it again replaces the rows instead of adding to them. A query
// that fails shows the database's answer and returns 0, the same number as a company without
// imports.
int w_eliminar_importacion_csv::of_recuperar()
{
    dw_importaciones_->setRowCount(0);
    rt::Transaction* tr = qz::transaccion();
    rt::Statement st(*tr, QStringLiteral("SELECT id_importacion, fecha_registro, archivo, usuario, documentos, lineas FROM importaciones "
                                         "WHERE idf_empresa = ? AND tipo = ? ORDER BY fecha_registro DESC, id_importacion"));
    if (st.open({guardia_.empresa(), qz::ImportacionDeDocumentos::k_csv}) != 0) {
        rt::message_box(k_titulo, Escritor::respuesta_de_la_base(*tr), rt::Icon::StopSign);
        return 0;
    }
    QList<rt::Value> fila;
    while (st.fetch(fila) == 0) {
        const int r = dw_importaciones_->rowCount();
        dw_importaciones_->insertRow(r);
        // The cells follow the grid's headings, while column 0 of the query, the key, is left out.
        // An import without a registration date gets an empty cell, because an invalid QDateTime
        // formats as an empty string.
        const QStringList celdas{fila.value(1).to_datetime().value_or(QDateTime()).toString(QStringLiteral("dd/MM/yyyy hh:mm")), fila.value(2).to_string(),
                                 fila.value(3).to_string(), fila.value(4).to_string(), fila.value(5).to_string()};
        for (int c = 0; c < celdas.size(); ++c) {
            auto* item = new QTableWidgetItem(celdas[c]);
            // Columns 3 and 4 are the counts of documents and lines; they line up on the right
            // like figures.
            if (c >= 3)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            dw_importaciones_->setItem(r, c, item);
        }
        // The key travels hidden in the row's first cell. of_eliminar takes it from there, so the
        // grid can be reordered or reworded as long as this cell keeps it.
        dw_importaciones_->item(r, 0)->setData(Qt::UserRole, fila.value(0).to_string());
    }
    dw_importaciones_->resizeColumnToContents(0);
    // Selecting the latest import gives the Eliminar button a row to work on from the start.
    if (dw_importaciones_->rowCount() > 0)
        dw_importaciones_->selectRow(0);
    return dw_importaciones_->rowCount();
}

// Runs in three stages: find an obstacle, gather the keys and ask, then delete. The early exits
// before the deletion loop have changed nothing, so they leave without a rollback.
bool w_eliminar_importacion_csv::of_eliminar()
{
    const QModelIndexList elegidas = dw_importaciones_->selectionModel()->selectedRows();
    // With no selected row the grid's current row serves instead; it is -1 when there is none,
    // which the next test catches together with a row that has no first cell.
    const int r = elegidas.isEmpty() ? dw_importaciones_->currentRow() : elegidas.first().row();
    if (r < 0 || !dw_importaciones_->item(r, 0))
        return aviso(QStringLiteral("Elija la importación que quiere eliminar."));
    const QString id = dw_importaciones_->item(r, 0)->data(Qt::UserRole).toString();
    const QString empresa = guardia_.empresa();
    rt::Transaction* tr = qz::transaccion();

    // A document in a closed period or already reversed stops the whole deletion.
    QList<rt::Value> fila;
    // One row is enough to refuse, so the query stops at the first obstacle in order of month,
    // period and sequence. A document counts as reversed when another one names it in
    // idf_documento_revertido.
    rt::Statement estorbo(*tr, QStringLiteral("SELECT FIRST 1 d.secuencia_mes_fiscal, m.nombre, t.nombre_corto, d.numero, m.periodo_abierto "
                                              "FROM documentos_contables d "
                                              "JOIN periodos_mensuales m ON m.id_periodo_mensual = d.idf_periodo_mensual "
                                              "JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento "
                                              "WHERE d.idf_importacion = ? AND d.idf_empresa = ? AND (m.periodo_abierto <> 'S' OR EXISTS "
                                              "(SELECT 1 FROM documentos_contables r WHERE r.idf_documento_revertido = d.id_documento_contable)) "
                                              "ORDER BY m.mes, m.correlativo, d.secuencia_mes_fiscal"));
    // After a good open, rc takes the result of the fetch: 0 means an obstacle was found, -1 a
    // database error, and anything else that no document stands in the way.
    int rc = estorbo.open({id, empresa});
    if (rc == 0)
        rc = estorbo.fetch(fila);
    estorbo.close();
    if (rc == -1) {
        rt::message_box(k_titulo, Escritor::respuesta_de_la_base(*tr), rt::Icon::StopSign);
        return false;
    }
    if (rc == 0) {
        const QString tipo_y_numero = QStringList{fila.value(2).to_string(), fila.value(3).to_string()}.join(u' ').trimmed();
        const QString documento = QStringLiteral("El documento No. %1 (%2) del período «%3»")
                                      .arg(fila.value(0).to_string(), tipo_y_numero, fila.value(1).to_string());
        // A document that is both reversed and in a closed period is reported as being in the
        // closed period, since that is tested first.
        return aviso(documento
                     + (fila.value(4).to_string() != u"S" ? QStringLiteral(" está en un período cerrado") : QStringLiteral(" fue revertido"))
                     + QStringLiteral(": no se eliminó ningún documento de la importación."));
    }

    // The keys are read in full before asking: the question and the progress bar need their
    // number, and the query is closed before the deletions begin.
    QStringList documentos;
    rt::Statement de_la_importacion(*tr, QStringLiteral("SELECT id_documento_contable FROM documentos_contables "
                                                        "WHERE idf_importacion = ? AND idf_empresa = ?"));
    if (de_la_importacion.open({id, empresa}) != 0) {
        rt::message_box(k_titulo, Escritor::respuesta_de_la_base(*tr), rt::Icon::StopSign);
        return false;
    }
    while (de_la_importacion.fetch(fila) == 0)
        documentos.append(fila.value(0).to_string());
    de_la_importacion.close();
    const QTableWidgetItem* archivo = dw_importaciones_->item(r, 1);
    // The second button, No, is the default, and any answer other than 1 leaves without deleting.
    if (rt::message_box(k_titulo,
                        QStringLiteral("¿Eliminar %1 de la importación del archivo «%2» del %3?")
                            .arg(qz::ImportacionDeDocumentos::documentos(documentos.size()), archivo ? archivo->text() : QString(), dw_importaciones_->item(r, 0)->text()),
                        rt::Icon::Question, rt::Buttons::YesNo, 2)
        != 1)
        return false;

    Escritor escritor(*tr);
    QString error;
    rt::DwProgress progreso(widget(), QStringLiteral("Eliminando %1...").arg(qz::ImportacionDeDocumentos::documentos(documentos.size())), int(documentos.size()));
    // The first error ends the loop, and a cancelled progress window is turned into an error too.
    // Both therefore reach the same rollback: cancelling at the fourth of ten documents also
    // restores the three already deleted.
    for (int i = 0; i < documentos.size() && error.isEmpty(); ++i) {
        if (!progreso.step(i))
            error = QStringLiteral("Se canceló la eliminación.");
        else
            error = escritor.borrar(empresa, documentos[i]);
    }
    if (error.isEmpty()) {
        // The import's record goes after its documents. Anything but exactly one deleted row means
        // that the record was gone already, and the whole deletion is then undone.
        if (tr->execute(QStringLiteral("DELETE FROM importaciones WHERE id_importacion = ? AND idf_empresa = ?"), {id, empresa}) != 0)
            error = Escritor::respuesta_de_la_base(*tr);
        else if (tr->sql_n_rows() != 1)
            error = QStringLiteral("La importación ya no existe: otra estación la eliminó.");
    }
    // A commit that fails fills error like the steps before it, so the block below handles it in
    // the same way.
    if (error.isEmpty() && tr->commit() != 0)
        error = Escritor::respuesta_de_la_base(*tr);
    if (!error.isEmpty()) {
        // The rollback comes before the message, so the transaction is not held open while the box
        // waits for the user.
        tr->rollback();
        rt::message_box(k_titulo, QStringLiteral("No se eliminó nada.\n") + error, rt::Icon::StopSign);
        of_recuperar();
        return false;
    }
    // Reached only once the commit has succeeded, so what happens in this call cannot undo the
    // deletion through the rollback above.
    qz::f_juntar_movimientos(*tr, empresa);
    rt::message_box(k_titulo, QStringLiteral("%1 %2 de la importación.")
                                  .arg(qz::ImportacionDeDocumentos::segun(documentos.size(), QStringLiteral("Se eliminó"), QStringLiteral("Se eliminaron")),
                                       qz::ImportacionDeDocumentos::documentos(documentos.size())));
    of_recuperar();
    return true;
}

RT_REGISTER_CLASS(w_eliminar_importacion_csv);
