// The dockets part against bare statements of the client layer, measured in the same run on the
// same (volume) database:
//  1. opening a docket with 5,000 time entries: making it the current docket until the first screen
//     of its entries and disbursements is read and the summary recomputed, vs. the bare queries;
//  2. a new time entry through the time entry dialog as the command opens it: the whole entry (opened,
//     one value typed, OK) and its post alone (stored, read back, entries refreshed, summary
//     recomputed), each vs. the bare statements of the same work;
//  3. posting the quick timer's entry through its dialog (insert, entries refreshed, summary) vs. the
//     bare statements (the page of entries read where the entry lands, as for the time entry).
// Usage: bench_dockets [host:]path [rounds=7]
// The database is one made by scripts/volume-db (client ABM000000 of profile 1 has the dockets
// BENCH-01..BENCH-10). The run adds the docket BENCH-BIG with 5,000 time entries and 500
// disbursements to that client and deletes it again at the end: use a copy.

#include "benchtools.h"
#include "data/datalinker.h"
#include "data/datasetmodel.h"
#include "dockets/dlgquicktimepost.h"
#include "dockets/timeentry.h"

#include <QLineEdit>

using namespace bench;

namespace {

const int page = 50;
const QString bigDocket = QStringLiteral("BENCH-BIG");
const QString client = QStringLiteral("ABM000000");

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
        "BILLABLE) VALUES (1, 'ABM000000', 'BENCH-BIG', DATEADD(-800 + :I / 7 DAY TO CURRENT_DATE), 'Research', 210, "
        "0.1 * MOD(:I, 30) + 0.1, IIF(:I < 2500, 'True', 'False'), 1); "
        "IF (MOD(I, 10) = 0) THEN INSERT INTO DISBURSEMENTENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, "
        "NAME, COST, QTY, GST, BILLED) VALUES (1, 'ABM000000', 'BENCH-BIG', DATEADD(-800 + :I / 7 DAY TO "
        "CURRENT_DATE), 'Photocopies', 0.25, MOD(:I, 90) + 1, 'True', 'False'); "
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

// The bare statements that show a docket: the docket row, the first page of its time entries (and
// of its disbursements), its summary.
struct BareDocket {
    db::Transaction tra;
    db::Statement docket{tra, "SELECT * FROM INVOICE WHERE AUTOCLIENTNO = :C AND PROF_NUM = 1 AND INVOICEID = :I"};
    db::Statement times{tra, "SELECT * FROM TIMEENTRIES WHERE INVOICEID = :I AND AUTOCLIENTNO = :C AND "
                             "PROF_NUM = 1 ORDER BY ENTRYDATE, ENTRYNUMBER"};
    db::Statement disbursements{tra, "SELECT * FROM DISBURSEMENTENTRIES WHERE INVOICEID = :I AND AUTOCLIENTNO = :C "
                                     "AND PROF_NUM = 1 ORDER BY ENTRYDATE, NAME"};
    db::Statement summary{tra, summarySql};
    db::Statement entry{tra, "SELECT * FROM TIMEENTRIES WHERE ENTRYNUMBER = :E"};
    db::Statement entryNumber{tra, "SELECT GEN_ID(G$_ENTRYNUMBER, 1) FROM RDB$DATABASE"};
    // The page of time entries that starts at a given entry, in the list's order.
    db::Statement timesFrom{tra, "SELECT * FROM TIMEENTRIES WHERE INVOICEID = :I AND AUTOCLIENTNO = :C AND "
                                 "PROF_NUM = 1 AND (ENTRYDATE > :D OR (ENTRYDATE = :D AND ENTRYNUMBER >= :E)) "
                                 "ORDER BY ENTRYDATE, ENTRYNUMBER"};

    explicit BareDocket(db::Attachment &att) : tra(att, db::Isolation::ReadCommitted, db::LockWait::NoWait, true) {}

