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
