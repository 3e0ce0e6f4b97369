// The main window bound to a data module on a real database: the docket guards, mail to the
// client, the dataset command families, the profile selector and the client-name display.
#include "../app/shellfixture.h"

#include "data/datalinker.h"
#include "main/commandset.h"
#include "main/docketguards.h"
#include "main/mainwindow.h"
#include "testdb.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QtTest>

namespace {

// Profile 1 holds five clients and both client types, and profile 2 holds none. The dockets cover
// each case the guards tell apart. SMJA100000 has a closed D-1 and an open D-2. DOJO100000 has an
// open D-1 with one time entry and one disbursement. OPOL100000 has a D-1 whose CLOSED is NULL.
// BLBO100000 has a docket with an empty INVOICEID, and NODO100000 has no docket at all.
const char *const seed = R"SQL(
INSERT INTO PROFILES (PROF_NUM, PNAME, LAWYERNAME, EMAIL) VALUES (1, 'Main', 'Ada Lovelace', 'office@lovelace.example');
INSERT INTO PROFILES (PROF_NUM, PNAME) VALUES (2, 'Empty office');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME, EMAILADDRESS) VALUES (1, 'SMJA100000', 'Smith', 'Jane', 'jane@smith.example');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME) VALUES (1, 'DOJO100000', 'Doe', 'John');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME) VALUES (1, 'OPOL100000', 'Open', 'Olga');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME) VALUES (1, 'BLBO100000', 'Blank', 'Bob');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME) VALUES (1, 'NODO100000', 'Nodocket', 'Ned');
INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED, CLOSED) VALUES (1, 'SMJA100000', 'D-1', '2024-01-01', 'True');
INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED, CLOSED) VALUES (1, 'SMJA100000', 'D-2', '2024-01-02', 'False');
INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED, CLOSED) VALUES (1, 'DOJO100000', 'D-1', '2024-01-03', 'False');
INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED, CLOSED) VALUES (1, 'OPOL100000', 'D-1', '2024-01-04', NULL);
INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED) VALUES (1, 'BLBO100000', '', '2024-01-05');
INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, WORKTYPE, HOURLYCOST, TIMEW) VALUES (1, 'DOJO100000', 'D-1', '2024-02-01', 'Court', 100, 1);
INSERT INTO DISBURSEMENTENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, NAME, COST, QTY) VALUES (1, 'DOJO100000', 'D-1', 'Copies', 1, 10);
INSERT INTO CLIENTTYPE (PROF_NUM, CLIENTTYPE, DISCOUNT) VALUES (1, 'Criminal', 10);
INSERT INTO CLIENTTYPE (PROF_NUM, CLIENTTYPE, DISCOUNT) VALUES (1, 'Family', 0)
)SQL";

// Compared word for word with the refusal the closed-docket guard shows, so its spelling and
// capitals must match the window's text exactly.
const QString kClosed = QStringLiteral("Please note, docket Cannot be modified while in a closed state.");

// Records the links handed to the desktop's mail handler.
class MailRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Must be a slot, because QDesktopServices::setUrlHandler reaches the handler by method name
    // through the meta-object. Each link it forwards is appended in call order.
    void open(const QUrl &url) { urls << url; }
};

// A main window bound to a data module on a seeded database.
struct Office {
    // Declared first, so it is built before everything else in the fixture and torn down after it.
    // It supplies the scripted interaction that ask() returns.
    ShellFixture shell;
    TestDatabase tdb;
    // A fresh empty folder for each Office, handed to the window as its program folder in the
    // constructor.
    QTemporaryDir program;
    // Declared after the test database, so the module is destroyed first and the database outlives
    // its connection.
    TDataAcc dm;
    std::unique_ptr<TMainInterface> window;

