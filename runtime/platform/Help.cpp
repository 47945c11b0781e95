#include "platform/Help.h"

#include "core/Log.h"
#include "platform/Desktop.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace rt {

namespace {

QString g_pages;

const QString k_index = QStringLiteral("index.html");

QString topic_page(std::int64_t topic) { return QStringLiteral("tema_%1.html").arg(topic); }

// The folder a browser can read the pages from: the help folder itself, or a copy of the
// resource folder in the data folder, refreshed on every call so that it follows the program.
QString readable_folder()
{
    if (g_pages.isEmpty())
        return {};
    if (!g_pages.startsWith(u':'))
        return g_pages;
    const QDir source(g_pages);
    const QString target = QDir(Paths::data_dir()).filePath(QStringLiteral("ayuda"));
    if (!QDir().mkpath(target)) {
        log_error(QStringLiteral("No se pudo crear la carpeta de la ayuda \"%1\"").arg(target));
        return {};
    }
    for (const QString& name : source.entryList(QDir::Files)) {
        const QString copy = QDir(target).filePath(name);
        QFile::remove(copy);
        if (!QFile::copy(source.filePath(name), copy)) {
            log_error(QStringLiteral("No se pudo copiar la página de ayuda \"%1\"").arg(copy));
            continue;
        }
        // Resource files come out read-only, and the next copy must replace them.
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    return target;
}

QString existing(const QString& folder, const QString& name)
{
    const QString path = QDir(folder).filePath(name);
    return QFileInfo(path).isFile() ? path : QString();
}

bool open_page(const QString& file)
{
    if (file.isEmpty()) {
        log_error(QStringLiteral("La ayuda no tiene páginas en \"%1\"").arg(g_pages));
        return false;
    }
    if (!Desktop::open(QUrl::fromLocalFile(file))) {
        log_error(QStringLiteral("No se pudo abrir la ayuda \"%1\" en el navegador").arg(file));
        return false;
    }
    return true;
}

} // namespace

void Help::set_pages(const QString& folder) { g_pages = folder; }

QString Help::pages() { return g_pages; }

QString Help::index_file() { return existing(readable_folder(), k_index); }

QString Help::topic_file(std::int64_t topic)
{
    const QString folder = readable_folder();
    const QString page = existing(folder, topic_page(topic));
    return page.isEmpty() ? existing(folder, k_index) : page;
}

bool Help::show_index() { return open_page(index_file()); }

bool Help::show_topic(std::int64_t topic) { return open_page(topic_file(topic)); }

} // namespace rt
