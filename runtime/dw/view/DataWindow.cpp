/*
 * Shows a DataStore's rows on a canvas and turns what the user does into changes to them. Store
 * ties the two: its events, progress and requests to accept text come back to the control. Typed
 * text stays in the canvas's editor until accept_text() passes it through apply_text() for
 * conversion, validation and events, and move_to() does that before the current cell changes. Rows
 * and columns are numbered from 1 at this level, with 0 for none, while the definition indexes
 * columns from 0. Changes call changed(), which marks the layout stale; layout() rebuilds it when
 * next asked.
 */
#include "dw/view/DataWindow.h"

#include "core/Log.h"
#include "dw/DwDefinition.h"
#include "dw/DwFormat.h"
#include "dw/DwProperties.h"
#include "dw/DwRetriever.h"
#include "dw/expr/Expression.h"
#include "dw/view/DwCanvas.h"
#include "dw/view/DwArgumentPrompt.h"
#include "dw/view/DwCodeTable.h"
#include "dw/view/DwEditor.h"
#include "dw/view/DwExport.h"
#include "dw/view/DwFilterDialog.h"
#include "dw/view/DwLayout.h"
#include "dw/view/DwPagedRows.h"
#include "dw/view/DwPrintJob.h"
#include "dw/view/DwProgress.h"
#include "dw/view/DwSortDialog.h"
#include "win/FileDialog.h"
#include "win/HourGlass.h"
#include "win/KeepWindows.h"
#include "win/Keyboard.h"
#include "win/MessageBox.h"
#include "win/PrinterSetup.h"
#include "win/Units.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>

#include <algorithm>
#include <vector>

