// The shared datasets against bare statements of the client layer, measured in the same run on the
// same (volume) database:
//  1. ConnectQueries up to the first screen of every shared dataset vs. the bare queries reading the
//     same first rows (and connecting the report connection);
//  2. moving the current client onto a client with 10 dockets x 100 entries (details re-queried,
//     summary recomputed) vs. the bare queries;
//  3. posting a time entry (insert, read back, entries refreshed, summary recomputed) vs. the bare
//     statements reading the same rows;
//  4. resident memory with every shared dataset open and the whole client list read.
// Every pair alternates which side runs first; figures are medians. The incremental search and the
// other costs of the client list at growing sizes are measured by bench_growth.
// Usage: bench_datasets [host:]path [rounds=7]
// The database is one made by scripts/volume-db (client ABM000000 of profile 1 has the ten dockets
// BENCH-01..BENCH-10). Step 3 adds time entries to BENCH-01 and deletes them again.

#include "benchtools.h"
#include "core/settings.h"
#include "data/datalinker.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace bench;

namespace {

// Opens sql with the given binds and reads up to n rows, returning how many it read. When first is
// given, it fetches the first row itself and appends that row's firstColumns values to first, in
// order, so the caller can bind them in the next query. n counts that first row, which is why only
// n - 1 more are read.
int runQuery(db::Transaction &tra, const QString &sql, const QVariantHash &binds, int n, QVariantList *first = nullptr,
             const QStringList &firstColumns = {})
{
    db::Statement st(tra, sql);
    for (auto it = binds.begin(); it != binds.end(); ++it)
        st.bind(it.key(), it.value());
    st.open();
    if (first) {
        first->clear();
        // With no rows, first stays empty and 0 is returned. Any later value(0) on it then yields
        // an invalid QVariant, so the dependent queries bind null.
        if (!st.fetch()) {
            st.close();
            return 0;
        }
        for (const QString &c : firstColumns)
            *first << st.value(c);
        return 1 + readRows(st, n - 1);
    }
    return readRows(st, n);
}

// The bare first screen: the same queries ConnectQueries runs, each reading one page.
void bareFirstScreen(db::Attachment &att, int page)
{
    // One transaction for the whole screen, committed only after the last query.
    db::Transaction tra(att, db::Isolation::ReadCommitted, db::LockWait::NoWait, true);
    QVariantList profile, client, docket, dcat, wcat, resource;
    // The chain of first rows drives the rest: the first profile's PROF_NUM, then its first
    // client, then that client's first docket, mirroring how each detail follows its master's
    // current row.
    runQuery(tra, "SELECT * FROM PROFILES ORDER BY PROF_NUM", {}, page, &profile, {"PROF_NUM"});
    const QVariant prof = profile.value(0);
    runQuery(tra, "SELECT " + clientColumns + " FROM CLIENTS WHERE PROF_NUM = :P ORDER BY UPPER(CONTACTLASTNAME)",
             {{"P", prof}}, page, &client, {"AUTOCLIENTNO"});
    runQuery(tra,
             "SELECT " + docketColumns + " FROM INVOICE WHERE AUTOCLIENTNO = :C AND PROF_NUM = :P ORDER BY INVOICEID",
             {{"P", prof}, {"C", client.value(0)}}, page, &docket, {"INVOICEID"});
    // One bind set shared by the time and disbursement entry queries, since both are keyed by the
    // same docket, client and profile.
    const QVariantHash dk{{"I", docket.value(0)}, {"C", client.value(0)}, {"P", prof}};
    runQuery(tra,
             "SELECT * FROM TIMEENTRIES WHERE INVOICEID = :I AND AUTOCLIENTNO = :C AND PROF_NUM = :P "
             "ORDER BY ENTRYDATE, ENTRYNUMBER",
             dk, page);
    runQuery(tra,
             "SELECT * FROM DISBURSEMENTENTRIES WHERE INVOICEID = :I AND AUTOCLIENTNO = :C AND PROF_NUM = :P "
             "ORDER BY ENTRYDATE",
             dk, page);
    runQuery(tra, "SELECT * FROM CLIENTTYPE WHERE PROF_NUM = :P ORDER BY UPPER(CLIENTTYPE)", {{"P", prof}}, page);
    // The first disbursement category is kept so the disbursements of that category can be read
    // next; the work type categories below are handled the same way.
    runQuery(tra, "SELECT * FROM DISBURSEMENTCATEGORIES WHERE PROF_NUM = :P ORDER BY CATEGORY", {{"P", prof}}, page,
             &dcat, {"CATEGORY"});
    runQuery(tra, "SELECT * FROM DISBURSEMENTSFORCATEGORIES WHERE CATEGORY = :C AND PROF_NUM = :P ORDER BY NAME",
             {{"P", prof}, {"C", dcat.value(0)}}, page);
    runQuery(tra, "SELECT * FROM WORKTYPECATEGORIES WHERE PROF_NUM = :P ORDER BY UPPER(CATEGORY)", {{"P", prof}}, page,
             &wcat, {"CATEGORY"});
    runQuery(tra, "SELECT * FROM WORKTYPE WHERE CATEGORY = :C AND PROF_NUM = :P ORDER BY UPPER(WORKTYPE)",
             {{"P", prof}, {"C", wcat.value(0)}}, page);
    runQuery(tra, "SELECT * FROM CERTIFICATION WHERE PROF_NUM = :P ORDER BY CERTNAME", {{"P", prof}}, page);
    runQuery(tra, "SELECT * FROM CERTIFICATION WHERE PROF_NUM = :P ORDER BY CERTNAME", {{"P", prof}}, page);
    runQuery(tra, "SELECT * FROM DOCMANAGE WHERE AUTOCLIENTNO = :C AND PROF_NUM = :P ORDER BY UPPER(FILENAME)",
             {{"P", prof}, {"C", client.value(0)}}, page);
    // The first resource drives both the tasks and the contacts queries.
    runQuery(tra, "SELECT * FROM RESOURCELIST ORDER BY RESOURCEID", {}, page, &resource, {"RESOURCEID"});
    runQuery(tra, "SELECT * FROM EVENTS ORDER BY RECORDID", {}, page);
    runQuery(tra, "SELECT * FROM TASKS WHERE RESOURCEID = :R ORDER BY RECORDID", {{"R", resource.value(0)}}, page);
    runQuery(tra, "SELECT * FROM CONTACTS WHERE RESOURCEID = :R ORDER BY UPPER(LASTNAME)", {{"R", resource.value(0)}},
             page);
    tra.commit();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_datasets [host:]path [rounds=7]\n");
        return 2;
    }
    const QString database = args[1];
    const int rounds = args.size() > 2 ? args[2].toInt() : 7;
    QTemporaryDir settingsDir;
    // Settings go to a file in a temporary folder, which is removed when settingsDir is destroyed
    // at the end of main.
    Settings::useFile(settingsDir.filePath(QStringLiteral("settings.ini")));
    // Rows read per dataset as one screen, for both sides.
    const int page = 50;

