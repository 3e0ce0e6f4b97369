// The data module against a real server: connection, the shared datasets with their record rules,
// row locks between two data modules, the report queries.
#include "core/errors.h"
#include "core/interaction.h"
#include "core/settings.h"
#include "data/datalinker.h"
#include "data/errortranslation.h"
#include "tcpproxy.h"
#include "testdb.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

namespace {

// Seed rows shared by every Office. The client code SMJO100000 and the docket D-1 appear under
// more than one client or profile, so the tests can show that lookups match on the whole key.
// NONE000000 is a client with no docket. Profile 5 has no clients. Resource 1 owns two contacts,
// an event and a task, resource 2 owns one contact, and resource 3 owns only a task. That gives
// three CONTACTS rows and three RESOURCELIST rows in all, the totals later asserted after refused
// deletes.
const char *const seed = R"SQL(
INSERT INTO PROFILES (PROF_NUM, PNAME, GST) VALUES (1, 'Main', 13);
INSERT INTO PROFILES (PROF_NUM, PNAME) VALUES (2, 'Second');
INSERT INTO PROFILES (PROF_NUM, PNAME) VALUES (5, 'Fifth');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME) VALUES (1, 'SMJO100000', 'Smith', 'John');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME) VALUES (1, 'DOJA100000', 'Doe', 'Jane');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME) VALUES (1, 'NONE000000', 'Nodocket', 'Ned');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME) VALUES (2, 'SMJO100000', 'Smith', 'Other');
INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED, CERTNAME) VALUES (1, 'SMJO100000', 'D-1', '2024-01-01', 'Cert A');
INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED) VALUES (1, 'SMJO100000', 'D-2', '2024-01-02');
INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED, DOCKTYPE, DISCOUNT) VALUES (1, 'DOJA100000', 'D-1', '2024-01-03', 'Family', 0);
INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED, CERTNAME) VALUES (2, 'SMJO100000', 'D-1', '2024-01-04', 'Cert A');
INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, WORKTYPE, HOURLYCOST, TIMEW) VALUES (1, 'SMJO100000', 'D-1', '2024-02-01', 'Court', 100, 1);
INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, WORKTYPE, HOURLYCOST, TIMEW) VALUES (1, 'SMJO100000', 'D-1', '2024-02-02', 'Court', 100, 2);
INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, WORKTYPE, HOURLYCOST, TIMEW) VALUES (1, 'DOJA100000', 'D-1', '2024-02-03', 'Letter', 50, 1);
INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, WORKTYPE, HOURLYCOST, TIMEW) VALUES (2, 'SMJO100000', 'D-1', '2024-02-04', 'Other', 70, 1);
INSERT INTO DISBURSEMENTENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, NAME, COST, QTY) VALUES (1, 'SMJO100000', 'D-1', 'Copies', 1, 10);
INSERT INTO DISBURSEMENTENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, NAME, COST, QTY) VALUES (1, 'DOJA100000', 'D-1', 'Courier', 20, 1);
INSERT INTO DISBURSEMENTENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, NAME, COST, QTY) VALUES (2, 'SMJO100000', 'D-1', 'Other', 5, 1);
INSERT INTO CLIENTTYPE (PROF_NUM, CLIENTTYPE, DISCOUNT, OCLFLAG, LAOFLAG) VALUES (1, 'Criminal', 10, 'True', 'False');
INSERT INTO CLIENTTYPE (PROF_NUM, CLIENTTYPE, DISCOUNT, OCLFLAG, LAOFLAG) VALUES (1, 'Family', 0, 'False', 'True');
INSERT INTO CERTIFICATION (PROF_NUM, CERTNAME, CERTDESC) VALUES (1, 'Cert A', 'Text A');
INSERT INTO CERTIFICATION (PROF_NUM, CERTNAME, CERTDESC) VALUES (2, 'Cert A', 'Other text');
INSERT INTO RESOURCELIST (RESOURCEID, DESCRIPTION) VALUES (1, 'Alice');
INSERT INTO RESOURCELIST (RESOURCEID, DESCRIPTION) VALUES (2, 'Bob');
INSERT INTO RESOURCELIST (RESOURCEID, DESCRIPTION) VALUES (3, 'Carol');
ALTER SEQUENCE G$_RESOURCEID RESTART WITH 3;
INSERT INTO CONTACTS (RESOURCEID, FIRSTNAME, LASTNAME) VALUES (1, 'Ann', 'Zed');
INSERT INTO CONTACTS (RESOURCEID, FIRSTNAME, LASTNAME) VALUES (1, 'Ben', 'Young');
INSERT INTO CONTACTS (RESOURCEID, FIRSTNAME, LASTNAME) VALUES (2, 'Cid', 'Xu');
INSERT INTO EVENTS (RECORDID, RESOURCEID, DESCRIPTION) VALUES ('{E1}', 1, 'Hearing');
INSERT INTO TASKS (RECORDID, RESOURCEID, DESCRIPTION) VALUES ('{T1}', 1, 'Call');
INSERT INTO TASKS (RECORDID, RESOURCEID, DESCRIPTION) VALUES ('{T3}', 3, 'File')
)SQL";

// Reads a single value through a fresh SYSDBA attachment of its own, separate from the data
// module's connections, so it sees only what other connections have committed. The value is
// returned as an integer, which serves both COUNT(*) queries and single-column reads such as
// RESOURCEID.
qint64 count(const TestDatabase &tdb, const QString &sql)
{
    db::Attachment att;
    att.connect(tdb.sysdba());
    // Read-committed, so each call sees the latest committed state even while the data module
    // holds rows in an open transaction. The attachment and transaction are released when the
    // function returns.
    db::Transaction tra(att, db::Isolation::ReadCommitted);
    return db::selectValue(tra, sql).toLongLong();
}

// A data module connected to a seeded database with every shared dataset open.
struct Office {
    // The database the seed is executed into and that every dataset and count() call points at.
    TestDatabase tdb;
    // Holds the settings file, so the stored profile number lives only as long as this Office.
    QTemporaryDir dir;
    // Installed globally as the program's interaction. Tests script its answers with answer() and
    // read the messages and questions it recorded through texts() and asked().
    std::shared_ptr<ScriptedInteraction> ui = std::make_shared<ScriptedInteraction>();
    TDataAcc dm;

    // The order matters. The seed goes in before any dataset opens, and the settings file and
    // profile number are set before ConnectQueries, because the current profile is chosen when the
    // queries open. The scripted interaction is installed before connecting, so any message raised
    // while opening is recorded rather than shown.
    explicit Office(int profileNum = 1)
    {
        // The seed is stored as Latin-1 text and converted before it is run.
        tdb.exec(QString::fromLatin1(seed));
        Settings::useFile(dir.filePath(QStringLiteral("settings.ini")));
        Settings().write(keys::ProfileNum, profileNum);
        Interaction::install(ui);
        dm.DocketDB().connect(tdb.sysdba());
        dm.ConnectQueries();
    }
    // Disconnects before uninstalling the interaction and detaching the settings file, so nothing
    // still open tries to report or store a setting afterwards. The temporary directory is removed
    // only after this body, when its member is destroyed.
    ~Office()
    {
        dm.DisconnectAll();
        Interaction::install(nullptr);
        Settings::useFile(QString());
    }
    // Makes a client current by its code.
    void client(const QString &code) { QVERIFY(dm.Client.locate(QStringLiteral("AUTOCLIENTNO"), code)); }
};

} // namespace

// Each slot builds its own Office or TestDatabase, so no state carries from one test to the next.
// Failures in the data module surface either as AppError or db::Error messages, or as SilentAbort
// once the user has already been told.
class TestDataLinker : public QObject {
    Q_OBJECT

private slots:
    // Each of the client list's orderings, either way, is read by walking one index of the
    // database: no sort of the profile's clients, no bitmap of them (the cost of a page does not
    // grow with the list).
    void clientOrderingsReadThroughAnIndex_data()
    {
        // An empty ordering string stands for the order written in the client statement itself.
        QTest::addColumn<QString>("ordering");
        QTest::addColumn<bool>("descending");
        QTest::newRow("the statement's own") << QString() << false;
        // Six orderings, each both ascending and descending, plus the statement's own order:
        // thirteen rows in all.
        for (const char *name : {"Last Name", "First Name", "AUTOCLIENTNO", "Internal Client #", "Postal", "COMPANY"})
            for (const bool descending : {false, true})
                QTest::addRow("%s%s", name, descending ? " descending" : "") << QString::fromLatin1(name) << descending;
    }

