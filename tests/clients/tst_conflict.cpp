// The conflict check against a real database: the exact search of the fixed statement, the broad
// match with its folded texts and sounds-alike keys kept by the database, and what each row
// matched.
#include "clientsfixture.h"

#include "clients/conflictresultmodel.h"
#include "clients/frmconflict.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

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
    while (q.canFetchMore())
        q.fetchMore();
    QStringList out;
    for (int r = 0; r < q.rowCount(); ++r) {
        QString row = QString::number(q.valueAt(r, q.columnIndex("PROF_NUM")).toInt()) + ":" +
                      q.valueAt(r, q.columnIndex("AUTOCLIENTNO")).toString();
        if (withMatches)
            row += " " + panel->Results->matchedOn(r);
        out << row;
    }
    return out;
}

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

} // namespace

class TestConflict : public QObject {
    Q_OBJECT

private slots:
    void exactSearch_data()
    {
        QTest::addColumn<QStringList>("boxes"); // Last Name, Address, Phone 1, Phone 2
        QTest::addColumn<QStringList>("found");
        QTest::newRow("surname as stored, every profile")
            << QStringList{"Smi"} << QStringList{"1:SMJ100000", "2:SMO100000", "1:SMT100000"};
        QTest::newRow("business or home, not mobile")
            << QStringList{"", "", "555-01"} << QStringList{"1:MIM100000", "1:SMJ100000"};
        QTest::newRow("either address") << QStringList{"", "Main St"} << QStringList{"1:MIM100000", "1:SMJ100000"};
        QTest::newRow("two matches, one row")
            << QStringList{"Mill", "Main St"} << QStringList{"1:MIM100000", "1:SMJ100000"};
        QTest::newRow("phone 2") << QStringList{"", "", "", "555 0199"} << QStringList{"2:SMO100000"};
        // Empty boxes match only empty texts, never NULL.
        QTest::newRow("all empty") << QStringList{} << QStringList{};
        QTest::newRow("underscore is a wildcard")
            << QStringList{"Sm_th"} << QStringList{"1:SMJ100000", "2:SMO100000", "1:SMT100000", "1:SMY100000"};
    }
    void exactSearch()
    {
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, found);
        ClientsOffice o(seed);
        const QString fixed = o.dm.ConflictQuery.sql();
        search(o, boxes, false);
        QCOMPARE(o.ask().texts(), QStringList());
        // Ordered by surname (clients of one surname in no particular order).
        Dataset &q = o.dm.ConflictQuery;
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
        QCOMPARE(o.dm.ConflictQuery.sql(), fixed);
        QCOMPARE(o.dm.ConflictQuery.param("LAST").toString(),
                 boxes.value(0).isEmpty() ? QString("") : "%" + boxes.value(0) + "%");
        QVERIFY(!o.dm.ConflictQuery.param("LAST").isNull());
    }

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
        QCOMPARE(panel->Results->headerData(header->logicalIndex(0), Qt::Horizontal).toString(), QString("Matched on"));
        // The search keys and flags stay out of sight.
        for (int s = 0; s < panel->Results->columnCount(); ++s)
            QVERIFY(!panel->Results->headerData(s, Qt::Horizontal).toString().startsWith("MATCH"));
    }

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
        QTest::newRow("sounds alike") << QStringList{"Smyth"}
                                      << QStringList{"1:SMA100000 Last Name → Last Name (sounds alike)",
                                                     "2:SCH100000 Last Name → Last Name (sounds alike)",
                                                     "1:SMJ100000 Last Name → Last Name (sounds alike)",
                                                     "2:SMO100000 Last Name → Last Name (sounds alike)",
                                                     "1:SMY100000 Last Name → Last Name"};
        QTest::newRow("telephone digits") << QStringList{"", "", "613 555-01"}
                                          << QStringList{"1:SMJ100000 Phone 1 → Phone", "2:SMO100000 Phone 1 → Home"};
        QTest::newRow("address blanks and punctuation")
            << QStringList{"", "main st."}
            << QStringList{"1:BRB100000 Address → Alternate Address", "1:MIM100000 Address → Alternate Address",
                           "1:SMJ100000 Address → Billing Address"};
        QTest::newRow("address accents") << QStringList{"", "cote st"}
                                         << QStringList{"2:MUM100000 Address → Billing Address"};
        QTest::newRow("hostile text") << QStringList{"'; DROP TABLE CLIENTS; --", "%", "_"} << QStringList{};
    }
    void broadMatch()
    {
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, found);
        ClientsOffice o(seed);
        search(o, boxes, true);
        QStringList got = rows(o, true);
        got.sort();
        found.sort();
        QCOMPARE(o.ask().texts(), QStringList());
        QCOMPARE(got, found);
        QCOMPARE(o.select("SELECT COUNT(*) FROM CLIENTS").toInt(), 12);
    }

    void broadMatchNeedsSomethingToSearch()
    {
        ClientsOffice o(seed);
        search(o, {"", "", "--"}, true);
        QCOMPARE(o.ask().texts(), QStringList{"Error: Please enter search criteria."});
        QVERIFY(!o.dm.ConflictQuery.isActive());
        // Back to the exact search: the fixed statement again.
        search(o, {"Smi"}, false);
        QCOMPARE(rows(o).size(), 5);
    }

    void overlongTextsAreRefused()
    {
        ClientsOffice o(seed);
        search(o, {"Smi"}, false);
        QCOMPARE(rows(o).size(), 5);
        auto *panel = o.panel<TDFrmConflict>(&TMainInterface::aqConflictChecker);
        QCOMPARE(panel->LastName->maxLength(), 48);
        QCOMPARE(panel->Address->maxLength(), 120);
        // A 48-character surname wrapped in % still fits its parameter.
        search(o, {QString(48, 'x'), "", QString(48, '1'), QString(48, '2')}, false);
        QCOMPARE(o.ask().texts(), QStringList());
        QCOMPARE(rows(o), QStringList{"1:NON100000"});
    }

    void theDatabaseKeepsTheSearchKeys_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("key");
        QTest::newRow("Smith") << "Smith" << QVariant("S53");
        QTest::newRow("Smyth") << "Smyth" << QVariant("S53");
        QTest::newRow("Schmidt") << "Schmidt" << QVariant("S53");
        QTest::newRow("Müller") << "Müller" << QVariant("M46");
        QTest::newRow("MUELLER") << "MUELLER" << QVariant("M46");
        QTest::newRow("Thompson") << "Thompson" << QVariant("T525");
        QTest::newRow("Thomson") << "Thomson" << QVariant("T525");
        QTest::newRow("MacDonald") << "MacDonald" << QVariant("M235");
        QTest::newRow("McDonald") << "McDonald" << QVariant("M235");
        QTest::newRow("Phillips") << "Phillips" << QVariant("F412");
        QTest::newRow("Filips") << "Filips" << QVariant("F412");
        QTest::newRow("Côté") << "Côté" << QVariant("K3");
        QTest::newRow("Kote") << "Kote" << QVariant("K3");
        QTest::newRow("Straße") << "Straße" << QVariant("S362");
        QTest::newRow("O'Brien") << "O'Brien" << QVariant("O165");
        QTest::newRow("not Latin") << "陈" << QVariant();
        QTest::newRow("empty") << "" << QVariant();
    }
    void theDatabaseKeepsTheSearchKeys()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, key);
        ClientsOffice o(seed);
        // Written by plain SQL, not the program: the trigger keeps the search row.
        const QString quoted = QString(name).replace("'", "''");
        o.tdb.exec("INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME) VALUES (1, 'KEY000000', '" + quoted +
                   "')");
        QCOMPARE(o.select("SELECT SURNAMEKEY FROM CLIENTSEARCH WHERE CLIENT_AUTOCLIENTNO = 'KEY000000'"), key);
        QCOMPARE(o.select("SELECT SURNAME_KEY('" + quoted + "') FROM RDB$DATABASE"), key);
    }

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
        QCOMPARE(o.select("SELECT SEARCH_FOLD('12 Rue  Côté, apt. 4', 1) FROM RDB$DATABASE").toString(),
                 QString("12 RUE COTE APT 4"));
    }
};

QTEST_MAIN(TestConflict)
#include "tst_conflict.moc"
