/*
 * Turns the picture names of menu items into icons. A name is reduced to a key, the key gives a
 * list of icon names from a fixed table, and these are tried in turn in the program's resources or
 * in an index of the themes' PNG files, with the desktop's theme behind that. When nothing is
 * found a drawn neutral picture stands in. The table, the index and the icon cache are built on
 * demand and kept in function statics, so theme files added later are not seen. The cache has no
 * lock and pixmaps belong to the GUI thread, so icon must be called there.
 */
#include "menu/Pictures.h"

#include "core/Log.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <QStandardPaths>

namespace rt {

namespace {

// Picture name (lower case) → icons of the theme, best first. The program's own files keep
// their names; what each shows is chosen by the command it stands for.
struct PictureRow {
    // Has to be lower case because key_of lowers the requested name before the lookup; a capital
    // here would make the row unreachable.
    const char* picture;
    // Choices are separated by "|". One that starts with ":" is the beginning of a resource path,
    // completed with a size and ".png".
    const char* icons;
};

const PictureRow k_pictures[] = {
    // Stock pictures of the runtime.
    {"exit!", "application-exit-symbolic|system-log-out-symbolic"},
    {"print!", "document-print-symbolic|printer"},
    {"open!", "document-open-symbolic|folder-open"},
    {"report!", "x-office-document-symbolic|x-office-document"},
    {"treeview1!", "view-list-symbolic"},
    {"search!", "system-search-symbolic"},
    {"compute5!", "accessories-calculator-symbolic"},
    {"custom044!", "view-continuous-symbolic"},
    {"arrangetables!", "view-grid-symbolic"},
    {"roundrectangle1!", "application-rss+xml-symbolic"},
    {"uncomment!", "help-contents-symbolic"},
    {"comment!", "document-edit-symbolic"},
    {"custom070!", "text-x-generic-symbolic|text-x-generic"},
    {"custom003!", "view-paged-symbolic"},
    {"selectreturn!", "x-office-spreadsheet-symbolic|x-office-spreadsheet"},
    {"datawindow1!", "accessories-dictionary-symbolic"},
    {"datawindow!", "view-list-bullet-symbolic"},
    {"datawindow5!", "view-list-ordered-symbolic"},
    {"retrieve!", "view-refresh-symbolic"},
    {"custom008!", "document-save-as-symbolic"},
    {"sort!", "view-sort-ascending-symbolic"},
    {"vcrfirst!", "go-first-symbolic"},
    {"vcrprior!", "go-previous-symbolic"},
    {"vcrnext!", "go-next-symbolic"},
    {"vcrlast!", "go-last-symbolic"},
    {"insert!", "list-add-symbolic"},
    {"deleterow!", "list-remove-symbolic|edit-delete-symbolic"},
    {"filter!", "edit-find-symbolic"},
    {"import!", "document-open-symbolic"},
    {"editdatagrid!", "zoom-in-symbolic"},
    {"custom072!", "bookmark-new-symbolic"},
    {"borderunderline!", "format-text-underline-symbolic"},
    {"custom043!", "x-office-spreadsheet-symbolic|x-office-spreadsheet"},
    {"copy!", "edit-copy-symbolic|edit-copy"},
    // The theme has no picture of a PDF file: ours, in the program's resources.
    {"pdf!", ":/rt/pictures/pdf"},
    // Files of graficas/png, graficas/jpg and recursos/png.
    {"thunder16x16.png", "weather-storm-symbolic"},
    {"noteascontabilidade.png", "accessories-text-editor-symbolic"},
    {"noteascontabilidadd.png", "accessories-text-editor-symbolic"},
    {"notas16x16.png", "document-edit-symbolic"},
    {"cliente1_16x16.png", "x-office-address-book-symbolic|x-office-address-book"},
    {"change1_16x16.png", "system-switch-user-symbolic"},
    {"calcfinanciera.png", "accessories-calculator-symbolic"},
    {"find.png", "edit-find-symbolic"},
    {"tousb1_16x16.png", "drive-removable-media-symbolic|drive-removable-media"},
    {"help16x16.png", "help-browser-symbolic"},
    {"help.png", "help-browser-symbolic"},
    {"help_pato.png", "help-about-symbolic"},
    {"dia13.png", "x-office-calendar-symbolic|x-office-calendar"},
    {"pass_text16.png", "view-reveal-symbolic"},
    {"pass_asterisks16.png", "view-conceal-symbolic"},
    {"satagenciavirtual.png", "web-browser-symbolic"},
    {"declaraguate.png", "document-send-symbolic"},
    {"fel32e.png", "x-office-document-symbolic|x-office-document"},
    {"banderaguatemala.png", "mark-location-symbolic"},
    {"carrito2.png", "web-browser-symbolic"},
    {"sitioquarzelo.png", "go-home-symbolic"},
    {"savetodisk.jpg", "document-save-symbolic"},
    {"anular.png", "edit-clear-symbolic|process-stop-symbolic"},
    {"retrieve.jpg", "view-refresh-symbolic"},
    {"right.jpg", "go-next-symbolic"},
    {"sort.jpg", "view-sort-ascending-symbolic"},
    {"switch2.jpg", "object-flip-horizontal-symbolic"},
};

// Only what theme_name reports. The search follows k_themes, so a change of theme has to be made
// in both.
const char* const k_theme = "Adwaita";
// Themes searched, in order; hicolor is every theme's fallback.
const char* const k_themes[] = {"Adwaita", "hicolor"};

// Cuts at the last slash of either kind, so "graficas\png\Find.PNG" and "find.png" share the key
// "find.png". A name that ends in a slash gives an empty key.
QString key_of(const QString& picture)
{
    QString name = picture.trimmed();
    const int slash = qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    if (slash >= 0)
        name = name.mid(slash + 1);
    return name.toLower();
}

const QHash<QString, QStringList>& table()
{
    static const QHash<QString, QStringList> rows = [] {
        QHash<QString, QStringList> out;
        // A second row with the same picture would replace the first without notice.
        for (const PictureRow& row : k_pictures)
            out.insert(QString::fromUtf8(row.picture), QString::fromUtf8(row.icons).split(u'|'));
        return out;
    }();
    return rows;
}

// Icon name → size → file, for the PNG images of the themes (SVG needs a plug-in we do not
// require). Symbolic icons are stored as "<name>.symbolic.png".
const QHash<QString, QMap<int, QString>>& theme_index()
{
    // The first call walks the theme directories on disk, which makes it far slower than those
    // that follow.
    static const QHash<QString, QMap<int, QString>> index = [] {
        QHash<QString, QMap<int, QString>> out;
        QStringList bases = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                      QStandardPaths::LocateDirectory);
        // The standard data locations depend on the environment and may leave this directory out,
        // so it is added last, after those the user or system prefers.
        if (!bases.contains(QStringLiteral("/usr/share/icons")))
            bases.append(QStringLiteral("/usr/share/icons"));
        // Themes form the outer loop, so an Adwaita file found in any base directory comes before
        // a hicolor one of the same name and size.
        for (const char* theme : k_themes) {
            for (const QString& base : bases) {
                const QString root = base + u'/' + QString::fromLatin1(theme);
                QDirIterator it(root, {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
                while (it.hasNext()) {
                    const QString path = it.next();
                    // The size comes from the first directory below the theme:
                    // "16x16/actions/printer.png" gives 16. Directories such as "scalable" have no
                    // number and are skipped, as are scaled ones such as "16x16@2".
                    const QString size_dir = path.mid(root.size() + 1).section(u'/', 0, 0);
                    bool ok = false;
                    const int size = size_dir.section(u'x', 0, 0).toInt(&ok);
                    if (!ok || size_dir.contains(u'@'))
                        continue;
                    QString name = QFileInfo(path).fileName();
                    // 13 is the length of ".symbolic.png" and 4 that of ".png", so
                    // "go-next-symbolic.symbolic.png" is stored as "go-next-symbolic", the form
                    // the table uses.
                    name.chop(name.endsWith(QLatin1String(".symbolic.png")) ? 13 : 4);
                    QMap<int, QString>& sizes = out[name];
                    // The first file found for a name and size stays, which is what gives the
                    // order of themes and bases its meaning.
                    if (!sizes.contains(size))
                        sizes.insert(size, path);
                }
            }
        }
        return out;
    }();
    return index;
}

// A picture of the program's own resources: "<name><size>.png" at each size drawn.
constexpr int k_own_sizes[] = {16, 24, 32, 48};

bool is_own(const QString& icon_name) { return icon_name.startsWith(u':'); }

QIcon icon_from_theme(const QString& icon_name)
{
    QIcon icon;
    // Resource icons do not fall back to a theme: if no size exists, the icon returned is null and
    // the caller goes on to the next name.
    if (is_own(icon_name)) {
        for (int size : k_own_sizes) {
            const QString file = QStringLiteral("%1%2.png").arg(icon_name).arg(size);
            if (QFileInfo::exists(file))
                icon.addFile(file, QSize(size, size));
        }
        return icon;
    }
    const auto it = theme_index().constFind(icon_name);
    // Takes in the sizes up to 48 and lets QIcon choose among them when drawing. An icon indexed
    // only at 64 stays null here and is left to the desktop's theme below.
    if (it != theme_index().constEnd())
        for (auto s = it->constBegin(); s != it->constEnd(); ++s)
            if (s.key() <= 48)
                icon.addFile(s.value(), QSize(s.key(), s.key()));
    if (icon.isNull())
        icon = QIcon::fromTheme(icon_name); // the desktop's own theme, where it has one
    return icon;
}

QPixmap neutral_pixmap(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Margin, corner radius and pen grow with the size: at 16 the margin and radius are 2, the pen
    // is 1 and the box is 12 wide.
    const qreal m = size / 8.0;
    p.setPen(QPen(QColor(120, 120, 120), size / 16.0));
    p.setBrush(QColor(225, 225, 225));
    p.drawRoundedRect(QRectF(m, m, size - 2 * m, size - 2 * m), m, m);
    return pixmap;
}

} // namespace

QIcon Pictures::neutral()
{
    // Drawn once on first use, which must come after the GUI application is created, since pixmaps
    // need it.
    static const QIcon icon = [] {
        QIcon i;
        for (int size : {16, 24, 32})
            i.addPixmap(neutral_pixmap(size));
        return i;
    }();
    return icon;
}

// Tells only that the table has a row for the picture, not that an icon file for it exists on this
// machine.
bool Pictures::is_known(const QString& picture) { return table().contains(key_of(picture)); }

QStringList Pictures::theme_names(const QString& picture) { return table().value(key_of(picture)); }

QString Pictures::theme_file(const QString& icon_name, int size)
{
    if (is_own(icon_name)) {
        QString best;
        // Sizes run upwards, so this ends at the first existing file that is large enough, or else
        // at the largest there is. With all four present, 20 gives the 24 file and 64 gives the 48
        // one.
        for (int own : k_own_sizes) {
            const QString file = QStringLiteral("%1%2.png").arg(icon_name).arg(own);
            if (!QFileInfo::exists(file))
                continue;
            best = file;
            if (own >= size)
                break;
        }
        return best;
    }
    const auto it = theme_index().constFind(icon_name);
    // The test for an empty map also protects the step back from the end below.
    if (it == theme_index().constEnd() || it->isEmpty())
        return {};
    // Takes the nearest size at or above the one asked for, else the largest: with 16 and 32
    // indexed, 24 gives 32, and 64 reaches the end and steps back to 32. Unlike icon_from_theme,
    // it has no limit of 48 and does not ask the desktop's theme.
    auto s = it->lowerBound(size);
    if (s == it->constEnd())
        --s;
    return s.value();
}

// The names come from a hash, so their order is not fixed; sort them where order matters.
QStringList Pictures::known_pictures() { return table().keys(); }

QString Pictures::theme_name() { return QString::fromLatin1(k_theme); }

QIcon Pictures::icon(const QString& picture)
{
    static QHash<QString, QIcon> cache;
    const QString key = key_of(picture);
    if (key.isEmpty())
        return neutral();
    // The name is first tried as a path, with its directories, before cache and table. A real file
    // therefore wins over the table row of the same name; relative paths depend on the working
    // directory. Such icons are not cached, because the key drops the directory and two different
    // files could share it.
    const QFileInfo file(picture.trimmed());
    if (file.isFile()) {
        const QIcon own(file.absoluteFilePath());
        // Asking for a pixmap forces a decode, so a file Qt cannot read falls through to the
        // table.
        if (!own.pixmap(16).isNull())
            return own;
    }
    const auto hit = cache.constFind(key);
    if (hit != cache.constEnd())
        return hit.value();
    QIcon found;
    // The first choice that yields an icon wins. A picture missing from the table gives an empty
    // list, and the loop does not run.
    for (const QString& name : table().value(key)) {
        found = icon_from_theme(name);
        if (!found.isNull())
            break;
    }
    if (found.isNull()) {
        log_info(QStringLiteral("Sin imagen para \"%1\": se muestra una neutra").arg(picture));
        found = neutral();
    }
    // The neutral result is cached too, so a missing picture is searched for and logged once per
    // key.
    cache.insert(key, found);
    return found;
}

} // namespace rt
