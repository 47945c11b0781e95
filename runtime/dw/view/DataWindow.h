#pragma once

#include "dw/DataStore.h"
#include "dw/DwDefinition.h"
#include "dw/view/DwCanvas.h"
#include "win/UserObject.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace rt {

class DwCanvas;
class DwLayout;
class DwProgress;
class DwRowsContext;
class Transaction;

// The DataWindow control: a DataWindow definition and its data (a DataStore inside) shown as
// a grid, a tabular list, a freeform form or a report, edited with mouse and keyboard, shown
// in print preview, printed and saved. Windows place it like any control (place_on) and hear
// its events through set_script.
//
// Events, fired on the control by name (the holder's script runs after the control's own):
//   "clicked", "doubleclicked", "rbuttondown" (x, y in units; row, 0 outside the rows; object
//       name, "" for none). Answering 1 to "clicked" keeps the focus where it was.
//   "buttonclicking" (row, object): answering 1 stops the button. "buttonclicked" (row, action
//       return code 0, object). A click on a button fires "clicked" first.
//   "rowfocuschanging" (current row, new row): answering 1 refuses the move.
//   "rowfocuschanged" (current row). "itemfocuschanged" (row, column name).
//   "itemchanged" (row, column name, data as text): 0 accepts, 1 rejects and keeps the focus
//       (then "itemerror" fires), 2 rejects, puts the old value back and lets the focus go.
//   "itemerror" (row, column name, data): for a value that does not convert or fails the
//       column's validation rule. 0 rejects and tells the user, 1 rejects quietly, 2 accepts
//       the value, 3 rejects, puts the old value back and lets the focus go.
//   "key" (virtual-key code, key flags): answering 1 keeps the control from acting on the key.
//   "retrieverow" (row), only when scripted: answering 1 cancels the retrieve.
//   "retrieveend" (rows). "scrollvertical" (scroll position in units).
//   "dberror" (SQLDBCode, SQLErrText, SQL, buffer, row), as the DataStore fires it.
//
// A retrieve that gets fewer arguments than the definition declares asks the user for the
// missing ones (by name and type, filled with their last values) in the runtime's prompt, or in
// the window's own when it set one with set_argument_prompt. SetSort and SetFilter with a null
// text show the sort and filter dialogs over the control's columns.
//
// A retrieve or a save that takes more than a second shows its progress and can be cancelled;
// a cancelled retrieve leaves the control without rows. In print preview the pages are laid
// out as they are shown and counted behind them: a retrieve paints the first page as soon as it
// is full, the page count grows as the rows arrive, and "pagecountchanged" (pages counted,
// 1 once the count is final) fires as it grows. Save-as writes into a temporary file
// beside the target and renames it, so a failure leaves no half-written file.
class DataWindow : public UserObject {
public:
    // The runtime's save-as types this control writes (the numbers are the runtime's).
    enum SaveAsType : int { Text = 1, CSV = 2, Clipboard = 10, PDF = 17, XLSX = 24 };
    enum class RowFocusIndicator { Off, FocusRect, Hand };
    // A window's own prompt for missing retrieval arguments: given the arguments missing and
    // their last values, it answers the values, or nothing when the user cancelled.
    using ArgumentPrompt =
        std::function<std::optional<Args>(const QList<DwDefinition::Argument>& missing, const Args& last)>;

    DataWindow();
    ~DataWindow() override;

    // --- the DataWindow object and its data
    int set_dataobject(const QString& name);
    const QString& dataobject() const;
    int create(std::shared_ptr<DwDefinition> definition);
    DwDefinition& definition();
    const DwDefinition& definition() const;
    DataStore& store();
    const DwBuffer& data() const;
    int set_trans_object(Transaction* transaction);

    // Rows retrieved, or -1 (also when the user cancelled the prompt for arguments: the
    // control keeps its rows).
    int retrieve(const Args& arguments = {});
    void set_argument_prompt(ArgumentPrompt prompt) { argument_prompt_ = std::move(prompt); }
    // Stops a retrieve in progress (from its "retrieverow" event or a posted script).
    int db_cancel();
    int update(bool accept_text = true, bool reset_flags = true);
    int reset_update();
    int reset();
    int insert_row(int before);
    int delete_row(int row);
    int row_count() const;
    int filtered_count() const;
    int deleted_count() const;
    int modified_count() const;

    Value get_item(int row, QStringView column, DwBufferKind buffer = DwBufferKind::Primary,
                   bool original = false) const;
    QString get_item_string(int row, QStringView column) const;
    std::optional<double> get_item_number(int row, QStringView column) const;
    std::optional<Decimal> get_item_decimal(int row, QStringView column) const;
    std::optional<QDate> get_item_date(int row, QStringView column) const;
    std::optional<QDateTime> get_item_datetime(int row, QStringView column) const;
    int set_item(int row, QStringView column, const Value& v);
    DwRowStatus get_item_status(int row, QStringView column, DwBufferKind buffer = DwBufferKind::Primary) const;
    int set_item_status(int row, QStringView column, DwBufferKind buffer, DwRowStatus status);

    // A null text shows the dialog: 1 when its criteria went in, 0 when cancelled, -1 (with
    // a message) when they do not hold; the criteria in force stay until new ones go in.
    int set_filter(const QString& text);
    int filter();
    int set_sort(const QString& text);
    int sort();
    int find(const QString& expression, int start, int end) const;
    int group_calc();
    // Describe and Modify; Describe knows the pages of the report as laid out.
    QString describe(const QString& request) const;
    QString modify(const QString& request);
    int share_data(DataStore& secondary);
    int share_data_off();
    DataStore* get_child(const QString& column);

