/*
 * Replaces the desktop backend while it lives: the constructor keeps what Desktop::install returns
 * and the destructor installs that again.
 */
#include "testing/FakeDesktop.h"

#include <QUrl>

namespace rt::testing {

FakeDesktop::FakeDesktop() : previous_(Desktop::install(this)) { set_screen(1280, 800); }

FakeDesktop::~FakeDesktop() { Desktop::install(previous_); }

void FakeDesktop::set_screen(int width, int height, int task_bar)
{
    screen_ = QSize(width, height);
    // With 1280 × 800 and a task bar of 40 this is 1280 × 760; a bar taller than the screen leaves
    // height 0.
    available_ = QRect(0, 0, width, std::max(0, height - task_bar));
}

bool FakeDesktop::open(const QUrl& url)
{
    opened_ += url.isLocalFile() ? url.toLocalFile() : url.toString();
    return open_result_;
}

} // namespace rt::testing
