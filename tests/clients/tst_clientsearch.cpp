// The client list and its searches against a real database: incremental search in the boxes and
// the grid, the sort field, the simple search across profiles with hostile texts, and the
// advanced search with reset.
#include "clientsfixture.h"

#include "clients/clientsort.h"
#include "clients/frmadvsearch.h"
#include "clients/frmclientlist.h"
#include "clients/frmclientmain.h"
#include "clients/frmincrementalsearch.h"
#include "clients/frmsimplesearch.h"
#include "clients/incrementalsearch.h"
#include "clients/simplesearch.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>

namespace {

// Nine clients, seven in profile 1 and two in profile 2, so a search across profiles can be told
// from one within the current profile. Two internal numbers differ only where one has an
// underscore, one company holds a quote, one client is written in Chinese characters, and only
// ADA100000 has a business phone.
const char *const seed = R"SQL(
INSERT INTO PROFILES (PROF_NUM, PNAME) VALUES (1, 'Main');
INSERT INTO PROFILES (PROF_NUM, PNAME) VALUES (2, 'Second');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME, CITY, INTERNALCLIENTNO, PHONENUMBER) VALUES (1, 'ADA100000', 'Adams', 'Zoe', 'Kingston', 'A_1', '613-555-0100');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME, CITY, INTERNALCLIENTNO) VALUES (1, 'BAB100000', 'Baker', 'Bob', 'Ottawa', 'AB1');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME, CITY) VALUES (1, 'SMJ100000', 'Smith', 'John', 'Ottawa');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME, CITY) VALUES (1, 'SMY100000', 'Smyth', 'Yves', 'Toronto');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME, COMPANY) VALUES (1, 'TAJ100000', 'Taylor', 'Joan', 'Taylor O''Neil');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME) VALUES (1, 'ZEA100000', 'Zeller', 'Al');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME, CITY) VALUES (1, 'CHW100000', '陈', '伟', '北京');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME, CITY) VALUES (2, 'SMO100000', 'Smith', 'Other', 'Ottawa');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME, CITY) VALUES (2, 'KIK100000', 'Kim', 'Kay', 'Ottawa')
)SQL";

// The current client's surname, read after each move a test causes.
QString surname(ClientsOffice &o)
{
    return o.current("CONTACTLASTNAME");
}

// Lists every row of a result as profile:code, such as 1:SMJ100000. It fetches until canFetchMore
// is false before counting rows, and sorts the list so the comparison does not depend on the order
// the database returned.
QStringList codes(Dataset &ds)
{
    QStringList out;
    while (ds.canFetchMore())
        ds.fetchMore();
    for (int r = 0; r < ds.rowCount(); ++r)
        out << QString::number(ds.valueAt(r, ds.columnIndex("PROF_NUM")).toInt()) + ":" +
                   ds.valueAt(r, ds.columnIndex("AUTOCLIENTNO")).toString();
    out.sort();
    return out;
}

// sendEvent delivers the FocusIn event straight to the widget, running its focus handling at once
// without the window having to be active.
void focusIn(QWidget *w)
{
    QFocusEvent event(QEvent::FocusIn, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(w, &event);
}

} // namespace

// One office on the seed serves the rows of the data-driven tests; tests whose steps change
// sorting, the clock or the search panels build their own ClientsOffice instead.
class TestClientSearch : public QObject {
    Q_OBJECT
    SharedOffice m_shared{seed};

private slots:
    // Drops the shared office once every test has run.
    void cleanupTestCase() { m_shared.reset(); }