    // Order matters here. The seed rows are inserted before the module connects and opens its
    // queries, so the queries see them. The program folder is set before the window is created.
    // bindData comes last, once the queries are open.
    Office()
    {
        tdb.exec(QString::fromLatin1(seed));
        TMainInterface::setProgramFolder(program.path());
        dm.DocketDB().connect(tdb.sysdba());
        dm.ConnectQueries();
        window = std::make_unique<TMainInterface>();
        window->bindData(dm);
    }
    // Resets the window explicitly, so it goes while the module it was bound to is still
    // connected; member order alone would destroy it only after DisconnectAll had run. Clearing
    // the static program folder keeps later code from pointing at this Office's removed temporary
    // folder.
    ~Office()
    {
        window.reset();
        dm.DisconnectAll();
        TMainInterface::setProgramFolder(QString());
    }
    // The scripted interaction records each message box and prompt the window shows, and it
    // returns the answers set beforehand with answer().
    ScriptedInteraction &ask() { return *shell.interaction; }
    TCommandSet &commands() { return window->commands(); }
    // Locates by AUTOCLIENTNO. Every caller wraps the result in QVERIFY, so a code missing from
    // the seed fails the test at once.
    bool client(const QString &code) { return dm.Client.locate(QStringLiteral("AUTOCLIENTNO"), code); }
};

// Walks the menu bar by item text, one menu level per path element. It returns the action for the
// last element, or nullptr when a step has no match. For example, {"Clients", "Navigate", "Next"}
// looks up Clients, then the Navigate entry inside it, and returns Next.
QAction *itemAt(TMainInterface &w, const QStringList &path)
{
    QList<QAction *> actions = w.MenuBar->findChild<QMenuBar *>()->actions();
    for (const QString &step : path) {
        QAction *found = nullptr;
        // When several actions share a text, the last one wins, because found is overwritten on
        // each match.
        for (QAction *a : actions)
            if (a->text() == step)
                found = a;
        if (!found)
            return nullptr;
        if (step == path.last())
            return found;
        actions = found->menu()->actions();
    }
    return nullptr;
}

} // namespace

// Each test builds its own Office, so every test starts from the freshly seeded database and a new
// window.
class TestCommands : public QObject {
    Q_OBJECT

private slots:
    // One row per guarded command and selection. An empty refusal means the command's operation
    // must run once with no message. questionBox tells whether the expected refusal comes under a
    // question icon rather than an error icon.
    void guards_data()
    {
        QTest::addColumn<int>("profile");
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("docket");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("refusal"); // empty: the operation runs
        QTest::addColumn<bool>("questionBox");

        const QString closedClient = "SMJA100000";
        // On the closed docket D-1, the commands that change the docket or its entries are refused
        // with the closed message under a question icon.
        for (const char *c : {"AcDocket_Edit", "AcTime_New", "AcTime_Edit", "AcTime_Delete", "AcDisbursement_New",
                              "AcDisbursement_Edit", "AcDisbursement_Delete"})
            QTest::addRow("closed docket: %s", c) << 1 << closedClient << "D-1" << c << kClosed << true;
        // Creating, deleting or closing a docket, and editing or deleting the client, are not held
        // back by a closed docket.
        for (const char *c : {"AcDocket_New", "AcDocket_Delete", "AcDocket_Close", "AcClient_Edit", "AcClient_Delete"})
            QTest::addRow("closed docket: %s runs", c) << 1 << closedClient << "D-1" << c << "" << false;

        // DOJO100000's D-1 has CLOSED 'False' and OPOL100000's has NULL. Both count as open, so no
        // command is refused for either.
        for (const char *client : {"DOJO100000", "OPOL100000"})
            for (const char *c : {"AcDocket_New", "AcDocket_Edit", "AcTime_New", "AcTime_Edit", "AcTime_Delete",
                                  "AcDisbursement_New", "AcDisbursement_Edit", "AcDisbursement_Delete"})
                QTest::addRow("open docket of %s: %s runs", client, c) << 1 << client << "D-1" << c << "" << false;

        // These commands need a docket, paired with their refusals. Each is checked both for the
        // client with no docket and for the one whose only docket has an empty INVOICEID, and the
        // guards treat the two alike.
        const QList<QPair<const char *, QString>> missing{
            {"AcDocket_Edit", "Error: No docket exists to edit."},
            {"AcTime_New", "Error: Create a docket before attempting to add a time entry"},
            {"AcTime_Edit", "Error: Create a docket before attempting to edit a time entry"},
            {"AcDisbursement_New", "Error: Create a docket before attempting to add a disbursement entry"},
            {"AcDisbursement_Edit", "Error: Create a docket before attempting to edit a disbursement entry"},
        };
        for (const auto &[c, text] : missing) {
            QTest::addRow("no docket: %s", c) << 1 << "NODO100000"
                                              << "" << c << text << false;
            QTest::addRow("docket with empty id: %s", c) << 1 << "BLBO100000"
                                                         << "" << c << text << false;
        }
        // Deleting a time entry and creating a docket need no docket, so both run for the client
        // without one.
        QTest::newRow("no docket: AcTime_Delete runs") << 1 << "NODO100000"
                                                       << ""
                                                       << "AcTime_Delete"
                                                       << "" << false;
        QTest::newRow("no docket: AcDocket_New runs") << 1 << "NODO100000"
                                                      << ""
                                                      << "AcDocket_New"
                                                      << "" << false;

        // Profile 2 has no clients. A new docket is refused for lack of a client, while a new time
        // entry gets the missing-docket refusal instead.
        QTest::newRow("no client: AcDocket_New") << 2 << ""
                                                 << ""
                                                 << "AcDocket_New"
                                                 << "Error: Please create a client to attach an invoice to." << false;
        QTest::newRow("no client: AcTime_New")
            << 2 << ""
            << ""
            << "AcTime_New"
            << "Error: Create a docket before attempting to add a time entry" << false;
    }

