// The dockets part against bare statements of the client layer, measured in the same run on the
// same (volume) database:
//  1. opening a docket with 5,000 time entries: making it the current docket until the first screen
//     of its entries and disbursements is read and the summary recomputed, vs. the bare queries;
//  2. posting a time entry through the time entry dialog (insert, read back, entries refreshed,
//     summary recomputed) vs. the bare statements;
//  3. posting the quick timer's entry through its dialog (insert, entries refreshed, summary) vs. the
//     bare statements.
// Usage: bench_dockets [host:]path [rounds=7]
// The database is one made by scripts/volume-db (client ABM000000 of profile 1 has the dockets
// BENCH-01..BENCH-10). The run adds the docket BENCH-BIG with 5,000 time entries and 500
// disbursements to that client and deletes it again at the end: use a copy.

#include "core/clock.h"
#include "core/settings.h"
#include "data/datalinker.h"
#include "data/datasetmodel.h"
#include "db/fbclient.h"
#include "dockets/dlgquicktimepost.h"
#include "dockets/timeentry.h"
#include "sysdbapassword.h"

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const int page = 50;
const QString bigDocket = QStringLiteral("BENCH-BIG");
const QString client = QStringLiteral("ABM000000");

db::ConnectionParams params(const QString &database)
{
    db::ConnectionParams p;
    p.database = database;
    p.user = QStringLiteral("SYSDBA");
    p.password = localSysdbaPassword();
    return p;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

int readRows(db::Statement &st, int n)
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

void report(const char *what, double ours, double bare, double limit)
{
    std::printf("%-58s ours %8.2f ms   bare %8.2f ms   ratio %5.2f  (limit %.1f) %s\n", what, ours, bare,
                bare > 0 ? ours / bare : 0.0, limit, bare > 0 && ours / bare <= limit ? "ok" : "OVER");
}

const QString summarySql =
    QStringLiteral("SELECT * FROM FINANCIAL_SUMMARY (:INVOICEID, :DISCOUNT, :GSTR8, :PROF_NUM, :CLIENTNO)");

void createBigDocket(db::Attachment &att)
{
    db::Transaction tra(att);
    tra.executeImmediate(QStringLiteral(
        "INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED, DOCKTYPE, DISCOUNT, CLOSED) "
        "VALUES (1, 'ABM000000', 'BENCH-BIG', DATEADD(-800 DAY TO CURRENT_DATE), 'Corporate', 5, 'False')"));
    tra.executeImmediate(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN "
        "WHILE (I < 5000) DO BEGIN "
        "INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, WORKTYPE, HOURLYCOST, TIMEW, BILLED, "
        "BILLABLE) VALUES (1, 'ABM000000', 'BENCH-BIG', DATEADD(-800 + I / 7 DAY TO CURRENT_DATE), 'Research', 210, "
        "0.1 * MOD(I, 30) + 0.1, IIF(I < 2500, 'True', 'False'), 1); "
        "IF (MOD(I, 10) = 0) THEN INSERT INTO DISBURSEMENTENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, "
        "NAME, COST, QTY, GST, BILLED) VALUES (1, 'ABM000000', 'BENCH-BIG', DATEADD(-800 + I / 7 DAY TO "
        "CURRENT_DATE), 'Photocopies', 0.25, MOD(I, 90) + 1, 'True', 'False'); "
        "I = I + 1; END END"));
    tra.commit();
}

void dropBigDocket(db::Attachment &att)
{
    db::Transaction tra(att);
    tra.executeImmediate(QStringLiteral(
        "DELETE FROM INVOICE WHERE PROF_NUM = 1 AND AUTOCLIENTNO = 'ABM000000' AND INVOICEID = 'BENCH-BIG'"));
    tra.commit();
}

// The bare summary of a docket, read whole.
void bareSummary(db::Statement &sum, const QString &docket, int discount)
{
    sum.bind("INVOICEID", docket);
    sum.bind("DISCOUNT", discount);
    sum.bind("GSTR8", 13);
    sum.bind("PROF_NUM", 1);
    sum.bind("CLIENTNO", client);
    sum.open();
    readRows(sum, 1);
}

