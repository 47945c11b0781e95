#pragma once

#include <QString>

namespace rt {

class DwBuffer;
class DwDefinition;
class DwObject;
class ExprContext;

// Describe and Modify over a DataWindow definition, with the runtime's answers.
//
// Describe takes a list of requests separated by blanks ("datawindow.color l_inferior.x1
// #3.coltype Evaluate('max(ano)', 1)") and answers them one per line: the value as text, "!"
// for an object or property that does not exist or an expression that cannot be evaluated,
// "?" for a property the object has but no value was given for.
//
// Modify takes settings ("obj.prop=value", with the value quoted as '...' or "..." and the
// tilde escapes, or bare up to the next blank), "create <type>(prop=value ...)" and
// "destroy [column] name", and applies them in order. It answers "" when all went in, or the
// error of the first that did not ("Línea 1 columna 12: ..."); a setting that is refused
// changes nothing. A value "default<TAB>expression" makes the property conditional: the
// expression must prepare against the definition or the setting is refused.
class DwProperties {
public:
    static QString describe(const DwDefinition& def, const DwBuffer* data, const QString& request,
                            int current_row = 0);
    // What a control that shows the rows adds to Describe: Evaluate() runs over `rows`, which
    // knows the pages, and datawindow.firstrowonpage/lastrowonpage answer the rows shown.
    struct View {
        const ExprContext* rows = nullptr;
        int first_row_on_page = 0;
        int last_row_on_page = 0;
    };
    static QString describe(const DwDefinition& def, const DwBuffer* data, const QString& request, int current_row,
                            const View& view);
    static QString modify(DwDefinition& def, const QString& request);

    // An object's property at a row: the stored value, or for a conditional one the
    // expression's result (the default when it is null or cannot be evaluated).
    static QString value_at(const DwDefinition& def, const DwObject& object, const QString& property,
                            const ExprContext& ctx, int row);
};

} // namespace rt