    // Selects the profile, client and docket, swaps the command's operation for a counter and
    // triggers it. A refused command must leave the counter at zero, show exactly one Ok box with
    // the expected text and icon, and leave the docket dataset browsing.
    void guards()
    {
        QFETCH(int, profile);
        QFETCH(QString, client);
        QFETCH(QString, docket);
        QFETCH(QString, command);
        QFETCH(QString, refusal);
        QFETCH(bool, questionBox);
        Office o;
        // An empty client or docket column skips that locate, leaving whatever row the dataset
        // selected on its own.
        QVERIFY(o.dm.OfficeInfo.locate("PROF_NUM", profile));
        if (!client.isEmpty())
            QVERIFY(o.client(client));
        if (!docket.isEmpty())
            QVERIFY(o.dm.WorkDocket.locate("INVOICEID", docket));
        int runs = 0;
        TCommand *c = o.commands().find(command);
        // Replacing the operation keeps the real edit or delete from running, so only the guard in
        // front of it is under test.
        c->setOperation([&runs] { ++runs; });
        c->trigger();
        if (refusal.isEmpty()) {
            QCOMPARE(runs, 1);
            QVERIFY(o.ask().asked().isEmpty());
            return;
        }
        QCOMPARE(runs, 0);
        QCOMPARE(o.ask().texts(), QStringList{refusal});
        const auto &box = o.ask().asked().first();
        QCOMPARE(box.icon, questionBox ? Interaction::Icon::Question : Interaction::Icon::Error);
        QCOMPARE(box.buttons, Interaction::Buttons(Interaction::Ok));
        // Nothing changed.
        QCOMPARE(o.dm.WorkDocket.state(), Dataset::State::Browse);
    }

    // Each row names the table whose row count the delete must lower by one, and the warning
    // question expected before it.
    void deleteCommands_data()
    {
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("question");
        QTest::newRow("client")
            << "DOJO100000"
            << "AcClient_Delete"
            << "CLIENTS"
            << "Are you sure you wish to delete this client? All related dockets and stored documents will also be "
               "deleted. This may affect other users on the network.";
        QTest::newRow("closed docket")
            << "SMJA100000"
            << "AcDocket_Delete"
            << "INVOICE"
            << "Are you sure you wish to delete this docket? All related time entries and "
               "disbursements will also be deleted. This may affect other users on the network.";
        QTest::newRow("time entry") << "DOJO100000"
                                    << "AcTime_Delete"
                                    << "TIMEENTRIES"
                                    << "Are you sure you wish to delete this time entry?";
        QTest::newRow("disbursement") << "DOJO100000"
                                      << "AcDisbursement_Delete"
                                      << "DISBURSEMENTENTRIES"
                                      << "Are you sure you wish to delete this disbursement?";
    }

