#pragma once

#include "core/Value.h"
#include "win/UserObject.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// A small stand-in for a DataWindow control, for the dialogs until the real control is done:
// rows of named columns (names without regard to case), a current row, and the few Modify
// properties the dialogs use ("datawindow.color", "<column>.color", "<column>.width"). Each
// descendant draws its rows with plain widgets and fires the control's events by name on
// itself ("clicked" and "buttonclicked" with the row and the object's name), which its holder
// hears through set_script.
class u_dw_basico : public rt::UserObject {
public:
    u_dw_basico(const QStringList& columnas, QWidget* widget);

    // Appends a row (before == 0) or inserts it before row `before`; answers its number.
    int insert_row(int before = 0);
    int row_count() const { return static_cast<int>(filas_.size()); }
    // 1, or -1 when the row or the column does not exist.
    int set_item(int fila, const QString& columna, const rt::Value& valor);
    rt::Value get_item(int fila, const QString& columna) const;
    // The item as text; null gives a null QString.
    QString get_item_string(int fila, const QString& columna) const;
    int get_row() const { return fila_actual_; }
    // 1, or -1 when there is no such row.
    int set_row(int fila);

    // "name.property=value" pairs separated by blanks; values may stand in single or double
    // quotes. Answers "" or the text of the first error.
    QString modify(const QString& expresion);
    // A property's value, "?" when it has none and "!" for an unknown object.
    QString describe(const QString& propiedad) const;

    int column_index(const QString& columna) const;
    const QStringList& columns() const { return columnas_; }

protected:
    // What the descendant draws again.
    virtual void on_item_changed(int /*fila*/, int /*columna*/) {}
    virtual void on_rows_changed() {}
    virtual void on_row_focus_changed() {}
    virtual void on_property_changed(const QString& /*objeto*/, const QString& /*propiedad*/) {}

    // Colour value of a "color" property, or -1 when none was set.
    std::int32_t colour_of(const QString& objeto) const;
    // Fires "clicked" or "buttonclicked" on the control, as the user's click does.
    void fire_click(int fila, const QString& objeto, bool boton);

private:
    QStringList columnas_;
    QList<QList<rt::Value>> filas_;
    QHash<QString, QString> propiedades_; // "object.property" in lower case
    int fila_actual_ = 0;
};
