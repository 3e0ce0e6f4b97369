// The docket editor and the docket commands on a real database: retainers, docket types, closing
// and re-opening, failed posts that keep the editor open, cancel.
#include "docketoffice.h"

#include "dockets/dockedit.h"
#include "dockets/docketcommands.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTest>

using namespace docketoffice;

namespace {

// Opens the editor on a new docket of the current client, without its modal loop.
Tdockeditor &newDocket(Office &o, const QString &id)
{
    // The editor is looked up among the main window's children, so every call in a test reaches
    // the same widget that the docket commands show.
    Tdockeditor &editor = o.dialog<Tdockeditor>();
    // The row is inserted before prepare() so the editor starts on a docket in Insert state;
    // show() instead of a modal run keeps control in the test.
    o.dm.WorkDocket.insert();
    editor.prepare();
    editor.show();
    type(editor.InvoiceID, id);
    // A valid opening date is set so that a post fails only for the reason a test chooses; the
    // no-date case undoes this with the minimum date.
    editor.DateOpened->setDate(QDate(2006, 3, 1));
    return editor;
}

// Opens the editor on an existing docket of the current client, in Edit state; it throws when the
// id is not found rather than editing whatever row happens to be current.
Tdockeditor &editDocket(Office &o, const QString &id)
{
    Tdockeditor &editor = o.dialog<Tdockeditor>();
    if (!o.dm.WorkDocket.locate("INVOICEID", id))
        throw std::runtime_error("no such docket");
    o.dm.WorkDocket.edit();
    editor.prepare();
    editor.show();
    return editor;
}

} // namespace

// Drives the docket editor and the close command against the seeded database, then reads back what
// was stored on a separate connection.
class TestDocketEditor : public QObject {
    Q_OBJECT

private slots:
    // RETAINERREMAINING follows RETAINER only when the docket is inserted: 500 typed on a new
    // docket stores 500.00/500.00, and a later edit to 800 gives 800.00/500.00.
    void retainerRemainingIsSetOnlyWhenCreated()
    {
        Office o;
        QVERIFY(o.docket("DOJO100000", ""));
        Tdockeditor &editor = newDocket(o, "D-NEW");
        QVERIFY(editor.RetainerRem->isReadOnly());
        type(editor.Retainer, "500.00");
        editor.accept();
        QVERIFY(editor.isHidden());
        // Concatenating with '' turns the decimal into text with the column's two decimals, so the
        // stored value is compared as 500.00.
        QCOMPARE(o.select("SELECT '' || RETAINERREMAINING FROM INVOICE WHERE INVOICEID = 'D-NEW'").toString(),
                 QString("500.00"));

        // A later retainer leaves the remaining retainer alone unless it is changed too.
        editDocket(o, "D-NEW");
        // On an existing docket the remaining retainer can be typed over, unlike on a new one.
        QVERIFY(!editor.RetainerRem->isReadOnly());
        type(editor.Retainer, "800.00");
        editor.accept();
        QCOMPARE(
            o.select("SELECT RETAINER || '/' || RETAINERREMAINING FROM INVOICE WHERE INVOICEID = 'D-NEW'").toString(),
            QString("800.00/500.00"));
    }

    // Each row makes one client type current, clicks a row of the type list, and gives the
    // OCLFLAG, LAOFLAG and DISCOUNT expected on the saved docket.
    void docketTypes_data()
    {
        QTest::addColumn<QString>("docket");  // empty: a new docket
        QTest::addColumn<QString>("current"); // the type current before the click
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<QString>("rez");    // OCLFLAG stored
        QTest::addColumn<QString>("laFlag"); // LAOFLAG stored
        QTest::addColumn<int>("discount");
        QTest::newRow("REZ type on a new docket") << ""
                                                  << "Criminal"
                                                  << "REZ"
                                                  << "True"
                                                  << "False" << 0;
        QTest::newRow("new docket, click on the current REZ type") << ""
                                                                   << "REZ"
                                                                   << "REZ"
                                                                   << "True"
                                                                   << "False" << 0;
        // Criminal has LAOFLAG True and discount 10 in CLIENTTYPE, and its OCLFLAG False replaces
        // the REZ flag of D-REZ.
        QTest::newRow("another type on edit clears REZ") << "D-REZ"
                                                         << "REZ"
                                                         << "Criminal"
                                                         << "False"
                                                         << "True" << 10;
        // Clicking the row that is already current takes Family's discount 5 and DOCKTYPE, but
        // D-REZ keeps its stored OCLFLAG True.
        QTest::newRow("clicking the current type on edit keeps REZ") << "D-REZ"
                                                                     << "Family"
                                                                     << "Family"
                                                                     << "True"
                                                                     << "False" << 5;
    }

