// The financial summary on a real database: what the "Summary" panel and the invoice panel's totals
// show for a docket, when they follow a change, and the data module's requests to compute it again.
#include "billingfixture.h"

#include "billing/frminvoice.h"
#include "billing/frmsummary.h"
#include "db/fberror.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

namespace {

// Reads the value column (column 1) of every summary row in row order, so the list lines up index
// by index with the 29-entry "cells" data; it relies on every row having an item in that column.
QStringList valueColumn(const TDFrmSummary &panel)
{
    QStringList cells;
    for (int r = 0; r < TDFrmSummary::RowCount; ++r)
        cells << panel.grid()->item(r, 1)->text();
    return cells;
}

// The label row 25 carries when the profile's tax rate is 13 %; the leading spaces are part of the
// text being compared.
const QString taxLabel13 = QStringLiteral("   Tax on Unbilled Entries 13%");
// The order matches the "invoice" data column and rows 24 to 28 of the summary grid: Sub Total,
// Tax, Retainer Remaining, Discount, Total.
const QStringList totalColumns{"SUBTOTAL", "UNBILLED_GST_TOTAL", "RETREM", "DISCOUT", "TOTAL"};

// Collects the invoice panel's total labels in the order of totalColumns, so a whole row of
// expected values can be compared in one step.
QStringList totals(BillingOffice &o)
{
    QStringList texts;
    for (const QString &c : totalColumns)
        texts << o.views.invoicePanel->total(c)->text();
    return texts;
}

} // namespace

class TestSummary : public QObject {
    Q_OBJECT

private slots:
    // Each "invoice" list repeats cells 24 to 28, so the panel and the grid must agree. Worked
    // first row: $500 less 10 % is $450; $450 plus $25 of disbursements gives the $475 subtotal;
    // tax is 13 % of $450 ($58.50) plus 13 % of $20 ($2.60), so $61.10; the owing amount is 475 +
    // 61.10 − 100 retainer = $436.10, and the discount shown is $50.
    void summaryOfADocket_data()
    {
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("docket");
        QTest::addColumn<QStringList>("cells");    // column 1, rows 0 to 28
        QTest::addColumn<QStringList>("invoice");  // Sub Total, Tax, Retainer Remaining, Discount, Total
        QTest::addColumn<QString>("discountRate"); // beside the invoice panel's "Discount"

        // 5 h at $100 less 10 %; tax 13 % on $450 and on the $20 courier; $100 of retainer left.
        QTest::newRow("entries, discount, tax and retainer")
            << "ADAN000000"
            << "A-1" << QStringList{"",        "",       "$500.00", "5.0000", "5",      "10%",    "$58.50", "",
                                    "$0.00",   "0.0000", "0",       "",       "$0.00",  "0.0000", "0",      "",
                                    "",        "$25.00", "2",       "$2.60",  "",       "$0.00",  "0",      "",
                                    "$475.00", "$61.10", "$100.00", "$50.00", "$436.10"}
            << QStringList{"$475.00", "$61.10", "$100.00", "$50.00", "$436.10"} << "10%";
        // With no entries every money cell reads $0.00 and the rate cell reads 0%, but the invoice
        // panel's discount-rate label stays empty.
        QTest::newRow("docket without entries")
            << "ZEZE000000"
            << "Z-1"
            << QStringList{"",  "",      "$0.00", "0.0000", "0",     "0%",    "$0.00", "",      "$0.00", "0.0000",
                           "0", "",      "$0.00", "0.0000", "0",     "",      "",      "$0.00", "0",     "$0.00",
                           "",  "$0.00", "0",     "",       "$0.00", "$0.00", "$0.00", "$0.00", "$0.00"}
            << QStringList{"$0.00", "$0.00", "$0.00", "$0.00", "$0.00"} << "";
        // An empty discount counts as 0; billed hours are shown apart from the unbilled ones.
        QTest::newRow("empty discount") << "HOHA000000"
                                        << "H-1"
                                        << QStringList{"",        "",        "$800.00", "4.0000", "2",      "0%",
                                                       "$104.00", "",        "$650.00", "3.2500", "2",      "",
                                                       "$0.00",   "0.0000",  "0",       "",       "",       "$0.00",
                                                       "0",       "$0.00",   "",        "$0.00",  "0",      "",
                                                       "$800.00", "$104.00", "$0.00",   "$0.00",  "$904.00"}
                                        << QStringList{"$800.00", "$104.00", "$0.00", "$0.00", "$904.00"} << "";
    }