namespace rt {

namespace {

// The rows with one item replaced: a validation rule sees the value being typed.
class Candidate : public ExprContext {
public:
    // Holds references to the rows and to the value, so it may not outlive either; apply_text()
    // builds it for the length of one evaluation.
    Candidate(const ExprContext& rows, int row, int column, const Value& v)
        : rows_(rows), row_(row), column_(column), v_(v)
    {
    }
    int row_count() const override { return rows_.row_count(); }
    Value item(int row, int column) const override
    {
        // One cell answers with the typed value and the others come from the rows, so a rule that
        // compares two columns sees the new value beside the stored ones.
        return row == row_ && column == column_ ? v_ : rows_.item(row, column);
    }
    int current_row() const override { return rows_.current_row(); }
    bool is_selected(int row) const override { return rows_.is_selected(row); }
    bool is_row_new(int row) const override { return rows_.is_row_new(row); }

private:
    const ExprContext& rows_;
    int row_, column_;
    const Value& v_;
};

Value number(int n) { return Value(std::int32_t(n)); }

} // namespace

class DataWindow::Store : public DataStore {
public:
    explicit Store(DataWindow& dw) : dw_(dw)
    {
        // Database errors arise in the store, but scripts listen on the control: the event is
        // passed on with its arguments, and the control's answer goes back.
        define_event(QStringLiteral("dberror"), [this](const Args& a) { return dw_.trigger_event(QStringLiteral("dberror"), a); });
    }
    // Typed text lives in the canvas's editor, which only the control can reach.
    int accept_text() override { return dw_.accept_text(); }

protected:
    bool retrieve_progress(int rows) override { return dw_.retrieve_progress(rows); }

private:
    DataWindow& dw_;
};

DataWindow::DataWindow() : UserObject(new DwCanvas), store_(std::make_unique<Store>(*this))
{
    set_class_name(QStringLiteral("datawindow"));
    // The canvas was handed to the base class as its widget, so the cast gets back the very object
    // created above.
    canvas_ = static_cast<DwCanvas*>(widget());
    canvas_->attach(this);
}

DataWindow::~DataWindow()
{
    // Undoes the attach() of the constructor before the members of the control are destroyed.
    if (canvas_)
        canvas_->attach(nullptr);
}

// --- definition and data

int DataWindow::set_dataobject(const QString& name)
{
    const int rc = store_->set_dataobject(name);
    // The old number belongs to the old definition and is dropped before the repaint. The first
    // column in tab order is chosen only once the new definition is in place.
    current_column_ = 0;
    changed();
    if (rc == 1)
        current_column_ = next_editable_column(0, 1);
    return rc;
}

const QString& DataWindow::dataobject() const { return store_->dataobject(); }

int DataWindow::create(std::shared_ptr<DwDefinition> definition)
{
    const int rc = store_->create(std::move(definition));
    current_column_ = 0;
    changed();
    if (rc == 1)
        current_column_ = next_editable_column(0, 1);
    return rc;
}

DataStore& DataWindow::store() { return *store_; }
DwDefinition& DataWindow::definition() { return store_->definition(); }
const DwDefinition& DataWindow::definition() const { return store_->definition(); }
const DwBuffer& DataWindow::data() const { return store_->data(); }
int DataWindow::set_trans_object(Transaction* transaction) { return store_->set_trans_object(transaction); }

// Asks for missing arguments, fetches the rows under a progress box and then settles layout,
// column widths and current row. Returns the row count, or a negative number on failure or cancel.
// Several flags set here are read by retrieve_progress(), show_first_page() and layout() while the
// rows arrive.
int DataWindow::retrieve(const Args& given)
{
    Args arguments = given;
    // Leaves before anything has been touched, so the rows on show survive a cancelled prompt.
    if (arguments.size() < definition().arguments.size() && !ask_arguments(arguments))
        return -1;
    // Kept so that ask_arguments() can offer the same values the next time.
    if (!arguments.isEmpty())
        last_arguments_ = arguments;
    HourGlass busy;
    // Events are handled while the rows arrive: a close of this control's window then deletes
    // it only once the retrieve is over.
    KeepWindows keep;
    // Clears a request left by db_cancel() while nothing was being retrieved; otherwise it would
    // stop this retrieve at once.
    cancel_ = false;
    if (canvas_)
        canvas_->place_editor(); // drops the edit of the rows that go
    // In preview the pages follow the rows as they arrive: the first shows once it is full,
    // and the count grows behind it.
    streaming_ = canvas_ && canvas_->preview();
    // Forces a new layout, which layout() then starts with the rows marked as incomplete because
    // streaming_ is set.
    layout_dirty_ = true;
    first_page_at_ = streaming_ ? k_first_look : 0;
    int rows;
    {
        DwProgress progress(canvas_, QStringLiteral("Recuperando filas…"));
        // Points to an object on the stack for the length of the retrieve; it is cleared again
        // before that object goes.
        progress_ = &progress;
        // The query is opened on a thread of its own (the database may sort the whole result
        // before the first row), so the program keeps answering and the cancel reaches it.
        const DwRetriever::Waiting waiting([this, &progress] {
            if (!progress.wait())
                cancel_ = true;
            return !cancel_;
        });
        rows = store_->retrieve(arguments);
        progress_ = nullptr;
    }
    // The pages counted while the rows came stay good unless a filter or a sort moved rows.
    const DwDefinition& def = definition();
    // Read before streaming_ is reset below. layout_dirty_ is part of the test because a changed()
    // from an event during the retrieve makes the counted pages useless.
    const bool kept = streaming_ && rows >= 0 && layout_ && !layout_dirty_ && def.filter.trimmed().isEmpty() &&
                      def.sort.trimmed().isEmpty();
    streaming_ = false;
    first_page_at_ = 0;
    // The rows read before a cancel are no report: none stay.
    if (rows < 0 && cancel_)
        store_->reset();
    // A column that is already current stays so; one is chosen only where there was none.
    if (current_column_ == 0)
        current_column_ = next_editable_column(0, 1);
    // The layout is told that no more rows will come, and changed(false) then repaints without
    // throwing it away.
    if (kept)
        layout_->set_rows_complete(true);
    changed(!kept);
    if (rows > 0)
        fit_grid_columns();
    // Goes through move_to() when row 1 is not yet current, so the focus events fire before
    // "retrieveend". A failed retrieve does not raise "retrieveend".
    scroll_to_row(1);
    if (rows >= 0)
        trigger_event(QStringLiteral("retrieveend"), {number(rows)});
    return rows;
}

// Completes `arguments` with the missing ones the user gives; false when cancelled or a value
// does not convert to its argument's type (the user is told).
bool DataWindow::ask_arguments(Args& arguments)
{
    // Given arguments fill the declared ones from the left. With three declared and one given, the
    // second and third are asked for.
    const QList<DwDefinition::Argument> missing = definition().arguments.mid(arguments.size());
    Args last;
    // Runs over the same positions as missing, so last[i] belongs to missing[i]; an argument with
    // no earlier value gets a null.
    for (qsizetype i = arguments.size(); i < definition().arguments.size(); ++i)
        last += i < last_arguments_.size() ? last_arguments_[i] : Value();
    // A prompt installed by the program replaces the dialog. It has to give exactly one value for
    // each missing argument, otherwise the retrieve is called off.
    if (argument_prompt_) {
        const std::optional<Args> answer = argument_prompt_(missing, last);
        if (!answer || answer->size() != missing.size())
            return false;
        arguments += *answer;
        return true;
    }
    QStringList names, values;
    for (qsizetype i = 0; i < missing.size(); ++i) {
        names += QStringLiteral("%1 (%2)").arg(missing[i].name, missing[i].type);
        values += DwFormat::plain(last[i]);
    }
    const DialogAnswer answer = DwArgumentPrompt::ask(names, values);
    if (answer.result != 1)
        return false;
    // Collected apart, so arguments is not left half filled when a later value does not convert.
    Args typed;
    for (qsizetype i = 0; i < missing.size(); ++i) {
        DwColumn as;
        // The text is converted by the rules of a column, and a column type is spelt "char" where
        // the argument says "string".
        const QString type = missing[i].type == QLatin1String("string") ? QStringLiteral("char") : missing[i].type;
        const QString text = answer.values.value(i);
        Value v;
        if (!as.set_coltype(type) || !DwEditor::convert(as, text, &v)) {
            message_box(QStringLiteral("Argumentos de recuperación"),
                        QStringLiteral("«%1» no es un valor válido para el argumento «%2» (%3).")
                            .arg(text, missing[i].name, missing[i].type),
                        Icon::Exclamation);
            return false;
        }
        typed += v;
    }
    arguments += typed;
    return true;
}

// Widens grid columns to fit their heading and a sample of their values, pushing the later ones to
// the right. Columns are not narrowed. With columns at x 0, width 300 and x 310, width 200, a
// first column that needs 400 grows by 100 and the second moves to x 410.
void DataWindow::fit_grid_columns()
{
    DwDefinition& def = definition();
    if (!canvas_ || def.style != QLatin1String("grid"))
        return;
    const DwLayout& l = layout();
    const auto rows = rows_context(&l);
    DwLayout::Options options;
    options.dddw_text = [this](int column, const Value& v) { return dddw_text(column, v); };
    const QStringList headings = column_headings();
    // Columns left to right; a geometry given by an expression is left as it is.
    struct Grid {
        const DwObject* cell;
        const DwObject* heading;
        int column, x, width;
    };
    // Answers false for a missing object or for a value that is not a plain whole number, which is
    // how a geometry given by an expression is recognised.
    const auto plain = [](const DwObject* o, const char* name, int* out) {
        bool ok = false;
        *out = o ? o->properties.value(QLatin1String(name)).toInt(&ok) : 0;
        return ok;
    };
    std::vector<Grid> grid;
    for (const DwObject& o : def.objects) {
        const int column = def.column_index(o.name);
        Grid g{&o, nullptr, column, 0, 0};
        if (o.type != QLatin1String("column") || o.band != QLatin1String("detail") || column < 0 ||
            !plain(&o, "x", &g.x) || !plain(&o, "width", &g.width))
            continue;
        // A heading is tied to its column by name alone: for city it is city_t or t_city, and
        // t_city is taken when both are in the header.
        for (const QString& n : {o.name + QStringLiteral("_t"), QStringLiteral("t_") + o.name})
            if (const DwObject* h = def.object(n); h && h->band == QLatin1String("header"))
                g.heading = h;
        grid.push_back(g);
    }
    // The shift adds up from left to right, so the order on screen is needed and not the order of
    // the definition.
    std::sort(grid.begin(), grid.end(), [](const Grid& a, const Grid& b) { return a.x < b.x; });
    QFont font = QApplication::font();
    font.setPointSizeF(8);
    QFont bold = font;
    bold.setBold(true);
    const QFontMetrics values(font), titles(bold);
    constexpr int k_padding = 12;    // pixels around the text in its cell
    constexpr int k_widest = 480;    // pixels; a longer text scrolls in its cell
    constexpr int k_sample = 500;    // rows read to size a column
    const int sampled = std::min(row_count(), k_sample);
    // Changes are gathered and applied in one modify() at the end. modify() marks the layout stale
    // and works on the definition, while this loop still holds pointers and references into both.
    QStringList changes;
    int shift = 0;
    for (const Grid& g : grid) {
        // Headings are measured in bold and values in the normal weight; the widest text decides.
        int needed = titles.horizontalAdvance(headings.value(g.column));
        for (int row = 1; row <= sampled; ++row)
            needed = std::max(needed, values.horizontalAdvance(
                                          l.display_text(g.column, rows->item(row, g.column), g.cell, *rows, row, options)));
        // Measured in pixels and converted to the units of the definition. A text of 300 pixels
        // asks for 312, and one of 600 is held to 480. The max with 0 keeps a column that is
        // already wide enough.
        const int grow = std::max(0, Units::from_px_x(std::min(needed + k_padding, k_widest)) - g.width);
        // Columns before the first one that grows are left alone. After it each column has to be
        // written, even with no growth of its own, because it moves.
        if (shift == 0 && grow == 0)
            continue;
        changes += QStringLiteral("%1.x='%2' %1.width='%3'").arg(g.cell->name).arg(g.x + shift).arg(g.width + grow);
        int hx = 0, hw = 0;
        // The heading moves and grows by the same amounts as its column, so the two stay aligned.
        if (plain(g.heading, "x", &hx) && plain(g.heading, "width", &hw))
            changes += QStringLiteral("%1.x='%2' %1.width='%3'").arg(g.heading->name).arg(hx + shift).arg(hw + grow);
        shift += grow;
    }
    if (!changes.isEmpty())
        modify(changes.join(u' '));
}

bool DataWindow::retrieve_progress(int rows)
{
    // A mark of 0 means that no look at the first page is wanted, or that it has been painted.
    if (first_page_at_ > 0 && rows >= first_page_at_)
        show_first_page(rows);
    // The handler is looked for first, so the arguments are not built for each row when nobody
    // listens. An answer of 1 stops the retrieve.
    if (has_event(QStringLiteral("retrieverow")) &&
        trigger_event(QStringLiteral("retrieverow"), {number(rows)}).int_or(0) == 1)
        cancel_ = true;
    // The box looks at its clock: once in 64 rows is often enough, the wait between batches
    // showing it as well.
    if (!cancel_ && progress_ && (rows & 63) == 0 && !progress_->step(rows))
        cancel_ = true;
    // A cancel from db_cancel() takes effect here too, as it sets the same flag.
    return !cancel_;
}

void DataWindow::show_first_page(int rows)
{
    // Looked at each time the rows double: once the page shown is full it is painted at once,
    // the rest following as the count goes on between events.
    if (!canvas_ || !layout().page(canvas_->current_page() - 1).placed) {
        // A look at 50 rows that finds the page unfilled sets the next at 100 and then 200, so
        // even a long retrieve makes few of these checks.
        first_page_at_ = rows * 2;
        return;
    }
    first_page_at_ = 0;
    canvas_->refresh();
    // repaint() paints at once, where update() would wait for the event loop while rows are still
    // being fetched.
    canvas_->viewport()->repaint();
}

// Outside preview the answer is yes, because page_count() then lays out all pages on request. In
// preview the count may still be growing.
bool DataWindow::page_count_known() const { return !(canvas_ && canvas_->preview()) || layout().counted(); }

void DataWindow::pages_counted()
{
    // The second number is 1 when the count is final and 0 while it may still grow.
    trigger_event(QStringLiteral("pagecountchanged"), {number(layout().page_count()), number(page_count_known() ? 1 : 0)});
}

int DataWindow::db_cancel()
{
    // Nothing stops here: the flag is read by the waiting callback and by retrieve_progress(),
    // which end the retrieve.
    cancel_ = true;
    return 1;
}

int DataWindow::update(bool accept, bool reset_flags)
{
    HourGlass busy;
    const int rc = store_->update(accept, reset_flags);
    // The layout in use is kept and only painted again.
    changed(false);
    return rc;
}

int DataWindow::reset_update()
{
    const int rc = store_->reset_update();
    changed(false);
    return rc;
}

int DataWindow::reset()
{
    const int rc = store_->reset();
    changed();
    return rc;
}

int DataWindow::insert_row(int before)
{
    const int row = store_->insert_row(before);
    // The first row put into an empty control becomes current. It is set directly in the store, so
    // move_to() and its focus events are not involved.
    if (row > 0 && store_->get_row() == 0)
        store_->set_row(row);
    changed();
    return row;
}

// Row 0 counts as the current row when deciding whether the typed text must be dropped.
int DataWindow::delete_row(int row)
{
    // Text typed and not accepted belongs to the row that goes: it must not land in the row
    // that takes the current place.
    if (canvas_ && (row == 0 || row == get_row()))
        canvas_->set_editor_clean();
    const int rc = store_->delete_row(row);
    changed();
    return rc;
}

int DataWindow::row_count() const { return store_->row_count(); }
int DataWindow::filtered_count() const { return store_->filtered_count(); }
int DataWindow::deleted_count() const { return store_->deleted_count(); }
int DataWindow::modified_count() const { return store_->modified_count(); }

Value DataWindow::get_item(int row, QStringView column, DwBufferKind buffer, bool original) const
{
    return store_->get_item(row, column, buffer, original);
}
QString DataWindow::get_item_string(int row, QStringView column) const { return store_->get_item_string(row, column); }
std::optional<double> DataWindow::get_item_number(int row, QStringView column) const
{
    return store_->get_item_number(row, column);
}
std::optional<Decimal> DataWindow::get_item_decimal(int row, QStringView column) const
{
    return store_->get_item_decimal(row, column);
}
std::optional<QDate> DataWindow::get_item_date(int row, QStringView column) const
{
    return store_->get_item_date(row, column);
}
std::optional<QDateTime> DataWindow::get_item_datetime(int row, QStringView column) const
{
    return store_->get_item_datetime(row, column);
}

int DataWindow::set_item(int row, QStringView column, const Value& v)
{
    // Does not pass through apply_text(), where typed text meets the validation rule and
    // "itemchanged". The edit is placed again only when it stands on this very cell; the store's
    // column index is 0-based, hence the - 1.
    const int rc = store_->set_item(row, column, v);
    if (rc == 1) {
        // The edit shows the item it stands on.
        if (canvas_ && row == get_row() && store_->data().column(column) == current_column_ - 1)
            canvas_->place_editor();
        changed(false);
    }
    return rc;
}

DwRowStatus DataWindow::get_item_status(int row, QStringView column, DwBufferKind buffer) const
{
    return store_->get_item_status(row, column, buffer);
}

int DataWindow::set_item_status(int row, QStringView column, DwBufferKind buffer, DwRowStatus status)
{
    return store_->set_item_status(row, column, buffer, status);
}

int DataWindow::set_filter(const QString& text)
{
    // A null text opens the dialog, while an empty but non-null one is passed on as criteria. This
    // sets the criteria; filter() applies them.
    return text.isNull() ? criteria_from_dialog(false) : store_->set_filter(text);
}

int DataWindow::filter()
{
    const int rc = store_->filter();
    changed();
    return rc;
}

int DataWindow::set_sort(const QString& text) { return text.isNull() ? criteria_from_dialog(true) : store_->set_sort(text); }

// The sort or filter dialog over the columns; what the user gives is checked by the expression
// engine before it replaces the criteria in force.
int DataWindow::criteria_from_dialog(bool sort)
{
    QStringList columns;
    for (const DwColumn& c : definition().columns)
        columns += c.name;
    const DialogAnswer answer = sort ? DwSortDialog::ask(columns, definition().sort)
                                     : DwFilterDialog::ask(columns, definition().filter);
    // Answers 0 when the user cancels, 1 when the criteria are taken and -1 when they are refused,
    // after telling the user why.
    if (answer.result != 1)
        return 0;
    QString error;
    DwBuffer& data = store_->data();
    if ((sort ? data.set_sort(answer.text, &error) : data.set_filter(answer.text, &error)) == 1)
        return 1;
    message_box(sort ? QStringLiteral("Ordenar") : QStringLiteral("Filtrar"),
                (sort ? QStringLiteral("No se puede ordenar por «%1»: %2.") : QStringLiteral("El filtro «%1» no vale: %2."))
                    .arg(answer.text, error),
                Icon::Exclamation);
    return -1;
}

int DataWindow::sort()
{
    const int rc = store_->sort();
    changed();
    return rc;
}

int DataWindow::find(const QString& expression, int start, int end) const { return store_->find(expression, start, end); }

int DataWindow::group_calc()
{
    // Nothing is calculated here: the layout is marked stale and built again when next needed.
    changed();
    return 1;
}

QString DataWindow::describe(const QString& request) const
{
    // Properties about pages need a layout cut into pages. Preview has one already; otherwise the
    // kept layout is a single run, so a paged one is built for this request. pages is declared
    // before rows because the rows context is given a pointer to it and has to be destroyed first.
    const DwLayout* paged = nullptr;
    std::unique_ptr<DwLayout> pages;
    const bool preview = canvas_ && canvas_->preview();
    if (preview) {
        paged = &layout();
    } else {
        pages = paged_layout();
        paged = pages.get();
    }
    const auto rows = rows_context(paged);
    DwProperties::View view;
    view.rows = rows.get();
    view.first_row_on_page = first_row_on_page();
    view.last_row_on_page = last_row_on_page();
    return DwProperties::describe(store_->definition(), &store_->data(), request, get_row(), view);
}

QString DataWindow::modify(const QString& request)
{
    // Noted before the change, as the refresh in changed() may move the canvas to another page.
    const int page = canvas_ ? canvas_->current_page() : 1;
    const bool was_preview = canvas_ && canvas_->preview();
    const QString answer = store_->modify(request);
    changed();
    // A change of zoom or of a property keeps the page the user was reading.
    if (canvas_ && was_preview && canvas_->preview())
        canvas_->show_page(page);
    return answer;
}

int DataWindow::share_data(DataStore& secondary)
{
    const int rc = store_->share_data(secondary);
    changed();
    return rc;
}

int DataWindow::share_data_off()
{
    const int rc = store_->share_data_off();
    changed();
    return rc;
}

DataStore* DataWindow::get_child(const QString& column) { return store_->get_child(column); }

// --- current cell

int DataWindow::get_row() const { return store_->get_row(); }

int DataWindow::set_row(int row)
{
    if (row < 1 || row > row_count())
        return -1;
    // -1 can also mean that typed text was refused or that a "rowfocuschanging" handler said no.
    return move_to(row, current_column_) ? 1 : -1;
}

QString DataWindow::get_column_name() const
{
    if (current_column_ < 1 || current_column_ > definition().column_count())
        return {};
    return definition().columns[current_column_ - 1].name;
}

int DataWindow::set_column(int column)
{
    if (column < 1 || column > definition().column_count() || !column_editable(get_row(), column))
        return -1;
    return move_to(get_row(), column) ? 1 : -1;
}

int DataWindow::set_column(const QString& name)
{
    // An unknown name gives index -1, which becomes column 0 and is refused by the numeric
    // overload.
    return set_column(definition().column_index(name) + 1);
}

QString DataWindow::get_text() const { return canvas_ && canvas_->editor() ? canvas_->editor_text() : QString(); }

int DataWindow::set_text(const QString& text)
{
    if (!canvas_ || !canvas_->editor())
        return -1;
    canvas_->set_editor_text(text);
    return 1;
}

// Asks in turn for an object that shows the column, a definition that is not read-only, a tab
// order above 0 and, when there is a row, no protection on it.
bool DataWindow::column_editable(int row, int column) const
{
    if (column < 1 || column > definition().column_count())
        return false;
    const DwObject* o = definition().column_object(column - 1);
    if (!o)
        return false;
    // The property may be an expression, so it is evaluated for the row in question and can differ
    // from row to row.
    auto value = [&](const char* name) {
        const auto rows = store_->data().context(get_row());
        return DwProperties::value_at(definition(), *o, QLatin1String(name), *rows, row);
    };
    const QString readonly = definition().properties.value(QStringLiteral("readonly")).toLower();
    if (readonly == QLatin1String("yes") || readonly == QLatin1String("1"))
        return false;
    if (value("tabsequence").toInt() <= 0)
        return false;
    // Without a row there is nothing to evaluate protection against, so an empty control answers
    // from the tab order. This is how a column can be current before rows exist.
    return row < 1 || value("protect").toInt() == 0;
}

// The next column in tab order from `from` (1-based; 0 from the edge), `step` +1 or -1.
int DataWindow::next_editable_column(int from, int step) const
{
    struct Stop {
        int order;
        int column;
    };
    // Editable columns are collected and sorted by tab order. With name at 10, city at 30 and zip
    // at 20 the order is name, zip, city: from name a step of +1 gives zip, and from city it gives
    // 0, past the edge.
    QList<Stop> stops;
    const DwDefinition& def = definition();
    for (int c = 0; c < def.column_count(); ++c)
        if (column_editable(get_row(), c + 1))
            stops.append({def.column_object(c)->properties.value(QStringLiteral("tabsequence")).toInt(), c + 1});
    // Stable, so columns sharing a tab order keep the order of the definition.
    std::stable_sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) { return a.order < b.order; });
    if (stops.isEmpty())
        return 0;
    if (from == 0)
        return step > 0 ? stops.front().column : stops.back().column;
    int at = -1;
    for (int i = 0; i < stops.size(); ++i)
        if (stops[i].column == from)
            at = i;
    // The current column may not be a stop, for instance when it is protected on this row. The
    // walk then starts at the first stop, whatever the direction.
    if (at < 0)
        return stops.front().column;
    const int next = at + step;
    return next >= 0 && next < stops.size() ? stops[next].column : 0;
}