    void docketTypes()
    {
        QFETCH(QString, docket);
        QFETCH(QString, current);
        QFETCH(QString, clicked);
        QFETCH(QString, rez);
        QFETCH(QString, laFlag);
        QFETCH(int, discount);
        Office o;
        QVERIFY(o.docket("SMJA100000", ""));
        // Locating the type first decides whether the later click moves to another row or lands on
        // the row already current.
        QVERIFY(o.dm.ClientType.locate("CLIENTTYPE", current));
        Tdockeditor &editor = docket.isEmpty() ? newDocket(o, "D-NEW") : editDocket(o, docket);
        const QString id = docket.isEmpty() ? "D-NEW" : docket;
        // The list row is found by searching the ClientType dataset, which assumes TypeList shows
        // that dataset's rows in the same order.
        clickRow(editor.TypeList, rowOf(o.dm.ClientType, "CLIENTTYPE", clicked));
        QCOMPARE(editor.InvoiceType->text(), clicked);
        editor.accept();
        QVERIFY(editor.isHidden());
        // For the Criminal row the expected string is Criminal/False/True/10.
        QCOMPARE(o.select("SELECT DOCKTYPE || '/' || OCLFLAG || '/' || LAOFLAG || '/' || DISCOUNT FROM INVOICE "
                          "WHERE INVOICEID = '" +
                          id + "'")
                     .toString(),
                 QString("%1/%2/%3/%4").arg(clicked, rez, laFlag).arg(discount));
    }

    // A new docket saved with no type click stores NULL DOCKTYPE and DISCOUNT; COALESCE maps them
    // to null and -1, because concatenating a NULL would make the whole result NULL.
    void docketSavedWithoutATypeKeepsItEmpty()
    {
        Office o;
        QVERIFY(o.docket("DOJO100000", ""));
        Tdockeditor &editor = newDocket(o, "D-NEW");
        editor.accept();
        QCOMPARE(o.select("SELECT COALESCE(DOCKTYPE, 'null') || '/' || COALESCE(DISCOUNT, -1) || '/' || OCLFLAG || "
                          "'/' || CLOSED FROM INVOICE WHERE INVOICEID = 'D-NEW'")
                     .toString(),
                 QString("null/-1/False/False"));
    }

