/*
 * Runs the program's log into a file in a temporary folder and reads it back to check line format,
 * rotation, threads and failure to open. The log is one for the whole process: start() directs it
 * to a path, the logging calls add lines and stop() lets the file go. Tests therefore share that
 * state and must leave it stopped and without a user. Reading happens while the log is still open,
 * so a line has to be in the file as soon as the call returns.
 */
#include "core/Log.h"
#include "core/LogFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtGlobal>

#include <thread>
#include <vector>

namespace {

// Opens the file anew on each call, so it sees what has reached the file by then. One that cannot
// be opened reads as empty text.
QString leer(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class LogFileTest : public ::testing::Test {
protected:
    // Runs before `dir` is destroyed, so the log lets go of its file before the folder is removed
    // and the next test starts with none open.
    void TearDown() override { rt::LogFile::stop(); }
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("quarzelo.log")); }
};

} // namespace

TEST_F(LogFileTest, HoldsWhatStderrGetsWithTimeAndKind)
{
    ASSERT_TRUE(rt::LogFile::start(path()));
    EXPECT_EQ(rt::LogFile::path(), path());
    rt::log_error(QStringLiteral("La base de datos respondió (SQLCODE -901): lock conflict"));
    rt::log_info(QStringLiteral("El programa termina por la señal 15"));
    // Sent through Qt's own messages and not through rt::log_*, yet it must reach the same file,
    // with the kind "warning".
    qWarning("QPainter::begin: Paint device returned engine == 0"); // Qt's own
    const QString texto = leer(path());
    // MultilineOption lets ^ and $ match at line ends inside the text; without it the pattern
    // would have to cover the whole file.
    EXPECT_TRUE(texto.contains(QRegularExpression(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} \\[\\d+\\] error: La base de datos respondió "
                       "\\(SQLCODE -901\\): lock conflict$"),
        QRegularExpression::MultilineOption)))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("info: El programa termina por la señal 15\n")));
    EXPECT_TRUE(texto.contains(QStringLiteral("warning: QPainter::begin")));

    rt::LogFile::stop();
    rt::log_error(QStringLiteral("después de parar"));
    EXPECT_FALSE(leer(path()).contains(QStringLiteral("después de parar")));
    EXPECT_EQ(rt::LogFile::path(), QString());
}

TEST_F(LogFileTest, RotatesAtItsSizeAndKeepsTheNewest)
{
    constexpr std::size_t tamano = 4096;
    // The 400 notes take at least 70 characters each, 28000 in all, against 3 * 4096 = 12288 bytes
    // for the current file and two older ones. Rotation must therefore happen several times and
    // the first notes must be lost.
    ASSERT_TRUE(rt::LogFile::start(path(), tamano, 2));
    for (int i = 1; i <= 400; ++i)
        rt::log_info(QStringLiteral("nota %1 ").arg(i, 4, 10, QLatin1Char('0')) + QString(60, u'x'));
    const QString anterior = dir.filePath(QStringLiteral("quarzelo.1.log"));
    const QString mas_antiguo = dir.filePath(QStringLiteral("quarzelo.2.log"));
    EXPECT_TRUE(QFileInfo::exists(anterior));
    EXPECT_TRUE(QFileInfo::exists(mas_antiguo));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("quarzelo.3.log")))) << "two older files at most";
    for (const QString& f : {path(), anterior, mas_antiguo})
        EXPECT_LE(QFileInfo(f).size(), qint64(tamano)) << f.toStdString();
    EXPECT_TRUE(leer(path()).contains(QStringLiteral("nota 0400 "))) << "the newest in the file itself";
    EXPECT_FALSE(leer(anterior).contains(QStringLiteral("nota 0400 ")));
    EXPECT_FALSE((leer(path()) + leer(anterior) + leer(mas_antiguo)).contains(QStringLiteral("nota 0001 ")))
        << "the oldest are gone";

    // A log left by an earlier run goes on from where it was.
    rt::LogFile::stop();
    // Starting again on an existing file must append: note 0400 from before the stop has to be
    // there beside the new line.
    ASSERT_TRUE(rt::LogFile::start(path(), tamano, 2));
    rt::log_info(QStringLiteral("otra sesión"));
    EXPECT_TRUE(leer(path()).contains(QStringLiteral("nota 0400 ")));
    EXPECT_TRUE(leer(path()).contains(QStringLiteral("otra sesión")));
}

