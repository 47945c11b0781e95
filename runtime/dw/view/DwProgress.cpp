/*
 * Shows a cancellable progress box for work that runs on the GUI thread. The worker calls step()
 * or wait() repeatedly; both measure time from construction, create the box through show() once a
 * second has passed, and run the event loop so that it paints and takes the click. Cancelling is
 * remembered, and the destructor removes the box and hands the focus back.
 */
#include "dw/view/DwProgress.h"

#include "core/Application.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProgressDialog>

namespace rt {

DwProgress::DwProgress(QWidget* parent, const QString& text, int total) : parent_(parent), text_(text), total_(total)
{
    clock_.start();
}

DwProgress::~DwProgress()
{
    if (!dialog_)
        return;
    // Asked before the delete, while the box can still answer. If the user has moved to another
    // window, the focus is left there.
    const bool had_keyboard = dialog_->isActiveWindow();
    delete dialog_;
    if (!had_keyboard || !active_before_ || !active_before_->isVisible())
        return;
    active_before_->activateWindow();
    if (focus_before_ && focus_before_->isVisible() && focus_before_->window() == active_before_)
        focus_before_->setFocus(Qt::ActiveWindowFocusReason);
}

bool DwProgress::step(int done)
{
    if (cancelled_)
        return false;
    const qint64 now = clock_.elapsed();
    // With calls at 950, 1020, 1080 and 1130 ms, only those at 1020 and 1130 update the box; a
    // cancel is likewise noticed only at an update.
    if (now < 1000 || now - last_update_ < 100)
        return true;
    last_update_ = now;
    show(done);
    QCoreApplication::processEvents();
    cancelled_ = dialog_->wasCanceled();
    return !cancelled_;
}

bool DwProgress::wait()
{
    const qint64 now = clock_.elapsed();
    if (!cancelled_ && now >= 1000 && (!dialog_ || now - last_update_ >= 100)) {
        last_update_ = now;
        show(0);
    }
    // The box is modal: until it shows, the user's clicks and keys wait for the end, and so
    // does the program's posted work, which the wait would otherwise run in the middle of the
    // retrieve's caller.
    if (dialog_) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    } else {
        Application::hold_posted();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        Application::release_posted();
    }
    if (dialog_ && dialog_->wasCanceled())
        cancelled_ = true;
    return !cancelled_;
}

void DwProgress::show(int done)
{
    if (!dialog_) {
        // Must be read before the box shows and takes the focus.
        focus_before_ = QApplication::focusWidget();
        active_before_ = QApplication::activeWindow();
        dialog_ = new QProgressDialog(text_, QStringLiteral("Cancelar"), 0, total_,
                                      parent_ ? parent_->window() : nullptr);
        dialog_->setWindowTitle(QStringLiteral("Por favor espere"));
        dialog_->setWindowModality(Qt::ApplicationModal);
        dialog_->setMinimumDuration(0);
        // Otherwise reaching the maximum would reset and hide the box while the work's owner still
        // uses it.
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
        dialog_->show();
    }
    if (total_ > 0)
        dialog_->setValue(std::min(done, total_));
    else
        dialog_->setLabelText(QStringLiteral("%1 (%2)").arg(text_).arg(done));
}

} // namespace rt
