// The database schema against a real server: column defaults, profile scoping, cascades,
// key generators, computed amounts, FINANCIAL_SUMMARY and the two SQL roles.

#include "db/fbclient.h"
#include "testdb.h"

#include <QDate>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

using namespace db;

namespace {

constexpr qint64 noPermission = 335544352;      // "no permission for ... access to ..."
constexpr qint64 foreignKeyViolation = 335544466; // "violation of FOREIGN KEY constraint"
constexpr qint64 checkViolation = 335544558;      // "Operation violates CHECK constraint"

// A value as comparable text: decimals with their scale ("50.00"), dates in ISO form.
QString text(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("<null>");
    // Decimals print with their column's scale, so 37 in a two-place column reads "37.00".
    if (v.userType() == qMetaTypeId<Decimal>())
        return v.value<Decimal>().toString();
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble());
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // Anything else, such as integers and the True/False flag columns, goes through toString.
    return v.toString();
}

// Read when the data rows are built, to compare with columns whose default is the current date.
QString today() { return QDate::currentDate().toString(Qt::ISODate); }

// Profile 1 with one client, one docket and one planner resource (RESOURCEID 1). Numbers that
// generators hand out are taken from them, as the program does, so later rows do not collide.
const char *const baseFixture = R"(
INSERT INTO PROFILES (PNAME) VALUES ('Main office');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTFIRSTNAME, CONTACTLASTNAME) VALUES (1, 'SMJ093015', 'Jane', 'Smith');
INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED) VALUES (1, 'SMJ093015', 'REZ-1255-2005', CURRENT_DATE);
INSERT INTO RESOURCELIST (DESCRIPTION) VALUES ('Margaret Lawson');
)";

// Runs the query in a read-committed transaction of its own and returns the first column of its
// first row; read committed lets it see what run() has just committed.
QVariant firstValue(Attachment &att, const QString &sql)
{
    Transaction tra(att, Isolation::ReadCommitted);
    return selectValue(tra, sql);
}

// Meant for COUNT(*) queries, whose single value is the row count.
int count(Attachment &att, const QString &sql) { return firstValue(att, sql).toInt(); }

// Runs one statement in its own committed transaction.
void run(Attachment &att, const QString &sql)
{
    // The commit is reached only when execute does not throw; an Error goes on to the caller,
    // which is how the refusal tests see it.
    Transaction tra(att);
    Statement(tra, sql).execute();
    tra.commit();
}

} // namespace

// QTest calls each slot's _data function first, then the slot once per row. Every test builds its
// own TestDatabase, so no row sees another row's changes.
class TestSchema : public QObject {
    Q_OBJECT

private slots:
    void columnDefaults_data();
    void columnDefaults();
    void profilesDoNotMeet();
    void duplicateKeysRefused_data();
    void duplicateKeysRefused();
    void cascades_data();
    void cascades();
    void detailNeedsItsMaster_data();
    void detailNeedsItsMaster();
    void keysFromGenerators_data();
    void keysFromGenerators();
    void computedAmounts_data();
    void computedAmounts();
    void financialSummary_data();
    void financialSummary();
    void amountsWithinBounds_data();
    void amountsWithinBounds();
    void largeDocketsAreSummedWithoutOverflow_data();
    void largeDocketsAreSummedWithoutOverflow();
    void upgradeBringsRowsWithinTheBounds();
    void roles_data();
    void roles();
    void everyUpgradeStepApplied();
};

void TestSchema::columnDefaults_data()
{
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QString>("select");
    QTest::addColumn<QStringList>("expected");

    // Each row inserts a record that leaves out the columns under test and reads them back through
    // text(). COSTS 100.00 is 100 × the default TIMEW of 1.0000.
    QTest::newRow("time entry")
        << "INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, WORKTYPE, HOURLYCOST) "
           "VALUES (1, 'SMJ093015', 'REZ-1255-2005', 'Research', 100)"
        << "SELECT ENTRYDATE, BILLED, TIMEW, REMOTETRAVEL, BILLABLE, COSTS FROM TIMEENTRIES"
        << QStringList{today(), "False", "1.0000", "False", "1", "100.00"};
    // TOTAL 37.00 is 18.50 × 2; the disbursement's date is a timestamp, so it prints with 00:00:00
    // after today's date.
    QTest::newRow("disbursement")
        << "INSERT INTO DISBURSEMENTENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, COST, QTY) "
           "VALUES (1, 'SMJ093015', 'REZ-1255-2005', 18.50, 2)"
        << "SELECT GST, BILLED, ENTRYDATE, TOTAL FROM DISBURSEMENTENTRIES"
        << QStringList{"False", "False", today() + " 00:00:00", "37.00"};
    // The base fixture already holds a docket, so the query picks the new one by its id.
    QTest::newRow("docket")
        << "INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED) VALUES (1, 'SMJ093015', 'NEW-1', CURRENT_DATE)"
        << "SELECT CLOSED, USETAX, OCLFLAG, LAOFLAG, OCLCLOSED, RETAINER FROM INVOICE WHERE INVOICEID = 'NEW-1'"
        << QStringList{"False", "False", "False", "False", "False", "0.00"};
    // Profile 2 is new here; the base fixture only has profile 1.
    QTest::newRow("profile")
        << "INSERT INTO PROFILES (PROF_NUM, PNAME) VALUES (2, 'Branch')"
        << "SELECT GST, PST, ROUNDUP, BILLINGINCREMENT FROM PROFILES WHERE PROF_NUM = 2"
        << QStringList{"6", "8", "False", "6"};
    QTest::newRow("client")
        << "INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME) VALUES (1, 'DOJ120000', 'Doe')"
        << "SELECT COUNTRY_REGION FROM CLIENTS WHERE AUTOCLIENTNO = 'DOJ120000'" << QStringList{"Canada"};
    QTest::newRow("docket type")
        << "INSERT INTO CLIENTTYPE (PROF_NUM, CLIENTTYPE) VALUES (1, 'Litigation')"
        << "SELECT DISCOUNT, OCLFLAG, LAOFLAG FROM CLIENTTYPE" << QStringList{"0", "False", "False"};
    QTest::newRow("work type")
        << "INSERT INTO WORKTYPE (PROF_NUM, CATEGORY, WORKTYPE, HOURLYCOST) VALUES (1, 'Lawyer Time', 'Research', 180)"
        << "SELECT BILLABLE FROM WORKTYPE" << QStringList{"1"};
    QTest::newRow("disbursement preset")
        << "INSERT INTO DISBURSEMENTSFORCATEGORIES (PROF_NUM, CATEGORY, NAME, COST) VALUES (1, 'Office', 'Courier', 18.50)"
        << "SELECT GST FROM DISBURSEMENTSFORCATEGORIES" << QStringList{"False"};
    QTest::newRow("appointment")
        << "INSERT INTO EVENTS (RECORDID, RESOURCEID, STARTTIME, ENDTIME) "
           "VALUES ('{6F1C2A3B-4D5E-4F60-8172-93A4B5C6D7E8}', 1, '2006-05-01 09:00', '2006-05-01 10:00')"
        << "SELECT SHAPE, ALARM_ENABLED, ALARM_POSITION, ALARM_TIMEBEFORE, ALARM_TIMEAFTER, "
           "COLOR_BASE, COLOR_SELECTED, COLOR_SELECTEDFONT, COLOR_TRACK FROM EVENTS"
        << QStringList{"0", "False", "0", "0", "0", "16777215", "14745599", "0", "16711680"};
}