    // Triggers the delete twice. Answered Cancel, the warning appears under a warning icon and the
    // table keeps its count. Answered Ok, one row is gone.
    void deleteCommands()
    {
        QFETCH(QString, client);
        QFETCH(QString, command);
        QFETCH(QString, table);
        QFETCH(QString, question);
        Office o;
        QVERIFY(o.client(client));
        // Counts through its own attachment and a read-committed transaction, so it sees only what
        // the window's connection has committed.
        auto rows = [&o, &table] {
            db::Attachment att;
            att.connect(o.tdb.sysdba());
            db::Transaction tra(att, db::Isolation::ReadCommitted);
            return db::selectValue(tra, "SELECT COUNT(*) FROM " + table).toInt();
        };
        const int before = rows();
        o.ask().answer(Interaction::Cancel);
        o.commands().find(command)->trigger();
        QCOMPARE(o.ask().texts(), QStringList{question});
        QCOMPARE(o.ask().asked().first().icon, Interaction::Icon::Warning);
        QCOMPARE(rows(), before);
        o.ask().answer(Interaction::Ok);
        o.commands().find(command)->trigger();
        QCOMPARE(rows(), before - 1);
    }

    // Reads the guard state straight from the client and docket datasets. Selecting OPOL100000
    // brings up its docket. On SMJA100000, D-2 reads as open and D-1 as closed.
    void guardsReadTheSelection()
    {
        Office o;
        QVERIFY(o.client("OPOL100000"));
        auto s = DocketGuards::read(o.dm.Client, o.dm.WorkDocket);
        QVERIFY(!s.clientListEmpty && !s.docketMissing && !s.docketClosed); // NULL CLOSED counts as open
        QVERIFY(o.client("SMJA100000"));
        QVERIFY(o.dm.WorkDocket.locate("INVOICEID", "D-2"));
        QVERIFY(!DocketGuards::read(o.dm.Client, o.dm.WorkDocket).docketClosed);
        QVERIFY(o.dm.WorkDocket.locate("INVOICEID", "D-1"));
        QVERIFY(DocketGuards::read(o.dm.Client, o.dm.WorkDocket).docketClosed);
    }

    // ---- mail

    void mailIsRefusedBeforeAnyHandlerIsTouched()
    {
        // DOJO100000 has no EMAILADDRESS, so the menu item must refuse before any link reaches the
        // recorder.
        Office o;
        MailRecorder mail;
        QDesktopServices::setUrlHandler("mailto", &mail, "open");
        QVERIFY(o.client("DOJO100000"));
        itemAt(*o.window, {"Clients", "Email Client"})->trigger();
        // Removed before the checks, so a failing QCOMPARE, which returns early, cannot leave the
        // handler pointing at the destroyed recorder.
        QDesktopServices::unsetUrlHandler("mailto");
        QCOMPARE(o.ask().texts(), QStringList{"Error: No email address defined for current client."});
        QVERIFY(mail.urls.isEmpty());
    }

    void mailIsHandedToTheMailProgram()
    {
        Office o;
        MailRecorder mail;
        QDesktopServices::setUrlHandler("mailto", &mail, "open");
        QVERIFY(o.client("SMJA100000"));
        o.commands().AcEmailClient->trigger();
        QDesktopServices::unsetUrlHandler("mailto");
        QCOMPARE(mail.urls.size(), 1);
        const QUrl url = mail.urls.first();
        QCOMPARE(url.scheme(), QString("mailto"));
        // The address part is the client's first and last names followed by EMAILADDRESS in angle
        // brackets.
        QCOMPARE(url.path(), QString("Jane Smith <jane@smith.example>"));
        // Mail programs send from their own account and ignore a "from" field: the link carries none.
        QVERIFY(url.query().isEmpty());
        QVERIFY(o.ask().asked().isEmpty());
    }

    void mailWithoutAMailProgram()
    {
        // The test platform has no desktop services: nothing can take the message.
        Office o;
        QVERIFY(o.client("SMJA100000"));
        o.commands().AcEmailClient->trigger();
        // The expected text includes the code in parentheses exactly as the window formats it.
        QCOMPARE(o.ask().texts(), QStringList{"Error sending mail (-1)."});
        QCOMPARE(o.ask().asked().first().icon, Interaction::Icon::Error);
        QCOMPARE(o.ask().asked().first().buttons, Interaction::Buttons(Interaction::Ok));
    }

