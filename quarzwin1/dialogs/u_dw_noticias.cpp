/*
 * Shows the rows as top-level items of a tree widget and turns its click signals into the
 * control's events. The item at index f - 1 stands for row f; on_rows_changed keeps this true by
 * rebuilding the list, and both the click handlers and on_item_changed rely on it. Widths set
 * through modify arrive in on_property_changed, which converts them to pixels.
 */
#include "dialogs/u_dw_noticias.h"

#include "win/Units.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <optional>

namespace {
// These must stay the first columns named in the constructor, since a tree column's index is used
// directly as an index into columns(). "link" comes after them and so stays out of view, though
// get_item can read it.
constexpr int k_columnas_visibles = 3; // texto, grupo, descripcion
}

u_dw_noticias::u_dw_noticias()
    : u_dw_basico({QStringLiteral("texto"), QStringLiteral("grupo"), QStringLiteral("descripcion"),
                   QStringLiteral("link")},
                  new QWidget),
      lista_(new QTreeWidget(widget()))
{
    lista_->setObjectName(QStringLiteral("lista"));
    lista_->setColumnCount(k_columnas_visibles);
    lista_->setHeaderHidden(true);
    lista_->setRootIsDecorated(false);
    auto* layout = new QVBoxLayout(widget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lista_);
    // Turns an item's index, counted from 0, into a row number counted from 1; a null item gives
    // row 0.
    const auto fila_de = [this](QTreeWidgetItem* item) {
        return item ? lista_->indexOfTopLevelItem(item) + 1 : 0;
    };
    QObject::connect(lista_, &QTreeWidget::itemClicked, lista_, [this, fila_de](QTreeWidgetItem* item, int columna) {
        fire_click(fila_de(item), columns().value(columna), false);
    });
    QObject::connect(lista_, &QTreeWidget::itemDoubleClicked, lista_, [this, fila_de](QTreeWidgetItem* item, int columna) {
        trigger_event(QStringLiteral("doubleclicked"), {rt::Value(std::int32_t(fila_de(item))), rt::Value(columns().value(columna))});
    });
}

int u_dw_noticias::column_width(const QString& columna) const
{
    // Goes through Decimal so that a width with a fraction is accepted: "120.4" gives 120. Text
    // that does not parse gives -1.
    const std::optional<rt::Decimal> ancho = rt::Decimal::parse(describe(columna + QStringLiteral(".width")));
    const std::optional<std::int64_t> entero = ancho ? ancho->round(0).to_int64() : std::nullopt;
    return entero ? static_cast<int>(*entero) : -1;
}

void u_dw_noticias::on_rows_changed()
{
    // Clearing also drops the tree's selection and scroll position, so neither outlasts an
    // inserted row.
    lista_->clear();
    for (int f = 1; f <= row_count(); ++f) {
        auto* item = new QTreeWidgetItem(lista_);
        for (int c = 0; c < k_columnas_visibles; ++c)
            item->setText(c, get_item_string(f, columns()[c]));
    }
}

void u_dw_noticias::on_item_changed(int fila, int columna)
{
    if (QTreeWidgetItem* item = lista_->topLevelItem(fila - 1); item && columna < k_columnas_visibles)
        item->setText(columna, get_item_string(fila, columns()[columna]));
}

void u_dw_noticias::on_property_changed(const QString& objeto, const QString& propiedad)
{
    const int c = column_index(objeto);
    // Other properties, the "datawindow" object and the undisplayed column have no tree column to
    // resize.
    if (propiedad != QLatin1String("width") || c < 0 || c >= k_columnas_visibles)
        return;
    const int ancho = column_width(objeto);
    if (ancho >= 0)
        lista_->setColumnWidth(c, rt::Units::to_px_x(ancho));
}
