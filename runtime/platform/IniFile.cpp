/*
 * Reads and writes INI values by walking the text line by line. Each lookup or write reads the
 * file anew and only the path is kept, so a change made elsewhere is seen by the next call. Reader
 * and writer share the same two line tests, for section headers and for keys. The writer changes
 * or inserts one line in the list, then replaces the whole file.
 */
#include "platform/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace rt {

namespace {

bool is_section(const QString& line, QString* name)
{
    const QString t = line.trimmed();
    if (!t.startsWith(u'[') || !t.endsWith(u']'))
        return false;
    if (name)
        *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

bool is_key(const QString& line, const QString& key, QString* value)
{
    const QString t = line.trimmed();
    if (t.startsWith(u';'))
        return false;
    const qsizetype eq = t.indexOf(u'=');
    // Requires "=" with something before it. "Ruta = a=b;c" has the key "Ruta" and the value
    // "a=b;c", since only the first "=" splits.
    if (eq <= 0 || t.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0)
        return false;
    if (value)
        *value = t.mid(eq + 1).trimmed();
    return true;
}

} // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}

QStringList IniFile::read_lines() const
{
    QFile f(path_);
    // A file that cannot be opened reads as having no lines, which leads profile_string to its
    // fallback.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&f);
    QStringList lines;
    while (!in.atEnd())
        lines.append(in.readLine());
    return lines;
}

QString IniFile::profile_string(const QString& section, const QString& key, const QString& fallback) const
{
    bool inside = false;
    for (const QString& line : read_lines()) {
        QString name;
        if (is_section(line, &name)) {
            // Set again at every header, so a section that appears twice is searched in both
            // places and the first match wins.
            inside = name.compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        QString value;
        if (inside && is_key(line, key, &value))
            return value;
    }
    return fallback;
}

int IniFile::profile_int(const QString& section, const QString& key, int fallback) const
{
    bool ok = false;
    // A missing key or a text such as "12px" leaves `ok` false and gives the fallback.
    const int v = profile_string(section, key).toInt(&ok);
    return ok ? v : fallback;
}

bool IniFile::set_profile_string(const QString& section, const QString& key, const QString& value)
{
    QStringList lines = read_lines();
    const QString entry = key + u'=' + value;
    qsizetype section_at = -1;
    // Where a new key would go: -1 until the section is found, -2 once an existing key has been
    // replaced and nothing is to be inserted.
    qsizetype insert_at = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString name;
        if (is_section(lines[i], &name)) {
            // The next header ends the section, so a later one of the same name is not looked at.
            if (section_at >= 0)
                break;
            if (name.compare(section, Qt::CaseInsensitive) == 0) {
                section_at = i;
                insert_at = i + 1;
            }
            continue;
        }
        if (section_at < 0)
            continue;
        if (is_key(lines[i], key, nullptr)) {
            lines[i] = entry;
            insert_at = -2;
            break;
        }
        // Stays behind the last line with text, so blank lines before the next header remain
        // there. With "[A]", "x=1", a blank and "[B]", the new key goes in at index 2, above the
        // blank.
        if (!lines[i].trimmed().isEmpty())
            insert_at = i + 1;
    }
    if (section_at < 0) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(QString());
        lines.append(u'[' + section + u']');
        lines.append(entry);
    } else if (insert_at >= 0) {
        lines.insert(insert_at, entry);
    }
    // QSaveFile writes to a temporary file and replaces the old one on commit, so a failed write
    // leaves the old contents in place.
    QSaveFile f(path_);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&f);
    for (const QString& line : lines)
        out << line << '\n';
    // The stream has its own buffer, which must reach the file before the commit.
    out.flush();
    return f.commit();
}

QStringList IniFile::sections() const
{
    QStringList out;
    for (const QString& line : read_lines()) {
        QString name;
        if (is_section(line, &name))
            out.append(name);
    }
    return out;
}

} // namespace rt
