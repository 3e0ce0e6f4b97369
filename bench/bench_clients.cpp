// The clients part's searches on a large database, each against the bare query that does the same
// work, measured in the same run:
//  1. an incremental-search keystroke (the search box's seek on the client list) vs. the bare indexed
//     query reading the page the list shows;
//  2. a simple search with one box (the panel's statement, opened as the grid shows it) vs. the bare
//     LIKE query reading the same page;
//  3. the exact conflict check (the panel: fixed statement, parameters, grid page) vs. the bare
//     statement;
//  4. the broad conflict check (the panel: the boxes folded by the database, the broad statement,
//     grid page) vs. the bare broad statement, and vs. the exact one.
// Usage: bench_clients [host:]path [rounds=7]
// The database is one made by scripts/volume-db (100,000 clients by default) at this version's
// schema (scripts/upgrade-db brings an older one up to date).

#include "benchtools.h"
#include "clients/conflictcheck.h"
#include "clients/frmconflict.h"
#include "clients/frmsimplesearch.h"
#include "clients/incrementalsearch.h"
#include "core/settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int page = 50; // rows a grid shows at first

// Milliseconds of one run of fn.
double timed(const std::function<void()> &fn)
{
    QElapsedTimer t;
    t.start();
    fn();
    return bench::msSince(t);
}

// Opens a statement and reads a grid's first page of it.
int firstPage(db::Transaction &tra, const QString &sql, const QVariantHash &binds)
{
    db::Statement st(tra, sql);
    for (auto it = binds.begin(); it != binds.end(); ++it)
        st.bind(it.key(), it.value());
    st.open();
    return bench::readRows(st, page);
}

// A dataset's first page, as its grid asks for it.
void fillPage(Dataset &ds)
{
    while (ds.rowCount() < page && ds.canFetchMore())
        ds.fetchMore();
}