// Changes the current row, then the column, with their events. Answers false when typed text is
// refused or a handler vetoes the row. A column of 0 leaves the current column as it is.
bool DataWindow::move_to(int row, int column)
{
    const int current = get_row();
    if (row != current) {
        // Comes before the row changes, because accept_text() writes into the row and column that
        // are current.
        if (accept_text() < 0)
            return false;
        if (trigger_event(QStringLiteral("rowfocuschanging"), {number(current), number(row)}).int_or(0) == 1)
            return false;
        // After this line get_row() is the new row. The editor is placed before "rowfocuschanged",
        // so a handler finds it on the new cell.
        store_->set_row(row);
        if (canvas_)
            canvas_->place_editor();
        trigger_event(QStringLiteral("rowfocuschanged"), {number(row)});
    }
    if (column != current_column_ && column > 0) {
        // The row's events may have put new text in the editor, and when only the column changes
        // this is the first accept. A refusal here leaves a row change already made.
        if (accept_text() < 0)
            return false;
        current_column_ = column;
        if (canvas_)
            canvas_->place_editor();
        // The row is read again, since a handler of the events above may have moved it.
        trigger_event(QStringLiteral("itemfocuschanged"), {number(get_row()), get_column_name()});
    }
    if (canvas_) {
        canvas_->scroll_to_row(get_row());
        canvas_->place_editor();
        canvas_->viewport()->update();
    }
    return true;
}

