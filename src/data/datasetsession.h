#pragma once

#include "db/fbclient.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

// A transaction "with auto-commit": every piece of work runs in a transaction of its own that is
// committed as soon as the work returns (rolled back when it throws).
class AutoCommitTransaction {
public:
    AutoCommitTransaction(db::Attachment &attachment, db::Isolation isolation, db::LockWait wait = db::LockWait::Wait)
        : m_attachment(attachment), m_isolation(isolation), m_wait(wait)
    {
    }

    db::Attachment &attachment() const { return m_attachment; }
    db::Isolation isolation() const { return m_isolation; }

    template <typename F> auto run(F &&work) -> decltype(work(std::declval<db::Transaction &>()))
    {
        db::Transaction tra(m_attachment, m_isolation, m_wait);
        if constexpr (std::is_void_v<decltype(work(tra))>) {
            work(tra);
            tra.commit();
        } else {
            auto result = work(tra);
            tra.commit();
            return result;
        }
    }

    // One statement without result rows, committed at once.
    void execute(const QString &sql, const QVariantHash &params = {});

private:
    db::Attachment &m_attachment;
    db::Isolation m_isolation;
    db::LockWait m_wait;
};

// What the datasets of one connection share: the attachment, one long-lived read-only
// read-committed transaction that every browsing cursor runs in (it holds no snapshot and no
// locks, so it may stay open for the life of the connection), and the nesting of dataset
// operations, so that work caused by a cascade of master-detail moves runs once when the
// outermost operation finishes.
class DataSession {
public:
    explicit DataSession(db::Attachment &attachment) : m_attachment(attachment) {}
    ~DataSession();
    DataSession(const DataSession &) = delete;
    DataSession &operator=(const DataSession &) = delete;

    db::Attachment &attachment() const { return m_attachment; }
    bool isConnected() const { return m_attachment.isConnected(); }

    // The browsing transaction, started on first use.
    db::Transaction &readTransaction();
    bool hasReadTransaction() const { return bool(m_read); }
    // Ends the browsing transaction (every cursor must be closed first).
    void endReadTransaction();

    // The name of an active index on exactly this expression of the table (compared without blanks
    // and letter case), ascending or descending; empty when there is none. Read once per connection.
    QString expressionIndex(const QString &table, const QString &expression, bool descending);

    // Nesting of dataset operations: deferred work runs when the outermost one ends.
    class Operation {
    public:
        explicit Operation(DataSession &session);
        ~Operation() noexcept(false);
        Operation(const Operation &) = delete;
        Operation &operator=(const Operation &) = delete;

    private:
        DataSession &m_session;
        int m_uncaught;
    };
    // Runs fn once after the outermost operation ends (at once when none is running). Work queued
    // twice under the same key runs once, at the place it was first queued.
    void defer(const QString &key, std::function<void()> fn);
    bool inOperation() const { return m_depth > 0; }

private:
    void flush();

    db::Attachment &m_attachment;
    std::unique_ptr<db::Transaction> m_read;
    // Per table: the names of its ascending and descending indexes by normalised expression.
    QHash<QString, std::pair<QHash<QString, QString>, QHash<QString, QString>>> m_expressionIndexes;
    int m_depth = 0;
    std::vector<std::pair<QString, std::function<void()>>> m_deferred;
};