    try {
        // ---- 1. ConnectQueries to the first screen
        {
            // Ours connects its docket attachment before the timer starts and disconnects after it
            // stops, so only ConnectQueries is timed. Bare connects att outside the timer, but its
            // report attachment inside it.
            const auto [ours, bare] = alternate(
                rounds,
                [&] {
                    TDataAcc dm;
                    dm.DocketDB().connect(params(database));
                    QElapsedTimer t;
                    t.start();
                    dm.ConnectQueries();
                    const double ms = msSince(t);
                    dm.DisconnectAll();
                    return ms;
                },
                [&] {
                    db::Attachment att, report;
                    att.connect(params(database));
                    QElapsedTimer t;
                    t.start();
                    bareFirstScreen(att, page);
                    report.connect(params(database));
                    return msSince(t);
                });
            report("ConnectQueries to the first screen", ours, bare, 1.5);
        }

        // A second data module kept open for steps 2 to 4, with its shared datasets already at the
        // first screen.
        TDataAcc dm;
        dm.DocketDB().connect(params(database));
        dm.ConnectQueries();
        // Steps 2 and 3 depend on the first client of profile 1 being the volume client, so any
        // other database stops here with exit code 1.
        if (dm.Client.text(QStringLiteral("AUTOCLIENTNO")) != QLatin1String("ABM000000")) {
            std::fprintf(stderr, "not a volume database: the first client of profile 1 is not ABM000000\n");
            return 1;
        }
        // The financial summary, as its panel computes it on each request.
        SummaryOnRequest summary(dm);
        // A reference to the counter, so setting summaries to 0 resets summary.count before each
        // timed move.
        int &summaries = summary.count;

        // ---- 2. Moving the current client onto the client with 10 x 100 entries
        {
            db::Attachment att;
            att.connect(params(database));
            // The bare statements are built once, outside the timed lambdas, and reopened with
            // fresh binds in each round.
            db::Transaction tra(att, db::Isolation::ReadCommitted, db::LockWait::NoWait, true);
            db::Statement dockets(tra,
                                  "SELECT " + docketColumns +
                                      " FROM INVOICE WHERE AUTOCLIENTNO = :C AND PROF_NUM = :P ORDER BY INVOICEID");
            db::Statement docs(
                tra, "SELECT * FROM DOCMANAGE WHERE AUTOCLIENTNO = :C AND PROF_NUM = :P ORDER BY UPPER(FILENAME)");
            db::Statement times(
                tra, "SELECT * FROM TIMEENTRIES WHERE INVOICEID = :I AND AUTOCLIENTNO = :C AND PROF_NUM = :P "
                     "ORDER BY ENTRYDATE, ENTRYNUMBER");
            db::Statement disb(tra, "SELECT * FROM DISBURSEMENTENTRIES WHERE INVOICEID = :I AND AUTOCLIENTNO = :C AND "
                                    "PROF_NUM = :P ORDER BY ENTRYDATE");
            db::Statement sum(tra, summarySql);
            const auto [ours, bare] = alternate(
                rounds,
                [&] {
                    // Moving to row 1 first makes the timed move to row 0 a real change of client.
                    // Row 0 is ABM000000, as checked above.
                    dm.Client.setCurrentRow(1);
                    summaries = 0;
                    QElapsedTimer t;
                    t.start();
                    dm.Client.setCurrentRow(0);
                    const double ms = msSince(t);
                    // Expects one summary, 10 dockets and the 100 time entries of the first
                    // docket. A mismatch is only printed; the time still counts.
                    if (summaries != 1 || dm.WorkDocket.rowCount() != 10 || dm.WTimeEntry.recordCount() != 100)
                        std::fprintf(stderr, "unexpected: %d summaries, %d dockets\n", summaries,
                                     dm.WorkDocket.rowCount());
                    return ms;
                },
                [&] {
                    QElapsedTimer t;
                    t.start();
                    dockets.bind("C", "ABM000000");
                    dockets.bind("P", 1);
                    dockets.open();
                    // The first docket's INVOICEID and DISCOUNT are taken from the first row
                    // before the remaining page - 1 rows are read, so the entry and summary
                    // queries bind the same docket ours shows.
                    dockets.fetch();
                    const QVariant first = dockets.value("INVOICEID");
                    const QVariant discount = dockets.value("DISCOUNT");
                    readRows(dockets, page - 1);
                    docs.bind("C", "ABM000000");
                    docs.bind("P", 1);
                    docs.open();
                    readRows(docs, page);
                    // Both entry lists are bound to that first docket, as the details of the
                    // current docket are.
                    for (db::Statement *s : {&times, &disb}) {
                        s->bind("I", first);
                        s->bind("C", "ABM000000");
                        s->bind("P", 1);
                        s->open();
                        readRows(*s, page);
                    }
                    sum.bind("INVOICEID", first);
                    sum.bind("DISCOUNT", discount);
                    sum.bind("GSTR8", 13);
                    sum.bind("PROF_NUM", 1);
                    sum.bind("CLIENTNO", "ABM000000");
                    sum.open();
                    readRows(sum, 1);
                    return msSince(t);
                });
            report("Moving the current client (details, summary)", ours, bare, 1.5);
        }

        // ---- 3. Posting a time entry
        {
            // Returning to the first client makes its first docket current in WorkDocket. The
            // check makes sure that docket is BENCH-01, where both sides insert.
            dm.Client.first();
            if (dm.WorkDocket.text("INVOICEID") != QLatin1String("BENCH-01")) {
                std::fprintf(stderr, "the first docket of ABM000000 is not BENCH-01\n");
                return 1;
            }
            db::Attachment att;
            att.connect(params(database));
            // Reads use this long transaction. Each bare insert runs in its own transaction,
            // committed at once, so under ReadCommitted the new row is visible to the read-back
            // and refresh.
            db::Transaction readTra(att, db::Isolation::ReadCommitted, db::LockWait::NoWait, true);
            db::Statement readBack(readTra, "SELECT * FROM TIMEENTRIES WHERE ENTRYNUMBER = :E");
            db::Statement entries(readTra, "SELECT * FROM TIMEENTRIES WHERE INVOICEID = :I AND AUTOCLIENTNO = :C AND "
                                           "PROF_NUM = :P ORDER BY ENTRYDATE, ENTRYNUMBER");
            db::Statement sum(readTra, summarySql);
            // Entry numbers from both sides are collected so that every inserted row can be
            // deleted after the timing.
            QList<QVariant> created;
            const auto [ours, bare] = alternate(
                rounds,
                [&] {
                    QElapsedTimer t;
                    t.start();
                    dm.WTimeEntry.insert();
                    dm.WTimeEntry.setValue("WORKTYPE", "Research");
                    dm.WTimeEntry.setValue("HOURLYCOST", "210.00");
                    dm.WTimeEntry.setValue("TIMEW", "1.3");
                    dm.WTimeEntry.post();
                    // The timer stops at post(). Reading the new ENTRYNUMBER for cleanup is not
                    // timed.
                    const double ms = msSince(t);
                    created << dm.WTimeEntry.value("ENTRYNUMBER");
                    return ms;
                },
                [&] {
                    QElapsedTimer t;
                    t.start();
                    QVariant entry;
                    {
                        db::Transaction tra(att, db::Isolation::ReadCommitted, db::LockWait::NoWait);
                        db::Statement ins(
                            tra, "INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, WORKTYPE, "
                                 "HOURLYCOST, TIMEW, BILLED, BILLABLE, REMOTETRAVEL) VALUES (1, 'ABM000000', "
                                 "'BENCH-01', CURRENT_DATE, 'Research', 210, 1.3, 'False', 1, 'False') "
                                 "RETURNING ENTRYNUMBER");
                        ins.execute();
                        // ENTRYNUMBER comes back through RETURNING, since the insert does not
                        // supply it.
                        entry = ins.value(0);
                        tra.commit();
                    }
                    readBack.bind("E", entry);
                    readBack.open();
                    readRows(readBack, 1);
                    // The refresh reads again the rows the grid holds, as ours does.
                    entries.bind("I", "BENCH-01");
                    entries.bind("C", "ABM000000");
                    entries.bind("P", 1);
                    entries.open();
                    // Reads as many rows as the grid holds, but never fewer than a page. For
                    // example, 120 rows in the grid reads 120, and 30 reads 50.
                    readRows(entries, std::max(dm.WTimeEntry.rowCount(), page));
                    sum.bind("INVOICEID", "BENCH-01");
                    sum.bind("DISCOUNT", 0);
                    sum.bind("GSTR8", 13);
                    sum.bind("PROF_NUM", 1);
                    sum.bind("CLIENTNO", "ABM000000");
                    sum.open();
                    readRows(sum, 1);
                    // As on ours, recording the entry for cleanup happens after the timer stops.
                    const double ms = msSince(t);
                    created << entry;
                    return ms;
                });
            report("Posting a time entry (read back, refresh, summary)", ours, bare, 1.5);
            // Cleanup runs on the bare attachment: one DELETE per collected entry, all committed
            // together.
            db::Transaction tra(att, db::Isolation::ReadCommitted);
            for (const QVariant &e : std::as_const(created)) {
                db::Statement del(tra, "DELETE FROM TIMEENTRIES WHERE ENTRYNUMBER = :E");
                del.bind("E", e);
                del.execute();
            }
            tra.commit();
        }

        // ---- 4. Resident memory with every shared dataset open and the whole client list read
        {
            // Fetching continues until the client list is fully read, so the figure includes every
            // client row.
            while (dm.Client.canFetchMore())
                dm.Client.fetchMore();
            // A shared dataset that is not open is only reported; the memory figure is printed
            // regardless.
            for (Dataset *ds : dm.sharedDatasets())
                if (!ds->isActive())
                    std::fprintf(stderr, "%s is not open\n", qPrintable(ds->name()));
            // residentKb() divided by 1024 gives MB. The 200 MB limit is only printed here, not
            // checked.
            std::printf("Resident memory, every shared dataset open, the whole client list read (%d clients): "
                        "%.1f MB (limit 200 MB)\n",
                        dm.Client.rowCount(), double(residentKb()) / 1024.0);
        }
    } catch (const db::Error &e) {
        // Only db::Error is caught, and it ends the run with exit code 1.
        std::fprintf(stderr, "database error: %s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