    // The plan is taken after setOrdering, so it is the plan of the reordered statement. The check
    // demands a named IX_CLIENTS_ORDER_ index walk and rejects both a SORT step and a bitmap
    // "INDEX (" access.
    void clientOrderingsReadThroughAnIndex()
    {
        QFETCH(QString, ordering);
        QFETCH(bool, descending);
        Office o;
        o.dm.Client.setOrdering(ordering, descending);
        const QString plan = o.dm.Client.plan();
        QVERIFY2(plan.contains(QLatin1String("ORDER IX_CLIENTS_ORDER_")) && !plan.contains(QLatin1String("SORT")) &&
                     !plan.contains(QLatin1String("INDEX (")),
                 qPrintable(plan));
    }

    // The role is created after the connection is made, so GetRoles must read the roles at call
    // time rather than at connect time. The expected list is in name order and includes two roles
    // not created here.
    void theProgramsRolesAreListedInNameOrder()
    {
        TestDatabase tdb;
        TDataAcc dm;
        dm.DocketDB().connect(tdb.sysdba());
        tdb.exec("CREATE ROLE CLERKS");
        // The server's own RDB$ADMIN is not one of them.
        QCOMPARE(dm.GetRoles(), (QStringList{"CLERKS", "FULL_ACCESS", "READ_ONLY_ACCESS"}));
    }

    // After ConnectQueries the report connection is open on the same database string and user as
    // the main one. DisconnectAll must close both connections and deactivate every shared dataset.
    void reportConnectionCopiesTheMainConnection()
    {
        Office o;
        QVERIFY(o.dm.TDataCompatible().isConnected());
        QCOMPARE(o.dm.TDataCompatible().params().database, o.tdb.connectionString());
        QCOMPARE(o.dm.TDataCompatible().params().user, QStringLiteral("SYSDBA"));
        for (Dataset *ds : o.dm.sharedDatasets())
            QVERIFY2(ds->isActive(), qPrintable(ds->name()));
        o.dm.DisconnectAll();
        QVERIFY(!o.dm.DocketDB().isConnected());
        QVERIFY(!o.dm.TDataCompatible().isConnected());
        for (Dataset *ds : o.dm.sharedDatasets())
            QVERIFY(!ds->isActive());
    }

    // Calling ConnectQueries with no connection is expected to return quietly, throwing nothing
    // and opening neither the report connection nor any dataset.
    void connectQueriesDoesNothingWhenNotConnected()
    {
        TDataAcc dm;
        dm.ConnectQueries();
        QVERIFY(!dm.TDataCompatible().isConnected());
        QVERIFY(!dm.Client.isActive());
    }

    // No seed and no stored profile number here: the bare database is opened as it is.
    void anEmptyDatabaseOpensWithNoRows()
    {
        TestDatabase tdb;
        QTemporaryDir dir;
        Settings::useFile(dir.filePath(QStringLiteral("settings.ini")));
        TDataAcc dm;
        // The spy is attached before connecting, because the one clientNameChanged emission
        // happens while the queries open.
        QSignalSpy name(&dm, &TDataAcc::clientNameChanged);
        dm.DocketDB().connect(tdb.sysdba());
        dm.ConnectQueries();
        for (Dataset *ds : dm.sharedDatasets()) {
            QVERIFY2(ds->isActive(), qPrintable(ds->name()));
            QCOMPARE(ds->rowCount(), 0);
            QCOMPARE(ds->recordCount(), 0);
        }
        QCOMPARE(name.count(), 1);
        QVERIFY(name.first().first().toString().isEmpty());
        // With no docket to attach to, inserting a time entry throws AppError, as in
        // entriesNeedADocket.
        QVERIFY_THROWS_EXCEPTION(AppError, dm.WTimeEntry.insert());
        dm.DisconnectAll();
        Settings::useFile(QString());
    }

    // Posting a 1 MiB document must report progress, starting at 0. The second report is 4, the
    // report before last is 100, and a final 0 resets the progress, so there are more than four
    // reports in all.
    void documentPostReportsProgress()
    {
        Office o;
        o.client("SMJO100000");
        QSignalSpy progress(&o.dm, &TDataAcc::documentProgress);
        QByteArray file(1 << 20, Qt::Uninitialized);
        // Bytes from i*7 truncated to a char vary along the file, so a truncated or misordered
        // write would fail the final comparison.
        for (int i = 0; i < file.size(); ++i)
            file[i] = char(i * 7);
        o.dm.DocManage.insert();
        // A new document row takes the current client's code at insert.
        QCOMPARE(o.dm.DocManage.text("AUTOCLIENTNO"), QStringLiteral("SMJO100000"));
        o.dm.DocManage.setValue("FILENAME", "letter.pdf");
        o.dm.DocManage.setValue("DESC_SHORT", "A letter");
        o.dm.DocManage.setValue("DOCUMENT", file);
        o.dm.DocManage.post();
        QVERIFY(progress.count() > 4);
        QCOMPARE(progress.at(0).first().toInt(), 0);
        QCOMPARE(progress.at(1).first().toInt(), 4);
        QCOMPARE(progress.at(progress.count() - 2).first().toInt(), 100);
        QCOMPARE(progress.last().first().toInt(), 0);
        QCOMPARE(o.dm.DocManage.value("DOCUMENT").toByteArray(), file);
    }

