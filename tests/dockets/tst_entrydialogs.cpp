// The time entry and disbursement dialogs on a real database: what a new entry starts with, the
// work type and preset picks, the REZ cost rule, the time stored as typed, failed posts and the
// entry commands.
#include "docketoffice.h"

#include "dockets/newdis.h"
#include "dockets/timeentry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

using namespace docketoffice;

namespace {

// With insert false the dialog edits whichever WTimeEntry row is current after Office::docket,
// which for these dockets is a seeded entry.
TNewTime &openTime(Office &o, bool insert)
{
    TNewTime &dialog = o.dialog<TNewTime>();
    if (insert)
        o.dm.WTimeEntry.insert();
    else
        o.dm.WTimeEntry.edit();
    dialog.prepare();
    dialog.show();
    return dialog;
}

// Always starts a new disbursement; its defaults come from the DCategories and DForCats rows
// current when insert() runs.
TNewDist &openDisbursement(Office &o)
{
    TNewDist &dialog = o.dialog<TNewDist>();
    o.dm.DEntries.insert();
    dialog.prepare();
    dialog.show();
    return dialog;
}

} // namespace

// Drives the time entry and disbursement dialogs and the entry commands, then checks both the
// datasets and the stored rows.
class TestEntryDialogs : public QObject {
    Q_OBJECT

private slots:
    // ---- time entries

    void newTimeEntry_data()
    {
        QTest::addColumn<QString>("docket");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("workType");
        QTest::addColumn<QString>("cost");
        QTest::addColumn<int>("billable");
        QTest::addColumn<bool>("costReadOnly");
        // The current category supplies the first work type: Administration is first in Clerk Time
        // and is not billable, while Court precedes Research in Lawyer Time.
        QTest::newRow("ordinary docket, first type not billable") << "D-OPEN"
                                                                  << "Clerk Time"
                                                                  << "Administration"
                                                                  << "45.00" << 0 << false;
        QTest::newRow("ordinary docket, billable type") << "D-OPEN"
                                                        << "Lawyer Time"
                                                        << "Court"
                                                        << "95.00" << 1 << false;
        // On the REZ docket the Court rate of 95 is replaced by 0.00 and the cost box is locked.
        QTest::newRow("REZ docket") << "D-REZ"
                                    << "Lawyer Time"
                                    << "Court"
                                    << "0.00" << 1 << true;
        // The Empty category has no work types, so the entry gets no work type and no cost, and it
        // cannot be posted.
        QTest::newRow("category without types") << "D-OPEN"
                                                << "Empty"
                                                << ""
                                                << "" << 1 << false;
    }

    void newTimeEntry()
    {
        QFETCH(QString, docket);
        QFETCH(QString, category);
        QFETCH(QString, workType);
        QFETCH(QString, cost);
        QFETCH(int, billable);
        QFETCH(bool, costReadOnly);
        Office o;
        QVERIFY(o.docket("SMJA100000", docket));
        QVERIFY(o.dm.WCategories.locate("CATEGORY", category));
        TNewTime &dialog = openTime(o, true);
        Dataset &entry = o.dm.WTimeEntry;
        QCOMPARE(dialog.windowTitle(), QString("Time Entry"));
        // The entry date is the fixed clock's day, 2006-03-15, set in the Office constructor.
        QCOMPARE(entry.value("ENTRYDATE").toDate(), QDate(2006, 3, 15));
        QCOMPARE(dialog.EntryDate->date(), QDate(2006, 3, 15));
        QCOMPARE(entry.text("TIMEW"), QString("1.0000"));
        QCOMPARE(entry.text("WORKTYPE"), workType);
        QCOMPARE(dialog.WorkType->text(), workType);
        QCOMPARE(entry.text("HOURLYCOST"), cost);
        QCOMPARE(entry.value("BILLABLE").toInt(), billable);
        QCOMPARE(dialog.Billable->isChecked(), billable == 1);
        QCOMPARE(dialog.HourlyCost->isReadOnly(), costReadOnly);
        QCOMPARE(entry.text("BILLED"), QString("False"));
        // The elapsed minutes box shows only for entries posted by the timer, and a new entry is
        // not one.
        QVERIFY(dialog.ElapsedMinutes->isHidden());
        if (workType.isEmpty()) {
            // Nothing to fill in from: the post is refused and the dialog stays.
            dialog.accept();
            QCOMPARE(o.ask().texts(), QStringList{"The field \"Work Type\" must have a value. Post aborted."});
            QVERIFY(dialog.isVisible());
            QCOMPARE(entry.state(), Dataset::State::Insert);
            return;
        }
        // The profile rounds timed work up to 6 minutes, but a typed time is kept: 1.333 hours is
        // stored as 1.3330, not rounded up to 1.4.
        type(dialog.TimeW, "1.333");
        dialog.accept();
        QVERIFY(dialog.isHidden());
        // ENTRYNUMBER is read from the dataset after the post, so the post must have filled it in
        // from the stored row.
        QCOMPARE(o.select("SELECT WORKTYPE || '/' || HOURLYCOST || '/' || TIMEW || '/' || BILLABLE || '/' || BILLED || "
                          "'/' || ENTRYDATE FROM TIMEENTRIES WHERE ENTRYNUMBER = " +
                          entry.text("ENTRYNUMBER"))
                     .toString(),
                 QString("%1/%2/1.3330/%3/False/2006-03-15").arg(workType, cost).arg(billable));
        // The database's total shows at once, on the same entry.
        QCOMPARE(entry.text("TIMEW"), QString("1.3330"));
        QVERIFY(!entry.isNull("COSTS"));
    }

