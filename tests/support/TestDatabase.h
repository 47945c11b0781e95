#pragma once

#include <QString>

#include <memory>

namespace rt {
class Transaction;
}

// A database of its own for one test, in the test program's data folder, named in the
// data-source file under a name of its own. Empty, or with the schema (and the demo company)
// of the migrations; those are built once per test program by the template program and
// copied, so each test starts from the same state and pays only for a file copy.
//
// When QZ_TEST_SERVER (host/port), QZ_TEST_SERVER_DIR and QZ_TEST_SERVER_PASSWORD are set
// (tests/server/run-server-tests sets them), the file lies in the server's data folder and
// the data source reaches it through the server, so the same tests run on a server.
class TestDatabase {
public:
    enum class Content { Empty, Schema, Demo };

    // The program that makes the templates (tests/programs/plantilla_de_prueba.cpp); without
    // one only empty databases can be made.
    static void set_template_program(const QString& path);

    explicit TestDatabase(Content content = Content::Empty);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    bool is_valid() const { return !path_.isEmpty(); }
    // The database file on this machine.
    const QString& path() const { return path_; }
    // What the data source names: the path, or host/port:path on a server.
    const QString& database() const { return database_; }
    static bool on_server();
    const QString& dsn() const { return dsn_; }
    // "ConnectString='DSN=<dsn>'"
    QString dbparm() const;
    // A new connection through the data source; null (with a test failure) when it fails.
    std::unique_ptr<rt::Transaction> connect() const;

private:
    QString path_;
    QString database_;
    QString dsn_;
};