    // The boxes match the start of the surname, ignoring letter case. When no surname begins with
    // the text the current client becomes the first after it in sort order, and when the text
    // sorts after every surname, the last: sn lands on Taylor, the surname after Smyth, and zz on
    // 陈, which the list orders after Zeller.
    void searchBoxesMoveToTheFirstMatch_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("surname");
        QTest::newRow("lower case") << "smi"
                                    << "Smith";
        QTest::newRow("upper case") << "SMY"
                                    << "Smyth";
        QTest::newRow("one letter") << "b"
                                    << "Baker";
        QTest::newRow("no surname begins so: the next") << "sn"
                                                        << "Taylor";
        QTest::newRow("after every surname: the last") << "zz"
                                                       << "陈";
    }
    void searchBoxesMoveToTheFirstMatch()
    {
        QFETCH(QString, typed);
        QFETCH(QString, surname);
        ClientsOffice &o = m_shared.get();
        // Sort field 0 orders by surname; it is set because the shared office is reused across
        // rows.
        o.window->hooks().applyClientSort(0);
        auto *list = o.panel<TDFrmClientList>(&TMainInterface::aqClientList);
        auto *incremental = o.panel<TDFrmIncrementalSearch>(&TMainInterface::aqIncrementalSearch);
        // Both search boxes are tried in turn, each starting from ZEA100000, so the expected move
        // has to come from the box.
        for (TIncrementalSearchBox *box : {list->SearchBox, incremental->SearchBox}) {
            QVERIFY(o.client("ZEA100000"));
            box->clear();
            QTest::keyClicks(box, typed);
            QCOMPARE(::surname(o), surname);
        }
        // An emptied box leaves the current client where it is.
        QTest::keyClick(list->SearchBox, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(list->SearchBox, Qt::Key_Backspace);
        QCOMPARE(::surname(o), surname);
    }

    // The grid's type-to-search keeps extending its text while keys come close together and starts
    // over after a pause. With the clock fixed: sm at the start finds Smith; y 3500 ms later
    // extends it to smy; t at 7001 ms, 3501 ms after the previous key, starts a new text.
    void typingIntoTheGridStartsOverAfterAPause()
    {
        ClientsOffice o(seed);
        o.window->hooks().applyClientSort(0);
        auto *list = o.panel<TDFrmClientList>(&TMainInterface::aqClientList);
        const QDateTime start(QDate(2024, 5, 1), QTime(9, 0, 0));
        Clock::setFixed(start);
        QTest::keyClicks(list->Grid, "sm");
        QCOMPARE(surname(o), QString("Smith"));
        Clock::setFixed(start.addMSecs(3500));
        QTest::keyClicks(list->Grid, "y");
        // GridSearch holds the accumulated text, so the test can tell whether it was extended or
        // restarted.
        QCOMPARE(list->GridSearch->searchText(), QString("smy"));
        QCOMPARE(surname(o), QString("Smyth"));
        Clock::setFixed(start.addMSecs(7001));
        QTest::keyClicks(list->Grid, "t");
        QCOMPARE(list->GridSearch->searchText(), QString("t"));
        QCOMPARE(surname(o), QString("Taylor"));
        // The grid follows the current client.
        QCOMPARE(list->Grid->currentIndex().data().toString(), QString("Taylor"));
    }

    // Sort field 1 orders the client list by first name, relabels the list box and the incremental
    // panel, and empties both boxes, whose text was typed for the previous column. An index the
    // sort list lacks falls back to 0, labelled Surname, not the Surname Search shown before any
    // sort was chosen.
    void sortFieldOrdersAndPointsTheSearches()
    {
        ClientsOffice o(seed);
        auto *list = o.panel<TDFrmClientList>(&TMainInterface::aqClientList);
        auto *incremental = o.panel<TDFrmIncrementalSearch>(&TMainInterface::aqIncrementalSearch);
        QCOMPARE(list->SearchLabel->text(), QString("Surname Search"));
        list->SearchBox->setText("smi");
        incremental->SearchBox->setText("smi");

        o.window->hooks().applyClientSort(1);
        QCOMPARE(o.window->clientSortField(), 1);
        QCOMPARE(o.dm.Client.ordering(), QString("First Name"));
        QCOMPARE(list->SearchLabel->text(), QString("Given Name"));
        QCOMPARE(o.window->aqIncrementalSearch->windowTitle(), QString("Incremental Search Given Name"));
        QCOMPARE(list->SearchBox->text(), QString());
        QCOMPARE(incremental->SearchBox->text(), QString());
        // First by given name is Al; jo then lands on Joan, which sorts ahead of John.
        o.dm.Client.first();
        QCOMPARE(o.current("CONTACTFIRSTNAME"), QString("Al"));
        QTest::keyClicks(incremental->SearchBox, "jo");
        QCOMPARE(o.current("CONTACTFIRSTNAME"), QString("Joan"));

        // The list ordered otherwise: a box taking the focus orders it by its column again.
        o.dm.Client.setOrdering("Last Name");
        // The focus handling must put the list back on First Name, the box's column, before the
        // box is used.
        focusIn(list->SearchBox);
        QCOMPARE(o.dm.Client.ordering(), QString("First Name"));

        // An index the list does not have: the first entry.
        o.window->hooks().applyClientSort(9);
        QCOMPARE(o.window->clientSortField(), 0);
        QCOMPARE(list->SearchLabel->text(), QString("Surname"));
        QCOMPARE(o.dm.Client.ordering(), QString("Last Name"));
    }

    // Paste takes the clipboard text and searches with it at once, landing on Taylor for tay; Copy
    // and Clear act on the box only; Settings emits settingsClosed once.
    void incrementalPanelButtons()
    {
        ClientsOffice o(seed);
        o.window->hooks().applyClientSort(0);
        auto *panel = o.panel<TDFrmIncrementalSearch>(&TMainInterface::aqIncrementalSearch);
        QGuiApplication::clipboard()->setText("tay");
        panel->Paste->click();
        QCOMPARE(panel->SearchBox->text(), QString("tay"));
        QCOMPARE(surname(o), QString("Taylor"));
        panel->SearchBox->setText("bak");
        panel->Copy->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("bak"));
        panel->Clear->click();
        QCOMPARE(panel->SearchBox->text(), QString());
        // The spy is made before the click so the emission is caught.
        QSignalSpy closed(panel, &TDFrmIncrementalSearch::settingsClosed);
        panel->Settings->click();
        QCOMPARE(closed.count(), 1);
    }

    // Expected rows are sorted profile:code lists. mit with Ott finds the Smith in Ottawa of each
    // profile; lower-case smith finds nothing, letter case counting. A_1 finds only ADA100000, not
    // AB1, since the underscore is escaped, and % matches no stored text. The quote and the
    // statement text are bound as values and find nothing; M in the client code box finds the
    // three codes containing M.
    void simpleSearch_data()
    {
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("every profile") << QStringList{"", "mit", "", "Ott", "", ""}
                                       << QStringList{"1:SMJ100000", "2:SMO100000"};
        QTest::newRow("letter case as stored") << QStringList{"", "smith", "", "", "", ""} << QStringList{};
        QTest::newRow("underscore is a character")
            << QStringList{"", "", "", "", "A_1", ""} << QStringList{"1:ADA100000"};
        QTest::newRow("percent is a character") << QStringList{"", "", "", "", "%", ""} << QStringList{};
        QTest::newRow("quote") << QStringList{"O'N", "", "", "", "", ""} << QStringList{};
        QTest::newRow("statement") << QStringList{"", "'; DROP TABLE CLIENTS; --", "", "", "", ""} << QStringList{};
        QTest::newRow("not Latin") << QStringList{"", "陈", "", "北", "", ""} << QStringList{"1:CHW100000"};
        QTest::newRow("phone") << QStringList{"", "", "555-01", "", "", ""} << QStringList{"1:ADA100000"};
        QTest::newRow("client code") << QStringList{"", "", "", "", "", "M"}
                                     << QStringList{"1:SMJ100000", "1:SMY100000", "2:SMO100000"};
    }
    void simpleSearch()
    {
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, found);
        ClientsOffice &o = m_shared.get();
        auto *panel = o.panel<TDfrmSimpleSearch>(&TMainInterface::aqSimpleSearch);
        // Boxes are filled by index in the panel's order: first name, last name, phone, city,
        // internal number, code.
        for (int i = 0; i < 6; ++i)
            panel->Boxes[i]->setText(boxes[i]);
        // The current client is put on BAB100000 before searching, so the check below can see
        // whether the search moved it.
        QVERIFY(o.client("BAB100000"));
        panel->Search->click();
        // No message was shown, not even for the quote or statement texts.
        QCOMPARE(o.ask().texts(), QStringList());
        // Over every client, or over the candidates of the trigram index.
        const QString sql = o.dm.SearchQuery.sql();
        QVERIFY2(sql.startsWith("SELECT * FROM Clients WHERE  ") ||
                     (sql.startsWith("SELECT Clients.* FROM (") && sql.contains("CANDIDATE_AUTOCLIENTNO WHERE  ")),
                 qPrintable(sql));
        QCOMPARE(codes(o.dm.SearchQuery), found);
        // The CLIENTS table still holds its nine rows after the statement text was searched for.
        QCOMPARE(o.select("SELECT COUNT(*) FROM CLIENTS").toInt(), 9);
        // The result is for reading: the current client stays.
        if (!found.isEmpty()) {
            // Selecting a result row must not move the current client.
            panel->Grid->selectRow(0);
            QCOMPARE(o.current("AUTOCLIENTNO"), QString("BAB100000"));
        }
        QCOMPARE(panel->Grid->model()->headerData(1, Qt::Horizontal).toString(), QString("Auto Client #"));
    }

    // An all-empty search shows the refusal as an error and leaves the query closed.
    void simpleSearchLimitsAndClear()
    {
        ClientsOffice o(seed);
        auto *panel = o.panel<TDfrmSimpleSearch>(&TMainInterface::aqSimpleSearch);
        panel->Search->click();
        QCOMPARE(o.ask().texts(), QStringList{"Error: Please enter search criteria."});
        QVERIFY(!o.dm.SearchQuery.isActive());

        // A text longer than its column finds nothing; no box takes one.
        const SearchStatement longText = simplesearch::build({QString(10000, 'x'), "", "", "", "", ""});
        // The long-text statement is opened directly, without going through a box; its null
        // parameter makes it find nothing.
        o.dm.SearchQuery.setSql(longText.sql);
        o.dm.SearchQuery.setParam("FIRSTNAME", longText.params.value("FIRSTNAME"));
        o.dm.SearchQuery.open();
        QVERIFY(o.dm.SearchQuery.isEmpty());
        // The box itself cuts the text to 50 characters.
        panel->Boxes[0]->setText(QString(10000, 'x'));
        QCOMPARE(panel->Boxes[0]->text().size(), 50);

        panel->Boxes[0]->setText("o");
        // o in the first name box finds at least one client, so Clear has an open result to close.
        panel->Search->click();
        QVERIFY(!o.dm.SearchQuery.isEmpty());
        panel->Clear->click();
        QVERIFY(!o.dm.SearchQuery.isActive());
        for (QLineEdit *box : panel->Boxes)
            QCOMPARE(box->text(), QString());
        // Only the first box carries the tooltip.
        QCOMPARE(panel->Boxes[0]->toolTip(), QString("Enter a full or Partial String to Search for"));
        QCOMPARE(panel->Boxes[3]->toolTip(), QString());
    }

    // Profile 1 holds seven of the nine clients, so the unfiltered list counts 7. Search puts the
    // client dataset in search mode, where typing into the boxes sets criteria instead of editing
    // the client.
    void advancedSearchThenReset()
    {
        ClientsOffice o(seed);
        auto *panel = o.panel<TDFrmAdvSearch>(&TMainInterface::aqAdvancedSearch);
        auto *details = o.panel<TDFrmClientMain>(&TMainInterface::aqClientMain);
        QCOMPARE(o.dm.Client.recordCount(), 7);
        panel->Search->trigger();
        QCOMPARE(o.dm.Client.state(), Dataset::State::Search);
        // Pending events are run before the enabled states of Apply, Cancel and the client Cancel
        // command are read.
        QCoreApplication::processEvents();
        QVERIFY(panel->Apply->isEnabled());
        QVERIFY(panel->Cancel->isEnabled());
        QVERIFY(o.commands().AcClient_Cancel->isEnabled());
        // The six name and code columns ignore letter case.
        QTest::keyClicks(panel->Boxes.value("CONTACTLASTNAME"), "smi*");
        QCOMPARE(details->Info.Last->text(), QString("smi*"));
        panel->Apply->trigger();
        QCOMPARE(o.dm.Client.state(), Dataset::State::Browse);
        QCOMPARE(o.dm.Client.recordCount(), 1);
        QCOMPARE(o.current("AUTOCLIENTNO"), QString("SMJ100000"));
        QCoreApplication::processEvents();
        // Count reports the filtered rows through a message.
        panel->Count->trigger();
        QCOMPARE(o.ask().texts(), QStringList{"Row count: 1"});

        // Cancel leaves search mode without applying.
        panel->Search->trigger();
        panel->ClearCriteria->trigger();
        QCOMPARE(panel->Boxes.value("CONTACTLASTNAME")->text(), QString());
        QTest::keyClicks(panel->Boxes.value("CITY"), "Nowhere");
        // Cancel drops the Nowhere criterion, so the previous filter's single row remains.
        panel->Cancel->trigger();
        QCOMPARE(o.dm.Client.recordCount(), 1);

        // Nothing matches: no current client; reset brings every client of the profile back.
        panel->Search->trigger();
        // A criterion can also be typed in the details panel; no client has this email, so nothing
        // is current after Apply.
        QTest::keyClicks(details->Info.Email, "nobody@example.com");
        panel->Apply->trigger();
        QVERIFY(!o.dm.Client.hasCurrentRow());
        // Reset clears the filter and returns to Browse with a current client again.
        o.commands().AcClient_Reset->trigger();
        QCOMPARE(o.dm.Client.state(), Dataset::State::Browse);
        QVERIFY(!o.dm.Client.isFiltered());
        QCOMPARE(o.dm.Client.recordCount(), 7);
        QVERIFY(o.dm.Client.hasCurrentRow());
    }
};

// QTEST_MAIN gives the widgets and the clipboard the application they need.
QTEST_MAIN(TestClientSearch)
#include "tst_clientsearch.moc"
