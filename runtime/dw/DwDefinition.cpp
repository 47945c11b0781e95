/*
 * Turns JSON text or a list of SELECT result columns into a DwDefinition and answers the lookups
 * that expressions make against it. load() takes the prototype already parsed under the
 * lower-cased name, or else finds the source, has from_json() fill and check() a definition,
 * stores it and hands out a clone. Computed fields, filter, sort and conditional properties are
 * prepared with the definition itself as their scope, so they resolve names through column_index()
 * and computed(). Prepared expressions are kept in mutable members, which means that even const
 * calls change state. from_columns() builds its grid directly, without going through check().
 */
#include "dw/DwDefinition.h"

#include "dw/expr/ExprParser.h"
#include "dw/expr/Expression.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace rt {

namespace {

// Reads a flag after json_text(), which turns a JSON true into "1": "yes", " YES ", 1 and true all
// count as set, anything else, empty included, as not set.
bool is_yes(const QString& v)
{
    const QString t = v.trimmed().toLower();
    return t == QLatin1String("yes") || t == QLatin1String("1") || t == QLatin1String("true");
}

// Properties are kept as text whatever their JSON type. Null, arrays, objects and missing values
// give a null string.
QString json_text(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::String: return v.toString();
    case QJsonValue::Double: {
        const double d = v.toDouble();
        const qint64 i = qint64(d);
        // A whole number is written as an integer so that it never takes an exponent: 1e15 gives
        // "1000000000000000", where the 'g' format would give "1e+15". Other numbers get 15
        // significant digits, so 0.1 stays "0.1".
        return double(i) == d ? QString::number(i) : QString::number(d, 'g', 15);
    }
    case QJsonValue::Bool: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default: return {};
    }
}

// Both tables are keyed by lower-case name. An entry in parsed holds what load() made of the
// source, so it must go whenever that source changes.
struct Library {
    QHash<QString, QByteArray> sources;
    QHash<QString, std::shared_ptr<const DwDefinition>> parsed;
};

Library& library()
{
    // Built on the first call, so a source can be registered during static initialization,
    // whatever the order of the translation units.
    static Library l;
    return l;
}

// Used twice: the constructor creates these bands and check() accepts them, so a name added here
// is both present and valid.
const char* const kStandardBands[] = {"header", "detail", "summary", "footer"};

} // namespace

// The four standard bands exist from the start at height 0. An object may therefore sit in the
// footer although the JSON has no "bands" section, and check() still finds its band.
DwDefinition::DwDefinition()
{
    for (const char* b : kStandardBands)
        bands[QString::fromLatin1(b)][QStringLiteral("height")] = QStringLiteral("0");
}

DwDefinition::~DwDefinition() = default;

// The expression caches and the set of fields being prepared are left out on purpose: those
// expressions were prepared against the other definition, and the copy prepares its own when
// asked. A new data member has to be added to this list by hand, or clones will come out without
// it.
DwDefinition::DwDefinition(const DwDefinition& o)
    : ExprScope(), name(o.name), style(o.style), select(o.select), arguments(o.arguments), update_table(o.update_table),
      where_mode(o.where_mode), sort(o.sort), filter(o.filter), columns(o.columns), groups(o.groups), bands(o.bands),
      objects(o.objects), properties(o.properties), row_source(o.row_source)
{
}

