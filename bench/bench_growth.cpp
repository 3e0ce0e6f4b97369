// The client list at growing sizes: the costs that must not grow with the list, measured on volume
// databases of different sizes (scripts/volume-db --clients N), each next to the statements a plain
// program would run for the same result in the same run, then printed as one table over the
// databases:
//   open       the client list opened (first page) vs. the bare first page;
//   search     an incremental-search step vs. the bare seek reading as many rows as ours read;
//   last       "Last" on a freshly opened list vs. the bare last page;
//   move       moving the current client between the two last rows of a fully scrolled list, with
//              the dockets, entries and documents following, vs. the bare detail queries; and the
//              same move on the list alone;
//   scroll     every client (up to a limit) read through the grid model vs. a bare fetch of the
//              same rows, with the checksums of both compared;
//   memo       a memo column shown in a grid, per row, vs. reading each cell's blob;
//   memory     resident memory of the rows held after the scroll vs. the bytes of their values
//              (measured in a fresh process per database).
// Every pair alternates which side runs first; figures are medians.
//
// Usage: bench_growth [--rounds N] [--scroll-limit N] [--only list|move|scroll|memory] db [db ...]
//        bench_growth --memory [--scroll-limit N] db

#include "benchtools.h"
#include "core/settings.h"
#include "data/datalinker.h"
#include "data/datasetmodel.h"

#include <QCoreApplication>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>

using namespace bench;

namespace {

const QString allClientsSql =
    QStringLiteral("SELECT ") + clientColumns + QStringLiteral(" FROM CLIENTS ORDER BY UPPER(CONTACTLASTNAME)");
const QString profileClientsSql = QStringLiteral("SELECT ") + clientColumns +
                                  QStringLiteral(" FROM CLIENTS WHERE PROF_NUM = :P ORDER BY UPPER(CONTACTLASTNAME)");
const int page = 50;

struct Figure {
    double ours = -1;
    double bare = -1;
    QString note;
};

struct DatabaseResult {
    QString database;
    qint64 clients = 0;
    qint64 listRows = 0; // clients of profile 1
    std::map<QString, Figure> figures;
};

QString sizeLabel(qint64 n)
{
    if (n >= 1000000 && n % 1000000 == 0)
        return QString::number(n / 1000000) + QLatin1Char('M');
    if (n >= 1000 && n % 1000 == 0)
        return QString::number(n / 1000) + QLatin1Char('k');
    return QString::number(n);
}

void printFigure(const char *what, const Figure &f, const char *unit = "ms")
{
    if (f.bare >= 0)
        std::printf("  %-52s ours %9.2f %s   bare %9.2f %s   ratio %5.2f %s\n", what, f.ours, unit, f.bare, unit,
                    f.bare > 0 ? f.ours / f.bare : 0.0, qPrintable(f.note));
    else
        std::printf("  %-52s ours %9.2f %s %s\n", what, f.ours, unit, qPrintable(f.note));
}

// A dataset over every client (no profile), as a grid would show a plain list.
std::unique_ptr<Dataset> allClients(DataSession &session)
{
    auto ds = std::make_unique<Dataset>(session, QStringLiteral("AllClients"));
    ds->setSql(allClientsSql);
    ds->setKeyColumns({QStringLiteral("PROF_NUM"), QStringLiteral("AUTOCLIENTNO")});
    ds->setReadOnly(true);
    return ds;
}

// Reads the list through the model to the end or to `limit` rows, as a grid scrolled down would.
int scrollToEnd(DatasetModel &model, int limit)
{
    while (model.rowCount() < limit && model.canFetchMore({}))
        model.fetchMore({});
    return model.rowCount();
}

quint64 datasetChecksum(const Dataset &ds, int rows)
{
    quint64 sum = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < ds.columnCount(); ++c)
            if (!ds.columnInfo(c).isBlob)
                sum = sum * 31 + valueHash(ds.valueAt(r, c));
    return sum;
}

