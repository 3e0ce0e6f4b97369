// The dataset engine against a real server: windows read on demand, orderings, search mode,
// master-detail, editing with read-back, row locks between two connections.
#include "core/errors.h"
#include "data/dataset.h"
#include "data/errortranslation.h"
#include "testdb.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

// 240 clients of profile 1: surnames in groups of equal values (ties), every fifth company NULL.
const char *const seedClients =
    "EXECUTE BLOCK AS DECLARE I INT = 0; BEGIN "
    "INSERT INTO PROFILES (PROF_NUM, PNAME) VALUES (1, 'Main'); "
    "INSERT INTO PROFILES (PROF_NUM, PNAME) VALUES (2, 'Other'); "
    "WHILE (I < 240) DO BEGIN "
    "INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME, COMPANY) VALUES (1, "
    "'C' || LPAD(:I, 4, '0'), "
    "CASE MOD(:I, 3) WHEN 0 THEN 'smith' ELSE 'Name' || LPAD(MOD(:I * 7, 60), 2, '0') END, "
    "'First' || :I, CASE WHEN MOD(:I, 5) = 0 THEN NULL ELSE 'Co' || MOD(:I, 7) END); "
    "I = I + 1; END "
    "INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME) VALUES (2, 'C0001', 'Elsewhere'); "
    "END";

// Each test builds one Fixture: it seeds the database with the clients script, then connects an
// attachment and wraps it in a DataSession. Members are destroyed in reverse order (session, then
// attachment, then database), and every test declares its datasets after the Fixture so they are
// destroyed before all three.
struct Fixture {
    TestDatabase tdb;
    db::Attachment att;
    std::unique_ptr<DataSession> session;
    // The seed runs before the attachment connects, and the docket error translator is set before
    // connect(); the session is built last, on the connected attachment.
    Fixture()
    {
        tdb.exec(QString::fromLatin1(seedClients));
        att.setErrorTranslator(translateDocketError);
        att.connect(tdb.sysdba());
        session = std::make_unique<DataSession>(att);
    }
    // Nothing to release by hand: member order alone sets the teardown, and a test's local
    // datasets are already gone by the time this runs.
    ~Fixture()
    {
        // Datasets go first (they hold statements of the session's transaction).
    }
};

// Builds, but does not open, a dataset over the 240 clients of profile 1 (profile 2's 'Elsewhere'
// row is filtered out by the WHERE clause). The page size is 20 unless a test passes a smaller one
// to force many windows.
std::unique_ptr<Dataset> clients(DataSession &s, int page = 20)
{
    auto ds = std::make_unique<Dataset>(s, QStringLiteral("Client"));
    // The statement's own ORDER BY is the order used when the ordering is set to an empty name;
    // see orderingByNameAndByColumnTitle.
    ds->setSql(QStringLiteral("SELECT * FROM CLIENTS WHERE PROF_NUM = 1 ORDER BY UPPER(CONTACTLASTNAME)"));
    // The key columns give a bookmark its layout, {PROF_NUM, AUTOCLIENTNO}, so tests read bm[1] as
    // the client code and build {1, code} by hand.
    ds->setKeyColumns({QStringLiteral("PROF_NUM"), QStringLiteral("AUTOCLIENTNO")});
    // Orderings are registered by name with their SQL expression. "COMPANY" and "AUTOCLIENTNO"
    // carry column names, which is what lets orderByColumn find them, while a column such as CITY
    // has none.
    ds->addOrdering(QStringLiteral("Last Name"), QStringLiteral("UPPER(CONTACTLASTNAME)"));
    ds->addOrdering(QStringLiteral("COMPANY"), QStringLiteral("UPPER(COMPANY)"));
    ds->addOrdering(QStringLiteral("AUTOCLIENTNO"), QStringLiteral("UPPER(AUTOCLIENTNO)"));
    ds->setPageSize(page);
    // The case-insensitive flag is what makes the search criterion "SMITH" match the 80 lower-case
    // 'smith' rows, while CONTACTFIRSTNAME, left undefined, matches case-sensitively.
    ds->define(QStringLiteral("CONTACTLASTNAME")).caseInsensitive = true;
    ds->define(QStringLiteral("CONTACTLASTNAME")).label = QStringLiteral("Last Name");
    return ds;
}

// Every key of the whole result, in the server's order, read directly.
QStringList serverOrder(db::Attachment &att, const QString &orderBy)
{
    // A separate ReadCommitted transaction on the given attachment reads the committed rows
    // independently of the session's own transaction. The orderBy text is appended as is, so
    // callers may add DESC or further keys.
    db::Transaction tra(att, db::Isolation::ReadCommitted);
    db::Statement st(tra, QStringLiteral("SELECT AUTOCLIENTNO FROM CLIENTS WHERE PROF_NUM = 1 ORDER BY ") + orderBy);
    st.open();
    QStringList keys;
    while (st.fetch())
        keys << st.value(0).toString();
    return keys;
}

// Only the rows the window currently holds, in window order. rowCount() grows with fetches, unlike
// recordCount(), which counts the whole result.
QStringList windowKeys(const Dataset &ds)
{
    QStringList keys;
    for (int i = 0; i < ds.rowCount(); ++i)
        keys << ds.valueAt(i, ds.columnIndex(QStringLiteral("AUTOCLIENTNO"))).toString();
    return keys;
}

// For each key, in the order given, the value of the ordering expression, one query per key; a
// NULL comes back as an empty string. Tests compare these value lists rather than key lists
// because equal values may come in any order: three 'smith' rows can be read as C0003, C0000,
// C0006 in one order and differently in another, yet both give SMITH, SMITH, SMITH.
QStringList orderValuesOf(const QStringList &keys, db::Attachment &att, const QString &expr)
{
    db::Transaction tra(att, db::Isolation::ReadCommitted);
    QStringList out;
    for (const QString &k : keys)
        out << db::selectValue(
                   tra, QStringLiteral("SELECT %1 FROM CLIENTS WHERE PROF_NUM = 1 AND AUTOCLIENTNO = :K").arg(expr),
                   {{QStringLiteral("K"), k}})
                   .toString();
    return out;
}

// The clients of the current row of a profile list. The database has indexes for the client
// list's orderings folded with the profile link (an upgrade step), so these read in folded order.
struct ProfileClients {
    // profiles is declared before clients, so it is built first and destroyed last, which keeps
    // the &profiles held by clients valid for the whole life of clients.
    Dataset profiles;
    Dataset clients;
    // Unlike clients(), the client statement has no profile filter: setMaster restricts it to the
    // profile on the master's current row.
    ProfileClients(DataSession &s, int page)
        : profiles(s, QStringLiteral("OfficeInfo")), clients(s, QStringLiteral("Client"))
    {
        profiles.setSql(QStringLiteral("SELECT * FROM PROFILES ORDER BY PROF_NUM"));
        profiles.setKeyColumns({QStringLiteral("PROF_NUM")});
        clients.setSql(QStringLiteral("SELECT * FROM CLIENTS ORDER BY UPPER(CONTACTLASTNAME)"));
        clients.setKeyColumns({QStringLiteral("PROF_NUM"), QStringLiteral("AUTOCLIENTNO")});
        // Links the detail's PROF_NUM to the master's PROF_NUM; changing the master's row changes
        // which clients the detail holds.
        clients.setMaster(&profiles, {{QStringLiteral("PROF_NUM"), QStringLiteral("PROF_NUM")}});
        clients.addOrdering(QStringLiteral("Last Name"), QStringLiteral("UPPER(CONTACTLASTNAME)"));
        clients.addOrdering(QStringLiteral("COMPANY"), QStringLiteral("UPPER(COMPANY)"));
        clients.setPageSize(page);
    }
    // The master opens first; a detail opened before its master is empty (see
    // masterDetailFollowsTheMasterUnderScrolling).
    void open()
    {
        profiles.open();
        clients.open();
    }
};

