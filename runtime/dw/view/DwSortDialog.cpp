/*
 * Lets the user build a sort criteria text from a list of columns. ask() first offers the request
 * to the current Responder, if there is one, and opens the modal dialog only without it. The
 * dialog reads the given criteria into a tree, where a checked row is a sort key and the row order
 * is the key order, and writes the tree back as text when accepted.
 */
#include "dw/view/DwSortDialog.h"

#include "win/DialogButtons.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>

namespace rt {

namespace {

const QString kAscending = QStringLiteral("Ascendente");
// Also compared with the box's current text in criteria(), so the label shown and the one tested
// must stay the same.
const QString kDescending = QStringLiteral("Descendente");

class SortDialog : public QDialog {
public:
    // With columns id, nombre, fecha and criteria "nombre D, id A", the rows are nombre checked
    // and descending, id checked and ascending, then fecha unchecked.
    SortDialog(const QStringList& columns, const QString& criteria) : QDialog(QApplication::activeWindow())
    {
        setWindowTitle(QStringLiteral("Especificar el orden"));
        tree_ = new QTreeWidget(this);
        tree_->setObjectName(QStringLiteral("columnas"));
        tree_->setHeaderLabels({QStringLiteral("Columna"), QStringLiteral("Orden")});
        tree_->setRootIsDecorated(false);
        // Columns already in the criteria come first, in their order and direction.
        static const QRegularExpression key(QStringLiteral("^\\s*(\\w+)\\s*([aAdD]?)\\s*$"));
        QStringList rest = columns;
        for (const QString& part : criteria.split(u',', Qt::SkipEmptyParts)) {
            const auto m = key.match(part);
            // A part that is not one word with an optional A or D is skipped, and its column is
            // listed unchecked with the rest.
            if (!m.hasMatch())
                continue;
            // Taking each match out of the list keeps a column named twice from getting two rows;
            // the first mention counts. Names must match in case.
            const int i = int(rest.indexOf(m.captured(1)));
            if (i < 0)
                continue;
            // No letter means ascending.
            add(rest.takeAt(i), true, m.captured(2).compare(QLatin1String("d"), Qt::CaseInsensitive) == 0);
        }
        for (const QString& c : rest)
            add(c, false, false);
        tree_->header()->setSectionResizeMode(0, QHeaderView::Stretch);

        auto* up = new QPushButton(QStringLiteral("&Subir"), this);
        auto* down = new QPushButton(QStringLiteral("&Bajar"), this);
        connect(up, &QPushButton::clicked, this, [this] { move(-1); });
        connect(down, &QPushButton::clicked, this, [this] { move(1); });
        auto* buttons = DialogButtons::accept_cancel(*this);

        auto* grid = new QGridLayout(this);
        grid->addWidget(tree_, 0, 0, 3, 1);
        grid->addWidget(up, 0, 1);
        grid->addWidget(down, 1, 1);
        grid->addWidget(buttons, 3, 0, 1, 2);
        resize(420, 360);
    }

    // Top to bottom, checked rows only; with none checked the result is an empty text.
    QString criteria() const
    {
        QStringList parts;
        for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = tree_->topLevelItem(i);
            if (item->checkState(0) != Qt::Checked)
                continue;
            const auto* order = static_cast<QComboBox*>(tree_->itemWidget(item, 1));
            parts += item->text(0) + (order->currentText() == kDescending ? QStringLiteral(" D") : QStringLiteral(" A"));
        }
        return parts.join(QStringLiteral(", "));
    }

private:
    void add(const QString& column, bool chosen, bool descending)
    {
        auto* item = new QTreeWidgetItem(tree_, {column});
        item->setCheckState(0, chosen ? Qt::Checked : Qt::Unchecked);
        set_order(item, descending);
    }
    // The tree takes ownership of the box, and the item must already be in the tree. Index 1 is
    // descending here and in move(), so the order of the two entries matters.
    void set_order(QTreeWidgetItem* item, bool descending)
    {
        auto* order = new QComboBox;
        order->addItems({kAscending, kDescending});
        order->setCurrentIndex(descending ? 1 : 0);
        tree_->setItemWidget(item, 1, order);
    }
    void move(int step)
    {
        QTreeWidgetItem* item = tree_->currentItem();
        if (!item)
            return;
        const int from = tree_->indexOfTopLevelItem(item);
        const int to = from + step;
        // The first row cannot go up nor the last one down.
        if (to < 0 || to >= tree_->topLevelItemCount())
            return;
        // The order box goes with the item; a taken item loses its widget.
        const bool descending = static_cast<QComboBox*>(tree_->itemWidget(item, 1))->currentIndex() == 1;
        tree_->takeTopLevelItem(from);
        tree_->insertTopLevelItem(to, item);
        set_order(item, descending);
        // Taking the item out moves the current row elsewhere; setting it again lets repeated
        // clicks carry the same column on.
        tree_->setCurrentItem(item);
    }

    QTreeWidget* tree_;
};

} // namespace

DialogAnswer DwSortDialog::ask(const QStringList& columns, const QString& criteria)
{
    const DialogRequest request{DialogRequest::Kind::Sort, QStringLiteral("Especificar el orden"), columns, criteria, {}};
    if (Responder* r = Responder::current())
        return r->answer_dialog(request);
    SortDialog dialog(columns, criteria);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // The 1 marks an accepted dialog, even when the criteria are empty because no column was
    // checked.
    return DialogAnswer{1, dialog.criteria(), {}};
}

} // namespace rt