    // Calls fillPanel itself before reading the grid; then checks the texts, the two fixed labels,
    // the cell shading and the bold face, and finally the invoice panel for the same docket.
    void summaryOfADocket()
    {
        QFETCH(QString, client);
        QFETCH(QString, docket);
        QFETCH(QStringList, cells);
        QFETCH(QStringList, invoice);
        QFETCH(QString, discountRate);
        BillingOffice o;
        QVERIFY(o.client(client));
        QVERIFY(o.docket(docket));
        TDFrmSummary &panel = *o.views.summaryPanel;
        panel.fillPanel();
        QCOMPARE(valueColumn(panel), cells);
        QCOMPARE(panel.grid()->item(25, 0)->text(), taxLabel13);
        QCOMPARE(panel.grid()->item(28, 0)->text(), QStringLiteral("   Amount Owing"));
        // An empty value cell must have no brush, and a filled one the panel's fill colour, so the
        // shading follows the text cell by cell.
        for (int r = 0; r < TDFrmSummary::RowCount; ++r) {
            const QBrush background = panel.grid()->item(r, 1)->background();
            if (cells[r].isEmpty())
                QCOMPARE(background.style(), Qt::NoBrush);
            else
                QCOMPARE(background.color(), TDFrmSummary::filledCellColour());
        }
        // Only the Amount Owing value is bold; row 24, the subtotal, is checked as a contrast.
        QVERIFY(panel.grid()->item(28, 1)->font().bold());
        QVERIFY(!panel.grid()->item(24, 1)->font().bold());

        QCOMPARE(totals(o), invoice);
        // The tax-rate label shows 13% in every row, including the docket without entries.
        QCOMPARE(o.views.invoicePanel->taxRateLabel()->text(), QStringLiteral("13%"));
        QCOMPARE(o.views.invoicePanel->discountRateLabel()->text(), discountRate);
    }

