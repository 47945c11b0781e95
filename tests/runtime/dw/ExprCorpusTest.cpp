#include "fuzz/ExprFuzzInput.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

// The fuzzer's kept corpus runs with every test run, so what it once found stays fixed.
TEST(ExprCorpus, EveryKeptFuzzInputStillHolds)
{
    const QDir dir(QString::fromUtf8(QZ_TESTS_DIR) + QStringLiteral("/fuzz/corpus/expr"));
    ASSERT_TRUE(dir.exists()) << dir.path().toStdString();
    const QFileInfoList files = dir.entryInfoList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QFileInfo& f : files) {
        QFile in(f.filePath());
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
        EXPECT_EQ(fuzz::run_expression_input(QString::fromUtf8(in.readAll())), QString()) << f.fileName().toStdString();
    }
}
