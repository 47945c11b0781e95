/*
 * Writes the rows of a DataWindow as separated text, to a file or the clipboard, or as an Excel
 * sheet. The constructor settles which columns go out, and both writers then read each cell
 * through value, which takes stored columns from the buffer and evaluates computed fields in a
 * rows context made once per export. Both file writers build the result under a temporary name and
 * put it in the target's place as a last step. Progress is stepped after each row, and a false
 * answer ends the export.
 */
#include "dw/view/DwExport.h"

#include "core/Log.h"
#include "dw/DwBuffer.h"
#include "dw/DwDefinition.h"
#include "dw/DwFormat.h"
#include "dw/DwRowsContext.h"
#include "dw/expr/Expression.h"
#include "dw/view/DataWindow.h"
#include "dw/view/DwProgress.h"
#include "platform/Desktop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace rt {

namespace {

// Exact double of a decimal: the coefficient over a power of ten, one rounding only while the
// coefficient fits in 53 bits, as every amount of NUMERIC(18,2) up to 90 billion does.
double to_double(const Decimal& d)
{
    // Powers of ten up to 1e22 are exact as doubles, so the division is the only step that rounds
    // after the coefficient is converted: 123.45 is 12345 at scale 2, or 12345 / 1e2.
    static const double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const int scale = d.scale();
    const double c = double(d.coefficient());
    if (scale >= 0 && scale <= 22)
        return c / powers[scale];
    return c / std::pow(10.0, scale);
}

// Null means the cells get no format. A decimal scale above 4 shows six places; the format changes
// only the look, as the number itself is written unrounded to those places.
const char* number_format(const DwColumn& c)
{
    switch (c.kind) {
    case DwColumn::Kind::Decimal:
        switch (c.scale) {
        case 0: return "#,##0";
        case 1: return "#,##0.0";
        case 2: return "#,##0.00";
        case 3: return "#,##0.000";
        case 4: return "#,##0.0000";
        default: return "#,##0.000000";
        }
    case DwColumn::Kind::Long:
    case DwColumn::Kind::Int: return "0";
    case DwColumn::Kind::Date: return "dd/mm/yyyy";
    case DwColumn::Kind::DateTime: return "dd/mm/yyyy hh:mm:ss";
    case DwColumn::Kind::Time: return "hh:mm:ss";
    default: return nullptr;
    }
}

// The length of the text Value::to_string gives, worked out without making the text: the
// widths of a long export are measured over every row.
qsizetype shown_length(const Value& v)
{
    switch (v.type()) {
    case Value::Type::Null: return 0;
    case Value::Type::Int:
    case Value::Type::Long:
    case Value::Type::LongLong:
    case Value::Type::Decimal: {
        const std::optional<Decimal> d = v.to_decimal();
        // Leaving the switch falls back to measuring the real text.
        if (!d || !d->is_valid())
            break;
        auto c = d->coefficient();
        const bool negative = c < 0;
        qsizetype digits = 0;
        // Dividing the signed coefficient avoids negating it, and testing after the first pass
        // gives zero its one digit.
        do {
            ++digits;
            c /= 10;
        } while (c != 0);
        const int scale = d->scale();
        // The scale + 1 covers the zeros written before small figures: -0.05 has coefficient -5
        // and scale 2, so one digit becomes 3, and the sign and the point make 5.
        return (negative ? 1 : 0) + std::max<qsizetype>(digits, scale + 1) + (scale > 0 ? 1 : 0);
    }
    case Value::Type::Date: {
        const QDate date = *v.to_date();
        // Only a year of four digits is sure to give ten characters; other dates are measured from
        // their text.
        if (date.isValid() && date.year() >= 1000 && date.year() <= 9999)
            return 10; // yyyy-MM-dd
        break;
    }
    default: break;
    }
    return v.to_string().size();
}

// A name in the target's folder for the file being written; empty when the folder is not
// there or cannot be written.
QString temporary_beside(const QString& path)
{
    const QFileInfo target(path);
    const QDir dir = target.absoluteDir();
    if (!dir.exists())
        return {};
    // For "a.xlsx" the name is ".a.xlsx." and six characters that make it unique. Being in the
    // same folder keeps the final rename within one file system.
    QTemporaryFile probe(dir.filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    // The empty file stays behind to hold the name, so the caller has to rename it or remove it on
    // each way out.
    probe.setAutoRemove(false);
    if (!probe.open())
        return {};
    return probe.fileName();
}

// The value a property has where no expression decides otherwise ("default<TAB>expression").
QString plain_property(const DwObject& o, const char* name)
{
    // Without a tab indexOf gives -1, and left(-1) returns the whole string, so a plain value
    // passes unchanged.
    const QString v = o.properties.value(QLatin1String(name));
    return v.left(v.indexOf(u'\t')).trimmed();
}

bool shows_values(const DwObject& o) { return o.type == QLatin1String("column") || o.type == QLatin1String("compute"); }

// The columns and computed fields in sight in `band`, left to right.
std::vector<const DwObject*> shown_in(const DwDefinition& def, const QString& band)
{
    // The pointers lead into def.objects and hold only while the definition is unchanged. An
    // object without a visible property counts as shown.
    std::vector<const DwObject*> out;
    for (const DwObject& o : def.objects)
        if (o.band == band && shows_values(o) && plain_property(o, "visible") != QLatin1String("0"))
            out.push_back(&o);
    // Objects at the same x keep their order in the definition, and a missing x counts as 0.
    std::stable_sort(out.begin(), out.end(), [](const DwObject* a, const DwObject* b) {
        return plain_property(*a, "x").toInt() < plain_property(*b, "x").toInt();
    });
    return out;
}

} // namespace

// The columns are chosen once, here, and the text and Excel writers both use this set.
DwExport::DwExport(DataWindow& dw, bool headings) : dw_(dw), headings_(headings), columns_(shown_columns(dw)) {}

// Group headers come first, from level 1 on, then the detail band, each left to right. A name is
// taken the first time it turns up.
QList<DwExport::Column> DwExport::shown_columns(const DataWindow& dw)
{
    const DwDefinition& def = dw.definition();
    QList<Column> out;
    const auto add = [&](const QString& name) {
        // A column shown in both a group header and the detail goes out once, in the header's
        // place, whatever the case of its name.
        for (const Column& c : std::as_const(out))
            if (c.name.compare(name, Qt::CaseInsensitive) == 0)
                return;
        Column c{name, dw.heading_of(name), def.column_index(name), nullptr};
        // An index below 0 marks a computed field, whose expression is fetched inside the
        // condition. A name that is neither a column nor a computed field is dropped.
        if (c.index < 0 && !(c.computed = def.computed(name, nullptr)))
            return;
        out.append(c);
    };
    // A group's header shows what its rows share, through its columns or the columns its
    // computed fields name.
    for (int level = 1; level <= def.group_count(); ++level)
        for (const DwObject* o : shown_in(def, QStringLiteral("header.%1").arg(level))) {
            if (o->type == QLatin1String("column")) {
                add(o->name);
            } else if (const auto e = def.computed(o->name, nullptr)) {
                // The header's expression itself is not exported, only the columns it names. The
                // index test matters because add would also accept the name of a computed field.
                for (const QString& name : e->referenced_columns())
                    if (def.column_index(name) >= 0)
                        add(name);
            }
        }
    for (const DwObject* o : shown_in(def, QStringLiteral("detail")))
        add(o->name);
    // Applies only when no band has a column or computed field. Hidden ones count as present, so
    // hiding them all does not bring every column back.
    if (std::none_of(def.objects.begin(), def.objects.end(), shows_values))
        for (const DwColumn& c : def.columns)
            add(c.name);
    return out;
}

// A computed column needs a non-null `rows`; computed_rows makes one whenever the set has such a
// column.
Value DwExport::value(int row, const Column& column, const DwRowsContext* rows) const
{
    return column.index >= 0 ? dw_.data().item(row, column.index) : column.computed->evaluate(*rows, row);
}

// Null when every column is a stored one, which spares building a context nobody would read.
std::unique_ptr<DwRowsContext> DwExport::computed_rows() const
{
    const bool any = std::any_of(columns_.begin(), columns_.end(), [](const Column& c) { return c.computed != nullptr; });
    return any ? dw_.data().context() : nullptr;
}

// Spreadsheets may take text with one of these first characters as a formula, so an apostrophe
// goes before it: "=A1" becomes "'=A1", while "-12.50" is left alone.
QString DwExport::safe_text(const QString& text)
{
    if (text.isEmpty())
        return text;
    const QChar first = text.front();
    if (first != u'=' && first != u'+' && first != u'-' && first != u'@' && first != u'\t' && first != u'\r')
        return text;
    // A signed number is data, not a formula.
    bool digits = false;
    bool point = false;
    // Only a sign with something after it can open a number; text starting with "=", "@", a tab or
    // CR always gets the apostrophe.
    bool number = (first == u'+' || first == u'-') && text.size() > 1;
    for (qsizetype i = 1; number && i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit() && c.unicode() < 128)
            digits = true;
        else if (c == u'.' && !point)
            point = true;
        else
            number = false;
    }
    // At least one digit is required, so "-." gets the apostrophe; so does "+1-2", where the
    // second sign ended the scan.
    return number && digits ? text : u'\'' + text;
}