    // ---- dataset command families

    void navigationFollowsTheDataset()
    {
        // Profile 1 is current, so the client dataset holds its five clients. From the first row,
        // only Next and Last are enabled.
        Office o;
        TCommandSet &c = o.commands();
        o.dm.Client.first();
        QCoreApplication::processEvents(); // commands follow the dataset once its change is complete
        QVERIFY(!c.AcClient_First->isEnabled());
        QVERIFY(!c.AcClient_Prior->isEnabled());
        QVERIFY(c.AcClient_Next->isEnabled());
        QVERIFY(c.AcClient_Last->isEnabled());
        // Cancel is off because the dataset is browsing, not editing.
        QVERIFY(!c.AcClient_Cancel->isEnabled());
        // Next is reached through the menu path, which must exist; from row 0 it lands on row 1.
        itemAt(*o.window, {"Clients", "Navigate", "Next"})->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(o.dm.Client.currentRow(), 1);
        QVERIFY(c.AcClient_Prior->isEnabled());
        c.AcClient_Last->trigger();
        QCoreApplication::processEvents();
        // Last lands on Smith, the final client in the default ordering.
        QCOMPARE(o.dm.Client.value("CONTACTLASTNAME").toString(), QString("Smith"));
        QVERIFY(!c.AcClient_Next->isEnabled());
        QVERIFY(!c.AcClient_Last->isEnabled());
        QVERIFY(c.AcClient_First->isEnabled());

        // Billing > Invoice > Navigate > Next: the next docket of the current client.
        QVERIFY(o.dm.WorkDocket.locate("INVOICEID", "D-1"));
        QCoreApplication::processEvents();
        itemAt(*o.window, {"Billing", "Invoice", "Navigate", "Next"})->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(o.dm.WorkDocket.value("INVOICEID").toString(), QString("D-2"));
        QCOMPARE(o.dm.WorkDocket.value("AUTOCLIENTNO").toString(), QString("SMJA100000"));
        // D-2 is the last docket of SMJA100000, so there is no next one.
        QVERIFY(!c.AcDocket_Next->isEnabled());
    }

    // Post and Cancel are enabled only while ClientType is in Edit state, and Edit and Delete only
    // while it browses. Posting a DISCOUNT of 15 returns the dataset to Browse with the value
    // kept.
    void saveAndCancelOnlyWhileEditing()
    {
        Office o;
        TCommandSet &c = o.commands();
        QVERIFY(o.dm.ClientType.locate("CLIENTTYPE", "Family"));
        QCoreApplication::processEvents();
        QVERIFY(!c.AcClientTypePost->isEnabled());
        QVERIFY(!c.AcClientTypeCancel->isEnabled());
        QVERIFY(c.AcClientTypeEdit->isEnabled());
        QVERIFY(c.AcClientTypeNew->isEnabled());
        c.AcClientTypeEdit->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(o.dm.ClientType.state(), Dataset::State::Edit);
        QVERIFY(c.AcClientTypePost->isEnabled());
        QVERIFY(c.AcClientTypeCancel->isEnabled());
        QVERIFY(!c.AcClientTypeEdit->isEnabled());
        QVERIFY(!c.AcClientTypeDelete->isEnabled());
        o.dm.ClientType.setValue("DISCOUNT", 15);
        c.AcClientTypePost->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(o.dm.ClientType.state(), Dataset::State::Browse);
        QCOMPARE(o.dm.ClientType.value("DISCOUNT").toInt(), 15);
        QVERIFY(!c.AcClientTypePost->isEnabled());
    }

    // The client-type delete asks a generic question. Cancel keeps both seeded types, and Ok
    // removes Family, leaving one.
    void deleteAsksTheDatasetsOwnQuestion()
    {
        Office o;
        QVERIFY(o.dm.ClientType.locate("CLIENTTYPE", "Family"));
        QCoreApplication::processEvents();
        o.ask().answer(Interaction::Cancel);
        o.commands().AcClientTypeDelete->trigger();
        QCOMPARE(o.ask().texts(), QStringList{"Are you sure you wish to delete this item?"});
        QCOMPARE(o.dm.ClientType.recordCount(), 2);
        o.ask().answer(Interaction::Ok);
        o.commands().AcClientTypeDelete->trigger();
        QCOMPARE(o.dm.ClientType.recordCount(), 1);
    }

