#include "win/Window.h"

#include "core/Application.h"
#include "core/ClassRegistry.h"
#include "core/Log.h"
#include "menu/Menu.h"
#include "menu/MenuBinder.h"
#include "win/FrameWidget.h"
#include "win/KeepWindows.h"
#include "win/KeptFocus.h"
#include "win/Keyboard.h"
#include "win/ModalQuestions.h"
#include "win/Responder.h"
#include "win/SheetKeys.h"
#include "win/Units.h"
#include "win/WindowWidget.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

namespace rt {

namespace {

// Room kept for a title bar the window manager adds, before the window shows its own.
constexpr int k_title_allowance = 28;

// Open windows belong to the runtime until they close.
std::vector<std::unique_ptr<Window>>& owned()
{
    static std::vector<std::unique_ptr<Window>> list;
    return list;
}

std::unique_ptr<Window> create_window(const QString& class_name)
{
    QString error;
    std::unique_ptr<Object> object = ClassRegistry::instance().create(class_name, &error);
    if (!object)
        return nullptr;
    auto* w = dynamic_cast<Window*>(object.get());
    if (!w) {
        log_error(QStringLiteral("La clase \"%1\" no es una ventana").arg(class_name));
        return nullptr;
    }
    object.release();
    return std::unique_ptr<Window>(w);
}

void put_parm_in_message(const Value& parm)
{
    MessageObject& m = Application::instance().message();
    if (parm.is_null())
        return;
    m.power_object_parm = parm;
    if (Object* o = parm.to_object())
        m.object_parm = o;
    else if (parm.type() == Value::Type::String)
        m.string_parm = parm.to_string();
    else if (parm.type() == Value::Type::Double || parm.type() == Value::Type::Decimal)
        m.double_parm = parm.to_double().value_or(0);
    else if (auto n = parm.to_int64())
        m.long_parm = *n;
}

} // namespace

Window::Window(WindowType type) : type_(type)
{
    set_class_name(QStringLiteral("window"));
    if (type == WindowType::MdiFrame) {
        auto* frame = new FrameWidget(this);
        // The sheets' area, and to its right the room the side panels stand in.
        client_ = new QWidget(frame);
        auto* row = new QHBoxLayout(client_);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        mdi_ = new QMdiArea(client_);
        row->addWidget(mdi_);
        client_->setAutoFillBackground(true);
        QPalette room = client_->palette();
        room.setBrush(QPalette::Window, mdi_->background());
        client_->setPalette(room);
        frame->setCentralWidget(client_);
        widget_ = frame;
        menu_binder_ = std::make_unique<MenuBinder>(this);
    } else {
        widget_ = new WindowWidget(this);
    }
    widget_->setAttribute(Qt::WA_DeleteOnClose, false);
}

Window::~Window()
{
    menu_binder_.reset(); // before the widgets it fills
    if (sub_)
        delete sub_.data();
    else
        delete widget_.data();
}

QWidget* Window::widget() const { return widget_; }
QMainWindow* Window::main_window() const { return type_ == WindowType::MdiFrame ? static_cast<QMainWindow*>(widget_.data()) : nullptr; }
QMdiArea* Window::mdi_area() const { return mdi_; }
QMdiSubWindow* Window::sub_window() const { return sub_; }

static QWidget* top_of(const Window* w) { return w->sub_window() ? static_cast<QWidget*>(w->sub_window()) : w->widget(); }

QString Window::title() const { return widget_ ? widget_->windowTitle() : QString(); }

void Window::set_title(const QString& title)
{
    if (widget_)
        widget_->setWindowTitle(title);
}

// Where positions are measured from: the frame's client area for a window the frame owns.
static QPoint origin_of(const Window* w)
{
    QWidget* client = w->frame_client();
    return client ? client->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
}

int Window::x() const { return Units::from_px_x(top_of(this)->x() - origin_of(this).x()); }
int Window::y() const { return Units::from_px_y(top_of(this)->y() - origin_of(this).y()); }
int Window::width() const { return Units::from_px_x(top_of(this)->width()); }
int Window::height() const { return Units::from_px_y(top_of(this)->height()); }

void Window::move(int x, int y)
{
    placed_ = true;
    top_of(this)->move(origin_of(this) + QPoint(Units::to_px_x(x), Units::to_px_y(y)));
}

QWidget* Window::frame_client() const
{
    if (type_ == WindowType::MdiFrame || type_ == WindowType::MdiSheet)
        return nullptr;
    const Window* frame = parent_.get();
    return frame && frame->type_ == WindowType::MdiFrame ? frame->client_.data() : nullptr;
}

void Window::make_room_for_panels()
{
    if (!client_ || !client_->layout())
        return;
    const int width = client_->width();
    int room = 0;
    for (Window* w : owned_windows()) {
        if (!w->side_panel_ || !w->widget_ || !w->widget_->isVisible() || w->widget_->isMinimized())
            continue;
        // A panel the user dragged to the left half is left to cover what it covers.
        const int left = client_->mapFromGlobal(w->widget_->frameGeometry().topLeft()).x();
        if (left > width / 2 && left < width)
            room = std::max(room, width - left);
    }
    QLayout* row = client_->layout();
    if (row->contentsMargins().right() == room)
        return;
    row->setContentsMargins(0, 0, room, 0);
    row->activate();
}

void Window::handle_panel_change()
{
    if (Window* frame = parent_.get(); side_panel_ && frame && frame->type_ == WindowType::MdiFrame && !closed_)
        frame->make_room_for_panels();
}

void Window::keep_inside_frame()
{
    QWidget* client = frame_client();
    if (!client || !widget_ || window_state() != WindowState::Normal)
        return;
    QWidget* w = widget_;
    // The window manager's title bar and borders come on top of the widget's own size.
    const int decoration = w->isVisible() ? w->frameGeometry().height() - w->height() : k_title_allowance;
    const QRect area(client->mapToGlobal(QPoint(0, 0)), client->size() - QSize(0, decoration));
    if (area.isEmpty())
        return;
    QSize size = w->size().boundedTo(area.size());
    QPoint at = area.center() - QPoint(size.width() / 2, size.height() / 2);
    if (placed_) {
        // A window that placed itself keeps its place where it can, and gets shorter rather
        // than covering what stands above it.
        at = w->pos();
        at.setY(std::clamp(at.y(), area.top(), area.bottom()));
        size.setHeight(std::min(size.height(), std::max(area.bottom() + 1 - at.y(), size.height() / 2)));
    }
    at.setX(std::clamp(at.x(), area.left(), area.right() + 1 - size.width()));
    at.setY(std::clamp(at.y(), area.top(), area.bottom() + 1 - size.height()));
    if (size != w->size())
        w->resize(size);
    w->move(at);
}

void Window::resize(int width, int height)
{
    const QSize size(Units::to_px_x(width), Units::to_px_y(height));
    // A sheet opened maximised keeps the size its code asks for as the one it restores to.
    if (sub_ && sub_->isMaximized())
        restore_size_ = size;
    top_of(this)->resize(size);
}

WindowState Window::window_state() const
{
    const Qt::WindowStates s = top_of(this)->windowState();
    if (s.testFlag(Qt::WindowMinimized))
        return WindowState::Minimized;
    if (s.testFlag(Qt::WindowMaximized))
        return WindowState::Maximized;
    return WindowState::Normal;
}

void Window::set_window_state(WindowState state)
{
    QWidget* w = top_of(this);
    switch (state) {
    case WindowState::Normal: w->setWindowState(Qt::WindowNoState); break;
    case WindowState::Maximized: w->setWindowState(Qt::WindowMaximized); break;
    case WindowState::Minimized: w->setWindowState(Qt::WindowMinimized); break;
    }
}

bool Window::is_visible() const { return top_of(this)->isVisible(); }

void Window::set_visible(bool visible) { top_of(this)->setVisible(visible); }

void Window::bring_to_top()
{
    if (sub_ && sub_->mdiArea())
        sub_->mdiArea()->setActiveSubWindow(sub_);
    top_of(this)->raise();
    top_of(this)->activateWindow();
}

Menu* Window::menu() const { return menu_.get(); }

void Window::set_menu(std::unique_ptr<Menu> menu)
{
    menu_ = std::move(menu);
    if (menu_)
        menu_->set_parent_window(this);
    Window* frame = type_ == WindowType::MdiFrame ? this : type_ == WindowType::MdiSheet ? parent_.get() : nullptr;
    if (frame && frame->menu_binder_)
        frame->menu_binder_->refresh();
}

bool Window::set_menu_class(const QString& menu_class)
{
    std::unique_ptr<Menu> menu = Menu::create(menu_class);
    if (!menu)
        return false;
    set_menu(std::move(menu));
    return true;
}

MenuBinder* Window::menu_binder() const { return menu_binder_.get(); }

QList<Window*> Window::sheets() const
{
    QList<Window*> out;
    for (Window* w : Application::instance().open_windows())
        if (w->type_ == WindowType::MdiSheet && w->parent_.get() == this)
            out.append(w);
    return out;
}

Window* Window::active_sheet() const
{
    if (!mdi_)
        return nullptr;
    QMdiSubWindow* active = mdi_->activeSubWindow();
    for (Window* w : sheets())
        if (w->sub_ == active)
            return w;
    return nullptr;
}

void Window::arrange_sheets(ArrangeSheets arrangement)
{
    if (!mdi_)
        return;
    QList<QMdiSubWindow*> shown;
    QList<QMdiSubWindow*> minimised;
    for (Window* w : sheets()) {
        if (!w->sub_ || w->sub_->isHidden())
            continue;
        (w->sub_->isMinimized() ? minimised : shown).append(w->sub_);
    }
    const QRect area = mdi_->viewport()->rect();
    if (arrangement == ArrangeSheets::Icons) {
        // Left to right along the bottom, a new row above when one is full.
        int x = 0;
        int bottom = area.bottom() + 1;
        int row_height = 0;
        for (QMdiSubWindow* s : minimised) {
            const QSize size = s->size();
            if (x > 0 && x + size.width() > area.width()) {
                x = 0;
                bottom -= row_height;
                row_height = 0;
            }
            s->move(x, bottom - size.height());
            x += size.width();
            row_height = std::max(row_height, size.height());
        }
        return;
    }
    QMdiSubWindow* active = mdi_->activeSubWindow();
    for (QMdiSubWindow* s : shown)
        if (s->isMaximized())
            s->showNormal();
    const int n = int(shown.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* s = shown[i];
        switch (arrangement) {
        case ArrangeSheets::TileVertical: {
            const int x = area.width() * i / n;
            s->setGeometry(x, 0, area.width() * (i + 1) / n - x, area.height());
            break;
        }
        case ArrangeSheets::TileHorizontal: {
            const int y = area.height() * i / n;
            s->setGeometry(0, y, area.width(), area.height() * (i + 1) / n - y);
            break;
        }
        case ArrangeSheets::Layer:
            s->setGeometry(area);
            break;
        case ArrangeSheets::Cascade:
        case ArrangeSheets::Icons:
            break;
        }
    }
    if (arrangement == ArrangeSheets::Cascade)
        mdi_->cascadeSubWindows();
    if (active && shown.contains(active))
        mdi_->setActiveSubWindow(active);
}

void Window::start_timer(double seconds)
{
    if (seconds <= 0) {
        if (timer_)
            timer_->stop();
        return;
    }
    if (!timer_) {
        timer_ = new QTimer(widget_);
        QObject::connect(timer_, &QTimer::timeout, widget_, [self = WeakRef<Window>(this)] {
            if (Window* w = self.get())
                w->trigger_event(QStringLiteral("timer"));
        });
    }
    timer_->start(static_cast<int>(seconds * 1000));
}

QList<Window*> Window::owned_windows() const
{
    QList<Window*> out;
    for (Window* w : Application::instance().open_windows())
        if (w != this && w->parent_.get() == this && !w->closed_ && !w->closing_)
            out.append(w);
    return out;
}

bool Window::close()
{
    if (closed_ || closing_)
        return closed_;
    closing_ = true;
    // A frame asks its own question first, then each sheet and each window where the user may
    // have left work (side panels and popups hold none); any refusal stops the close.
    const Value refused = trigger_event(QStringLiteral("closequery"));
    if (refused.int_or(0) == 1) {
        closing_ = false;
        return false;
    }
    if (type_ == WindowType::MdiFrame) {
        for (Window* w : owned_windows()) {
            if (w->type_ == WindowType::Popup || w->type_ == WindowType::Response || w->closed_)
                continue;
            if (!w->close()) {
                closing_ = false;
                return false;
            }
        }
    }
    trigger_event(QStringLiteral("close"));
    // Windows opened with this one as their parent go with it, without being asked.
    for (Window* w : owned_windows())
        if (w->type_ != WindowType::MdiSheet)
            w->close_without_asking();
    teardown();
    return true;
}

void Window::close_without_asking()
{
    if (closed_)
        return;
    closing_ = true;
    trigger_event(QStringLiteral("close"));
    for (Window* w : owned_windows())
        w->close_without_asking();
    teardown();
}

bool Window::close_with_return(const QString& answer)
{
    if (!close())
        return false;
    MessageObject& m = Application::instance().message();
    m.clear();
    m.string_parm = answer;
    answered_ = true;
    return true;
}

bool Window::close_with_return(Object* answer)
{
    if (!close())
        return false;
    MessageObject& m = Application::instance().message();
    m.clear();
    m.object_parm = answer;
    m.power_object_parm = Value(answer);
    answered_ = true;
    return true;
}

void Window::teardown()
{
    closed_ = true;
    closing_ = false;
    if (timer_)
        timer_->stop();
    expire();
    // The program does not outlive its frame: whatever is still open goes with the last one.
    if (type_ == WindowType::MdiFrame && !main_frame()) {
        for (Window* w : Application::instance().open_windows())
            if (w != this)
                w->close_without_asking();
    }
    Application::instance().remove_window(this);
    if (type_ == WindowType::Response && !answered_)
        Application::instance().message().clear(); // closed without an answer: ""
    if (sub_) {
        QMdiArea* area = sub_->mdiArea();
        const bool active = area && area->activeSubWindow() == sub_;
        // Never shown (its form was cancelled): it leaves the area at once, and the sheet that
        // has the keyboard keeps it.
        if (show_held_ && area && !active) {
            const QPointer<QMdiSubWindow> keep = area->activeSubWindow();
            area->removeSubWindow(sub_);
            if (keep && area->activeSubWindow() != keep)
                area->setActiveSubWindow(keep);
        }
        const bool maximized = sub_->isMaximized() && sub_->isVisible();
        sub_->hide();
        // As the platform does: the sheet active before this one becomes the active sheet, and
        // maximized when this one was (Qt had taken it out of its maximized state).
        if (active) {
            bool handed = false;
            const QList<QMdiSubWindow*> order = area->subWindowList(QMdiArea::ActivationHistoryOrder);
            for (auto it = order.crbegin(); it != order.crend() && !handed; ++it)
                if (*it != sub_ && (*it)->isVisible()) {
                    area->setActiveSubWindow(*it);
                    if (maximized && !(*it)->isMaximized())
                        (*it)->showMaximized();
                    handed = true;
                }
            // No sheet left: once the close is over, the frame's first control.
            if (auto* frame = dynamic_cast<FrameWidget*>(area->window()); frame && !handed)
                QMetaObject::invokeMethod(frame, &FrameWidget::focus_first_control, Qt::QueuedConnection);
        }
    }
    if (widget_)
        widget_->hide();
    if (Window* frame = parent_.get(); frame && side_panel_)
        frame->make_room_for_panels();
    if (Window* frame = parent_.get(); frame && frame->menu_binder_ && type_ == WindowType::MdiSheet)
        frame->menu_binder_->refresh(); // the closed sheet's menu leaves the frame now
    if (modal_)
        modal_->quit();
    // Delete after the current event: the close may have started inside this window's code.
    Window* self = this;
    KeepWindows::post_deletion([self] {
        auto& list = owned();
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->get() == self) {
                std::unique_ptr<Window> doomed = std::move(*it);
                list.erase(it);
                return;
            }
        }
    });
}