// A field holding the separator, a quote or a line break is wrapped in quotes with its own quotes
// doubled: a"b becomes "a""b". Other fields go out bare.
QString DwExport::quoted(const QString& v, QChar separator)
{
    if (!v.contains(separator) && !v.contains(u'"') && !v.contains(u'\n') && !v.contains(u'\r'))
        return v;
    QString q = v;
    q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

QString DwExport::text(QChar separator)
{
    const DwBuffer& data = dw_.data();
    QString out;
    if (headings_) {
        QStringList line;
        for (const Column& c : std::as_const(columns_))
            line += quoted(safe_text(c.heading), separator);
        out += line.join(separator) + QStringLiteral("\r\n");
    }
    const auto context = computed_rows();
    DwProgress progress(dw_.canvas(), QStringLiteral("Guardando filas…"), data.row_count());
    for (int r = 1; r <= data.row_count(); ++r) {
        for (qsizetype c = 0; c < columns_.size(); ++c) {
            if (c > 0)
                out += separator;
            const Value v = value(r, columns_[c], context.get());
            // A null leaves nothing between its separators. safe_text has to run before quoted,
            // since it judges the first character and a wrapping quote would hide it.
            if (!v.is_null())
                out += quoted(v.type() == Value::Type::String ? safe_text(v.string_or()) : DwFormat::plain(v), separator);
        }
        out += QStringLiteral("\r\n");
        // A cancelled export gives an empty text, not the rows made so far; save_text relies on
        // this.
        if (!progress.step(r))
            return {};
    }
    return out;
}

int DwExport::save_text(const QString& path, QChar separator)
{
    if (path.isEmpty())
        return -1;
    // QSaveFile writes beside the target and replaces it only in commit, so giving up earlier
    // leaves an existing file untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        log_error(QStringLiteral("No se puede escribir «%1»: %2").arg(path, file.errorString()));
        return -1;
    }
    const QString body = text(separator);
    // Headings or a single row yield at least a CR LF, so an empty body then means a cancel. With
    // neither, empty is the true result and a file is still written.
    if (body.isEmpty() && (headings_ || dw_.row_count() > 0)) {
        file.cancelWriting();
        return -1; // cancelled
    }
    // The UTF-8 byte order mark tells spreadsheets how to read the accented letters.
    file.write("\xEF\xBB\xBF");
    file.write(body.toUtf8());
    // commit also fails if an earlier write did, which is why the writes above are not checked one
    // by one.
    if (!file.commit()) {
        log_error(QStringLiteral("No se puede escribir «%1»: %2").arg(path, file.errorString()));
        return -1;
    }
    return 1;
}

