// The conflict check against a real database: the exact search of the fixed statement, the broad
// match with its folded texts and sounds-alike keys kept by the database, and what each row
// matched.
#include "clientsfixture.h"

#include "clients/conflictcheck.h"
#include "clients/conflictresultmodel.h"
#include "clients/frmconflict.h"
#include "clients/simplesearch.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

// Twelve clients, nine in profile 1 and three in profile 2, chosen around the four boxes: surnames
// differing by letter case, accent or sound; phones formatted differently and one held only in a
// cell number; addresses differing by case, blanks and punctuation. EME100000 has an empty
// business number and null home and billing fields, and NON100000 an empty billing address, the
// two cases where an empty box matches.
const char *const seed = R"SQL(
INSERT INTO PROFILES (PROF_NUM, PNAME) VALUES (1, 'Main');
INSERT INTO PROFILES (PROF_NUM, PNAME) VALUES (2, 'Second');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME, PHONENUMBER, BILLINGADDRESS) VALUES (1, 'SMJ100000', 'Smith', 'John', '613-555-0100', '12 Main St');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME) VALUES (1, 'SMT100000', 'Smithers', 'Tom');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME, HOMENUMBER) VALUES (2, 'SMO100000', 'Smith', 'Other', '(613) 555 0199');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME) VALUES (1, 'SMA100000', 'SMITH', 'Al');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME) VALUES (1, 'SMY100000', 'Smyth', 'Yves');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME) VALUES (2, 'SCH100000', 'Schmidt', 'Hans');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME, CELLNUMBER) VALUES (1, 'JOC100000', 'Jones', 'Cy', '613-555-0123');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME, ALTADDRESS) VALUES (1, 'BRB100000', 'Brown', 'Bea', '1 MAIN  ST.');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME, PHONENUMBER, ALTADDRESS) VALUES (1, 'MIM100000', 'Miller', 'Max', '555-0111', 'Main St');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME, BILLINGADDRESS) VALUES (2, 'MUM100000', 'Müller', 'Mia', '3 Côté Street');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME, PHONENUMBER, HOMENUMBER, BILLINGADDRESS) VALUES (1, 'EME100000', 'Empty', 'Em', '', NULL, NULL);
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME, BILLINGADDRESS) VALUES (1, 'NON100000', 'Nobody', 'Ned', '')
)SQL";

// The rows of the conflict grid: "profile:code" and, when asked, what each matched.
QStringList rows(ClientsOffice &o, bool withMatches = false)
{
    auto *panel = o.panel<TDFrmConflict>(&TMainInterface::aqConflictChecker);
    Dataset &q = o.dm.ConflictQuery;
    // Every row is fetched before rowCount is read.
    while (q.canFetchMore())
        q.fetchMore();
    QStringList out;
    for (int r = 0; r < q.rowCount(); ++r) {
        QString row = QString::number(q.valueAt(r, q.columnIndex("PROF_NUM")).toInt()) + ":" +
                      q.valueAt(r, q.columnIndex("AUTOCLIENTNO")).toString();
        // The panel's results model is asked for the text of row r, the same index as in the
        // query.
        if (withMatches)
            row += " " + panel->Results->matchedOn(r);
        out << row;
    }
    return out;
}

// Fills the boxes in the order Last Name, Address, Phone 1, Phone 2; QStringList::value gives an
// empty string past the list's end, so a shorter list leaves the rest empty. The broad match box
// is set before Search is clicked.
void search(ClientsOffice &o, const QStringList &boxes, bool broad)
{
    auto *panel = o.panel<TDFrmConflict>(&TMainInterface::aqConflictChecker);
    panel->LastName->setText(boxes.value(0));
    panel->Address->setText(boxes.value(1));
    panel->Phone1->setText(boxes.value(2));
    panel->Phone2->setText(boxes.value(3));
    panel->BroadMatch->setChecked(broad);
    panel->Search->click();
}

