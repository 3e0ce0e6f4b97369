// The client summary on a real database: the counts and the hours remaining of the chosen docket,
// the docket picker, the caption, and the command that opens it.
#include "billingfixture.h"

#include "billing/clientsummary.h"
#include "billing/docketpicker.h"
#include "billing/frminvoice.h"
#include "main/commandset.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

// Each test function builds its own BillingOffice, so every case starts from the fixture's data
// with nothing carried over from an earlier case.
class TestClientSummary : public QObject {
    Q_OBJECT

private slots:
    // Each row names a client and docket, and the texts the dialog must show for them. A negative
    // remainder and both kinds of missing assignment appear here alongside the normal case.
    void quickSummary_data()
    {
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("docket");
        QTest::addColumn<QString>("hoursRemaining");
        QTest::addColumn<QString>("timeEntries");
        QTest::addColumn<QString>("disbursements");
        QTest::addColumn<QString>("caption");
        // 12.5 assigned, 3.25 billed and 4 unbilled.
        QTest::newRow("hours left") << "HOHA000000"
                                    << "H-1"
                                    << "5.25"
                                    << "4"
                                    << "0"
                                    << "Client Summary: Harry Hours";
        // The remainder is shown below zero as it is, not held at zero.
        QTest::newRow("more used than assigned") << "HOHA000000"
                                                 << "H-2"
                                                 << "-1"
                                                 << "1"
                                                 << "0"
                                                 << "Client Summary: Harry Hours";
        // Both this row and the next expect "N/A": a docket with no assigned hours and one whose
        // assigned hours are empty show the same text.
        QTest::newRow("none assigned") << "HOHA000000"
                                       << "H-3"
                                       << "N/A"
                                       << "1"
                                       << "0"
                                       << "Client Summary: Harry Hours";
        QTest::newRow("assigned hours empty") << "HOHA000000"
                                              << "H-4"
                                              << "N/A"
                                              << "0"
                                              << "1"
                                              << "Client Summary: Harry Hours";
        // With no docket the counts are empty rather than "0", and the picker's text is empty too.
        QTest::newRow("client without dockets") << "NONE000000"
                                                << ""
                                                << "N/A"
                                                << ""
                                                << ""
                                                << "Client Summary: Ned Nodocket";
    }

    // Reads every row's expected texts, selects the client and, if the row names one, the docket,
    // then compares what the open dialog shows.
    void quickSummary()
    {
        QFETCH(QString, client);
        QFETCH(QString, docket);
        QFETCH(QString, hoursRemaining);
        QFETCH(QString, timeEntries);
        QFETCH(QString, disbursements);
        QFETCH(QString, caption);
        BillingOffice o;
        QVERIFY(o.client(client));
        // An empty docket column means the client has none, so nothing is chosen and the dialog
        // shows the client alone.
        if (!docket.isEmpty())
            QVERIFY(o.docket(docket));
        TClientSum &dialog = *o.views.clientSummary;
        dialog.show();
        QCOMPARE(dialog.hoursRemaining()->text(), hoursRemaining);
        QCOMPARE(dialog.timeEntryCount()->text(), timeEntries);
        QCOMPARE(dialog.disbursementCount()->text(), disbursements);
        QCOMPARE(dialog.windowTitle(), caption);
        QCOMPARE(dialog.docketPicker()->currentText(), docket);
        // The invoice panel shows the same result: nothing for a client without dockets.
        QCOMPARE(o.views.invoicePanel->total("TOTAL")->text(), o.summary().displayText("TOTAL"));
        // The shared summary has a result row only when a docket was chosen.
        QCOMPARE(o.summary().hasRow(), !docket.isEmpty());
        dialog.hide();
        // Opening and reading the summary must not raise any question or message.
        QVERIFY(o.ask().asked().isEmpty());
    }

    // The inputs are db::Decimal values built from strings, so the subtraction works on the exact
    // digits. For example 12.5 - (3.25 + 4) gives 5.25, and 2 - (0 + 3.3333) gives -1.3333.
    void hoursRemainingIsExact_data()
    {
        QTest::addColumn<QVariant>("assigned");
        QTest::addColumn<QVariant>("billed");
        QTest::addColumn<QVariant>("unbilled");
        QTest::addColumn<QString>("remaining");
        const auto d = [](const char *text) { return QVariant::fromValue(db::Decimal::fromString(text)); };
        QTest::newRow("12.5 - (3.25 + 4)") << d("12.5000") << d("3.2500") << d("4.0000") << "5.25";
        QTest::newRow("exactly used up") << d("1.1000") << d("0.1000") << d("1.0000") << "0";
        QTest::newRow("overrun") << d("2.0000") << d("0.0000") << d("3.3333") << "-1.3333";
        // Zero assigned hours is treated like none: the result is "N/A", not a negative number.
        QTest::newRow("zero assigned") << d("0.0000") << d("1.0000") << d("0.0000") << "N/A";
        // A null QVariant stands for an assigned-hours value that is missing entirely.
        QTest::newRow("nothing assigned") << QVariant() << d("1.0000") << d("0.0000") << "N/A";
    }

