#pragma once

#include "platform/Desktop.h"

#include <QStringList>

namespace rt::testing {

// A desktop for tests: records what the program opens (local files as paths, other addresses
// as text), has a screen of the size the test sets (1280 × 800 unless told), a clipboard of
// its own and the printers the test sets (one unless told). Installed for its lifetime.
class FakeDesktop : public Desktop::Backend {
public:
    FakeDesktop();
    ~FakeDesktop() override;

    void set_screen(int width, int height, int task_bar = 40);
    // What open() answers from now on.
    void set_open_result(bool taken) { open_result_ = taken; }
    void set_printers(const QStringList& printers) { printers_ = printers; }
    const QStringList& opened() const { return opened_; }
    const QString& clipboard() const { return clipboard_; }

    bool open(const QUrl& url) override;
    QSize screen_size() override { return screen_; }
    QRect available_area() override { return available_; }
    QString clipboard_text() override { return clipboard_; }
    void set_clipboard_text(const QString& text) override { clipboard_ = text; }
    QStringList printers() override { return printers_; }

private:
    Desktop::Backend* previous_ = nullptr;
    QStringList opened_;
    QString clipboard_;
    QSize screen_;
    QRect available_;
    bool open_result_ = true;
    QStringList printers_{QStringLiteral("Impresora de la oficina")};
};

} // namespace rt::testing