std::shared_ptr<DwDefinition> DwDefinition::from_json(const QByteArray& json, QString* error)
{
    auto fail = [error](const QString& message) {
        if (error)
            *error = message;
        return std::shared_ptr<DwDefinition>();
    };
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    if (pe.error != QJsonParseError::NoError)
        return fail(QStringLiteral("no es JSON válido (%1, posición %2)").arg(pe.errorString()).arg(pe.offset));
    if (!doc.isObject())
        return fail(QStringLiteral("no es un objeto JSON"));
    const QJsonObject root = doc.object();
    auto def = std::make_shared<DwDefinition>();
    def->name = root.value(QLatin1String("name")).toString();
    // Without the key the default "grid" stays. A style that is present but not a string becomes
    // empty, and check() refuses it.
    if (root.contains(QLatin1String("style")))
        def->style = root.value(QLatin1String("style")).toString().toLower();

    // A missing section reads as an empty object or array, so its loop runs zero times and the
    // section is optional.
    const QJsonObject dw = root.value(QLatin1String("datawindow")).toObject();
    for (auto it = dw.begin(); it != dw.end(); ++it)
        def->properties[it.key().toLower()] = json_text(it.value());

    const QJsonObject table = root.value(QLatin1String("table")).toObject();
    def->select = table.value(QLatin1String("select")).toString();
    for (const QJsonValue& a : table.value(QLatin1String("arguments")).toArray()) {
        const QJsonObject o = a.toObject();
        def->arguments.append({o.value(QLatin1String("name")).toString(),
                               o.value(QLatin1String("type")).toString(QStringLiteral("string")).toLower()});
    }
    def->update_table = table.value(QLatin1String("update")).toString();
    // Compared exactly, case included: a missing mode means "key", but "Key" is refused.
    const QString where = table.value(QLatin1String("where")).toString(QStringLiteral("key"));
    if (where == QLatin1String("key_and_modified"))
        def->where_mode = WhereMode::KeyAndModified;
    else if (where != QLatin1String("key"))
        return fail(QStringLiteral("modo de actualización desconocido «%1»").arg(where));
    def->sort = table.value(QLatin1String("sort")).toString();
    def->filter = table.value(QLatin1String("filter")).toString();

    for (const QJsonValue& v : root.value(QLatin1String("columns")).toArray()) {
        const QJsonObject o = v.toObject();
        DwColumn c;
        c.name = o.value(QLatin1String("name")).toString();
        if (c.name.isEmpty())
            return fail(QStringLiteral("una columna no tiene nombre"));
        const QString type = o.value(QLatin1String("type")).toString();
        if (!c.set_coltype(type))
            return fail(QStringLiteral("la columna «%1» tiene un tipo desconocido «%2»").arg(c.name, type));
        // Only a missing dbname falls back to the column's name; one given as "" stays empty, and
        // check() refuses that on a key column when there is an update table.
        c.dbname = o.value(QLatin1String("dbname")).toString(c.name);
        c.key = o.value(QLatin1String("key")).toBool();
        c.updatable = o.value(QLatin1String("update")).toBool();
        c.initial = json_text(o.value(QLatin1String("initial")));
        c.values = o.value(QLatin1String("values")).toString();
        c.validation = o.value(QLatin1String("validation")).toString();
        c.validation_msg = o.value(QLatin1String("validationmsg")).toString();
        const QJsonObject edit = o.value(QLatin1String("edit")).toObject();
        for (auto it = edit.begin(); it != edit.end(); ++it) {
            const QString key = it.key().toLower();
            // Keys without a dot get the prefix and dotted ones stay: "style" is stored as
            // "edit.style", "dddw.name" as it is.
            c.edit[key.contains(u'.') ? key : QStringLiteral("edit.") + key] = json_text(it.value());
        }
        def->columns.append(c);
    }

    const QJsonObject bands = root.value(QLatin1String("bands")).toObject();
    for (auto it = bands.begin(); it != bands.end(); ++it) {
        const QJsonObject props = it.value().toObject();
        // Merged into what the constructor set, so a band that gives only a color keeps its height
        // of "0". A misspelt band with properties becomes a new entry here, which check() then
        // reports.
        for (auto p = props.begin(); p != props.end(); ++p)
            def->bands[it.key().toLower()][p.key().toLower()] = json_text(p.value());
    }

    for (const QJsonValue& v : root.value(QLatin1String("groups")).toArray()) {
        const QJsonObject o = v.toObject();
        Group g;
        for (const QJsonValue& b : o.value(QLatin1String("by")).toArray())
            g.by += b.toString();
        g.newpage = is_yes(json_text(o.value(QLatin1String("newpage"))));
        g.reset_page_count = is_yes(json_text(o.value(QLatin1String("resetpagecount"))));
        def->groups.append(g);
        // Taken after the append, so levels count from 1: the first group owns "header.1" and
        // "trailer.1". Both bands are created even when the group gives no height, so objects can
        // be placed in them.
        const QString n = QString::number(def->groups.size());
        def->bands[QStringLiteral("header.") + n][QStringLiteral("height")] = QStringLiteral("0");
        def->bands[QStringLiteral("trailer.") + n][QStringLiteral("height")] = QStringLiteral("0");
        for (auto it = o.begin(); it != o.end(); ++it) {
            const QString key = it.key().toLower();
            // Moves the group's dotted keys to its own bands: "header.height" in the second group
            // becomes property "height" of band "header.2".
            for (const char* band : {"header.", "trailer."})
                if (key.startsWith(QLatin1String(band)))
                    def->bands[QLatin1String(band) + n][key.mid(int(qstrlen(band)))] = json_text(it.value());
        }
    }

    int unnamed = 0;
    for (const QJsonValue& v : root.value(QLatin1String("objects")).toArray()) {
        const QJsonObject o = v.toObject();
        DwObject obj;
        obj.type = o.value(QLatin1String("type")).toString().toLower();
        obj.name = o.value(QLatin1String("name")).toString();
        obj.band = o.value(QLatin1String("band")).toString(QStringLiteral("detail")).toLower();
        // Only unnamed objects are counted, giving obj_1, obj_2 and so on. An object explicitly
        // named obj_1 would clash, and check() reports the duplicate.
        if (obj.name.isEmpty())
            obj.name = QStringLiteral("obj_%1").arg(++unnamed);
        for (auto it = o.begin(); it != o.end(); ++it) {
            const QString key = it.key().toLower();
            // These three are fields of the object. All other keys become properties, and check()
            // refuses those the object type does not know.
            if (key != QLatin1String("type") && key != QLatin1String("name") && key != QLatin1String("band"))
                obj.properties[key] = json_text(it.value());
        }
        def->objects.push_back(obj);
    }

    QString problem;
    // Has to come last: expressions may name any column or computed field, and band names depend
    // on the number of groups.
    if (!def->check(&problem))
        return fail(problem);
    return def;
}