// Reads backwards until the start, then forwards until the end, step rows at a time; afterwards
// the window holds the whole result. A step smaller than the page size exercises many small reads
// at both edges.
void growBothWays(Dataset &ds, int step)
{
    while (ds.canFetchBefore())
        ds.fetchBefore(step);
    while (ds.canFetchMore())
        ds.fetchMore(step);
}

} // namespace

// Each private slot is one test that QTest runs in turn; a slot whose name ends in _data supplies
// the rows, and the slot of the same name without the suffix runs once per row.
class TestDataset : public QObject {
    Q_OBJECT

private slots:
    void openingReadsOnlyTheFirstPage()
    {
        Fixture f;
        auto ds = clients(*f.session);
        ds->open();
        // A page of 20 is all that opening reads, out of 240 matching rows.
        QCOMPARE(ds->rowCount(), 20);
        QVERIFY(ds->atStart());
        QVERIFY(!ds->atEnd());
        QCOMPARE(ds->currentRow(), 0);
        // recordCount() is 240: the 80 'smith' rows plus the 160 'NameNN' rows of profile 1.
        QCOMPARE(ds->recordCount(), 240); // counted by the server
        QCOMPARE(ds->rowCount(), 20);     // without reading rows
    }

    // Rows give the ordering name, its direction and the SQL expression the server sorts by, used
    // to build the reference order.
    void windowsCoverTheResultExactlyOnce_data()
    {
        QTest::addColumn<QString>("ordering");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QString>("expr");
        QTest::newRow("surname with ties") << "Last Name" << false << "UPPER(CONTACTLASTNAME)";
        QTest::newRow("surname descending") << "Last Name" << true << "UPPER(CONTACTLASTNAME)";
        QTest::newRow("company with NULLs") << "COMPANY" << false << "UPPER(COMPANY)";
        QTest::newRow("company descending") << "COMPANY" << true << "UPPER(COMPANY)";
    }

    // Reading from the end backwards and from a located row in both directions gives every row
    // once, in the server's order of the ordering values.
    void windowsCoverTheResultExactlyOnce()
    {
        QFETCH(QString, ordering);
        QFETCH(bool, descending);
        QFETCH(QString, expr);
        Fixture f;
        // A page of 7 means 240 rows take 35 reads: 34 full pages and one of 2 rows, so both a
        // partial page and many page edges are crossed.
        auto ds = clients(*f.session, 7);
        ds->setOrdering(ordering, descending);
        ds->open();
        // Reference keys in the server's own order; ties and NULL placement are whatever the
        // server chooses, which is why only the values are compared below.
        const QStringList all = serverOrder(f.att, expr + (descending ? " DESC" : ""));
        const QStringList allValues = orderValuesOf(all, f.att, expr);

        // last() puts the window at the end of the result, so reading backwards must reach the
        // start with nothing skipped.
        ds->last();
        QVERIFY(ds->atEnd());
        QVERIFY(!ds->atStart());
        while (ds->canFetchBefore())
            ds->fetchBefore();
        QStringList got = windowKeys(*ds);
        QCOMPARE(got.size(), all.size());
        // A set as large as the list proves that no row came twice.
        QCOMPARE(QSet<QString>(got.begin(), got.end()).size(), all.size());
        QCOMPARE(orderValuesOf(got, f.att, expr), allValues);

        // A located window grown both ways.
        ds->first();
        // Placing the window in the middle and growing it both ways must join the two halves
        // without a gap or an overlap at the seam.
        ds->locateNearest(QStringLiteral("name3"));
        while (ds->canFetchBefore())
            ds->fetchBefore(5);
        while (ds->canFetchMore())
            ds->fetchMore(5);
        got = windowKeys(*ds);
        QCOMPARE(QSet<QString>(got.begin(), got.end()).size(), all.size());
        QCOMPARE(orderValuesOf(got, f.att, expr), allValues);
    }

    // A folded order is total: names, then client codes. Every way of reading the list gives
    // exactly the server's order of those two, through one index.
    void foldedWindowsFollowNameThenKey_data()
    {
        QTest::addColumn<QString>("ordering");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QString>("expr");
        QTest::addColumn<QString>("sought");
        QTest::newRow("surname with ties") << "Last Name" << false << "UPPER(CONTACTLASTNAME)"
                                           << "smi";
        QTest::newRow("surname descending") << "Last Name" << true << "UPPER(CONTACTLASTNAME)"
                                            << "name3";
        QTest::newRow("company with NULLs") << "COMPANY" << false << "UPPER(COMPANY)"
                                            << "co3";
        QTest::newRow("company descending") << "COMPANY" << true << "UPPER(COMPANY)"
                                            << "co3";
    }

    // Here the list is a detail of the profile list, whose orderings the database serves through
    // folded indexes.
    void foldedWindowsFollowNameThenKey()
    {
        QFETCH(QString, ordering);
        QFETCH(bool, descending);
        QFETCH(QString, expr);
        QFETCH(QString, sought);
        Fixture f;
        ProfileClients pc(*f.session, 7);
        Dataset &ds = pc.clients;
        ds.setOrdering(ordering, descending);
        pc.open();
        // The plan must use an index whose name starts with IX_CLIENTS_ORDER_ and show no SORT, so
        // the server walks the index instead of sorting the whole result.
        const QString plan = ds.plan();
        QVERIFY2(plan.contains(QLatin1String("ORDER IX_CLIENTS_ORDER_")) && !plan.contains(QLatin1String("SORT")),
                 qPrintable(plan));
        const QString dir = descending ? QStringLiteral(" DESC") : QString();
        // Reference order: COALESCE(expr, '') puts NULL companies with empty strings, and
        // AUTOCLIENTNO breaks ties in the same direction. The order is total, so whole key lists
        // can be compared exactly, unlike in the test above.
        const QStringList all = serverOrder(f.att, QStringLiteral("COALESCE(%1, '')%2, AUTOCLIENTNO%2").arg(expr, dir));
        QCOMPARE(all.size(), 240);

        // Growing from the opening window in steps of 20, then from the last row in steps of 6,
        // must give the same full list both times.
        growBothWays(ds, 20);
        QCOMPARE(windowKeys(ds), all);
        ds.last();
        QCOMPARE(ds.text(QStringLiteral("AUTOCLIENTNO")), all.last());
        growBothWays(ds, 6);
        QCOMPARE(windowKeys(ds), all);

        // A sought text: the first row at or after it in the list's order.
        ds.first();
        // Each of the four sought texts has a row at or after it, so locateNearest returns true.
        QVERIFY(ds.locateNearest(sought));
        const int at = ds.currentRow();
        const QString found = ds.text(QStringLiteral("AUTOCLIENTNO"));
        growBothWays(ds, 5);
        QCOMPARE(windowKeys(ds), all);
        QCOMPARE(ds.currentRow(), all.indexOf(found));
        const QStringList values = orderValuesOf(all, f.att, QStringLiteral("COALESCE(%1, '')").arg(expr));
        const QString target = sought.toUpper();
        // Every row before the found one sorts strictly before the sought text in the list's
        // direction. For example, with "co3" ascending, all rows with '' (NULL) and 'CO0' to 'CO2'
        // come before it, and the found row's value is 'CO3' or later.
        for (int i = 0; i < all.indexOf(found); ++i)
            QVERIFY(descending ? values[i] > target : values[i] < target);
        QVERIFY(descending ? values[all.indexOf(found)] <= target : values[all.indexOf(found)] >= target);
        // The position seen right after the locate is not checked, since growing the window before
        // it renumbers the rows.
        Q_UNUSED(at);

        // A row in the middle of equal names is found without reading the ones before it.
        const QString middle = all[all.size() / 2];
        // reopen() drops the window. gotoBookmark on the row at index 120 then places a new window
        // starting at that row, so its currentRow is 0: the 120 rows before it were not read.
        ds.reopen();
        QVERIFY(ds.gotoBookmark({1, middle}));
        QCOMPARE(ds.text(QStringLiteral("AUTOCLIENTNO")), middle);
        QCOMPARE(ds.currentRow(), 0);
    }