int DataWindow::accept_text()
{
    // accepting_ breaks the circle in which a handler run by apply_text() moves the focus and so
    // asks to accept the same text again. That inner call answers 1 without doing anything.
    if (!canvas_ || !canvas_->editor() || !canvas_->editor_modified() || accepting_)
        return 1;
    accepting_ = true;
    bool restore = false;
    const int rc = apply_text(canvas_->editor_text(), restore);
    // With restore set the value was refused but the old one returns: placing the editor again
    // shows the stored item.
    if (rc == 1 || restore) {
        canvas_->set_editor_clean();
        canvas_->place_editor();
    } else {
        // The refused text stays for correcting, selected: what is typed next replaces it.
        canvas_->select_editor_text();
    }
    accepting_ = false;
    // A restored cell counts as settled, so the focus may leave it. Only text that stays in the
    // editor to be corrected answers -1.
    return rc == 1 || restore ? 1 : -1;
}

// Takes typed text to the store: from shown text to data, conversion to the column's type,
// validation rule, "itemchanged", and the write last. 1 means that the value is stored or that
// there is no current cell; restore tells accept_text() to bring back the old value.
int DataWindow::apply_text(const QString& text, bool& restore)
{
    const int row = get_row();
    const int c = current_column_ - 1;
    if (row < 1 || c < 0)
        return 1;
    const DwColumn& column = definition().columns[c];
    const QString name = column.name;
    const QString style = column.edit.value(QStringLiteral("edit.style")).toLower();
    QString data = text;
    // The user sees the display column, but the item holds the key. Where the child lists Madrid
    // with key 28, typing Madrid yields 28. The first matching row wins, and text without a match
    // goes on unchanged.
    if (style == QLatin1String("dddw")) {
        if (DataStore* child = get_child(name)) {
            const QString shown = column.edit.value(QStringLiteral("dddw.displaycolumn"));
            const QString key = column.edit.value(QStringLiteral("dddw.datacolumn"));
            for (int r = 1; r <= child->row_count(); ++r)
                if (DwFormat::plain(child->get_item(r, shown)) == text) {
                    data = child->get_item(r, key).to_string();
                    break;
                }
        }
    } else if (!column.values.isEmpty()) {
        // A code table works the same way: shown text becomes its code, and text not in the table
        // is tried as data.
        if (const auto d = DwCodeTable(column.values).data_of(text))
            data = *d;
    }
    Value v;
    QString why;
    if (!DwEditor::convert(column, data, &v, &why))
        return reject(row, name, data, refusal(row, name, data, why), restore);
    if (!column.validation.trimmed().isEmpty()) {
        QString problem;
        // A rule that cannot be turned into an expression is logged and the value goes on to
        // "itemchanged".
        const auto rule = definition().property_expression(column.validation, &problem);
        if (!rule) {
            log_error(QStringLiteral("La regla de validación de «%1» no vale: %2").arg(name, problem));
        } else {
            const auto rows = store_->data().context(row);
            // The rule runs before the value is stored, so it sees it through Candidate.
            // evaluate_true() counts a null as not met, so a rule that comes out null refuses the
            // value.
            if (!rule->evaluate_true(Candidate(*rows, row, c, v), row)) {
                // Answer 2 of "itemerror" takes the value anyway.
                const int answered = reject(row, name, data, column.validation_msg, restore);
                if (answered != 2)
                    return -1;
                // The value is stored without raising "itemchanged", because "itemerror" has
                // already decided about it.
                store_->set_item(row, name, v);
                changed(false);
                return 1;
            }
        }
    }
    // Raised before the write: the handler gets the new text as an argument and still finds the
    // old value in the item. Answer 1 refuses and goes on to "itemerror"; answer 2 refuses quietly
    // and brings back the old value.
    switch (trigger_event(QStringLiteral("itemchanged"), {number(row), name, data}).int_or(0)) {
    // The answer of reject() is not used beyond restore: after a refusal by "itemchanged", a 2
    // from "itemerror" does not store the value.
    case 1: reject(row, name, data, {}, restore); return -1;
    case 2: restore = true; return -1;
    default: break;
    }
    if (store_->set_item(row, name, v) < 0)
        return reject(row, name, data, {}, restore);
    changed(false);
    return 1;
}

