#pragma once

// A main window bound to a data module on a fresh test database, with the configuration and the
// setup wizards installed, its own settings store, application folder and scripted answers.

#include "../app/shellfixture.h"

#include "admin/configurationinstall.h"
#include "clients/clientsinstall.h"
#include "data/datalinker.h"
#include "main/commandset.h"
#include "main/mainwindow.h"
#include "testdb.h"

#include <QTest>
#include <memory>

// Three profiles; the first has two clients, the others none.
inline const char *const officeSeed = R"SQL(
INSERT INTO PROFILES (PROF_NUM, PNAME, GST, PST, BILLINGINCREMENT, TOPMARGIN) VALUES (1, 'Main', 6, 8, 6, 0);
INSERT INTO PROFILES (PROF_NUM, PNAME) VALUES (2, 'Branch');
INSERT INTO PROFILES (PROF_NUM, PNAME) VALUES (7, 'Seventh');
ALTER SEQUENCE G$_PROF_NUM RESTART WITH 7;
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME) VALUES (1, 'SMJO100000', 'Smith', 'John');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME) VALUES (1, 'DOJA100000', 'Doe', 'Jane');
INSERT INTO CLIENTTYPE (PROF_NUM, CLIENTTYPE, DISCOUNT) VALUES (1, 'Criminal', 10);
INSERT INTO WORKTYPECATEGORIES (PROF_NUM, CATEGORY) VALUES (1, 'Lawyer Time');
INSERT INTO WORKTYPECATEGORIES (PROF_NUM, CATEGORY) VALUES (1, 'Clerk Time');
INSERT INTO WORKTYPE (PROF_NUM, CATEGORY, WORKTYPE, HOURLYCOST) VALUES (1, 'Lawyer Time', 'Court', 200);
INSERT INTO WORKTYPE (PROF_NUM, CATEGORY, WORKTYPE, HOURLYCOST) VALUES (1, 'Clerk Time', 'Copying', 40);
INSERT INTO DISBURSEMENTCATEGORIES (PROF_NUM, CATEGORY) VALUES (1, 'Court fees');
INSERT INTO DISBURSEMENTSFORCATEGORIES (PROF_NUM, CATEGORY, NAME, COST, GST) VALUES (1, 'Court fees', 'Filing', 50, 'False');
INSERT INTO CERTIFICATION (PROF_NUM, CERTNAME, CERTDESC) VALUES (1, 'Standard', 'Fair and reasonable.')
)SQL";

class ConfigOffice {
public:
    // An empty seed leaves the database as the schema made it: no profile at all. With the clients,
    // the client panels are installed first, as the program does.
    enum Panels { ConfigurationOnly, WithClients };
    explicit ConfigOffice(const QString &seed = QString::fromLatin1(officeSeed), Panels panels = ConfigurationOnly)
    {
        if (!seed.isEmpty())
            tdb.exec(seed);
        data.DocketDB().connect(tdb.sysdba());
        data.ConnectQueries();
        main = std::make_unique<TMainInterface>();
        main->bindData(data);
        if (panels == WithClients)
            installClients(*main, data);
        installConfiguration(*main, data);
    }
    ~ConfigOffice()
    {
        main.reset();
        data.DisconnectAll();
    }
    ConfigOffice(const ConfigOffice &) = delete;
    ConfigOffice &operator=(const ConfigOffice &) = delete;

    ScriptedInteraction &ask() { return *shell.interaction; }
    TCommandSet &commands() { return main->commands(); }

    // One value read straight from the database.
    QVariant select(const QString &sql) const
    {
        db::Attachment att;
        att.connect(tdb.sysdba());
        db::Transaction tra(att, db::Isolation::ReadCommitted);
        return db::selectValue(tra, sql);
    }
    qint64 count(const QString &sql) const { return select(sql).toLongLong(); }

    void makeProfileCurrent(int number) { QVERIFY(data.OfficeInfo.locate(QStringLiteral("PROF_NUM"), number)); }

    ShellFixture shell;
    TestDatabase tdb;
    TDataAcc data;
    std::unique_ptr<TMainInterface> main;
};

// A second user on the same database.
class SecondUser {
public:
    explicit SecondUser(const TestDatabase &tdb)
    {
        data.DocketDB().connect(tdb.sysdba());
        data.ConnectQueries();
    }
    ~SecondUser() { data.DisconnectAll(); }

    TDataAcc data;
};