    // --- current cell and editing
    int get_row() const;
    // Makes `row` current (the row-focus events fire); -1 when refused or out of range.
    int set_row(int row);
    int get_column() const { return current_column_; } // 1-based; 0 for none
    QString get_column_name() const;
    int set_column(int column);
    int set_column(const QString& name);
    // The edit text of the current cell: what the user typed and not yet accepted.
    QString get_text() const;
    int set_text(const QString& text);
    // Validates the edit text and moves it into the buffer (item-changed, item-error). 1, or
    // -1 when the value was rejected.
    int accept_text();
    int select_row(int row, bool selected);
    bool is_selected(int row) const;
    // The first selected row after `after` (0 from the start); 0 when there is none.
    int get_selected_row(int after) const;
    void set_row_focus_indicator(RowFocusIndicator indicator);
    RowFocusIndicator row_focus_indicator() const { return indicator_; }

    // --- scrolling and pages
    int scroll_to_row(int row);
    int scroll_next_page();
    int scroll_prior_page();
    int scroll_next_row();
    int scroll_prior_row();
    // Pages of the report as it prints; on screen outside preview, of the rows shown. In
    // preview, the pages counted so far.
    int page_count() const;
    // False while the preview's pages are still being counted.
    bool page_count_known() const;
    // A retrieve is under way: its rows are still arriving.
    bool retrieving() const { return progress_ != nullptr; }
    // For the widget: the preview's count grew or ended.
    void pages_counted();
    int current_page() const;
    // First and last row shown (the page shown in preview).
    int first_row_on_page() const;
    int last_row_on_page() const;

    // --- printing and saving
    // While a retrieve's rows still arrive, printing and saving answer -1 and the log says why.
    // Every page is counted before the first is printed or saved as PDF, so each carries the
    // final count; a long count shows its progress with "Cancelar".
    // Prints on the program's printer (PrinterSetup); 1 or -1.
    int print();
    // The printer set-up dialog: 1 accepted, 0 cancelled.
    int print_setup();
    // Writes the rows to `path`; for Clipboard the path is not used. 1 or -1.
    int save_as(const QString& path, int type, bool headings = true);
    // Asks for the file and its type with the save dialog; 1, 0 when cancelled, -1 on failure.
    int save_as();

    // The widget that draws the control, and the edit of the current cell (null when none).
    DwCanvas* canvas() const { return canvas_.data(); }
    QWidget* editor() const;

    // For the widget: what the user did.
    bool handle_key(int vk, int flags);
    void user_clicked(QPoint px, int row, const QString& object, bool on_button, bool editable);
    void user_double_clicked(QPoint px, int row, const QString& object);
    void user_right_clicked(QPoint px, int row, const QString& object);
    // Moves the focus to a cell as the user does, with the focus events; false when refused.
    bool move_to(int row, int column);
    void toggle_checkbox(int row, int column);
    void fire_scroll(int units);
    // Every change of data or definition goes through here so the picture follows.
    void changed(bool layout = true);
    bool retrieve_progress(int rows);

    const DwLayout& layout() const;
    // Pages for the paper of printing, laid out anew: the preview's, the printer's and the PDF's.
    std::unique_ptr<DwLayout> paged_layout() const;
    // Expressions over the rows as shown, with the pages of `layout`.
    std::unique_ptr<DwRowsContext> rows_context(const DwLayout* layout) const;
    // Shown text of a drop-down DataWindow value.
    QString dddw_text(int column, const Value& value);
    QStringList column_headings() const;
    // The heading of a column or computed field: the text of its header object ("<name>_t" or
    // "t_<name>"), else its name.
    QString heading_of(const QString& name) const;
    // What a user reads as a column's name, for screen readers: its heading or the label beside
    // it ("Tipo:" gives "Tipo"), else its name in words ("idf_tipo_de_documento": "Tipo de documento").
    QString column_label(int column) const;
    // The refusal of a value typed into a cell, as the user reads it: the field by its label,
    // the line of a grid's row, and why when there is more to say ("toma hasta 2 decimales").
    QString refusal(int row, const QString& column, const QString& text, const QString& why = {}) const;
    // A grid on screen widens its columns to their headings and the values retrieved, the
    // columns to their right moving along.
    void fit_grid_columns();

private:
    class Store;
    int apply_text(const QString& text, bool& restore);
    int reject(int row, const QString& column, const QString& data, const QString& why, bool& restore);
    bool column_editable(int row, int column) const;
    int next_editable_column(int from, int step) const;
    int save_pdf(const QString& path);
    bool refused_while_retrieving(const char* what) const;
    bool ask_arguments(Args& arguments);
    int criteria_from_dialog(bool sort);

    std::unique_ptr<Store> store_;
    QPointer<DwCanvas> canvas_;
    mutable std::unique_ptr<DwLayout> layout_;
    mutable bool layout_dirty_ = true;
    int current_column_ = 0;
    bool cancel_ = false;
    DwProgress* progress_ = nullptr;
    // A retrieve in preview runs whose rows are shown as they arrive.
    bool streaming_ = false;
    // Meanwhile: the row count at which to look whether the page shown is full; 0 once shown.
    static constexpr int k_first_look = 64;
    int first_page_at_ = 0;
    void show_first_page(int rows);
    bool accepting_ = false;
    RowFocusIndicator indicator_ = RowFocusIndicator::Off;
    ArgumentPrompt argument_prompt_;
    Args last_arguments_;
    friend class Store;
};

} // namespace rt