// "itemerror" and what its answer asks for. Answers 2 when the value is to be taken, 1 or -1
// otherwise (restore set when the old value goes back).
int DataWindow::reject(int row, const QString& column, const QString& data, const QString& why, bool& restore)
{
    const int answer = trigger_event(QStringLiteral("itemerror"), {number(row), column, data}).int_or(0);
    // Answer 1 keeps the text without a message, 2 takes the value, 3 brings back the old one, and
    // anything else, including no handler, shows the message and keeps the text.
    switch (answer) {
    case 1: return -1;
    case 2: return 2;
    case 3: restore = true; return -1;
    default:
        // The field as the user knows it: its label, not the column's name.
        message_box(QStringLiteral("Error"), why.isEmpty() ? refusal(row, column, data) : why, Icon::StopSign);
        return -1;
    }
}

int DataWindow::select_row(int row, bool selected)
{
    const int rc = store_->select_row(row, selected);
    changed(false);
    return rc;
}

bool DataWindow::is_selected(int row) const { return store_->is_selected(row); }

int DataWindow::get_selected_row(int after) const
{
    // Starts after the row given, so passing back each result walks the whole selection, beginning
    // with 0. A negative start counts as 0, and a result of 0 means that there are no more.
    for (int r = std::max(after, 0) + 1; r <= row_count(); ++r)
        if (is_selected(r))
            return r;
    return 0;
}