// The column count is checked first, so the loop stays within the row. Each pair is compared as
// "NAME=value", so a failure names the column, and exactly one row must come back.
void TestSchema::columnDefaults()
{
    QFETCH(QString, insert);
    QFETCH(QString, select);
    QFETCH(QStringList, expected);
    TestDatabase tdb;
    tdb.exec(baseFixture);
    Attachment att;
    att.connect(tdb.sysdba());
    run(att, insert);

    Transaction tra(att, Isolation::ReadCommitted);
    Statement st(tra, select);
    st.open();
    QVERIFY(st.fetch());
    QCOMPARE(st.columnCount(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(QStringLiteral("%1=%2").arg(st.columns()[i].name, text(st.value(i))),
                 QStringLiteral("%1=%2").arg(st.columns()[i].name, expected[i]));
    QVERIFY(!st.fetch());
}

// Profile 2 reuses profile 1's client code and docket id. The rows coexist, so the profile number
// is part of each key, and every count scoped by profile sees only its own rows: one time entry in
// profile 1, two in profile 2.
void TestSchema::profilesDoNotMeet()
{
    TestDatabase tdb;
    tdb.exec(QString::fromLatin1(baseFixture) + R"(
INSERT INTO PROFILES (PROF_NUM, PNAME) VALUES (2, 'Branch office');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTFIRSTNAME, CONTACTLASTNAME) VALUES (2, 'SMJ093015', 'John', 'Smithers');
INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED) VALUES (2, 'SMJ093015', 'REZ-1255-2005', CURRENT_DATE);
INSERT INTO CLIENTTYPE (PROF_NUM, CLIENTTYPE) VALUES (1, 'Litigation');
INSERT INTO CLIENTTYPE (PROF_NUM, CLIENTTYPE) VALUES (2, 'Litigation');
INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, WORKTYPE, HOURLYCOST) VALUES (1, 'SMJ093015', 'REZ-1255-2005', 'Research', 100);
INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, WORKTYPE, HOURLYCOST) VALUES (2, 'SMJ093015', 'REZ-1255-2005', 'Research', 200);
INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, WORKTYPE, HOURLYCOST) VALUES (2, 'SMJ093015', 'REZ-1255-2005', 'Drafting', 300);
)");
    Attachment att;
    att.connect(tdb.sysdba());
    QCOMPARE(firstValue(att, "SELECT CONTACTLASTNAME FROM CLIENTS WHERE PROF_NUM = 2 AND AUTOCLIENTNO = 'SMJ093015'").toString(),
             QStringLiteral("Smithers"));
    QCOMPARE(count(att, "SELECT COUNT(*) FROM TIMEENTRIES WHERE PROF_NUM = 1 AND AUTOCLIENTNO = 'SMJ093015' "
                        "AND INVOICEID = 'REZ-1255-2005'"), 1);
    QCOMPARE(count(att, "SELECT COUNT(*) FROM TIMEENTRIES WHERE PROF_NUM = 2 AND AUTOCLIENTNO = 'SMJ093015' "
                        "AND INVOICEID = 'REZ-1255-2005'"), 2);

    // Deleting profile 1's client takes its docket and entries, and nothing of profile 2.
    run(att, "DELETE FROM CLIENTS WHERE PROF_NUM = 1 AND AUTOCLIENTNO = 'SMJ093015'");
    QCOMPARE(count(att, "SELECT COUNT(*) FROM INVOICE WHERE PROF_NUM = 1"), 0);
    QCOMPARE(count(att, "SELECT COUNT(*) FROM TIMEENTRIES WHERE PROF_NUM = 1"), 0);
    QCOMPARE(count(att, "SELECT COUNT(*) FROM INVOICE WHERE PROF_NUM = 2"), 1);
    QCOMPARE(count(att, "SELECT COUNT(*) FROM TIMEENTRIES WHERE PROF_NUM = 2"), 2);
}

// Each insert repeats a key that the fixture below already stores in profile 1.
void TestSchema::duplicateKeysRefused_data()
{
    QTest::addColumn<QString>("insert");
    QTest::newRow("client code in one profile")
        << "INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO) VALUES (1, 'SMJ093015')";
    QTest::newRow("docket id of one client")
        << "INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED) VALUES (1, 'SMJ093015', 'REZ-1255-2005', CURRENT_DATE)";
    QTest::newRow("docket type name")
        << "INSERT INTO CLIENTTYPE (PROF_NUM, CLIENTTYPE) VALUES (1, 'Litigation')";
    QTest::newRow("time type category")
        << "INSERT INTO WORKTYPECATEGORIES (PROF_NUM, CATEGORY) VALUES (1, 'Lawyer Time')";
    QTest::newRow("disbursement category")
        << "INSERT INTO DISBURSEMENTCATEGORIES (PROF_NUM, CATEGORY) VALUES (1, 'Office')";
    QTest::newRow("certification")
        << "INSERT INTO CERTIFICATION (PROF_NUM, CERTNAME, CERTDESC) VALUES (1, 'Standard', 'x')";
}

// The repeated key must fail with the unique-key error. The same statement moved to profile 2,
// which the fixture creates, must then succeed; an Error there fails the row.
void TestSchema::duplicateKeysRefused()
{
    QFETCH(QString, insert);
    TestDatabase tdb;
    tdb.exec(QString::fromLatin1(baseFixture) + R"(
INSERT INTO CLIENTTYPE (PROF_NUM, CLIENTTYPE) VALUES (1, 'Litigation');
INSERT INTO WORKTYPECATEGORIES (PROF_NUM, CATEGORY) VALUES (1, 'Lawyer Time');
INSERT INTO DISBURSEMENTCATEGORIES (PROF_NUM, CATEGORY) VALUES (1, 'Office');
INSERT INTO CERTIFICATION (PROF_NUM, CERTNAME, CERTDESC) VALUES (1, 'Standard', 'I certify.');
INSERT INTO PROFILES (PROF_NUM, PNAME) VALUES (2, 'Branch office');
)");
    Attachment att;
    att.connect(tdb.sysdba());
    try {
        run(att, insert);
        QFAIL("the duplicate was stored");
    } catch (const Error &e) {
        QVERIFY2(e.hasCode(gds::uniqueKeyViolation), qPrintable(e.text()));
    }
    // The same identifier in another profile is a different row (a client first, for the docket).
    QString other = insert;
    // Every statement in the data starts its values with "VALUES (1,", so this one replacement
    // moves it to profile 2.
    other.replace(QLatin1String("VALUES (1,"), QLatin1String("VALUES (2,"));
    // A docket needs its client, so profile 2 gets the client before the docket is inserted.
    if (insert.contains(QLatin1String("INTO INVOICE")))
        run(att, "INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO) VALUES (2, 'SMJ093015')");
    run(att, other);
}

