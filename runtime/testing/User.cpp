/*
 * Works windows, DataWindows and menus from a test by sending them key and mouse events. Most go
 * straight to a widget with sendEvent, so their handlers have run when the call returns; the
 * system_ methods go through the QWindow with QTest instead. The overloads narrow down to one
 * widget: a Window gives its focus widget, a DataWindow its editor or canvas, a cell name a point
 * on the canvas. A handler may delete its widget, hence the QPointer checks between events, or
 * block in a popup's loop, so popup choices are queued on timers before the popup opens.
 */
#include "testing/User.h"

#include "dw/DwDefinition.h"
#include "dw/view/DataWindow.h"
#include "dw/view/DwCanvas.h"
#include "win/Keyboard.h"
#include "win/Window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <functional>
#include <memory>
#include <optional>

namespace rt::testing {

namespace {

// The key a character is typed with: Qt numbers the Latin-1 keys by their capitals.
int key_for(QChar c)
{
    // 'a' and 'A' both give Qt::Key_A. 'ñ' becomes 'Ñ' and gives 0xD1, its Latin-1 code and Qt's
    // key number. 'ÿ' has its capital outside Latin-1 and ends as Key_unknown, as '€' does.
    const char16_t u = c.toUpper().unicode();
    if (u >= u'A' && u <= u'Z')
        return Qt::Key_A + (u - u'A');
    if (u >= u'0' && u <= u'9')
        return Qt::Key_0 + (u - u'0');
    if (u == u' ')
        return Qt::Key_Space;
    return u < 0x100 ? int(u) : int(Qt::Key_unknown);
}

std::string name_of(const QWidget* w)
{
    if (!w)
        return "(ninguno)";
    // Controls without an object name are told by their class, so a failure message still says
    // something.
    return (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName()).toStdString();
}

// `button` is the one that changes and `held` the ones still down after the event, so a press
// names its button in both and a release passes NoButton as held. `pos` is in the widget's own
// coordinates.
void mouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held,
           Qt::KeyboardModifiers modifiers)
{
    // The keys held go with every button, as the window system sends them.
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, held, modifiers | rt::Keyboard::held_modifiers());
    QApplication::sendEvent(w, &e);
}

// Press and release (twice over: press, release, double click, release, as Qt delivers a
// double click) on the widget itself.
void mouse_clicks(QWidget* w, QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, bool twice)
{
    // Any of these events may delete the widget, as a click on a close button can. The QPointer
    // then turns null and the remaining events are skipped.
    QPointer<QWidget> alive(w);
    mouse(w, QEvent::MouseButtonPress, pos, button, button, modifiers);
    if (alive)
        mouse(w, QEvent::MouseButtonRelease, pos, button, Qt::NoButton, modifiers);
    if (!twice)
        return;
    if (alive)
        mouse(w, QEvent::MouseButtonDblClick, pos, button, button, modifiers);
    if (alive)
        mouse(w, QEvent::MouseButtonRelease, pos, button, Qt::NoButton, modifiers);
}

// On whatever child stands at the point, as the mouse would.
void clicks(QWidget* target, QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, bool twice)
{
    if (!target) {
        ADD_FAILURE() << "clic en un control que no existe";
        return;
    }
    // A control put up after its window showed appears once the events queued so far have run.
    if (!target->isVisible() && !User::wait_until([&] { return target->isVisible(); }, 2000)) {
        ADD_FAILURE() << "clic en un control que no se ve: " << name_of(target);
        return;
    }
    // k_middle is a marker, not a place: it stands for the centre of the target. Any other
    // position is relative to the target's top left corner.
    const QPoint at = pos == User::k_middle ? target->rect().center() : pos;
    // Sending to the target itself would bypass its children, since sendEvent does no hit testing.
    // The point is mapped because the child expects its own coordinates.
    QWidget* under = target->childAt(at);
    if (!under)
        mouse_clicks(target, at, button, modifiers, twice);
    else
        mouse_clicks(under, under->mapFrom(target, at), button, modifiers, twice);
}

// A caption as the user reads it: without the mnemonic's "&" and the key hint after the tab.
QString caption(const QAction* a)
{
    // "&Guardar\tCtrl+S" reads "Guardar", and "A && B" reads "A & B": each "&" is skipped and the
    // character after it is kept whatever it is. An "&" at the very end has nothing after it and
    // stays.
    const QString text = a->text().section(u'\t', 0, 0);
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        out.append(text[i]);
    }
    return out.trimmed();
}