void DataWindow::set_row_focus_indicator(RowFocusIndicator indicator)
{
    indicator_ = indicator;
    changed(false);
}

// --- scrolling and pages

int DataWindow::scroll_to_row(int row)
{
    if (!canvas_)
        return -1;
    // The row scrolled to becomes the current row, with its focus events.
    const int target = std::clamp(row, 1, std::max(1, row_count()));
    // With no rows the target is 1 but there is no row to make current. The view scrolls to the
    // target even when move_to() is refused.
    if (row_count() > 0 && target != get_row())
        move_to(target, current_column_);
    return canvas_->scroll_to_row(target);
}

int DataWindow::scroll_next_page() { return canvas_ ? canvas_->scroll_pages(1) : -1; }
int DataWindow::scroll_prior_page() { return canvas_ ? canvas_->scroll_pages(-1) : -1; }
int DataWindow::scroll_next_row() { return canvas_ ? canvas_->scroll_rows(1) : -1; }
int DataWindow::scroll_prior_row() { return canvas_ ? canvas_->scroll_rows(-1) : -1; }

// Outside preview each call lays out all the rows again on paper size, so keep the result instead
// of asking in a loop.
int DataWindow::page_count() const
{
    if (canvas_ && canvas_->preview()) {
        canvas_->count_to(-1); // asked for: counted to the end of the rows read
        return layout().page_count();
    }
    return paged_layout()->page_count();
}

int DataWindow::current_page() const { return canvas_ ? canvas_->current_page() : 1; }
int DataWindow::first_row_on_page() const { return canvas_ ? canvas_->first_row_shown() : 0; }
int DataWindow::last_row_on_page() const { return canvas_ ? canvas_->last_row_shown() : 0; }

void DataWindow::fire_scroll(int units) { trigger_event(QStringLiteral("scrollvertical"), {number(units)}); }

// --- layout

void DataWindow::changed(bool relayout)
{
    // The flag is only ever raised here. layout() clears it when it rebuilds, so several changes
    // in a row cost one layout.
    if (relayout)
        layout_dirty_ = true;
    // The definition may have lost columns, and a number past its end would index outside the
    // list.
    if (current_column_ > definition().column_count())
        current_column_ = 0;
    if (canvas_)
        canvas_->refresh();
}

// Builds the layout when it is missing or stale and otherwise returns the kept one. The reference
// is good until the next rebuild, so do not hold it across a call to changed().
const DwLayout& DataWindow::layout() const
{
    if (!layout_ || layout_dirty_) {
        const DwDefinition& def = definition();
        const bool preview = canvas_ && canvas_->preview();
        layout_ = std::make_unique<DwLayout>(def);
        // Preview starts a paged layout that can be counted bit by bit; its last argument is false
        // while rows are arriving. Otherwise everything is placed as one run, with 0 for the page
        // height.
        if (preview)
            layout_->start(store_->data(), layout_->body_height(DwLayout::paper(def)), !streaming_);
        else
            layout_->place(store_->data(), 0);
        layout_dirty_ = false;
    }
    return *layout_;
}

// A separate layout cut to paper size; layout_ and its stale flag are not touched.
std::unique_ptr<DwLayout> DataWindow::paged_layout() const
{
    const DwDefinition& def = definition();
    auto l = std::make_unique<DwLayout>(def);
    l->place(store_->data(), l->body_height(DwLayout::paper(def)));
    return l;
}

std::unique_ptr<DwRowsContext> DataWindow::rows_context(const DwLayout* l) const
{
    // The layout is passed on as a plain pointer, so the caller has to keep it alive as long as
    // the context.
    return std::make_unique<DwPagedRows>(store_->data(), get_row(), l);
}

// The reverse of the lookup in apply_text(): finds the child row whose key equals the value and
// gives its display text. Keys are compared as strings. A null, a missing child or an unknown key
// shows the plain value. The child is scanned from the top on each call.
QString DataWindow::dddw_text(int column, const Value& value)
{
    const DwColumn& c = definition().columns[column];
    DataStore* child = get_child(c.name);
    if (!child || value.is_null())
        return DwFormat::plain(value);
    const QString key = c.edit.value(QStringLiteral("dddw.datacolumn"));
    const QString shown = c.edit.value(QStringLiteral("dddw.displaycolumn"));
    const QString wanted = value.to_string();
    for (int r = 1; r <= child->row_count(); ++r)
        if (child->get_item(r, key).to_string() == wanted)
            return DwFormat::plain(child->get_item(r, shown));
    return DwFormat::plain(value);
}

QStringList DataWindow::column_headings() const
{
    QStringList out;
    for (const DwColumn& c : definition().columns)
        out += heading_of(c.name);
    return out;
}

