#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace rt {

// The menu name of each window class that names one, beside the ClassRegistry: a property of
// the class, set by the class's own source file and read when a window makes its menu. An
// empty name says the class has none. Names match without regard to case.
class ClassMenuNames {
public:
    static ClassMenuNames& instance();

    bool set(const QString& class_name, const QString& menu_name);
    std::optional<QString> find(const QString& class_name) const;
    // The menu name of the first class of `chain` (a class, then its ancestors) that names
    // one; empty when none does.
    QString first_of(const QStringList& chain) const;

private:
    QHash<QString, QString> names_;
};

} // namespace rt

// One line at the end of the class's source file: RT_REGISTER_MENU_NAME(w_x, "m_x");
#define RT_REGISTER_MENU_NAME(T, menu)                                 \
    [[maybe_unused]] static const bool rt_registered_menu_name_##T = \
        ::rt::ClassMenuNames::instance().set(QString::fromUtf8(#T), QString::fromUtf8(menu))
