/*
 * Reads and changes a DataWindow definition through text requests, and works out property values
 * for a row. `describe` splits its request at blanks and answers each item on its own, using "!"
 * and "?" where there is no text to give. `modify` reads statements one after another and applies
 * each to the definition as it goes. Both find their target through `resolve`, which ties a name
 * or "#n" to column data, a drawn object or both. Error texts travel up as strings, and an empty
 * string means success.
 */
#include "dw/DwProperties.h"

#include "dw/DwBuffer.h"
#include "dw/DwDefinition.h"
#include "dw/DwFormat.h"
#include "dw/DwRowSource.h"
#include "dw/DwRowsContext.h"
#include "dw/expr/ExprParser.h"
#include "dw/expr/Expression.h"

#include <QMap>
#include <QRegularExpression>

#include <algorithm>

namespace rt {

namespace {

// "!" answers a request that is invalid or names something unknown; "?" answers a known property
// that has no value.
const QString kUnknown = QStringLiteral("!");
const QString kNoValue = QStringLiteral("?");

// The datawindow.* properties we keep, with what they answer when nobody set them.
const QMap<QString, QString>& datawindow_defaults()
{
    static const QMap<QString, QString> m = {
        {"color", "16777215"},         {"units", "0"},
        {"readonly", "no"},            {"zoom", "100"},
        {"print.preview", "no"},       {"print.preview.zoom", "100"},
        {"print.documentname", ""},    {"print.orientation", "0"},
        {"print.paper.size", "0"},     {"print.margin.left", "110"},
        {"print.margin.right", "110"}, {"print.margin.top", "96"},
        {"print.margin.bottom", "96"}, {"print.preview.rulers", "no"},
        {"export.pdf.method", "0"},    {"export.pdf.nativeoptions.customsize", "0"},
        {"print.copies", "1"},         {"print.collate", "yes"},
        {"print.page.range", ""},      {"print.scale", "100"},
    };
    return m;
}

bool is_band_property(const QString& p) { return p == QLatin1String("height") || p == QLatin1String("color"); }

// Splits "detail.height" or "header.1.height" into its band and property.
bool band_path(const DwDefinition& def, const QString& path, QString& band, QString& property)
{
    QStringList names = def.band_names();
    // Longer names go first because "header" is also the start of "header.1". "header.1.height"
    // must give band "header.1" and property "height", not band "header" and property "1.height".
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& b : names) {
        if (path.startsWith(b + u'.')) {
            band = b;
            property = path.mid(b.size() + 1);
            return true;
        }
    }
    return false;
}

QString yes_no(bool b) { return b ? QStringLiteral("yes") : QStringLiteral("no"); }

// Gives no value for other words, so that callers can refuse them instead of taking them as no.
std::optional<bool> read_yes_no(const QString& v)
{
    const QString t = v.trimmed().toLower();
    if (t == QLatin1String("yes") || t == QLatin1String("1") || t == QLatin1String("true"))
        return true;
    if (t == QLatin1String("no") || t == QLatin1String("0") || t == QLatin1String("false"))
        return false;
    return std::nullopt;
}

// A stored coltype wins. Otherwise the type comes from the computed expression, and where that is
// not to be had, or its type is not one of those listed, the answer is "number".
QString compute_coltype(const DwDefinition& def, const DwObject& o)
{
    if (o.properties.contains(QStringLiteral("coltype")))
        return o.properties.value(QStringLiteral("coltype"));
    const auto e = def.computed(o.name, nullptr);
    switch (e ? e->type() : ExprType::Any) {
    case ExprType::String: return QStringLiteral("char(255)");
    case ExprType::Date: return QStringLiteral("date");
    case ExprType::DateTime: return QStringLiteral("datetime");
    case ExprType::Time: return QStringLiteral("time");
    default: return QStringLiteral("number");
    }
}

// Where a request points: the column of "#n" or of a name, and its drawn object if any.
struct Target {
    int column = -1;
    const DwObject* object = nullptr;
};

Target resolve(const DwDefinition& def, const QString& name)
{
    Target t;
    if (name.startsWith(u'#')) {
        bool ok = false;
        const int n = name.mid(1).toInt(&ok);
        // Requests count columns from 1, while `column` is an index from 0. A number out of range
        // leaves the target empty, which callers report as unknown.
        if (!ok || n < 1 || n > def.column_count())
            return t;
        t.column = n - 1;
        t.object = def.column_object(t.column);
        return t;
    }
    t.object = def.object(name);
    // A drawn object that is not a column hides a column of the same name, so its properties do
    // not mix with the column's data. A column that is not drawn still resolves, with a null
    // object.
    if (!t.object || t.object->type == QLatin1String("column"))
        t.column = def.column_index(name);
    return t;
}

// Answers what belongs to the column's data, whether or not the column is drawn. When `handled`
// comes back false the caller goes on to the drawn object, so an empty answer with `handled` true
// is a real answer.
QString describe_column_data(const DwColumn& c, int index, const QString& p, bool* handled)
{
    *handled = true;
    auto or_none = [](const QString& v) { return v.isEmpty() ? kNoValue : v; };
    if (p == QLatin1String("id"))
        return QString::number(index + 1);
    if (p == QLatin1String("name"))
        return c.name;
    if (p == QLatin1String("type"))
        return QStringLiteral("column");
    if (p == QLatin1String("coltype"))
        return c.coltype();
    if (p == QLatin1String("dbname"))
        return c.dbname;
    if (p == QLatin1String("initial"))
        return or_none(c.initial);
    if (p == QLatin1String("values"))
        return or_none(c.values);
    if (p == QLatin1String("validation"))
        return or_none(c.validation);
    if (p == QLatin1String("validationmsg"))
        return or_none(c.validation_msg);
    if (p == QLatin1String("key"))
        return yes_no(c.key);
    if (p == QLatin1String("update"))
        return yes_no(c.updatable);
    // Edit style settings written by `set_column_data` are read back here. One that is not stored
    // falls through to the drawn object's properties.
    if (c.edit.contains(p))
        return c.edit.value(p);
    *handled = false;
    return {};
}

// Stands in for the rows when a request is evaluated without data: no rows, and a null Value for
// each item.
class EmptyRows : public ExprContext {
public:
    int row_count() const override { return 0; }
    Value item(int, int) const override { return {}; }
};

QString evaluate_request(const DwDefinition& def, const DwBuffer* data, const QString& inner, int current_row,
                         const DwProperties::View* view)
{
    // inner: 'expression', row
    int i = 0;
    const int n = int(inner.size());
    while (i < n && inner[i].isSpace())
        ++i;
    if (i >= n || (inner[i] != u'\'' && inner[i] != u'"'))
        return kUnknown;
    const QChar quote = inner[i++];
    QString text;
    bool closed = false;
    for (; i < n; ++i) {
        // A tilde takes the next character as it is, which lets the expression hold its own quote
        // mark. Unlike in `ModifyReader::value`, "~t" gives a plain "t" here.
        if (inner[i] == u'~' && i + 1 < n) {
            text += inner[++i];
            continue;
        }
        if (inner[i] == quote) {
            closed = true;
            ++i;
            break;
        }
        text += inner[i];
    }
    const QString rest = inner.mid(i).trimmed();
    // The row is required: a missing closing quote, comma or whole number makes the request
    // invalid.
    if (!closed || !rest.startsWith(u','))
        return kUnknown;
    bool ok = false;
    const int row = rest.mid(1).trimmed().toInt(&ok);
    if (!ok)
        return kUnknown;
    Expression e(text);
    if (!e.prepare(def))
        return kUnknown;
    // The rows of the view come first, then the buffer's own context, then no rows at all.
    // `current_row` matters only for the buffer's context.
    if (view && view->rows) {
        const Value v = e.evaluate(*view->rows, row);
        return v.is_null() ? QString() : DwFormat::plain(v);
    }
    EmptyRows none;
    // The context is held in a local because the evaluation below uses it by reference.
    const auto ctx = data ? data->context(current_row) : nullptr;
    const Value v = e.evaluate(ctx ? static_cast<const ExprContext&>(*ctx) : none, row);
    return v.is_null() ? QString() : DwFormat::plain(v);
}

QString describe_datawindow(const DwDefinition& def, const DwBuffer* data, const QString& p,
                            const DwProperties::View* view)
{
    if (p == QLatin1String("column.count"))
        return QString::number(def.column_count());
    if (p == QLatin1String("objects")) {
        QStringList names;
        for (const DwObject& o : def.objects)
            names += o.name;
        return names.join(u'\t');
    }
    if (p == QLatin1String("table.select"))
        return def.select;
    if (p == QLatin1String("table.filter"))
        return def.filter.isEmpty() ? kNoValue : def.filter;
    if (p == QLatin1String("table.sort"))
        return def.sort.isEmpty() ? kNoValue : def.sort;
    if (p == QLatin1String("table.update") || p == QLatin1String("table.updatetable"))
        return def.update_table.isEmpty() ? kNoValue : def.update_table;
    // With a view the page limits are its own. Without one the whole buffer counts as a single
    // page: 8 rows answer 1 and 8, and an empty or absent buffer answers 0 and 0.
    if (view && p == QLatin1String("firstrowonpage"))
        return QString::number(view->first_row_on_page);
    if (view && p == QLatin1String("lastrowonpage"))
        return QString::number(view->last_row_on_page);
    if (p == QLatin1String("firstrowonpage"))
        return QString::number(data && data->row_count() > 0 ? 1 : 0);
    if (p == QLatin1String("lastrowonpage"))
        return QString::number(data ? data->row_count() : 0);
    QString band, prop;
    // Band paths are tried before the general properties, so a name that starts with a band and a
    // point is answered here, even if only with "!".
    if (band_path(def, p, band, prop)) {
        if (!is_band_property(prop))
            return kUnknown;
        const QString v = def.bands.value(band).value(prop);
        return v.isEmpty() ? kNoValue : v;
    }
    // A value that was set wins over the default, even when it is empty.
    if (def.properties.contains(p))
        return def.properties.value(p);
    if (datawindow_defaults().contains(p))
        return datawindow_defaults().value(p);
    return kUnknown;
}

// Answers a single request. Column data is asked before the drawn object, and the object's fixed
// fields before its property map.
QString describe_one(const DwDefinition& def, const DwBuffer* data, const QString& request, int current_row,
                     const DwProperties::View* view)
{
    if (request.startsWith(QLatin1String("evaluate("), Qt::CaseInsensitive) && request.endsWith(u')'))
        return evaluate_request(def, data, request.mid(9, request.size() - 10), current_row, view);
    // Only the first point separates target and property, since property names may hold points
    // themselves, as in "b_1.background.color".
    const int dot = int(request.indexOf(u'.'));
    if (dot <= 0)
        return kUnknown;
    const QString target = request.left(dot);
    const QString p = request.mid(dot + 1).toLower();
    if (target.compare(QLatin1String("datawindow"), Qt::CaseInsensitive) == 0)
        return describe_datawindow(def, data, p, view);
    const Target t = resolve(def, target);
    if (t.column >= 0) {
        bool handled = false;
        const QString answer = describe_column_data(def.columns[t.column], t.column, p, &handled);
        if (handled)
            return answer;
    }
    if (!t.object)
        return t.column >= 0 && DwObject::knows(QStringLiteral("column"), p) ? kNoValue : kUnknown;
    const DwObject& o = *t.object;
    if (p == QLatin1String("name"))
        return o.name;
    if (p == QLatin1String("type"))
        return o.type;
    if (p == QLatin1String("band"))
        return o.band;
    if (o.type == QLatin1String("compute") && p == QLatin1String("coltype"))
        return compute_coltype(def, o);
    if (!o.knows(p))
        return kUnknown;
    // The type knows the property by now, so its absence from the map means that nobody set it.
    const auto it = o.properties.constFind(p);
    return it == o.properties.constEnd() ? kNoValue : *it;
}

// Splits at blanks that lie outside quotes and parentheses, so "evaluate('a b', 1) b_1.x" gives
// two items. Quotes and tildes stay in the items because `evaluate_request` decodes them later.
QStringList split_requests(const QString& r)
{
    QStringList items;
    QString cur;
    int depth = 0;
    QChar quote;
    for (int i = 0; i < r.size(); ++i) {
        const QChar c = r[i];
        if (!quote.isNull()) {
            cur += c;
            // Inside quotes the character after a tilde is copied unseen, so an escaped quote mark
            // does not end the quoted part.
            if (c == u'~' && i + 1 < r.size())
                cur += r[++i];
            else if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"')
            quote = c;
        else if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        // A stray closing parenthesis takes the depth below zero, and blanks go on splitting at
        // that depth.
        if (c.isSpace() && depth <= 0) {
            if (!cur.isEmpty())
                items += cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    if (!cur.isEmpty())
        items += cur;
    return items;
}

// Reads Modify's text: names, "=" and values.
class ModifyReader {
public:
    // Keeps a reference to the text, not a copy, so the text must outlive the reader.
    explicit ModifyReader(const QString& text) : t_(text) {}

    // The caller reads this position to remember where a statement began and to report errors
    // there.
    int pos = 0;
    bool at_end()
    {
        skip();
        return pos >= t_.size();
    }
    void skip()
    {
        while (pos < t_.size() && t_[pos].isSpace())
            ++pos;
    }
    // Blanks are skipped even when the character does not match, so after a failure `pos` stands
    // on what was found instead.
    bool take(QChar c)
    {
        skip();
        if (pos < t_.size() && t_[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
    // An empty result means that no name starts here, and `pos` stays there; callers must test for
    // it, or their loops would not advance.
    QString name()
    {
        skip();
        const int start = pos;
        while (pos < t_.size() && (t_[pos].isLetterOrNumber() || QStringLiteral("_#.$%-").contains(t_[pos])))
            ++pos;
        return t_.mid(start, pos - start);
    }
    // A quoted value (tilde escapes decoded) or a bare one up to a blank or `stop`.
    std::optional<QString> value(QChar stop = QChar())
    {
        skip();
        if (pos >= t_.size())
            return std::nullopt;
        const QChar q = t_[pos];
        if (q == u'\'' || q == u'"') {
            QString out;
            for (++pos; pos < t_.size(); ++pos) {
                const QChar c = t_[pos];
                if (c == u'~' && pos + 1 < t_.size()) {
                    const QChar e = t_[++pos];
                    // Decoding "~t" to a tab is what lets Modify write conditional values, since
                    // the tab parts the default from the expression: "0~t1" is stored as "0", a
                    // tab and "1".
                    out += e == u't' ? QChar(u'\t') : e == u'n' ? QChar(u'\n') : e == u'r' ? QChar(u'\r') : e;
                    continue;
                }
                if (c == q) {
                    ++pos;
                    return out;
                }
                out += c;
            }
            return std::nullopt;
        }
        const int start = pos;
        // `stop` lets a bare value end at the parenthesis that closes a create, as in "x=10)". The
        // default null character leaves blanks as the usual end.
        while (pos < t_.size() && !t_[pos].isSpace() && t_[pos] != stop)
            ++pos;
        return t_.mid(start, pos - start);
    }
    QString error_at(int at, const QString& message) const
    {
        const int line = int(t_.left(at).count(u'\n')) + 1;
        const int column = at - int(t_.lastIndexOf(u'\n', at - 1));
        return QStringLiteral("Línea %1 columna %2: %3").arg(line).arg(column).arg(message);
    }

private:
    const QString& t_;
};

// A conditional value must hold an expression that prepares; "" when the value is fine.
QString check_conditional(const DwDefinition& def, const QString& value)
{
    const int tab = int(value.indexOf(u'\t'));
    if (tab < 0)
        return {};
    QString problem;
    // Only the part after the tab is checked here; the default before it is taken as it is.
    if (!def.property_expression(value.mid(tab + 1).trimmed(), &problem))
        return QStringLiteral("la expresión no vale: ") + problem;
    return {};
}

// The print settings that printing reads as numbers or lists; "" when `value` is fine.
QString check_print_setting(const QString& p, const QString& value)
{
    auto whole = [&value](int low, int high) {
        bool ok = false;
        const int n = value.trimmed().toInt(&ok);
        return ok && n >= low && n <= high;
    };
    auto refuse = [&value, &p](const QString& wanted) {
        return QStringLiteral("«%1» no vale para «datawindow.%2»: %3").arg(value, p, wanted);
    };
    if (p == QLatin1String("print.copies") && !whole(1, 999))
        return refuse(QStringLiteral("se espera un número de copias de 1 a 999"));
    if (p == QLatin1String("print.scale") && !whole(10, 400))
        return refuse(QStringLiteral("se espera un porcentaje de 10 a 400"));
    if (p == QLatin1String("print.orientation") && !whole(0, 2))
        return refuse(QStringLiteral("se espera 0, 1 (horizontal) o 2 (vertical)"));
    if (p == QLatin1String("print.paper.size") && !whole(0, 255))
        return refuse(QStringLiteral("se espera el código de un papel"));
    if (p == QLatin1String("print.collate") && !read_yes_no(value))
        return refuse(QStringLiteral("se espera yes o no"));
    if (p == QLatin1String("print.page.range")) {
        // The outer group is optional, so an empty or blank list passes. "1-3,5" matches as a
        // range followed by a single page.
        static const QRegularExpression range(QStringLiteral("^\\s*(\\d+\\s*(-\\s*\\d+\\s*)?(,\\s*\\d+\\s*(-\\s*\\d+\\s*)?)*)?$"));
        if (!range.match(value).hasMatch())
            return refuse(QStringLiteral("se esperan páginas como «1-3,5»"));
    }
    return {};
}

// Expects `p` in lower case. A value is checked before it is stored, so a refused one leaves the
// definition as it was.
QString set_datawindow(DwDefinition& def, const QString& p, const QString& value)
{
    if (p == QLatin1String("table.filter")) {
        // A blank filter is stored without preparing it, which is how a filter is removed.
        if (!value.trimmed().isEmpty()) {
            Expression e(value);
            if (!e.prepare(def))
                return QStringLiteral("el filtro no vale: ") + e.error().text();
        }
        def.filter = value;
        return {};
    }
    if (p == QLatin1String("table.sort")) {
        ExprParser parser(value);
        auto keys = parser.parse_sort();
        if (parser.failed())
            return QStringLiteral("el orden no vale: ") +
                   Expression::Error{parser.error_position(), parser.error_message()}.text();
        // Parsing proves only the form of the sort. Each key is also prepared against the
        // definition, which catches expressions that parse but do not fit it.
        for (auto& k : keys) {
            Expression e = Expression::from_node(value, std::move(k.node));
            if (!e.prepare(def))
                return QStringLiteral("el orden no vale: ") + e.error().text();
        }
        def.sort = value;
        return {};
    }
    if (p == QLatin1String("table.select")) {
        // A reader in code gave the old SELECT's rows; the new one is read as it is.
        def.select = value;
        def.row_source.reset();
        return {};
    }
    if (p == QLatin1String("table.update") || p == QLatin1String("table.updatetable")) {
        def.update_table = value;
        return {};
    }
    if (p == QLatin1String("column.count") || p == QLatin1String("objects") ||
        p == QLatin1String("firstrowonpage") || p == QLatin1String("lastrowonpage"))
        return QStringLiteral("la propiedad «datawindow.%1» solo se puede leer").arg(p);
    QString band, prop;
    if (band_path(def, p, band, prop)) {
        if (!is_band_property(prop))
            return QStringLiteral("la banda «%1» no tiene la propiedad «%2»").arg(band, prop);
        def.bands[band][prop] = value;
        return {};
    }
    if (!datawindow_defaults().contains(p))
        return QStringLiteral("no existe la propiedad «datawindow.%1»").arg(p);
    if (const QString problem = check_print_setting(p, value); !problem.isEmpty())
        return problem;
    def.properties[p] = value;
    return {};
}

// Writes what belongs to the column's data. `handled` stays true for refused values too, so that
// `set_property` returns the problem instead of trying the drawn object.
QString set_column_data(DwColumn& c, const QString& p, const QString& value, bool* handled)
{
    *handled = true;
    if (p == QLatin1String("initial"))
        c.initial = value;
    else if (p == QLatin1String("values"))
        c.values = value;
    else if (p == QLatin1String("validation"))
        c.validation = value;
    else if (p == QLatin1String("validationmsg"))
        c.validation_msg = value;
    else if (p == QLatin1String("dbname"))
        c.dbname = value;
    else if (p == QLatin1String("key") || p == QLatin1String("update")) {
        const auto b = read_yes_no(value);
        if (!b)
            return QStringLiteral("«%1» no es yes ni no").arg(value);
        (p == QLatin1String("key") ? c.key : c.updatable) = *b;
    } else if (p == QLatin1String("id") || p == QLatin1String("coltype") || p == QLatin1String("name") ||
               p == QLatin1String("type")) {
        return QStringLiteral("la propiedad «%1» solo se puede leer").arg(p);
    } else if (p.startsWith(QLatin1String("edit.")) || p.startsWith(QLatin1String("editmask.")) ||
               p.startsWith(QLatin1String("dddw.")) || p.startsWith(QLatin1String("ddlb.")) ||
               p.startsWith(QLatin1String("checkbox."))) {
        // The prefix only says which family the name belongs to; the list in `DwObject` decides
        // whether the property exists.
        if (!DwObject::knows(QStringLiteral("column"), p))
            return QStringLiteral("la columna «%1» no tiene la propiedad «%2»").arg(c.name, p);
        c.edit[p] = value;
    } else {
        *handled = false;
    }
    return {};
}

// Applies one "object.property=value". Column data comes first, then the drawn object, whose
// checks all run before the value is stored.
QString set_property(DwDefinition& def, const QString& target, const QString& property, const QString& value)
{
    const QString p = property.toLower();
    if (target.compare(QLatin1String("datawindow"), Qt::CaseInsensitive) == 0)
        return set_datawindow(def, p, value);
    const Target t = resolve(def, target);
    if (!t.object && t.column < 0)
        return QStringLiteral("no existe el objeto «%1»").arg(target);
    if (t.column >= 0) {
        bool handled = false;
        const QString problem = set_column_data(def.columns[t.column], p, value, &handled);
        if (handled)
            return problem;
        // Column data can be changed without a drawn column, but what remains from here on needs
        // an object to hold it.
        if (!t.object)
            return QStringLiteral("la columna «%1» no está dibujada").arg(def.columns[t.column].name);
    }
    // `Target` holds a const pointer, so the object is looked up again by name to get one that can
    // be changed.
    DwObject& o = *def.object(t.object->name);
    if (p == QLatin1String("name") || p == QLatin1String("type"))
        return QStringLiteral("la propiedad «%1» solo se puede leer").arg(p);
    if (p == QLatin1String("band")) {
        // Band names are kept in lower case, so the value is lowered both for the test and for
        // storing.
        if (!def.bands.contains(value.toLower()))
            return QStringLiteral("no existe la banda «%1»").arg(value);
        o.band = value.toLower();
        return {};
    }
    if (!o.knows(p))
        return QStringLiteral("el objeto «%1» no tiene la propiedad «%2»").arg(o.name, p);
    // A compute's expression is prepared as a whole, in addition to the check for a conditional
    // part after a tab.
    if (o.type == QLatin1String("compute") && p == QLatin1String("expression")) {
        Expression e(value);
        if (!e.prepare(def))
            return QStringLiteral("la expresión no vale: ") + e.error().text();
    }
    const QString problem = check_conditional(def, value);
    if (!problem.isEmpty())
        return problem;
    o.properties[p] = value;
    return {};
}

// Takes its own copy of the attributes, because name and band are taken out of it and what is left
// must be properties of the type. The object joins the definition in the last step, so a failed
// check adds nothing.
QString create_object(DwDefinition& def, const QString& type_text, QMap<QString, QString> attributes)
{
    const QString type = type_text.toLower();
    if (!DwObject::is_type(type))
        return QStringLiteral("no se puede crear un objeto «%1»").arg(type_text);
    DwObject o;
    o.type = type;
    o.name = attributes.take(QStringLiteral("name"));
    o.band = attributes.take(QStringLiteral("band")).toLower();
    if (o.band.isEmpty())
        o.band = QStringLiteral("detail");
    if (!def.bands.contains(o.band))
        return QStringLiteral("no existe la banda «%1»").arg(o.band);
    if (o.name.isEmpty())
        for (int k = int(def.objects.size()) + 1; o.name.isEmpty() || def.object(o.name); ++k)
            o.name = QStringLiteral("obj_%1").arg(k);
    if (def.object(o.name))
        return QStringLiteral("ya existe un objeto «%1»").arg(o.name);
    // A drawn column is tied to its data by name alone, so the name must be that of an existing
    // column.
    if (type == QLatin1String("column") && def.column_index(o.name) < 0)
        return QStringLiteral("no existe la columna «%1»").arg(o.name);
    for (auto it = attributes.begin(); it != attributes.end(); ++it) {
        if (!o.knows(it.key()))
            return QStringLiteral("un objeto «%1» no tiene la propiedad «%2»").arg(type, it.key());
        const QString problem = check_conditional(def, it.value());
        if (!problem.isEmpty())
            return problem;
    }
    o.properties = attributes;
    if (type == QLatin1String("compute")) {
        Expression e(o.properties.value(QStringLiteral("expression")));
        if (!e.prepare(def))
            return QStringLiteral("la expresión no vale: ") + e.error().text();
    }
    def.objects.push_back(o);
    return {};
}

// Removes the first drawn object with that name, in whatever case it is written. Column data stays
// in the definition, so a destroyed column can still be described or created again.
QString destroy_object(DwDefinition& def, const QString& name)
{
    const auto it = std::find_if(def.objects.begin(), def.objects.end(), [&name](const DwObject& o) {
        return o.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (it == def.objects.end())
        return QStringLiteral("no existe el objeto «%1»").arg(name);
    def.objects.erase(it);
    return {};
}

} // namespace

QString DwProperties::describe(const DwDefinition& def, const DwBuffer* data, const QString& request, int current_row)
{
    // Answers are joined by newlines in the order of the requests, and invalid ones keep their
    // place as "!".
    QStringList answers;
    for (const QString& r : split_requests(request))
        answers += describe_one(def, data, r, current_row, nullptr);
    return answers.join(u'\n');
}

QString DwProperties::describe(const DwDefinition& def, const DwBuffer* data, const QString& request, int current_row,
                               const View& view)
{
    // Differs from the overload above in passing the view, which supplies page limits and, if it
    // has them, the rows for evaluate.
    QStringList answers;
    for (const QString& r : split_requests(request))
        answers += describe_one(def, data, r, current_row, &view);
    return answers.join(u'\n');
}

// Statements take effect one by one and reading stops at the first error, so changes made by
// earlier statements remain in the definition.
QString DwProperties::modify(DwDefinition& def, const QString& request)
{
    ModifyReader in(request);
    while (!in.at_end()) {
        const int start = in.pos;
        const QString word = in.name();
        if (word.isEmpty())
            return in.error_at(start, QStringLiteral("sintaxis incorrecta"));
        QString problem;
        if (word.compare(QLatin1String("create"), Qt::CaseInsensitive) == 0) {
            const QString type = in.name();
            if (type.isEmpty() || !in.take(u'('))
                return in.error_at(in.pos, QStringLiteral("se esperaba el tipo del objeto y «(»"));
            QMap<QString, QString> attributes;
            while (!in.take(u')')) {
                // The position is saved before the name is read so that an error points at the
                // start of the attribute, not at where reading stopped.
                const int at = in.pos;
                const QString key = in.name().toLower();
                if (key.isEmpty() || !in.take(u'='))
                    return in.error_at(at, QStringLiteral("se esperaba propiedad=valor"));
                const auto v = in.value(u')');
                if (!v)
                    return in.error_at(at, QStringLiteral("falta el valor de «%1»").arg(key));
                // Keys are lowered to match the property lists, and a repeated attribute keeps its
                // last value.
                attributes[key] = *v;
                // Text that ends before the closing parenthesis is caught here, with a clearer
                // message than a missing property would give.
                if (in.at_end())
                    return in.error_at(in.pos, QStringLiteral("falta cerrar el paréntesis"));
            }
            problem = create_object(def, type, attributes);
        } else if (word.compare(QLatin1String("destroy"), Qt::CaseInsensitive) == 0) {
            QString name = in.name();
            // The word "column" after destroy is optional, so "destroy column b_1" and "destroy
            // b_1" do the same.
            if (name.compare(QLatin1String("column"), Qt::CaseInsensitive) == 0)
                name = in.name();
            if (name.isEmpty())
                return in.error_at(in.pos, QStringLiteral("falta el nombre del objeto"));
            problem = destroy_object(def, name);
        } else {
            const int dot = int(word.indexOf(u'.'));
            // The point needs text on both sides: ".x" and "b_1." are refused.
            if (dot <= 0 || dot == word.size() - 1)
                return in.error_at(start, QStringLiteral("se esperaba objeto.propiedad en lugar de «%1»").arg(word));
            if (!in.take(u'='))
                return in.error_at(in.pos, QStringLiteral("se esperaba «=» después de «%1»").arg(word));
            const auto v = in.value();
            if (!v)
                return in.error_at(in.pos, QStringLiteral("falta el valor de «%1» o no se cierran sus comillas").arg(word));
            // The first point ends the object's name, so "datawindow.header.1.height" passes
            // "header.1.height" on as the property.
            problem = set_property(def, word.left(dot), word.mid(dot + 1), *v);
        }
        if (!problem.isEmpty())
            return in.error_at(start, problem);
    }
    return {};
}

// Works out a property for one row. A plain value is returned trimmed; for a conditional one the
// part before the tab is used when the expression cannot be prepared or gives null.
QString DwProperties::value_at(const DwDefinition& def, const DwObject& object, const QString& property,
                               const ExprContext& ctx, int row)
{
    const QString raw = object.properties.value(property.toLower());
    const int tab = int(raw.indexOf(u'\t'));
    if (tab < 0)
        return raw.trimmed();
    const QString fallback = raw.left(tab).trimmed();
    const auto e = def.property_expression(raw.mid(tab + 1).trimmed());
    if (!e)
        return fallback;
    const Value v = e->evaluate(ctx, row);
    if (v.is_null())
        return fallback;
    // Truth values become "1" and "0", so an expression such as "b_1 > 0" can drive a property
    // that is read as a number.
    if (v.type() == Value::Type::Boolean)
        return *v.to_bool() ? QStringLiteral("1") : QStringLiteral("0");
    return DwFormat::plain(v);
}

} // namespace rt