void TestSchema::cascades_data()
{
    QTest::addColumn<QString>("change");
    // Each entry is "query=expected count". The queries contain "=" themselves, so cascades()
    // splits at the last one: "SELECT COUNT(*) FROM EVENTS WHERE RESOURCEID = 1=0" is the query up
    // to "= 1" and the count 0.
    QTest::addColumn<QStringList>("countsAfter"); // "query=count"

    const QString entriesOf = "SELECT COUNT(*) FROM %1 WHERE PROF_NUM = 1 AND AUTOCLIENTNO = '%2'";
    // Client SMJ093015 has the dockets REZ-1255-2005 and SECOND; client DOJ120000 has its own
    // REZ-1255-2005 with one time entry, one disbursement and one document, all of which must
    // remain.
    QTest::newRow("client takes dockets, entries and documents")
        << "DELETE FROM CLIENTS WHERE PROF_NUM = 1 AND AUTOCLIENTNO = 'SMJ093015'"
        << QStringList{entriesOf.arg("INVOICE", "SMJ093015") + "=0",
                       entriesOf.arg("TIMEENTRIES", "SMJ093015") + "=0",
                       entriesOf.arg("DISBURSEMENTENTRIES", "SMJ093015") + "=0",
                       entriesOf.arg("DOCMANAGE", "SMJ093015") + "=0",
                       entriesOf.arg("INVOICE", "DOJ120000") + "=1",
                       entriesOf.arg("TIMEENTRIES", "DOJ120000") + "=1",
                       entriesOf.arg("DISBURSEMENTENTRIES", "DOJ120000") + "=1",
                       entriesOf.arg("DOCMANAGE", "DOJ120000") + "=1"};
    // Deleting one docket leaves the client's other docket, the other client's docket of the same
    // id, and the client and its documents.
    QTest::newRow("docket takes its entries only")
        << "DELETE FROM INVOICE WHERE PROF_NUM = 1 AND AUTOCLIENTNO = 'SMJ093015' AND INVOICEID = 'REZ-1255-2005'"
        << QStringList{"SELECT COUNT(*) FROM TIMEENTRIES WHERE INVOICEID = 'REZ-1255-2005' AND AUTOCLIENTNO = 'SMJ093015'=0",
                       "SELECT COUNT(*) FROM DISBURSEMENTENTRIES WHERE INVOICEID = 'REZ-1255-2005' AND AUTOCLIENTNO = 'SMJ093015'=0",
                       "SELECT COUNT(*) FROM TIMEENTRIES WHERE INVOICEID = 'SECOND' AND AUTOCLIENTNO = 'SMJ093015'=1",
                       "SELECT COUNT(*) FROM TIMEENTRIES WHERE INVOICEID = 'REZ-1255-2005' AND AUTOCLIENTNO = 'DOJ120000'=1",
                       entriesOf.arg("DOCMANAGE", "SMJ093015") + "=1",
                       entriesOf.arg("CLIENTS", "SMJ093015") + "=1"};
    // The change of key is carried to the entries: the time entry and the disbursement of
    // SMJ093015 follow to RENAMED, and the time entry still under REZ-1255-2005 is the one of
    // DOJ120000.
    QTest::newRow("renamed docket keeps its entries")
        << "UPDATE INVOICE SET INVOICEID = 'RENAMED' WHERE AUTOCLIENTNO = 'SMJ093015' AND INVOICEID = 'REZ-1255-2005'"
        << QStringList{"SELECT COUNT(*) FROM TIMEENTRIES WHERE INVOICEID = 'RENAMED'=1",
                       "SELECT COUNT(*) FROM DISBURSEMENTENTRIES WHERE INVOICEID = 'RENAMED'=1",
                       "SELECT COUNT(*) FROM TIMEENTRIES WHERE INVOICEID = 'REZ-1255-2005'=1"};
    // Resource 1 comes from the base fixture and resource 2 from this test's fixture; each has one
    // event, one contact and one task.
    QTest::newRow("resource takes events, contacts and tasks")
        << "DELETE FROM RESOURCELIST WHERE RESOURCEID = 1"
        << QStringList{"SELECT COUNT(*) FROM EVENTS WHERE RESOURCEID = 1=0", "SELECT COUNT(*) FROM CONTACTS WHERE RESOURCEID = 1=0",
                       "SELECT COUNT(*) FROM TASKS WHERE RESOURCEID = 1=0", "SELECT COUNT(*) FROM EVENTS=1",
                       "SELECT COUNT(*) FROM CONTACTS=1", "SELECT COUNT(*) FROM TASKS=1"};
    // SMJ093015 keeps both dockets and its REZ-1255-2005 time entry.
    QTest::newRow("deleting an entry touches nothing else")
        << "DELETE FROM TIMEENTRIES WHERE INVOICEID = 'SECOND'"
        << QStringList{entriesOf.arg("INVOICE", "SMJ093015") + "=2", entriesOf.arg("TIMEENTRIES", "SMJ093015") + "=1"};
}

// The base fixture plus a second resource, a second client and a second docket, with entries and
// documents for each, so every cascade has rows it must take and rows it must leave.
void TestSchema::cascades()
{
    QFETCH(QString, change);
    QFETCH(QStringList, countsAfter);
    TestDatabase tdb;
    tdb.exec(QString::fromLatin1(baseFixture) + R"(
INSERT INTO RESOURCELIST (DESCRIPTION) VALUES ('Daniel Reid');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME) VALUES (1, 'DOJ120000', 'Doe');
INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED) VALUES (1, 'SMJ093015', 'SECOND', CURRENT_DATE);
INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED) VALUES (1, 'DOJ120000', 'REZ-1255-2005', CURRENT_DATE);
INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, WORKTYPE, HOURLYCOST) VALUES (1, 'SMJ093015', 'REZ-1255-2005', 'Research', 100);
INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, WORKTYPE, HOURLYCOST) VALUES (1, 'SMJ093015', 'SECOND', 'Research', 100);
INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, WORKTYPE, HOURLYCOST) VALUES (1, 'DOJ120000', 'REZ-1255-2005', 'Research', 100);
INSERT INTO DISBURSEMENTENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, COST, QTY) VALUES (1, 'SMJ093015', 'REZ-1255-2005', 10, 1);
INSERT INTO DISBURSEMENTENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, COST, QTY) VALUES (1, 'DOJ120000', 'REZ-1255-2005', 10, 1);
INSERT INTO DOCMANAGE (PROF_NUM, AUTOCLIENTNO, FILENAME) VALUES (1, 'SMJ093015', 'lease.pdf');
INSERT INTO DOCMANAGE (PROF_NUM, AUTOCLIENTNO, FILENAME) VALUES (1, 'DOJ120000', 'lease.pdf');
INSERT INTO EVENTS (RECORDID, RESOURCEID) VALUES ('{00000000-0000-0000-0000-000000000001}', 1);
INSERT INTO EVENTS (RECORDID, RESOURCEID) VALUES ('{00000000-0000-0000-0000-000000000002}', 2);
INSERT INTO CONTACTS (RESOURCEID, FIRSTNAME, LASTNAME) VALUES (1, 'Helen', 'Tardif');
INSERT INTO CONTACTS (RESOURCEID, FIRSTNAME, LASTNAME) VALUES (2, 'Paul', 'Gagnon');
INSERT INTO TASKS (RECORDID, RESOURCEID, DESCRIPTION) VALUES ('{00000000-0000-0000-0000-000000000003}', 1, 'File affidavit');
INSERT INTO TASKS (RECORDID, RESOURCEID, DESCRIPTION) VALUES ('{00000000-0000-0000-0000-000000000004}', 2, 'Call the bank');
)");
    Attachment att;
    att.connect(tdb.sysdba());
    run(att, change);
    for (const QString &check : countsAfter) {
        const qsizetype eq = check.lastIndexOf(QLatin1Char('='));
        // Both sides are printed as "query -> count", so a failure message shows which query gave
        // the wrong count.
        QCOMPARE(QStringLiteral("%1 -> %2").arg(check.left(eq)).arg(count(att, check.left(eq))),
                 QStringLiteral("%1 -> %2").arg(check.left(eq), check.mid(eq + 1)));
    }
}

void TestSchema::detailNeedsItsMaster_data()
{
    QTest::addColumn<QString>("insert");
    // Each insert refers to a master row that does not exist and must fail with the foreign-key
    // error.
    QTest::newRow("docket of a missing client")
        << "INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED) VALUES (1, 'NOB000000', 'X', CURRENT_DATE)";
    QTest::newRow("time entry of a missing docket")
        << "INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, WORKTYPE, HOURLYCOST) VALUES (1, 'SMJ093015', 'NONE', 'Research', 1)";
    // The base fixture has no profile 2, and the docket exists only under profile 1, so the
    // reference that includes the profile number finds nothing.
    QTest::newRow("time entry of the docket in another profile")
        << "INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, WORKTYPE, HOURLYCOST) VALUES (2, 'SMJ093015', 'REZ-1255-2005', 'Research', 1)";
    QTest::newRow("contact of a missing resource")
        << "INSERT INTO CONTACTS (RESOURCEID, FIRSTNAME, LASTNAME) VALUES (99, 'Helen', 'Tardif')";
}

