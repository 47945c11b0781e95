#pragma once

#include "core/Value.h"

#include <QList>
#include <QString>

#include <optional>

namespace rt {

// A column's code table, "shown<TAB>data/shown<TAB>data": what a drop-down list shows and
// what the column stores. Data values compare as text, as the runtime compares them.
class DwCodeTable {
public:
    struct Entry {
        QString shown;
        QString data;
    };

    explicit DwCodeTable(const QString& values);

    const QList<Entry>& entries() const { return entries_; }
    bool is_empty() const { return entries_.isEmpty(); }
    std::optional<QString> display_of(const Value& data) const;
    std::optional<QString> data_of(const QString& shown) const;

private:
    QList<Entry> entries_;
};

} // namespace rt
