// The planner's views over a busy month, against the bare appointments query measured in the same
// run on the same database:
//  1. the month view loading a month (its source reads the six weeks shown, recurring appointments
//     expanded, and the view indexes them by day) vs. the bare EVENTS query over the same days;
//  2. drawing that month once loaded (no bare side: the target is a time);
//  3. moving to the next month (read, index and draw) vs. the bare query over the next six weeks;
//  4. the week grid over every resource and 15 days loading and drawing vs. the bare query.
// The data: 20 resources; in each of two months (March and April 2025) 9,000 single appointments,
// one in ten with notes, plus 240 weekly series started in January (about 1,000 occurrences a
// month), so each month holds about 10,000 appointments.
//
// Usage: bench_planner [--keep] [path] [rounds=7]
// The path (default /var/lib/firebird/3.0/data/bench-planner.fdb) is a scratch database on the
// local server that the benchmark creates from the schema (replacing the file) and deletes again
// at the end unless --keep.
#include "benchtools.h"
#include "core/settings.h"
#include "planner/widgets/dbitemsource.h"
#include "planner/widgets/dbplanner.h"
#include "planner/widgets/monthview.h"

#include <QApplication>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

using namespace bench;

namespace {

const int resourceCount = 20;
const int singlesPerMonth = 9000;
const int weeklySeries = 240;
const QDate month(2025, 3, 1);

void createDatabase(const QString &path)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QStringLiteral(BRM_SOURCE_DIR "/scripts/create-db"), {path, QStringLiteral("--force")});
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("scripts/create-db failed");
}

void fill(const QString &database)
{
    db::Attachment att;
    att.connect(params(database));
    db::Transaction tra(att, db::Isolation::ReadCommitted);
    tra.executeImmediate(
        QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                       "INSERT INTO RESOURCELIST (RESOURCEID, DESCRIPTION) VALUES (:I, 'Lawyer ' || :I); "
                       "I = I + 1; END END")
            .arg(resourceCount));
    // Singles of a month: office hours, 30 to 90 minutes, spread over the days and resources.
    for (const QDate &first : {month, month.addMonths(1)})
        tra.executeImmediate(
            QStringLiteral(
                "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE S TIMESTAMP; BEGIN WHILE (I < %1) DO BEGIN "
                "S = DATEADD(MINUTE, 480 + MOD(I * 37, 36) * 15, CAST('%2' AS TIMESTAMP) + MOD(I * 7, %3)); "
                "INSERT INTO EVENTS (RECORDID, RESOURCEID, STARTTIME, ENDTIME, DESCRIPTION, NOTES) VALUES ("
                "'{' || UUID_TO_CHAR(GEN_UUID()) || '}', 1 + MOD(:I, %4), :S, DATEADD(MINUTE, 30 + MOD(:I, 3) * 30, "
                ":S), "
                "'Meeting with client ' || :I, IIF(MOD(:I, 10) = 0, 'Bring the file and the signed retainer.', NULL)); "
                "I = I + 1; END END")
                .arg(singlesPerMonth)
                .arg(first.toString(Qt::ISODate))
                .arg(first.daysInMonth())
                .arg(resourceCount));
    // Weekly series on weekdays, started in the week of 6 January 2025 (Monday to Friday).
    tra.executeImmediate(
        QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE S TIMESTAMP; BEGIN WHILE (I < %1) DO BEGIN "
                       "S = DATEADD(MINUTE, 450 + MOD(I, 20) * 30, CAST('2025-01-06' AS TIMESTAMP) + MOD(I, 5)); "
                       "INSERT INTO EVENTS (RECORDID, RESOURCEID, STARTTIME, ENDTIME, DESCRIPTION, RECURRENCY) VALUES ("
                       "'{' || UUID_TO_CHAR(GEN_UUID()) || '}', 1 + MOD(:I, %2), :S, DATEADD(MINUTE, 30, :S), "
                       "'Weekly review ' || :I, 'RRULE:FREQ=WEEKLY'); I = I + 1; END END")
            .arg(weeklySeries)
            .arg(resourceCount));
    tra.commit();
}

