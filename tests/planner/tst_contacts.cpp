// The "Contacts" panel against a real database: the letter tabs, sorting by a column title, the
// owner stamped on posting, dates and phone types stored, the required names, the two delete
// questions, the editing label and the resource spinner.
#include "plannerfixture.h"

#include "core/errors.h"
#include "data/datasetmodel.h"
#include "main/datasetcommand.h"
#include "planner/frmcontacts.h"
#include "planner/resourcebar.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace {

// Alice's contacts Adams, mason and Moore (in this order by upper-cased last name); Bob has Zed.
const char *const seed = R"SQL(
INSERT INTO CONTACTS (RECORDIDS, RESOURCEID, FIRSTNAME, LASTNAME, PHONE1, EMAIL) VALUES (1, 1, 'zoe', 'Adams', '555-0300', 'zoe@example.com');
INSERT INTO CONTACTS (RECORDIDS, RESOURCEID, FIRSTNAME, LASTNAME, PHONE1, EMAIL) VALUES (2, 1, 'Ann', 'mason', '555-0100', 'ann@example.com');
INSERT INTO CONTACTS (RECORDIDS, RESOURCEID, FIRSTNAME, LASTNAME, PHONE1, EMAIL) VALUES (3, 1, 'bob', 'Moore', '555-0200', 'bob@example.com');
INSERT INTO CONTACTS (RECORDIDS, RESOURCEID, FIRSTNAME, LASTNAME, PHONE1) VALUES (4, 2, 'Amy', 'Zed', '555-0400');
ALTER SEQUENCE G$_RECORDIDS RESTART WITH 10
)SQL";

// The base seeds Alice, Bob and Carol plus the contacts above. The frame is shown and waited on
// until exposed, because the letter tabs do nothing while it is hidden.
struct ContactsOffice : ResourceOffice {
    std::unique_ptr<TDFrmContacts> frame;

    ContactsOffice() : ResourceOffice(QString::fromLatin1(seed))
    {
        frame = std::make_unique<TDFrmContacts>(dm);
        frame->resize(900, 500);
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
    }
    // The frame is destroyed before the base destructor disconnects the data module's queries.
    ~ContactsOffice() { frame.reset(); }

    Dataset &contacts() { return dm.ContactsTable; }
    // Fetches until nothing is left, so rows not yet fetched are counted too, then reads the last
    // names in dataset order.
    QStringList lastNames()
    {
        Dataset &c = contacts();
        while (c.canFetchMore())
            c.fetchMore();
        QStringList names;
        for (int row = 0; row < c.rowCount(); ++row)
            names << c.valueAt(row, c.columnIndex("LASTNAME")).toString();
        return names;
    }
    // Runs a navigator button as a click does.
    void press(const QString &command)
    {
        TDatasetCommand *c = frame->navigatorCommand(command);
        QVERIFY2(c, qPrintable(command));
        c->updateEnabled();
        QVERIFY2(c->isEnabled(), qPrintable(command));
        c->trigger();
    }
    // Selecting all and then typing key by key replaces the text through the same key events a
    // user sends. Field editors are disabled while browsing, so the dataset must already be
    // inserting or editing.
    void type(const QString &column, const QString &text)
    {
        auto *edit = qobject_cast<QLineEdit *>(frame->field(column));
        QVERIFY2(edit && edit->isEnabled(), qPrintable(column));
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // Leaves the new contact in Insert state, unposted; the caller decides whether to post or
    // cancel.
    void insertContact(const QString &first, const QString &last, const QString &phone = QString())
    {
        press("ContactsInsert");
        type("FIRSTNAME", first);
        type("LASTNAME", last);
        if (!phone.isEmpty())
            type("PHONE1", phone);
    }
};

} // namespace

class TestContacts : public QObject {
    Q_OBJECT

private slots:
    // Alice is current, so Bob's Zed is absent. Ordering by upper-cased last name puts ADAMS,
    // MASON, MOORE, which is why lower-case mason sits between Adams and Moore.
    void showsTheCurrentResourcesContacts()
    {
        ContactsOffice o;
        QCOMPARE(o.lastNames(), (QStringList{"Adams", "mason", "Moore"}));
        QCOMPARE(o.frame->ResourceBar->description()->text(), QString("Alice"));
        QCOMPARE(o.frame->EditingLabel->text(), QString("NOT EDITING"));
        const QStringList titles{"Surname", "Given Name", "Phone", "Email Address"};
        for (int i = 0; i < titles.size(); ++i)
            QCOMPARE(o.frame->ContactsModel->headerData(i, Qt::Horizontal).toString(), titles[i]);
        QCOMPARE(o.frame->AdvOfficePager1->count(), 3);
        QVERIFY(!o.frame->field("FIRSTNAME")->isEnabled()); // browsing: no typing
    }