    void failedPostsKeepTheEditorOpen_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("withDate");
        QTest::addColumn<QString>("message");
        // Setting the date box to its minimum date counts as no value, so the editor reports Date
        // Opened as missing.
        QTest::newRow("no date") << "D-NEW" << false << "The field \"Date Opened\" must have a value. Post aborted.";
        // D-1 is already in the seed for Doe, so the insert breaks the uniqueness of INVOICEID.
        QTest::newRow("duplicate id") << "D-1" << true
                                      << "Error: One or more uniquely identified fields exist already in the database.";
    }

    void failedPostsKeepTheEditorOpen()
    {
        QFETCH(QString, id);
        QFETCH(bool, withDate);
        QFETCH(QString, message);
        Office o;
        QVERIFY(o.docket("DOJO100000", ""));
        Tdockeditor &editor = newDocket(o, id);
        if (!withDate)
            editor.DateOpened->setDate(editor.DateOpened->minimumDate());
        type(editor.Comments, "Keep me");
        editor.accept();
        // The message goes through the scripted interaction of the shell fixture, so it is
        // recorded rather than shown.
        QCOMPARE(o.ask().texts(), QStringList{message});
        QVERIFY(editor.isVisible());
        // After the failed post the row is still being inserted and the typed id and comments
        // remain, so the user can correct them in the same editor.
        QCOMPARE(o.dm.WorkDocket.state(), Dataset::State::Insert);
        QCOMPARE(editor.InvoiceID->text(), id);
        QCOMPARE(editor.Comments->text(), QString("Keep me"));
        // Put right, the same editor saves.
        if (withDate)
            type(editor.InvoiceID, "D-2");
        else
            editor.DateOpened->setDate(QDate(2006, 3, 2));
        editor.accept();
        QVERIFY(editor.isHidden());
        // Two means the seeded D-1 plus the corrected docket; the failed attempt left no row of
        // its own.
        QCOMPARE(o.select("SELECT COUNT(*) FROM INVOICE WHERE AUTOCLIENTNO = 'DOJO100000'").toInt(), 2);
    }

    // reject() cancels the insert and returns to D-1, Doe's only docket. The second half shows
    // that an edit cancelled after toggling ApplyTax leaves USETAX at False.
    void cancelLeavesNothing()
    {
        Office o;
        QVERIFY(o.docket("DOJO100000", ""));
        Tdockeditor &editor = newDocket(o, "D-NEW");
        editor.reject();
        QCOMPARE(o.dm.WorkDocket.state(), Dataset::State::Browse);
        QCOMPARE(o.dm.WorkDocket.value("INVOICEID").toString(), QString("D-1"));
        QCOMPARE(o.select("SELECT COUNT(*) FROM INVOICE WHERE INVOICEID = 'D-NEW'").toInt(), 0);

        editDocket(o, "D-1");
        editor.ApplyTax->click();
        editor.reject();
        QCOMPARE(o.select("SELECT USETAX FROM INVOICE WHERE INVOICEID = 'D-1'").toString(), QString("False"));
    }

    void newDocketCommandOpensTheEditor()
    {
        Office o;
        QVERIFY(o.docket("DOJO100000", ""));
        Tdockeditor &editor = o.dialog<Tdockeditor>();
        DialogScript script;
        // The script acts while the editor is shown from inside trigger(), fills in an id and a
        // date, and accepts.
        script.when([&editor] { return editor.isVisible(); },
                    [&editor] {
                        QTest::keyClicks(editor.InvoiceID, "D-9");
                        editor.DateOpened->setDate(QDate(2006, 3, 14));
                        editor.accept();
                    });
        // The new docket takes the current client's AUTOCLIENTNO and profile 1, and WorkDocket is
        // left on it afterwards.
        o.commands().AcDocket_New->trigger();
        QVERIFY(script.finished());
        QCOMPARE(editor.windowTitle(), QString("Invoice"));
        QCOMPARE(o.select("SELECT AUTOCLIENTNO || '/' || PROF_NUM || '/' || DATEOPENED FROM INVOICE "
                          "WHERE INVOICEID = 'D-9'")
                     .toString(),
                 QString("DOJO100000/1/2006-03-14"));
        QCOMPARE(o.dm.WorkDocket.value("INVOICEID").toString(), QString("D-9"));
    }

    // AcDocket_Close toggles. On an open docket it asks CloseQuestion, and Cancel leaves the
    // docket untouched. Ok closes it with the fixed clock's date. A second trigger asks
    // ReopenQuestion and clears DATECLOSED. Neither step changes the entries.
    void closeAndReopen()
    {
        Office o; // today is 2006-03-15
        QVERIFY(o.docket("SMJA100000", "D-OPEN"));
        // LIST joins the number, billed flag, date and time of every entry into one string, so any
        // change to an entry shows up as a difference.
        const QString entries = "SELECT LIST(ENTRYNUMBER || BILLED || ENTRYDATE || TIMEW, ',') FROM TIMEENTRIES "
                                "WHERE INVOICEID = 'D-OPEN'";
        const QString entriesBefore = o.select(entries).toString();
        const QString docket = "SELECT CLOSED || '/' || COALESCE(DATECLOSED, 'null') FROM INVOICE "
                               "WHERE INVOICEID = 'D-OPEN'";

        // The answer is queued before the trigger because the question is asked during trigger().
        o.ask().answer(Interaction::Cancel);
        o.commands().AcDocket_Close->trigger();
        QCOMPARE(o.ask().texts(), QStringList{TDocketCommands::CloseQuestion});
        QCOMPARE(o.ask().asked().first().icon, Interaction::Icon::Question);
        QCOMPARE(o.select(docket).toString(), QString("False/null"));

        // clear() drops the questions already recorded, so texts() shows only those asked by the
        // next trigger.
        o.ask().clear();
        o.ask().answer(Interaction::Ok);
        o.commands().AcDocket_Close->trigger();
        QCOMPARE(o.select(docket).toString(), QString("True/2006-03-15"));
        QCOMPARE(o.select(entries).toString(), entriesBefore);

        o.ask().clear();
        o.ask().answer(Interaction::Ok);
        o.commands().AcDocket_Close->trigger();
        QCOMPARE(o.ask().texts(), QStringList{TDocketCommands::ReopenQuestion});
        QCOMPARE(o.select(docket).toString(), QString("False/null"));
        QCOMPARE(o.select(entries).toString(), entriesBefore);
    }

    void closeWithoutADocket()
    {
        Office o;
        QVERIFY(o.docket("NODO100000", ""));
        // Nodocket has no docket, so the command reports an error with the Error: prefix instead
        // of asking a question.
        o.commands().AcDocket_Close->trigger();
        QCOMPARE(o.ask().texts(), QStringList{"Error: " + TDocketCommands::NoDocketToClose});
    }

    void certificationShowsItsText()
    {
        Office o;
        QVERIFY(o.docket("DOJO100000", ""));
        Tdockeditor &editor = newDocket(o, "D-NEW");
        QVERIFY(editor.CertificationText->toPlainText().isEmpty());
        // Choosing the certificate fills the text box from CERTDESC. After the post, WorkDocket
        // holds the text and INVOICE stores only CERTNAME.
        editor.Certification->setCurrentIndex(editor.Certification->findText("Standard"));
        QCOMPARE(editor.CertificationText->toPlainText(), QString("I certify these services."));
        editor.accept();
        QCOMPARE(o.dm.WorkDocket.value("CERTDESC").toString(), QString("I certify these services."));
        QCOMPARE(o.select("SELECT CERTNAME FROM INVOICE WHERE INVOICEID = 'D-NEW'").toString(), QString("Standard"));
    }
};

QTEST_MAIN(TestDocketEditor)
#include "tst_docketeditor.moc"
