/*
 * Implements the per-connection session shared by datasets, and the auto-commit helper. The
 * read-only browsing transaction is started on demand by readTransaction and ended by
 * endReadTransaction, which also forgets the cached expression indexes; expressionIndex reads a
 * table's index expressions once through that transaction. Operation objects count nesting depth
 * on the session, and defer queues work by key until the outermost Operation's destructor calls
 * flush.
 */
#include "datasetsession.h"

#include <QRegularExpression>
#include <exception>

void AutoCommitTransaction::execute(const QString &sql, const QVariantHash &params)
{
    // Each call gets a fresh transaction from run(), so the statement is committed on return and
    // not committed when binding or execution throws.
    run([&](db::Transaction &tra) {
        db::Statement st(tra, sql);
        for (auto it = params.begin(); it != params.end(); ++it)
            st.bind(it.key(), it.value());
        st.execute();
    });
}

DataSession::~DataSession()
{
    // Rollback is tried only while still connected, and any error is swallowed because a
    // destructor must not throw.
    if (m_read && m_attachment.isConnected()) {
        try {
            m_read->rollback();
        } catch (...) {
        }
    }
}

db::Transaction &DataSession::readTransaction()
{
    // A transaction that is no longer active is replaced by a new one instead of being reused.
    if (!m_read || !m_read->isActive())
        m_read = std::make_unique<db::Transaction>(m_attachment, db::Isolation::ReadCommitted, db::LockWait::NoWait,
                                                   /*readOnly=*/true);
    return *m_read;
}

void DataSession::endReadTransaction()
{
    // A new connection may be to another database.
    m_expressionIndexes.clear();
    if (!m_read)
        return;
    // Moved out first, so m_read is empty even if the commit throws.
    std::unique_ptr<db::Transaction> read = std::move(m_read);
    if (read->isActive() && m_attachment.isConnected())
        read->commit();
}

namespace {

QString normalisedExpression(QString text)
{
    // Removes all whitespace, upper-cases, then strips enclosing brackets: "( upper(name) )"
    // becomes "UPPER(NAME)". Stored sources and the asked expression go through the same steps.
    text.remove(QRegularExpression(QStringLiteral("\\s+")));
    text = text.toUpper();
    while (text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')')))
        text = text.mid(1, text.size() - 2);
    return text;
}

} // namespace

QString DataSession::expressionIndex(const QString &table, const QString &expression, bool descending)
{
    // The first call for a table queries the system table and caches the result, even when empty,
    // so later calls for it never query again until endReadTransaction clears the cache.
    const QString name = table.toUpper();
    auto it = m_expressionIndexes.find(name);
    if (it == m_expressionIndexes.end()) {
        std::pair<QHash<QString, QString>, QHash<QString, QString>> found;
        db::Statement st(readTransaction(),
                         QStringLiteral("SELECT RDB$EXPRESSION_SOURCE, RDB$INDEX_TYPE, RDB$INDEX_NAME FROM RDB$INDICES "
                                        "WHERE RDB$RELATION_NAME = :T AND RDB$EXPRESSION_SOURCE IS NOT NULL "
                                        "AND COALESCE(RDB$INDEX_INACTIVE, 0) = 0"));
        st.bind(QStringLiteral("T"), name);
        st.open();
        while (st.fetch()) {
            // Index type 1 goes to the descending map, any other to the ascending one; when two
            // indexes share an expression, the name read last wins.
            const QString source = normalisedExpression(st.value(0).toString());
            (st.value(1).toInt() == 1 ? found.second : found.first).insert(source, st.value(2).toString().trimmed());
        }
        it = m_expressionIndexes.insert(name, found);
    }
    const QHash<QString, QString> &indexes = descending ? it->second : it->first;
    return indexes.value(normalisedExpression(expression));
}

// Records how many exceptions are in flight now, so the destructor can tell whether it runs during
// unwinding.
DataSession::Operation::Operation(DataSession &session) : m_session(session), m_uncaught(std::uncaught_exceptions())
{
    ++m_session.m_depth;
}

DataSession::Operation::~Operation() noexcept(false)
{
    // Inner operations only lower the depth; just the outermost one flushes deferred work.
    if (--m_session.m_depth > 0)
        return;
    if (std::uncaught_exceptions() > m_uncaught) {
        // Unwinding: still run what the finished part of the operation asked for, but never throw.
        try {
            m_session.flush();
        } catch (...) {
        }
        return;
    }
    // On a normal exit exceptions from deferred work reach the caller, hence noexcept(false).
    m_session.flush();
}

void DataSession::defer(const QString &key, std::function<void()> fn)
{
    // With no operation open the work runs at once and its key is not remembered.
    if (m_depth == 0) {
        fn();
        return;
    }
    // A second item under a queued key is dropped, not moved to the end.
    for (const auto &item : m_deferred)
        if (item.first == key)
            return;
    m_deferred.emplace_back(key, std::move(fn));
}

void DataSession::flush()
{
    // Deferred work may start operations of its own, which queue and flush in turn.
    while (!m_deferred.empty()) {
        // Popped before it runs, so the work may queue its own key again. The Operation around the
        // call makes the work's deferrals wait; when it ends at depth 0 it flushes the rest of the
        // queue itself.
        auto item = std::move(m_deferred.front());
        m_deferred.erase(m_deferred.begin());
        Operation op(*this);
        item.second();
    }
}