// The ratio line, and whether the search stays under 100 ms.
void report(const char *what, const std::vector<double> &ours, const std::vector<double> &bare, double limit)
{
    const double o = bench::median(ours);
    bench::report(what, o, bench::median(bare), limit);
    std::printf("%-58s %s\n", "", o < 100.0 ? "under 100 ms" : "OVER 100 ms");
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_clients [host:]path [rounds=7]\n");
        return 2;
    }
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 7;
    QTemporaryDir settingsDir;
    Settings::useFile(settingsDir.filePath(QStringLiteral("settings.ini")));

    const db::ConnectionParams params = bench::params(QString::fromLocal8Bit(argv[1]));
    try {
        TDataAcc dm;
        dm.DocketDB().connect(params);
        dm.ConnectQueries();
        db::Attachment att;
        att.connect(params);
        db::Transaction tra(att, db::Isolation::ReadCommitted, db::LockWait::NoWait, true);
        std::printf("%lld clients in profile 1; %d rounds, medians\n", (long long)dm.Client.recordCount(), rounds);

        // ---- 1. Incremental-search keystroke
        {
            // The client list without its details, as bench_datasets separates them, and the
            // shared Client dataset with the dockets, entries and summary following.
            const QString &columns = bench::clientColumns;
            Dataset list(dm.session(), QStringLiteral("ClientList"));
            list.setSql("SELECT " + columns + " FROM CLIENTS WHERE PROF_NUM = 1 ORDER BY UPPER(CONTACTLASTNAME)");
            list.setKeyColumns({"PROF_NUM", "AUTOCLIENTNO"});
            list.addOrdering(QStringLiteral("Last Name"), QStringLiteral("UPPER(CONTACTLASTNAME)"));
            list.open();
            TClientSeek listSeek(list);
            listSeek.setOrdering(QStringLiteral("Last Name"));
            TClientSeek clientSeek(dm.Client);
            clientSeek.setOrdering(QStringLiteral("Last Name"));
            const QString bareSeek = "SELECT " + columns +
                                     " FROM CLIENTS WHERE PROF_NUM = 1 AND UPPER(CONTACTLASTNAME) >= :S "
                                     "ORDER BY UPPER(CONTACTLASTNAME)";
            const QStringList typed = {"m", "ma", "mar", "mart", "w", "wi", "wil", "b", "br", "bro", "s", "sm"};
            std::vector<double> ours, bare, full;
            for (int r = 0; r < rounds; ++r)
                for (const QString &text : typed) {
                    ours.push_back(timed([&] { listSeek.seek(text); }));
                    full.push_back(timed([&] { clientSeek.seek(text); }));
                    bare.push_back(timed([&] { firstPage(tra, bareSeek, {{"S", text.toUpper()}}); }));
                }
            report("Incremental search keystroke (the list)", ours, bare, 2.0);
            std::printf("%-58s ours %8.2f ms (the shared client list: dockets, entries, summary follow)\n",
                        "  the same keystroke on Client", bench::median(full));
        }

        // ---- 2. Simple search, one box
        {
            TDfrmSimpleSearch panel(dm);
            // The grid lists the matches by surname; the bare query in the same order, and the bare
            // query in no order (the first matches found, a bound no sorted list can reach).
            for (const QString &text : {QStringLiteral("mit"), QStringLiteral("Zzq")}) {
                std::vector<double> ours, bare, unordered;
                const QString like = QStringLiteral("SELECT * FROM CLIENTS WHERE ContactLastName LIKE :L");
                for (int r = 0; r < rounds; ++r) {
                    panel.Boxes[1]->setText(text);
                    ours.push_back(timed([&] {
                        panel.search();
                        fillPage(dm.SearchQuery);
                    }));
                    bare.push_back(timed([&] {
                        firstPage(tra, like + " ORDER BY CONTACTLASTNAME", {{"L", "%" + text + "%"}});
                    }));
                    unordered.push_back(timed([&] { firstPage(tra, like, {{"L", "%" + text + "%"}}); }));
                }
                const QByteArray what = QStringLiteral("Simple search, Last \"%1\"").arg(text).toUtf8();
                report(what.constData(), ours, bare, 1.5);
                std::printf("%-58s bare in no order %8.2f ms\n", "", bench::median(unordered));
            }
        }

        // ---- 3. and 4. Conflict check, exact and broad: a check that lists a tenth of the clients
        // (every row of it read and sorted), and one for a single prospective client.
        {
            TDFrmConflict panel(dm);
            const QString exactSql = dm.ConflictQuery.sql(); // the fixed statement
            const QList<QPair<QString, conflictcheck::Criteria>> checks{
                {QStringLiteral("Smi, Main St, 555-01"),
                 {QStringLiteral("Smi"), QStringLiteral("Main St"), QStringLiteral("555-01"), QString()}},
                {QStringLiteral("Abbott, 1567 Dundas, 519-555-0000"),
                 {QStringLiteral("Abbott"), QStringLiteral("1567 Dundas"), QStringLiteral("519-555-0000"), QString()}},
            };
            for (const auto &[label, criteria] : checks) {
                panel.LastName->setText(criteria.lastName);
                panel.Address->setText(criteria.address);
                panel.Phone1->setText(criteria.phone1);
                panel.Phone2->setText(criteria.phone2);
                const QVariantHash exactParams = conflictcheck::exactParams(criteria);
                const SearchStatement broad = conflictcheck::broadStatement(conflictcheck::fold(tra, criteria));
                std::vector<double> exactOurs, exactBare, broadOurs, broadBare;
                qsizetype exactRows = 0, broadRows = 0;
                for (int r = 0; r < rounds; ++r) {
                    panel.BroadMatch->setChecked(false);
                    exactOurs.push_back(timed([&] {
                        panel.search();
                        fillPage(dm.ConflictQuery);
                    }));
                    exactRows = dm.ConflictQuery.recordCount();
                    exactBare.push_back(timed([&] { firstPage(tra, exactSql, exactParams); }));
                    panel.BroadMatch->setChecked(true);
                    broadOurs.push_back(timed([&] {
                        panel.search();
                        fillPage(dm.ConflictQuery);
                    }));
                    broadRows = dm.ConflictQuery.recordCount();
                    broadBare.push_back(timed([&] { firstPage(tra, broad.sql, broad.params); }));
                }
                std::printf("Conflict check %s: %lld rows exact, %lld broad\n", qPrintable(label), (long long)exactRows,
                            (long long)broadRows);
                report("Conflict check, exact", exactOurs, exactBare, 1.5);
                report("Conflict check, broad", broadOurs, broadBare, 1.5);
                std::printf("%-58s broad %8.2f ms   exact bare %8.2f ms   ratio %5.2f\n",
                            "  broad against the exact statement", bench::median(broadOurs), bench::median(exactBare),
                            bench::median(broadOurs) / bench::median(exactBare));
            }
        }
        dm.DisconnectAll();
    } catch (const db::Error &e) {
        std::fprintf(stderr, "database error: %s\n", qPrintable(e.text()));
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    return 0;
}