void TestSchema::detailNeedsItsMaster()
{
    QFETCH(QString, insert);
    TestDatabase tdb;
    tdb.exec(baseFixture);
    Attachment att;
    att.connect(tdb.sysdba());
    try {
        run(att, insert);
        QFAIL("an orphan row was stored");
    } catch (const Error &e) {
        QVERIFY2(e.hasCode(foreignKeyViolation), qPrintable(e.text()));
    }
}

void TestSchema::keysFromGenerators_data()
{
    QTest::addColumn<QString>("generator");
    // Each statement names the key column, binds it to :KEY and returns it, so one statement
    // covers both a NULL key and a given one.
    QTest::addColumn<QString>("insert"); // with RETURNING the key; :KEY is the key or NULL

    QTest::newRow("profile") << "G$_PROF_NUM"
                             << "INSERT INTO PROFILES (PROF_NUM, PNAME) VALUES (:KEY, 'Branch') RETURNING PROF_NUM";
    QTest::newRow("time entry")
        << "G$_ENTRYNUMBER"
        << "INSERT INTO TIMEENTRIES (ENTRYNUMBER, PROF_NUM, AUTOCLIENTNO, INVOICEID, WORKTYPE, HOURLYCOST) "
           "VALUES (:KEY, 1, 'SMJ093015', 'REZ-1255-2005', 'Research', 100) RETURNING ENTRYNUMBER";
    QTest::newRow("disbursement")
        << "G$_DENTRY"
        << "INSERT INTO DISBURSEMENTENTRIES (ENTRYNUMBER, PROF_NUM, AUTOCLIENTNO, INVOICEID, COST, QTY) "
           "VALUES (:KEY, 1, 'SMJ093015', 'REZ-1255-2005', 5, 1) RETURNING ENTRYNUMBER";
    QTest::newRow("contact") << "G$_RECORDIDS"
                             << "INSERT INTO CONTACTS (RECORDIDS, RESOURCEID, FIRSTNAME, LASTNAME) "
                                "VALUES (:KEY, 1, 'Helen', 'Tardif') RETURNING RECORDIDS";
    QTest::newRow("disbursement preset")
        << "G$_DISPRESET"
        << "INSERT INTO DISBURSEMENTSFORCATEGORIES (ENTRYNUMBER, PROF_NUM, CATEGORY, NAME) "
           "VALUES (:KEY, 1, 'Office', 'Courier') RETURNING ENTRYNUMBER";
    QTest::newRow("resource") << "G$_RESOURCEID"
                              << "INSERT INTO RESOURCELIST (RESOURCEID, DESCRIPTION) VALUES (:KEY, 'Reception') RETURNING RESOURCEID";
}

void TestSchema::keysFromGenerators()
{
    QFETCH(QString, generator);
    QFETCH(QString, insert);
    TestDatabase tdb;
    tdb.exec(baseFixture);
    Attachment att;
    att.connect(tdb.sysdba());
    Transaction tra(att);
    // Runs the insert in the shared transaction and returns the key from RETURNING.
    auto insertWith = [&](const QVariant &key) {
        Statement st(tra, insert);
        st.bind("KEY", key);
        st.execute();
        return st.value(0).toLongLong();
    };

    // A row inserted without its key gets the generator's next value.
    const qint64 before = selectValue(tra, QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(generator)).toLongLong();
    QCOMPARE(insertWith(QVariant()), before + 1);
    QCOMPARE(insertWith(QVariant()), before + 2);
    // A key the program took from the generator itself is kept as given.
    const qint64 taken = tra.generatorValue(generator);
    QCOMPARE(taken, before + 3);
    QCOMPARE(insertWith(taken), taken);
    // All the inserts run in one transaction, committed at the end.
    tra.commit();
}

void TestSchema::computedAmounts_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("expected");

    // Time rows bind hours with up to four decimals, and the amount is rounded to cents.
    QTest::newRow("half cent rounds up") << "TIMEENTRIES" << "33.33" << "1.5" << "50.00"; // 49.995
    QTest::newRow("below half cent rounds down") << "TIMEENTRIES" << "33.33" << "1.4999" << "49.99"; // 49.99166...
    QTest::newRow("tiny half cent") << "TIMEENTRIES" << "0.01" << "0.5" << "0.01";
    // 180.00 × 1.333 is exactly 239.94; 225.00 × 0.1 is exactly 22.50, so these two need no
    // rounding.
    QTest::newRow("three decimal hours") << "TIMEENTRIES" << "180.00" << "1.333" << "239.94";
    QTest::newRow("one increment") << "TIMEENTRIES" << "225.00" << "0.1" << "22.50";
    QTest::newRow("zero rate") << "TIMEENTRIES" << "0" << "2.5" << "0.00";
    QTest::newRow("large") << "TIMEENTRIES" << "99999.99" << "1000" << "99999990.00";
    // 0.45 × 24 = 10.80; a quantity of 0 gives 0.00, not NULL.
    QTest::newRow("disbursement") << "DISBURSEMENTENTRIES" << "0.45" << "24" << "10.80";
    QTest::newRow("disbursement quantity 0") << "DISBURSEMENTENTRIES" << "18.50" << "0" << "0.00";
}

void TestSchema::computedAmounts()
{
    QFETCH(QString, table);
    QFETCH(QString, price);
    QFETCH(QString, quantity);
    QFETCH(QString, expected);
    TestDatabase tdb;
    tdb.exec(baseFixture);
    Attachment att;
    att.connect(tdb.sysdba());
    // Time entries bind hours as a Decimal because they have fractions; disbursements bind the
    // quantity as an integer.
    const bool time = table == QLatin1String("TIMEENTRIES");
    {
        Transaction tra(att);
        Statement st(tra, time ? QStringLiteral("INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, WORKTYPE, HOURLYCOST, TIMEW) "
                                                "VALUES (1, 'SMJ093015', 'REZ-1255-2005', 'Research', :P, :Q)")
                               : QStringLiteral("INSERT INTO DISBURSEMENTENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, COST, QTY) "
                                                "VALUES (1, 'SMJ093015', 'REZ-1255-2005', :P, :Q)"));
        st.bind("P", QVariant::fromValue(Decimal::fromString(price)));
        st.bind("Q", time ? QVariant::fromValue(Decimal::fromString(quantity)) : QVariant(quantity.toInt()));
        st.execute();
        tra.commit();
    }
    // The computed column is read back after the insert has committed.
    const QVariant amount = firstValue(att, time ? QStringLiteral("SELECT COSTS FROM TIMEENTRIES")
                                                 : QStringLiteral("SELECT TOTAL FROM DISBURSEMENTENTRIES"));
    QCOMPARE(text(amount), expected);

    // The amount follows a change of its inputs: twice the price, exactly.
    run(att, time ? QStringLiteral("UPDATE TIMEENTRIES SET TIMEW = 2") : QStringLiteral("UPDATE DISBURSEMENTENTRIES SET QTY = 2"));
    // Prices have at most two decimals, so doubling is exact: 33.33 → 66.66, 0.01 → 0.02, and "0"
    // → 0.00 after rescaling to two places.
    const Decimal p = Decimal::fromString(price);
    QCOMPARE(text(firstValue(att, time ? QStringLiteral("SELECT COSTS FROM TIMEENTRIES")
                                       : QStringLiteral("SELECT TOTAL FROM DISBURSEMENTENTRIES"))),
             (p + p).rescaled(2).toString());
}