// The first visible match wins, with case respected. Disabled actions are returned too, so callers
// have to check isEnabled() themselves.
QAction* shown_action(const QList<QAction*>& actions, const QString& wanted)
{
    for (QAction* a : actions)
        if (!a->isSeparator() && a->isVisible() && caption(a) == wanted.trimmed())
            return a;
    return nullptr;
}

QStringList captions(const QList<QAction*>& actions)
{
    QStringList out;
    for (QAction* a : actions)
        if (!a->isSeparator() && a->isVisible())
            out.append(caption(a));
    return out;
}

void close_popups()
{
    // Submenus stack up, and closing one makes another the active popup, so this goes on until
    // none is left.
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

// Walks the open menu through the captions, clicking each; the last one is chosen.
bool choose_from(QMenu* menu, const QStringList& path)
{
    // `menu` moves down one level with each caption that is not the last.
    for (qsizetype i = 0; i < path.size(); ++i) {
        QAction* a = shown_action(menu->actions(), path[i]);
        // A caption that is not there fails the test, with the visible ones listed. A disabled one
        // below only returns false, so a test can use the result to check that an entry cannot be
        // chosen.
        if (!a) {
            ADD_FAILURE() << "el menú no muestra \"" << path[i].toStdString() << "\"; muestra: "
                          << captions(menu->actions()).join(QStringLiteral(", ")).toStdString();
            close_popups();
            return false;
        }
        if (!a->isEnabled()) {
            close_popups();
            return false;
        }
        mouse_clicks(menu, menu->actionGeometry(a).center(), Qt::LeftButton, Qt::NoModifier, false);
        // After the last click the menu is not touched again: the chosen action may have closed or
        // deleted it.
        if (i + 1 == path.size())
            break;
        menu = a->menu();
        // The submenu need not be open when the click returns, so events are run for up to two
        // seconds until it shows.
        if (!menu || !User::wait_until([menu] { return menu->isVisible(); }, 2000)) {
            ADD_FAILURE() << "\"" << path[i].toStdString() << "\" no abre un menú";
            close_popups();
            return false;
        }
    }
    return true;
}

// Looks for an open menu once the event loop runs, then again every 10 ms. After 500 retries,
// about five seconds, it fails the test. The path and the callback are copied into each timer,
// since the caller has returned long before.
void when_popup_shows(const QStringList& path, std::function<void()> before, int tries)
{
    QTimer::singleShot(tries == 0 ? 0 : 10, [path, before, tries] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!popup) {
            if (tries < 500)
                when_popup_shows(path, before, tries + 1);
            else
                ADD_FAILURE() << "no apareció el menú";
            return;
        }
        // `before` may close or delete the menu, or open another over it. The choice is then
        // dropped without a failure.
        QPointer<QMenu> shown(popup);
        if (before)
            before();
        if (!shown || QApplication::activePopupWidget() != shown)
            return;
        // Without captions the menu is only dismissed.
        if (path.isEmpty())
            User::key(shown, Qt::Key_Escape);
        else
            choose_from(shown, path);
    });
}

} // namespace

// Sends the three events Qt gives a focused widget for one key: ShortcutOverride, press and
// release. The result says whether the widget accepted the first, which is how it claims a key
// that would otherwise serve as a shortcut. Shortcuts themselves do not fire this way, because
// sendEvent passes by Qt's shortcut handling; system_key is the route for those.
bool User::key(QWidget* target, int qt_key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    if (!target) {
        ADD_FAILURE() << "tecla a un control que no existe";
        return false;
    }
    QPointer<QWidget> alive(target);
    QKeyEvent question(QEvent::ShortcutOverride, qt_key, modifiers, text);
    // Starts the event as not accepted, so an acceptance read below can only come from a handler.
    question.ignore();
    QApplication::sendEvent(target, &question);
    const bool claimed = question.isAccepted();
    // The claim is kept in a local, so it can be returned even when the widget has gone.
    if (!alive)
        return claimed;
    QKeyEvent press(QEvent::KeyPress, qt_key, modifiers, text);
    QApplication::sendEvent(target, &press);
    if (!alive)
        return claimed;
    QKeyEvent release(QEvent::KeyRelease, qt_key, modifiers, text);
    QApplication::sendEvent(target, &release);
    return claimed;
}

