/*
 * Holds the list of properties that each type of drawn object accepts, and answers lookups against
 * it. The lists are built once, on first use, by joining shared groups with what is particular to
 * a type. Describe and Modify in DwProperties.cpp rely on these answers to tell an unknown
 * property from one that merely has no value.
 */
#include "dw/DwObject.h"

#include <QHash>
#include <QSet>

namespace rt {

namespace {

using Names = QSet<QString>;

const QHash<QString, Names>& table()
{
    // The static is filled by a lambda called at once and is const afterwards, so callers can
    // share the reference.
    static const QHash<QString, Names> t = [] {
        const Names placed = {"name", "type", "band", "x", "y", "width", "height", "visible", "tag", "pointer",
                              "moveable", "resizeable", "slideleft", "slideup", "accessiblename",
                              "accessibledescription"};
        const Names font = {"border", "color", "background.color", "background.mode", "font.face", "font.height",
                            "font.weight", "font.italic", "font.underline", "font.strikethrough", "font.charset",
                            "font.family", "font.pitch", "alignment"};
        const Names pen = {"pen.style", "pen.width", "pen.color", "background.mode", "background.color"};
        const Names brush = {"brush.hatch", "brush.color"};
        // These are partly column data and partly edit style settings. `set_column_data` checks
        // the edit style names against this group, so a new one has to be added here before Modify
        // accepts it.
        const Names column = {"id", "dbname", "coltype", "initial", "values", "validation", "validationmsg",
                              "format", "protect", "tabsequence", "key", "update", "edit.style", "edit.limit",
                              "edit.password", "edit.case", "edit.autoselect", "edit.focusrectangle", "edit.required",
                              "edit.nilisnull", "edit.displayonly", "edit.codetable", "editmask.mask",
                              "editmask.spin", "editmask.required", "dddw.name", "dddw.displaycolumn",
                              "dddw.datacolumn", "dddw.percentwidth", "dddw.lines", "dddw.limit", "dddw.allowedit",
                              "dddw.useasborder", "dddw.vscrollbar", "dddw.required", "ddlb.limit",
                              "ddlb.allowedit", "ddlb.useasborder", "ddlb.required", "checkbox.on", "checkbox.off",
                              "checkbox.text"};
        QHash<QString, Names> h;
        // height.autosize: the text wraps to the width and its band grows for the row.
        h["column"] = placed + font + column + Names{"height.autosize"};
        h["compute"] = placed + font + Names{"expression", "format", "coltype", "height.autosize"};
        h["text"] = placed + font + Names{"text", "height.autosize"};
        h["groupbox"] = placed + font + Names{"text"};
        h["button"] = placed + font + Names{"text", "filename", "action", "defaultpicture", "htextalign", "vtextalign"};
        h["picture"] = placed + Names{"border", "filename", "originalsize", "invert"};
        // A line is placed by its two end points, so it does not take the `placed` group with x,
        // y, width and height.
        h["line"] = Names{"name", "type", "band", "x1", "y1", "x2", "y2", "visible", "tag", "pointer", "moveable",
                          "resizeable", "slideleft", "slideup"} + pen;
        h["rectangle"] = placed + pen + brush;
        h["ellipse"] = placed + pen + brush;
        h["roundrectangle"] = placed + pen + brush + Names{"ellipseheight", "ellipsewidth"};
        return h;
    }();
    return t;
}

} // namespace

bool DwObject::knows(const QString& type, const QString& property)
{
    // The lookup is case-sensitive and the keys are lower-case, so callers must lower the type and
    // property first. An unknown type gives false and adds no entry.
    const auto it = table().find(type);
    return it != table().end() && it->contains(property);
}

bool DwObject::is_type(const QString& type) { return table().contains(type); }

} // namespace rt
