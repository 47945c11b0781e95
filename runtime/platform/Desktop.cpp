/*
 * Answers each desktop request from the installed backend when there is one, and from Qt
 * otherwise. The backend pointer is the only shared state and is read on every call, so an install
 * takes effect from the next request. Opening a text first decides between path and address, then
 * goes through the QUrl overload, where the backend is consulted.
 */
#include "platform/Desktop.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrinterInfo>
#include <QScreen>
#include <QUrl>

#include <utility>

namespace rt {

namespace {
// Not owned: nothing here deletes it, so whoever installs a backend keeps it alive until it is
// replaced.
Desktop::Backend* g_backend = nullptr;
}

Desktop::Backend* Desktop::install(Backend* backend) { return std::exchange(g_backend, backend); }

bool Desktop::open(const QString& file_or_address)
{
    const QString target = file_or_address.trimmed();
    if (target.isEmpty())
        return false;
    // A drive letter ("C:\...") or an existing file is a path, not a scheme.
    const QUrl url(target, QUrl::StrictMode);
    // "C:/datos/a.txt" parses with the one-letter scheme "c", and "notas.txt" has none, so both
    // are opened as paths; "https" has five letters and makes an address.
    const bool address = url.isValid() && url.scheme().size() > 1 && !QFileInfo::exists(target);
    return open(address ? url : QUrl::fromLocalFile(QDir::fromNativeSeparators(target)));
}

bool Desktop::open(const QUrl& url)
{
    if (!url.isValid())
        return false;
    if (g_backend)
        return g_backend->open(url);
    return QDesktopServices::openUrl(url);
}

QSize Desktop::screen_size()
{
    if (g_backend)
        return g_backend->screen_size();
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().size() : QSize();
}

QRect Desktop::available_area()
{
    if (g_backend)
        return g_backend->available_area();
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect();
}

QString Desktop::clipboard_text()
{
    if (g_backend)
        return g_backend->clipboard_text();
    const QClipboard* c = QGuiApplication::clipboard();
    return c ? c->text() : QString();
}

void Desktop::set_clipboard_text(const QString& text)
{
    if (g_backend) {
        g_backend->set_clipboard_text(text);
        return;
    }
    if (QClipboard* c = QGuiApplication::clipboard())
        c->setText(text);
}

QStringList Desktop::printers()
{
    if (g_backend)
        return g_backend->printers();
    return QPrinterInfo::availablePrinterNames();
}

} // namespace rt
