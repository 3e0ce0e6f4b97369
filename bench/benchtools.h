#pragma once

// What the benchmark programs share: the connection to the volume database, timing, ours and bare
// run in alternating order, reading rows as a lean program would, checksums of values, resident
// memory, the report line with its ratio against the bare statements, and the frame of main().

#include "core/settings.h"
#include "data/datalinker.h"
#include "db/fbclient.h"
#include "sysdbapassword.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace bench {

// The columns of the shared Client and WorkDocket datasets, for the bare statements.
inline const QString clientColumns =
    QStringLiteral("PROF_NUM, AUTOCLIENTNO, INTERNALCLIENTNO, CONTACTFIRSTNAME, CONTACTLASTNAME, COMPANY, "
                   "BILLINGADDRESS, CITY, STATEORPROVINCE, POSTALCODE, COUNTRY_REGION, ALTADDRESS, ALTCITY, "
                   "ALTSTATEORPROVINCE, ALTPOSTALCODE, ALTCOUNTRY_REGION, PHONENUMBER, FAXNUMBER, HOMENUMBER, "
                   "CELLNUMBER, EMAILADDRESS, NOTES, PICTURE, DOCUMENTS");
inline const QString docketColumns = QStringLiteral(
    "PROF_NUM, AUTOCLIENTNO, INVOICEID, DOCKETDESCRIPTION, DATEOPENED, DATECLOSED, CLOSED, DOCKTYPE, "
    "DISCOUNT, OVERDUE, USETAX, RETAINER, RETAINERREMAINING, HOURSASSIGNED, COURTFILENUMBER, COMMENTSLINE, "
    "OCLFLAG, LAOFLAG, OCLREFERENCE, DATAASSIGNEDOCL, DUEDATEOCL, OCLCLOSED, CERTNAME, "
    "(SELECT CERTDESC FROM CERTIFICATION WHERE CERTIFICATION.CERTNAME = INVOICE.CERTNAME "
    "AND CERTIFICATION.PROF_NUM = INVOICE.PROF_NUM) AS CERTDESC");

// "host:path", or a path on the local server.
inline db::ConnectionParams params(const QString &database)
{
    db::ConnectionParams p;
    p.database = database.contains(QLatin1Char(':')) ? database : QStringLiteral("127.0.0.1:") + database;
    p.user = QStringLiteral("SYSDBA");
    p.password = localSysdbaPassword();
    // Set-up statements on a volume database may run for minutes in one call.
    p.callTimeLimit = 600;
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

// Processor time of this thread: unlike the elapsed time, it does not grow when other programs
// keep the machine busy.
inline double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Runs ours and bare `rounds` times each, alternating which goes first, and returns the medians.
template <typename Ours, typename Bare> std::pair<double, double> alternate(int rounds, Ours &&ours, Bare &&bare)
{
    std::vector<double> o, b;
    for (int r = 0; r < rounds; ++r) {
        if (r % 2 == 0) {
            o.push_back(ours());
            b.push_back(bare());
        } else {
            b.push_back(bare());
            o.push_back(ours());
        }
    }
    return {median(o), median(b)};
}

// A value's contribution to a checksum: the same for the same value whichever path read it.
inline quint64 valueHash(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return 0x9e3779b97f4a7c15ull;
    if (v.userType() == qMetaTypeId<db::Decimal>())
        return quint64(v.value<db::Decimal>().rescaled(4).units());
    switch (v.typeId()) {
    case QMetaType::QString:
        return qHash(v.toString());
    case QMetaType::QDate:
        return quint64(v.toDate().toJulianDay());
    case QMetaType::QDateTime:
        return quint64(v.toDateTime().toMSecsSinceEpoch());
    case QMetaType::QByteArray:
        return qHash(v.toByteArray());
    default:
        return quint64(v.toLongLong());
    }
}

// Bytes a value holds: text as UTF-8, other values at their stored width.
inline qint64 valueBytes(const QVariant &v, int storedWidth)
{
    if (!v.isValid() || v.isNull())
        return 0;
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString().toUtf8().size();
    case QMetaType::QByteArray:
        return v.toByteArray().size();
    default:
        return storedWidth;
    }
}

// Reads up to n rows as a lean program would: every value decoded, blobs as ids only. Adds the
// values of the columns that are not blobs to *checksum when given.
inline int readRows(db::Statement &st, qint64 n, quint64 *checksum = nullptr)
{
    int rows = 0;
    while (rows < n && st.fetch()) {
        for (int c = 0; c < st.columnCount(); ++c) {
            if (st.columns()[size_t(c)].isBlob()) {
                (void)st.blobId(c);
                continue;
            }
            const QVariant v = st.value(c);
            if (checksum)
                *checksum = *checksum * 31 + valueHash(v);
        }
        ++rows;
    }
    st.close();
    return rows;
}

// A figure of this process's /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when it cannot be read.
inline long statusKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(f.readAll());
    const auto m = QRegularExpression(QStringLiteral("^%1:\\s+(\\d+)").arg(QLatin1String(field)),
                                      QRegularExpression::MultilineOption)
                       .match(text);
    return m.hasMatch() ? m.captured(1).toLong() : -1;
}

inline long residentKb()
{
    return statusKb("VmRSS");
}

// The peak of the resident set since the process started or resetPeak() last ran.
inline long peakResidentKb()
{
    return statusKb("VmHWM");
}

// Starts a new peak of the resident set (Linux: writing 5 to clear_refs).
inline void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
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

// What a benchmark's command line "[host:]path [rounds]" asks for.
struct Run {
    QString database;
    int rounds;
    QString scratchFolder; // deleted when the benchmark ends; the settings file is in it
};

// The frame of a benchmark's main(): the application (offscreen unless a platform is set), the
// command line, the settings in a scratch file, and a database error reported. Returns the exit
// code: 2 for a wrong command line, 1 for a database error, else what `body` returns.
template <typename Body> int runBenchmark(int &argc, char **argv, const char *name, int defaultRounds, Body &&body)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: %s [host:]path [rounds=%d]\n", name, defaultRounds);
        return 2;
    }
    QTemporaryDir scratch;
    Settings::useFile(scratch.filePath(QStringLiteral("settings.ini")));
    const Run run{args[1], args.size() > 2 ? std::max(1, args[2].toInt()) : defaultRounds, scratch.path()};
    int code = 1;
    try {
        code = body(run);
    } catch (const db::Error &e) {
        std::fprintf(stderr, "database error: %s\n", qPrintable(e.text()));
    }
    Settings::useFile(QString());
    return code;
}

} // namespace bench