    // Profile 3 has no clients. It is added before the datasets open, so the profile list has
    // three rows to step through.
    void foldedListFollowsItsMasterRow()
    {
        Fixture f;
        f.tdb.exec("INSERT INTO PROFILES (PROF_NUM, PNAME) VALUES (3, 'Empty')");
        ProfileClients pc(*f.session, 10);
        pc.open();
        QCOMPARE(pc.clients.recordCount(), 240);
        // The next profile is profile 2, whose single client is 'Elsewhere'.
        pc.profiles.next();
        QCOMPARE(pc.clients.rowCount(), 1);
        QCOMPARE(pc.clients.text(QStringLiteral("CONTACTLASTNAME")), QStringLiteral("Elsewhere"));
        // On the empty profile the detail stays empty: locateNearest finds nothing and last()
        // reads no rows.
        pc.profiles.next();
        QCOMPARE(pc.clients.rowCount(), 0);
        QVERIFY(!pc.clients.locateNearest(QStringLiteral("a")));
        pc.clients.last();
        QCOMPARE(pc.clients.rowCount(), 0);
        // Back on profile 1, the detail follows its master again.
        pc.profiles.first();
        // A text longer than any name: nothing comes at or after it; the list goes to its end.
        QVERIFY(!pc.clients.locateNearest(QString(120, QLatin1Char('z'))));
        // A failed locateNearest still moves to the list's last row. That row is a 'smith' row,
        // since SMITH sorts after every NAMENN in upper case.
        QVERIFY(pc.clients.isLastRow());
        QCOMPARE(pc.clients.text(QStringLiteral("CONTACTLASTNAME")), QStringLiteral("smith"));
    }

