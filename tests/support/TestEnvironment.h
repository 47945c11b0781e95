#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace rt {
class Application;
}

// Once per test program: the runtime, a private data folder with Firebird's configuration,
// the libraries loaded. Databases are made per test through TestDatabase.
class TestEnvironment : public ::testing::Environment {
public:
    TestEnvironment();
    ~TestEnvironment() override;
    void SetUp() override;
    void TearDown() override;

    static QString data_dir();

    // Fails a test that leaves a window open, a posted event pending or a scripted user
    // installed.
    class LeftoverListener : public ::testing::EmptyTestEventListener {
        void OnTestEnd(const ::testing::TestInfo& info) override;
    };

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<rt::Application> runtime_;
};
