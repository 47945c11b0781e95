/*
 * Checks which database paths count as embedded and how entries are written, found and given a
 * password. The path of the data-source file is a setting of the whole program, so the fixture
 * points it at a temporary file and restores it afterwards. The tests then go through
 * rt::DataSources and read the file itself only to compare its bytes and permissions.
 */
#include "db/DataSources.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// A data-source file of its own for the test, the program's one put back afterwards.
class DataSourcesFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must be read before set_file() replaces it, or TearDown would have nothing to put back.
        before_ = rt::DataSources::file();
        path_ = dir_.filePath(QStringLiteral("odbc.ini"));
        rt::DataSources::set_file(path_);
    }
    void TearDown() override { rt::DataSources::set_file(before_); }
    QByteArray content() const
    {
        QFile f(path_);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
    QString path_;
    QString before_;
};

} // namespace

TEST(DataSources, OnlyAPathOfThisMachineIsEmbedded)
{
    // A host before a colon, with or without a port, makes the database remote. Leading blanks do
    // not matter, and an empty path counts as embedded.
    const struct {
        const char* database;
        bool embedded;
    } cases[] = {
        {"/home/ana/.local/share/quarzelo/quarzelo.fdb", true},
        {"  /datos/q.fdb", true},
        {"", true},
        {"servidor:/datos/q.fdb", false},
        {"servidor/3050:/datos/q.fdb", false},
        {"localhost:/datos/q.fdb", false},
        {"192.168.1.5/3051:quarzelo", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::DataSources::is_embedded({QStringLiteral("x"), QString::fromUtf8(c.database), {}, {}, {}}), c.embedded)
            << c.database;
}

TEST_F(DataSourcesFile, APasswordGoesOnlyToAnEntryThatExists)
{
    ASSERT_TRUE(rt::DataSources::write({QStringLiteral("Oficina"), QStringLiteral("srv:/q.fdb"), QStringLiteral("SYSDBA"), {}, {}}));
    ASSERT_TRUE(rt::DataSources::write({QStringLiteral("Local"), QStringLiteral("/q.fdb"), QStringLiteral("SYSDBA"), {}, {}}));
    // Names come back in the order they were written, not sorted.
    EXPECT_EQ(rt::DataSources::names(), (QStringList{"Oficina", "Local"}));
    const QByteArray before = content();
    // An unknown name must answer false and leave the file byte for byte as it was, without
    // creating an entry.
    EXPECT_FALSE(rt::DataSources::set_password(QStringLiteral("Casa"), QStringLiteral("x")));
    EXPECT_EQ(content(), before);
    // Entries are found without regard to case. The password holds ; and =, which have a meaning
    // in ini files, to show that it is read back whole.
    EXPECT_TRUE(rt::DataSources::set_password(QStringLiteral("oficina"), QStringLiteral("a;b=c")));
    EXPECT_EQ(rt::DataSources::find(QStringLiteral("Oficina"))->password, QStringLiteral("a;b=c"));
    EXPECT_EQ(rt::DataSources::find(QStringLiteral("Local"))->password, QString());
    // The file holds passwords, so its group and other users must have neither read nor write
    // permission.
    EXPECT_EQ(QFile::permissions(path_) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
}
