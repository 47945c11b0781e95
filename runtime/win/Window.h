#pragma once

#include "core/Object.h"

#include <QPointer>
#include <QSize>
#include <QString>

#include <memory>

class QWidget;
class QMainWindow;
class QMdiArea;
class QMdiSubWindow;
class QTimer;
class QEventLoop;
class QKeyEvent;

namespace rt {

class Menu;
class MenuBinder;

enum class WindowType { Main, Child, Popup, Response, MdiFrame, MdiSheet, Tool };
enum class WindowState { Normal, Maximized, Minimized };
// How a sheet is placed when it opens.
enum class ArrangeOpen { Original, Cascaded, Layered };
// How a frame lays out its open sheets on request: side by side in columns, stacked in rows,
// each filling the client area, in cascade, or the minimised ones along the bottom.
enum class ArrangeSheets { TileVertical, TileHorizontal, Layer, Cascade, Icons };

// A window of the program. Its events, fired by name: "open", "close", "closequery" (an answer
// of 1 refuses the close), "resize" (new width and height in units), "key" (virtual-key code,
// key flags), "timer", "activate", "deactivate". Geometry is in the runtime's units (Units).
//
// Windows are owned by the runtime from the moment they open; a closed window stops answering
// through WeakRef at once and is deleted after the current event. A window that opens becomes
// the active one, with the keyboard in the control it chose (else its first), side panels
// excepted. A key its "key" event leaves alone gets a dialog's meaning: Escape closes the
// window (asking "closequery"), Enter presses the button that has the focus or else the
// default button.
class Window : public Object {
public:
    explicit Window(WindowType type = WindowType::Main);
    ~Window() override;

    WindowType window_type() const { return type_; }
    // Content widget that controls go into. For an MDI frame, the QMainWindow.
    QWidget* widget() const;
    QMainWindow* main_window() const;   // MDI frames only
    QMdiArea* mdi_area() const;         // MDI frames only
    QMdiSubWindow* sub_window() const;  // sheets only, once open
    Window* parent_window() const { return parent_.get(); }
    bool is_open() const { return open_ && !closed_; }

    QString title() const;
    void set_title(const QString& title);

    int x() const;
    int y() const;
    int width() const;
    int height() const;
    void move(int x, int y);
    void resize(int width, int height);
    WindowState window_state() const;
    void set_window_state(WindowState state);
    bool is_visible() const;
    void set_visible(bool visible);
    // Raises the window and gives it the keyboard.
    void bring_to_top();

    // A side panel stands beside the sheets of its frame: it does not take the keyboard when it
    // opens, and the frame lays its sheets out in the room left of it. Set before it opens.
    bool is_side_panel() const { return side_panel_; }
    void set_side_panel(bool side_panel) { side_panel_ = side_panel; }

    // Called in "open": the window stays hidden when its open ends, until show_held() shows it
    // and gives it the keyboard (a report shows once its parameters are answered).
    void hold_show();
    bool is_show_held() const { return show_held_ && open_; }
    void show_held();

    // Asks "closequery", then runs "close" and tears the window down. False when refused.
    bool close();
    // Closes a response window with its answer in the message object.
    bool close_with_return(const QString& answer);
    bool close_with_return(Object* answer);

    // Fires "timer" every `seconds`; 0 stops it.
    void start_timer(double seconds);

    // The window's menu, owned by the window and destroyed with it. A frame shows its own
    // menu, or the active sheet's while that sheet has one.
    Menu* menu() const;
    void set_menu(std::unique_ptr<Menu> menu);
    // Creates the menu by class name; false (logged) when there is no such menu class.
    bool set_menu_class(const QString& menu_class);
    // MDI frames only: shows the menus in the menu bar and toolbar.
    MenuBinder* menu_binder() const;

    // The sheets open in this frame, in opening order.
    QList<Window*> sheets() const;
    Window* active_sheet() const;
    // MDI frames only: lays out the sheets. Tiling, layering and cascading restore the sheets
    // that are maximised and leave the minimised ones where they are.
    void arrange_sheets(ArrangeSheets arrangement);