    // Each row names a category to switch to and the work type to click; the cost and billable
    // flag must follow the clicked type, except on a REZ docket.
    void pickingAWorkType_data()
    {
        QTest::addColumn<QString>("docket");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("cost");
        QTest::addColumn<bool>("billable");
        QTest::newRow("not billable") << "D-OPEN"
                                      << "Clerk Time"
                                      << "Administration"
                                      << "45.00" << false;
        QTest::newRow("cost 95") << "D-OPEN"
                                 << "Lawyer Time"
                                 << "Court"
                                 << "95.00" << true;
        QTest::newRow("cost 95 on a REZ docket") << "D-REZ"
                                                 << "Lawyer Time"
                                                 << "Court"
                                                 << "0.00" << true;
    }

    void pickingAWorkType()
    {
        QFETCH(QString, docket);
        QFETCH(QString, category);
        QFETCH(QString, picked);
        QFETCH(QString, cost);
        QFETCH(bool, billable);
        Office o;
        QVERIFY(o.docket("SMJA100000", docket));
        TNewTime &dialog = openTime(o, false); // an existing entry
        // Another category lists its types; nothing is taken until one is picked.
        const QString before = o.dm.WTimeEntry.text("WORKTYPE");
        // The combo row is found in the WCategories dataset, so the combo is assumed to list
        // categories in that dataset's order.
        choose(dialog.Category, rowOf(o.dm.WCategories, "CATEGORY", category));
        QCOMPARE(o.dm.WCategories.text("CATEGORY"), category);
        QCOMPARE(o.dm.WTimeEntry.text("WORKTYPE"), before);
        // Clicking the type copies its name, rate and billable flag into the entry and shows its
        // description.
        clickRow(dialog.TimeTypeList, rowOf(o.dm.WorkType, "WORKTYPE", picked));
        QCOMPARE(dialog.WorkType->text(), picked);
        QCOMPARE(o.dm.WTimeEntry.text("HOURLYCOST"), cost);
        QCOMPARE(dialog.Billable->isChecked(), billable);
        QVERIFY(!dialog.TypeDescription->toPlainText().isEmpty());
    }

    // The REZ entry reopened for editing shows 0.00 and a locked cost box. The same dialog, reused
    // on an ordinary docket, unlocks and keeps the stored rate of 95.
    void existingEntryOfARezDocketCostsNothing()
    {
        Office o;
        QVERIFY(o.docket("SMJA100000", "D-REZ"));
        // first() picks the seeded Court entry of each docket; D-REZ has only that one.
        o.dm.WTimeEntry.first();
        TNewTime &dialog = openTime(o, false);
        QCOMPARE(o.dm.WTimeEntry.text("HOURLYCOST"), QString("0.00"));
        QVERIFY(dialog.HourlyCost->isReadOnly());
        dialog.reject();
        // An ordinary docket's entry keeps its cost, and the cost box takes typing again.
        QVERIFY(o.docket("SMJA100000", "D-OPEN"));
        o.dm.WTimeEntry.first();
        openTime(o, false);
        QCOMPARE(o.dm.WTimeEntry.text("HOURLYCOST"), QString("95.00"));
        QVERIFY(!dialog.HourlyCost->isReadOnly());
        // A typed 120 is stored with two decimals as 120.00.
        type(dialog.HourlyCost, "120");
        dialog.accept();
        QCOMPARE(o.select("SELECT '' || HOURLYCOST FROM TIMEENTRIES WHERE WORKTYPE = 'Court' AND INVOICEID = 'D-OPEN'")
                     .toString(),
                 QString("120.00"));
    }