// Clients with texts that test the trigram index: letter case, accents, quotes, % and _, texts of
// one to three characters, empty and NULL fields, an address longer than the index covers; then
// one client edited, one given a new code and one deleted, all by plain SQL.
const char *const gramSeed = R"SQL(
INSERT INTO PROFILES (PROF_NUM, PNAME) VALUES (1, 'Main');
INSERT INTO PROFILES (PROF_NUM, PNAME) VALUES (2, 'Second');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME, PHONENUMBER, HOMENUMBER, CITY, INTERNALCLIENTNO, BILLINGADDRESS) VALUES (1, 'MCD100000', 'McDonald', 'Ann', '613-555-0100', '', 'Ottawa', 'A_1', '12 Main St');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME, PHONENUMBER, CITY, INTERNALCLIENTNO) VALUES (2, 'MCD200000', 'MCDONALD', 'Bo', '(613) 555 0199', 'OTTAWA', 'AB1');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME, HOMENUMBER, ALTADDRESS) VALUES (1, 'MCD300000', 'mcdonald', 'Cy', '555-0111', '1 MAIN  ST.');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME, BILLINGADDRESS) VALUES (1, 'COT100000', 'Côté', 'Dé', '3 Côté Street');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME, BILLINGADDRESS) VALUES (1, 'COT200000', 'COTE', 'Ed', '');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME, INTERNALCLIENTNO) VALUES (1, 'ONE100000', 'O''Neil', 'Fay', '50%off');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME, PHONENUMBER) VALUES (1, 'SMJ100000', 'Smith_Jones', 'Gus', '');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME) VALUES (1, 'LIX100000', 'Li', 'X');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME) VALUES (2, 'LEE100000', 'Lee', 'Hu');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME) VALUES (1, 'EMP100000', '', NULL);
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME, CITY) VALUES (1, 'CHW100000', '陈', '伟', '北京市');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, BILLINGADDRESS) VALUES (1, 'LON100000', 'Long', RPAD('', 1500, 'x') || ' 9 Main St');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, PHONENUMBER) VALUES (1, 'OLD100000', 'Oldname', '819-555-0123');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, PHONENUMBER) VALUES (1, 'KEY100000', 'Keyman', '819-555-0124');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, PHONENUMBER) VALUES (1, 'DEL100000', 'Deleted', '819-555-0125');
UPDATE CLIENTS SET CONTACTLASTNAME = 'Newname', CITY = 'Hull' WHERE AUTOCLIENTNO = 'OLD100000';
UPDATE CLIENTS SET AUTOCLIENTNO = 'KEY200000' WHERE AUTOCLIENTNO = 'KEY100000';
DELETE FROM CLIENTS WHERE AUTOCLIENTNO = 'DEL100000'
)SQL";

// Every row of a dataset: "profile:code surname" (and the broad match's flags), in its order;
// clients of one surname, in no particular order, are listed by code.
QStringList allRows(Dataset &q)
{
    while (q.canFetchMore())
        q.fetchMore();
    // Consecutive rows of one surname form a group; each group is sorted and the groups keep their
    // order. Two results therefore compare equal only if they order surnames alike, whatever order
    // the database chose within one surname.
    QList<QStringList> groups;
    QString lastSurname;
    for (int r = 0; r < q.rowCount(); ++r) {
        const QString surname = q.valueAt(r, q.columnIndex("CONTACTLASTNAME")).toString();
        QString row = QString::number(q.valueAt(r, q.columnIndex("PROF_NUM")).toInt()) + ":" +
                      q.valueAt(r, q.columnIndex("AUTOCLIENTNO")).toString() + " " + surname;
        // Flag columns are added only when the dataset has them, as the broad statements do;
        // columnIndex is negative for a missing column.
        for (const QString &flag : conflictcheck::flagColumns())
            if (q.columnIndex(flag) >= 0)
                row += " " + q.valueAt(r, q.columnIndex(flag)).toString();
        // A surname coming back after another starts a new group rather than joining its earlier
        // run.
        if (groups.isEmpty() || surname != lastSurname)
            groups.append(QStringList());
        groups.last() << row;
        lastSurname = surname;
    }
    QStringList out;
    for (QStringList &g : groups) {
        g.sort();
        out << g;
    }
    return out;
}

} // namespace