    // Opening by class name. A plain open of a class that already has an open window brings
    // that window forward and answers it; a sheet class opens as a sheet of the frame. Null when the class is unknown (the error is logged)
    // or the window closed itself while opening.
    static Window* open(const QString& class_name, Window* parent = nullptr);
    static Window* open_with_parm(const QString& class_name, const Value& parm, Window* parent = nullptr);
    // Always a new sheet of the class inside `frame`.
    static Window* open_sheet(const QString& class_name, Window* frame, const Value& parm = {},
                              ArrangeOpen arrange = ArrangeOpen::Original);
    // Opens a response window and returns after it has closed; the answer is in the message
    // object (cleared before it opened, and empty when the user closed it by its title bar).
    static void open_response(const QString& class_name, const Value& parm = {}, Window* parent = nullptr);
    // The same for a window object made by the caller.
    static Window* open_instance(std::unique_ptr<Window> window, Window* parent = nullptr, const Value& parm = {});
    static void open_response_instance(std::unique_ptr<Window> window, const Value& parm = {}, Window* parent = nullptr);

    // Deletes every window still owned by the runtime, at the end of the program.
    static void destroy_all();

    // A window owned by a frame stands on the frame's client area, not over its menu bar and
    // toolbar: its positions are measured from there, and it opens inside it. Null for the
    // others.
    QWidget* frame_client() const;

    // The first open window of a class, or null.
    static Window* find_open(const QString& class_name);
    // The program's MDI frame: the first frame still open, or null. Windows opened without a
    // parent while it is open belong to it.
    static Window* main_frame();

    // Whether the window holds work the user has not saved, as its close would ask about. Read
    // when the program is ended from outside (a signal), where nothing may be asked: it only
    // looks, without accepting pending text or touching the database.
    virtual bool has_unsaved_changes() const { return false; }

    // Called by the widgets; not for scripts.
    bool handle_close_request();
    void handle_resize();
    // Fires "key"; true when the window handled it (the event answered 1).
    bool handle_key(int vk, int flags);
    bool handle_key_event(QKeyEvent* event);
    void handle_activate(bool active);
    // A side panel moved, resized, shown or hidden: its frame lays its sheets out again.
    void handle_panel_change();

protected:
    // Runs after the widget exists and before "open": descendants build their controls here.
    virtual void create_controls() {}

private:
    static void run_response(std::unique_ptr<Window> window, const Value& parm, Window* parent);
    static Window* open_impl(std::unique_ptr<Window> window, Window* parent, const Value& parm, bool sheet,
                             ArrangeOpen arrange);
    void teardown();
    // Runs "close" on this window and on the windows it owns, without asking them.
    void close_without_asking();
    // The windows opened with this one as their parent, sheets left out.
    QList<Window*> owned_windows() const;
    void keep_inside_frame();
    // Shows the window once its open has ended, as open_impl would.
    void show_opened();
    // MDI frames: the sheets' area ends left of the side panels that stand on the right half.
    void make_room_for_panels();
    // Escape and Enter as a dialog takes them; true when taken.
    bool dialog_key(int vk);

    WindowType type_;
    QPointer<QWidget> widget_;
    QPointer<QMdiArea> mdi_;
    QPointer<QWidget> client_; // MDI frames: holds the sheets' area and the room of the panels
    QPointer<QMdiSubWindow> sub_;
    QPointer<QTimer> timer_;
    WeakRef<Window> parent_;
    bool open_ = false;
    bool closed_ = false;
    bool closing_ = false;
    bool answered_ = false;
    bool placed_ = false; // moved by its own code before it showed
    bool side_panel_ = false;
    bool show_held_ = false;
    ArrangeOpen arrange_ = ArrangeOpen::Original;
    QSize restore_size_; // sheets opened maximised: the size they restore to
    QEventLoop* modal_ = nullptr;
    std::unique_ptr<Menu> menu_;
    std::unique_ptr<MenuBinder> menu_binder_;
};

} // namespace rt