// One round trip. The client library sends the release of a closed cursor or freed statement
// with the next request: a bare side ends with this, so that the server releases what it held (a
// sort of the whole profile, a bitmap) on that side's time, not during the next measurement.
void settle(db::Transaction &tra)
{
    db::selectValue(tra, QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
}

// ---- the measurements of one database

void measureOpenSearchLast(DatabaseResult &res, const QString &database, int rounds)
{
    TDataAcc list;
    list.DocketDB().connect(params(database));
    list.OfficeInfo.open();
    list.Client.open();
    Dataset &client = list.Client;
    const QVariant prof = list.OfficeInfo.value(QStringLiteral("PROF_NUM"));
    res.listRows = client.recordCount();
    db::Attachment att;
    att.connect(params(database));
    db::Transaction tra(att, db::Isolation::ReadCommitted, db::LockWait::NoWait, true);

    const auto open = alternate(
        rounds,
        [&] {
            QElapsedTimer t;
            t.start();
            client.reopen();
            return msSince(t);
        },
        [&] {
            QElapsedTimer t;
            t.start();
            {
                db::Statement st(tra, profileClientsSql);
                st.bind(QStringLiteral("P"), prof);
                st.open();
                readRows(st, page);
            }
            settle(tra);
            return msSince(t);
        });
    res.figures["open"] = {open.first, open.second, {}};

    // Each step reads what it shows: one row when the client is already on screen, else a page. An
    // untimed round finds which steps show a new page; the bare seek then reads as many rows.
    const QStringList prefixes = {"M", "MA", "MAR", "MART", "W", "WI", "WIL", "B", "BR", "BRO", "S", "SM", "T", "G"};
    db::Statement seek(tra, QStringLiteral("SELECT ") + clientColumns +
                                QStringLiteral(" FROM CLIENTS WHERE PROF_NUM = :P AND UPPER(CONTACTLASTNAME) >= :S "
                                               "ORDER BY UPPER(CONTACTLASTNAME)"));
    std::vector<bool> newWindow;
    client.first();
    for (const QString &p : prefixes) {
        const Dataset::Bookmark before = client.bookmarkAt(0);
        const int rowsBefore = client.rowCount();
        client.locateNearest(p);
        newWindow.push_back(client.bookmarkAt(0) != before || client.rowCount() != rowsBefore);
    }
    std::vector<double> ours, bare;
    for (int r = 0; r < rounds; ++r) {
        client.first();
        for (int i = 0; i < int(prefixes.size()); ++i) {
            auto runOurs = [&] {
                QElapsedTimer t;
                t.start();
                client.locateNearest(prefixes[i]);
                ours.push_back(msSince(t));
            };
            auto runBare = [&] {
                QElapsedTimer t;
                t.start();
                seek.bind(QStringLiteral("P"), prof);
                seek.bind(QStringLiteral("S"), prefixes[i]);
                seek.open();
                readRows(seek, newWindow[size_t(i)] ? page : 1);
                seek.close();
                settle(tra);
                bare.push_back(msSince(t));
            };
            if ((r + i) % 2 == 0) {
                runOurs();
                runBare();
            } else {
                runBare();
                runOurs();
            }
        }
    }
    res.figures["search"] = {median(ours), median(bare), {}};

    const auto last = alternate(
        rounds,
        [&] {
            client.reopen();
            QElapsedTimer t;
            t.start();
            client.last();
            return msSince(t);
        },
        [&] {
            QElapsedTimer t;
            t.start();
            {
                db::Statement st(tra, QString(profileClientsSql).append(QStringLiteral(" DESC")));
                st.bind(QStringLiteral("P"), prof);
                st.open();
                readRows(st, page);
            }
            settle(tra);
            return msSince(t);
        });
    res.figures["last"] = {last.first, last.second, {}};
    if (client.text(QStringLiteral("CONTACTLASTNAME")).isEmpty())
        std::fprintf(stderr, "unexpected: no last client\n");
}

void measureMove(DatabaseResult &res, const QString &database, int rounds, int limit)
{
    TDataAcc dm;
    dm.DocketDB().connect(params(database));
    dm.ConnectQueries();
    Dataset &client = dm.Client;
    QElapsedTimer scroll;
    scroll.start();
    while (client.rowCount() < limit && client.canFetchMore())
        client.fetchMore();
    const double scrollMs = msSince(scroll);
    const int n = client.rowCount();
    if (n < 3) {
        std::fprintf(stderr, "too few clients to move\n");
        return;
    }

    db::Attachment att;
    att.connect(params(database));
    db::Transaction tra(att, db::Isolation::ReadCommitted, db::LockWait::NoWait, true);
    db::Statement dockets(tra, "SELECT " + docketColumns +
                                   " FROM INVOICE WHERE AUTOCLIENTNO = :C AND PROF_NUM = :P ORDER BY INVOICEID");
    db::Statement docs(tra,
                       "SELECT * FROM DOCMANAGE WHERE AUTOCLIENTNO = :C AND PROF_NUM = :P ORDER BY UPPER(FILENAME)");
    db::Statement times(tra, "SELECT * FROM TIMEENTRIES WHERE INVOICEID = :I AND AUTOCLIENTNO = :C AND PROF_NUM = :P "
                             "ORDER BY ENTRYDATE, ENTRYNUMBER");
    db::Statement disb(tra, "SELECT * FROM DISBURSEMENTENTRIES WHERE INVOICEID = :I AND AUTOCLIENTNO = :C AND "
                            "PROF_NUM = :P ORDER BY ENTRYDATE");
    const int clientCol = client.columnIndex(QStringLiteral("AUTOCLIENTNO"));
    const QVariant prof = dm.OfficeInfo.value(QStringLiteral("PROF_NUM"));
    auto bareDetails = [&](int row) {
        QElapsedTimer t;
        t.start();
        const QVariant code = client.valueAt(row, clientCol);
        dockets.bind("C", code);
        dockets.bind("P", prof);
        dockets.open();
        QVariant first;
        if (dockets.fetch())
            first = dockets.value("INVOICEID");
        readRows(dockets, page - 1);
        docs.bind("C", code);
        docs.bind("P", prof);
        docs.open();
        readRows(docs, page);
        for (db::Statement *s : {&times, &disb}) {
            s->bind("I", first);
            s->bind("C", code);
            s->bind("P", prof);
            s->open();
            readRows(*s, page);
        }
        return msSince(t);
    };
    // Moves between rows a and b; the bare side runs the detail queries of the same client.
    auto moves = [&](int a, int b) {
        std::vector<double> ours, bare;
        for (int k = 0; k < rounds * 4; ++k) {
            const int row = k % 2 == 0 ? a : b;
            auto runOurs = [&] {
                QElapsedTimer t;
                t.start();
                client.setCurrentRow(row);
                ours.push_back(msSince(t));
            };
            if (k % 4 < 2) {
                runOurs();
                bare.push_back(bareDetails(row));
            } else {
                bare.push_back(bareDetails(row));
                runOurs();
            }
        }
        return std::pair{median(ours), median(bare)};
    };
    client.setCurrentRow(2);
    const auto top = moves(0, 1);
    client.setCurrentRow(n - 3);
    const auto bottom = moves(n - 1, n - 2);
    res.figures["move top"] = {top.first, top.second, QStringLiteral("(with details)")};
    res.figures["move bottom"] = {
        bottom.first, bottom.second,
        QStringLiteral("(with details; %1 rows scrolled in %2 ms)").arg(n).arg(scrollMs, 0, 'f', 0)};

    // The same move on the list alone: only the engine's own work.
    TDataAcc list;
    list.DocketDB().connect(params(database));
    list.OfficeInfo.open();
    list.Client.open();
    while (list.Client.rowCount() < limit && list.Client.canFetchMore())
        list.Client.fetchMore();
    const int m = list.Client.rowCount();
    std::vector<double> alone;
    for (int r = 0; r < rounds * 4; ++r) {
        QElapsedTimer t;
        t.start();
        list.Client.setCurrentRow(r % 2 == 0 ? m - 1 : m - 2);
        alone.push_back(msSince(t));
    }
    res.figures["move bottom, list alone"] = {median(alone), -1, {}};
}

void measureScrollAndMemo(DatabaseResult &res, const QString &database, int rounds, int limit)
{
    db::Attachment main;
    main.connect(params(database));
    DataSession session(main);
    db::Attachment att;
    att.connect(params(database));
    db::Transaction tra(att, db::Isolation::ReadCommitted, db::LockWait::NoWait, true);

    int rows = 0;
    quint64 oursSum = 0;
    const auto scroll = alternate(
        std::max(3, rounds / 2),
        [&] {
            auto ds = allClients(session);
            DatasetModel model(ds.get());
            QElapsedTimer t;
            t.start();
            ds->open();
            rows = scrollToEnd(model, limit);
            const double ms = msSince(t);
            oursSum = datasetChecksum(*ds, rows);
            return ms;
        },
        [&] {
            QElapsedTimer t;
            t.start();
            db::Statement st(tra, allClientsSql);
            st.open();
            readRows(st, rows > 0 ? rows : limit);
            return msSince(t);
        });
    quint64 bareSum = 0;
    {
        db::Statement st(tra, allClientsSql);
        st.open();
        readRows(st, rows, &bareSum);
    }
    res.figures["scroll"] = {
        scroll.first, scroll.second,
        QStringLiteral("(%1 rows; checksums %2)").arg(rows).arg(oursSum == bareSum ? "equal" : "DIFFER")};

    // A memo column in a grid: per row, once the rows are read.
    const int memoRows = std::min(1000, rows);
    const auto memo = alternate(
        rounds,
        [&] {
            auto ds = allClients(session);
            DatasetModel model(ds.get());
            ds->open();
            scrollToEnd(model, memoRows);
            const int section = model.sectionOf(QStringLiteral("BILLINGADDRESS"));
            QElapsedTimer t;
            t.start();
            qint64 chars = 0;
            for (int r = 0; r < memoRows; ++r)
                chars += model.data(model.index(r, section)).toString().size();
            const double ms = msSince(t) / memoRows;
            if (chars == 0)
                std::fprintf(stderr, "unexpected: empty memos\n");
            return ms;
        },
        [&] {
            db::Statement st(tra, allClientsSql);
            st.open();
            std::vector<db::BlobId> ids;
            const int col = st.columnIndex(QStringLiteral("BILLINGADDRESS"));
            while (int(ids.size()) < memoRows && st.fetch())
                ids.push_back(st.blobId(col));
            st.close();
            QElapsedTimer t;
            t.start();
            for (const db::BlobId &id : ids)
                if (!id.isNull())
                    (void)tra.readTextBlob(id);
            return msSince(t) / memoRows;
        });
    res.figures["memo per row"] = {memo.first, memo.second, QStringLiteral("(bare: one blob read per cell)")};
}

// In a fresh process: resident memory of the rows held after the scroll against their values.
int measureMemory(const QString &database, int limit)
{
    db::Attachment main;
    main.connect(params(database));
    DataSession session(main);
    auto ds = allClients(session);
    DatasetModel model(ds.get());
    ds->open();
    const long before = residentKb();
    const int rows = scrollToEnd(model, limit);
    const long after = residentKb();
    // The values of the same rows, read bare: text as UTF-8, other values at their stored width,
    // blobs as the ids that are held until a cell is shown.
    qint64 values = 0;
    db::Transaction tra(main, db::Isolation::ReadCommitted, db::LockWait::NoWait, true);
    db::Statement st(tra, allClientsSql);
    st.open();
    for (int r = 0; r < rows && st.fetch(); ++r) {
        for (int c = 0; c < st.columnCount(); ++c) {
            const db::Column &col = st.columns()[size_t(c)];
            if (st.isNull(c))
                continue;
            values += col.isBlob() ? 8 : valueBytes(st.value(c), std::min(col.length, 8));
        }
    }
    st.close();
    std::printf("%d %lld %ld\n", rows, values, (after - before) * 1024);
    return 0;
}

void measureMemoryInChild(DatabaseResult &res, const QString &program, const QString &database, int limit)
{
    QProcess child;
    child.start(program,
                {QStringLiteral("--memory"), QStringLiteral("--scroll-limit"), QString::number(limit), database});
    child.waitForFinished(-1);
    const QStringList parts = QString::fromLatin1(child.readAllStandardOutput()).split(QLatin1Char(' '));
    if (parts.size() != 3) {
        std::fprintf(stderr, "memory measurement failed: %s\n", child.readAllStandardError().constData());
        return;
    }
    const double rows = parts[0].toDouble(), values = parts[1].toDouble(), resident = parts[2].toDouble();
    res.figures["memory per row"] = {resident / rows, values / rows,
                                     QStringLiteral("(bytes; %1 rows: %2 MB held, values %3 MB)")
                                         .arg(rows)
                                         .arg(resident / 1048576, 0, 'f', 1)
                                         .arg(values / 1048576, 0, 'f', 1)};
}

void printTable(const std::vector<DatabaseResult> &results)
{
    if (results.empty())
        return;
    std::printf("\nGrowth (ours, median ms unless told; last column: largest / smallest database)\n");
    std::printf("| %-28s |", "Measurement");
    for (const DatabaseResult &r : results)
        std::printf(" %s clients |", qPrintable(sizeLabel(r.clients)));
    std::printf(" growth |\n|---|");
    for (size_t i = 0; i <= results.size(); ++i)
        std::printf("---|");
    std::printf("\n");
    for (const auto &[name, first] : results.front().figures) {
        std::printf("| %-28s |", qPrintable(name));
        for (const DatabaseResult &r : results) {
            const auto it = r.figures.find(name);
            if (it == r.figures.end()) {
                std::printf(" - |");
                continue;
            }
            if (it->second.bare > 0)
                std::printf(" %.2f (%.2f× bare) |", it->second.ours, it->second.ours / it->second.bare);
            else
                std::printf(" %.2f |", it->second.ours);
        }
        const auto last = results.back().figures.find(name);
        if (last != results.back().figures.end() && first.ours > 0)
            std::printf(" %.2f× |\n", last->second.ours / first.ours);
        else
            std::printf(" |\n");
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    const QString program = args.takeFirst();
    int rounds = 7;
    int limit = 100000;
    bool memoryOnly = false;
    QString only;
    QStringList databases;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if (a == QLatin1String("--rounds") && !args.isEmpty())
            rounds = std::max(1, args.takeFirst().toInt());
        else if (a == QLatin1String("--scroll-limit") && !args.isEmpty())
            limit = std::max(1, args.takeFirst().toInt());
        else if (a == QLatin1String("--memory"))
            memoryOnly = true;
        else if (a == QLatin1String("--only") && !args.isEmpty())
            only = args.takeFirst();
        else
            databases << a;
    }
    if (databases.isEmpty()) {
        std::fprintf(stderr, "usage: bench_growth [--rounds N] [--scroll-limit N] [--only list|move|scroll|memory] "
                             "db [db ...]\n");
        return 2;
    }
    QTemporaryDir settingsDir;
    Settings::useFile(settingsDir.filePath(QStringLiteral("settings.ini")));
    try {
        if (memoryOnly)
            return measureMemory(databases.first(), limit);
        std::vector<DatabaseResult> results;
        for (const QString &database : std::as_const(databases)) {
            DatabaseResult res;
            res.database = database;
            {
                db::Attachment att;
                att.connect(params(database));
                db::Transaction tra(att, db::Isolation::ReadCommitted, db::LockWait::NoWait, true);
                res.clients = db::selectValue(tra, QStringLiteral("SELECT COUNT(*) FROM CLIENTS")).toLongLong();
            }
            std::printf("%s: %lld clients\n", qPrintable(database), res.clients);
            std::fflush(stdout);
            auto wanted = [&](const char *group) { return only.isEmpty() || only == QLatin1String(group); };
            if (wanted("list"))
                measureOpenSearchLast(res, database, rounds);
            if (wanted("move"))
                measureMove(res, database, rounds, 1 << 30);
            if (wanted("scroll"))
                measureScrollAndMemo(res, database, rounds, limit);
            if (wanted("memory"))
                measureMemoryInChild(res, program, database, limit);
            std::printf("  (client list of profile 1: %lld rows)\n", res.listRows);
            for (const auto &[name, f] : res.figures)
                printFigure(qPrintable(name), f, name == QLatin1String("memory per row") ? "B " : "ms");
            std::fflush(stdout);
            results.push_back(std::move(res));
        }
        printTable(results);
    } catch (const db::Error &e) {
        std::fprintf(stderr, "database error: %s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