    // A read that places the window asks the server for one page: a list of exactly that many rows
    // is not taken to end early, and reading on finds nothing more and no row twice.
    void aFoldedListOfExactlyOnePageReadsOnToItsEnds()
    {
        Fixture f;
        ProfileClients pc(*f.session, 240);
        pc.open();
        Dataset &ds = pc.clients;
        QCOMPARE(ds.rowCount(), 240);
        // fetchMore returns how many rows it added; 0 means nothing lay beyond the full page.
        QCOMPARE(ds.fetchMore(), 0);
        QVERIFY(ds.atEnd());
        ds.last();
        QCOMPARE(ds.rowCount(), 240);
        QCOMPARE(ds.fetchBefore(), 0);
        QVERIFY(ds.atStart());
        const QStringList keys = windowKeys(ds);
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), 240);
    }

    // The window finds each of its rows by its bookmark however it grew or changed.
    void bookmarksFindTheirRowsAsTheWindowChanges()
    {
        Fixture f;
        // A page of 5 and three rounds of reading 5 each way build a window from several separate
        // reads.
        auto ds = clients(*f.session, 5);
        ds->open();
        ds->locateNearest(QStringLiteral("name3"));
        for (int i = 0; i < 3; ++i) {
            ds->fetchBefore(5);
            ds->fetchMore(5);
        }
        // For every row in the window, the bookmark taken from the row maps back to the same
        // index.
        auto everyRowFound = [&] {
            for (int i = 0; i < ds->rowCount(); ++i)
                QCOMPARE(ds->rowOfBookmark(ds->bookmarkAt(i)), i);
        };
        everyRowFound();
        // An inserted row takes the current position, 4, and shifts the rows after it; cancel()
        // removes it and the indexes shift back.
        ds->setCurrentRow(4);
        ds->insert();
        QCOMPARE(ds->currentRow(), 4);
        ds->cancel();
        everyRowFound();
        // Deleting row 3 moves every later row up by one, and its old bookmark then maps to -1.
        const Dataset::Bookmark gone = ds->bookmarkAt(3);
        ds->setCurrentRow(3);
        ds->deleteRow();
        everyRowFound();
        QCOMPARE(ds->rowOfBookmark(gone), -1);
        const Dataset::Bookmark kept = ds->bookmarkAt(7);
        // The PROF_NUM part given as the text "1" still finds the row, so keys are matched by
        // value rather than by type. A bookmark missing its second key part matches no row.
        QCOMPARE(ds->rowOfBookmark({QStringLiteral("1"), kept[1]}), 7); // the key as text finds it too
        QCOMPARE(ds->rowOfBookmark({1}), -1);
        // locate() by the key column lands on the same index that rowOfBookmark reported.
        QVERIFY(ds->locate(QStringLiteral("AUTOCLIENTNO"), kept[1]));
        QCOMPARE(ds->currentRow(), 7);
    }

    void locateNearestPositionsOnTheFirstMatchIgnoringCase()
    {
        Fixture f;
        auto ds = clients(*f.session);
        ds->open();
        // The criterion is lower case and partial, yet it finds 'smith', because the ordering
        // compares UPPER values.
        QVERIFY(ds->locateNearest(QStringLiteral("smi")));
        QCOMPARE(ds->text(QStringLiteral("CONTACTLASTNAME")), QStringLiteral("smith"));
        // Rows read before it have smaller surnames, or the same one (equal values have no order
        // among themselves).
        while (ds->canFetchBefore())
            ds->fetchBefore();
        // After reading back to the start, the rows before the current one are checked against the
        // sought text.
        const int lastCol = ds->columnIndex("CONTACTLASTNAME");
        for (int row = 0; row < ds->currentRow(); ++row) {
            const QString before = ds->valueAt(row, lastCol).toString().toUpper();
            QVERIFY(before < QStringLiteral("SMI") || before == QStringLiteral("SMITH"));
        }
        // The first row reads NAME01, below 'SMI', so rows before the located one really were read
        // back.
        QVERIFY(ds->valueAt(0, lastCol).toString().toUpper() < QStringLiteral("SMI"));
        // Nothing begins with the text: the next one after it.
        QVERIFY(ds->locateNearest(QStringLiteral("Name305")));
        QCOMPARE(ds->text(QStringLiteral("CONTACTLASTNAME")), QStringLiteral("Name31"));
    }

    void navigationCrossesPageBoundaries()
    {
        Fixture f;
        // A page of 10: reaching row 25 needs three reads. rowCount may run up to a page ahead of
        // the current row, hence the range 26 to 30.
        auto ds = clients(*f.session, 10);
        ds->open();
        for (int i = 0; i < 25; ++i)
            ds->next();
        QCOMPARE(ds->currentRow(), 25);
        QVERIFY(ds->rowCount() >= 26 && ds->rowCount() <= 30);
        ds->last();
        QVERIFY(ds->isLastRow());
        const QString lastKey = ds->text(QStringLiteral("AUTOCLIENTNO"));
        // The last row in upper-case order is a 'smith' row.
        QCOMPARE(ds->text(QStringLiteral("CONTACTLASTNAME")), QStringLiteral("smith"));
        ds->prior();
        QVERIFY(ds->text(QStringLiteral("AUTOCLIENTNO")) != lastKey);
        ds->first();
        QVERIFY(ds->isFirstRow());
    }

    void refreshKeepsTheCurrentRowElseItsPosition()
    {
        Fixture f;
        auto ds = clients(*f.session, 10);
        ds->open();
        // The sixth row of the first window is made current, and its bookmark is kept for
        // comparison after the refresh.
        ds->setCurrentRow(5);
        const Dataset::Bookmark bm = ds->bookmark();
        // Another connection adds a row sorting first: the current client stays current.
        f.tdb.exec("INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME) VALUES (1, 'A0001', 'Aaron')");
        // 'Aaron' sorts before every row, so after the refresh the same client is current one
        // index further on, at 6.
        ds->refresh();
        QCOMPARE(ds->bookmark(), bm);
        QCOMPARE(ds->currentRow(), 6);
        // A row posted beyond the rows read stays current after the refresh.
        ds->insert();
        ds->setValue("PROF_NUM", 1);
        ds->setValue("AUTOCLIENTNO", "Z0001");
        ds->setValue("CONTACTLASTNAME", "Zz");
        ds->post();
        const Dataset::Bookmark posted = ds->bookmark();
        ds->refresh();
        QCOMPARE(ds->bookmark(), posted);
        QCOMPARE(ds->text("CONTACTLASTNAME"), QStringLiteral("Zz"));
        QVERIFY(ds->atEnd() || ds->isLastRow());
        // After the refresh the window sits at the end, around the posted row, so reaching bm
        // places a new window around it.
        QVERIFY(ds->gotoBookmark(bm)); // outside the rows read: a window at its place
        QCOMPARE(ds->bookmark(), bm);
        ds->first();
        // From a window read from the start, bm is back at index 6.
        QVERIFY(ds->gotoBookmark(bm));
        QCOMPARE(ds->currentRow(), 6);
        // ... and when the current row is gone, the same position.
        f.tdb.exec(
            QStringLiteral("DELETE FROM CLIENTS WHERE PROF_NUM = 1 AND AUTOCLIENTNO = '%1'").arg(bm[1].toString()));
        ds->refresh();
        QCOMPARE(ds->currentRow(), 6);
        QVERIFY(ds->bookmark() != bm);
    }

    void aPostedRowIsFoundInItsPlaceByTheRefresh_data()
    {
        // "=" in lastName stands for the surname of the last row read, and an empty company means
        // NULL; the test turns both into real values.
        QTest::addColumn<bool>("folded");
        QTest::addColumn<QString>("ordering");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QString>("lastName"); // "=": the name of the last row read
        QTest::addColumn<QString>("company");  // empty: NULL
        QTest::newRow("name after the rows read") << false << "Last Name" << false << "Zz"
                                                  << "Co";
        QTest::newRow("name of the last row read") << false << "Last Name" << false << "="
                                                   << "Co";
        QTest::newRow("name among the rows read") << false << "Last Name" << false << "Aa"
                                                  << "Co";
        QTest::newRow("company after the rows read") << false << "COMPANY" << false << "Zz"
                                                     << "Zz Co";
        QTest::newRow("no company, descending") << false << "COMPANY" << true << "Zz"
                                                << "";
        QTest::newRow("folded: name after the rows read") << true << "Last Name" << false << "Zz"
                                                          << "Co";
        QTest::newRow("folded: name of the last row read") << true << "Last Name" << false << "="
                                                           << "Co";
        QTest::newRow("folded: name first, descending") << true << "Last Name" << true << "Aa"
                                                        << "Co";
    }

    // Wherever the posted row sorts, before, among or after the rows read, the refresh keeps it
    // current, and the list read on from there holds every row once, in the server's order.
    void aPostedRowIsFoundInItsPlaceByTheRefresh()
    {
        QFETCH(bool, folded);
        QFETCH(QString, ordering);
        QFETCH(bool, descending);
        QFETCH(QString, lastName);
        QFETCH(QString, company);
        Fixture f;
        // Both a folded detail list and a plain list are built, but only the one chosen by the row
        // is opened and used.
        ProfileClients pc(*f.session, 7);
        std::unique_ptr<Dataset> plain = clients(*f.session, 7);
        Dataset &ds = folded ? pc.clients : *plain;
        ds.setOrdering(ordering, descending);
        if (folded)
            pc.open();
        else
            ds.open();
        QVERIFY(!ds.atEnd());
        // With a page of 7, "=" takes the surname at window index 6, so the posted row ties with
        // the edge of the window.
        const QString name =
            lastName == "=" ? ds.valueAt(ds.rowCount() - 1, ds.columnIndex("CONTACTLASTNAME")).toString() : lastName;
        // The new row is inserted at index 2 wherever it sorts; only the refresh moves it to its
        // sorted place.
        ds.setCurrentRow(2);
        ds.insert();
        ds.setValue("PROF_NUM", 1);
        ds.setValue("AUTOCLIENTNO", "P0001");
        ds.setValue("CONTACTLASTNAME", name);
        // An empty company string becomes a null QVariant, so the row carries a NULL company.
        ds.setValue("COMPANY", company.isEmpty() ? QVariant() : QVariant(company));
        ds.post();
        const Dataset::Bookmark posted = ds.bookmark();
        // The refresh must re-place the window around the posted row's sorted position, whether
        // that is before, among or after the rows first read.
        ds.refresh();
        QCOMPARE(ds.bookmark(), posted);
        QCOMPARE(ds.text("CONTACTLASTNAME"), name);
        growBothWays(ds, 5);
        QCOMPARE(ds.bookmark(), posted);
        const QString expr = ordering == "COMPANY" ? "UPPER(COMPANY)" : "UPPER(CONTACTLASTNAME)";
        // The reference is the plain server order, compared by values only, since ties leave the
        // key order open.
        const QStringList all = serverOrder(f.att, expr + (descending ? " DESC" : ""));
        const QStringList got = windowKeys(ds);
        QCOMPARE(got.size(), all.size());
        QCOMPARE(QSet<QString>(got.begin(), got.end()).size(), all.size());
        QCOMPARE(orderValuesOf(got, f.att, expr), orderValuesOf(all, f.att, expr));
    }

    void orderingByNameAndByColumnTitle()
    {
        Fixture f;
        auto ds = clients(*f.session);
        // Counts orderingChanged signals from the start, before open().
        QSignalSpy reordered(ds.get(), &Dataset::orderingChanged);
        ds->open();
        ds->setCurrentRow(3);
        const Dataset::Bookmark bm = ds->bookmark();
        // orderByColumn picks the ordering tied to the column, ascending the first time, and keeps
        // the current row current.
        QVERIFY(ds->orderByColumn(QStringLiteral("AUTOCLIENTNO")));
        QCOMPARE(ds->ordering(), QStringLiteral("AUTOCLIENTNO"));
        QVERIFY(!ds->orderingDescending());
        QCOMPARE(ds->bookmark(), bm); // the current row stays current
        // The same column a second time flips the direction to descending, so the first row is
        // C0239, the highest code.
        QVERIFY(ds->orderByColumn(QStringLiteral("AUTOCLIENTNO")));
        QVERIFY(ds->orderingDescending());
        ds->first();
        QCOMPARE(ds->text(QStringLiteral("AUTOCLIENTNO")), QStringLiteral("C0239"));
        // CITY has no ordering: the call returns false and emits nothing.
        QVERIFY(!ds->orderByColumn(QStringLiteral("CITY")));
        ds->setOrdering(QString()); // the statement's own order
        ds->first();
        QCOMPARE(ds->text(QStringLiteral("CONTACTLASTNAME")).toUpper(), QStringLiteral("NAME01"));
        // Three signals: the two successful orderByColumn calls and the setOrdering call; the
        // refused CITY adds none.
        QCOMPARE(reordered.count(), 3);
    }

    void searchModeFiltersByExample_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("criterion");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("exact, ignoring case") << "CONTACTLASTNAME"
                                              << "SMITH" << qint64(80);
        // "name0*" and "Name0?" select the same rows, since the number is always two digits: 24 of
        // them.
        QTest::newRow("prefix wildcard") << "CONTACTLASTNAME"
                                         << "name0*" << qint64(24);
        QTest::newRow("single-character wildcard") << "CONTACTLASTNAME"
                                                   << "Name0?" << qint64(24);
        QTest::newRow("case-sensitive column") << "CONTACTFIRSTNAME"
                                               << "first1" << qint64(0);
        // The exact match "First1" does not take First10 to First19, so one row matches; "first1"
        // matches none on this case-sensitive column.
        QTest::newRow("exact on a case-sensitive column") << "CONTACTFIRSTNAME"
                                                          << "First1" << qint64(1);
        QTest::newRow("range") << "AUTOCLIENTNO"
                               << "C0010..C0019" << qint64(10);
        QTest::newRow("comparison") << "AUTOCLIENTNO"
                                    << ">=C0230" << qint64(10);
        QTest::newRow("empty") << "COMPANY"
                               << "=" << qint64(48);
        QTest::newRow("not empty") << "COMPANY"
                                   << "<>" << qint64(192);
        QTest::newRow("a quote is just text") << "CONTACTLASTNAME"
                                              << "O'Brien" << qint64(0);
        // Texts longer than the column (VARCHAR(50)) are criteria like any other.
        QTest::newRow("longer than the column")
            << "CONTACTLASTNAME" << QStringLiteral("smith").append(QString(60, 'x')) << qint64(0);
        QTest::newRow("longer wildcard") << "CONTACTLASTNAME" << QStringLiteral("*").append(QString(60, 'x'))
                                         << qint64(0);
        QTest::newRow("longer comparison")
            << "CONTACTLASTNAME" << QStringLiteral("<name").append(QString(60, 'z')) << qint64(160);
    }

    void searchModeFiltersByExample()
    {
        QFETCH(QString, column);
        QFETCH(QString, criterion);
        QFETCH(qint64, expected);
        Fixture f;
        auto ds = clients(*f.session);
        ds->open();
        ds->enterSearch();
        QCOMPARE(ds->state(), Dataset::State::Search);
        // In Search state setValue stores a criterion instead of changing a row; post() applies
        // the criteria and returns to Browse.
        ds->setValue(column, criterion); // boxes bound to the dataset take criteria
        ds->post();
        QCOMPARE(ds->state(), Dataset::State::Browse);
        QCOMPARE(ds->recordCount(), expected);
        // Reset: search mode, clear, apply.
        ds->enterSearch();
        // clearCriteria() followed by post() removes the filter, and all 240 rows count again.
        ds->clearCriteria();
        ds->post();
        QCOMPARE(ds->recordCount(), 240);
    }

    void searchCancelLeavesTheListAsItWas()
    {
        Fixture f;
        auto ds = clients(*f.session);
        ds->open();
        ds->enterSearch();
        // The criterion is set but never applied: cancel() discards it, and the list stays
        // unfiltered.
        ds->setCriterion(QStringLiteral("CONTACTLASTNAME"), QStringLiteral("smith"));
        ds->cancel();
        QCOMPARE(ds->recordCount(), 240);
        QVERIFY(!ds->isFiltered());
        ds->enterSearch();
        // A criterion on a column the dataset lacks is ignored without an error, while the valid
        // one still applies.
        ds->setCriterion(QStringLiteral("ENTRYDATE"), QStringLiteral("x")); // no such column: ignored
        ds->setCriterion(QStringLiteral("AUTOCLIENTNO"), QStringLiteral("C0001"));
        ds->post();
        // Exactly one row: profile 2's C0001 is outside the statement's WHERE clause.
        QCOMPARE(ds->recordCount(), 1);
    }

    void malformedCriterionKeepsSearchMode()
    {
        Fixture f;
        auto ds = std::make_unique<Dataset>(*f.session, QStringLiteral("Profiles"));
        ds->setSql(QStringLiteral("SELECT * FROM PROFILES ORDER BY PROF_NUM"));
        ds->setKeyColumns({QStringLiteral("PROF_NUM")});
        ds->open();
        ds->enterSearch();
        // A non-number on an integer column makes post() throw AppError. The dataset stays in
        // Search state so the criterion can be corrected.
        ds->setCriterion(QStringLiteral("PROF_NUM"), QStringLiteral("abc"));
        QVERIFY_THROWS_EXCEPTION(AppError, ds->post());
        QCOMPARE(ds->state(), Dataset::State::Search);
        ds->setCriterion(QStringLiteral("PROF_NUM"), QStringLiteral(">1"));
        ds->post();
        // '>1' leaves profile 2 alone, since this fixture seeds only profiles 1 and 2.
        QCOMPARE(ds->recordCount(), 1);
    }

    // A search that cannot run leaves search mode, the criteria and the list as they were.
    void aRefusedSearchChangesNothing()
    {
        Fixture f;
        auto ds = clients(*f.session);
        ds->open();
        ds->enterSearch();
        ds->setCriterion(QStringLiteral("CONTACTLASTNAME"), QStringLiteral("smith"));
        ds->post();
        // The applied 'smith' search gives 80 rows; it is the state that the refused search must
        // leave untouched.
        QCOMPARE(ds->recordCount(), 80);
        ds->enterSearch();
        // Thirty literal percent signs after a wildcard: a pattern too long for the column's parameter.
        const QString refused = QStringLiteral("*") + QString(30, '%');
        ds->setCriterion(QStringLiteral("CONTACTLASTNAME"), refused);
        QVERIFY_THROWS_EXCEPTION(AppError, ds->post());
        QCOMPARE(ds->state(), Dataset::State::Search);
        // The refused text stays as the pending criterion, so it can still be edited.
        QCOMPARE(ds->criterion(QStringLiteral("CONTACTLASTNAME")), refused);
        ds->cancel();
        // cancel() restores the criterion that was last applied, not an empty one.
        QCOMPARE(ds->criterion(QStringLiteral("CONTACTLASTNAME")), QStringLiteral("smith"));
        ds->refresh();
        // The refresh keeps the earlier filter, so the count is still 80.
        QCOMPARE(ds->recordCount(), 80);
    }

    void masterDetailFollowsTheMasterUnderScrolling()
    {
        Fixture f;
        // Profile 1 has two dockets for C0001 and one for C0002. The one for profile 2's C0001
        // must never show, which the PROF_NUM link ensures.
        f.tdb.exec("INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED) VALUES (1, 'C0001', 'D-1', "
                   "'2024-01-01');\n"
                   "INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED) VALUES (1, 'C0001', 'D-2', "
                   "'2024-01-02');\n"
                   "INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED) VALUES (1, 'C0002', 'D-1', "
                   "'2024-01-03');\n"
                   "INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED) VALUES (2, 'C0001', 'D-9', "
                   "'2024-01-03')");
        auto master = clients(*f.session, 5);
        // Ordering by code brings C0001 and C0002 near the start, among the first pages read.
        master->setOrdering(QStringLiteral("AUTOCLIENTNO"));
        Dataset detail(*f.session, QStringLiteral("WorkDocket"));
        detail.setSql(QStringLiteral("SELECT * FROM INVOICE ORDER BY INVOICEID"));
        detail.setKeyColumns({"PROF_NUM", "INVOICEID", "AUTOCLIENTNO"});
        // Both the client code and the profile link the detail to its master, so a detail row must
        // match on both.
        detail.setMaster(master.get(), {{"AUTOCLIENTNO", "AUTOCLIENTNO"}, {"PROF_NUM", "PROF_NUM"}});
        detail.open(); // before its master: empty
        QCOMPARE(detail.rowCount(), 0);
        master->open();
        // Scroll through many clients, forwards, backwards and by jumps: the detail always shows
        // exactly the current client's dockets, with its first row current.
        auto check = [&] {
            const QString client = master->text("AUTOCLIENTNO");
            db::Transaction tra(f.att, db::Isolation::ReadCommitted);
            const qint64 expected =
                db::selectValue(tra, "SELECT COUNT(*) FROM INVOICE WHERE PROF_NUM = 1 AND AUTOCLIENTNO = :C",
                                {{"C", client}})
                    .toLongLong();
            QCOMPARE(qint64(detail.rowCount()), expected);
            for (int i = 0; i < detail.rowCount(); ++i)
                QCOMPARE(detail.valueAt(i, detail.columnIndex("AUTOCLIENTNO")).toString(), client);
            QCOMPARE(detail.currentRow(), expected ? 0 : -1);
        };
        // With a master page of 5, twelve steps forward and back cross page edges in both
        // directions.
        for (int i = 0; i < 12; ++i) {
            master->next();
            check();
        }
        for (int i = 0; i < 12; ++i) {
            master->prior();
            check();
        }
        master->last();
        check();
        master->locate("AUTOCLIENTNO", "C0001");
        check();
        QCOMPARE(detail.rowCount(), 2);
        master->locateNearest("C0002");
        check();
        QCOMPARE(detail.rowCount(), 1);
        // A new detail row takes the link columns from the master.
        master->locate("AUTOCLIENTNO", "C0001");
        // A new detail row is filled from the master's current row: AUTOCLIENTNO C0001 and
        // PROF_NUM 1.
        detail.insert();
        QCOMPARE(detail.text("AUTOCLIENTNO"), QStringLiteral("C0001"));
        QCOMPARE(detail.value("PROF_NUM").toInt(), 1);
        detail.cancel();
        // A master in insert mode has no details.
        master->insert();
        QCOMPARE(detail.rowCount(), 0);
        master->cancel();
        QCOMPARE(detail.rowCount(), 2);
    }

    void postedRowIsReadBackInPlace()
    {
        Fixture f;
        f.tdb.exec("INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED) VALUES (1, 'C0001', 'D-1', "
                   "'2024-01-01')");
        Dataset ds(*f.session, QStringLiteral("WTimeEntry"));
        ds.setSql(QStringLiteral("SELECT * FROM TIMEENTRIES WHERE INVOICEID = 'D-1' ORDER BY ENTRYDATE, ENTRYNUMBER"));
        ds.setKeyColumns({"ENTRYNUMBER"});
        // The generator fills ENTRYNUMBER at insert(), so the key is above 0 before post(). TIMEW
        // and BILLED get their defaults at the same point.
        ds.setGenerator("ENTRYNUMBER", "G$_ENTRYNUMBER");
        ds.setDefault("TIMEW", 1);
        ds.setDefault("BILLED", QStringLiteral("False"));
        ds.open();
        // The spy starts after open(), so it counts only the edit cycle below.
        QSignalSpy stateSpy(&ds, &Dataset::stateChanged);
        ds.insert();
        QCOMPARE(ds.state(), Dataset::State::Insert);
        QVERIFY(ds.value("ENTRYNUMBER").toInt() > 0);
        ds.setValue("PROF_NUM", 1);
        ds.setValue("AUTOCLIENTNO", "C0001");
        ds.setValue("INVOICEID", "D-1");
        ds.setValue("ENTRYDATE", QDate(2024, 2, 1));
        ds.setValue("WORKTYPE", "Court");
        // Numbers are given as text and converted to the column types when set.
        ds.setValue("HOURLYCOST", "33.33");
        ds.setValue("TIMEW", "1.5");
        ds.post();
        QCOMPARE(ds.state(), Dataset::State::Browse);
        QCOMPARE(ds.currentRow(), 0);
        // COSTS is computed by the server and read back on post: 33.33 × 1.5 = 49.995 comes back
        // as 50.00, and after the edit 33.33 × 2 = 66.66.
        QCOMPARE(ds.value("COSTS").value<db::Decimal>(), db::Decimal::fromCents(5000)); // computed by the server
        // Edit, post: read back again.
        ds.edit();
        ds.setValue("TIMEW", "2");
        ds.post();
        QCOMPARE(ds.value("COSTS").value<db::Decimal>(), db::Decimal::fromCents(6666));
        // Cancel restores the row.
        ds.edit();
        ds.setValue("WORKTYPE", "Other");
        ds.cancel();
        QCOMPARE(ds.text("WORKTYPE"), QStringLiteral("Court"));
        // At least six state changes: Insert, Browse, Edit, Browse, Edit, Browse.
        QVERIFY(stateSpy.count() >= 6);
        // Delete.
        ds.deleteRow();
        QCOMPARE(ds.rowCount(), 0);
        QCOMPARE(ds.recordCount(), 0);
    }

    void aSecondEditorFailsAtOnceAndNothingIsLost()
    {
        Fixture f;
        // A second attachment and session act as another user on the same database.
        db::Attachment other;
        other.setErrorTranslator(translateDocketError);
        other.connect(f.tdb.sysdba());
        DataSession otherSession(other);
        auto mine = clients(*f.session);
        auto theirs = clients(otherSession);
        mine->open();
        theirs->open();
        // Both lists open on the same first row, so the two edits below contend for one record.
        QCOMPARE(mine->bookmark(), theirs->bookmark());

        mine->edit();
        try {
            // The second edit throws at once, with the translated lockConflict text, instead of
            // waiting for the lock; theirs stays in Browse.
            theirs->edit();
            QFAIL("the second edit succeeded");
        } catch (const db::Error &e) {
            QCOMPARE(e.text(), DocketErrors::lockConflict);
        }
        QCOMPARE(theirs->state(), Dataset::State::Browse);
        mine->setValue("CITY", "Ottawa");
        // Posting releases the lock, and the other user's edit then shows the posted city.
        mine->post();
        // The lock is gone with the post: the other user edits the posted values.
        theirs->edit();
        QCOMPARE(theirs->text("CITY"), QStringLiteral("Ottawa"));
        theirs->setValue("PHONENUMBER", "555-0101");
        theirs->post();
        // The refresh picks up the phone number the other connection posted.
        mine->refresh();
        QCOMPARE(mine->text("CITY"), QStringLiteral("Ottawa"));
        QCOMPARE(mine->text("PHONENUMBER"), QStringLiteral("555-0101"));
        // Cancel releases the lock too; a delete of a locked row fails with the same text.
        mine->edit();
        // While mine edits the row, their delete throws db::Error; cancel() then frees the row for
        // their edit.
        QVERIFY_THROWS_EXCEPTION(db::Error, theirs->deleteRow());
        mine->cancel();
        theirs->edit();
        theirs->cancel();
    }

    void aProfileLockUsesItsOwnText()
    {
        Fixture f;
        db::Attachment other;
        other.setErrorTranslator(translateDocketError);
        other.connect(f.tdb.sysdba());
        DataSession otherSession(other);
        auto make = [](DataSession &s) {
            auto ds = std::make_unique<Dataset>(s, QStringLiteral("OfficeInfo"));
            ds->setSql(QStringLiteral("SELECT * FROM PROFILES ORDER BY PROF_NUM"));
            ds->setKeyColumns({QStringLiteral("PROF_NUM")});
            // A translator set on the dataset gives lock conflicts on profiles the
            // profileLockConflict text instead of the docket text.
            ds->setErrorTranslator(translateProfileError);
            return ds;
        };
        auto mine = make(*f.session), theirs = make(otherSession);
        mine->open();
        theirs->open();
        mine->edit();
        try {
            theirs->edit();
            QFAIL("the second edit succeeded");
        } catch (const db::Error &e) {
            QCOMPARE(e.text(), DocketErrors::profileLockConflict);
        }
    }

    void numbersMustFitTheirColumn_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("fits");
        // Each row names a column of the NUMBERS table, a value given as a number, as typed text
        // or as a Decimal, and whether it fits. The BOUNDED rows test a limit set on the dataset
        // rather than by the column type.
        QTest::newRow("smallint above") << "S" << QVariant(32768) << false;
        QTest::newRow("smallint below, typed") << "S" << QVariant("-32769") << false;
        QTest::newRow("smallint largest") << "S" << QVariant(32767) << true;
        QTest::newRow("integer 2^32 + 6") << "I" << QVariant(qint64(4294967302)) << false;
        QTest::newRow("integer 2^31, typed") << "I" << QVariant("2147483648") << false;
        QTest::newRow("integer smallest, typed") << "I" << QVariant("-2147483648") << true;
        QTest::newRow("bigint beyond 64 bits, typed") << "B" << QVariant("9223372036854775808") << false;
        QTest::newRow("numeric(9,2) beyond 32 bits") << "N92" << QVariant("21474836.48") << false;
        QTest::newRow("numeric(9,2) largest") << "N92" << QVariant("21474836.47") << true;
        QTest::newRow("numeric(4,1) beyond 16 bits") << "N41" << QVariant("3276.8") << false;
        QTest::newRow("numeric(18,2) beyond 64 bits, typed") << "N182" << QVariant("92233720368547759") << false;
        QTest::newRow("numeric(18,2) beyond 64 bits, decimal")
            << "N182" << QVariant::fromValue(db::Decimal(92233720368547759, 0)) << false;
        QTest::newRow("numeric(18,2) beyond 64 bits, double") << "N182" << QVariant(1e17) << false;
        QTest::newRow("numeric(18,2) largest") << "N182" << QVariant("92233720368547758.07") << true;
        QTest::newRow("above the program's bound") << "BOUNDED" << QVariant("1000000.01") << false;
        QTest::newRow("at the program's bound") << "BOUNDED" << QVariant("1000000.00") << true;
    }

    // A number that does not fit its column is refused when it is set, naming the field, and
    // nothing reaches the server; one that fits is stored exactly.
    void numbersMustFitTheirColumn()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(bool, fits);
        Fixture f;
        // One column per numeric type and scale, plus BOUNDED, whose limit the dataset enforces.
        f.tdb.exec("CREATE TABLE NUMBERS (ID INTEGER NOT NULL PRIMARY KEY, S SMALLINT, I INTEGER, B BIGINT, "
                   "N92 NUMERIC(9,2), N41 NUMERIC(4,1), N182 NUMERIC(18,2), BOUNDED NUMERIC(18,2))");
        Dataset ds(*f.session, QStringLiteral("Numbers"));
        ds.setSql(QStringLiteral("SELECT * FROM NUMBERS ORDER BY ID"));
        ds.setKeyColumns({"ID"});
        ds.define(column).label = QStringLiteral("The Label");
        // fromCents(100000000) is 1000000.00, the largest value BOUNDED accepts.
        ds.define("BOUNDED").maximum = db::Decimal::fromCents(100000000);
        ds.open();
        ds.insert();
        ds.setValue("ID", 1);
        if (fits) {
            ds.setValue(column, value);
        } else {
            try {
                // A refused value throws AppError when it is set, and the message names the field
                // by its label in quotes.
                ds.setValue(column, value);
                QFAIL("an out-of-range value was accepted");
            } catch (const AppError &e) {
                QVERIFY2(e.message().contains(QLatin1String("\"The Label\"")), qPrintable(e.message()));
                QVERIFY2(e.message().contains(QLatin1String("out of range")), qPrintable(e.message()));
            }
            QVERIFY(ds.isNull(column)); // the row keeps what it had
        }
        // ID 1 is posted either way; a refused column stays NULL on the server.
        ds.post();
        db::Transaction tra(f.att, db::Isolation::ReadCommitted);
        // Casting to VARCHAR reads the stored value as exact decimal text, which is then compared
        // with the value as typed.
        const QVariant stored = db::selectValue(
            tra, QStringLiteral("SELECT CAST(%1 AS VARCHAR(30)) FROM NUMBERS WHERE ID = 1").arg(column));
        if (fits) {
            bool ok = false;
            const db::Decimal typed = db::Decimal::fromString(value.toString(), &ok);
            QVERIFY(ok);
            QCOMPARE(db::Decimal::fromString(stored.toString()), typed);
        } else {
            QVERIFY(stored.isNull());
        }
    }

    // The row is committed before it is read back: a failing read-back leaves it saved and the
    // dataset browsing it, so that posting again stores nothing twice.
    void aFailedReadBackLeavesTheSavedRowBrowsed()
    {
        Fixture f;
        // INVERSE is 1 / (V - 5), so reading the row with V = 5 divides by zero; the insert
        // succeeds, but the read-back fails.
        f.tdb.exec(
            "CREATE TABLE FRAGILE (ID INTEGER NOT NULL PRIMARY KEY, V INTEGER, INVERSE COMPUTED BY (1 / (V - 5)))");
        Dataset ds(*f.session, QStringLiteral("Fragile"));
        ds.setSql(QStringLiteral("SELECT * FROM FRAGILE ORDER BY ID"));
        ds.setKeyColumns({"ID"});
        ds.open();
        ds.insert();
        ds.setValue("ID", 1);
        ds.setValue("V", 5); // the computed column cannot be read for this row
        try {
            ds.post();
            QFAIL("the read-back did not fail");
        } catch (const AppError &e) {
            QVERIFY2(e.message().startsWith(QLatin1String("The record was saved, but it could not be read back")),
                     qPrintable(e.message()));
        }
        // The row was saved, so the dataset is browsing it rather than still inserting it.
        QCOMPARE(ds.state(), Dataset::State::Browse);
        QCOMPARE(ds.value("ID").toInt(), 1);
        QCOMPARE(ds.value("V").toInt(), 5);
        // The second post() finds nothing to store, and the server still holds one row.
        ds.post(); // nothing to post
        db::Transaction tra(f.att, db::Isolation::ReadCommitted);
        QCOMPARE(db::selectValue(tra, QStringLiteral("SELECT COUNT(*) FROM FRAGILE")).toInt(), 1);
    }

    // Rows are held packed: every type comes back as the client layer reads it from the server,
    // after reading, after a post, and when a row is packed from edited values.
    void everyTypeComesBackAsTheServerSentIt()
    {
        Fixture f;
        // Row 1 fills every type, row 2 is all NULL but the key, and row 3 holds empty strings,
        // zero and FALSE, so an empty value is told apart from NULL.
        f.tdb.exec("CREATE TABLE ALLTYPES (ID INTEGER NOT NULL PRIMARY KEY, S SMALLINT, I INTEGER, B BIGINT, "
                   "N NUMERIC(18,2), N4 NUMERIC(9,4), F FLOAT, D DOUBLE PRECISION, DT DATE, TM TIME, TS TIMESTAMP, "
                   "C CHAR(10), V VARCHAR(40), O CHAR(4) CHARACTER SET OCTETS, BO BOOLEAN, M BLOB SUB_TYPE 1, "
                   "BI BLOB SUB_TYPE 0)");
        f.tdb.exec("INSERT INTO ALLTYPES VALUES (1, -7, 2147483647, -9000000000000, 1234567.89, -3.1416, 1.5, "
                   "2.25e10, '2024-02-29', '13:45:30.123', '1999-12-31 23:59:59', 'ab', 'Zoë über', x'00FF10'"
                   ", TRUE, 'memo text', x'DEADBEEF');\n"
                   "INSERT INTO ALLTYPES (ID) VALUES (2);\n"
                   "INSERT INTO ALLTYPES (ID, C, V, N, BO) VALUES (3, '', '', 0, FALSE)");
        Dataset ds(*f.session, QStringLiteral("AllTypes"));
        ds.setSql(QStringLiteral("SELECT * FROM ALLTYPES ORDER BY ID"));
        ds.setKeyColumns({QStringLiteral("ID")});
        ds.open();
        // Compares every column of every row with what the client layer reads in a fresh
        // transaction; both sides order by ID, so the indexes line up.
        auto compareWithServer = [&] {
            db::Transaction tra(f.att, db::Isolation::ReadCommitted);
            db::Statement st(tra, QStringLiteral("SELECT * FROM ALLTYPES ORDER BY ID"));
            st.open();
            for (int row = 0; st.fetch(); ++row)
                for (int c = 0; c < st.columnCount(); ++c)
                    QVERIFY2(ds.valueAt(row, c) == st.value(c),
                             qPrintable(QStringLiteral("row %1 column %2").arg(row).arg(st.columns()[size_t(c)].name)));
        };
        QCOMPARE(ds.rowCount(), 3);
        compareWithServer();
        // Edits the all-NULL row (ID 2), then compares again after the post reads it back.
        ds.setCurrentRow(1);
        ds.edit();
        ds.setValue(QStringLiteral("V"), QStringLiteral("now set"));
        ds.setValue(QStringLiteral("N"), QStringLiteral("-0.05"));
        ds.setValue(QStringLiteral("M"), QStringLiteral("a new memo"));
        ds.post();
        compareWithServer();

        // Packing edited values (a post whose row cannot be read back keeps them).
        db::Transaction tra(f.att, db::Isolation::ReadCommitted);
        db::Statement st(tra, QStringLiteral("SELECT * FROM ALLTYPES WHERE ID = 1"));
        // The layout is built from the statement's columns, and fromValues packs a row from plain
        // values that value() must return unchanged.
        const RowLayout layout(st.columns());
        st.open();
        QVERIFY(st.fetch());
        QVariantList values;
        for (int c = 0; c < st.columnCount(); ++c)
            values << st.value(c);
        const PackedRow packed = PackedRow::fromValues(layout, values);
        for (int c = 0; c < st.columnCount(); ++c)
            QVERIFY2(packed.value(layout, c) == values[c], qPrintable(st.columns()[size_t(c)].name));
        // A default-built PackedRow reports NULL for a column.
        QVERIFY(PackedRow().isNull(layout, 3));
    }

    // Memo texts shown for many rows are read a block of rows at a time; each row still gets its
    // own text, a NULL stays NULL, and a text too long for the block's statement comes whole.
    void memoTextsOfManyRowsComeWhole()
    {
        Fixture f;
        // Codes whose number is not divisible by 4 get a note, and the rest stay NULL. C0007 first
        // gets a short note, then a 9000-character one, larger than the reads use for shorter
        // notes.
        f.tdb.exec("UPDATE CLIENTS SET NOTES = 'Note of ' || AUTOCLIENTNO WHERE MOD(CAST(SUBSTRING(AUTOCLIENTNO "
                   "FROM 2) AS INTEGER), 4) <> 0;\n"
                   "UPDATE CLIENTS SET NOTES = RPAD('', 9000, 'long ') WHERE AUTOCLIENTNO = 'C0007'");
        // A page of 50 and reading to the end puts all 240 rows in the window, ordered by code.
        auto ds = clients(*f.session, 50);
        ds->setOrdering(QStringLiteral("AUTOCLIENTNO"));
        ds->open();
        while (ds->canFetchMore())
            ds->fetchMore();
        QCOMPARE(ds->rowCount(), 240);
        const int notes = ds->columnIndex(QStringLiteral("NOTES"));
        for (int row = ds->rowCount() - 1; row >= 0; --row) {
            const QString code = ds->valueAt(row, ds->columnIndex(QStringLiteral("AUTOCLIENTNO"))).toString();
            const QVariant text = ds->valueAt(row, notes);
            // C0007 must come whole: 9000 characters starting with the repeated 'long '.
            if (code == QLatin1String("C0007")) {
                QCOMPARE(text.toString().size(), 9000);
                QVERIFY(text.toString().startsWith(QLatin1String("long long")));
            } else if (code.mid(1).toInt() % 4 == 0) {
                QVERIFY(text.isNull());
            } else {
                QCOMPARE(text.toString(), QStringLiteral("Note of ") + code);
            }
        }
    }

    void memoColumnsAreReadWhenAskedFor()
    {
        Fixture f;
        f.tdb.exec("UPDATE CLIENTS SET NOTES = 'A long note' WHERE AUTOCLIENTNO = 'C0003'");
        auto ds = clients(*f.session);
        ds->setOrdering("AUTOCLIENTNO");
        ds->open();
        // The note is read when asked for, on the located row, and again after the post reads the
        // row back.
        QVERIFY(ds->locate("AUTOCLIENTNO", "C0003"));
        QCOMPARE(ds->text("NOTES"), QStringLiteral("A long note"));
        ds->edit();
        ds->setValue("NOTES", "Changed");
        ds->post();
        QCOMPARE(ds->text("NOTES"), QStringLiteral("Changed"));
    }
};

// Runs every test slot of TestDataset with a non-GUI application object.
QTEST_GUILESS_MAIN(TestDataset)
#include "tst_dataset.moc"
