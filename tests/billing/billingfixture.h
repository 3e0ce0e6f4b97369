/*
 * Builds a whole billing test office in one object: a shell fixture, a test database filled with
 * billingSeed, a temporary program folder, a data module connected as sysdba, and a main window
 * bound to it with the summary views installed. Members are built in declaration order, so the
 * database exists before the data module connects, and the destructor removes the window and
 * connections before the members are destroyed. Helpers move the client and docket datasets to a
 * row by key, and select reads a value through its own connection.
 */
#pragma once

// A main window with the financial summary, the invoice panel and the client summary installed,
// bound to a data module on a seeded database.

#include "../app/shellfixture.h"

#include "billing/summaryinstall.h"
#include "billing/summaryquery.h"
#include "data/datalinker.h"
#include "main/mainwindow.h"
#include "testdb.h"

#include <QTemporaryDir>
#include <memory>

// Profile 1 taxes at 13 %. Clients in surname order: Adams (one docket with five unbilled time
// entries and two disbursements, 10 % discount, tax, a retainer), Blank (no billing address),
// Hours (four dockets with assigned hours), Nodocket, Zero (a docket without entries).
inline const char *const billingSeed = R"SQL(
INSERT INTO PROFILES (PROF_NUM, PNAME, GST) VALUES (1, 'Main', 13);
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTFIRSTNAME, CONTACTLASTNAME, COMPANY, BILLINGADDRESS, CITY, STATEORPROVINCE, POSTALCODE, COUNTRY_REGION) VALUES (1, 'ADAN000000', 'Ann', 'Adams', 'Adams Ltd.', '1 First Street' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'Suite 2', 'Ottawa', 'ON', 'k1p 5j2', 'Canada');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTFIRSTNAME, CONTACTLASTNAME, CITY, STATEORPROVINCE, POSTALCODE, COUNTRY_REGION) VALUES (1, 'BLBE000000', 'Ben', 'Blank', 'Kingston', 'ON', 'k7l 3n6', 'Canada');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTFIRSTNAME, CONTACTLASTNAME) VALUES (1, 'HOHA000000', 'Harry', 'Hours');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTFIRSTNAME, CONTACTLASTNAME) VALUES (1, 'NONE000000', 'Ned', 'Nodocket');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTFIRSTNAME, CONTACTLASTNAME) VALUES (1, 'ZEZE000000', 'Zed', 'Zero');
INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED, DISCOUNT, USETAX, RETAINER, RETAINERREMAINING) VALUES (1, 'ADAN000000', 'A-1', '2024-01-01', 10, 'True', 100, 100);
INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED) VALUES (1, 'BLBE000000', 'B-1', '2024-01-01');
INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED, DISCOUNT, USETAX, HOURSASSIGNED) VALUES (1, 'HOHA000000', 'H-1', '2024-01-01', NULL, 'True', 12.5);
INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED, HOURSASSIGNED) VALUES (1, 'HOHA000000', 'H-2', '2024-01-02', 2);
INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED, HOURSASSIGNED) VALUES (1, 'HOHA000000', 'H-3', '2024-01-03', 0);
INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED, HOURSASSIGNED) VALUES (1, 'HOHA000000', 'H-4', '2024-01-04', NULL);
INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED) VALUES (1, 'ZEZE000000', 'Z-1', '2024-01-01');
INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, WORKTYPE, HOURLYCOST, TIMEW) VALUES (1, 'ADAN000000', 'A-1', '2024-02-01', 'Court', 100, 1);
INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, WORKTYPE, HOURLYCOST, TIMEW) VALUES (1, 'ADAN000000', 'A-1', '2024-02-02', 'Court', 100, 1);
INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, WORKTYPE, HOURLYCOST, TIMEW) VALUES (1, 'ADAN000000', 'A-1', '2024-02-03', 'Court', 100, 1);
INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, WORKTYPE, HOURLYCOST, TIMEW) VALUES (1, 'ADAN000000', 'A-1', '2024-02-04', 'Court', 100, 1);
INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, WORKTYPE, HOURLYCOST, TIMEW) VALUES (1, 'ADAN000000', 'A-1', '2024-02-05', 'Court', 100, 1);
INSERT INTO DISBURSEMENTENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, NAME, COST, QTY, GST) VALUES (1, 'ADAN000000', 'A-1', '2024-02-01', 'Courier', 20, 1, 'True');
INSERT INTO DISBURSEMENTENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, NAME, COST, QTY, GST) VALUES (1, 'ADAN000000', 'A-1', '2024-02-02', 'Copies', 0.5, 10, 'False');
INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, WORKTYPE, HOURLYCOST, TIMEW, BILLED) VALUES (1, 'HOHA000000', 'H-1', '2024-02-01', 'Court', 200, 2, 'True');
INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, WORKTYPE, HOURLYCOST, TIMEW, BILLED) VALUES (1, 'HOHA000000', 'H-1', '2024-02-02', 'Court', 200, 1.25, 'True');
INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, WORKTYPE, HOURLYCOST, TIMEW) VALUES (1, 'HOHA000000', 'H-1', '2024-02-03', 'Court', 200, 1.5);
INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, WORKTYPE, HOURLYCOST, TIMEW) VALUES (1, 'HOHA000000', 'H-1', '2024-02-04', 'Court', 200, 2.5);
INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, WORKTYPE, HOURLYCOST, TIMEW) VALUES (1, 'HOHA000000', 'H-2', '2024-02-01', 'Court', 200, 3);
INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, WORKTYPE, HOURLYCOST, TIMEW) VALUES (1, 'HOHA000000', 'H-3', '2024-02-01', 'Court', 200, 1);
INSERT INTO DISBURSEMENTENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, NAME, COST, QTY) VALUES (1, 'HOHA000000', 'H-4', '2024-02-01', 'Courier', 10, 1)
)SQL";

