#pragma once

#include "dialogs/u_dw_basico.h"

class QLabel;
class QScrollArea;

// One string column of row 1 shown as read-only text: the title and message of the boxes and
// the title of the option chooser. A text longer than the control scrolls; none is cut off.
class u_dw_texto : public u_dw_basico {
public:
    explicit u_dw_texto(const QString& columna, bool negrita = false);

    QLabel* etiqueta() const { return etiqueta_; }
    // The text as shown (a null item shows as empty).
    QString texto() const;

protected:
    void on_item_changed(int fila, int columna) override;
    void on_rows_changed() override;
    void on_property_changed(const QString& objeto, const QString& propiedad) override;

private:
    void mostrar();

    QScrollArea* area_;
    QLabel* etiqueta_;
};
