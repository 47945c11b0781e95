/*
 * Gives combo boxes a list view with its own keyboard search. A filter on the application swaps
 * the view in when a box is polished; keyboardSearch() then joins keys typed close together, has
 * find() choose a row from the shown texts, and makes it current. What carries over between keys
 * is the joined text and its timer.
 */
#include "win/ComboSearch.h"

#include <QApplication>
#include <QComboBox>

namespace rt {

namespace {

// "Depreciación" and "DEPRECIACION" are the same name to the search.
QString folded(const QString& text)
{
    // Decomposed, "ó" is "o" plus a mark, and the mark is dropped; "Año" likewise becomes "ano".
    QString out;
    const QString parts = text.normalized(QString::NormalizationForm_D);
    out.reserve(parts.size());
    for (const QChar c : parts)
        if (c.category() != QChar::Mark_NonSpacing)
            out += c;
    return out.toCaseFolded();
}

// Puts the search in every combo box before it is first shown.
class Installer : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish)
            if (auto* box = qobject_cast<QComboBox*>(watched); box && !dynamic_cast<ComboSearch*>(box->view()))
                box->setView(new ComboSearch);
        return false;
    }
};

} // namespace

void ComboSearch::install()
{
    static Installer* installer = nullptr;
    // Without an application nothing is recorded, so a later call can still install.
    if (installer || !qApp)
        return;
    installer = new Installer;
    installer->setParent(qApp);
    qApp->installEventFilter(installer);
}

int ComboSearch::find(const QStringList& items, const QString& typed)
{
    const QString wanted = folded(typed);
    // Every item starts with an empty text, so the shortest would win.
    if (wanted.isEmpty())
        return -1;
    int best = -1;
    qsizetype best_size = 0;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString item = folded(items[i]);
        if (item == wanted)
            return int(i);
        // For "factura", "Factura de venta al contado" (27) is kept first, then "Factura de venta"
        // (16) replaces it.
        if (item.startsWith(wanted) && (best < 0 || item.size() < best_size)) {
            best = int(i);
            best_size = item.size();
        }
    }
    return best;
}

void ComboSearch::keyboardSearch(const QString& search)
{
    QAbstractItemModel* items = model();
    if (!items || search.isEmpty()) {
        typed_.clear();
        return;
    }
    const bool goes_on = since_.isValid() && since_.elapsed() <= QApplication::keyboardInputInterval();
    since_.restart();
    typed_ = goes_on ? typed_ + search : search;
    QStringList shown;
    const int rows = items->rowCount(rootIndex());
    for (int r = 0; r < rows; ++r)
        shown << items->index(r, modelColumn(), rootIndex()).data(Qt::DisplayRole).toString();
    int row = find(shown, typed_);
    // A key pressed again and again goes through the items that start with it.
    if (row < 0 && typed_.size() > 1 && typed_.count(typed_.back()) == typed_.size()) {
        const QString first = folded(typed_.left(1));
        // Starts after the current row and wraps: at row 4 of 5 it tries 0, 1, 2, 3, then 4
        // itself. With no rows the loop never reaches the modulo.
        for (int step = 1; step <= rows && row < 0; ++step) {
            const int r = (std::max(currentIndex().row(), 0) + step) % rows;
            if (folded(shown[r]).startsWith(first))
                row = r;
        }
    }
    if (row < 0)
        return;
    const QModelIndex found = items->index(row, modelColumn(), rootIndex());
    // A disabled match leaves the current item alone, but the typed text stays for the next key.
    if (found.flags() & Qt::ItemIsEnabled)
        setCurrentIndex(found);
}

} // namespace rt
