#pragma once

#include <QElapsedTimer>
#include <QListView>
#include <QStringList>

namespace rt {

// The keyboard search of a drop-down list, closed or open. Letters typed in quick succession
// make one name; the item of exactly that name wins, else the shortest item that starts with
// it, the first in the list among equals; case and accents do not count. Qt's own search takes
// the first item that starts with the text: "Factura de venta" chose "Factura de venta al
// contado", listed before it.
class ComboSearch : public QListView {
public:
    // Every combo box of the program searches this way once this has run.
    static void install();
    // The row of `items` that `typed` names, as above; -1 when no item starts with it.
    static int find(const QStringList& items, const QString& typed);

    void keyboardSearch(const QString& search) override;

private:
    QString typed_;
    QElapsedTimer since_;
};

} // namespace rt
