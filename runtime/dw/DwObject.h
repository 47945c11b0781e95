#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace rt {

// One drawn object of a DataWindow definition: a column, text, computed field, line,
// rectangle, round rectangle, button, picture or group box, in a band. Its properties are kept
// as the runtime's texts, by lower-case name ("x", "background.color", "pen.width"); a value
// may be "default<TAB>expression", evaluated per row.
class DwObject {
public:
    QString type; // "column", "compute", "text", "line", "rectangle", "roundrectangle", ...
    QString name;
    QString band; // "header", "detail", "summary", "footer", "header.1", "trailer.1"
    QMap<QString, QString> properties;

    // Whether objects of `type` have the property (Describe answers "!" for the others).
    static bool knows(const QString& type, const QString& property);
    static bool is_type(const QString& type);
    bool knows(const QString& property) const { return knows(type, property); }
};

} // namespace rt