// The docket REZ-1255-2005 of client SMJ093015 in profile 1, worked out by hand:
//   time   2.0 h x 150.00 = 300.00  unbilled, billable
//          1.5 h x  33.33 =  50.00  unbilled, billable   (49.995)
//          1.0 h x 200.00 = 200.00  billed, billable
//          0.5 h x 100.00 =  50.00  billed, not billable (counts as billed)
//          0.75 h x 80.00 =  60.00  unbilled, not billable
//          3.0 h x  10.00 =  30.00  BILLED NULL: counted nowhere
//   disb   18.50 x 2 =  37.00  unbilled, G.S.T.
//          181.00 x 1 = 181.00  unbilled, no G.S.T.
//          12.00 x 1 =  12.00  billed, G.S.T.
// and rows that share the docket id but belong to another client or profile, or to another
// docket of the same client, which must all stay out.
static const char *const summaryFixture = R"(
INSERT INTO PROFILES (PROF_NUM, PNAME) VALUES (2, 'Branch office');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME) VALUES (2, 'SMJ093015', 'Smithers');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME) VALUES (1, 'JOB101010', 'Jones');
INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED, USETAX, RETAINERREMAINING) VALUES (2, 'SMJ093015', 'REZ-1255-2005', CURRENT_DATE, 'True', 7);
INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED, USETAX, RETAINERREMAINING) VALUES (1, 'JOB101010', 'REZ-1255-2005', CURRENT_DATE, 'True', 9);
INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED) VALUES (1, 'SMJ093015', 'OTHER', CURRENT_DATE);
INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED, USETAX, RETAINERREMAINING) VALUES (1, 'SMJ093015', 'EMPTY', CURRENT_DATE, 'True', NULL);
INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, WORKTYPE, HOURLYCOST, TIMEW, BILLED, BILLABLE) VALUES (1, 'SMJ093015', 'REZ-1255-2005', 'Research', 150, 2, 'False', 1);
INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, WORKTYPE, HOURLYCOST, TIMEW, BILLED, BILLABLE) VALUES (1, 'SMJ093015', 'REZ-1255-2005', 'Research', 33.33, 1.5, 'False', 1);
INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, WORKTYPE, HOURLYCOST, TIMEW, BILLED, BILLABLE) VALUES (1, 'SMJ093015', 'REZ-1255-2005', 'Court', 200, 1, 'True', 1);
INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, WORKTYPE, HOURLYCOST, TIMEW, BILLED, BILLABLE) VALUES (1, 'SMJ093015', 'REZ-1255-2005', 'Filing', 100, 0.5, 'True', 0);
INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, WORKTYPE, HOURLYCOST, TIMEW, BILLED, BILLABLE) VALUES (1, 'SMJ093015', 'REZ-1255-2005', 'Admin', 80, 0.75, 'False', 0);
INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, WORKTYPE, HOURLYCOST, TIMEW, BILLED, BILLABLE) VALUES (1, 'SMJ093015', 'REZ-1255-2005', 'Research', 10, 3, NULL, 1);
INSERT INTO DISBURSEMENTENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, NAME, COST, QTY, GST, BILLED) VALUES (1, 'SMJ093015', 'REZ-1255-2005', 'Courier', 18.50, 2, 'True', 'False');
INSERT INTO DISBURSEMENTENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, NAME, COST, QTY, GST, BILLED) VALUES (1, 'SMJ093015', 'REZ-1255-2005', 'Court fee', 181, 1, 'False', 'False');
INSERT INTO DISBURSEMENTENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, NAME, COST, QTY, GST, BILLED) VALUES (1, 'SMJ093015', 'REZ-1255-2005', 'Parking', 12, 1, 'True', 'True');
INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, WORKTYPE, HOURLYCOST, TIMEW, BILLED, BILLABLE) VALUES (2, 'SMJ093015', 'REZ-1255-2005', 'Research', 100, 10, 'False', 1);
INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, WORKTYPE, HOURLYCOST, TIMEW, BILLED, BILLABLE) VALUES (2, 'SMJ093015', 'REZ-1255-2005', 'Research', 100, 1, 'True', 1);
INSERT INTO DISBURSEMENTENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, NAME, COST, QTY, GST, BILLED) VALUES (2, 'SMJ093015', 'REZ-1255-2005', 'Courier', 500, 1, 'True', 'False');
INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, WORKTYPE, HOURLYCOST, TIMEW, BILLED, BILLABLE) VALUES (1, 'JOB101010', 'REZ-1255-2005', 'Research', 100, 5, 'False', 1);
INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, WORKTYPE, HOURLYCOST, TIMEW, BILLED, BILLABLE) VALUES (1, 'JOB101010', 'REZ-1255-2005', 'Admin', 100, 5, 'False', 0);
INSERT INTO DISBURSEMENTENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, NAME, COST, QTY, GST, BILLED) VALUES (1, 'JOB101010', 'REZ-1255-2005', 'Courier', 99, 1, 'True', 'True');
INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, WORKTYPE, HOURLYCOST, TIMEW, BILLED, BILLABLE) VALUES (1, 'SMJ093015', 'OTHER', 'Research', 999, 1, 'False', 1);
INSERT INTO DISBURSEMENTENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, NAME, COST, QTY, GST, BILLED) VALUES (1, 'SMJ093015', 'OTHER', 'Courier', 999, 1, 'True', 'False');
)";