struct BillingOffice {
    // Declared first, so it is built before and destroyed after everything else in the office.
    ShellFixture shell;
    TestDatabase tdb;
    // An empty folder given to TMainInterface as its program folder; it is removed with the
    // office.
    QTemporaryDir program;
    TDataAcc dm;
    // Held by pointer so the destructor can destroy the window before dm disconnects.
    std::unique_ptr<TMainInterface> window;
    // Filled by installSummary; empty until the constructor reaches it.
    TSummaryViews views{};

    BillingOffice()
    {
        // Seeded first, so the queries opened later run on the full data set.
        tdb.exec(QString::fromLatin1(billingSeed));
        // A static setting, set before the window is built and cleared in the destructor so it
        // does not outlive this office.
        TMainInterface::setProgramFolder(program.path());
        dm.DocketDB().connect(tdb.sysdba());
        window = std::make_unique<TMainInterface>();
        window->bindData(dm);
        // Installed after bindData, and ConnectQueries runs last, once the views are in place.
        views = installSummary(*window, dm);
        dm.ConnectQueries();
    }
    ~BillingOffice()
    {
        // The window goes first, while dm is still connected; the members are destroyed in reverse
        // declaration order after this body.
        window.reset();
        dm.DisconnectAll();
        TMainInterface::setProgramFolder(QString());
    }
    // Copying is disabled, so each office is used where it is built.
    BillingOffice(const BillingOffice &) = delete;
    BillingOffice &operator=(const BillingOffice &) = delete;

    ScriptedInteraction &ask() { return *shell.interaction; }
    // Moves the client dataset to the row with that AUTOCLIENTNO and returns whether one was
    // found; client("ADAN000000") selects Adams.
    bool client(const QString &code) { return dm.Client.locate(QStringLiteral("AUTOCLIENTNO"), code); }
    // The same for the docket dataset by INVOICEID, such as "H-1".
    bool docket(const QString &id) { return dm.WorkDocket.locate(QStringLiteral("INVOICEID"), id); }
    // Valid only after installSummary has set views.summary.
    TSummaryQuery &summary() { return *views.summary; }

    // A value read straight from the database.
    QVariant select(const QString &sql) const
    {
        // Uses its own attachment and read-committed transaction, so it sees committed data apart
        // from dm's connection; both are destroyed when the function returns.
        db::Attachment att;
        att.connect(tdb.sysdba());
        db::Transaction tra(att, db::Isolation::ReadCommitted);
        return db::selectValue(tra, sql);
    }
};