// Two offices: the shared one on seed, and one on gramSeed built on first use by gramsOffice.
class TestConflict : public QObject {
    Q_OBJECT
    SharedOffice m_shared{seed};
    // Built only when a test needs the trigram seed.
    std::unique_ptr<ClientsOffice> m_grams;
    QString m_fixedSql; // the exact search's statement

    // The fixed statement is read right after the office is built, before any search replaces the
    // query's SQL, so every row of the indexed test compares against the statement the panel
    // starts with.
    ClientsOffice &gramsOffice()
    {
        if (!m_grams) {
            m_grams = std::make_unique<ClientsOffice>(gramSeed);
            m_fixedSql = m_grams->dm.ConflictQuery.sql();
        }
        return *m_grams;
    }

private slots:
    // Both offices are released after the last test.
    void cleanupTestCase()
    {
        m_shared.reset();
        m_grams.reset();
    }

    // Each found list is the expected profile:code rows before the empty-box clients are added.
    // Texts match as stored, wrapped in %: Smi finds both Smiths and Smithers but not SMITH;
    // 555-01 finds business and home numbers, never the cell number of JOC100000; Main St finds
    // either address, though not 1 MAIN  ST., whose case and blanks differ.
    void exactSearch_data()
    {
        QTest::addColumn<QStringList>("boxes"); // Last Name, Address, Phone 1, Phone 2
        QTest::addColumn<QStringList>("found");
        QTest::newRow("surname as stored, every profile")
            << QStringList{"Smi"} << QStringList{"1:SMJ100000", "2:SMO100000", "1:SMT100000"};
        QTest::newRow("business or home, not mobile")
            << QStringList{"", "", "555-01"} << QStringList{"1:MIM100000", "1:SMJ100000"};
        QTest::newRow("either address") << QStringList{"", "Main St"} << QStringList{"1:MIM100000", "1:SMJ100000"};
        // A client matching on two boxes is listed once.
        QTest::newRow("two matches, one row")
            << QStringList{"Mill", "Main St"} << QStringList{"1:MIM100000", "1:SMJ100000"};
        QTest::newRow("phone 2") << QStringList{"", "", "", "555 0199"} << QStringList{"2:SMO100000"};
        // Empty boxes match only empty texts, never NULL.
        QTest::newRow("all empty") << QStringList{} << QStringList{};
        // The underscore in a conflict box is not escaped, so Sm_th also finds Smyth and Smithers,
        // but not SMITH.
        QTest::newRow("underscore is a wildcard")
            << QStringList{"Sm_th"} << QStringList{"1:SMJ100000", "2:SMO100000", "1:SMT100000", "1:SMY100000"};
    }
    void exactSearch()
    {
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, found);
        ClientsOffice &o = m_shared.get();
        search(o, boxes, false);
        QCOMPARE(o.ask().texts(), QStringList());
        // Ordered by surname (clients of one surname in no particular order).
        Dataset &q = o.dm.ConflictQuery;
        // The surnames must already be ascending, as the statement's ORDER BY gives them.
        QStringList surnames;
        for (int r = 0; r < q.rowCount(); ++r)
            surnames << q.valueAt(r, q.columnIndex("CONTACTLASTNAME")).toString();
        QStringList sorted = surnames;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(surnames, sorted);
        // An empty box matches the clients whose field is the empty text: with a telephone box
        // empty, the client with an empty business number; with the address box empty, the one with
        // an empty billing address.
        if (boxes.value(2).isEmpty() || boxes.value(3).isEmpty())
            found << "1:EME100000";
        if (boxes.value(1).isEmpty())
            found << "1:NON100000";
        QStringList got = rows(o);
        got.sort();
        found.sort();
        QCOMPARE(got, found);
        // The fixed statement's condition, over every client or over the trigram index's candidates.
        const QString condition("WHERE \n"
                                "(CLIENTS.CONTACTLASTNAME LIKE :LAST OR \n"
                                "CLIENTS.PHONENUMBER LIKE :PHONE1 OR\n"
                                "CLIENTS.HOMENUMBER LIKE :PHONE1 OR\n"
                                "CLIENTS.HOMENUMBER LIKE :PHONE2 OR\n"
                                "CLIENTS.PHONENUMBER LIKE :PHONE2 OR\n"
                                "CLIENTS.BILLINGADDRESS LIKE :MAINADD OR\n"
                                "CLIENTS.ALTADDRESS LIKE :MAINADD)\n");
        const QString sql = o.dm.ConflictQuery.sql();
        // The indexed form ends with the same condition, minus its last newline, after the
        // candidate join.
        QVERIFY2(sql == "SELECT *\nFROM CLIENTS\n" + condition + "ORDER BY CLIENTS.CONTACTLASTNAME" ||
                     (sql.startsWith("SELECT CLIENTS.*\nFROM (") &&
                      sql.endsWith("CANDIDATE_AUTOCLIENTNO\n" + condition.chopped(1))),
                 qPrintable(sql));
        // An empty box binds the empty text, not %%, so it matches only empty fields; the
        // parameter is never null, since LIKE against a null matches nothing.
        QCOMPARE(o.dm.ConflictQuery.param("LAST").toString(),
                 boxes.value(0).isEmpty() ? QString("") : "%" + boxes.value(0) + "%");
        QVERIFY(!o.dm.ConflictQuery.param("LAST").isNull());
    }

    // Mill, Main St and 555-01 with Phone 2 empty: MIM100000 matches on three boxes, SMJ100000 on
    // two, and EME100000 only because the empty Phone 2 equals its empty business number.
    void exactMatchesAreNamed()
    {
        ClientsOffice o(seed);
        search(o, {"Mill", "Main St", "555-01"}, false);
        QCOMPARE(rows(o, true),
                 (QStringList{"1:EME100000 Phone 2 → Phone",
                              "1:MIM100000 Last Name → Last Name; Phone 1 → Phone; Address → Alternate Address",
                              "1:SMJ100000 Phone 1 → Phone; Address → Billing Address"}));
        auto *panel = o.panel<TDFrmConflict>(&TMainInterface::aqConflictChecker);
        QHeaderView *header = panel->Grid->horizontalHeader();
        // The Matched on column is checked at visual position 0, which logicalIndex maps to the
        // model's column.
        QCOMPARE(panel->Results->headerData(header->logicalIndex(0), Qt::Horizontal).toString(), QString("Matched on"));
        // The search keys and flags stay out of sight.
        for (int s = 0; s < panel->Results->columnCount(); ++s)
            QVERIFY(!panel->Results->headerData(s, Qt::Horizontal).toString().startsWith("MATCH"));
    }

    // Broad match folds texts to upper case without accents and matches either a folded substring
    // or an equal sounds-alike key. SMITH finds SMA100000, both Smiths and Smithers as text, and
    // Schmidt and Smyth only by sound; Muller finds Müller as text and Miller by sound.
    void broadMatch_data()
    {
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("letter case") << QStringList{"SMITH"}
                                     << QStringList{"1:SMA100000 Last Name → Last Name",
                                                    "2:SCH100000 Last Name → Last Name (sounds alike)",
                                                    "1:SMJ100000 Last Name → Last Name",
                                                    "2:SMO100000 Last Name → Last Name",
                                                    "1:SMT100000 Last Name → Last Name",
                                                    "1:SMY100000 Last Name → Last Name (sounds alike)"};
        QTest::newRow("accents") << QStringList{"Muller"}
                                 << QStringList{"1:MIM100000 Last Name → Last Name (sounds alike)",
                                                "2:MUM100000 Last Name → Last Name"};
        // Smyth matches itself as text; the other Smiths and Schmidt only share its key, while
        // Smithers shares neither.
        QTest::newRow("sounds alike") << QStringList{"Smyth"}
                                      << QStringList{"1:SMA100000 Last Name → Last Name (sounds alike)",
                                                     "2:SCH100000 Last Name → Last Name (sounds alike)",
                                                     "1:SMJ100000 Last Name → Last Name (sounds alike)",
                                                     "2:SMO100000 Last Name → Last Name (sounds alike)",
                                                     "1:SMY100000 Last Name → Last Name"};
        // Only digits are compared for phones: 61355501 is found in the business number 6135550100
        // of SMJ100000 and in the home number 6135550199 of SMO100000.
        QTest::newRow("telephone digits") << QStringList{"", "", "613 555-01"}
                                          << QStringList{"1:SMJ100000 Phone 1 → Phone", "2:SMO100000 Phone 1 → Home"};
        // Addresses lose runs of blanks and punctuation, so main st. finds 1 MAIN  ST. as well as
        // both Main St addresses.
        QTest::newRow("address blanks and punctuation")
            << QStringList{"", "main st."}
            << QStringList{"1:BRB100000 Address → Alternate Address", "1:MIM100000 Address → Alternate Address",
                           "1:SMJ100000 Address → Billing Address"};
        QTest::newRow("address accents") << QStringList{"", "cote st"}
                                         << QStringList{"2:MUM100000 Address → Billing Address"};
        // The statement text, % and _ find nothing and bring no message.
        QTest::newRow("hostile text") << QStringList{"'; DROP TABLE CLIENTS; --", "%", "_"} << QStringList{};
    }
    void broadMatch()
    {
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, found);
        ClientsOffice &o = m_shared.get();
        search(o, boxes, true);
        QStringList got = rows(o, true);
        got.sort();
        found.sort();
        QCOMPARE(o.ask().texts(), QStringList());
        QCOMPARE(got, found);
        // Still twelve clients afterwards.
        QCOMPARE(o.select("SELECT COUNT(*) FROM CLIENTS").toInt(), 12);
    }

    void broadMatchNeedsSomethingToSearch()
    {
        ClientsOffice o(seed);
        // Phone 1 holds only punctuation, which folding leaves empty, so the broad search has
        // nothing to look for and refuses.
        search(o, {"", "", "--"}, true);
        QCOMPARE(o.ask().texts(), QStringList{"Error: Please enter search criteria."});
        QVERIFY(!o.dm.ConflictQuery.isActive());
        // Back to the exact search: the fixed statement again.
        search(o, {"Smi"}, false);
        // The exact search still runs afterwards: Smi finds SMJ100000, SMO100000 and SMT100000,
        // plus EME100000 and NON100000 for the empty boxes, five rows.
        QCOMPARE(rows(o).size(), 5);
    }

    void overlongTextsAreRefused()
    {
        ClientsOffice o(seed);
        search(o, {"Smi"}, false);
        QCOMPARE(rows(o).size(), 5);
        auto *panel = o.panel<TDFrmConflict>(&TMainInterface::aqConflictChecker);
        // The boxes' own limits are the ones checkLengths enforces.
        QCOMPARE(panel->LastName->maxLength(), 48);
        QCOMPARE(panel->Address->maxLength(), 120);
        // A 48-character surname wrapped in % still fits its parameter.
        search(o, {QString(48, 'x'), "", QString(48, '1'), QString(48, '2')}, false);
        QCOMPARE(o.ask().texts(), QStringList());
        // Only NON100000, matched by its empty billing address, since the address box is the only
        // empty one.
        QCOMPARE(rows(o), QStringList{"1:NON100000"});
    }

    // For each name a client is inserted by plain SQL, then the key the database stored in its
    // search row is compared with what its SURNAME_KEY function returns; both must equal the
    // listed key, and the Chinese surname and the empty one give null.
    void theDatabaseKeepsTheSearchKeys()
    {
        const QList<QPair<QString, QVariant>> keys{
            {"Smith", "S53"},     {"Smyth", "S53"},     {"Schmidt", "S53"},  {"Müller", "M46"},
            {"MUELLER", "M46"},   {"Thompson", "T525"}, {"Thomson", "T525"}, {"MacDonald", "M235"},
            {"McDonald", "M235"}, {"Phillips", "F412"}, {"Filips", "F412"},  {"Côté", "K3"},
            {"Kote", "K3"},       {"Straße", "S362"},   {"O'Brien", "O165"}, {"陈", QVariant()},
            {"", QVariant()},
        };
        TestDatabase tdb;
        tdb.exec("INSERT INTO PROFILES (PROF_NUM, PNAME) VALUES (1, 'Main')");
        db::Attachment att;
        att.connect(tdb.sysdba());
        for (qsizetype i = 0; i < keys.size(); ++i) {
            // Codes are KEY plus the index padded to six digits, KEY000000 for the first.
            const QString code = QString("KEY%1").arg(i, 6, 10, QChar('0'));
            // Written by plain SQL, not the program: the trigger keeps the search row.
            {
                db::Transaction tra(att, db::Isolation::ReadCommitted);
                db::Statement ins(tra,
                                  "INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME) VALUES (1, :C, :N)");
                ins.bind("C", code);
                ins.bind("N", keys[i].first);
                ins.execute();
                tra.commit();
            }
            db::Transaction tra(att, db::Isolation::ReadCommitted);
            const QVariant stored = db::selectValue(
                tra, "SELECT SURNAMEKEY FROM CLIENTSEARCH WHERE CLIENT_AUTOCLIENTNO = :C", {{"C", code}});
            const QVariant computed =
                db::selectValue(tra, "SELECT SURNAME_KEY(:N) FROM RDB$DATABASE", {{"N", keys[i].first}});
            // The message names the surname with both keys, showing which one differs.
            QVERIFY2(stored == keys[i].second && computed == keys[i].second,
                     qPrintable(keys[i].first + ": " + stored.toString() + " / " + computed.toString()));
        }
    }

    // The searches read the candidates of the trigram index and find exactly the rows, in the
    // order, that the statements reading every client find.
    void indexedSearchesFindWhatTheScanFinds_data()
    {
        // indexed tells whether the indexed builder must produce a statement other than the plain
        // one, found the number of rows both must return. In these rows indexed is false whenever
        // a filled box has fewer than three characters, and for the exact search with an
        // underscore.
        QTest::addColumn<QString>("search"); // simple, exact or broad
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<bool>("indexed");
        QTest::addColumn<int>("found");
        // Simple search: First, Last, Phone #, City, Int. Client #, Ref Key #.
        QTest::newRow("simple, case as stored") << "simple" << QStringList{"", "Don"} << true << 1;
        QTest::newRow("simple, upper case") << "simple" << QStringList{"", "DON"} << true << 1;
        QTest::newRow("simple, accent") << "simple" << QStringList{"", "ôté"} << true << 1;
        QTest::newRow("simple, quote") << "simple" << QStringList{"", "O'N"} << true << 1;
        QTest::newRow("simple, underscore") << "simple" << QStringList{"", "", "", "", "A_1"} << true << 1;
        QTest::newRow("simple, percent") << "simple" << QStringList{"", "", "", "", "0%o"} << true << 1;
        QTest::newRow("simple, two boxes") << "simple" << QStringList{"", "Don", "", "Ott"} << true << 1;
        QTest::newRow("simple, two characters") << "simple" << QStringList{"", "Li"} << false << 1;
        QTest::newRow("simple, one character and three") << "simple" << QStringList{"X", "Li"} << false << 1;
        QTest::newRow("simple, three characters") << "simple" << QStringList{"", "Lee"} << true << 1;
        QTest::newRow("simple, not Latin") << "simple" << QStringList{"", "", "", "北京市"} << true << 1;
        // Oldname was changed to Newname by plain SQL, so the old text finds nothing and the new
        // one finds the client; the code KEY100000 became KEY200000, found by Y200, and the
        // deleted client is gone.
        QTest::newRow("simple, edited away") << "simple" << QStringList{"", "Oldname"} << true << 0;
        QTest::newRow("simple, edited to") << "simple" << QStringList{"", "Newname", "", "Hull"} << true << 1;
        QTest::newRow("simple, new code") << "simple" << QStringList{"", "", "", "", "", "Y200"} << true << 1;
        QTest::newRow("simple, deleted") << "simple" << QStringList{"", "Deleted"} << true << 0;
        QTest::newRow("simple, phone") << "simple" << QStringList{"", "", "555-01"} << true << 3;
        // Conflict check, exact: Last Name, Address, Phone 1, Phone 2; empty boxes match empty texts.
        QTest::newRow("exact, surname") << "exact" << QStringList{"Don", "x", "y", "z"} << false << 2;
        QTest::newRow("exact, surname and empty boxes") << "exact" << QStringList{"Don"} << true << 3;
        // All four boxes empty find the clients with an empty searched field: MCD100000's home
        // number, SMJ100000's business number, COT200000's billing address and EMP100000's
        // surname, four rows.
        QTest::newRow("exact, all empty") << "exact" << QStringList{} << true << 4;
        QTest::newRow("exact, address") << "exact" << QStringList{"Don", "Main St", "555-01", "0199"} << true << 6;
        QTest::newRow("exact, percent as wildcard")
            << "exact" << QStringList{"%Jon", "Main St", "555", "555"} << true << 7;
        QTest::newRow("exact, underscore as wildcard")
            << "exact" << QStringList{"Sm_th", "Main St", "555", "555"} << false << 7;
        QTest::newRow("exact, edited") << "exact" << QStringList{"name", "Street", "0123", "0125"} << true << 2;
        // Broad match: the folded texts.
        QTest::newRow("broad, surname") << "broad" << QStringList{"mcdonald"} << true << 3;
        QTest::newRow("broad, accent") << "broad" << QStringList{"Cote"} << true << 2;
        QTest::newRow("broad, address") << "broad" << QStringList{"", "main st."} << true << 2;
        QTest::newRow("broad, digits") << "broad" << QStringList{"", "", "613 555", "555 01"} << true << 5;
        QTest::newRow("broad, short") << "broad" << QStringList{"Li"} << false << 2;
    }
    void indexedSearchesFindWhatTheScanFinds()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, boxes);
        QFETCH(bool, indexed);
        QFETCH(int, found);
        // The trigram office is shared by every row.
        ClientsOffice &o = gramsOffice();
        db::Transaction &tra = o.dm.session().readTransaction();
        // The simple search runs through its own dataset, both conflict searches through the
        // conflict query.
        Dataset &query = search == "simple" ? o.dm.SearchQuery : o.dm.ConflictQuery;
        // As the panels show them: the simple search's grid by surname.
        QCOMPARE(query.ordering(), QString("Last Name"));
        const QString &fixedSql = m_fixedSql;
        const conflictcheck::Criteria criteria{boxes.value(0), boxes.value(1), boxes.value(2), boxes.value(3)};
        SearchStatement plain, ours;
        if (search == "simple") {
            // The simple builders take six boxes, so short rows are padded with empty ones.
            while (boxes.size() < 6)
                boxes << QString();
            plain = simplesearch::build(boxes);
            ours = simplesearch::buildIndexed(tra, boxes);
        } else if (search == "exact") {
            plain = {fixedSql, conflictcheck::exactParams(criteria)};
            ours = conflictcheck::exactStatement(tra, fixedSql, criteria);
        } else {
            const conflictcheck::Folded folded = conflictcheck::fold(tra, criteria);
            plain = conflictcheck::broadStatement(folded);
            ours = conflictcheck::broadStatement(tra, folded);
        }
        // When the index cannot be used the indexed builder returns the plain statement unchanged.
        QCOMPARE(ours.sql != plain.sql, indexed);
        // Both statements run on the same dataset, so their rows are compared under the same
        // ordering.
        openSearch(query, plain);
        const QStringList expected = allRows(query);
        openSearch(query, ours);
        QCOMPARE(allRows(query), expected);
        QCOMPARE(expected.size(), found);
        // Read through the index first, the clients by their key: no table read whole.
        if (indexed)
            QVERIFY2(query.plan().contains("PK_CLIENTGRAMS") && !query.plan().contains("NATURAL"),
                     qPrintable(query.plan()));
    }

    // The grams follow edits made by plain SQL: none remain under the deleted code or the changed
    // one, and those of the new surname replace those of the old. The gram strings are compared
    // exactly as the database stores them.
    void gramsFollowTheirClient()
    {
        ClientsOffice &o = gramsOffice();
        QCOMPARE(o.select("SELECT COUNT(*) FROM CLIENTGRAMS WHERE CLIENT_AUTOCLIENTNO IN ('DEL100000', 'KEY100000')")
                     .toInt(),
                 0);
        QCOMPARE(o.select("SELECT COUNT(*) FROM CLIENTGRAMS WHERE GRAM = 'NOLD'").toInt(), 0);
        QCOMPARE(o.select("SELECT LIST(CLIENT_AUTOCLIENTNO) FROM CLIENTGRAMS WHERE GRAM = 'NNEW'").toString(),
                 QString("OLD100000"));
        // The gram + belongs to LON100000 alone.
        QCOMPARE(o.select("SELECT LIST(CLIENT_AUTOCLIENTNO) FROM CLIENTGRAMS WHERE GRAM = '+'").toString(),
                 QString("LON100000"));
        // An edit of a column no search reads leaves the grams as they are.
        const int before = o.select("SELECT COUNT(*) FROM CLIENTGRAMS").toInt();
        o.tdb.exec("UPDATE CLIENTS SET NOTES = 'n', EMAILADDRESS = 'a@b.ca' WHERE AUTOCLIENTNO = 'MCD100000'");
        QCOMPARE(o.select("SELECT COUNT(*) FROM CLIENTGRAMS").toInt(), before);
    }

    // The seed's twelve clients each have one search row kept by the database. An edit by plain
    // SQL refolds the surname to upper case with its key and keeps only the phone's digits: +1
    // (819) 555-0177 becomes 18195550177. A new code moves the row with its client, and a delete
    // removes it, leaving 11.
    void searchRowsFollowTheirClient()
    {
        ClientsOffice o(seed);
        QCOMPARE(o.select("SELECT COUNT(*) FROM CLIENTSEARCH").toInt(), 12);
        o.tdb.exec("UPDATE CLIENTS SET CONTACTLASTNAME = 'Smythe', PHONENUMBER = '+1 (819) 555-0177' "
                   "WHERE AUTOCLIENTNO = 'JOC100000'");
        QCOMPARE(o.select("SELECT SURNAME || '/' || SURNAMEKEY || '/' || PHONE FROM CLIENTSEARCH "
                          "WHERE CLIENT_AUTOCLIENTNO = 'JOC100000'")
                     .toString(),
                 QString("SMYTHE/S53/18195550177"));
        o.tdb.exec("UPDATE CLIENTS SET AUTOCLIENTNO = 'SMC100000' WHERE AUTOCLIENTNO = 'JOC100000'");
        QCOMPARE(o.select("SELECT LIST(CLIENT_AUTOCLIENTNO) FROM CLIENTSEARCH WHERE SURNAME = 'SMYTHE'").toString(),
                 QString("SMC100000"));
        o.tdb.exec("DELETE FROM CLIENTS WHERE AUTOCLIENTNO = 'SMC100000'");
        QCOMPARE(o.select("SELECT COUNT(*) FROM CLIENTSEARCH").toInt(), 11);
        // SEARCH_FOLD upper-cases, drops accents and punctuation and collapses runs of blanks: 12
        // Rue  Côté, apt. 4 gives 12 RUE COTE APT 4.
        QCOMPARE(o.select("SELECT SEARCH_FOLD('12 Rue  Côté, apt. 4', 1) FROM RDB$DATABASE").toString(),
                 QString("12 RUE COTE APT 4"));
    }
};

// QTEST_MAIN, since the panels are widgets.
QTEST_MAIN(TestConflict)
#include "tst_conflict.moc"