// Takes a text object of the header band named after the column, such as city_t or t_city, and
// falls back to the column's name.
QString DataWindow::heading_of(const QString& name) const
{
    const DwDefinition& def = definition();
    for (const QString& n : {name + QStringLiteral("_t"), QStringLiteral("t_") + name}) {
        const DwObject* o = def.object(n);
        if (o && o->type == QLatin1String("text") && o->band == QLatin1String("header")) {
            const QString heading = o->properties.value(QStringLiteral("text"));
            // Only the part before a tab is the heading. With no tab indexOf() gives -1, and
            // left(-1) returns the whole text.
            return heading.left(heading.indexOf(u'\t'));
        }
    }
    return name;
}

QString DataWindow::refusal(int row, const QString& column, const QString& text, const QString& why) const
{
    QString field = QStringLiteral("«%1»").arg(column_label(definition().column_index(column)));
    // A form shows one row; in a grid or a list the line tells which.
    if (definition().style.compare(QLatin1String("freeform"), Qt::CaseInsensitive) != 0)
        field += QStringLiteral(" en la línea %1").arg(row);
    QString refused = QStringLiteral("El valor «%1» no es válido para %2").arg(text.trimmed(), field);
    return refused + (why.isEmpty() ? QStringLiteral(".") : QStringLiteral(": %1.").arg(why));
}

// Finds the words a user would recognise for a column. Unlike heading_of() it accepts a label from
// any band, since a form has its labels beside the fields.
QString DataWindow::column_label(int column) const
{
    const DwDefinition& def = definition();
    if (column < 0 || column >= def.column_count())
        return {};
    const QString name = def.columns[column].name;
    for (const QString& n : {name + QStringLiteral("_t"), QStringLiteral("t_") + name}) {
        const DwObject* o = def.object(n);
        if (!o || o->type != QLatin1String("text"))
            continue;
        QString label = o->properties.value(QStringLiteral("text"));
        // Drops what follows a tab, the marks of access keys and quotes, then the closing colons:
        // "Na&me:" becomes Name. A label left empty is passed over.
        label = label.left(label.indexOf(u'\t')).remove(u'&').remove(u'"').trimmed();
        while (label.endsWith(u':'))
            label.chop(1);
        if (!label.isEmpty())
            return label;
    }
    // With no label the name itself is made readable: idf_customer_name becomes Customer name.
    QString words = name;
    for (const QLatin1String prefix : {QLatin1String("idf_"), QLatin1String("id_")})
        if (words.startsWith(prefix, Qt::CaseInsensitive))
            words = words.mid(prefix.size());
    words.replace(u'_', u' ');
    if (!words.isEmpty())
        words[0] = words[0].toUpper();
    return words;
}

QWidget* DataWindow::editor() const { return canvas_ ? canvas_->editor() : nullptr; }

// --- what the user does

bool DataWindow::handle_key(int vk, int flags)
{
    // Scripts see the key first, and an answer of 1 ends the matter. True from this method means
    // that the key is used up; false lets it go on to the editor or the next control.
    if (trigger_event(QStringLiteral("key"), {number(vk), number(flags)}).int_or(0) == 1)
        return true;
    const bool preview = canvas_ && canvas_->preview();
    const int row = get_row();
    if (!preview && canvas_ && canvas_->editor() && current_column_ > 0 &&
        DwEditor::is_multiline(definition().columns[current_column_ - 1])) {
        switch (vk) {
        case Keyboard::Enter:
        case Keyboard::Up:
        case Keyboard::Down:
        case Keyboard::PageUp:
        case Keyboard::PageDown:
        case Keyboard::Home:
        case Keyboard::End: return false; // the edit's own lines
        default: break;
        }
    }
    switch (vk) {
    case Keyboard::Tab: {
        if (preview)
            return false;
        // Shift reverses the direction. Forward past the last stop goes to the first stop of the
        // next row, and backward past the first goes to the last stop of the previous row. On the
        // outer edges the key is not taken.
        const int step = (flags & Keyboard::FlagShift) ? -1 : 1;
        // Refused text uses up the key, so the focus stays in the cell that needs correcting.
        if (accept_text() < 0)
            return true;
        // Nothing to type into, or past the last cell: not taken, the next control gets it.
        if (next_editable_column(0, 1) <= 0)
            return false;
        const int next = next_editable_column(current_column_, step);
        if (next > 0)
            move_to(row, next);
        else if (step > 0 && row < row_count())
            move_to(row + 1, next_editable_column(0, 1));
        else if (step < 0 && row > 1)
            move_to(row - 1, next_editable_column(0, -1));
        else
            return false;
        return true;
    }
    case Keyboard::Enter:
        if (preview)
            return false;
        if (accept_text() < 0)
            return true;
        // On the last row Enter accepts the text and stays where it is.
        if (row < row_count())
            move_to(row + 1, current_column_);
        return true;
    case Keyboard::Down:
    case Keyboard::Up:
        if (preview) {
            canvas_->scroll_rows(vk == Keyboard::Down ? 1 : -1);
            return true;
        }
        // At the first or last row there is nowhere to go, but the typed text is still accepted.
        if (vk == Keyboard::Down && row < row_count())
            move_to(row + 1, current_column_);
        else if (vk == Keyboard::Up && row > 1)
            move_to(row - 1, current_column_);
        else
            accept_text();
        return true;
    case Keyboard::PageDown:
    case Keyboard::PageUp: {
        if (preview) {
            canvas_->scroll_pages(vk == Keyboard::PageDown ? 1 : -1);
            return true;
        }
        // The step is one less than the rows on show, so one stays in sight: with rows 1 to 20
        // visible it is 19, and row 5 leads to 24. It is at least 1, so the key moves even when a
        // single row fits.
        const int shown = std::max(1, last_row_on_page() - first_row_on_page());
        const int target = std::clamp(row + (vk == Keyboard::PageDown ? shown : -shown), 1, std::max(1, row_count()));
        if (row_count() > 0)
            move_to(target, current_column_);
        return true;
    }
    case Keyboard::Home:
    case Keyboard::End:
        // Without Ctrl these keys belong to the text being edited.
        if (!(flags & Keyboard::FlagControl) || row_count() == 0)
            return false;
        if (preview)
            canvas_->show_page(vk == Keyboard::Home ? 1 : page_count());
        else
            move_to(vk == Keyboard::Home ? 1 : row_count(), current_column_);
        return true;
    case Keyboard::Space: {
        const int c = current_column_ - 1;
        // Space is taken only on an editable check box. Elsewhere it goes on, so that it can be
        // typed.
        if (preview || c < 0 || row < 1 || !column_editable(row, current_column_))
            return false;
        if (definition().columns[c].edit.value(QStringLiteral("edit.style")).compare(QLatin1String("checkbox"),
                                                                                   Qt::CaseInsensitive) != 0)
            return false;
        toggle_checkbox(row, current_column_);
        return true;
    }
    default: return false;
    }
}