// The statement the sources run, read as a lean program would (blobs as ids).
class BareEvents {
public:
    BareEvents(db::Transaction &tra, bool byResource)
        : m_tra(tra),
          m_st(tra,
               QStringLiteral("SELECT * FROM EVENTS WHERE STARTTIME < :UPTO AND (ENDTIME > :SINCE OR "
                              "(ENDTIME IS NULL AND STARTTIME >= :SINCE) OR RECURRENCY > '')%1 ORDER BY STARTTIME")
                   .arg(byResource ? QStringLiteral(" AND RESOURCEID BETWEEN 1 AND %1").arg(resourceCount) : QString()))
    {
    }
    int read(const QDate &first, const QDate &last)
    {
        m_st.bind(QStringLiteral("SINCE"), first.startOfDay());
        m_st.bind(QStringLiteral("UPTO"), last.addDays(1).startOfDay());
        m_st.open();
        return readRows(m_st, 1 << 30);
    }
    // The same, with the text of every note read as well (as the sources read it).
    int readWithNotes(const QDate &first, const QDate &last)
    {
        m_st.bind(QStringLiteral("SINCE"), first.startOfDay());
        m_st.bind(QStringLiteral("UPTO"), last.addDays(1).startOfDay());
        m_st.open();
        const int notes = m_st.columnIndex(QStringLiteral("NOTES"));
        int rows = 0;
        while (m_st.fetch()) {
            for (int c = 0; c < m_st.columnCount(); ++c)
                if (!m_st.columns()[size_t(c)].isBlob())
                    (void)m_st.value(c);
            if (!m_st.isNull(notes))
                (void)m_tra.readTextBlob(m_st.blobId(notes));
            ++rows;
        }
        m_st.close();
        return rows;
    }

private:
    db::Transaction &m_tra;
    db::Statement m_st;
};

double timed(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return msSince(t);
}

// No ratio is set for these: it is printed for comparison.
void reportRatio(const char *what, double ours, double bare)
{
    std::printf("%-58s ours %8.2f ms   bare %8.2f ms   ratio %5.2f\n", what, ours, bare, bare > 0 ? ours / bare : 0.0);
}

// Processor time of this thread: the client's own work, which the elapsed times of a loaded
// machine hide.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double cpuTimed(const std::function<void()> &work)
{
    const double start = threadCpuMs();
    work();
    return threadCpuMs() - start;
}