    // The seeded D-CLOSED entry matches the 6-minute rounding: 13.75 minutes rounds up to 18,
    // which is 0.3 hours.
    void timedEntryShowsItsMinutes()
    {
        Office o;
        QVERIFY(o.docket("SMJA100000", "D-CLOSED"));
        TNewTime &dialog = openTime(o, false);
        // isVisibleTo asks about the box within the dialog, independent of whether the top-level
        // window is exposed.
        QVERIFY(dialog.ElapsedMinutes->isVisibleTo(&dialog));
        QCOMPARE(dialog.ElapsedMinutes->text(), QString("13.75"));
        QVERIFY(dialog.ElapsedMinutes->isReadOnly());
        QCOMPARE(dialog.TimeW->text(), QString("0.3000"));
        dialog.reject();
    }

    void timeEntryCancelLeavesNothing()
    {
        Office o;
        QVERIFY(o.docket("SMJA100000", "D-OPEN"));
        const int before = o.select("SELECT COUNT(*) FROM TIMEENTRIES").toInt();
        TNewTime &dialog = openTime(o, true);
        // Typing before reject() shows that even an edited new row is discarded.
        type(dialog.TimeW, "3");
        dialog.reject();
        QCOMPARE(o.dm.WTimeEntry.state(), Dataset::State::Browse);
        QCOMPARE(o.select("SELECT COUNT(*) FROM TIMEENTRIES").toInt(), before);
    }