namespace {

QWindow* system_window(QWidget* target)
{
    // The handle belongs to the top-level window and is null until that window has been created
    // natively. The failure is reported here, so the callers only have to skip their work.
    QWindow* handle = target ? target->window()->windowHandle() : nullptr;
    if (!handle)
        ADD_FAILURE() << "tecla a una ventana que no se muestra: " << name_of(target);
    return handle;
}

} // namespace

// Leaves the key down until system_release, so other input can be sent while it is held.
void User::system_press(QWidget* target, int qt_key, Qt::KeyboardModifiers modifiers)
{
    if (QWindow* w = system_window(target))
        QTest::keyPress(w, Qt::Key(qt_key), modifiers);
}

void User::system_release(QWidget* target, int qt_key, Qt::KeyboardModifiers modifiers)
{
    if (QWindow* w = system_window(target))
        QTest::keyRelease(w, Qt::Key(qt_key), modifiers);
}

void User::system_key(QWidget* target, int qt_key, Qt::KeyboardModifiers modifiers)
{
    if (QWindow* w = system_window(target))
        QTest::keyClick(w, Qt::Key(qt_key), modifiers);
}

void User::system_type(QWidget* target, const QString& text)
{
    QWindow* w = system_window(target);
    for (const QChar c : text) {
        if (!w)
            return;
        // The char overload of QTest::keyClick takes ASCII only. What stands before the offending
        // character has been typed by then: "año" types "a" and then fails.
        if (c.unicode() > 0x7f) {
            ADD_FAILURE() << "solo ASCII: " << text.toStdString();
            return;
        }
        QTest::keyClick(w, char(c.unicode()));
    }
}

void User::key(Window& window, int qt_key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    // A window without a widget gives null here, which key() reports as a failure.
    key(focus(window), qt_key, modifiers, text);
}

void User::type(QWidget* target, const QString& text)
{
    // All the text goes to this one widget, even if the focus moves meanwhile. If a key deletes
    // it, the rest is dropped without a failure.
    QPointer<QWidget> alive(target);
    for (const QChar c : text) {
        if (!alive)
            return;
        // Shift goes only with capitals: "Ab" is Shift+A and then plain B. A symbol such as "%" is
        // sent without it, and the widget gets the character from the event's text.
        key(target, key_for(c), c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(c));
    }
}

void User::type(Window& window, const QString& text)
{
    // The focus is asked for again with each character, so text goes on in the next control when a
    // key moves the focus, as it does for a person typing.
    for (const QChar c : text)
        key(focus(window), key_for(c), c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(c));
}

void User::retype(QWidget* target, const QString& text)
{
    // Clears through key events and not through a setter, so the control's own key handling sees
    // the change.
    key(target, Qt::Key_A, Qt::ControlModifier);
    key(target, Qt::Key_Delete);
    type(target, text);
}

QWidget* User::focus(Window& window)
{
    QWidget* w = window.widget();
    if (!w)
        return nullptr;
    // focusWidget() is the child that has the focus or would get it, so this works in a window
    // that is not active. With no such child, the keys go to the window's own widget.
    QWidget* f = w->focusWidget();
    return f ? f : w;
}

QWidget* User::control(Window& window, const QString& name)
{
    QWidget* top = window.widget();
    // The window itself may carry the name; otherwise its descendants are searched at any depth.
    // When nothing is found, click reports the null it gets from here as a second failure.
    QWidget* found = !top ? nullptr : top->objectName() == name ? top : top->findChild<QWidget*>(name);
    if (!found)
        ADD_FAILURE() << "la ventana " << window.class_name().toStdString() << " no tiene el control "
                      << name.toStdString();
    return found;
}

void User::click(QWidget* target, QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    clicks(target, pos, button, modifiers, false);
}

void User::double_click(QWidget* target, QPoint pos) { clicks(target, pos, Qt::LeftButton, Qt::NoModifier, true); }

