#pragma once

#include "db/fbclient.h"

#include <QString>

// A fresh copy of the pristine database (made from data/schema.sql once per test run by the
// "pristine_db" CTest fixture), deleted again when the object goes.
class TestDatabase {
public:
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    QString path() const { return m_path; }                          // path on the server
    QString connectionString() const { return "127.0.0.1:" + m_path; } // host:path
    db::ConnectionParams sysdba(const QString &role = QString()) const;

    // Runs SQL statements separated by ";" lines (no parameters) in one committed transaction.
    void exec(const QString &sql) const;

    static QString sysdbaPassword(); // BRINDLEMARK_SYSDBA_PASSWORD, else the server's password file
    static QString sourceDir();      // the project's source tree

private:
    QString m_path;
};

// A server user that exists for one test only; dropped again however the test ends.
class TemporaryUser {
public:
    explicit TemporaryUser(const TestDatabase &tdb);
    ~TemporaryUser();
    TemporaryUser(const TemporaryUser &) = delete;
    TemporaryUser &operator=(const TemporaryUser &) = delete;

    const QString &name() const { return m_name; }
    const QString &password() const { return m_password; }
    db::ConnectionParams params(const QString &role = QString()) const;

private:
    const TestDatabase &m_tdb;
    QString m_name;
    QString m_password;
};
