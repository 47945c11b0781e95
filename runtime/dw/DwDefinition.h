#pragma once

#include "dw/DwColumn.h"
#include "dw/DwObject.h"
#include "dw/expr/ExprScope.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace rt {

class Expression;
class DwRowSource;

// A DataWindow object: what it retrieves and updates, its columns, bands, groups and drawn
// objects. Our own format is one JSON file per object under quarzext/datawindows/, compiled
// into the resources as ":/datawindows/<name>.json":
//
//   {
//     "name": "d_cuentas",
//     "style": "grid",                                  grid | tabular | freeform
//     "datawindow": { "color": "16777215" },           further datawindow.* properties
//     "table": {
//       "select": "SELECT ... WHERE idf_empresa = :empresa",
//       "arguments": [ { "name": "empresa", "type": "string" } ],
//       "update": "cuentas", "where": "key",           key | key_and_modified
//       "sort": "id_cuenta A", "filter": ""
//     },
//     "columns": [ { "name": "id_cuenta", "dbname": "cuentas.id_cuenta", "type": "char(20)",
//                    "key": true, "update": true, "initial": "", "values": "Sí\tS/No\tN",
//                    "validation": "", "validationmsg": "",
//                    "edit": { "style": "dddw", "dddw.name": "d_tipos", ... } } ],
//     "bands": { "header": { "height": 80 }, "detail": { "height": 72 }, ... },
//     "groups": [ { "by": [ "clasificacion" ], "header.height": 60, "trailer.height": 60,
//                   "newpage": "yes", "resetpagecount": "yes", "header.repeat": "yes" } ],
//                  (newpage: each group begins a page; resetpagecount: page() and pagecount() of
//                  the group's pages count them alone; header.repeat: the group's header band
//                  again at the top of every page the group goes on to)
//     "objects": [ { "type": "text", "name": "t_id_cuenta", "band": "header", "x": 5, "y": 4,
//                    "width": 300, "height": 64, "text": "Cuenta" }, ... ]
//                  (a column's display format is a property of its column object; "height.autosize":
//                  "yes" on a column, computed field or text of a band between the page's header
//                  and footer wraps its text to its width, and the band grows for the row)
//   }
//
// A program holds one parsed prototype per name and gives every control its own copy, since
// Modify changes the copy it works on.
class DwDefinition : public ExprScope {
public:
    struct Argument {
        QString name;
        QString type; // string, number, decimal, long, date, datetime, time
    };
    struct Group {
        QStringList by; // break column names
        bool newpage = false;         // each group begins a page
        bool reset_page_count = false; // page() and pagecount() count the group's own pages
    };
    enum class WhereMode { Key, KeyAndModified };
    // A result column of a SELECT, for the definition made from SQL.
    struct SourceColumn {
        QString name;
        QString table;
        QString field;
        DwColumn::Kind kind = DwColumn::Kind::Char;
        int length = 0;
        int scale = 0;
    };

    DwDefinition();
    ~DwDefinition() override;
    DwDefinition(const DwDefinition& other);
    DwDefinition& operator=(const DwDefinition&) = delete;

    QString name;
    QString style = QStringLiteral("grid");
    QString select;
    QList<Argument> arguments;
    QString update_table;
    WhereMode where_mode = WhereMode::Key;
    QString sort;
    QString filter;
    QList<DwColumn> columns;
    QList<Group> groups;
    QMap<QString, QMap<QString, QString>> bands; // band name -> property -> value
    std::vector<DwObject> objects;
    QMap<QString, QString> properties; // further datawindow.* properties, lower-case
    // Reads the rows instead of the SELECT, when set.
    std::shared_ptr<const DwRowSource> row_source;

    // Reads a definition; null with `error` when the text is not one.
    static std::shared_ptr<DwDefinition> from_json(const QByteArray& json, QString* error = nullptr);
    // A grid over the result columns of a SELECT (the SQL console, dynamic DataWindows).
    static std::shared_ptr<DwDefinition> from_columns(const QString& select, const QList<SourceColumn>& columns);
    // A fresh copy of the named definition: a registered source first, then the resource
    // ":/datawindows/<name>.json". Null with `error` when there is none or it does not read.
    static std::shared_ptr<DwDefinition> load(const QString& name, QString* error = nullptr);
    // Makes `json` the source of `name` (libraries may register definitions from code).
    static void register_source(const QString& name, const QByteArray& json);

    std::shared_ptr<DwDefinition> clone() const { return std::make_shared<DwDefinition>(*this); }

    // ExprScope
    int column_index(QStringView name) const override;
    ExprType column_type(int index) const override;
    std::shared_ptr<const Expression> computed(QStringView name, QString* error) const override;
    int group_count() const override { return int(groups.size()); }

    int column_count() const { return int(columns.size()); }
    DwObject* object(QStringView name);
    const DwObject* object(QStringView name) const;
    // The drawn object of column `index`, if it has one.
    const DwObject* column_object(int index) const;
    QList<int> group_columns(int level) const; // 1-based level
    QStringList band_names() const;
    // The prepared expression of a conditional property text ("default<TAB>expression"), kept
    // per text; null with `error` when the expression does not prepare.
    std::shared_ptr<const Expression> property_expression(const QString& expression, QString* error = nullptr) const;

private:
    bool check(QString* error) const;

    struct Prepared {
        QString text;
        std::shared_ptr<const Expression> expression;
    };
    mutable QHash<QString, Prepared> computed_;
    mutable QHash<QString, std::shared_ptr<const Expression>> conditions_;
    mutable QSet<QString> preparing_;
};

} // namespace rt
