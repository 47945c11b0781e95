#include "services/n_runandwait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>


namespace {
std::optional<rt::Decimal> seconds(const char* s) { return rt::Decimal::parse(QString::fromLatin1(s)); }
} // namespace

TEST(RunAndWait, ResultsOfAProgramThatRunsToItsEnd)
{
    n_runandwait r;
    struct Case { const char* command; int result; };
    const Case cases[] = {
        {"true", 0},
        {"false", 1},
        {"sh -c \"exit 3\"", 3},
        {"sh -c \"exit 258\"", 2}, // exit codes are 8 bits on Linux: 258 arrives as 2
        {"/no/existe/programa", -1},
        {"", -1},
        {"   ", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(r.of_run(QString::fromLatin1(c.command), 0), c.result) << c.command;
}

TEST(RunAndWait, TimeOutTerminatesOrLeavesTheProgramRunning)
{
    n_runandwait r;
    r.of_set_timeout(true, seconds("0.2"));
    EXPECT_EQ(r.il_timeout, 200);
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(r.of_run(QStringLiteral("sleep 30"), 0), 258);
    EXPECT_LT(t.elapsed(), 10000);

    r.of_set_timeout(false, seconds("0.2"));
    // The file is this run's own: other checkouts run the same test at the same time.
    QTemporaryDir carpeta;
    const QString pid = carpeta.filePath(QStringLiteral("pid"));
    EXPECT_EQ(r.of_run(QStringLiteral("sh -c \"echo $$ > %1; exec sleep 30\"").arg(pid), 0), 259);
    // A loaded machine may start the shell after the timeout: wait for it to name itself.
    QElapsedTimer espera;
    espera.start();
    while (!QFileInfo(pid).size() && espera.elapsed() < 30000)
        QThread::msleep(20);
    QProcess ps;
    ps.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("kill -0 $(cat %1) && echo vivo").arg(pid)});
    ps.waitForFinished();
    EXPECT_EQ(ps.readAll().trimmed(), QByteArray("vivo")) << "the program is left running";
    QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("kill $(cat %1)").arg(pid)});
    for (QProcess* left : QCoreApplication::instance()->findChildren<QProcess*>())
        left->waitForFinished(5000);

    // A program that ends within the limit reports its own code.
    EXPECT_EQ(r.of_run(QStringLiteral("sh -c \"exit 7\""), 0), 7);
}

TEST(RunAndWait, TimeoutSettings)
{
    n_runandwait r;
    r.of_set_timeout(true, seconds("1.5"));
    EXPECT_EQ(r.il_timeout, 1500);
    EXPECT_TRUE(r.ib_terminate);
    r.of_set_timeout(true, std::nullopt);
    EXPECT_FALSE(r.il_timeout.has_value());
    // No limit: 0 and negative wait for the end, whatever the terminate flag says.
    for (const char* s : {"0", "-2"}) {
        r.of_set_timeout(true, seconds(s));
        EXPECT_EQ(r.of_run(QStringLiteral("sh -c \"sleep 0.3; exit 4\""), 0), 4) << s;
    }
}

TEST(RunAndWait, SelectorsAndWindowStates)
{
    n_runandwait r;
    EXPECT_EQ(r.of_run_hidden(QStringLiteral("false"), n_runandwait::hide_selector), 1);
    EXPECT_FALSE(r.of_run_hidden(QStringLiteral("/no/existe"), 31).has_value()) << "nothing is run";
    EXPECT_EQ(r.of_run_windowstate(QStringLiteral("false"), rt::WindowState::Maximized), 1);
    EXPECT_EQ(r.of_run_windowstate(QStringLiteral("/no/existe"), std::nullopt), 0);
    EXPECT_FALSE(r.of_shellrun_hidden(QStringLiteral("x"), QStringLiteral("open"), 0).has_value());
    EXPECT_EQ(r.of_shellrun_windowstate(QStringLiteral("x"), QStringLiteral("open"), std::nullopt), 0);
    EXPECT_EQ(r.of_shellrun(QString(), QStringLiteral("open"), 1), -1);
}