    // The tab index is the letter minus 'A', so M is 12. M goes to the first M name in the current
    // order, mason. Q matches no one, so Moore stays current. A works from the end of the list
    // too. With the frame hidden, M moves nothing.
    void letterTabs_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QChar>("letter");
        QTest::addColumn<bool>("windowShown");
        QTest::addColumn<QString>("current");

        QTest::newRow("M: the first of mason and Moore") << "Adams" << QChar('M') << true << "mason";
        QTest::newRow("Q: nobody, the contact stays") << "Moore" << QChar('Q') << true << "Moore";
        QTest::newRow("A from the end") << "Moore" << QChar('A') << true << "Adams";
        QTest::newRow("window hidden: nothing moves") << "Adams" << QChar('M') << false << "Adams";
    }
    void letterTabs()
    {
        QFETCH(QString, from);
        QFETCH(QChar, letter);
        QFETCH(bool, windowShown);
        QFETCH(QString, current);

        ContactsOffice o;
        QVERIFY(o.contacts().locate("LASTNAME", from));
        if (!windowShown)
            o.frame->hide();
        // For 'M', unicode() - 'A' is 77 - 65 = 12.
        o.frame->AdvOfficePager2Change(letter.unicode() - 'A');
        QCOMPARE(o.contacts().text("LASTNAME"), current);
        // Neither a match nor a miss asks the user anything.
        QVERIFY(o.ask().asked().isEmpty());
    }

    // Clicking a title rewrites the query to order by UPPER of that column, and the order still
    // holds after Baker is posted. By phone: 0100 mason, 0150 Baker, 0200 Moore, 0300 Adams. By
    // given name: ANN, BOB, CARL, ZOE. By surname: ADAMS, BAKER, MASON, MOORE.
    void sortingByATitleSurvivesAPost_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QStringList>("order");

        // Baker (first name Carl, phone 555-0150) is posted after the title was clicked.
        QTest::newRow("Phone") << 2 << "PHONE1" << QStringList{"mason", "Baker", "Moore", "Adams"};
        QTest::newRow("Given Name") << 1 << "FIRSTNAME" << QStringList{"mason", "Moore", "Baker", "Adams"};
        QTest::newRow("Surname") << 0 << "LASTNAME" << QStringList{"Adams", "Baker", "mason", "Moore"};
    }
    void sortingByATitleSurvivesAPost()
    {
        QFETCH(int, section);
        QFETCH(QString, column);
        QFETCH(QStringList, order);

        ContactsOffice o;
        // Emitting sectionClicked stands in for a mouse click on the header title.
        emit o.frame->JvDBGrid1->horizontalHeader()->sectionClicked(section);
        QCOMPARE(o.contacts().sql(),
                 QString("SELECT * FROM CONTACTS WHERE RESOURCEID= :RESOURCE ORDER BY UPPER(%1) ASC").arg(column));
        o.insertContact("Carl", "Baker", "555-0150");
        o.press("ContactsPost");
        QCOMPARE(o.contacts().state(), Dataset::State::Browse);
        QCOMPARE(o.lastNames(), order);
        QVERIFY(o.ask().asked().isEmpty());
    }

    // A title click during an insert must not post or cancel the new row: it stays in Insert with
    // Baker typed.
    void titleClickWhileTypingKeepsTheContact()
    {
        ContactsOffice o;
        o.insertContact("Carl", "Baker");
        o.frame->JvDBGrid1TitleClick(2);
        QCOMPARE(o.contacts().state(), Dataset::State::Insert);
        QCOMPARE(o.contacts().text("LASTNAME"), QString("Baker"));
    }

    // The posted row always belongs to the current resource. In the second row RESOURCEID is set
    // to Alice before posting, and the database still gets Carol's 3. For Bob, the list shows
    // Baker before Bob's own Zed.
    void theOwnerIsTheCurrentResource_data()
    {
        QTest::addColumn<int>("resource");
        QTest::addColumn<bool>("rowClaimsAnother");

        QTest::newRow("Carol") << 3 << false;
        QTest::newRow("Carol, row loaded with Alice") << 3 << true;
        QTest::newRow("Bob") << 2 << false;
    }
    void theOwnerIsTheCurrentResource()
    {
        QFETCH(int, resource);
        QFETCH(bool, rowClaimsAnother);

        ContactsOffice o;
        o.toResource(resource);
        o.insertContact("Carl", "Baker");
        if (rowClaimsAnother)
            o.contacts().setValue("RESOURCEID", 1);
        o.press("ContactsPost");
        QCOMPARE(o.read("SELECT RESOURCEID FROM CONTACTS WHERE LASTNAME = 'Baker'").toInt(), resource);
        QCOMPARE(o.lastNames(), resource == 2 ? (QStringList{"Baker", "Zed"}) : QStringList{"Baker"});
    }

    void datesAndPhoneTypesAreKept()
    {
        ContactsOffice o;
        o.insertContact("Carl", "Baker");
        const QList<int> types{4, 3, 2, 1, 0}; // Fax, Mobile, Work, Alternate, Home
        for (int slot = 0; slot < 5; ++slot) {
            QComboBox *combo = o.frame->PhoneType[slot];
            QVERIFY(combo->isEnabled());
            combo->setCurrentIndex(types[slot]);
            // setCurrentIndex alone does not emit activated, so the signal is sent by hand as a
            // user's choice would send it.
            emit combo->activated(types[slot]);
            o.type(QString("PHONE%1").arg(slot + 1), QString("555-01%1").arg(slot));
        }
        o.press("ContactsPost");

        // Date fields nobody touched are stored as null.
        QVERIFY(o.read("SELECT BIRTHDATE FROM CONTACTS WHERE LASTNAME = 'Baker'").isNull());
        QVERIFY(o.read("SELECT ANNIVERSARY FROM CONTACTS WHERE LASTNAME = 'Baker'").isNull());
        for (int slot = 0; slot < 5; ++slot)
            QCOMPARE(o.read(QString("SELECT PHONETYPE%1 FROM CONTACTS WHERE LASTNAME = 'Baker'").arg(slot + 1)).toInt(),
                     types[slot]);

        // Away and back: the same five types show.
        o.contacts().first();
        for (QComboBox *combo : o.frame->PhoneType)
            QCOMPARE(combo->currentIndex(), -1);
        QVERIFY(o.contacts().locate("LASTNAME", "Baker"));
        for (int slot = 0; slot < 5; ++slot)
            QCOMPARE(o.frame->PhoneType[slot]->currentText(), TDFrmContacts::phoneTypes[types[slot]]);
        // A stored type is an index into this list: 4 is Fax and 0 is Home.
        QCOMPARE(TDFrmContacts::phoneTypes, (QStringList{"Home", "Alternate", "Work", "Mobile", "Fax"}));
    }

    // A typed date is stored as a date. The clear button beside the field then stores null.
    void aDateTypedIsStoredAndCleared()
    {
        ContactsOffice o;
        QVERIFY(o.contacts().locate("LASTNAME", "Moore"));
        o.press("ContactsEdit");
        auto *birthday = qobject_cast<QDateEdit *>(o.frame->field("BIRTHDATE"));
        QVERIFY(birthday);
        birthday->setDate(QDate(1970, 4, 17));
        o.press("ContactsPost");
        QCOMPARE(o.read("SELECT BIRTHDATE FROM CONTACTS WHERE RECORDIDS = 3").toDate(), QDate(1970, 4, 17));

        QVERIFY(o.contacts().locate("LASTNAME", "Moore"));
        o.press("ContactsEdit");
        o.frame->findChild<QToolButton *>("BIRTHDATEClear")->click();
        o.press("ContactsPost");
        QVERIFY(o.read("SELECT BIRTHDATE FROM CONTACTS WHERE RECORDIDS = 3").isNull());
    }

    void namesAreRequired_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("column");

        // Each row leaves one name empty, and the message names that column.
        QTest::newRow("no first name") << ""
                                       << "Baker"
                                       << "FIRSTNAME";
        QTest::newRow("no last name") << "Carl"
                                      << ""
                                      << "LASTNAME";
    }
    void namesAreRequired()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, column);

        ContactsOffice o;
        o.press("ContactsInsert");
        if (!first.isEmpty())
            o.type("FIRSTNAME", first);
        if (!last.isEmpty())
            o.type("LASTNAME", last);
        o.type("CITY", "Ottawa");
        // Moves to the third page so the test can see the failed post return to the first page.
        o.frame->AdvOfficePager1->setCurrentIndex(2);
        o.press("ContactsPost");

        // The post fails with one message. The row stays in Insert with its city kept, the first
        // page shows, focus is on the missing field, and the table still has only the four seeded
        // rows.
        QCOMPARE(o.ask().texts(), QStringList{QString("Field '%1' must have a value").arg(column)});
        QCOMPARE(o.contacts().state(), Dataset::State::Insert);
        QCOMPARE(o.contacts().text("CITY"), QString("Ottawa"));
        QCOMPARE(o.frame->AdvOfficePager1->currentIndex(), 0);
        QCOMPARE(o.frame->focusWidget(), o.frame->field(column));
        QCOMPARE(o.frame->EditingLabel->text(), QString("EDITING"));
        QCOMPARE(o.read("SELECT COUNT(*) FROM CONTACTS").toInt(), 4);
    }

    // Answers are queued before the delete. The second question is asked only after OK to the
    // first, and the row is deleted only after two OKs; Cancel at the first question means the
    // contact question never comes.
    void deletingAsksTwice_data()
    {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<bool>("deleted");

        const QString record = "Delete record?";
        const QString contact = "Delete this contact?";
        QTest::newRow("OK, OK") << QList<int>{Interaction::Ok, Interaction::Ok} << QStringList{record, contact} << true;
        QTest::newRow("Cancel") << QList<int>{Interaction::Cancel} << QStringList{record} << false;
        QTest::newRow("OK, Cancel") << QList<int>{Interaction::Ok, Interaction::Cancel} << QStringList{record, contact}
                                    << false;
    }
    void deletingAsksTwice()
    {
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, asked);
        QFETCH(bool, deleted);

        ContactsOffice o;
        QVERIFY(o.contacts().locate("LASTNAME", "mason"));
        for (int a : answers)
            o.ask().answer(Interaction::Button(a));
        o.press("ContactsDelete");
        QCOMPARE(o.ask().texts(), asked);
        QCOMPARE(o.read("SELECT COUNT(*) FROM CONTACTS WHERE RECORDIDS = 2").toInt(), deleted ? 0 : 1);
        QCOMPARE(o.lastNames().contains("mason"), !deleted);
    }

    // The detail pages are enabled and the label reads EDITING only in Insert or Edit. Cancel and
    // Post both return to NOT EDITING. The edit lands on Adams, RECORDIDS 1, the first row.
    void editingLabelFollowsTheContact()
    {
        ContactsOffice o;
        const auto pagesEnabled = [&o] {
            for (int i = 0; i < o.frame->AdvOfficePager1->count(); ++i)
                if (!o.frame->AdvOfficePager1->widget(i)->isEnabled())
                    return false;
            return true;
        };
        QVERIFY(!pagesEnabled());
        o.press("ContactsInsert");
        QCOMPARE(o.frame->EditingLabel->text(), QString("EDITING"));
        QVERIFY(pagesEnabled());
        o.press("ContactsCancel");
        QCOMPARE(o.frame->EditingLabel->text(), QString("NOT EDITING"));
        QVERIFY(!pagesEnabled());
        o.press("ContactsEdit");
        QCOMPARE(o.frame->EditingLabel->text(), QString("EDITING"));
        o.type("CITY", "Kingston");
        o.press("ContactsPost");
        QCOMPARE(o.frame->EditingLabel->text(), QString("NOT EDITING"));
        QCOMPARE(o.read("SELECT CITY FROM CONTACTS WHERE RECORDIDS = 1").toString(), QString("Kingston"));
    }

    // Down moves to the next resource id and up to the previous one, and neither moves past the
    // ends: up from Alice stays on Alice, down from Carol stays on Carol. The contacts list
    // follows the resource, so Carol shows none.
    void resourceSpinner_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("resource");
        QTest::addColumn<QStringList>("names");

        QTest::newRow("down to Bob") << 1 << false << "Bob" << QStringList{"Zed"};
        QTest::newRow("up to Alice") << 2 << true << "Alice" << QStringList{"Adams", "mason", "Moore"};
        QTest::newRow("up at the first") << 1 << true << "Alice" << QStringList{"Adams", "mason", "Moore"};
        QTest::newRow("down at the last") << 3 << false << "Carol" << QStringList{};
    }
    void resourceSpinner()
    {
        QFETCH(int, from);
        QFETCH(bool, up);
        QFETCH(QString, resource);
        QFETCH(QStringList, names);

        ContactsOffice o;
        o.toResource(from);
        QTest::mouseClick(up ? o.frame->ResourceBar->upArrow() : o.frame->ResourceBar->downArrow(), Qt::LeftButton);
        QCOMPARE(o.dm.ResList.text("DESCRIPTION"), resource);
        QCOMPARE(o.frame->ResourceBar->description()->text(), resource);
        QCOMPARE(o.lastNames(), names);
        // The grid's model shows the same rows as the dataset.
        QCOMPARE(o.frame->ContactsModel->rowCount(), names.size());
    }
};

QTEST_MAIN(TestContacts)
#include "tst_contacts.moc"