void reportTime(const char *what, double ms, double limitMs)
{
    std::printf("%-58s ours %8.2f ms   (limit %.0f ms) %s\n", what, ms, limitMs, ms < limitMs ? "ok" : "OVER");
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool keep = args.removeAll(QStringLiteral("--keep")) > 0;
    const QString path = args.value(0, QStringLiteral("/var/lib/firebird/3.0/data/bench-planner.fdb"));
    const int rounds = std::max(1, args.value(1, QStringLiteral("7")).toInt());
    QTemporaryDir dir;
    Settings::useFile(dir.filePath(QStringLiteral("settings.ini")));

    try {
        QElapsedTimer made;
        made.start();
        createDatabase(path);
        fill(path);
        std::printf("scratch database %s made in %.1f s\n", qPrintable(path), msSince(made) / 1000);
        {
            TDataAcc dm;
            dm.DocketDB().connect(params(path));
            dm.ConnectQueries();
            dm.ResList.setSql(QStringLiteral("SELECT * FROM RESOURCELIST ORDER BY RESOURCEID"));
            dm.ResList.open();

            db::Attachment att;
            att.connect(params(path));
            db::Transaction tra(att, db::Isolation::ReadCommitted, db::LockWait::NoWait, true);
            BareEvents bareMonth(tra, false);
            BareEvents bareGrid(tra, true);

            // ---- the month view
            TDBMonthSource monthSource(dm.EventsTable);
            monthSource.setResourceDataset(&dm.ResList);
            monthSource.setNumberOfResources(resourceCount);
            TDBPlannerMonthView view;
            view.resize(1280, 860);
            view.setItemSource(&monthSource);
            view.setDate(month.addMonths(-2)); // an empty month
            monthSource.setActive(true);
            view.show();
            QApplication::processEvents();
            QPixmap canvas(view.size());
            const auto draw = [&] { view.render(&canvas); };

            int items = 0, rows = 0;
            const auto [load, bareLoad] = alternate(
                rounds,
                [&] {
                    view.clearItems();
                    const double ms = timed([&] { view.setDate(month); });
                    items = int(view.items().size());
                    return ms;
                },
                [&] { return timed([&] { rows = bareMonth.read(view.firstShownDay(), view.lastShownDay()); }); });
            std::printf("month of %s: %d items shown over %s..%s (%d rows read bare)\n",
                        qPrintable(month.toString(QStringLiteral("MMMM yyyy"))), items,
                        qPrintable(view.firstShownDay().toString(Qt::ISODate)),
                        qPrintable(view.lastShownDay().toString(Qt::ISODate)), rows);
            reportRatio("month view: load a month (read + index)", load, bareLoad);

            const auto [load2, bareNotes] = alternate(
                rounds,
                [&] {
                    view.clearItems();
                    return timed([&] { view.setDate(month); });
                },
                [&] { return timed([&] { bareMonth.readWithNotes(view.firstShownDay(), view.lastShownDay()); }); });
            reportRatio("  the same against the bare query with the notes read", load2, bareNotes);
            const auto [loadCpu, bareCpu] = alternate(
                rounds,
                [&] {
                    view.clearItems();
                    return cpuTimed([&] { view.setDate(month); });
                },
                [&] { return cpuTimed([&] { bareMonth.read(view.firstShownDay(), view.lastShownDay()); }); });
            reportRatio("  processor time of this thread", loadCpu, bareCpu);

            std::vector<double> paints;
            for (int r = 0; r < rounds; ++r)
                paints.push_back(timed(draw));
            reportTime("month view: draw the loaded month", median(paints), 100);

            int nextItems = 0;
            const auto [next, bareNext] = alternate(
                rounds,
                [&] {
                    view.setDate(month);
                    draw();
                    const double ms = timed([&] {
                        view.nextMonth();
                        draw();
                    });
                    nextItems = int(view.items().size());
                    return ms;
                },
                [&] {
                    const QDate first = month.addMonths(1);
                    const QDate shown = first.addDays(-(first.dayOfWeek() % 7));
                    return timed([&] { bareMonth.read(shown, shown.addDays(41)); });
                });
            std::printf("next month: %d items shown\n", nextItems);
            reportRatio("month view: next month (read + index + draw)", next, bareNext);

            // ---- the week grid: every resource over 15 days
            TDBPeriodSource periodSource(dm.EventsTable);
            periodSource.setResourceDataset(&dm.ResList);
            periodSource.setNumberOfResources(resourceCount);
            const QDate gridStart = month.addDays(9);
            periodSource.setPeriod(gridStart, gridStart.addDays(14));
            TDBPlanner grid;
            grid.resize(1280, 860);
            grid.setItemSource(&periodSource);
            periodSource.setActive(true);
            grid.show();
            QApplication::processEvents();
            QPixmap gridCanvas(grid.size());
            const auto [gridOurs, gridBare] = alternate(
                rounds,
                [&] {
                    grid.clearItems();
                    return timed([&] {
                        grid.refreshItems();
                        grid.render(&gridCanvas);
                    });
                },
                [&] { return timed([&] { bareGrid.read(gridStart, gridStart.addDays(14)); }); });
            std::printf("week grid: %d resources x 15 days, %d items\n", int(grid.positions().size()),
                        int(grid.items().size()));
            reportRatio("week grid: load and draw 15 days x 20 resources", gridOurs, gridBare);
            std::vector<double> gridPaints;
            for (int r = 0; r < rounds; ++r)
                gridPaints.push_back(timed([&] { grid.render(&gridCanvas); }));
            reportTime("week grid: draw the loaded grid", median(gridPaints), 100);

            std::printf("resident memory: %ld kB\n", residentKb());
            dm.DisconnectAll();
        }
        if (!keep && !QFile::remove(path))
            std::fprintf(stderr, "could not delete %s\n", qPrintable(path));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_planner: %s\n", e.what());
        return 1;
    }
    return 0;
}