    void editingAnEmptyListStartsANewEntry_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("table");
        QTest::newRow("time") << "AcTime_Edit"
                              << "TIMEENTRIES";
        QTest::newRow("disbursement") << "AcDisbursement_Edit"
                                      << "DISBURSEMENTENTRIES";
    }

    // D-1 has no entries of either kind, so the Edit command opens its dialog on a new row. The
    // state is captured inside the script because it returns to Browse once the dialog closes.
    void editingAnEmptyListStartsANewEntry()
    {
        QFETCH(QString, command);
        QFETCH(QString, table);
        Office o;
        QVERIFY(o.docket("DOJO100000", "D-1"));
        // The cast gives both branches of the conditional a common pointer type.
        QWidget *dialog =
            command.startsWith("AcTime") ? static_cast<QWidget *>(&o.dialog<TNewTime>()) : &o.dialog<TNewDist>();
        Dataset::State state = Dataset::State::Browse;
        DialogScript script;
        script.when([dialog] { return dialog->isVisible(); },
                    [&] {
                        state = (command.startsWith("AcTime") ? o.dm.WTimeEntry : o.dm.DEntries).state();
                        static_cast<QDialog *>(dialog)->accept();
                    });
        o.commands().find(command)->trigger();
        QVERIFY(script.finished());
        QCOMPARE(state, Dataset::State::Insert);
        QCOMPARE(o.select("SELECT COUNT(*) FROM " + table + " WHERE AUTOCLIENTNO = 'DOJO100000'").toInt(), 1);
    }

    void openingANewEntryAsksForTheSummaryOnce_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("time") << "AcTime_New";
        QTest::newRow("disbursement") << "AcDisbursement_New";
    }

    // The count is taken while the dialog is shown, so only the insert and its filled-in defaults
    // are counted and nothing that reject() does afterwards.
    void openingANewEntryAsksForTheSummaryOnce()
    {
        // The new row and the values its dialog fills in (work type or preset) are one change.
        QFETCH(QString, command);
        Office o;
        QVERIFY(o.docket("SMJA100000", "D-OPEN"));
        QDialog *dialog =
            command.startsWith("AcTime") ? static_cast<QDialog *>(&o.dialog<TNewTime>()) : &o.dialog<TNewDist>();
        QSignalSpy summary(&o.dm, &TDataAcc::summaryRefreshRequested);
        // Starting at -1 makes the comparison fail if the script never ran.
        qsizetype asked = -1;
        DialogScript script;
        script.when([dialog] { return dialog->isVisible(); },
                    [&] {
                        asked = summary.count();
                        dialog->reject();
                    });
        o.commands().find(command)->trigger();
        QVERIFY(script.finished());
        QCOMPARE(asked, qsizetype(1));
    }

    // ---- disbursements

    void newDisbursement_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("highlighted");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cost");
        QTest::addColumn<bool>("gst");
        QTest::newRow("no presets") << "Empty"
                                    << ""
                                    << ""
                                    << "0.00" << false;
        QTest::newRow("Photocopies") << "Office"
                                     << "Photocopies"
                                     << "Photocopies"
                                     << "0.25" << true;
        QTest::newRow("Filing Fee") << "Office"
                                    << "Filing Fee"
                                    << "Filing Fee"
                                    << "127.00" << false;
    }

    void newDisbursement()
    {
        QFETCH(QString, category);
        QFETCH(QString, highlighted);
        QFETCH(QString, name);
        QFETCH(QString, cost);
        QFETCH(bool, gst);
        Office o;
        QVERIFY(o.docket("SMJA100000", "D-OPEN"));
        QVERIFY(o.dm.DCategories.locate("CATEGORY", category));
        // Only categories with presets have a row to locate; the Empty category leaves DForCats
        // empty.
        if (!highlighted.isEmpty())
            QVERIFY(o.dm.DForCats.locate("NAME", highlighted));
        TNewDist &dialog = openDisbursement(o);
        QCOMPARE(dialog.windowTitle(), QString("Disbursement"));
        Dataset &entry = o.dm.DEntries;
        QCOMPARE(entry.value("QTY").toInt(), 1);
        QCOMPARE(dialog.Qty->value(), 1);
        QCOMPARE(entry.text("NAME"), name);
        QCOMPARE(dialog.TypeName->text(), name);
        QCOMPARE(entry.text("COST"), cost);
        QCOMPARE(dialog.Gst->isChecked(), gst);
        QCOMPARE(entry.text("GST"), gst ? QString("True") : QString("False"));
        // ENTRYDATE holds a timestamp, so the date part is compared here and is cast to DATE in
        // the query below.
        QCOMPARE(entry.value("ENTRYDATE").toDateTime().date(), QDate(2006, 3, 15));
        dialog.accept();
        QVERIFY(dialog.isHidden());
        // COALESCE keeps the Empty row's missing NAME from making the whole concatenation NULL.
        QCOMPARE(o.select("SELECT COALESCE(NAME, '') || '/' || COST || '/' || QTY || '/' || GST || '/' || BILLED || "
                          "'/' || CAST(ENTRYDATE AS DATE) FROM DISBURSEMENTENTRIES WHERE ENTRYNUMBER = " +
                          entry.text("ENTRYNUMBER"))
                     .toString(),
                 QString("%1/%2/1/%3/False/2006-03-15").arg(name, cost, gst ? "True" : "False"));
    }

    // A preset clicked after the quantity is set replaces the name, cost and GST but not the
    // quantity: 40 × 127.00 with no GST totals 5080.00.
    void pickingAPresetKeepsTheQuantity()
    {
        Office o;
        QVERIFY(o.docket("SMJA100000", "D-OPEN"));
        QVERIFY(o.dm.DCategories.locate("CATEGORY", "Office"));
        QVERIFY(o.dm.DForCats.locate("NAME", "Photocopies"));
        TNewDist &dialog = openDisbursement(o);
        dialog.Qty->setValue(40);
        clickRow(dialog.TypeList, rowOf(o.dm.DForCats, "NAME", "Filing Fee"));
        QCOMPARE(dialog.TypeDescription->toPlainText(), QString("Court fee."));
        Dataset &entry = o.dm.DEntries;
        QCOMPARE(entry.value("QTY").toInt(), 40);
        QCOMPARE(entry.text("NAME"), QString("Filing Fee"));
        QCOMPARE(entry.text("COST"), QString("127.00"));
        QCOMPARE(entry.text("GST"), QString("False"));
        QVERIFY(!dialog.Gst->isChecked());
        dialog.accept();
        QCOMPARE(o.select("SELECT '' || TOTAL FROM DISBURSEMENTENTRIES WHERE NAME = 'Filing Fee'").toString(),
                 QString("5080.00"));
    }

    // The Empty category gives no preset, so the name is typed and the emptied cost fails the
    // post. The dialog stays open in Insert state with the typed name, and reject() then discards
    // the row.
    void disbursementMissingCostStaysOpen()
    {
        Office o;
        QVERIFY(o.docket("SMJA100000", "D-OPEN"));
        QVERIFY(o.dm.DCategories.locate("CATEGORY", "Empty"));
        TNewDist &dialog = openDisbursement(o);
        type(dialog.TypeName, "Binding");
        dialog.Cost->selectAll();
        QTest::keyClick(dialog.Cost, Qt::Key_Backspace); // an emptied box is NULL
        dialog.accept();
        QCOMPARE(o.ask().texts(), QStringList{"The field \"Cost / Item\" must have a value. Post aborted."});
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.TypeName->text(), QString("Binding"));
        QCOMPARE(o.dm.DEntries.state(), Dataset::State::Insert);
        dialog.reject();
    }
};

// Builds a test executable with its own application object that runs every private slot of
// TestEntryDialogs.
QTEST_MAIN(TestEntryDialogs)
#include "tst_entrydialogs.moc"