void TestSchema::financialSummary_data()
{
    // Discount and retainer are QVariants so that a row can pass NULL; a null useTax string is
    // bound as NULL as well.
    QTest::addColumn<QString>("docket");
    QTest::addColumn<QVariant>("discount");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("useTax");
    QTest::addColumn<QVariant>("retainer");
    QTest::addColumn<QStringList>("expected"); // every output column, in the procedure's order

    // Figures that do not depend on discount, tax or retainer.
    const QStringList time = {"UNBILLED_TIME_TOTALS=350.00", "UNBILLED_TIME_COUNT=3.5000", "UTCOUNT=2"};
    // Billed 200 + 50 = 250.00 over 1.5 h in 2 entries; the unbilled non-billable entry gives
    // UBT_COST 60.00 and UBH 0.75; unbilled disbursements 37 + 181 = 218.00 in 2 entries.
    const QStringList rest = {"BILLED_TIME_TOTALS=250.00", "BILLED_TIME_COUNT=1.5000", "BTCOUNT=2",
                              "UBT_COST=60.00",            "UBH=0.7500",               "UBT_COUNT=1",
                              "UNBILLED_DIS_TOTALS=218.00", "UNBILLED_DIS_COUNT=2"};
    const QStringList billedDis = {"BILLED_DIS_TOTALS=12.00", "BILLED_DIS_COUNT=1"};
    // Puts the parts in the procedure's column order, with the tax columns between the fixed
    // figures.
    auto row = [&](const QStringList &gstTime, const QStringList &gstDis, const QStringList &tail) {
        return time + gstTime + rest + gstDis + billedDis + tail;
    };

    // SUBTOTAL is unbilled time less the discount plus unbilled disbursements: 350 + 218 = 568.00.
    // TOTAL adds the tax and takes off the retainer, as in the next row: 533.00 + 45.76 − 100 =
    // 478.76. Only the 37.00 disbursement marked for tax is taxed, not the 181.00 one.
    QTest::newRow("no tax, no discount")
        << "REZ-1255-2005" << QVariant(0) << "6" << "False" << QVariant()
        << row({"UNBILLED_GST_TIME=0.00"}, {"UNBILLED_GST_DIS=0.00"},
               {"DISCOUNT_DISP=0", "SUBTOTAL=568.00", "GSTOUT=6", "UNBILLED_GST_TOTAL=0.00", "RETREM=0.00",
                "DISCOUT=0.00", "TOTAL=568.00"});
    // Discount 35.00 on time; tax (350 - 35) x 13 % = 40.95 and 37 x 13 % = 4.81.
    QTest::newRow("tax and discount")
        << "REZ-1255-2005" << QVariant(10) << "13" << "True" << QVariant(100)
        << row({"UNBILLED_GST_TIME=40.95"}, {"UNBILLED_GST_DIS=4.81"},
               {"DISCOUNT_DISP=10", "SUBTOTAL=533.00", "GSTOUT=13", "UNBILLED_GST_TOTAL=45.76", "RETREM=100.00",
                "DISCOUT=35.00", "TOTAL=478.76"});
    // The retainer covers more than the bill: the amount owing goes negative.
    QTest::newRow("retainer larger than the bill")
        << "REZ-1255-2005" << QVariant(0) << "6" << "True" << QVariant(1000)
        << row({"UNBILLED_GST_TIME=21.00"}, {"UNBILLED_GST_DIS=2.22"},
               {"DISCOUNT_DISP=0", "SUBTOTAL=568.00", "GSTOUT=6", "UNBILLED_GST_TOTAL=23.22", "RETREM=1000.00",
                "DISCOUT=0.00", "TOTAL=-408.78"});
    // 297.50 x 6.5 % = 19.3375 -> 19.34; 37 x 6.5 % = 2.405 -> 2.41 (half up).
    QTest::newRow("half cents of tax round up")
        << "REZ-1255-2005" << QVariant(15) << "6.5" << "True" << QVariant(0)
        << row({"UNBILLED_GST_TIME=19.34"}, {"UNBILLED_GST_DIS=2.41"},
               {"DISCOUNT_DISP=15", "SUBTOTAL=515.50", "GSTOUT=6.5", "UNBILLED_GST_TOTAL=21.75", "RETREM=0.00",
                "DISCOUT=52.50", "TOTAL=537.25"});
    // A docket flag that is neither word: no tax.
    QTest::newRow("empty discount and tax flag")
        << "REZ-1255-2005" << QVariant() << "13" << QString() << QVariant()
        << row({"UNBILLED_GST_TIME=0.00"}, {"UNBILLED_GST_DIS=0.00"},
               {"DISCOUNT_DISP=0", "SUBTOTAL=568.00", "GSTOUT=13", "UNBILLED_GST_TOTAL=0.00", "RETREM=0.00",
                "DISCOUT=0.00", "TOTAL=568.00"});
    // Every sum is zero, yet one row still comes back and echoes the discount 10 and the rate 6
    // passed in.
    const QStringList zeros = {"UNBILLED_TIME_TOTALS=0.00", "UNBILLED_TIME_COUNT=0.0000", "UTCOUNT=0",
                               "UNBILLED_GST_TIME=0.00", "BILLED_TIME_TOTALS=0.00", "BILLED_TIME_COUNT=0.0000",
                               "BTCOUNT=0", "UBT_COST=0.00", "UBH=0.0000", "UBT_COUNT=0",
                               "UNBILLED_DIS_TOTALS=0.00", "UNBILLED_DIS_COUNT=0", "UNBILLED_GST_DIS=0.00",
                               "BILLED_DIS_TOTALS=0.00", "BILLED_DIS_COUNT=0", "DISCOUNT_DISP=10",
                               "SUBTOTAL=0.00", "GSTOUT=6", "UNBILLED_GST_TOTAL=0.00", "RETREM=0.00",
                               "DISCOUT=0.00", "TOTAL=0.00"};
    QTest::newRow("docket without entries") << "EMPTY" << QVariant(10) << "6" << "True" << QVariant() << zeros;
    // An unknown docket id gives the same row as a docket with no entries.
    QTest::newRow("unknown docket") << "NO-SUCH-DOCKET" << QVariant(10) << "6" << "True" << QVariant() << zeros;
}

void TestSchema::financialSummary()
{
    QFETCH(QString, docket);
    QFETCH(QVariant, discount);
    QFETCH(QString, rate);
    QFETCH(QString, useTax);
    QFETCH(QVariant, retainer);
    QFETCH(QStringList, expected);
    TestDatabase tdb;
    tdb.exec(QString::fromLatin1(baseFixture) + QString::fromLatin1(summaryFixture));
    Attachment att;
    att.connect(tdb.sysdba());
    {
        Transaction tra(att);
        // Only profile 1's docket of SMJ093015 changes, so the same-named dockets of the other
        // client and profile keep their own tax flag and retainer.
        Statement st(tra, QStringLiteral("UPDATE INVOICE SET USETAX = :T, RETAINERREMAINING = :R "
                                         "WHERE PROF_NUM = 1 AND AUTOCLIENTNO = 'SMJ093015' AND INVOICEID = 'REZ-1255-2005'"));
        st.bind("T", useTax.isNull() ? QVariant() : QVariant(useTax));
        // The retainer is given in whole units: 100 becomes 10000 cents, stored as 100.00.
        st.bind("R", retainer.isValid() ? QVariant::fromValue(Decimal::fromCents(retainer.toLongLong() * 100)) : QVariant());
        st.execute();
        tra.commit();
    }

    Transaction tra(att, Isolation::ReadCommitted);
    // The procedure takes the docket id, discount, tax rate, profile and client code, and must
    // return exactly one row.
    Statement st(tra, QStringLiteral("SELECT * FROM FINANCIAL_SUMMARY (:INVOICEID, :DISCOUNT, :GSTR8, :PROF_NUM, :CLIENTNO)"));
    st.bind("INVOICEID", docket);
    st.bind("DISCOUNT", discount);
    st.bind("GSTR8", QVariant::fromValue(Decimal::fromString(rate)));
    st.bind("PROF_NUM", 1);
    st.bind("CLIENTNO", QStringLiteral("SMJ093015"));
    st.open();
    QVERIFY(st.fetch());
    QStringList got;
    for (int i = 0; i < st.columnCount(); ++i)
        got << QStringLiteral("%1=%2").arg(st.columns()[i].name, text(st.value(i)));
    QCOMPARE(got, expected);
    QVERIFY(!st.fetch());
}

void TestSchema::amountsWithinBounds_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("allowed");
    // Each time row checks HOURLYCOST and TIMEW; the largest allowed pair is 100000 × 10000 =
    // 1,000,000,000.00, and one cent of cost or one ten-thousandth of an hour more is refused.
    const QString time =
        QStringLiteral("INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, WORKTYPE, "
                       "HOURLYCOST, TIMEW) VALUES (1, 'SMJ093015', 'REZ-1255-2005', 'Research', %1, %2)");
    const QString disbursement = QStringLiteral("INSERT INTO DISBURSEMENTENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, "
                                                "COST, QTY) VALUES (1, 'SMJ093015', 'REZ-1255-2005', %1, %2)");
    QTest::newRow("largest time entry") << time.arg("100000", "10000") << true;
    QTest::newRow("smallest time entry") << time.arg("-100000", "-10000") << true;
    QTest::newRow("hourly cost whose total overflowed") << time.arg("10000000000000.00", "1") << false;
    QTest::newRow("hourly cost a cent above") << time.arg("100000.01", "1") << false;
    QTest::newRow("time above") << time.arg("1", "10000.0001") << false;
    // 1000 × 1,000,000 = 1,000,000,000.00 is the largest total allowed. 1,000,000,000 × 2 is
    // refused on the total alone, since that cost and that quantity are each within their bounds.
    QTest::newRow("largest disbursement total") << disbursement.arg("1000", "1000000") << true;
    QTest::newRow("disbursement total above") << disbursement.arg("1000000000", "2") << false;
    QTest::newRow("disbursement cost above") << disbursement.arg("1000000000.01", "1") << false;
    QTest::newRow("disbursement quantity above") << disbursement.arg("0", "1000001") << false;
    // The discount may range from 0 to 100 inclusive.
    QTest::newRow("docket discount above") << "UPDATE INVOICE SET DISCOUNT = 101" << false;
    QTest::newRow("docket discount below") << "UPDATE INVOICE SET DISCOUNT = -1" << false;
    QTest::newRow("docket discount of all") << "UPDATE INVOICE SET DISCOUNT = 100" << true;
    QTest::newRow("retainer above") << "UPDATE INVOICE SET RETAINER = 1000000000000.01" << false;
    QTest::newRow("retainer remaining below") << "UPDATE INVOICE SET RETAINERREMAINING = -1000000000000.01" << false;
    QTest::newRow("tax rate above") << "UPDATE PROFILES SET GST = 101" << false;
    QTest::newRow("second tax rate below") << "UPDATE PROFILES SET PST = -1" << false;
    QTest::newRow("docket type discount above")
        << "INSERT INTO CLIENTTYPE (PROF_NUM, CLIENTTYPE, DISCOUNT) VALUES (1, 'Odd', 150)" << false;
    QTest::newRow("time type cost above")
        << "INSERT INTO WORKTYPE (PROF_NUM, CATEGORY, WORKTYPE, HOURLYCOST) VALUES (1, 'Clerk', 'Copy', 100000.01)"
        << false;
    QTest::newRow("disbursement preset cost above")
        << "INSERT INTO DISBURSEMENTSFORCATEGORIES (PROF_NUM, CATEGORY, NAME, COST) VALUES (1, 'Travel', 'Jet', "
           "1000000000.01)"
        << false;
}

