#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

namespace rt {

// The program's pictures. Menus, toolbars and buttons name them as the program always has:
// a file of its picture folders written with or without its folder ("thunder16x16.png",
// "C:\...\graficas\png\find.png"), or a stock picture of the runtime ending in "!"
// ("exit!", "Retrieve!"); both without regard to case. Each maps to an icon of the free
// icon theme the set-up installs; a name nobody knows gets a neutral icon, so a button is
// never empty.
class Pictures {
public:
    // Never a null icon. An existing image file named by its path is used as it is.
    static QIcon icon(const QString& picture);
    static QIcon neutral();
    // Whether the name is one the program's table maps.
    static bool is_known(const QString& picture);
    // Theme icon names the picture maps to, best first (":/..." names one of the program's own,
    // drawn at several sizes); empty when unknown.
    static QStringList theme_names(const QString& picture);
    // The theme's image file for an icon name at the given size (or the nearest it has);
    // "" when the theme lacks the icon.
    static QString theme_file(const QString& icon_name, int size = 16);
    // Every picture name of the table.
    static QStringList known_pictures();
    static QString theme_name();
};

} // namespace rt