    // Calls the static helper directly, so the arithmetic is checked without a database or a
    // dialog.
    void hoursRemainingIsExact()
    {
        QFETCH(QVariant, assigned);
        QFETCH(QVariant, billed);
        QFETCH(QVariant, unbilled);
        QFETCH(QString, remaining);
        QCOMPARE(TClientSum::hoursRemainingText(assigned, billed, unbilled), remaining);
    }

    // Choosing a docket in the dialog's picker must move the shared docket and refresh the dialog,
    // without a second run of the summary.
    void choosingAnotherDocketUpdatesAtOnce()
    {
        BillingOffice o;
        QVERIFY(o.client("HOHA000000"));
        TClientSum &dialog = *o.views.clientSummary;
        dialog.show();
        QCOMPARE(dialog.timeEntryCount()->text(), QStringLiteral("4"));
        // Harry Hours has four dockets, H-1 to H-4, so index 3 below is H-4.
        QCOMPARE(dialog.docketPicker()->count(), 4);
        // Counts how often the shared summary reports a new result while the docket is changed.
        QSignalSpy results(&o.summary(), &TSummaryQuery::changed);
        // Emitting activated stands in for the user picking the fourth entry in the picker.
        emit dialog.docketPicker()->activated(3);
        // The procedure ran once for the choice: the dialog shows the shared result.
        QCOMPARE(results.count(), 1);
        // The picker's choice is written through to the docket dataset itself.
        QCOMPARE(o.dm.WorkDocket.text("INVOICEID"), QStringLiteral("H-4"));
        QCOMPARE(dialog.docketPicker()->currentText(), QStringLiteral("H-4"));
        QCOMPARE(dialog.timeEntryCount()->text(), QStringLiteral("0"));
        QCOMPARE(dialog.disbursementCount()->text(), QStringLiteral("1"));
        QCOMPARE(dialog.hoursRemaining()->text(), QStringLiteral("N/A"));
        // The invoice panel follows the same docket and its totals.
        QCOMPARE(o.views.invoicePanel->docketPicker()->currentText(), QStringLiteral("H-4"));
        // H-4 has a single disbursement and no time entries, so the panel's subtotal comes to
        // $10.00.
        QCOMPARE(o.views.invoicePanel->total("SUBTOTAL")->text(), QStringLiteral("$10.00"));
        // Moving the docket elsewhere moves the picker too.
        o.dm.WorkDocket.first();
        // The picker follows the dataset, not only the other way round: moving to the first docket
        // shows H-1.
        QCOMPARE(dialog.docketPicker()->currentText(), QStringLiteral("H-1"));
        dialog.hide();
    }

    // Runs the Client Summary command and inspects the dialog while the script has it on screen,
    // then closes it with Cancel.
    void commandOpensTheDialogWhichEditsNothing()
    {
        BillingOffice o;
        QVERIFY(o.client("HOHA000000"));
        TClientSum &dialog = *o.views.clientSummary;
        QString shownCaption;
        bool groupsFold = false;
        bool readOnly = false;
        // The script fires its action once the dialog becomes visible. That is why all the checks
        // on the open dialog are made inside the callback and saved in the locals above.
        DialogScript script;
        script.when([&dialog] { return dialog.isVisible(); },
                    [&] {
                        shownCaption = dialog.windowTitle();
                        auto *group = dialog.findChildren<TCollapsibleGroup *>().first();
                        // The first click must fold the group and hide its content. The second
                        // click must unfold it again so the content shows inside the dialog.
                        group->header()->click();
                        groupsFold = !group->isExpanded() && group->content()->isHidden();
                        group->header()->click();
                        groupsFold = groupsFold && group->content()->isVisibleTo(&dialog);
                        // The contact's last name is shown read-only, because the summary edits
                        // nothing.
                        readOnly = dialog.findChild<QLineEdit *>("CONTACTLASTNAME")->isReadOnly();
                        dialog.findChild<QPushButton *>("Cancel")->click();
                    });
        o.window->commands().AcClient_Summary->trigger();
        // Confirms the scripted action really ran, so the flags below were actually set by it.
        QVERIFY(script.finished());
        QCOMPARE(shownCaption, QStringLiteral("Client Summary: Harry Hours"));
        QVERIFY(groupsFold);
        QVERIFY(readOnly);
        QCOMPARE(dialog.findChild<QPushButton *>("OK")->text(), QStringLiteral("&OK"));
        // Both datasets are still browsing after OK or Cancel, so the dialog left no pending edit
        // behind.
        QCOMPARE(o.dm.Client.state(), Dataset::State::Browse);
        QCOMPARE(o.dm.WorkDocket.state(), Dataset::State::Browse);
    }
};

// Expands to a main() that runs every private slot of the class as a test.
QTEST_MAIN(TestClientSummary)
#include "tst_clientsummary.moc"
