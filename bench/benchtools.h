#pragma once

// What the benchmark programs share: the connection to the volume database, timing, reading rows
// as a lean program would, and the report line with its ratio against the bare statements.

#include "data/datalinker.h"
#include "db/fbclient.h"
#include "sysdbapassword.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace bench {

inline db::ConnectionParams params(const QString &database)
{
    db::ConnectionParams p;
    p.database = database;
    p.user = QStringLiteral("SYSDBA");
    p.password = localSysdbaPassword();
    return p;
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

inline double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Reads up to n rows: every value, blobs as ids only.
inline int readRows(db::Statement &st, int n)
{
    int rows = 0;
    while (rows < n && st.fetch()) {
        for (int c = 0; c < st.columnCount(); ++c) {
            if (st.columns()[size_t(c)].isBlob())
                (void)st.blobId(c);
            else
                (void)st.value(c);
        }
        ++rows;
    }
    st.close();
    return rows;
}

inline void report(const char *what, double ours, double bare, double limit)
{
    std::printf("%-58s ours %8.2f ms   bare %8.2f ms   ratio %5.2f  (limit %.1f) %s\n", what, ours, bare,
                bare > 0 ? ours / bare : 0.0, limit, bare > 0 && ours / bare <= limit ? "ok" : "OVER");
}

inline const QString summarySql =
    QStringLiteral("SELECT * FROM FINANCIAL_SUMMARY (:INVOICEID, :DISCOUNT, :GSTR8, :PROF_NUM, :CLIENTNO)");

// The financial summary of the current docket, computed on every request of the data module as
// its panel computes it; `count` says how often it ran.
class SummaryOnRequest {
public:
    explicit SummaryOnRequest(TDataAcc &dm)
        : m_tra(dm.DocketDB(), db::Isolation::ReadCommitted, db::LockWait::NoWait, true), m_summary(m_tra, summarySql)
    {
        m_connection = QObject::connect(&dm, &TDataAcc::summaryRefreshRequested, [this, &dm] {
            if (!dm.WorkDocket.hasCurrentRow())
                return;
            m_summary.bind("INVOICEID", dm.WorkDocket.value("INVOICEID"));
            m_summary.bind("DISCOUNT", dm.WorkDocket.value("DISCOUNT"));
            m_summary.bind("GSTR8", dm.OfficeInfo.value("GST"));
            m_summary.bind("PROF_NUM", dm.OfficeInfo.value("PROF_NUM"));
            m_summary.bind("CLIENTNO", dm.Client.value("AUTOCLIENTNO"));
            m_summary.open();
            readRows(m_summary, 1);
            ++count;
        });
    }
    // Cut first: closing the data module may still ask for a summary.
    ~SummaryOnRequest() { QObject::disconnect(m_connection); }
    SummaryOnRequest(const SummaryOnRequest &) = delete;
    SummaryOnRequest &operator=(const SummaryOnRequest &) = delete;

    int count = 0;

private:
    db::Transaction m_tra;
    db::Statement m_summary;
    QMetaObject::Connection m_connection;
};

} // namespace bench