    void read(db::Statement &st)
    {
        st.bind("I", bigDocket);
        st.bind("C", client);
        st.open();
        readRows(st, page);
    }
    void readSummary()
    {
        summary.bind("INVOICEID", bigDocket);
        summary.bind("DISCOUNT", 5);
        summary.bind("GSTR8", 13);
        summary.bind("PROF_NUM", 1);
        summary.bind("CLIENTNO", client);
        summary.open();
        readRows(summary, 1);
    }
    void readEntry(const QVariant &number)
    {
        entry.bind("E", number);
        entry.open();
        readRows(entry, 1);
    }
    QVariant nextEntryNumber()
    {
        entryNumber.open();
        entryNumber.fetch();
        const QVariant number = entryNumber.value(0);
        entryNumber.close();
        return number;
    }
    void readTimesFrom(const QDate &date, const QVariant &number)
    {
        timesFrom.bind("D", date);
        timesFrom.bind("E", number);
        read(timesFrom);
    }
};

void runBenchmarks(const QString &database, db::Attachment &att, int rounds)
{
    TDataAcc dm;
    dm.DocketDB().connect(params(database));
    dm.ConnectQueries();
    if (dm.Client.text(QStringLiteral("AUTOCLIENTNO")) != client)
        throw db::Error(QStringLiteral("not a volume database: the first client of profile 1 is not ABM000000"));
    SummaryOnRequest summary(dm);
    // The entry grids read through their models, as the invoice panel shows them.
    DatasetModel timeGrid(&dm.WTimeEntry);
    DatasetModel disbursementGrid(&dm.DEntries);
    BareDocket bare(att);

    // ---- 1. Opening the docket with 5,000 entries
    {
        std::vector<double> ours, bareTimes;
        for (int r = 0; r < rounds; ++r) {
            dm.WorkDocket.locate("INVOICEID", "BENCH-01");
            summary.count = 0;
            QElapsedTimer t;
            t.start();
            dm.WorkDocket.locate("INVOICEID", bigDocket);
            ours.push_back(msSince(t));
            if (summary.count != 1 || timeGrid.rowCount() < page || dm.WTimeEntry.recordCount() != 5000)
                std::fprintf(stderr, "unexpected: %d summaries, %d rows shown\n", summary.count, timeGrid.rowCount());

            t.restart();
            for (db::Statement *st : {&bare.docket, &bare.times, &bare.disbursements})
                bare.read(*st);
            bare.readSummary();
            bareTimes.push_back(msSince(t));
        }
        report("Opening a docket of 5,000 entries (first screen, summary)", median(ours), median(bareTimes), 1.5);
    }

    // ---- 2. A new time entry through the dialog, and its post
    // Ours as the command runs it: the new row and the dialog's opening rules, one value typed, OK.
    // The bare side does what the same rules ask of any program: the new row's number from the
    // generator, the summary when the new entry becomes current and when a value is typed, and for
    // the post the insert (prepared anew, committed at once), the stored row read back, the page of
    // the list that shows the posted entry (it starts there: the posted entry sorts last), the summary.
    {
        TNewTime dialog(dm);
        std::vector<double> oursPost, barePost; // the post alone, from the same runs
        const auto runOurs = [&] {
            summary.count = 0;
            QElapsedTimer t;
            t.start();
            dialog.begin([&dm] { dm.WTimeEntry.insert(); });
            dialog.TimeW->setText(QStringLiteral("1.3"));
            emit dialog.TimeW->textEdited(dialog.TimeW->text());
            const double typed = msSince(t);
            dialog.accept();
            const double whole = msSince(t);
            oursPost.push_back(whole - typed);
            if (dm.WTimeEntry.isEditing() || summary.count != 3)
                std::fprintf(stderr, "unexpected: the entry is not posted, or %d summaries\n", summary.count);
            return whole;
        };
        const auto runBare = [&] {
            QElapsedTimer t;
            t.start();
            const QVariant number = bare.nextEntryNumber();
            bare.readSummary(); // the new entry is current
            bare.readSummary(); // its time typed
            const double typed = msSince(t);
            QDate stored;
            {
                db::Transaction tra(att, db::Isolation::ReadCommitted, db::LockWait::NoWait);
                db::Statement ins(tra, "INSERT INTO TIMEENTRIES (ENTRYNUMBER, PROF_NUM, AUTOCLIENTNO, INVOICEID, "
                                       "ENTRYDATE, WORKTYPE, HOURLYCOST, TIMEW, BILLED, BILLABLE, REMOTETRAVEL) VALUES "
                                       "(:E, 1, 'ABM000000', 'BENCH-BIG', CURRENT_DATE, 'Research', 210, 1.3, 'False', "
                                       "1, 'False') RETURNING ENTRYDATE");
                ins.bind("E", number);
                ins.execute();
                stored = ins.value(0).toDate();
                tra.commit();
            }
            bare.readEntry(number);
            bare.readTimesFrom(stored, number);
            bare.readSummary();
            const double whole = msSince(t);
            barePost.push_back(whole - typed);
            return whole;
        };
        const auto [ours, bareWhole] = alternate(rounds, runOurs, runBare);
        report("A new time entry (dialog opened, typed, OK)", ours, bareWhole, 1.5);
        report("Posting a time entry (OK: stored, refresh, summary)", median(oursPost), median(barePost), 1.5);
    }

    // ---- 3. Posting the quick timer's entry
    {
        std::vector<double> ours, bareTimes;
        for (int r = 0; r < rounds; ++r) {
            TaDlgQuickTimer dialog(dm);
            dialog.prepare(QStringLiteral("0.2"), 440);
            dialog.QuickDocket.locate("INVOICEID", bigDocket);
            dialog.WorkType->setText(QStringLiteral("Research"));
            dialog.HourlyCost->setText(QStringLiteral("210"));
            summary.count = 0;
            QElapsedTimer t;
            t.start();
            dialog.accept();
            ours.push_back(msSince(t));
            if (dialog.isVisible() || summary.count < 1)
                std::fprintf(stderr, "unexpected: the timer entry is not posted, or %d summaries\n", summary.count);

            // The list shows its page at the end, where the entry lands: the page that starts there.
            t.restart();
            QVariant number;
            QDate stored;
            {
                db::Transaction tra(att, db::Isolation::Snapshot);
                db::Statement ins(tra, "INSERT INTO TIMEENTRIES (INVOICEID, DESCRIPTION, WORKTYPE, HOURLYCOST, "
                                       "BILLABLE, TIMEW, ENTRYDATE, AUTOCLIENTNO, PROF_NUM, ELAPSEDMINUTES) VALUES "
                                       "('BENCH-BIG', '', 'Research', 210, 1, 0.2, CURRENT_DATE, 'ABM000000', 1, "
                                       "7.33) RETURNING ENTRYNUMBER, ENTRYDATE");
                ins.execute();
                number = ins.value(0);
                stored = ins.value(1).toDate();
                tra.commit();
            }
            bare.readTimesFrom(stored, number);
            bare.readSummary();
            bareTimes.push_back(msSince(t));
        }
        report("Posting the quick timer's entry (refresh, summary)", median(ours), median(bareTimes), 1.5);
    }
}

} // namespace

int main(int argc, char **argv)
{
    return runBenchmark(argc, argv, "bench_dockets", 7, [](const Run &run) {
        db::Attachment att;
        att.connect(params(run.database));
        dropBigDocket(att);
        createBigDocket(att);
        runBenchmarks(run.database, att, run.rounds);
        dropBigDocket(att);
        return 0;
    });
}