// Unlike clicks, this does not wait for the target to show. Qt passes a move with no button held
// only to widgets that track the mouse, so others do not react.
void User::hover(QWidget* target, QPoint pos)
{
    if (!target) {
        ADD_FAILURE() << "el puntero sobre un control que no existe";
        return;
    }
    const QPoint at = pos == k_middle ? target->rect().center() : pos;
    QWidget* under = target->childAt(at);
    if (under)
        mouse(under, QEvent::MouseMove, under->mapFrom(target, at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    else
        mouse(target, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
}

void User::click(Window& window, const QString& control_name) { click(control(window, control_name)); }

void User::double_click(Window& window, const QString& control_name) { double_click(control(window, control_name)); }

// The editor takes the keys while there is one, otherwise the canvas. A key may open or close the
// editor, so the answer holds for one key only and type asks again for each character.
QWidget* User::keyboard(DataWindow& dw)
{
    QWidget* e = dw.editor();
    return e ? e : dw.canvas();
}

void User::key(DataWindow& dw, int qt_key, Qt::KeyboardModifiers modifiers) { key(keyboard(dw), qt_key, modifiers); }

void User::type(DataWindow& dw, const QString& text)
{
    for (const QChar c : text)
        key(keyboard(dw), key_for(c), c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(c));
}

void User::retype(DataWindow& dw, const QString& text)
{
    key(dw, Qt::Key_A, Qt::ControlModifier);
    key(dw, Qt::Key_Delete);
    type(dw, text);
}

QPoint User::cell(DataWindow& dw, int row, const QString& column)
{
    const int index = dw.definition().column_index(column);
    // column_index counts from 0 and is negative for an unknown column, while cell_rect counts
    // columns from 1: index 0 is asked for as column 1. An empty rectangle sends the search on to
    // the drawn primitives.
    const QRect r = index < 0 ? QRect() : dw.canvas()->cell_rect(row, index + 1);
    if (!r.isEmpty())
        return r.center();
    // In print preview the cells are the drawn pages' primitives.
    for (const DwPrimitive& p : dw.canvas()->shown_primitives())
        if (p.object.compare(column, Qt::CaseInsensitive) == 0 && p.row == row)
            return p.rect.center().toPoint();
    ADD_FAILURE() << "no se ve la celda " << column.toStdString() << " de la fila " << row;
    return {};
}

QPoint User::object(DataWindow& dw, const QString& name, int row)
{
    // Row 0 means any row, and the first primitive with that name is taken. Names compare without
    // regard to case.
    for (const DwPrimitive& p : dw.canvas()->shown_primitives())
        if (p.object.compare(name, Qt::CaseInsensitive) == 0 && (row == 0 || p.row == row))
            return p.rect.center().toPoint();
    ADD_FAILURE() << "no se ve el objeto " << name.toStdString() << (row ? " de la fila " + std::to_string(row) : "");
    return {};
}

namespace {
QPoint where(DataWindow& dw, int row, const QString& name)
{
    // A column in a numbered row is looked up as a cell. Everything else, such as a text or
    // anything asked for with row 0, is searched among the drawn objects.
    if (row > 0 && dw.definition().column_index(name) >= 0)
        return User::cell(dw, row, name);
    return User::object(dw, name, row);
}

void dw_clicks(DataWindow& dw, QPoint pos, Qt::MouseButton button, bool twice)
{
    // On the drawing itself: the edit of the current cell stands over it only to take keys.
    QWidget* vp = dw.canvas()->viewport();
    // The failure does not stop the click, which is sent all the same; here there is no waiting
    // for the canvas to show.
    if (!vp->isVisible())
        ADD_FAILURE() << "clic en un DataWindow que no se ve";
    mouse_clicks(vp, pos, button, Qt::NoModifier, twice);
}
} // namespace

void User::click(DataWindow& dw, int row, const QString& name, Qt::MouseButton button)
{
    dw_clicks(dw, where(dw, row, name), button, false);
}

void User::double_click(DataWindow& dw, int row, const QString& name) { dw_clicks(dw, where(dw, row, name), Qt::LeftButton, true); }

void User::click_at(DataWindow& dw, QPoint pos, Qt::MouseButton button) { dw_clicks(dw, pos, button, false); }

void User::double_click_at(DataWindow& dw, QPoint pos) { dw_clicks(dw, pos, Qt::LeftButton, true); }

// "Archivo/Guardar" opens the title "Archivo" and clicks "Guardar" in its menu; a path with only a
// title checks that its menu opens and closes it again. A disabled title returns false without
// failing the test.
bool User::choose(Window& window, const QString& path)
{
    QStringList parts = path.split(u'/');
    QWidget* top = window.widget() ? window.widget()->window() : nullptr;
    auto* main = qobject_cast<QMainWindow*>(top);
    // A QMainWindow without a menu bar makes an empty one here, so in that case it is the checks
    // further down that fail, not the null test.
    QMenuBar* bar = main ? main->menuBar() : top ? top->findChild<QMenuBar*>() : nullptr;
    if (!bar) {
        ADD_FAILURE() << "la ventana " << window.class_name().toStdString() << " no tiene barra de menú";
        return false;
    }
    // A bar put up after the window showed appears once the events queued so far have run.
    if (!bar->isVisible() && !wait_until([bar] { return bar->isVisible(); }, 2000)) {
        ADD_FAILURE() << "la barra de menú de " << window.class_name().toStdString() << " no se ve";
        return false;
    }
    QAction* title = shown_action(bar->actions(), parts.first());
    if (!title) {
        ADD_FAILURE() << "la barra de menú no muestra \"" << parts.first().toStdString() << "\"; muestra: "
                      << captions(bar->actions()).join(QStringLiteral(", ")).toStdString();
        return false;
    }
    if (!title->isEnabled())
        return false;
    // A bar too narrow for all its titles keeps the last ones behind its "»" button: the user
    // opens that first and goes on from its list.
    if (!bar->rect().contains(bar->actionGeometry(title))) {
        // This is the object name Qt itself gives the button.
        auto* mas = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
        if (!mas || !mas->isVisible()) {
            ADD_FAILURE() << "\"" << parts.first().toStdString() << "\" no cabe en la barra de menú";
            return false;
        }
        // The button's list runs its own event loop: the choice is made from inside it.
        auto hecho = std::make_shared<std::optional<bool>>();
        // The function holds itself only by a weak pointer, since a strong one would keep it alive
        // for ever. This local is the owner, so retries stop once choose returns. The result is
        // shared with the timers, so a late one still writes to valid memory.
        auto elegir = std::make_shared<std::function<void(int)>>();
        *elegir = [hecho, parts, w = std::weak_ptr<std::function<void(int)>>(elegir)](int intentos) {
            // At most 200 retries of 10 ms, about two seconds, which fits within the three seconds
            // waited below.
            QTimer::singleShot(intentos == 0 ? 0 : 10, [hecho, parts, intentos, w] {
                if (hecho->has_value())
                    return;
                if (auto* lista = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                    *hecho = choose_from(lista, parts);
                    // Only the title was asked for: its menu was seen open, and goes.
                    if (parts.size() == 1)
                        close_popups();
                }
                else if (auto otra = w.lock(); otra && intentos < 200)
                    (*otra)(intentos + 1);
                else
                    *hecho = false;
            });
        };
        (*elegir)(0);
        // The timer has to be running before this click, which may not return until the list
        // closes.
        mouse_clicks(mas, mas->rect().center(), Qt::LeftButton, Qt::NoModifier, false);
        // An empty result means that no attempt has finished yet, so the wait covers a click that
        // returns before the choice is made.
        if (!wait_until([hecho] { return hecho->has_value(); }, 3000) || !**hecho) {
            ADD_FAILURE() << "no se pudo elegir \"" << path.toStdString() << "\" desde el botón » de la barra de menú";
            close_popups();
            return false;
        }
        return true;
    }
    mouse_clicks(bar, bar->actionGeometry(title).center(), Qt::LeftButton, Qt::NoModifier, false);
    QMenu* menu = title->menu();
    if (!menu || !menu->isVisible()) {
        ADD_FAILURE() << "\"" << parts.first().toStdString() << "\" no abrió su menú";
        close_popups();
        return false;
    }
    // The title is done with; what is left are the captions inside its menu.
    parts.removeFirst();
    if (parts.isEmpty()) {
        close_popups();
        return true;
    }
    return choose_from(menu, parts);
}

void User::choose_in_popup(const QString& path, std::function<void()> before)
{
    // Call this before the action that opens the popup. The empty path is handled apart because
    // splitting it would give one empty caption instead of none, and the menu would be searched
    // for it instead of dismissed.
    when_popup_shows(path.isEmpty() ? QStringList() : path.split(u'/'), std::move(before), 0);
}

bool User::wait_until(const std::function<bool()>& condition, int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    // The condition is tested before the deadline, so one that already holds succeeds even with 0
    // milliseconds. Events run between tests, which is what lets queued shows and timers make it
    // true; each round is limited to 20 ms so the deadline is looked at again.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

} // namespace rt::testing