bool Window::handle_close_request()
{
    if (closed_)
        return true;
    // Asked while a question of this window is up (its own closequery's, or any box standing
    // above it): the code that asked is still running on the window, and a frame that let go
    // would end the program under it. The close waits for the answer.
    if (closing_ || ModalQuestions::above(this))
        return false;
    return close();
}

void Window::handle_resize()
{
    if (type_ == WindowType::MdiFrame)
        make_room_for_panels();
    if (open_ && !closed_)
        trigger_event(QStringLiteral("resize"), {Value(std::int32_t(width())), Value(std::int32_t(height()))});
}

bool Window::handle_key(int vk, int flags)
{
    if (closed_)
        return false;
    return trigger_event(QStringLiteral("key"), {Value(std::int32_t(vk)), Value(std::int32_t(flags))}).int_or(0) == 1;
}

bool Window::handle_key_event(QKeyEvent* event)
{
    const int vk = Keyboard::vk_from_qt(event->key(), event->modifiers().testFlag(Qt::KeypadModifier));
    if (vk == 0)
        return false;
    WeakRef<Window> self(this);
    if (handle_key(vk, Keyboard::flags_of(event->modifiers())))
        return true;
    if (!self.get() || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    return dialog_key(vk);
}

bool Window::dialog_key(int vk)
{
    if (type_ == WindowType::MdiFrame || closed_ || !widget_)
        return false;
    if (vk == Keyboard::Escape) {
        close();
        return true;
    }
    if (vk != Keyboard::Enter)
        return false;
    auto* button = qobject_cast<QPushButton*>(widget_->focusWidget());
    if (!button || !button->isEnabled()) {
        button = nullptr;
        for (QPushButton* b : widget_->findChildren<QPushButton*>())
            if (b->isDefault() && b->isEnabled() && b->isVisibleTo(widget_)) {
                button = b;
                break;
            }
    }
    if (!button)
        return false;
    button->click();
    return true;
}

void Window::handle_activate(bool active)
{
    if (open_ && !closed_)
        trigger_event(active ? QStringLiteral("activate") : QStringLiteral("deactivate"));
}

void Window::destroy_all()
{
    auto list = std::move(owned());
    owned().clear();
    for (auto& w : list)
        w->expire();
    list.clear();
}

Window* Window::find_open(const QString& class_name)
{
    for (Window* w : Application::instance().open_windows())
        if (w->class_name().compare(class_name, Qt::CaseInsensitive) == 0)
            return w;
    return nullptr;
}

Window* Window::main_frame()
{
    for (Window* w : Application::instance().open_windows())
        if (w->type_ == WindowType::MdiFrame && w->is_open() && !w->closing_)
            return w;
    return nullptr;
}

Window* Window::open(const QString& class_name, Window* parent)
{
    if (Window* existing = find_open(class_name)) {
        existing->bring_to_top();
        return existing;
    }
    return open_impl(create_window(class_name), parent, {}, false, ArrangeOpen::Original);
}

Window* Window::open_with_parm(const QString& class_name, const Value& parm, Window* parent)
{
    if (Window* existing = find_open(class_name)) {
        put_parm_in_message(parm);
        existing->bring_to_top();
        return existing;
    }
    return open_impl(create_window(class_name), parent, parm, false, ArrangeOpen::Original);
}

Window* Window::open_sheet(const QString& class_name, Window* frame, const Value& parm, ArrangeOpen arrange)
{
    if (!frame || frame->type_ != WindowType::MdiFrame) {
        log_error(QStringLiteral("No hay un marco MDI para abrir la hoja \"%1\"").arg(class_name));
        return nullptr;
    }
    return open_impl(create_window(class_name), frame, parm, true, arrange);
}

Window* Window::open_instance(std::unique_ptr<Window> window, Window* parent, const Value& parm)
{
    return open_impl(std::move(window), parent, parm, false, ArrangeOpen::Original);
}

void Window::open_response(const QString& class_name, const Value& parm, Window* parent)
{
    Application::instance().message().clear();
    if (Responder* r = Responder::current()) {
        if (r->answer_response_window({class_name, parm}))
            return;
    }
    run_response(create_window(class_name), parm, parent);
}

void Window::open_response_instance(std::unique_ptr<Window> window, const Value& parm, Window* parent)
{
    Application::instance().message().clear();
    if (!window)
        return;
    if (Responder* r = Responder::current()) {
        if (r->answer_response_window({window->class_name(), parm}))
            return;
    }
    run_response(std::move(window), parm, parent);
}

void Window::run_response(std::unique_ptr<Window> window, const Value& parm, Window* parent)
{
    if (!window)
        return;
    window->type_ = WindowType::Response;
    const KeptFocus kept;
    Window* w = open_impl(std::move(window), parent, parm, false, ArrangeOpen::Original);
    if (!w)
        return;
    WeakRef<Window> ref(w);
    const ModalQuestions::Scope question(w);
    if (Responder* r = Responder::current()) {
        r->drive(*w);
        if (Window* still = ref.get())
            still->close();
        return;
    }
    QEventLoop loop;
    w->modal_ = &loop;
    loop.exec();
    if (Window* still = ref.get())
        still->modal_ = nullptr;
}

Window* Window::open_impl(std::unique_ptr<Window> window, Window* parent, const Value& parm, bool sheet,
                          ArrangeOpen arrange)
{
    if (!window)
        return nullptr;
    SheetKeys::install();
    Window* w = window.get();
    owned().push_back(std::move(window));
    put_parm_in_message(parm);
    // Every window of the program belongs to its frame: above it, closing with it.
    if (!parent && w->type_ != WindowType::MdiFrame)
        parent = main_frame();
    w->parent_ = parent;
    // A sheet class opened plainly still lives in its frame's client area, only unlisted.
    if (w->type_ == WindowType::MdiSheet && parent && parent->type_ == WindowType::MdiFrame && parent->mdi_)
        sheet = true;
    QPointer<QMdiSubWindow> active_before;
    bool before_maximized = false;
    if (sheet) {
        w->type_ = WindowType::MdiSheet;
        active_before = parent->mdi_->activeSubWindow();
        before_maximized = active_before && active_before->isMaximized();
        w->sub_ = parent->mdi_->addSubWindow(w->widget_);
        w->sub_->setAttribute(Qt::WA_DeleteOnClose, false);
        w->sub_->installEventFilter(w->widget_);
        if (arrange == ArrangeOpen::Layered)
            w->sub_->setWindowState(Qt::WindowMaximized);
    } else if (w->type_ != WindowType::MdiFrame) {
        Qt::WindowFlags flags = Qt::Window;
        if (w->type_ == WindowType::Response)
            flags = Qt::Dialog;
        else if (w->type_ == WindowType::Tool)
            flags = Qt::Tool;
        // Only these kinds are kept above their parent by the window manager (transient): an
        // owned window must never fall behind its frame when the frame is clicked.
        if (parent && w->type_ == WindowType::Popup)
            flags = Qt::Tool;
        else if (parent && flags == Qt::Window)
            flags = Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
        w->widget_->setParent(parent ? parent->widget_.data() : nullptr, flags);
        if (w->type_ == WindowType::Response)
            w->widget_->setWindowModality(Qt::ApplicationModal);
    }
    Application::instance().add_window(w);
    w->create_controls();
    w->open_ = true;
    WeakRef<Window> ref(w);
    w->trigger_event(QStringLiteral("open"));
    if (!ref.get())
        return nullptr; // closed itself while opening
    w->arrange_ = arrange;
    if (!w->show_held_)
        w->show_opened();
    else if (QMdiArea* area = w->sub_ ? w->sub_->mdiArea() : nullptr; area && area->activeSubWindow() == w->sub_ && active_before) {
        // Hidden, it leaves the keyboard where it was, and the sheet there as it was: Qt took
        // that sheet out of its maximized state when this one was maximized over it.
        area->setActiveSubWindow(active_before);
        if (before_maximized && active_before && !active_before->isMaximized())
            active_before->showMaximized();
    }
    return w;
}

void Window::hold_show()
{
    show_held_ = true;
    // A subwindow made maximized shows itself at once: hidden again before anything is drawn.
    if (sub_)
        sub_->hide();
}

void Window::show_held()
{
    if (!std::exchange(show_held_, false) || !is_open())
        return;
    show_opened();
}

void Window::show_opened()
{
    if (sub_) {
        // A layered sheet fills the client area, whatever size its own code gave it.
        if (arrange_ == ArrangeOpen::Layered) {
            sub_->setWindowState(Qt::WindowNoState);
            if (restore_size_.isValid() && sub_->mdiArea())
                sub_->resize(restore_size_.boundedTo(sub_->mdiArea()->viewport()->size()));
            sub_->setWindowState(Qt::WindowMaximized);
        }
        sub_->show();
        if (Window* frame = parent_.get(); arrange_ == ArrangeOpen::Cascaded && frame && frame->mdi_)
            frame->mdi_->cascadeSubWindows();
    } else if (window_state() == WindowState::Maximized) {
        widget_->showMaximized();
    } else {
        keep_inside_frame();
        // A panel beside the sheets leaves the keyboard where the user has it.
        widget_->setAttribute(Qt::WA_ShowWithoutActivating, side_panel_);
        widget_->show();
    }
    if (side_panel_)
        handle_panel_change();
    else if (type_ != WindowType::MdiFrame)
        bring_to_top(); // what the user opened takes the keyboard, not the window it came from
}

} // namespace rt
