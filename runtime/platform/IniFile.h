#pragma once

#include <QString>
#include <QStringList>

namespace rt {

// INI files with the 4GL runtime's ProfileString rules: sections and keys match without regard
// to case, a value is everything after the first "=" (trimmed), and ";" inside a value is data.
// Only a line that starts with ";" is a comment. Writing keeps every other line as it was.
class IniFile {
public:
    explicit IniFile(QString path);

    // The value, or `fallback` when the file, section or key is missing.
    QString profile_string(const QString& section, const QString& key, const QString& fallback = {}) const;
    int profile_int(const QString& section, const QString& key, int fallback = 0) const;
    // Writes (creating the file or section as needed); false when the file cannot be written.
    bool set_profile_string(const QString& section, const QString& key, const QString& value);
    QStringList sections() const;
    const QString& path() const { return path_; }

private:
    QStringList read_lines() const;
    QString path_;
};

} // namespace rt