    // The totals follow a change at once; the panel's grid only when shown again or refreshed.
    void totalsFollowAtOnceTheGridOnRefresh_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("subtotal");      // after the change
        QTest::addColumn<QString>("disbursements"); // row 17 after "Refresh"
        // Adding 2 × $10 raises both the subtotal (475 + 20 = 495) and the disbursements row (25 +
        // 20 = 45).
        QTest::newRow("disbursement added") << "add"
                                            << "$495.00"
                                            << "$45.00";
        // Marking the $20 courier billed takes it out of the unbilled sums: 475 − 20 = 455 and 25
        // − 20 = 5.
        QTest::newRow("disbursement marked billed") << "bill"
                                                    << "$455.00"
                                                    << "$5.00";
        // The current time entry is worth $90 after the docket's discount, so the subtotal drops
        // from $475 to $385 while disbursements stay at $25.
        QTest::newRow("time entry deleted") << "delete"
                                            << "$385.00"
                                            << "$25.00";
    }

    // Only the client is located; the summary then reflects that client's current docket, whose
    // figures match the first summaryOfADocket row.
    void totalsFollowAtOnceTheGridOnRefresh()
    {
        QFETCH(QString, change);
        QFETCH(QString, subtotal);
        QFETCH(QString, disbursements);
        BillingOffice o;
        QVERIFY(o.client("ADAN000000"));
        TDFrmSummary &panel = *o.views.summaryPanel;
        panel.fillPanel();
        QCOMPARE(panel.grid()->item(17, 1)->text(), QStringLiteral("$25.00"));
        if (change == "add") {
            // The new disbursement counts only once post() stores it.
            o.dm.DEntries.insert();
            o.dm.DEntries.setValue("NAME", "Filing fee");
            o.dm.DEntries.setValue("COST", "10.00");
            o.dm.DEntries.setValue("QTY", "2");
            o.dm.DEntries.post();
        } else if (change == "bill") {
            QVERIFY(o.dm.DEntries.locate("NAME", "Courier"));
            o.dm.DEntries.edit();
            o.dm.DEntries.setValue("BILLED", "True");
            o.dm.DEntries.post();
        } else {
            o.dm.WTimeEntry.deleteRow();
        }
        // The invoice panel already shows the new subtotal, while row 17 of the grid still holds
        // the value from the first fillPanel.
        QCOMPARE(o.views.invoicePanel->total("SUBTOTAL")->text(), subtotal);
        QCOMPARE(panel.grid()->item(17, 1)->text(), QStringLiteral("$25.00"));
        // Clicking Refresh is what brings the grid up to date: both the disbursements row and the
        // subtotal row now follow the change.
        panel.refreshButton()->click();
        QCOMPARE(panel.grid()->item(17, 1)->text(), disbursements);
        QCOMPARE(panel.grid()->item(24, 1)->text(), subtotal);
    }

    // The discount and the tax rate come from rows that may be being typed into.
    void typedRatesShowInTheTotals_data()
    {
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("invoice");
        // A 20 % discount: $500 becomes $400, plus $25 gives $425; tax is 13 % of $400 ($52) plus
        // $2.60, so $54.60; owing is 425 + 54.60 − 100 = $379.60, with a $100 discount.
        QTest::newRow("docket discount") << "WorkDocket"
                                         << "DISCOUNT"
                                         << "20" << QStringList{"$425.00", "$54.60", "$100.00", "$100.00", "$379.60"};
        // An emptied discount counts as 0: 500 + 25 = $525, tax $65 + $2.60 = $67.60, owing 525 +
        // 67.60 − 100 = $492.60.
        QTest::newRow("docket discount emptied")
            << "WorkDocket"
            << "DISCOUNT"
            << "" << QStringList{"$525.00", "$67.60", "$100.00", "$0.00", "$492.60"};
        // A 5 % tax rate: 5 % of $450 is $22.50 and 5 % of $20 is $1.00, so $23.50; owing is 475 +
        // 23.50 − 100 = $398.50.
        QTest::newRow("profile tax rate") << "OfficeInfo"
                                          << "GST"
                                          << "5" << QStringList{"$475.00", "$23.50", "$100.00", "$50.00", "$398.50"};
    }

    void typedRatesShowInTheTotals()
    {
        QFETCH(QString, dataset);
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QStringList, invoice);
        BillingOffice o;
        QVERIFY(o.client("ADAN000000"));
        const QStringList before = totals(o);
        // Only these two datasets are used by the data rows, so any other name falls through to
        // OfficeInfo.
        Dataset &ds = dataset == "WorkDocket" ? o.dm.WorkDocket : o.dm.OfficeInfo;
        ds.edit();
        // The value is set but never posted: the totals must follow the row being edited.
        ds.setValue(column, typed);
        QCOMPARE(totals(o), invoice);
        // Cancelling restores the stored value, and the totals return to exactly what they were
        // before.
        ds.cancel();
        QCOMPARE(totals(o), before);
    }

    void clientWithoutDocketShowsNoMoney()
    {
        BillingOffice o;
        QVERIFY(o.client("ADAN000000"));
        TDFrmSummary &panel = *o.views.summaryPanel;
        panel.fillPanel();
        // Fills the panel for a client with a docket first, so the blanks that follow prove the
        // earlier values are cleared rather than never set.
        QCOMPARE(totals(o).last(), QStringLiteral("$436.10"));
        QVERIFY(o.client("NONE000000"));
        QVERIFY(!o.summary().hasRow());
        // With no summary row every total is an empty string, not $0.00.
        QCOMPARE(totals(o), QStringList(5, QString()));
        panel.refreshButton()->click();
        QCOMPARE(valueColumn(panel), QStringList(TDFrmSummary::RowCount, QString()));
        // Without a tax rate the row-25 label falls back to TaxRowLabel instead of a rate-specific
        // text.
        QCOMPARE(panel.grid()->item(25, 0)->text(), TDFrmSummary::TaxRowLabel);
        QCOMPARE(panel.grid()->item(17, 1)->background().style(), Qt::NoBrush);
        // None of this produces a message or question for the user.
        QVERIFY(o.ask().asked().isEmpty());
    }

    void failureKeepsThePreviousResult()
    {
        BillingOffice o;
        QVERIFY(o.client("ADAN000000"));
        // Starts from the parameters of the current run so that only the profile number is
        // invalid.
        TSummaryQuery::Params bad = o.summary().currentParams();
        bad.profNum = QStringLiteral("not a number");
        QSignalSpy changed(&o.summary(), &TSummaryQuery::changed);
        // The failed run must throw, emit no changed signal and leave the last good result
        // readable.
        QVERIFY_THROWS_EXCEPTION(std::exception, o.summary().run(bad));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(o.summary().displayText("TOTAL"), QStringLiteral("$436.10"));

        // The datasets close with the connection, leaving no docket to sum; without a connection
        // nothing runs.
        o.dm.DisconnectAll();
        QVERIFY(!o.summary().hasRow());
        // Both a direct RefreshSummary and the panel's button are tried with no connection;
        // neither throws, blanks nothing into an error, or asks the user anything.
        o.summary().RefreshSummary();
        o.views.summaryPanel->refreshButton()->click();
        QCOMPARE(o.views.summaryPanel->grid()->item(28, 1)->text(), QString());
        QVERIFY(o.ask().asked().isEmpty());
    }

    // Every event of the data module's refresh rules asks for the summary once, and the summary
    // runs once for it even when the invoice panel's label asks too.
    void everyChangeAsksForTheSummaryOnce_data()
    {
        QTest::addColumn<QString>("event");
        for (const char *e : {"client moved", "docket moved", "docket typed", "docket posted", "time entry moved",
                              "time entry typed", "time entry posted", "disbursement moved", "profile typed"})
            QTest::newRow(e) << e;
    }

    void everyChangeAsksForTheSummaryOnce()
    {
        QFETCH(QString, event);
        BillingOffice o;
        // Hours has four dockets, Adams two disbursements.
        QVERIFY(o.client(event == "disbursement moved" ? "ADAN000000" : "HOHA000000"));
        // Set only for the typed and posted events; the dataset is put into edit before the spies
        // exist, so requests caused by edit() itself are not counted.
        Dataset *typedInto = nullptr;
        if (event.endsWith("typed") || event.endsWith("posted")) {
            typedInto = event.startsWith("docket")       ? &o.dm.WorkDocket
                        : event.startsWith("time entry") ? &o.dm.WTimeEntry
                                                         : &o.dm.OfficeInfo;
            typedInto->edit();
        }
        // asked counts the data module's requests, ran counts actual runs; several requests may
        // arrive for one event, but they must lead to a single run.
        QSignalSpy asked(&o.dm, &TDataAcc::summaryRefreshRequested);
        QSignalSpy ran(&o.summary(), &TSummaryQuery::changed);
        if (event == "client moved")
            o.dm.Client.next();
        else if (event == "docket moved")
            o.dm.WorkDocket.next();
        else if (event == "time entry moved")
            o.dm.WTimeEntry.next();
        else if (event == "disbursement moved")
            o.dm.DEntries.last();
        else if (event == "docket typed")
            typedInto->setValue("DISCOUNT", "15");
        else if (event == "time entry typed")
            typedInto->setValue("TIMEW", "2");
        else if (event == "profile typed")
            typedInto->setValue("GST", "7");
        else if (event == "docket posted") {
            typedInto->setValue("COMMENTSLINE", "x");
            // The value is typed before the post and the spies are cleared, so only what post()
            // causes is counted.
            asked.clear();
            ran.clear();
            typedInto->post();
        } else if (event == "time entry posted") {
            typedInto->setValue("TIMEW", "2");
            asked.clear();
            ran.clear();
            typedInto->post();
        }
        QVERIFY(asked.count() >= 1);
        QCOMPARE(ran.count(), 1);
        // A posted row is no longer editing; only the typed events still need cancelling so the
        // office closes with no pending edit.
        if (typedInto && typedInto->isEditing())
            typedInto->cancel();
    }
};

QTEST_MAIN(TestSummary)
#include "tst_summary.moc"
