#pragma once

#include <QString>

#include <optional>

namespace rt {

// The per-user settings store that stands where the program expects the Windows registry:
// values addressed by a key path ("HKEY_CURRENT_USER\Software\...") and a value name. Kept in
// one file of the user's configuration folder.
class Registry {
public:
    // The string value, or nothing when the key or value is missing.
    static std::optional<QString> get(const QString& key, const QString& value_name);
    // False when the value could not be written.
    static bool set(const QString& key, const QString& value_name, const QString& value);
    static bool remove_key(const QString& key);
    static QString file();
};

} // namespace rt