// Stops at the first problem. Names are proved unique before any expression is prepared, because
// column_index() and object() return the first match and would hide a duplicate. `error` must not
// be null here.
bool DwDefinition::check(QString* error) const
{
    auto fail = [error](const QString& m) {
        *error = m;
        return false;
    };
    if (style != QLatin1String("grid") && style != QLatin1String("tabular") && style != QLatin1String("freeform"))
        return fail(QStringLiteral("estilo de presentación desconocido «%1»").arg(style));
    for (auto it = bands.begin(); it != bands.end(); ++it) {
        const QString& band = it.key();
        bool known = std::any_of(std::begin(kStandardBands), std::end(kStandardBands),
                                 [&band](const char* b) { return band == QLatin1String(b); });
        for (const char* prefix : {"header.", "trailer."}) {
            bool ok = false;
            const int level = band.startsWith(QLatin1String(prefix)) ? band.mid(int(qstrlen(prefix))).toInt(&ok) : 0;
            // A group band is valid only for an existing level: with two groups "header.2" passes,
            // while "header.0", "header.3" and "header.x" do not.
            known = known || (ok && level >= 1 && level <= groups.size());
        }
        if (!known)
            return fail(QStringLiteral("la banda «%1» no existe").arg(band));
    }
    QSet<QString> seen;
    for (const DwColumn& c : columns) {
        if (seen.contains(c.name.toLower()))
            return fail(QStringLiteral("la columna «%1» está dos veces").arg(c.name));
        seen.insert(c.name.toLower());
    }
    for (const Group& g : groups)
        for (const QString& b : g.by)
            if (column_index(b) < 0)
                return fail(QStringLiteral("el grupo corta por «%1», que no es una columna").arg(b));
    // Kept apart from the column names, since a column object bears the name of its column.
    QSet<QString> names;
    for (const DwObject& o : objects) {
        if (!DwObject::is_type(o.type))
            return fail(QStringLiteral("el objeto «%1» es de un tipo desconocido «%2»").arg(o.name, o.type));
        if (names.contains(o.name.toLower()))
            return fail(QStringLiteral("el objeto «%1» está dos veces").arg(o.name));
        names.insert(o.name.toLower());
        if (!bands.contains(o.band))
            return fail(QStringLiteral("el objeto «%1» está en una banda que no existe: «%2»").arg(o.name, o.band));
        if (o.type == QLatin1String("column") && column_index(o.name) < 0)
            return fail(QStringLiteral("el objeto «%1» no es una columna").arg(o.name));
        for (auto it = o.properties.begin(); it != o.properties.end(); ++it)
            if (!o.knows(it.key()))
                return fail(QStringLiteral("el objeto «%1» no tiene la propiedad «%2»").arg(o.name, it.key()));
    }
    // A second pass, so that a computed field can refer to one that stands later in the list, with
    // all names and types already checked. Expressions that prepare stay in this definition's
    // cache.
    for (const DwObject& o : objects) {
        if (o.type != QLatin1String("compute"))
            continue;
        QString problem;
        if (!computed(o.name, &problem))
            return fail(problem.isEmpty() ? QStringLiteral("el campo calculado «%1» no tiene expresión").arg(o.name)
                                          : problem);
    }
    // A blank filter means none. The expression is prepared only to find errors now and is then
    // dropped.
    if (!filter.trimmed().isEmpty()) {
        Expression e(filter);
        if (!e.prepare(*this))
            return fail(QStringLiteral("el filtro no vale: ") + e.error().text());
    }
    if (!sort.trimmed().isEmpty()) {
        ExprParser parser(sort);
        auto keys = parser.parse_sort();
        if (parser.failed())
            return fail(QStringLiteral("el orden no vale: ") +
                        Expression::Error{parser.error_position(), parser.error_message()}.text());
        // Parsing proves only the syntax; each key is also prepared, so that one naming an unknown
        // column is caught here.
        for (auto& k : keys) {
            Expression e = Expression::from_node(sort, std::move(k.node));
            if (!e.prepare(*this))
                return fail(QStringLiteral("el orden no vale: ") + e.error().text());
        }
    }
    if (!update_table.isEmpty())
        for (const DwColumn& c : columns)
            if (c.key && c.dbname.isEmpty())
                return fail(QStringLiteral("la columna clave «%1» no tiene nombre en la base de datos").arg(c.name));
    return true;
}

