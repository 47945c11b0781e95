/*
 * Checks reading and writing of ini files through real files in the test data folder: what counts
 * as a value, how sections and keys are matched, and what a write leaves untouched.
 */
#include "platform/IniFile.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {
// Replaces a file left by an earlier run. The text is flushed when f is destroyed on return, so
// the caller can read the file at once.
QString write_ini(const QString& name, const QByteArray& text)
{
    const QString path = QDir(TestEnvironment::data_dir()).filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text);
    return path;
}
} // namespace

TEST(IniFile, SemicolonInsideAValueIsData)
{
    // [Perfiles] appears twice, differing in case, and the first one wins: Listado gives "a;b; c
    // ;" and not "duplicado". Blanks around the equals sign are not part of the value.
    const QString path = write_ini(QStringLiteral("perfiles.ini"),
                                   "; comentario\n[Perfiles]\nListado=a;b; c ;\n[a]\nNombre = Local ; con punto y coma\n"
                                   "[PERFILES]\nListado=duplicado\n");
    rt::IniFile ini(path);
    EXPECT_EQ(ini.profile_string(QStringLiteral("perfiles"), QStringLiteral("LISTADO")), QStringLiteral("a;b; c ;"));
    EXPECT_EQ(ini.profile_string(QStringLiteral("A"), QStringLiteral("nombre")), QStringLiteral("Local ; con punto y coma"));
    EXPECT_EQ(ini.profile_string(QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("def")), QStringLiteral("def"));
    EXPECT_EQ(rt::IniFile(QStringLiteral("/no/existe.ini")).profile_string(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("d")),
              QStringLiteral("d"));
}

TEST(IniFile, WritingKeepsEveryOtherLine)
{
    const QString path = write_ini(QStringLiteral("estacion.ini"), "; nota\n[PARAMETROS_ESTACION]\nOtro=1\n\n[Otra]\nK=v\n");
    rt::IniFile ini(path);
    EXPECT_TRUE(ini.set_profile_string(QStringLiteral("PARAMETROS_ESTACION"), QStringLiteral("ProgramaBackup"), QStringLiteral("/usr/bin/gbak")));
    EXPECT_TRUE(ini.set_profile_string(QStringLiteral("otra"), QStringLiteral("k"), QStringLiteral("w;x")));
    EXPECT_TRUE(ini.set_profile_string(QStringLiteral("Nueva"), QStringLiteral("A"), QStringLiteral("1")));
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    // A new key goes after the last line of its section, before the blank line that ends it. A
    // replaced key takes the spelling of the call, so K=v becomes k=w;x. A new section is added at
    // the end after a blank line.
    EXPECT_EQ(QString::fromUtf8(f.readAll()),
              QStringLiteral("; nota\n[PARAMETROS_ESTACION]\nOtro=1\nProgramaBackup=/usr/bin/gbak\n\n[Otra]\nk=w;x\n\n[Nueva]\nA=1\n"));
}
