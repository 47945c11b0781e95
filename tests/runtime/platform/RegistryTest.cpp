/*
 * Checks a round trip of registry values under one test key: absent, set, read back in another
 * letter case, and gone after the key is removed.
 */
#include "platform/Registry.h"

#include <gtest/gtest.h>

TEST(Registry, ValuesByKeyPathAndName)
{
    const QString key = QStringLiteral("HKEY_CURRENT_USER\\Software\\Quarzelo\\Prueba");
    // Values may survive from an earlier run, which would break the check for absence that
    // follows.
    rt::Registry::remove_key(key);
    EXPECT_FALSE(rt::Registry::get(key, QStringLiteral("Posicion")).has_value());
    EXPECT_TRUE(rt::Registry::set(key, QStringLiteral("Posicion"), QStringLiteral("2")));
    EXPECT_TRUE(rt::Registry::set(key, QStringLiteral("Text"), QString()));
    EXPECT_EQ(rt::Registry::get(key, QStringLiteral("Posicion")), QStringLiteral("2"));
    // The final backslash in this path must be ignored too.
    EXPECT_EQ(rt::Registry::get(QStringLiteral("hkey_current_user\\software\\quarzelo\\prueba\\"), QStringLiteral("POSICION")),
              QStringLiteral("2"))
        << "keys and names match without regard to case";
    // An absent value would be an empty optional, which does not equal QString().
    EXPECT_EQ(rt::Registry::get(key, QStringLiteral("Text")), QString()) << "an empty value is a value";
    EXPECT_FALSE(rt::Registry::get(key + QStringLiteral("\\Otra"), QStringLiteral("Posicion")).has_value());
    EXPECT_TRUE(rt::Registry::remove_key(key));
    EXPECT_FALSE(rt::Registry::get(key, QStringLiteral("Posicion")).has_value());
}
