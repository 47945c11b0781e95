#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace rt {
class Application;
}

// Once per test program: the runtime, a private data folder with Firebird's configuration,
// the libraries under test loaded. Databases are made per test through TestDatabase.
class TestEnvironment : public ::testing::Environment {
public:
    // What a test program's library adds to the runtime's environment.
    struct Library {
        std::function<void()> load;  // readies the library, as the program does at start
        std::function<void()> reset; // after each test: the library's state back to its start
        // The program's DataWindow definitions, read from their folder: the library that packs
        // them is above the one under test.
        QString datawindows;
    };

    explicit TestEnvironment(Library library = {});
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
    Library library_;
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<rt::Application> runtime_;
};

// The main of a test program: runs every test in the environment of its library.
int run_tests(int argc, char** argv, TestEnvironment::Library library = {});
