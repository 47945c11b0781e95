#pragma once

#include "dialogs/u_dw_basico.h"

class QTreeWidget;

// The news list of the news panel: columns "texto" (an item's title), "grupo", "descripcion"
// and "link" (its web address), the first three shown. A click fires "clicked" with the row
// and the column's name; a double-click fires "doubleclicked" with the row, or row 0 away from
// every row. Column widths follow "<column>.width" in the runtime's units.
class u_dw_noticias : public u_dw_basico {
public:
    u_dw_noticias();

    QTreeWidget* lista() const { return lista_; }
    // Column width in whole units as last set by Modify, or -1.
    int column_width(const QString& columna) const;

protected:
    void on_item_changed(int fila, int columna) override;
    void on_rows_changed() override;
    void on_property_changed(const QString& objeto, const QString& propiedad) override;

private:
    QTreeWidget* lista_;
};