// A heading as the runtime makes one from a column name: "id_cuenta" reads "Id Cuenta".
static QString heading_of(const QString& column)
{
    // Skipping empty parts guarantees that each word has a first letter for w[0]: "_id__cuenta"
    // gives "Id Cuenta", where an empty part would be indexed out of range.
    QStringList words = column.split(u'_', Qt::SkipEmptyParts);
    for (QString& w : words)
        w[0] = w[0].toUpper();
    return words.join(u' ');
}

std::shared_ptr<DwDefinition> DwDefinition::from_columns(const QString& select, const QList<SourceColumn>& source)
{
    auto def = std::make_shared<DwDefinition>();
    def->select = select;
    def->style = QStringLiteral("grid");
    // The heights fit the objects placed below: a heading at y 4 with height 64 ends at 68 of 72,
    // a column at y 4 with height 60 ends at 64 of 68.
    def->bands[QStringLiteral("header")][QStringLiteral("height")] = QStringLiteral("72");
    def->bands[QStringLiteral("detail")][QStringLiteral("height")] = QStringLiteral("68");
    int x = 5;
    for (const SourceColumn& s : source) {
        DwColumn c;
        QString n = s.name.toLower();
        if (n.isEmpty())
            n = QStringLiteral("compute");
        // Column names must differ, since lookups by name stop at the first match. Three result
        // columns called "id" become id, id_1 and id_2.
        for (int k = 1; def->column_index(n) >= 0; ++k)
            n = QStringLiteral("%1_%2").arg(s.name.toLower()).arg(k);
        c.name = n;
        c.kind = s.kind;
        c.length = s.length;
        c.scale = s.scale;
        c.dbname = s.table.isEmpty() ? s.field : s.table.toLower() + u'.' + s.field.toLower();
        def->columns.append(c);

        const int chars = c.kind == DwColumn::Kind::Char ? std::clamp(c.length, 4, 40) : 14;
        // Whichever is longer, the data or the name, decides the width: a char(20) column
        // "id_cuenta" gets 20 * 32 + 32 = 672, and if it is the first at x 5, the next begins at 5
        // + 672 + 14 = 691. Text lengths count as 4 to 40 characters, so a very long column does
        // not stretch the grid.
        const int width = std::max(chars, int(n.size())) * 32 + 32;
        DwObject heading;
        heading.type = QStringLiteral("text");
        // The suffix leaves the plain name to the column object, which column_object() looks up by
        // it.
        heading.name = n + QStringLiteral("_t");
        heading.band = QStringLiteral("header");
        heading.properties = {{"x", QString::number(x)}, {"y", "4"}, {"width", QString::number(width)},
                              {"height", "64"}, {"text", heading_of(s.name.isEmpty() ? n : s.name.toLower())}, {"alignment", "2"}};
        DwObject column;
        column.type = QStringLiteral("column");
        column.name = n;
        column.band = QStringLiteral("detail");
        column.properties = {{"x", QString::number(x)}, {"y", "4"}, {"width", QString::number(width)},
                             {"height", "60"}, {"alignment", c.is_numeric() ? "1" : "0"}};
        def->objects.push_back(heading);
        def->objects.push_back(column);
        x += width + 14;
    }
    return def;
}

void DwDefinition::register_source(const QString& name, const QByteArray& json)
{
    Library& l = library();
    l.sources[name.toLower()] = json;
    // Drops the prototype parsed from the earlier source, or load() would go on returning it.
    // Clones already handed out keep their old content.
    l.parsed.remove(name.toLower());
}

