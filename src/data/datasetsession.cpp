#include "datasetsession.h"

#include <exception>

void AutoCommitTransaction::execute(const QString &sql, const QVariantHash &params)
{
    run([&](db::Transaction &tra) {
        db::Statement st(tra, sql);
        for (auto it = params.begin(); it != params.end(); ++it)
            st.bind(it.key(), it.value());
        st.execute();
    });
}

DataSession::~DataSession()
{
    if (m_read && m_attachment.isConnected()) {
        try {
            m_read->rollback();
        } catch (...) {
        }
    }
}

db::Transaction &DataSession::readTransaction()
{
    if (!m_read || !m_read->isActive())
        m_read = std::make_unique<db::Transaction>(m_attachment, db::Isolation::ReadCommitted, db::LockWait::NoWait,
                                                   /*readOnly=*/true);
    return *m_read;
}

void DataSession::endReadTransaction()
{
    if (!m_read)
        return;
    std::unique_ptr<db::Transaction> read = std::move(m_read);
    if (read->isActive() && m_attachment.isConnected())
        read->commit();
}

DataSession::Operation::Operation(DataSession &session) : m_session(session), m_uncaught(std::uncaught_exceptions())
{
    ++m_session.m_depth;
}

DataSession::Operation::~Operation() noexcept(false)
{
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
    m_session.flush();
}

void DataSession::defer(const QString &key, std::function<void()> fn)
{
    if (m_depth == 0) {
        fn();
        return;
    }
    for (const auto &item : m_deferred)
        if (item.first == key)
            return;
    m_deferred.emplace_back(key, std::move(fn));
}

void DataSession::flush()
{
    // Deferred work may start operations of its own, which queue and flush in turn.
    while (!m_deferred.empty()) {
        auto item = std::move(m_deferred.front());
        m_deferred.erase(m_deferred.begin());
        Operation op(*this);
        item.second();
    }
}
