#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class QUrl;

namespace rt {

// What the program asks of the desktop: open a file or an address with the program the
// desktop has for it, the size of the screen, plain text on the clipboard, and the printers
// installed. Everything goes
// through here so a test can stand in for the desktop (rt::testing::FakeDesktop).
class Desktop {
public:
    // A local file (a path) or an address with a scheme ("https://...", "mailto:...").
    // True when the desktop took it.
    static bool open(const QString& file_or_address);
    static bool open(const QUrl& url);
    // The primary screen in pixels: whole, and the part windows may use (without task bars).
    // Empty when there is no screen.
    static QSize screen_size();
    static QRect available_area();
    static QString clipboard_text();
    static void set_clipboard_text(const QString& text);
    static QStringList printers();

    // What stands behind the calls above. The installed one answers them; none means the
    // real desktop.
    class Backend {
    public:
        virtual ~Backend() = default;
        virtual bool open(const QUrl& url) = 0;
        virtual QSize screen_size() = 0;
        virtual QRect available_area() = 0;
        virtual QString clipboard_text() = 0;
        virtual void set_clipboard_text(const QString& text) = 0;
        virtual QStringList printers() = 0;
    };
    // Installs `backend` (null for the real desktop) and answers the one it replaces.
    static Backend* install(Backend* backend);
};

} // namespace rt