int DwExport::to_clipboard()
{
    // With tabs between fields, a paste into a spreadsheet puts each in its own cell.
    Desktop::set_clipboard_text(text(u'\t'));
    return 1;
}

int DwExport::save_xlsx(const QString& path, const XlsxOptions& how)
{
    const DwBuffer& data = dw_.data();
    const DwDefinition& def = dw_.definition();
    if (path.isEmpty())
        return -1;
    // The heading takes one of the sheet's 1,048,576 rows, leaving 1,048,575 for data.
    if (data.row_count() + (headings_ ? 1 : 0) > LXW_ROW_MAX) {
        log_error(QStringLiteral("No se puede escribir «%1»: demasiadas filas para una hoja").arg(path));
        return -1;
    }
    const QString temp = temporary_beside(path);
    if (temp.isEmpty()) {
        log_error(QStringLiteral("No se puede escribir «%1»: la carpeta no existe o no se puede escribir").arg(path));
        return -1;
    }
    const QByteArray temp_name = QFile::encodeName(temp);
    lxw_workbook_options options = {};
    // In this mode the library streams rows out instead of holding the sheet, so cells must be
    // written in row order, and a finished row cannot be changed.
    options.constant_memory = LXW_TRUE;
    // The options keep a bare pointer into this array, so it must outlive the call that opens the
    // workbook.
    const QByteArray tmpdir = QFile::encodeName(QFileInfo(temp).absolutePath());
    options.tmpdir = const_cast<char*>(tmpdir.constData());
    lxw_workbook* book = workbook_new_opt(temp_name.constData(), &options);
    if (!book) {
        QFile::remove(temp);
        return -1;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Hoja1");
    const int columns = int(columns_.size());
    const auto context = computed_rows();
    std::vector<lxw_format*> formats(size_t(columns), nullptr);
    for (int c = 0; c < columns; ++c) {
        DwColumn computed;
        const DwColumn& kind = columns_[c].index >= 0 ? def.columns[columns_[c].index] : computed;
        // A computed field has no entry in def.columns, so its type comes from describing its
        // coltype, and its cells are formatted like a column's.
        if (columns_[c].index < 0)
            computed.set_coltype(dw_.describe(columns_[c].name + QStringLiteral(".coltype")));
        if (const char* f = number_format(kind)) {
            formats[size_t(c)] = workbook_add_format(book);
            format_set_num_format(formats[size_t(c)], f);
        }
    }
    if (how.fit_widths) {
        // Columns are declared before the first row is streamed: measure first.
        for (int c = 0; c < columns; ++c) {
            qsizetype widest = headings_ ? columns_[c].heading.size() : 0;
            for (int r = 1; r <= data.row_count(); ++r) {
                const Value v = value(r, columns_[c], context.get());
                // The extra 4 leaves room for thousands separators the measured text lacks:
                // 1234567.89 measures 10 but shows as 1,234,567.89, which is 12. With the 2 added
                // below the column is 16 wide.
                const qsizetype n = v.type() == Value::Type::String ? v.string_or().size()
                                    : v.is_null()                    ? 0
                                                                     : shown_length(v) + 4;
                widest = std::max(widest, n);
            }
            // Capped at 120, so one long text does not push the other columns out of sight.
            worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::min(double(widest) + 2, 120.0), nullptr);
        }
    }
    lxw_row_t row = 0;
    if (headings_) {
        lxw_format* bold = workbook_add_format(book);
        format_set_bold(bold);
        for (int c = 0; c < columns; ++c)
            worksheet_write_string(sheet, 0, lxw_col_t(c), columns_[c].heading.toUtf8().constData(), bold);
        row = 1;
    }
    bool ok = true;
    DwProgress progress(dw_.canvas(), QStringLiteral("Guardando filas…"), data.row_count());
    // `r` counts data rows from 1 and `row` sheet rows from 0: the first data row lands on sheet
    // row 1 under headings, on 0 without them.
    for (int r = 1; r <= data.row_count() && ok; ++r, ++row) {
        for (int c = 0; c < columns; ++c) {
            const Value v = value(r, columns_[c], context.get());
            lxw_format* f = formats[size_t(c)];
            lxw_error e = LXW_NO_ERROR;
            // With numbers or dates switched off in the options, such values go out as their text
            // and without a cell format.
            const bool as_text = (!how.numbers && (v.type() == Value::Type::Decimal || v.type() == Value::Type::Double ||
                                                   v.type() == Value::Type::Int || v.type() == Value::Type::Long ||
                                                   v.type() == Value::Type::LongLong)) ||
                                 (!how.dates && (v.type() == Value::Type::Date || v.type() == Value::Type::DateTime ||
                                                 v.type() == Value::Type::Time));
            if (as_text) {
                e = worksheet_write_string(sheet, row, lxw_col_t(c), v.to_string().toUtf8().constData(), nullptr);
            } else switch (v.type()) {
            // This continues the loop over columns, not the switch: the cell is left unwritten and
            // the error check below is skipped.
            case Value::Type::Null: continue;
            case Value::Type::Decimal: e = worksheet_write_number(sheet, row, lxw_col_t(c), to_double(*v.to_decimal()), f); break;
            case Value::Type::Double: e = worksheet_write_number(sheet, row, lxw_col_t(c), *v.to_double(), f); break;
            case Value::Type::Int:
            case Value::Type::Long:
            case Value::Type::LongLong: e = worksheet_write_number(sheet, row, lxw_col_t(c), double(*v.to_int64()), f); break;
            case Value::Type::Boolean: e = worksheet_write_boolean(sheet, row, lxw_col_t(c), *v.to_bool(), f); break;
            case Value::Type::Date: {
                // A plain date needs no time zone: it goes straight in.
                const QDate d = *v.to_date();
                lxw_datetime x = {d.year(), d.month(), d.day(), 0, 0, 0};
                e = worksheet_write_datetime(sheet, row, lxw_col_t(c), &x, f);
                break;
            }
            case Value::Type::DateTime:
            case Value::Type::Time: {
                // The date only carries the time into a QDateTime and is zeroed again below. With
                // a zero year the library stores just the fraction of a day, so 12:00 becomes 0.5.
                const QDateTime dt = v.type() == Value::Type::Time ? QDateTime(QDate(1899, 12, 31), *v.to_time())
                                                                  : *v.to_datetime();
                // Milliseconds travel as a fraction of the seconds: 30 s and 250 ms give 30.25.
                lxw_datetime x = {dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(),
                                  dt.time().minute(), dt.time().second() + dt.time().msec() / 1000.0};
                if (v.type() == Value::Type::Time)
                    x.year = x.month = x.day = 0;
                e = worksheet_write_datetime(sheet, row, lxw_col_t(c), &x, f);
                break;
            }
            default: {
                const QString s = v.to_string();
                // An Excel cell holds at most 32,767 characters, and the library returns an error
                // for longer text, which would end the export; hence the cut. Empty text writes no
                // cell.
                if (!s.isEmpty())
                    e = worksheet_write_string(sheet, row, lxw_col_t(c), s.left(32767).toUtf8().constData(), f);
                break;
            }
            }
            if (e != LXW_NO_ERROR) {
                log_error(QStringLiteral("No se puede escribir «%1»: %2").arg(path, QString::fromUtf8(lxw_strerror(e))));
                ok = false;
                break;
            }
        }
        // A cancel takes the failure path below, but nothing is logged for it.
        if (ok && !progress.step(r))
            ok = false;
    }
    // Closed after a failure too, because this call also frees the workbook with its sheet and
    // formats; none of them may be used afterwards.
    const lxw_error closed = workbook_close(book);
    if (!ok || closed != LXW_NO_ERROR) {
        // If `ok` is already false, the error was logged in the loop or the user cancelled, so
        // only a failure to close is reported here.
        if (ok)
            log_error(QStringLiteral("No se puede escribir «%1»: %2").arg(path, QString::fromUtf8(lxw_strerror(closed))));
        QFile::remove(temp);
        return -1;
    }
    // On POSIX systems rename replaces an existing target in one step, so a reader sees either the
    // old file or the complete new one.
    if (std::rename(temp_name.constData(), QFile::encodeName(QFileInfo(path).absoluteFilePath()).constData()) != 0) {
        log_error(QStringLiteral("No se puede escribir «%1»").arg(path));
        QFile::remove(temp);
        return -1;
    }
    // QTemporaryFile creates its file for the owner alone, and the rename keeps that, so reading
    // is opened to the group and others here.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return 1;
}

} // namespace rt