    void countAndOrderRows()
    {
        Office o;
        TCommandSet &c = o.commands();
        QCoreApplication::processEvents();
        // The count covers only the five clients of profile 1, not those of other profiles.
        c.AcClient_Count->trigger();
        QCOMPARE(o.ask().texts(), QStringList{"Row count: 5"});

        // The orderings by name, the one in use checked; choosing one orders the rows by it.
        c.AcClient_Order->fillOrderMenu();
        QStringList names;
        for (const QAction *a : c.AcClient_Order->orderMenu()->actions())
            names << a->text();
        // The menu lists the dataset's ordering names in the dataset's own order.
        QCOMPARE(names, o.dm.Client.orderingNames());
        QVERIFY(names.contains("First Name"));
        for (QAction *a : c.AcClient_Order->orderMenu()->actions())
            if (a->text() == "First Name")
                a->trigger();
        QCOMPARE(o.dm.Client.ordering(), QString("First Name"));
        o.dm.Client.first();
        // Under First Name, Bob comes first among Bob, Jane, John, Ned and Olga.
        QCOMPARE(o.dm.Client.value("CONTACTFIRSTNAME").toString(), QString("Bob"));
        // Refilling rebuilds the menu, and only the ordering in use is checked.
        c.AcClient_Order->fillOrderMenu();
        for (const QAction *a : c.AcClient_Order->orderMenu()->actions())
            QCOMPARE(a->isChecked(), a->text() == "First Name");
    }

    void searchModeAndBack()
    {
        // The first trigger of Search enters Search state and turns navigation off. The second
        // runs the search with the criterion set in between, returning to Browse with only the
        // matching client.
        Office o;
        TCommandSet &c = o.commands();
        QCoreApplication::processEvents();
        c.AcClient_Search->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(o.dm.Client.state(), Dataset::State::Search);
        QVERIFY(!c.AcClient_Next->isEnabled());
        o.dm.Client.setCriterion("CONTACTLASTNAME", "Smith");
        c.AcClient_Search->trigger(); // runs the search
        QCOMPARE(o.dm.Client.state(), Dataset::State::Browse);
        QCOMPARE(o.dm.Client.recordCount(), 1);
    }

    // ---- profile and client name

    void profileSelector()
    {
        Office o;
        // Column 0 of the list model holds PROF_NUM and column 1 holds PNAME, while the combo
        // displays the name.
        QComboBox *list = o.window->ProfileList;
        QCoreApplication::processEvents();
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->currentText(), QString("Main"));
        QCOMPARE(list->model()->index(1, 0).data().toString(), QString("2"));
        QCOMPARE(list->model()->index(1, 1).data().toString(), QString("Empty office"));
        // Emitting activated directly stands for a user's choice of row 1. The office dataset
        // moves to profile 2, whose client list is empty.
        list->activated(1);
        QCOMPARE(o.dm.OfficeInfo.value("PROF_NUM").toInt(), 2);
        QVERIFY(o.dm.Client.isEmpty());
        QCOMPARE(list->currentText(), QString("Empty office"));
        // Checks the other direction: moving the office dataset back to profile 1 must update the
        // combo. That may happen only once events are processed, hence QTRY_COMPARE.
        QVERIFY(o.dm.OfficeInfo.locate("PROF_NUM", 1));
        QTRY_COMPARE(list->currentText(), QString("Main"));
    }

    void clientNameFollowsTheCurrentClient()
    {
        Office o;
        QVERIFY(o.client("SMJA100000"));
        // The label shows the last name, a comma, then the first name, and follows the client
        // dataset. QTRY_COMPARE waits for an update that may arrive through the event loop.
        QTRY_COMPARE(o.window->ClientDisplayedLabel->text(), QString("Smith, Jane"));
        QVERIFY(o.client("DOJO100000"));
        QTRY_COMPARE(o.window->ClientDisplayedLabel->text(), QString("Doe, John"));
    }
};

QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