// The amounts that computed columns and the summary multiply stay within bounds, so that they can
// always be computed; the database refuses anything beyond them.
void TestSchema::amountsWithinBounds()
{
    // An accepted statement must be allowed, and a refused one must fail with the CHECK error, not
    // just any error.
    QFETCH(QString, statement);
    QFETCH(bool, allowed);
    TestDatabase tdb;
    tdb.exec(baseFixture);
    Attachment att;
    att.connect(tdb.sysdba());
    try {
        run(att, statement);
        QVERIFY2(allowed, "the database accepted an amount beyond its bounds");
    } catch (const Error &e) {
        QVERIFY2(!allowed, qPrintable(e.text()));
        QVERIFY2(e.hasCode(checkViolation), qPrintable(e.text()));
    }
    // Whatever was stored can be read and summed.
    QVERIFY(firstValue(att, QStringLiteral("SELECT COUNT(*) FROM TIMEENTRIES WHERE COSTS IS NOT NULL")).isValid());
    QVERIFY(firstValue(att, QStringLiteral("SELECT TOTAL FROM FINANCIAL_SUMMARY ('REZ-1255-2005', 100, 100, 1, "
                                           "'SMJ093015')"))
                .isValid());
}

void TestSchema::largeDocketsAreSummedWithoutOverflow_data()
{
    // 100 entries of 100000 × 10000 = 1,000,000,000.00 each.
    QTest::addColumn<int>("discount");
    QTest::addColumn<int>("rate");
    QTest::addColumn<QStringList>("expected");
    // 100 entries of the largest amount: 100,000,000,000.00 of unbilled time.
    QTest::newRow("all of it discounted")
        << 100 << 13
        << QStringList{"UNBILLED_TIME_TOTALS=100000000000.00", "DISCOUT=100000000000.00", "UNBILLED_GST_TIME=0.00",
                       "SUBTOTAL=0.00", "TOTAL=0.00"};
    // A rate of 100 makes the tax equal the subtotal, so the total is twice the unbilled time.
    QTest::newRow("taxed in full") << 0 << 100
                                   << QStringList{"UNBILLED_TIME_TOTALS=100000000000.00", "DISCOUT=0.00",
                                                  "UNBILLED_GST_TIME=100000000000.00", "SUBTOTAL=100000000000.00",
                                                  "TOTAL=200000000000.00"};
}

// Dockets far beyond any office's size are summed exactly (the discount and the tax used to
// overflow once a docket's unbilled time passed 92 billion).
void TestSchema::largeDocketsAreSummedWithoutOverflow()
{
    QFETCH(int, discount);
    QFETCH(int, rate);
    QFETCH(QStringList, expected);
    TestDatabase tdb;
    // USETAX is set first so the tax applies; the EXECUTE BLOCK then inserts the 100 largest
    // entries on the server in one statement.
    tdb.exec(QString::fromLatin1(baseFixture) +
             "UPDATE INVOICE SET USETAX = 'True';\n"
             "EXECUTE BLOCK AS DECLARE I INT = 0; BEGIN WHILE (I < 100) DO BEGIN "
             "INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, WORKTYPE, HOURLYCOST, TIMEW) VALUES "
             "(1, 'SMJ093015', 'REZ-1255-2005', 'Trial', 100000, 10000); I = I + 1; END END");
    Attachment att;
    att.connect(tdb.sysdba());
    Transaction tra(att, Isolation::ReadCommitted);
    Statement st(tra, QStringLiteral("SELECT UNBILLED_TIME_TOTALS, DISCOUT, UNBILLED_GST_TIME, SUBTOTAL, TOTAL "
                                     "FROM FINANCIAL_SUMMARY ('REZ-1255-2005', :D, :R, 1, 'SMJ093015')"));
    st.bind("D", discount);
    st.bind("R", rate);
    st.open();
    QVERIFY(st.fetch());
    QStringList got;
    for (int i = 0; i < st.columnCount(); ++i)
        got << QStringLiteral("%1=%2").arg(st.columns()[i].name, text(st.value(i)));
    QCOMPARE(got, expected);
}

