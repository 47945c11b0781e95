/*
 * Checks the registry that gives a window class the name of its menu, and the search along a class
 * and its ancestors for the first entry.
 */
#include "core/ClassMenuNames.h"

#include <gtest/gtest.h>

using rt::ClassMenuNames;

TEST(ClassMenuNames, AClassNamesItsMenuAndItsDescendantsInheritIt)
{
    // The registry is shared by the whole process and keeps these entries, hence the w_cmn_ prefix
    // on names.
    auto& names = ClassMenuNames::instance();
    names.set("w_cmn_base", "m_cmn_base");
    names.set("w_cmn_Otra", "m_cmn_otra");
    names.set("w_cmn_ninguno", "");
    EXPECT_EQ(names.find("W_CMN_BASE"), QStringLiteral("m_cmn_base")) << "names match in any case";
    EXPECT_EQ(names.find("w_cmn_nadie"), std::nullopt);
    EXPECT_EQ(names.find("w_cmn_ninguno"), QString()) << "names none, which is not naming nothing";

    // An empty name ends the search: w_cmn_ninguno yields "" although its ancestor w_cmn_base
    // names a menu.
    const struct {
        QStringList cadena; // the class, then its ancestors
        const char* menu;
    } casos[] = {
        {{"w_cmn_base"}, "m_cmn_base"},
        {{"w_cmn_hija", "w_cmn_base"}, "m_cmn_base"},
        {{"w_cmn_nieta", "w_cmn_hija", "w_cmn_base"}, "m_cmn_base"},
        {{"w_cmn_otra", "w_cmn_base"}, "m_cmn_otra"},
        {{"w_cmn_ninguno", "w_cmn_base"}, ""},
        {{"w_cmn_suelta"}, ""},
        {{}, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cadena.join(u' ').toStdString());
        EXPECT_EQ(names.first_of(c.cadena), QString::fromLatin1(c.menu));
    }

    // A class may change its mind: the last name given holds.
    names.set("w_cmn_base", "m_cmn_nuevo");
    EXPECT_EQ(names.first_of({"w_cmn_hija", "w_cmn_base"}), QStringLiteral("m_cmn_nuevo"));
}