    // Profiles 1, 2 and 5 exist. A stored 99 matches none, so the first profile, 1, is expected to
    // become current. firstName is the first client in list order: Jane Doe in profile 1, the only
    // client "Other" in profile 2, and an empty string for profile 5, which has no clients.
    void defaultProfileBecomesCurrent_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("firstName");
        QTest::newRow("the first profile") << 1 << 1 << "Jane";
        QTest::newRow("another profile") << 2 << 2 << "Other";
        QTest::newRow("the last profile") << 5 << 5 << "";
        QTest::newRow("a missing profile: the first one") << 99 << 1 << "Jane";
    }

    // Office(stored) writes the profile number to settings before the queries open.
    void defaultProfileBecomesCurrent()
    {
        QFETCH(int, stored);
        QFETCH(int, current);
        QFETCH(QString, firstName);
        Office o(stored);
        QCOMPARE(o.dm.OfficeInfo.value("PROF_NUM").toInt(), current);
        // The whole chain follows the profile.
        QCOMPARE(o.dm.Client.text("CONTACTFIRSTNAME"), firstName);
        // Every loaded client and docket-type row must carry the current profile number, not just
        // the first one.
        for (int i = 0; i < o.dm.Client.rowCount(); ++i)
            QCOMPARE(o.dm.Client.valueAt(i, o.dm.Client.columnIndex("PROF_NUM")).toInt(), current);
        for (int i = 0; i < o.dm.ClientType.rowCount(); ++i)
            QCOMPARE(o.dm.ClientType.valueAt(i, o.dm.ClientType.columnIndex("PROF_NUM")).toInt(), current);
    }

    // Typed value against stored value: 0 is stored as 1, and any other value is kept as typed.
    void billingIncrementZeroIsStoredAsOne_data()
    {
        QTest::addColumn<int>("typed");
        QTest::addColumn<int>("stored");
        QTest::newRow("zero") << 0 << 1;
        QTest::newRow("five") << 5 << 5;
        QTest::newRow("fifteen") << 15 << 15;
    }

    // The stored value is checked twice: in the database through a separate connection, and in the
    // dataset after the profiles are read again.
    void billingIncrementZeroIsStoredAsOne()
    {
        QFETCH(int, typed);
        QFETCH(int, stored);
        Office o;
        o.dm.OfficeInfo.edit();
        o.dm.OfficeInfo.setValue("BILLINGINCREMENT", typed);
        o.dm.OfficeInfo.post();
        QCOMPARE(count(o.tdb, "SELECT BILLINGINCREMENT FROM PROFILES WHERE PROF_NUM = 1"), qint64(stored));
        // The profiles were read again and the same profile is current.
        QCOMPARE(o.dm.OfficeInfo.value("PROF_NUM").toInt(), 1);
        QCOMPARE(o.dm.OfficeInfo.value("BILLINGINCREMENT").toInt(), stored);
    }

    // Inserting a profile fills in defaults and a positive PROF_NUM before anything is posted. The
    // cancel leaves the database unchanged.
    void newProfileGetsItsDefaultsAndNumber()
    {
        Office o;
        o.dm.OfficeInfo.insert();
        QCOMPARE(o.dm.OfficeInfo.value("GST").toInt(), 6);
        QCOMPARE(o.dm.OfficeInfo.value("PST").toInt(), 8);
        QCOMPARE(o.dm.OfficeInfo.text("ROUNDUP"), QStringLiteral("False"));
        QCOMPARE(o.dm.OfficeInfo.value("BILLINGINCREMENT").toInt(), 6);
        QVERIFY(o.dm.OfficeInfo.value("PROF_NUM").toInt() > 0);
        o.dm.OfficeInfo.cancel();
    }

    // Each row gives the dataset and the name the abort message must show. That name is the
    // column's display label, or the bare column name where the column has none, as with CERTDESC
    // and CATEGORY.
    void emptyRequiredColumnAbortsThePost_data()
    {
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<QString>("label");
        QTest::newRow("docket: not nullable") << "WorkDocket"
                                              << "Date Opened";
        QTest::newRow("time entry: required") << "WTimeEntry"
                                              << "Work Type";
        QTest::newRow("disbursement: not nullable and required") << "DEntries"
                                                                 << "Qty.";
        QTest::newRow("profile") << "OfficeInfo"
                                 << "Profile Name";
        QTest::newRow("docket type") << "ClientType"
                                     << "Invoice Type Name";
        QTest::newRow("certification without a label") << "Certification"
                                                       << "CERTDESC";
        QTest::newRow("disbursement category") << "DCategories"
                                               << "CATEGORY";
    }

    // For each dataset, a lambda inserts a row and fills some columns, leaving the expected column
    // empty so that it is the one reported.
    void emptyRequiredColumnAbortsThePost()
    {
        QFETCH(QString, dataset);
        QFETCH(QString, label);
        Office o;
        o.client("SMJO100000");
        const std::map<QString, std::function<Dataset &()>> fill = {
            {"WorkDocket",
             [&]() -> Dataset & {
                 o.dm.WorkDocket.insert();
                 o.dm.WorkDocket.setValue("INVOICEID", "NEW-1");
                 return o.dm.WorkDocket;
             }},
            {"WTimeEntry",
             [&]() -> Dataset & {
                 o.dm.WTimeEntry.insert();
                 o.dm.WTimeEntry.setValue("HOURLYCOST", "10");
                 return o.dm.WTimeEntry;
             }},
            {"DEntries",
             [&]() -> Dataset & {
                 o.dm.DEntries.insert();
                 o.dm.DEntries.setValue("COST", "10");
                 return o.dm.DEntries;
             }},
            {"OfficeInfo",
             [&]() -> Dataset & {
                 o.dm.OfficeInfo.insert();
                 return o.dm.OfficeInfo;
             }},
            {"ClientType",
             [&]() -> Dataset & {
                 o.dm.ClientType.insert();
                 return o.dm.ClientType;
             }},
            {"Certification",
             [&]() -> Dataset & {
                 o.dm.Certification.insert();
                 o.dm.Certification.setValue("CERTNAME", "X");
                 return o.dm.Certification;
             }},
            {"DCategories",
             [&]() -> Dataset & {
                 o.dm.DCategories.insert();
                 return o.dm.DCategories;
             }},
        };
        // fill.at throws std::out_of_range for a name the map does not hold, so each data row must
        // name one of the keys above.
        Dataset &ds = fill.at(dataset)();
        // Snapshot of the typed row. Blob columns are stored as empty placeholders and skipped
        // later, so only ordinary values are compared after the refused post.
        const QVariantList before = [&] {
            QVariantList v;
            for (int i = 0; i < ds.columnCount(); ++i)
                v << (ds.columnInfo(i).isBlob ? QVariant() : ds.value(i));
            return v;
        }();
        // SilentAbort means the message has already gone through the interaction. The text is then
        // read from the scripted ui, and the row must still be in Insert with every non-blob value
        // unchanged.
        QVERIFY_THROWS_EXCEPTION(SilentAbort, ds.post());
        QCOMPARE(o.ui->texts().last(), QStringLiteral("The field \"%1\" must have a value. Post aborted.").arg(label));
        QCOMPARE(ds.state(), Dataset::State::Insert);
        for (int i = 0; i < ds.columnCount(); ++i)
            if (!ds.columnInfo(i).isBlob)
                QCOMPARE(ds.value(i), before[i]);
        ds.cancel();
    }

    // Both entry kinds refuse an insert when the current client has no docket, each with its own
    // message.
    void entriesNeedADocket_data()
    {
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<QString>("message");
        QTest::newRow("time entry") << "WTimeEntry"
                                    << "Please create an invoice before adding time entries.";
        QTest::newRow("disbursement") << "DEntries"
                                      << "Please create an invoice before adding disbursements.";
    }

    void entriesNeedADocket()
    {
        QFETCH(QString, dataset);
        QFETCH(QString, message);
        Office o;
        // NONE000000 is the seeded client with no docket rows.
        o.client("NONE000000");
        Dataset &ds = dataset == QLatin1String("WTimeEntry") ? o.dm.WTimeEntry : o.dm.DEntries;
        try {
            ds.insert();
            QFAIL("inserted without a docket");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), message);
        }
        // The refused insert leaves the dataset in Browse with no rows, so no empty row was
        // appended.
        QCOMPARE(ds.state(), Dataset::State::Browse);
        QCOMPARE(ds.rowCount(), 0);
    }

    // The remaining column counts the row to delete plus its dependants in the database. For the
    // client, the seed gives 1 + 2 dockets + 2 time entries = 5. For docket D-1 it gives 1 + 2
    // time entries + 1 disbursement = 4. The time-entry row counts 2 and the disbursement row
    // counts 1. RDB$DATABASE is Firebird's one-row table, so each outer SELECT yields exactly one
    // sum.
    void deleteAsksFirst_data()
    {
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("remaining"); // rows of the row and its dependants
        QTest::newRow("client")
            << "Client"
            << "Are you sure you wish to delete this client? All related dockets and stored documents will also be "
               "deleted. This may affect other users on the network."
            << "SELECT (SELECT COUNT(*) FROM CLIENTS WHERE PROF_NUM = 1 AND AUTOCLIENTNO = 'SMJO100000') + "
               "(SELECT COUNT(*) FROM INVOICE WHERE PROF_NUM = 1 AND AUTOCLIENTNO = 'SMJO100000') + "
               "(SELECT COUNT(*) FROM TIMEENTRIES WHERE PROF_NUM = 1 AND AUTOCLIENTNO = 'SMJO100000') "
               "FROM RDB$DATABASE";
        QTest::newRow("docket")
            << "WorkDocket"
            << "Are you sure you wish to delete this docket? All related time entries and disbursements "
               "will also be deleted. This may affect other users on the network."
            << "SELECT (SELECT COUNT(*) FROM INVOICE WHERE PROF_NUM = 1 AND AUTOCLIENTNO = 'SMJO100000' "
               "AND INVOICEID = 'D-1') + (SELECT COUNT(*) FROM TIMEENTRIES WHERE PROF_NUM = 1 AND "
               "AUTOCLIENTNO = 'SMJO100000' AND INVOICEID = 'D-1') + (SELECT COUNT(*) FROM "
               "DISBURSEMENTENTRIES WHERE PROF_NUM = 1 AND AUTOCLIENTNO = 'SMJO100000' AND INVOICEID = "
               "'D-1') FROM RDB$DATABASE";
        QTest::newRow("time entry")
            << "WTimeEntry"
            << "Are you sure you wish to delete this time entry?"
            << "SELECT COUNT(*) FROM TIMEENTRIES WHERE PROF_NUM = 1 AND AUTOCLIENTNO = 'SMJO100000'";
        QTest::newRow("disbursement")
            << "DEntries"
            << "Are you sure you wish to delete this disbursement?"
            << "SELECT COUNT(*) FROM DISBURSEMENTENTRIES WHERE PROF_NUM = 1 AND AUTOCLIENTNO = "
               "'SMJO100000'";
    }

    // The first delete is refused and the second accepted. The refusal must leave the database
    // count, the bookmark (the cursor did not move) and the Browse state unchanged. The question
    // text and its Warning icon are read from the last recorded question.
    void deleteAsksFirst()
    {
        QFETCH(QString, dataset);
        QFETCH(QString, question);
        QFETCH(QString, remaining);
        Office o;
        o.client("SMJO100000");
        const std::map<QString, Dataset *> sets = {{"Client", &o.dm.Client},
                                                   {"WorkDocket", &o.dm.WorkDocket},
                                                   {"WTimeEntry", &o.dm.WTimeEntry},
                                                   {"DEntries", &o.dm.DEntries}};
        Dataset &ds = *sets.at(dataset);
        const qint64 before = count(o.tdb, remaining);
        QVERIFY(before > 0);
        const Dataset::Bookmark bm = ds.bookmark();
        // answer() scripts the reply to the next question, so it is set before each deleteRow.
        o.ui->answer(Interaction::Cancel);
        QVERIFY_THROWS_EXCEPTION(SilentAbort, ds.deleteRow());
        QCOMPARE(o.ui->asked().last().text, question);
        QCOMPARE(o.ui->asked().last().icon, Interaction::Icon::Warning);
        QCOMPARE(count(o.tdb, remaining), before);
        QCOMPARE(ds.bookmark(), bm);
        QCOMPARE(ds.state(), Dataset::State::Browse);
        o.ui->answer(Interaction::Ok);
        ds.deleteRow();
        QVERIFY(count(o.tdb, remaining) < before);
    }

    // Lookup rows such as docket types ask a shorter question with a Question icon. Once refused,
    // both seeded CLIENTTYPE rows remain.
    void lookupItemsAskTheirOwnQuestion()
    {
        Office o;
        o.ui->answer(Interaction::Cancel);
        QVERIFY_THROWS_EXCEPTION(SilentAbort, o.dm.ClientType.deleteRow());
        QCOMPARE(o.ui->asked().last().text, QStringLiteral("Are you sure you wish to delete this item?"));
        QCOMPARE(o.ui->asked().last().icon, Interaction::Icon::Question);
        QCOMPARE(count(o.tdb, "SELECT COUNT(*) FROM CLIENTTYPE"), qint64(2));
    }

    // Jane Doe's docket is of type Family. Moving through the docket types while the docket is
    // only browsed must change neither its DOCKTYPE nor the database.
    void docketTypeIsCopiedOnlyWhileEditing()
    {
        Office o;
        o.client("DOJA100000");
        QVERIFY(o.dm.ClientType.locate("CLIENTTYPE", "Criminal"));
        o.dm.ClientType.next();
        o.dm.ClientType.first();
        QCOMPARE(o.dm.WorkDocket.text("DOCKTYPE"), QStringLiteral("Family"));
        QCOMPARE(count(o.tdb, "SELECT COUNT(*) FROM INVOICE WHERE DOCKTYPE = 'Family'"), qint64(1));

        // Once the docket is in edit, moving the docket-type cursor copies that type's flags into
        // it. Moving to the last type (Family) gives LAOFLAG True. Moving to the first type
        // (Criminal) gives discount 10, OCLFLAG True and LAOFLAG False. The cancel restores
        // Family.
        o.dm.WorkDocket.edit();
        o.dm.ClientType.last();
        QCOMPARE(o.dm.WorkDocket.text("LAOFLAG"), QStringLiteral("True"));
        o.dm.ClientType.first();
        QCOMPARE(o.dm.WorkDocket.text("DOCKTYPE"), QStringLiteral("Criminal"));
        QCOMPARE(o.dm.WorkDocket.value("DISCOUNT").toInt(), 10);
        QCOMPARE(o.dm.WorkDocket.text("OCLFLAG"), QStringLiteral("True"));
        QCOMPARE(o.dm.WorkDocket.text("LAOFLAG"), QStringLiteral("False"));
        o.dm.WorkDocket.cancel();
        QCOMPARE(o.dm.WorkDocket.text("DOCKTYPE"), QStringLiteral("Family"));
    }

    // A new time entry is filled with defaults at insert: not billed, one hour at scale 4, no
    // remote travel, billable 1, and an ENTRYNUMBER that the post keeps.
    void postedTimeEntryShowsItsTotalAndStaysCurrent()
    {
        Office o;
        o.client("SMJO100000");
        QCOMPARE(o.dm.WorkDocket.text("INVOICEID"), QStringLiteral("D-1"));
        QSignalSpy summary(&o.dm, &TDataAcc::summaryRefreshRequested);
        o.dm.WTimeEntry.insert();
        QCOMPARE(o.dm.WTimeEntry.text("BILLED"), QStringLiteral("False"));
        QCOMPARE(o.dm.WTimeEntry.value("TIMEW").value<db::Decimal>(), db::Decimal(1, 0).rescaled(4));
        QCOMPARE(o.dm.WTimeEntry.text("REMOTETRAVEL"), QStringLiteral("False"));
        QCOMPARE(o.dm.WTimeEntry.value("BILLABLE").toInt(), 1);
        const int entry = o.dm.WTimeEntry.value("ENTRYNUMBER").toInt();
        o.dm.WTimeEntry.setValue("ENTRYDATE", QDate(2024, 2, 15));
        o.dm.WTimeEntry.setValue("WORKTYPE", "Research");
        o.dm.WTimeEntry.setValue("HOURLYCOST", "33.33");
        o.dm.WTimeEntry.setValue("TIMEW", "1.5");
        o.dm.WTimeEntry.post();
        QCOMPARE(o.dm.WTimeEntry.value("ENTRYNUMBER").toInt(), entry);
        // COSTS = 33.33 × 1.5 = 49.995, shown rounded to 5000 cents, that is $50.00.
        QCOMPARE(o.dm.WTimeEntry.value("COSTS").value<db::Decimal>(), db::Decimal::fromCents(5000));
        QCOMPARE(o.dm.WTimeEntry.displayText(o.dm.WTimeEntry.currentRow(), o.dm.WTimeEntry.columnIndex("COSTS")),
                 QStringLiteral("$50.00"));
        // Re-read in date order: it sits between the two older entries now.
        QCOMPARE(o.dm.WTimeEntry.currentRow(), 2);
        // At least one summary refresh follows the post.
        QVERIFY(summary.count() >= 1);
    }

    // Each row sets one column beyond its bounds. The expected message echoes the value as typed,
    // the field's label and its range: ±$100,000.00 for the hourly cost, ±10000 for time, and 0%
    // to 100% for the discount and tax rates.
    void amountsBeyondTheirBoundsAreRefused_data()
    {
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("an hourly cost whose total overflows")
            << "WTimeEntry"
            << "HOURLYCOST"
            << "10000000000000.00"
            << "The value 10000000000000.00 is out of range for the field \"Cost / Hr.\" (from -$100,000.00 to "
               "$100,000.00).";
        QTest::newRow("ten thousand hours and more")
            << "WTimeEntry"
            << "TIMEW"
            << "10000.5"
            << "The value 10000.5 is out of range for the field \"Time\" (from -10000 to 10000).";
        QTest::newRow("a discount above all")
            << "WorkDocket"
            << "DISCOUNT"
            << "101"
            << "The value 101 is out of range for the field \"Discount\" (from 0% to 100%).";
        QTest::newRow("a negative tax rate")
            << "OfficeInfo"
            << "GST"
            << "-1"
            << "The value -1 is out of range for the field \"G.S.T.\" (from 0% to 100%).";
    }

    // Amounts the database would refuse (or could not compute with) are refused as they are typed,
    // naming the field and its bounds; the row keeps what it had.
    void amountsBeyondTheirBoundsAreRefused()
    {
        QFETCH(QString, dataset);
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QString, message);
        Office o;
        // Finds the dataset by its name among the shared ones. QVERIFY fails if no shared dataset
        // has that name.
        Dataset *ds = nullptr;
        for (Dataset *d : o.dm.sharedDatasets())
            if (d->name() == dataset)
                ds = d;
        QVERIFY(ds);
        // The dataset's current row is edited, whichever row the opened chain made current.
        ds->edit();
        const QVariant before = ds->value(column);
        try {
            // The refusal comes from setValue itself, before any post, and the value must then
            // read as it did before.
            ds->setValue(column, value);
            QFAIL("the amount was accepted");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(ds->value(column), before);
        ds->cancel();
    }

    // A disbursement's total must lie within its bounds as well: checked before posting, and
    // worded the same when the database refuses a row written by a statement of its own.
    void aDisbursementTotalBeyondItsBoundIsRefused()
    {
        // 600,000,000 × 2 = 1,200,000,000, beyond the ±1,000,000,000 bound on the total. The check
        // runs before posting, and the row stays in Insert.
        Office o;
        o.client("SMJO100000");
        o.dm.DEntries.insert();
        o.dm.DEntries.setValue("NAME", "Purchase");
        o.dm.DEntries.setValue("COST", "600000000");
        o.dm.DEntries.setValue("QTY", 2);
        try {
            o.dm.DEntries.post();
            QFAIL("the total was accepted");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QStringLiteral("The total of this disbursement ($600,000,000.00 × 2) is "
                                                 "$1,200,000,000.00; \"Total Costs\" must lie between "
                                                 "-$1,000,000,000.00 and $1,000,000,000.00."));
        }
        QCOMPARE(o.dm.DEntries.state(), Dataset::State::Insert);
        o.dm.DEntries.cancel();
        // The same row written directly through the main transaction bypasses the dataset's own
        // check. The database then refuses it, and db::Error must carry the bound sentence without
        // the leading arithmetic.
        try {
            o.dm.MainTransaction().execute(
                QStringLiteral("INSERT INTO DISBURSEMENTENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, COST, QTY) "
                               "VALUES (1, 'SMJO100000', 'D-1', 600000000, 2)"));
            QFAIL("the database accepted the total");
        } catch (const db::Error &e) {
            QCOMPARE(e.text(), QStringLiteral("\"Total Costs\" must lie between -$1,000,000,000.00 and "
                                              "$1,000,000,000.00."));
        }
    }

    // The same deleted-docket case is run for both entry datasets.
    void anEntryOfADeletedDocketNamesIt_data()
    {
        QTest::addColumn<QString>("dataset");
        QTest::newRow("time entry") << "WTimeEntry";
        QTest::newRow("disbursement") << "DEntries";
    }

    // Another user deletes the docket while an entry of it is typed: the refusal names the docket,
    // and the entry stays as typed.
    void anEntryOfADeletedDocketNamesIt()
    {
        QFETCH(QString, dataset);
        Office o;
        o.client("SMJO100000");
        QCOMPARE(o.dm.WorkDocket.text("INVOICEID"), QStringLiteral("D-1"));
        Dataset &entries = dataset == QLatin1String("WTimeEntry") ? o.dm.WTimeEntry : o.dm.DEntries;
        entries.insert();
        // A time entry gets a work type and an hourly cost. A disbursement gets a cost and a
        // quantity. In each case the entry is made complete enough that only the missing docket
        // can refuse it.
        if (&entries == &o.dm.WTimeEntry) {
            entries.setValue("WORKTYPE", "Research");
            entries.setValue("HOURLYCOST", "100");
        } else {
            entries.setValue("COST", "12.50");
            entries.setValue("QTY", 2);
        }
        // The docket is deleted through the test database's own connection, not the data module's,
        // while the entry is still being typed.
        o.tdb.exec("DELETE FROM INVOICE WHERE PROF_NUM = 1 AND AUTOCLIENTNO = 'SMJO100000' AND INVOICEID = 'D-1'");
        try {
            entries.post();
            QFAIL("an entry of a deleted docket was stored");
        } catch (const db::Error &e) {
            QCOMPARE(e.text(),
                     QStringLiteral("The docket \"D-1\" no longer exists; another user may have deleted it."));
        }
        QCOMPARE(entries.state(), Dataset::State::Insert);
        entries.cancel();
    }

    // The spies are attached after Office has opened on the first client. Locating Smith must then
    // emit each view signal exactly once, with the name written as "last, first".
    void movingTheClientRefreshesTheViewsOnce()
    {
        Office o;
        QSignalSpy name(&o.dm, &TDataAcc::clientNameChanged);
        QSignalSpy docLabel(&o.dm, &TDataAcc::documentClientChanged);
        QSignalSpy panel(&o.dm, &TDataAcc::clientPanelRefreshRequested);
        QSignalSpy summary(&o.dm, &TDataAcc::summaryRefreshRequested);
        QSignalSpy invoice(&o.dm, &TDataAcc::invoiceLabelRefreshRequested);
        o.client("SMJO100000");
        QCOMPARE(name.count(), 1);
        QCOMPARE(name.first().first().toString(), QStringLiteral("Smith, John"));
        QCOMPARE(docLabel.count(), 1);
        QCOMPARE(docLabel.first().first().toString(), QStringLiteral("Smith, John"));
        QCOMPARE(panel.count(), 1);
        QCOMPARE(summary.count(), 1);
        QCOMPARE(invoice.count(), 1);
        // Browsing the entries asks for the summary only.
        o.dm.WTimeEntry.next();
        QCOMPARE(summary.count(), 2);
        QCOMPARE(name.count(), 1);
    }

    // check() asserts that every detail row belongs to its current masters. Docket rows must match
    // the client and profile 1, and entry rows must match the docket, client and profile. The
    // time-entry count must equal the database count for that client and docket. For NONE000000
    // the docket text is empty, so the query matches nothing and both sides are 0.
    void theChainStaysConsistentUnderScrolling()
    {
        Office o;
        auto check = [&] {
            const QString client = o.dm.Client.text("AUTOCLIENTNO");
            for (int i = 0; i < o.dm.WorkDocket.rowCount(); ++i) {
                QCOMPARE(o.dm.WorkDocket.valueAt(i, o.dm.WorkDocket.columnIndex("AUTOCLIENTNO")).toString(), client);
                QCOMPARE(o.dm.WorkDocket.valueAt(i, o.dm.WorkDocket.columnIndex("PROF_NUM")).toInt(), 1);
            }
            const QString docket = o.dm.WorkDocket.text("INVOICEID");
            for (Dataset *entries : {&o.dm.WTimeEntry, &o.dm.DEntries})
                for (int i = 0; i < entries->rowCount(); ++i) {
                    QCOMPARE(entries->valueAt(i, entries->columnIndex("INVOICEID")).toString(), docket);
                    QCOMPARE(entries->valueAt(i, entries->columnIndex("AUTOCLIENTNO")).toString(), client);
                    QCOMPARE(entries->valueAt(i, entries->columnIndex("PROF_NUM")).toInt(), 1);
                }
            QCOMPARE(count(o.tdb,
                           QStringLiteral("SELECT COUNT(*) FROM TIMEENTRIES WHERE PROF_NUM = 1 AND AUTOCLIENTNO = '%1' "
                                          "AND INVOICEID = '%2'")
                               .arg(client, docket)),
                     qint64(o.dm.WTimeEntry.rowCount()));
        };
        // Two rounds. Each moves the docket and then the client forward three times, steps the
        // client back three times, and finishes on the last client, checking the chain after each
        // move.
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < 3; ++i) {
                check();
                o.dm.WorkDocket.next();
                check();
                o.dm.Client.next();
            }
            for (int i = 0; i < 3; ++i) {
                o.dm.Client.prior();
                check();
            }
            o.dm.Client.last();
            check();
        }
        // Another profile: another client list.
        QVERIFY(o.dm.OfficeInfo.locate("PROF_NUM", 2));
        QCOMPARE(o.dm.Client.text("CONTACTFIRSTNAME"), QStringLiteral("Other"));
        QCOMPARE(o.dm.WTimeEntry.rowCount(), 1);
        QCOMPARE(o.dm.WTimeEntry.text("WORKTYPE"), QStringLiteral("Other"));
    }

    // Doe's docket D-1 shares its id with Smith's D-1 in profiles 1 and 2. So the report queries
    // must match on profile, client and docket together, returning only Doe's one time entry
    // (Letter), one disbursement (Courier), one docket and one client.
    void reportQueriesSeeOnlyTheirOwnDocket()
    {
        Office o;
        o.client("DOJA100000"); // D-1 is also a docket of Smith, and of Smith in profile 2
        o.dm.SetFinalQueryParams();
        QCOMPARE(o.dm.Finalq1.recordCount(), 1);
        QCOMPARE(o.dm.Finalq1.text("WORKTYPE"), QStringLiteral("Letter"));
        QCOMPARE(o.dm.Finalq2.recordCount(), 1);
        QCOMPARE(o.dm.Finalq2.text("NAME"), QStringLiteral("Courier"));
        QCOMPARE(o.dm.Finalq3.recordCount(), 1);
        QCOMPARE(o.dm.Finalq3.text("AUTOCLIENTNO"), QStringLiteral("DOJA100000"));
        QCOMPARE(o.dm.Finalq4.recordCount(), 1);
        QCOMPARE(o.dm.Finalq4.text("CONTACTFIRSTNAME"), QStringLiteral("Jane"));

        o.client("SMJO100000");
        // The parameters are set again after the client changes. Smith's D-1 has two time entries
        // and one disbursement, and the certification text must be profile 1's.
        o.dm.SetFinalQueryParams();
        QCOMPARE(o.dm.Finalq1.recordCount(), 2);
        QCOMPARE(o.dm.Finalq2.recordCount(), 1);
        QCOMPARE(o.dm.Finalq3.text("CERTDESC"), QStringLiteral("Text A")); // not profile 2's text
        QCOMPARE(o.dm.Finalq4.recordCount(), 1);
        QCOMPARE(o.dm.Finalq4.text("CONTACTFIRSTNAME"), QStringLiteral("John"));
        // Marking the report's entries billed touches no other client's entries.
        while (o.dm.Finalq1.hasCurrentRow() && o.dm.Finalq1.rowCount() > 0) {
            o.dm.Finalq1.edit();
            o.dm.Finalq1.setValue("BILLED", "True");
            o.dm.Finalq1.post();
            if (o.dm.Finalq1.isLastRow())
                break;
            o.dm.Finalq1.next();
        }
        QCOMPARE(count(o.tdb, "SELECT COUNT(*) FROM TIMEENTRIES WHERE BILLED = 'True'"), qint64(2));
        QCOMPARE(count(o.tdb, "SELECT COUNT(*) FROM TIMEENTRIES WHERE BILLED = 'True' AND AUTOCLIENTNO = 'SMJO100000' "
                              "AND PROF_NUM = 1"),
                 qint64(2));
        // The docket shows its own profile's certification text too.
        QCOMPARE(o.dm.WorkDocket.text("CERTDESC"), QStringLiteral("Text A"));
    }

    // LAST is a LIKE pattern, and the other search parameters are blanked before reopening. Smith
    // appears once in profile 1 and once in profile 2, so two rows mean the query ignores the
    // current profile.
    void conflictQueryListsEveryProfile()
    {
        Office o;
        o.dm.ConflictQuery.setParam("LAST", "%Smi%");
        for (const char *p : {"PHONE1", "PHONE2", "MAINADD"})
            o.dm.ConflictQuery.setParam(QString::fromLatin1(p), QString());
        o.dm.ConflictQuery.reopen();
        QCOMPARE(o.dm.ConflictQuery.recordCount(), 2);
    }

    // Resource 1 is current after opening, with its two contacts sorted by upper-cased last name,
    // so Young comes before Zed. Resource 2 has one contact and no tasks. Resource 3 has no
    // contacts and one task.
    void tasksAndContactsFollowTheResource()
    {
        Office o;
        QCOMPARE(o.dm.ResList.value("RESOURCEID").toInt(), 1);
        QCOMPARE(o.dm.ContactsTable.rowCount(), 2);
        QCOMPARE(o.dm.ContactsTable.text("LASTNAME"), QStringLiteral("Young")); // by upper-cased last name
        QCOMPARE(o.dm.TasksTable.rowCount(), 1);
        QVERIFY(o.dm.ResList.locate("RESOURCEID", 2));
        QCOMPARE(o.dm.ContactsTable.rowCount(), 1);
        QCOMPARE(o.dm.ContactsTable.text("LASTNAME"), QStringLiteral("Xu"));
        QCOMPARE(o.dm.TasksTable.rowCount(), 0);
        QVERIFY(o.dm.ResList.locate("RESOURCEID", 3));
        QCOMPARE(o.dm.ContactsTable.rowCount(), 0);
        QCOMPARE(o.dm.TasksTable.rowCount(), 1);

        // New rows are stamped with the current resource, whatever they held.
        QSignalSpy editing(&o.dm, &TDataAcc::contactsEditingChanged);
        // Resource 3 is current, so a contact typed with RESOURCEID 1 is stored under resource 3
        // and appears in the current list. contactsEditingChanged reports true on insert and false
        // after the post.
        o.dm.ContactsTable.insert();
        o.dm.ContactsTable.setValue("RESOURCEID", 1);
        o.dm.ContactsTable.setValue("FIRSTNAME", "Dee");
        o.dm.ContactsTable.setValue("LASTNAME", "Wu");
        o.dm.ContactsTable.post();
        QCOMPARE(count(o.tdb, "SELECT RESOURCEID FROM CONTACTS WHERE LASTNAME = 'Wu'"), qint64(3));
        QCOMPARE(o.dm.ContactsTable.rowCount(), 1);
        QCOMPARE(editing.count(), 2);
        QCOMPARE(editing.at(0).first().toBool(), true);
        QCOMPARE(editing.at(1).first().toBool(), false);

        // A task typed with RESOURCEID 2 is likewise stored under the current resource 3, which
        // then holds two tasks.
        o.dm.TasksTable.insert();
        o.dm.TasksTable.setValue("RECORDID", "{T9}");
        o.dm.TasksTable.setValue("RESOURCEID", 2);
        o.dm.TasksTable.post();
        QCOMPARE(count(o.tdb, "SELECT RESOURCEID FROM TASKS WHERE RECORDID = '{T9}'"), qint64(3));
        QCOMPARE(o.dm.TasksTable.rowCount(), 2);

        // An existing contact loaded with another owner is stamped on edit too.
        o.tdb.exec("UPDATE CONTACTS SET RESOURCEID = 3 WHERE LASTNAME = 'Xu'");
        o.dm.ContactsTable.refresh();
        QCOMPARE(o.dm.ContactsTable.rowCount(), 2);
    }

    void contactNamesAreRequired_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("message");
        QTest::newRow("no first name") << ""
                                       << "Vu"
                                       << "Field 'FIRSTNAME' must have a value";
        QTest::newRow("no last name") << "Al"
                                      << ""
                                      << "Field 'LASTNAME' must have a value";
    }

    // An empty name is left unset rather than set to an empty string. Contacts use a different
    // message wording from the other datasets, and the refusal also emits focusRequested once. The
    // row stays in Insert, and the cancel leaves the three seeded contacts.
    void contactNamesAreRequired()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, message);
        Office o;
        QSignalSpy focus(&o.dm.ContactsTable, &Dataset::focusRequested);
        o.dm.ContactsTable.insert();
        if (!first.isEmpty())
            o.dm.ContactsTable.setValue("FIRSTNAME", first);
        if (!last.isEmpty())
            o.dm.ContactsTable.setValue("LASTNAME", last);
        QVERIFY_THROWS_EXCEPTION(SilentAbort, o.dm.ContactsTable.post());
        QCOMPARE(o.ui->texts().last(), message);
        QCOMPARE(focus.count(), 1);
        QCOMPARE(o.dm.ContactsTable.state(), Dataset::State::Insert);
        o.dm.ContactsTable.cancel();
        QCOMPARE(count(o.tdb, "SELECT COUNT(*) FROM CONTACTS"), qint64(3));
    }

    // The RESOURCEID of a new resource is assigned by the database at post. The planner is asked
    // once to rebuild its resources, and the new resource becomes current, with no contacts or
    // tasks.
    void newResourceTakesItsNumberFromTheDatabase()
    {
        Office o;
        QSignalSpy rebuild(&o.dm, &TDataAcc::plannerResourcesRebuildRequested);
        o.dm.ResList.insert();
        o.dm.ResList.setValue("DESCRIPTION", "Dana");
        o.dm.ResList.post();
        QVERIFY(o.dm.ResList.value("RESOURCEID").toInt() > 0);
        QCOMPARE(o.dm.ResList.text("DESCRIPTION"), QStringLiteral("Dana"));
        QCOMPARE(rebuild.count(), 1);
        // The new resource is current: its (empty) contacts and tasks are shown.
        QCOMPARE(o.dm.ContactsTable.rowCount(), 0);
        QCOMPARE(o.dm.TasksTable.rowCount(), 0);
    }

    // The current contact belongs to resource 1. A refused question keeps all three contacts, and
    // an accepted one removes exactly one.
    void contactDeleteAsks()
    {
        Office o;
        o.ui->answer(Interaction::Cancel);
        QVERIFY_THROWS_EXCEPTION(SilentAbort, o.dm.ContactsTable.deleteRow());
        QCOMPARE(o.ui->asked().last().text, QStringLiteral("Delete this contact?"));
        QCOMPARE(count(o.tdb, "SELECT COUNT(*) FROM CONTACTS"), qint64(3));
        o.ui->answer(Interaction::Ok);
        o.dm.ContactsTable.deleteRow();
        QCOMPARE(count(o.tdb, "SELECT COUNT(*) FROM CONTACTS"), qint64(2));
    }

    void resourceDeletionNeedsTheTypedYes_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("refused") << false;
        QTest::newRow("confirmed") << true;
    }

    // The injected confirmer replaces the typed confirmation and counts its calls. It must be
    // asked exactly once, whether or not it confirms.
    void resourceDeletionNeedsTheTypedYes()
    {
        QFETCH(bool, confirmed);
        Office o;
        int asked = 0;
        o.dm.setResourceDeletionConfirmer([&] {
            ++asked;
            return confirmed;
        });
        QSignalSpy rebuild(&o.dm, &TDataAcc::plannerResourcesRebuildRequested);
        QSignalSpy month(&o.dm, &TDataAcc::plannerMonthViewReloadRequested);
        // When refused, SilentAbort leaves resource 1 and both its contacts in place, and no
        // rebuild is requested.
        if (!confirmed) {
            QVERIFY_THROWS_EXCEPTION(SilentAbort, o.dm.ResList.deleteRow());
            QCOMPARE(count(o.tdb, "SELECT COUNT(*) FROM RESOURCELIST"), qint64(3));
            QCOMPARE(count(o.tdb, "SELECT COUNT(*) FROM CONTACTS WHERE RESOURCEID = 1"), qint64(2));
            QCOMPARE(rebuild.count(), 0);
        } else {
            // When confirmed, resource 1's contacts and its one event go with it, the planner is
            // asked once each to rebuild and to reload the month view, and resource 2 becomes
            // current with its contact Xu.
            o.dm.ResList.deleteRow();
            QCOMPARE(count(o.tdb, "SELECT COUNT(*) FROM RESOURCELIST"), qint64(2));
            QCOMPARE(count(o.tdb, "SELECT COUNT(*) FROM CONTACTS WHERE RESOURCEID = 1"), qint64(0));
            QCOMPARE(count(o.tdb, "SELECT COUNT(*) FROM EVENTS"), qint64(0));
            QCOMPARE(rebuild.count(), 1);
            QCOMPARE(month.count(), 1);
            QCOMPARE(o.dm.ResList.value("RESOURCEID").toInt(), 2);
            QCOMPARE(o.dm.EventsTable.rowCount(), 0);
            QCOMPARE(o.dm.ContactsTable.text("LASTNAME"), QStringLiteral("Xu"));
        }
        QCOMPARE(asked, 1);
    }

    // Two data modules share one database, each with its own connection. The first one's edit
    // holds the row lock that refuses the second's edit.
    void aSecondDataModuleCannotEditALockedRow()
    {
        Office o;
        TDataAcc other;
        other.DocketDB().connect(o.tdb.sysdba());
        other.ConnectQueries();
        o.client("SMJO100000");
        QVERIFY(other.Client.locate("AUTOCLIENTNO", "SMJO100000"));

        // The second edit fails with the translated lock text and stays in Browse. Profiles use a
        // wording of their own for the same refusal.
        o.dm.Client.edit();
        try {
            other.Client.edit();
            QFAIL("second edit succeeded");
        } catch (const db::Error &e) {
            QCOMPARE(e.text(), QStringLiteral("This record is currently locked by another user, update failed."));
        }
        QCOMPARE(other.Client.state(), Dataset::State::Browse);
        o.dm.Client.setValue("CITY", "Ottawa");
        o.dm.Client.post();

        o.dm.OfficeInfo.edit();
        try {
            other.OfficeInfo.edit();
            QFAIL("second profile edit succeeded");
        } catch (const db::Error &e) {
            QCOMPARE(e.text(), QStringLiteral("This record is currently locked by another user, concurrent editing of "
                                              "Profiles is not allowed."));
        }
        o.dm.OfficeInfo.cancel();

        // Nothing is lost: the second user now edits the first one's posted row.
        other.Client.edit();
        QCOMPARE(other.Client.text("CITY"), QStringLiteral("Ottawa"));
        other.Client.setValue("PHONENUMBER", "555-0101");
        other.Client.post();
        o.dm.Client.refresh();
        QCOMPARE(o.dm.Client.text("CITY"), QStringLiteral("Ottawa"));
        QCOMPARE(o.dm.Client.text("PHONENUMBER"), QStringLiteral("555-0101"));
        other.DisconnectAll();
    }

    // D-1 already exists for this client and profile, so the insert is refused with the unique-key
    // text and stays in Insert. Changing the id to D-3 lets the same row post, with CLOSED
    // defaulted to False.
    void duplicateDocketKeepsInsertMode()
    {
        Office o;
        o.client("SMJO100000");
        o.dm.WorkDocket.insert();
        o.dm.WorkDocket.setValue("INVOICEID", "D-1");
        o.dm.WorkDocket.setValue("DATEOPENED", QDate(2024, 5, 1));
        try {
            o.dm.WorkDocket.post();
            QFAIL("duplicate docket posted");
        } catch (const db::Error &e) {
            QCOMPARE(e.text(), QStringLiteral("One or more uniquely identified fields exist already in the database."));
        }
        QCOMPARE(o.dm.WorkDocket.state(), Dataset::State::Insert);
        o.dm.WorkDocket.setValue("INVOICEID", "D-3");
        o.dm.WorkDocket.post();
        QCOMPARE(o.dm.WorkDocket.text("INVOICEID"), QStringLiteral("D-3"));
        QCOMPARE(o.dm.WorkDocket.text("CLOSED"), QStringLiteral("False"));
    }

    void aTypedRowOutlivesALostConnection_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("new entry, post lost on the way") << "insert";
        QTest::newRow("new entry, post stored before the loss") << "insert stored";
        QTest::newRow("edited client") << "edit";
    }

    // The server drops the connection while a row is typed: the post fails, and after the
    // reconnect the row is stored exactly once, on the masters it was typed under.
    void aTypedRowOutlivesALostConnection()
    {
        QFETCH(QString, kind);
        Office o;
        o.client("SMJO100000");
        o.dm.WorkDocket.locate("INVOICEID", "D-2");
        Dataset &ds = kind == "edit" ? o.dm.Client : o.dm.WTimeEntry;
        qint64 entry = 0;
        if (kind == "edit") {
            ds.edit();
            ds.setValue("CONTACTFIRSTNAME", "Jonathan");
        } else {
            ds.insert();
            // The entry number is read at insert, so the "insert stored" case can write a row with
            // the same number from outside.
            entry = ds.value("ENTRYNUMBER").toLongLong();
            ds.setValue("ENTRYDATE", QDate(2024, 3, 1));
            ds.setValue("WORKTYPE", "Research");
            ds.setValue("HOURLYCOST", "120");
        }
        // Deleting rows from Firebird's MON$ATTACHMENTS ends those attachments. Every connection
        // except the one running this statement is cut, including the data module's.
        o.tdb.exec("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION");
        bool failed = false;
        try {
            ds.post();
        } catch (const std::exception &) {
            failed = true;
        }
        QVERIFY(failed);
        QVERIFY(ds.isEditing());
        // This case simulates a post that reached the server before the loss: the same row, with
        // the same entry number, is written through another connection. After the reconnect there
        // must still be only one such row.
        if (kind == "insert stored")
            o.tdb.exec(QString("INSERT INTO TIMEENTRIES (ENTRYNUMBER, PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, "
                               "WORKTYPE, HOURLYCOST, TIMEW) VALUES (%1, 1, 'SMJO100000', 'D-2', '2024-03-01', "
                               "'Research', 120, 1)")
                           .arg(entry));

        // Reconnecting is expected to store or match the typed row by itself. No message is shown,
        // the dataset returns to Browse, and the client and docket stay current.
        o.dm.DisconnectAll();
        o.dm.DocketDB().connect(o.tdb.sysdba());
        o.dm.ConnectQueries();

        QVERIFY2(o.ui->texts().isEmpty(), qPrintable(o.ui->texts().join('\n')));
        QCOMPARE(ds.state(), Dataset::State::Browse);
        QCOMPARE(o.dm.Client.text("AUTOCLIENTNO"), QStringLiteral("SMJO100000"));
        if (kind == "edit") {
            QCOMPARE(ds.text("CONTACTFIRSTNAME"), QStringLiteral("Jonathan"));
            QCOMPARE(count(o.tdb, "SELECT COUNT(*) FROM CLIENTS WHERE CONTACTFIRSTNAME = 'Jonathan'"), 1);
        } else {
            QCOMPARE(o.dm.WorkDocket.text("INVOICEID"), QStringLiteral("D-2"));
            QCOMPARE(ds.value("ENTRYNUMBER").toLongLong(), entry);
            QCOMPARE(ds.text("WORKTYPE"), QStringLiteral("Research"));
            QCOMPARE(count(o.tdb, QString("SELECT COUNT(*) FROM TIMEENTRIES WHERE INVOICEID = 'D-2' AND "
                                          "AUTOCLIENTNO = 'SMJO100000'")),
                     1);
        }
    }

    void aPostOverABrokenNetworkIsStoredOnce_data()
    {
        QTest::addColumn<QString>("network");
        QTest::addColumn<QString>("kind");
        QTest::newRow("new entry, dropped while posted") << "dropped"
                                                         << "insert";
        QTest::newRow("new entry, stalled while posted") << "stalled"
                                                         << "insert";
        QTest::newRow("edited client, dropped while posted") << "dropped"
                                                             << "edit";
        QTest::newRow("edited client, stalled while posted") << "stalled"
                                                             << "edit";
    }

    // The network goes away (closed) or stops carrying packets (stalled) while a row is posted: the
    // post ends with the lost-connection text (a stalled one at the call time limit), the typing is
    // kept, and after the reconnect the row is stored exactly once.
    void aPostOverABrokenNetworkIsStoredOnce()
    {
        QFETCH(QString, network);
        QFETCH(QString, kind);
        Office o;
        TcpProxy proxy;
        // The connection goes through a local TCP proxy that the test can stall or close, with the
        // call time limit set to 1.
        db::ConnectionParams params = o.tdb.sysdba();
        params.database = proxy.connectionString(o.tdb.path());
        params.callTimeLimit = 1;
        const auto connect = [&] {
            o.dm.DocketDB().connect(params);
            o.dm.ConnectQueries();
        };
        // Office connected directly. Disconnecting and reconnecting moves every connection behind
        // the proxy.
        o.dm.DisconnectAll();
        connect();
        // The server-side id of the connection that is about to be broken, used later to wait
        // until the server has ended it.
        const qint64 lostConnection = o.dm.MainTransaction().run([](db::Transaction &tra) {
            return db::selectValue(tra, QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).toLongLong();
        });
        o.client("SMJO100000");
        o.dm.WorkDocket.locate("INVOICEID", "D-2");
        Dataset &ds = kind == "edit" ? o.dm.Client : o.dm.WTimeEntry;
        if (kind == "edit") {
            // The edit takes the client's row lock through the connection that is about to break.
            ds.edit(); // locks the client's row on the server
            ds.setValue("CONTACTFIRSTNAME", "Jonathan");
        } else {
            ds.insert();
            ds.setValue("ENTRYDATE", QDate(2024, 3, 1));
            ds.setValue("WORKTYPE", "Research");
            ds.setValue("HOURLYCOST", "120");
        }

        if (network == "stalled")
            proxy.stall();
        else
            proxy.dropAtNextRequest();
        QElapsedTimer waited;
        waited.start();
        // Both a closed and a stalled network must end the post with the lost-connection text,
        // well under 20 seconds, with the row still being edited.
        try {
            ds.post();
            QFAIL("posted over a broken network");
        } catch (const std::exception &e) {
            QCOMPARE(QString::fromUtf8(e.what()), DocketErrors::connectionLost);
        }
        QVERIFY2(waited.elapsed() < 20000, qPrintable(QString::number(waited.elapsed())));
        QVERIFY(ds.isEditing());

        const QString lost =
            QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = %1").arg(lostConnection);
        // Drops the stalled proxy connections, then waits up to 10 seconds for the server to end
        // the lost attachment. It returns false on timeout.
        const auto serverLetsGo = [&] {
            proxy.dropStalled();
            return QTest::qWaitFor([&] { return count(o.tdb, lost) == 0; }, 10000);
        };
        if (network == "dropped") // a closed connection ends on the server at once
            QVERIFY(QTest::qWaitFor([&] { return count(o.tdb, lost) == 0; }, 10000));
        // A stalled one lasts on the server, with its row lock, until the server notices that it
        // is gone (its dead-peer check); the network is back for new connections meanwhile.
        proxy.resume();
        o.dm.DisconnectAll();
        connect();
        // Only a stalled edit meets its own old lock on reconnect. Exactly one lock-conflict
        // message is shown, the typed name is kept, and once the server lets the old attachment
        // go, a plain post succeeds.
        if (network == "stalled" && kind == "edit") {
            // The row is still locked: the typing comes back, and the post waits for the row.
            QCOMPARE(o.ui->texts().size(), 1);
            QVERIFY2(o.ui->texts().first().contains(DocketErrors::lockConflict), qPrintable(o.ui->texts().first()));
            QVERIFY(ds.isEditing());
            QCOMPARE(ds.text("CONTACTFIRSTNAME"), QStringLiteral("Jonathan"));
            QVERIFY(serverLetsGo());
            ds.post();
        } else {
            QVERIFY2(o.ui->texts().isEmpty(), qPrintable(o.ui->texts().join('\n')));
        }
        QCOMPARE(ds.state(), Dataset::State::Browse);
        if (kind == "edit") {
            QCOMPARE(ds.text("CONTACTFIRSTNAME"), QStringLiteral("Jonathan"));
            QCOMPARE(count(o.tdb, "SELECT COUNT(*) FROM CLIENTS WHERE CONTACTFIRSTNAME = 'Jonathan'"), 1);
        } else {
            QCOMPARE(ds.text("WORKTYPE"), QStringLiteral("Research"));
            QCOMPARE(count(o.tdb, "SELECT COUNT(*) FROM TIMEENTRIES WHERE INVOICEID = 'D-2' AND "
                                  "AUTOCLIENTNO = 'SMJO100000' AND WORKTYPE = 'Research'"),
                     1);
        }
        // The lost attachment must be gone from the server before the Office is torn down.
        QVERIFY(serverLetsGo());
    }
};

// Runs the tests with a core application and no GUI. The moc include supplies the Q_OBJECT code
// for the class defined in this file.
QTEST_GUILESS_MAIN(TestDataLinker)
#include "tst_datalinker.moc"