// A database that holds amounts beyond the bounds from before they existed (some so large that
// their totals cannot even be read) is brought within them by the upgrade, which lists every value
// it changed; the bounds hold from then on.
void TestSchema::upgradeBringsRowsWithinTheBounds()
{
    // Exactly one upgrade step may carry the amount bounds; its name without ".sql" is the name
    // recorded in SCHEMA_UPGRADES.
    const QStringList steps = QDir(TestDatabase::sourceDir() + QStringLiteral("/data/upgrades"))
                                  .entryList({QStringLiteral("*-amount-bounds.sql")}, QDir::Files);
    QCOMPARE(steps.size(), 1);
    const QString step = steps.first().chopped(4);
    TestDatabase tdb;
    tdb.exec(baseFixture);
    Attachment att;
    att.connect(tdb.sysdba());
    // The database as it was before the step.
    QStringList constraints;
    {
        Transaction tra(att, Isolation::ReadCommitted);
        // The DROP statements for each CK_ check constraint are collected while reading and run
        // only after this block has closed the reading transaction.
        Statement st(tra, QStringLiteral("SELECT TRIM(RDB$CONSTRAINT_NAME), TRIM(RDB$RELATION_NAME) FROM "
                                         "RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_TYPE = 'CHECK' AND "
                                         "RDB$CONSTRAINT_NAME STARTING WITH 'CK_'"));
        for (st.open(); st.fetch();)
            constraints << QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2")
                               .arg(st.value(1).toString(), st.value(0).toString());
    }
    // The schema must hold some of these constraints, otherwise the rest of the test would not
    // undo anything.
    QVERIFY(!constraints.isEmpty());
    for (const QString &drop : std::as_const(constraints))
        run(att, drop);
    // Without its log table and its record, the upgrade treats the step as not yet applied.
    run(att, QStringLiteral("DROP TABLE ADJUSTED_VALUES"));
    run(att, QStringLiteral("DELETE FROM SCHEMA_UPGRADES WHERE NAME = '%1'").arg(step));
    // Values outside every bound: an hourly cost whose COSTS cannot be computed, a disbursement
    // total of 700,000,000 × 3 = 2,100,000,000, a discount of 250 and a negative tax rate.
    tdb.exec("INSERT INTO TIMEENTRIES (ENTRYNUMBER, PROF_NUM, AUTOCLIENTNO, INVOICEID, WORKTYPE, HOURLYCOST, TIMEW) "
             "VALUES (1, 1, 'SMJ093015', 'REZ-1255-2005', 'Research', 10000000000000.00, 1);\n"
             "INSERT INTO DISBURSEMENTENTRIES (ENTRYNUMBER, PROF_NUM, AUTOCLIENTNO, INVOICEID, COST, QTY) "
             "VALUES (1, 1, 'SMJ093015', 'REZ-1255-2005', 700000000, 3);\n"
             "UPDATE INVOICE SET DISCOUNT = 250;\n"
             "UPDATE PROFILES SET GST = -5");
    QVERIFY_THROWS_EXCEPTION(Error, firstValue(att, QStringLiteral("SELECT COSTS FROM TIMEENTRIES")));
    // The attachment is closed before the script runs and opened again after it.
    att.disconnect();

    QProcess upgrade;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The sysdba password reaches the script through its environment; the run must end within two
    // minutes with exit code 0, and its error output becomes the failure message.
    env.insert(QStringLiteral("BRINDLEMARK_SYSDBA_PASSWORD"), TestDatabase::sysdbaPassword());
    upgrade.setProcessEnvironment(env);
    upgrade.start(TestDatabase::sourceDir() + QStringLiteral("/scripts/upgrade-db"), {tdb.path()});
    QVERIFY(upgrade.waitForFinished(120000));
    QVERIFY2(upgrade.exitStatus() == QProcess::NormalExit && upgrade.exitCode() == 0,
             upgrade.readAllStandardError().constData());

    att.connect(tdb.sysdba());
    // The hourly cost is cut to 100000, so COSTS is 100000 × 1 = 100000.00.
    QCOMPARE(text(firstValue(att, QStringLiteral("SELECT COSTS FROM TIMEENTRIES"))), QStringLiteral("100000.00"));
    // The cost becomes 333333333.33, so the total 3 × 333333333.33 = 999999999.99 fits within the
    // bound.
    QCOMPARE(text(firstValue(att, QStringLiteral("SELECT TOTAL FROM DISBURSEMENTENTRIES"))),
             QStringLiteral("999999999.99"));
    QCOMPARE(firstValue(att, QStringLiteral("SELECT DISCOUNT FROM INVOICE")).toInt(), 100);
    QCOMPARE(firstValue(att, QStringLiteral("SELECT GST FROM PROFILES")).toInt(), 0);
    QStringList adjusted;
    {
        Transaction tra(att, Isolation::ReadCommitted);
        // Each change is one row of table, column, row key, old value and new value, read in text
        // order so the list can be compared as a whole.
        Statement st(tra, QStringLiteral("SELECT TABLE_NAME || '.' || COLUMN_NAME || ' ' || ROW_KEY || ': ' || "
                                         "OLD_VALUE || ' -> ' || NEW_VALUE FROM ADJUSTED_VALUES ORDER BY 1"));
        for (st.open(); st.fetch();)
            adjusted << st.value(0).toString();
    }
    QCOMPARE(adjusted, (QStringList{
                           "DISBURSEMENTENTRIES.COST PROF_NUM=1 ENTRYNUMBER=1: 700000000.00 -> 333333333.33",
                           "INVOICE.DISCOUNT PROF_NUM=1 AUTOCLIENTNO=SMJ093015 INVOICEID=REZ-1255-2005: 250 -> 100",
                           "PROFILES.GST PROF_NUM=1: -5 -> 0",
                           "TIMEENTRIES.HOURLYCOST ENTRYNUMBER=1: 10000000000000.00 -> 100000",
                       }));
    // The step is recorded once after the upgrade.
    QCOMPARE(count(att, QStringLiteral("SELECT COUNT(*) FROM SCHEMA_UPGRADES WHERE NAME = '%1'").arg(step)), 1);
    try {
        // With the constraints back, one cent over the hourly bound is refused again.
        run(att, QStringLiteral("UPDATE TIMEENTRIES SET HOURLYCOST = 100000.01"));
        QFAIL("the bounds do not hold after the upgrade");
    } catch (const Error &e) {
        QVERIFY2(e.hasCode(checkViolation), qPrintable(e.text()));
    }
}

void TestSchema::roles_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("allowed");

    // The base fixture has one client, so the update and the delete each affect a row.
    const QString select = "SELECT COUNT(*) FROM CLIENTS";
    const QString summary = "SELECT TOTAL FROM FINANCIAL_SUMMARY ('REZ-1255-2005', 0, 6, 1, 'SMJ093015')";
    const QString insert = "INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, WORKTYPE, HOURLYCOST) "
                           "VALUES (1, 'SMJ093015', 'REZ-1255-2005', 'Research', 100)";
    const QString update = "UPDATE CLIENTS SET CONTACTFIRSTNAME = 'Janet'";
    const QString remove = "DELETE FROM CLIENTS";
    // Taking a generator value is tried only under full access.
    const QString generator = "SELECT NEXT VALUE FOR G$_ENTRYNUMBER FROM RDB$DATABASE";

    QTest::newRow("read-only select") << "READ_ONLY_ACCESS" << select << true;
    QTest::newRow("read-only summary") << "READ_ONLY_ACCESS" << summary << true;
    QTest::newRow("read-only insert") << "READ_ONLY_ACCESS" << insert << false;
    QTest::newRow("read-only update") << "READ_ONLY_ACCESS" << update << false;
    QTest::newRow("read-only delete") << "READ_ONLY_ACCESS" << remove << false;
    QTest::newRow("full select") << "FULL_ACCESS" << select << true;
    QTest::newRow("full summary") << "FULL_ACCESS" << summary << true;
    QTest::newRow("full insert") << "FULL_ACCESS" << insert << true;
    QTest::newRow("full generator") << "FULL_ACCESS" << generator << true;
    QTest::newRow("full update") << "FULL_ACCESS" << update << true;
    QTest::newRow("full delete with cascade") << "FULL_ACCESS" << remove << true;
    // An empty role connects without one, and CURRENT_ROLE then reads NONE.
    QTest::newRow("no role select") << "" << select << false;
}

void TestSchema::roles()
{
    QFETCH(QString, role);
    QFETCH(QString, statement);
    QFETCH(bool, allowed);
    TestDatabase tdb;
    tdb.exec(QString::fromLatin1(baseFixture) +
             "INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, WORKTYPE, HOURLYCOST) "
             "VALUES (1, 'SMJ093015', 'REZ-1255-2005', 'Research', 100);\n");
    // A new login per row, so a role granted in one row is not held in another.
    TemporaryUser user(tdb);
    if (!role.isEmpty())
        tdb.exec(QStringLiteral("GRANT %1 TO %2").arg(role, user.name()));

    Attachment att;
    att.connect(user.params(role));
    // Confirms the role was taken on at connect before the statement is tried.
    QCOMPARE(firstValue(att, "SELECT TRIM(CURRENT_ROLE) FROM RDB$DATABASE").toString(), role.isEmpty() ? QStringLiteral("NONE") : role);
    try {
        Transaction tra(att);
        Statement st(tra, statement);
        // A select must return a row and any other statement must change at least one, so
        // "allowed" means the statement did its work, not just that it raised no error.
        if (statement.startsWith(QLatin1String("SELECT"))) {
            st.open();
            QVERIFY(st.fetch());
        } else {
            st.execute();
            QVERIFY(st.affectedRows() > 0);
        }
        tra.commit();
        QVERIFY2(allowed, "the statement was allowed");
    } catch (const Error &e) {
        // A refused statement must fail with the permission error, not any other error.
        QVERIFY2(!allowed, qPrintable(e.text()));
        QVERIFY2(e.hasCode(noPermission), qPrintable(e.text()));
    }
}

// A new database is the first schema plus every upgrade step, each recorded by name.
void TestSchema::everyUpgradeStepApplied()
{
    // File names without ".sql", sorted by name; the new database's records, sorted by NAME, must
    // match them exactly, so a step that is missing, extra or not recorded fails the test.
    QStringList steps = QDir(TestDatabase::sourceDir() + QStringLiteral("/data/upgrades"))
                            .entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (QString &step : steps)
        step.chop(4);
    TestDatabase tdb;
    Attachment att;
    att.connect(tdb.sysdba());
    Transaction tra(att, Isolation::ReadCommitted);
    Statement st(tra, QStringLiteral("SELECT NAME FROM SCHEMA_UPGRADES ORDER BY NAME"));
    QStringList applied;
    for (st.open(); st.fetch();)
        applied << st.value(0).toString();
    QCOMPARE(applied, steps);
}

// The schema tests need no GUI application, only the database.
QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
