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

#include "clients/conflictcheck.h"
#include "clients/frmconflict.h"
#include "clients/frmsimplesearch.h"
#include "clients/incrementalsearch.h"
#include "core/settings.h"
#include "data/datalinker.h"
#include "db/fbclient.h"
#include "sysdbapassword.h"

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
    return double(t.nsecsElapsed()) / 1e6;
}

struct Samples {
    std::vector<double> values;
    void add(double ms) { values.push_back(ms); }
    double median()
    {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0.0 : values[values.size() / 2];
    }
};

// Opens a statement and reads up to n rows of every column (blobs as ids), as a grid's first page.
int firstPage(db::Transaction &tra, const QString &sql, const QVariantHash &binds, int n = page)
{
    db::Statement st(tra, sql);
    for (auto it = binds.begin(); it != binds.end(); ++it)
        st.bind(it.key(), it.value());
    st.open();
    int rows = 0;
    for (; rows < n && st.fetch(); ++rows)
        for (int c = 0; c < st.columnCount(); ++c)
            (void)(st.columns()[size_t(c)].isBlob() ? QVariant::fromValue(st.blobId(c)) : st.value(c));
    st.close();
    return rows;
}

// A dataset's first page, as its grid asks for it.
void fillPage(Dataset &ds)
{
    while (ds.rowCount() < page && ds.canFetchMore())
        ds.fetchMore();
}

void report(const char *what, Samples &ours, Samples &bare, double ratioLimit)
{
    const double o = ours.median();
    const double b = bare.median();
    const double ratio = b > 0 ? o / b : 0.0;
    std::printf("%-46s ours %8.2f ms   bare %8.2f ms   ratio %5.2f", what, o, b, ratio);
    if (ratioLimit > 0)
        std::printf("  (limit %.1f) %s", ratioLimit, ratio <= ratioLimit ? "ok" : "OVER");
    std::printf("  %s\n", o < 100.0 ? "under 100 ms" : "OVER 100 ms");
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
    QString database = QString::fromLocal8Bit(argv[1]);
    if (!database.contains(QLatin1Char(':')))
        database = QStringLiteral("127.0.0.1:") + database;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 7;
    QTemporaryDir settingsDir;
    Settings::useFile(settingsDir.filePath(QStringLiteral("settings.ini")));

    db::ConnectionParams params;
    params.database = database;
    params.user = QStringLiteral("SYSDBA");
    params.password = localSysdbaPassword();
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
            const QString columns = QStringLiteral(
                "PROF_NUM, AUTOCLIENTNO, INTERNALCLIENTNO, CONTACTFIRSTNAME, CONTACTLASTNAME, COMPANY, "
                "BILLINGADDRESS, CITY, STATEORPROVINCE, POSTALCODE, COUNTRY_REGION, ALTADDRESS, ALTCITY, "
                "ALTSTATEORPROVINCE, ALTPOSTALCODE, ALTCOUNTRY_REGION, PHONENUMBER, FAXNUMBER, HOMENUMBER, "
                "CELLNUMBER, EMAILADDRESS, NOTES, PICTURE, DOCUMENTS");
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
            Samples ours, bare, full;
            for (int r = 0; r < rounds; ++r)
                for (const QString &text : typed) {
                    ours.add(timed([&] { listSeek.seek(text); }));
                    full.add(timed([&] { clientSeek.seek(text); }));
                    bare.add(timed([&] { firstPage(tra, bareSeek, {{"S", text.toUpper()}}); }));
                }
            report("Incremental search keystroke (the list)", ours, bare, 2.0);
            std::printf("%-46s ours %8.2f ms (the shared client list: dockets, entries, summary follow)\n",
                        "  the same keystroke on Client", full.median());
        }

        // ---- 2. Simple search, one box
        {
            TDfrmSimpleSearch panel(dm);
            // The grid lists the matches by surname; the bare query in the same order, and the bare
            // query in no order (the first matches found, a bound no sorted list can reach).
            for (const QString &text : {QStringLiteral("mit"), QStringLiteral("Zzq")}) {
                Samples ours, bare, unordered;
                const QString like = QStringLiteral("SELECT * FROM CLIENTS WHERE ContactLastName LIKE :L");
                for (int r = 0; r < rounds; ++r) {
                    panel.Boxes[1]->setText(text);
                    ours.add(timed([&] {
                        panel.search();
                        fillPage(dm.SearchQuery);
                    }));
                    bare.add(timed([&] {
                        firstPage(tra, like + " ORDER BY CONTACTLASTNAME", {{"L", "%" + text + "%"}});
                    }));
                    unordered.add(timed([&] { firstPage(tra, like, {{"L", "%" + text + "%"}}); }));
                }
                const QByteArray what = QStringLiteral("Simple search, Last \"%1\"").arg(text).toUtf8();
                report(what.constData(), ours, bare, 1.5);
                std::printf("%-46s bare in no order %8.2f ms\n", "", unordered.median());
            }
        }

        // ---- 3. and 4. Conflict check, exact and broad
        {
            TDFrmConflict panel(dm);
            const conflictcheck::Criteria criteria{QStringLiteral("Smi"), QStringLiteral("Main St"),
                                                   QStringLiteral("555-01"), QString()};
            panel.LastName->setText(criteria.lastName);
            panel.Address->setText(criteria.address);
            panel.Phone1->setText(criteria.phone1);
            const QString exactSql = dm.ConflictQuery.sql();
            const QVariantHash exactParams = conflictcheck::exactParams(criteria);
            const conflictcheck::Statement broad = conflictcheck::broadStatement(conflictcheck::fold(tra, criteria));
            Samples exactOurs, exactBare, broadOurs, broadBare;
            for (int r = 0; r < rounds; ++r) {
                panel.BroadMatch->setChecked(false);
                exactOurs.add(timed([&] {
                    panel.search();
                    fillPage(dm.ConflictQuery);
                }));
                exactBare.add(timed([&] { firstPage(tra, exactSql, exactParams); }));
                panel.BroadMatch->setChecked(true);
                broadOurs.add(timed([&] {
                    panel.search();
                    fillPage(dm.ConflictQuery);
                }));
                broadBare.add(timed([&] { firstPage(tra, broad.sql, broad.params); }));
            }
            report("Conflict check, exact", exactOurs, exactBare, 1.5);
            report("Conflict check, broad", broadOurs, broadBare, 1.5);
            std::printf("%-46s broad %8.2f ms   exact bare %8.2f ms   ratio %5.2f\n",
                        "  broad against the exact statement", broadOurs.median(), exactBare.median(),
                        broadOurs.median() / exactBare.median());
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