// Raises the events of a click and then does the default action: a button runs its own pair of
// events, and elsewhere the row, and the column if it is editable, become current.
void DataWindow::user_clicked(QPoint px, int row, const QString& object, bool on_button, bool editable)
{
    const int x = Units::from_px_x(px.x()), y = Units::from_px_y(px.y());
    // An answer of 1 stops everything that follows, the button events included.
    if (trigger_event(QStringLiteral("clicked"), {number(x), number(y), number(row), object}).int_or(0) == 1)
        return;
    // A button does not change the current row. "buttonclicking" may veto the press with 1 before
    // "buttonclicked" is raised.
    if (on_button) {
        if (trigger_event(QStringLiteral("buttonclicking"), {number(row), object}).int_or(0) == 1)
            return;
        trigger_event(QStringLiteral("buttonclicked"), {number(row), number(0), object});
        return;
    }
    // A click outside the rows comes with a row below 1, and in preview a click changes no cell.
    if (row < 1 || (canvas_ && canvas_->preview()))
        return;
    // An object that is not a column gives -1 and so 0, which sends the click to the branch that
    // moves only the row.
    const int column = definition().column_index(object) + 1;
    if (column > 0 && editable) {
        // Refused text or a vetoed move ends here, so a check box is not toggled while another
        // cell still holds the focus.
        if (!move_to(row, column))
            return;
        const DwColumn& c = definition().columns[column - 1];
        if (c.edit.value(QStringLiteral("edit.style")).compare(QLatin1String("checkbox"), Qt::CaseInsensitive) == 0)
            toggle_checkbox(row, column);
    } else {
        move_to(row, current_column_);
    }
}

void DataWindow::user_double_clicked(QPoint px, int row, const QString& object)
{
    trigger_event(QStringLiteral("doubleclicked"),
                  {number(Units::from_px_x(px.x())), number(Units::from_px_y(px.y())), number(row), object});
}

void DataWindow::user_right_clicked(QPoint px, int row, const QString& object)
{
    trigger_event(QStringLiteral("rbuttondown"),
                  {number(Units::from_px_x(px.x())), number(Units::from_px_y(px.y())), number(row), object});
}

// Switches between the on and off values of the column without going through the editor, raising
// "itemchanged" itself.
void DataWindow::toggle_checkbox(int row, int column)
{
    const DwColumn& c = definition().columns[column - 1];
    const QString on = c.edit.value(QStringLiteral("checkbox.on"));
    const QString off = c.edit.value(QStringLiteral("checkbox.off"));
    // Whatever is not the on value counts as off, so a null item becomes checked at the first
    // toggle.
    const bool checked = get_item(row, c.name).string_or() == on;
    const QString data = checked ? off : on;
    Value v;
    if (!DwEditor::convert(c, data, &v))
        return;
    // Copied before the event, as c refers into the definition and a handler may change that.
    const QString name = c.name;
    bool restore = false;
    // Answers 1 and 2 both leave the item alone; 1 also raises "itemerror". restore is not read,
    // because there is no typed text to put back.
    switch (trigger_event(QStringLiteral("itemchanged"), {number(row), name, data}).int_or(0)) {
    case 1: reject(row, name, data, {}, restore); return;
    case 2: return;
    default: break;
    }
    store_->set_item(row, name, v);
    changed(false);
}

// --- printing and saving

// Rows still arriving are no report yet: its last rows, its totals and its page count are
// missing, so nothing of it is printed or saved until the retrieve is over.
bool DataWindow::refused_while_retrieving(const char* what) const
{
    if (!retrieving())
        return false;
    log_error(QStringLiteral("«%1» no se %2 mientras sus filas siguen llegando").arg(definition().name, QLatin1String(what)));
    return true;
}

int DataWindow::print()
{
    // The retrieve is checked first, so typed text is not accepted for a print that is going to be
    // refused. Accepting it afterwards puts what the user just typed on the paper.
    if (refused_while_retrieving("imprime") || accept_text() < 0)
        return -1;
    HourGlass busy;
    return DwPrintJob(*this).print(PrinterSetup::printer());
}

int DataWindow::print_setup() { return PrinterSetup::show(); }

int DataWindow::save_pdf(const QString& path) { return DwPrintJob(*this).save_pdf(path); }

int DataWindow::save_as(const QString& path, int type, bool headings)
{
    if (refused_while_retrieving("guarda") || accept_text() < 0)
        return -1;
    HourGlass busy;
    DwExport out(*this, headings);
    switch (type) {
    case Text: return out.save_text(path, u'\t');
    case CSV: return out.save_text(path, u',');
    case Clipboard: return out.to_clipboard();
    case XLSX: return out.save_xlsx(path);
    // PDF is drawn by the print job, so out and headings play no part in it.
    case PDF: return save_pdf(path);
    default:
        log_error(QStringLiteral("Guardar como: el tipo %1 no se puede escribir").arg(type));
        return -1;
    }
}

int DataWindow::save_as()
{
    // Asked here as well as in the other overload, so the user is not made to choose a file for
    // nothing.
    if (refused_while_retrieving("guarda"))
        return -1;
    static const QList<std::pair<QString, int>> kinds = {
        {QStringLiteral("Texto con tabulaciones (*.txt)"), Text},
        {QStringLiteral("Valores separados por comas (*.csv)"), CSV},
        {QStringLiteral("Libro de Excel (*.xlsx)"), XLSX},
        {QStringLiteral("Documento PDF (*.pdf)"), PDF},
    };
    QStringList filters;
    for (const auto& k : kinds)
        filters += k.first;
    const FileDialog::Result chosen = FileDialog::save(QStringLiteral("Guardar como"), filters.join(QStringLiteral(";;")));
    if (chosen.code != 1)
        return chosen.code;
    // The extension of the chosen name decides the format and not the filter picked in the dialog:
    // report.CSV gives csv, which is found in "(*.csv)".
    const QString suffix = QFileInfo(chosen.path).suffix().toLower();
    for (const auto& k : kinds)
        if (k.first.contains(QStringLiteral("*.") + suffix + u')'))
            return save_as(chosen.path, k.second, true);
    // No known extension: text with tabs, under the name given.
    return save_as(chosen.path, Text, true);
}

} // namespace rt