TEST_F(LogFileTest, LinesFromManyThreadsStayWhole)
{
    ASSERT_TRUE(rt::LogFile::start(path()));
    std::vector<std::thread> hilos;
    for (int h = 0; h < 4; ++h)
        hilos.emplace_back([h] {
            // Four threads with 250 lines each make 1000. Two lines run together or one cut in
            // half would change the count or leave a line without its " fin".
            for (int i = 0; i < 250; ++i)
                rt::log_info(QStringLiteral("hilo %1 línea %2 fin").arg(h).arg(i));
        });
    // The file is read only after the join, when no thread can still be writing.
    for (auto& t : hilos)
        t.join();
    const QStringList lineas = leer(path()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lineas.size(), 1000);
    for (const QString& l : lineas)
        ASSERT_TRUE(l.endsWith(QStringLiteral(" fin"))) << l.toStdString();
}

TEST_F(LogFileTest, AFileThatCannotBeWrittenLeavesStderrAlone)
{
    // A folder cannot be opened for writing whatever rights the user has, so the failure does not
    // depend on who runs the test.
    QDir(dir.path()).mkpath(QStringLiteral("carpeta"));
    const QString carpeta = dir.filePath(QStringLiteral("carpeta")); // a folder where the file should be
    EXPECT_FALSE(rt::LogFile::start(carpeta));
    EXPECT_EQ(rt::LogFile::path(), QString());
    // Nothing to compare here: the call only has to return normally when no file is open.
    rt::log_error(QStringLiteral("sigue en la salida de errores"));
}

// A text of several lines (a box's, a database's message) is one line of the file, with its
// time and user, so that no line of the log goes without them.
TEST_F(LogFileTest, ATextOfSeveralLinesIsOneLineWithTimeAndUser)
{
    struct Caso {
        const char* que;
        QString texto;
        QString linea;
    };
    // LF, CR LF and a lone CR each count as a break and become " / ", with the blanks around them
    // dropped and empty lines skipped. A text without breaks keeps even its outer blanks, as the
    // last case shows.
    const QList<Caso> casos = {
        {"saltos LF", "Cuadro «Error»: primera\nsegunda\ntercera", "Cuadro «Error»: primera / segunda / tercera"},
        {"saltos CR LF y blancos alrededor", "No se guardó ningún cambio.  \r\n  violation of key\r\n",
         "No se guardó ningún cambio. / violation of key"},
        {"líneas vacías entre dos", "uno\n\n\r\ndos", "uno / dos"},
        {"un CR suelto", "a\rb", "a / b"},
        {"una sola línea queda igual", "  sin saltos  ", "  sin saltos  "},
    };
    ASSERT_TRUE(rt::LogFile::start(path()));
    rt::log_set_user(QStringLiteral("contador"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        rt::log_info(c.texto);
        rt::log_error(c.texto);
    }
    // The user belongs to the whole log, so it is cleared before the first ASSERT that could end
    // the test and leave "contador" on the lines of later tests.
    rt::log_set_user(QString());
    const QStringList lineas = leer(path()).split(u'\n', Qt::SkipEmptyParts);
    // Must be an ASSERT: the loop below indexes `casos` by line number, and extra lines would run
    // past its end.
    ASSERT_EQ(lineas.size(), 2 * casos.size()) << leer(path()).toStdString();
    const QRegularExpression forma(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} \\[\\d+\\] (info|error): \\[contador\\] (.*)$"));
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        SCOPED_TRACE(casos[i / 2].que);
        const QRegularExpressionMatch m = forma.match(lineas[i]);
        ASSERT_TRUE(m.hasMatch()) << lineas[i].toStdString();
        EXPECT_EQ(m.captured(1), i % 2 ? QStringLiteral("error") : QStringLiteral("info"));
        EXPECT_EQ(m.captured(2), casos[i / 2].linea);
    }
}
