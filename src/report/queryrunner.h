#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantHash>

namespace db {
class Attachment;
}

namespace report {

// Runs the queries a template holds (its own SQL, with bound parameters).
class QueryRunner {
public:
    struct Result {
        QStringList columns;
        QList<QVariantList> rows;
    };
    virtual ~QueryRunner() = default;
    virtual Result run(const QString &sql, const QVariantHash &params) = 0;
};

// Over a database connection: each query in a read-only read-committed transaction of its own, so a
// template (which a user may edit) can read anything and change nothing.
class DbQueryRunner : public QueryRunner {
public:
    explicit DbQueryRunner(db::Attachment &attachment) : m_attachment(attachment) {}
    // Seconds one call of a query may take: a report may read much in one statement.
    static constexpr int callTimeLimit = 300;
    Result run(const QString &sql, const QVariantHash &params) override;

private:
    db::Attachment &m_attachment;
};

} // namespace report
