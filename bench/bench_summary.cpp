// Moving the current docket with the financial summary and the invoice panel following, against the
// bare queries a lean program would run for the same screen, measured in the same run on the same
// (volume) database.
//
// Per move, ours: the docket becomes current, its time entries and disbursements are read again
// (first page), the summary is computed once, and the shown invoice panel's "Bill To", totals, grids
// and docket pickers follow (painting, which happens later in the event loop, is measured apart).
// Bare: the two first pages and the summary procedure through prepared statements.
//
// Usage: bench_summary [host:]path [rounds=15]
// The database is one made by scripts/volume-db: client ABM000000 of profile 1 has the ten dockets
// BENCH-01..BENCH-10; the benchmark first tops each of them up to 500 time entries (it writes: use
// a copy).

#include "benchtools.h"
#include "billing/frminvoice.h"
#include "billing/summaryinstall.h"
#include "billing/summaryquery.h"
#include "main/docksite.h"
#include "main/mainwindow.h"

#include <QLabel>

using namespace bench;

namespace {

constexpr int entriesPerDocket = 500;
const QString benchClient = QStringLiteral("ABM000000");

// Gives every benchmark docket of the client 500 time entries.
void topUp(const QString &database)
{
    db::Attachment att;
    att.connect(params(database));
    db::Transaction tra(att, db::Isolation::ReadCommitted);
    for (int d = 1; d <= 10; ++d) {
        const QString docket = QStringLiteral("BENCH-%1").arg(d, 2, 10, QLatin1Char('0'));
        const int have = db::selectValue(tra,
                                         "SELECT COUNT(*) FROM TIMEENTRIES WHERE PROF_NUM = 1 AND AUTOCLIENTNO = :C "
                                         "AND INVOICEID = :I",
                                         {{"C", benchClient}, {"I", docket}})
                             .toInt();
        if (have >= entriesPerDocket)
            continue;
        // Half billed, a work day apart, at the rates the volume data uses.
        tra.executeImmediate(
            QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                           "INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, WORKTYPE, "
                           "DESCRIPTION, HOURLYCOST, TIMEW, BILLED, BILLABLE, REMOTETRAVEL) VALUES (1, '%2', '%3', "
                           "DATEADD(-MOD(:I, 700) DAY TO CURRENT_DATE), 'Research', 'Review of the file.', 180, "
                           "0.1 * (1 + MOD(:I, 30)), IIF(MOD(:I, 2) = 0, 'True', 'False'), 1, 'False'); "
                           "I = I + 1; END END")
                .arg(entriesPerDocket - have)
                .arg(benchClient, docket));
    }
    tra.commit();
}

void report(const char *what, double ours, double bare, double limit, double limitMs)
{
    const double ratio = bare > 0 ? ours / bare : 0.0;
    std::printf("%-52s ours %7.2f ms   bare %7.2f ms   ratio %5.2f  (limits %.1f, %.0f ms) %s\n", what, ours, bare,
                ratio, limit, limitMs, ratio <= limit && ours < limitMs ? "ok" : "OVER");
}

} // namespace

int main(int argc, char **argv)
{
    return runBenchmark(argc, argv, "bench_summary", 15, [](const Run &run) {
        const QString &database = run.database;
        const int rounds = run.rounds;
        TMainInterface::setProgramFolder(run.scratchFolder);
        const int page = 50;
        topUp(database);

        TDataAcc dm;
        dm.DocketDB().connect(params(database));
        TMainInterface window;
        window.bindData(dm);
        const TSummaryViews views = installSummary(window, dm);
        dm.ConnectQueries();
        window.show();
        window.showPanel(window.aqInvoice);
        QApplication::processEvents();
        if (dm.Client.text(QStringLiteral("AUTOCLIENTNO")) != benchClient || dm.WorkDocket.rowCount() != 10) {
            std::fprintf(stderr, "not a volume database: the first client of profile 1 is not %s with 10 dockets\n",
                         qPrintable(benchClient));
            return 1;
        }

        db::Attachment att;
        att.connect(params(database));
        db::Transaction tra(att, db::Isolation::ReadCommitted, db::LockWait::NoWait, true);
        db::Statement times(tra, "SELECT * FROM TIMEENTRIES WHERE INVOICEID = :I AND AUTOCLIENTNO = :C AND "
                                 "PROF_NUM = :P ORDER BY ENTRYDATE, ENTRYNUMBER");
        db::Statement disb(tra, "SELECT * FROM DISBURSEMENTENTRIES WHERE INVOICEID = :I AND AUTOCLIENTNO = :C AND "
                                "PROF_NUM = :P ORDER BY ENTRYDATE");
        db::Statement sum(tra, TSummaryQuery::Sql);

        int summaries = 0;
        QObject::connect(views.summary, &TSummaryQuery::changed, [&summaries] { ++summaries; });
        std::vector<double> ours, bare;
        double oursCpu = 0, bareCpu = 0;
        int unexpected = 0;
        for (int r = 0; r < rounds; ++r) {
            for (int d = 0; d < 10; ++d) {
                const int target = (dm.WorkDocket.currentRow() + 1) % 10;
                summaries = 0;
                QElapsedTimer t;
                t.start();
                double cpu = threadCpuMs();
                dm.WorkDocket.setCurrentRow(target);
                oursCpu += threadCpuMs() - cpu;
                ours.push_back(msSince(t));
                QApplication::processEvents();
                if (summaries != 1 || dm.WTimeEntry.recordCount() != entriesPerDocket ||
                    views.invoicePanel->total(QStringLiteral("TOTAL"))->text().isEmpty())
                    ++unexpected;

                const QVariantHash docket{
                    {"I", dm.WorkDocket.value(QStringLiteral("INVOICEID"))}, {"C", benchClient}, {"P", 1}};
                t.restart();
                cpu = threadCpuMs();
                for (db::Statement *s : {&times, &disb}) {
                    for (auto it = docket.begin(); it != docket.end(); ++it)
                        s->bind(it.key(), it.value());
                    s->open();
                    readRows(*s, page);
                }
                sum.bind("INVOICEID", docket.value("I"));
                sum.bind("DISCOUNT", 0);
                sum.bind("GSTR8", 13);
                sum.bind("PROF_NUM", 1);
                sum.bind("CLIENTNO", benchClient);
                sum.open();
                readRows(sum, 1);
                bareCpu += threadCpuMs() - cpu;
                bare.push_back(msSince(t));
            }
        }
        if (unexpected)
            std::fprintf(stderr, "%d moves did not run the summary exactly once or left the totals empty\n",
                         unexpected);
        report("Moving the current docket (10 x 500 entries)", median(ours), median(bare), 1.5, 50);
        const double moves = double(ours.size());
        std::printf("%-52s ours %7.2f ms   bare %7.2f ms   ratio %5.2f\n", "  processor time of this thread per move",
                    oursCpu / moves, bareCpu / moves, bareCpu > 0 ? oursCpu / bareCpu : 0.0);

        // For information: the same move with the panel painted, as the user sees it.
        std::vector<double> painted;
        for (int d = 0; d < 10; ++d) {
            QElapsedTimer t;
            t.start();
            dm.WorkDocket.setCurrentRow((dm.WorkDocket.currentRow() + 1) % 10);
            window.aqInvoice->repaint();
            QApplication::processEvents();
            painted.push_back(msSince(t));
        }
        std::printf("%-52s ours %7.2f ms (the invoice panel painted as well)\n", "  the same move, painted",
                    median(painted));
        dm.DisconnectAll();
        return 0;
    });
}
