#pragma once

#include "core/Value.h"
#include "dw/expr/ExprType.h"

#include <QMap>
#include <QString>

#include <optional>

namespace rt {

// One column of a DataWindow definition: its data (name, database name, type, key and update
// flags, initial value, code table, validation) and its edit style. Where it is drawn is the
// business of its column object.
class DwColumn {
public:
    enum class Kind { Char, Decimal, Number, Long, Int, Real, Date, DateTime, Time };

    QString name;
    QString dbname;  // "table.column" as the database knows it
    Kind kind = Kind::Char;
    int length = 0;  // char(n)
    int scale = 0;   // decimal(s)
    bool key = false;
    bool updatable = false;
    QString initial;  // as Modify sets it; empty: new rows start null
    QString values;   // code table "shown\tdata/shown\tdata"
    QString validation;
    QString validation_msg;
    QMap<QString, QString> edit; // edit style properties by lower-case name: "edit.style", "dddw.name"...

    // The runtime's type text: "char(20)", "decimal(2)", "number", "long", "date"...
    QString coltype() const;
    // Reads a type text; false when it names no type.
    bool set_coltype(const QString& text);
    ExprType expr_type() const;
    bool is_numeric() const { return kind != Kind::Char && kind != Kind::Date && kind != Kind::DateTime && kind != Kind::Time; }

    // `v` in this column's type, or nullopt when it does not convert without loss of meaning
    // (text into a number column, a fraction into an integer column...). Null stays null.
    std::optional<Value> coerce(const Value& v) const;
    // Whether coerce() would give `v` back as it is (the usual case of a retrieved item).
    bool takes_as_is(const Value& v) const;
    // The value a new row starts with.
    Value initial_value() const;
    // The column name without its table ("cuentas.nombre" -> "nombre").
    QString db_column() const;
    QString db_table() const;
};

} // namespace rt