std::shared_ptr<DwDefinition> DwDefinition::load(const QString& name, QString* error)
{
    Library& l = library();
    const QString key = name.toLower();
    // Callers receive a clone, so their changes never reach the stored prototype.
    if (const auto it = l.parsed.constFind(key); it != l.parsed.constEnd())
        return (*it)->clone();
    QByteArray json = l.sources.value(key);
    // An empty registered source counts as none, and the resource is tried instead.
    if (json.isEmpty()) {
        // Resource paths are case-sensitive, so the name is tried as given first and then in lower
        // case.
        for (const QString& file : {name, key}) {
            QFile f(QStringLiteral(":/datawindows/%1.json").arg(file));
            if (f.open(QIODevice::ReadOnly)) {
                json = f.readAll();
                break;
            }
        }
    }
    if (json.isEmpty()) {
        if (error)
            *error = QStringLiteral("No existe el objeto DataWindow «%1»").arg(name);
        return {};
    }
    QString problem;
    auto def = from_json(json, &problem);
    // A failure is not remembered: the next load() of the name reads and parses it again.
    if (!def) {
        if (error)
            *error = QStringLiteral("El objeto DataWindow «%1» no se puede leer: %2").arg(name, problem);
        return {};
    }
    // Set before the prototype is stored, so later loads get the spelling used by the first one.
    if (def->name.isEmpty())
        def->name = name;
    l.parsed.insert(key, def);
    return def->clone();
}

int DwDefinition::column_index(QStringView n) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (n.compare(columns[i].name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Accepts the -1 that column_index() gives for an unknown name and answers Any.
ExprType DwDefinition::column_type(int index) const
{
    return index >= 0 && index < columns.size() ? columns[index].expr_type() : ExprType::Any;
}

// Gives null without a message when the name is not a computed field; a broken or circular
// expression also fills `error`.
std::shared_ptr<const Expression> DwDefinition::computed(QStringView n, QString* error) const
{
    const DwObject* o = object(n);
    if (!o || o->type != QLatin1String("compute"))
        return {};
    const QString text = o->properties.value(QStringLiteral("expression"));
    const QString key = o->name.toLower();
    // The text is compared as well as the name, so a changed expression is prepared anew and
    // replaces the old entry.
    if (const auto it = computed_.constFind(key); it != computed_.constEnd() && it->text == text)
        return it->expression;
    // Preparing a field may ask this scope for other computed fields. If a needs b and b needs a,
    // the second request for a finds its name here and fails, instead of recursing without end.
    if (preparing_.contains(key)) {
        if (error)
            *error = QStringLiteral("el campo calculado «%1» depende de sí mismo").arg(o->name);
        return {};
    }
    preparing_.insert(key);
    auto e = std::make_shared<Expression>(text);
    const bool ok = e->prepare(*this);
    // Removed before the result is looked at; otherwise a failed field would later be reported as
    // depending on itself.
    preparing_.remove(key);
    if (!ok) {
        // A message already there is kept, so the cause found deeper in a chain of fields is not
        // overwritten. Callers should pass an empty string.
        if (error && error->isEmpty())
            *error = QStringLiteral("el campo calculado «%1» no vale: %2").arg(o->name, e->error().text());
        return {};
    }
    computed_.insert(key, {text, e});
    return e;
}

// The pointer leads into the objects vector and is no longer valid once that vector grows or is
// reassigned.
DwObject* DwDefinition::object(QStringView n)
{
    for (DwObject& o : objects)
        if (n.compare(o.name, Qt::CaseInsensitive) == 0)
            return &o;
    return nullptr;
}

const DwObject* DwDefinition::object(QStringView n) const { return const_cast<DwDefinition*>(this)->object(n); }

const DwObject* DwDefinition::column_object(int index) const
{
    if (index < 0 || index >= columns.size())
        return nullptr;
    const DwObject* o = object(columns[index].name);
    // An object of another type that happens to bear the column's name does not count.
    return o && o->type == QLatin1String("column") ? o : nullptr;
}

QList<int> DwDefinition::group_columns(int level) const
{
    QList<int> out;
    // Level 1 is groups[0]; a level outside the range gives an empty list.
    if (level < 1 || level > groups.size())
        return out;
    for (const QString& b : groups[level - 1].by)
        out += column_index(b);
    return out;
}

// The keys of a QMap come sorted by name, not in page order: detail, footer, header, header.1,
// summary.
QStringList DwDefinition::band_names() const { return bands.keys(); }

std::shared_ptr<const Expression> DwDefinition::property_expression(const QString& text, QString* error) const
{
    if (const auto it = conditions_.constFind(text); it != conditions_.constEnd())
        return *it;
    auto e = std::make_shared<Expression>(text);
    if (!e->prepare(*this)) {
        if (error)
            *error = e->error().text();
        return {};
    }
    // Only expressions that prepared are kept; a faulty text is prepared again, and reported
    // again, at each call.
    conditions_.insert(text, e);
    return e;
}

} // namespace rt