void runBenchmarks(const QString &database, db::Attachment &att, int rounds)
{
    TDataAcc dm;
    dm.DocketDB().connect(params(database));
    dm.ConnectQueries();
    if (dm.Client.text(QStringLiteral("AUTOCLIENTNO")) != client)
        throw db::Error(QStringLiteral("not a volume database: the first client of profile 1 is not ABM000000"));
    // The financial summary, as its panel computes it on each request.
    db::Transaction summaryTra(dm.DocketDB(), db::Isolation::ReadCommitted, db::LockWait::NoWait, true);
    db::Statement summary(summaryTra, summarySql);
    int summaries = 0;
    // Cut before the statement goes: closing the data module may still ask for a summary.
    struct Disconnect {
        QMetaObject::Connection connection;
        ~Disconnect() { QObject::disconnect(connection); }
    } computesSummary;
    computesSummary.connection = QObject::connect(&dm, &TDataAcc::summaryRefreshRequested, [&] {
        if (!dm.WorkDocket.hasCurrentRow())
            return;
        summary.bind("INVOICEID", dm.WorkDocket.value("INVOICEID"));
        summary.bind("DISCOUNT", dm.WorkDocket.value("DISCOUNT"));
        summary.bind("GSTR8", dm.OfficeInfo.value("GST"));
        summary.bind("PROF_NUM", dm.OfficeInfo.value("PROF_NUM"));
        summary.bind("CLIENTNO", dm.Client.value("AUTOCLIENTNO"));
        summary.open();
        summary.fetch();
        for (int c = 0; c < summary.columnCount(); ++c)
            (void)summary.value(c);
        summary.close();
        ++summaries;
    });
    // The entry grids read through their models, as the invoice panel shows them.
    DatasetModel timeGrid(&dm.WTimeEntry);
    DatasetModel disbursementGrid(&dm.DEntries);

    db::Transaction readTra(att, db::Isolation::ReadCommitted, db::LockWait::NoWait, true);
    db::Statement docket(readTra, "SELECT * FROM INVOICE WHERE AUTOCLIENTNO = :C AND PROF_NUM = 1 AND "
                                  "INVOICEID = :I");
    db::Statement times(readTra, "SELECT * FROM TIMEENTRIES WHERE INVOICEID = :I AND AUTOCLIENTNO = :C AND "
                                 "PROF_NUM = 1 ORDER BY ENTRYDATE, ENTRYNUMBER");
    db::Statement disb(readTra, "SELECT * FROM DISBURSEMENTENTRIES WHERE INVOICEID = :I AND AUTOCLIENTNO = :C AND "
                                "PROF_NUM = 1 ORDER BY ENTRYDATE, NAME");
    db::Statement sum(readTra, summarySql);
    db::Statement readBack(readTra, "SELECT * FROM TIMEENTRIES WHERE ENTRYNUMBER = :E");

    // ---- 1. Opening the docket with 5,000 entries
    {
        std::vector<double> ours, bare;
        for (int r = 0; r < rounds; ++r) {
            dm.WorkDocket.locate("INVOICEID", "BENCH-01");
            summaries = 0;
            QElapsedTimer t;
            t.start();
            dm.WorkDocket.locate("INVOICEID", bigDocket);
            ours.push_back(msSince(t));
            if (summaries != 1 || timeGrid.rowCount() < page || dm.WTimeEntry.recordCount() != 5000)
                std::fprintf(stderr, "unexpected: %d summaries, %d rows shown\n", summaries, timeGrid.rowCount());

            t.restart();
            docket.bind("C", client);
            docket.bind("I", bigDocket);
            docket.open();
            readRows(docket, 1);
            for (db::Statement *s : {&times, &disb}) {
                s->bind("I", bigDocket);
                s->bind("C", client);
                s->open();
                readRows(*s, page);
            }
            bareSummary(sum, bigDocket, 5);
            bare.push_back(msSince(t));
        }
        report("Opening a docket of 5,000 entries (first screen, summary)", median(ours), median(bare), 1.5);
    }

    // ---- 2. Posting a time entry through the dialog
    {
        TNewTime dialog(dm);
        std::vector<double> ours, bare;
        for (int r = 0; r < rounds; ++r) {
            QElapsedTimer t;
            t.start();
            dm.WTimeEntry.insert();
            dialog.prepare();
            dialog.TimeW->setText(QStringLiteral("1.3"));
            emit dialog.TimeW->textEdited(dialog.TimeW->text());
            dialog.accept();
            ours.push_back(msSince(t));
            if (dm.WTimeEntry.isEditing())
                std::fprintf(stderr, "the entry was not posted\n");

            t.restart();
            QVariant entry;
            {
                db::Transaction tra(att, db::Isolation::ReadCommitted, db::LockWait::NoWait);
                db::Statement ins(tra, "INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, "
                                       "WORKTYPE, HOURLYCOST, TIMEW, BILLED, BILLABLE, REMOTETRAVEL) VALUES (1, "
                                       "'ABM000000', 'BENCH-BIG', CURRENT_DATE, 'Research', 210, 1.3, 'False', "
                                       "1, 'False') RETURNING ENTRYNUMBER");
                ins.execute();
                entry = ins.value(0);
                tra.commit();
            }
            readBack.bind("E", entry);
            readBack.open();
            readRows(readBack, 1);
            times.bind("I", bigDocket);
            times.bind("C", client);
            times.open();
            readRows(times, page);
            bareSummary(sum, bigDocket, 5);
            bare.push_back(msSince(t));
        }
        report("Posting a time entry (dialog, refresh, summary)", median(ours), median(bare), 1.5);
    }

    // ---- 3. Posting the quick timer's entry
    {
        std::vector<double> ours, bare;
        for (int r = 0; r < rounds; ++r) {
            TaDlgQuickTimer dialog(dm);
            dialog.prepare(QStringLiteral("0.2"), 440);
            dialog.QuickDocket.locate("INVOICEID", bigDocket);
            dialog.WorkType->setText(QStringLiteral("Research"));
            dialog.HourlyCost->setText(QStringLiteral("210"));
            QElapsedTimer t;
            t.start();
            dialog.accept();
            ours.push_back(msSince(t));

            t.restart();
            {
                db::Transaction tra(att, db::Isolation::Snapshot);
                db::Statement ins(tra, "INSERT INTO TIMEENTRIES (INVOICEID, DESCRIPTION, WORKTYPE, HOURLYCOST, "
                                       "BILLABLE, TIMEW, ENTRYDATE, AUTOCLIENTNO, PROF_NUM, ELAPSEDMINUTES) VALUES "
                                       "('BENCH-BIG', '', 'Research', 210, 1, 0.2, CURRENT_DATE, 'ABM000000', 1, "
                                       "7.33)");
                ins.execute();
                tra.commit();
            }
            times.bind("I", bigDocket);
            times.bind("C", client);
            times.open();
            readRows(times, page);
            bareSummary(sum, bigDocket, 5);
            bare.push_back(msSince(t));
        }
        report("Posting the quick timer's entry (refresh, summary)", median(ours), median(bare), 1.5);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_dockets [host:]path [rounds=7]\n");
        return 2;
    }
    const QString database = args[1].contains(QLatin1Char(':')) ? args[1] : QStringLiteral("127.0.0.1:") + args[1];
    const int rounds = args.size() > 2 ? args[2].toInt() : 7;
    QTemporaryDir settingsDir;
    Settings::useFile(settingsDir.filePath(QStringLiteral("settings.ini")));

    db::Attachment att;
    try {
        att.connect(params(database));
        dropBigDocket(att);
        createBigDocket(att);

        runBenchmarks(database, att, rounds);
        dropBigDocket(att);
    } catch (const db::Error &e) {
        std::fprintf(stderr, "database error: %s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
