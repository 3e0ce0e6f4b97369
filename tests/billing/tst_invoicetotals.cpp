// One set of rules for the invoice and the financial summary: for a table of dockets the shipped
// invoice's amount owing (its BottomLine, and the figure it prints) equals FINANCIAL_SUMMARY's
// TOTAL to the cent, and so does the program's own reckoning behind the LEDES file.
#include "reportoffice.h"

#include "billing/invoicedata.h"
#include "db/decimal.h"

#include <QCheckBox>

namespace {

// One profile with G.S.T. 6 and P.S.T. 8 and one client. Each data row adds its own docket 'X' and
// entries.
const char *const seed = R"SQL(
INSERT INTO PROFILES (PROF_NUM, PNAME, GST, PST) VALUES (1, 'Main', 6, 8);
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME) VALUES (1, 'CLIENT0001', 'Client', 'Carla')
)SQL";

} // namespace

class TestInvoiceTotals : public QObject {
    Q_OBJECT
private slots:
    // Worked totals: plain is 300.00 + 239.94 + 18.50 + 127.00 = 685.44. A 10% discount on fees
    // 539.94 is 53.99, giving 631.45. Tax at 6% on the discounted fees 485.95 is 29.16, and on the
    // courier 1.11, giving 661.72. At 5% the total is 690.33, so a 250.00 retainer leaves 440.33
    // and a 2000.00 retainer leaves -1309.67.
    void owingEqualsSummaryTotal_data()
    {
        QTest::addColumn<int>("discount");
        QTest::addColumn<bool>("tax");
        QTest::addColumn<QString>("retainer");
        QTest::addColumn<QString>("entries"); // extra entries beyond the common ones, as SQL values
        QTest::addColumn<QString>("total");
        // Common entries: 1.5 h at 200 (300.00), 1.333 h at 180 (239.94), an unbillable 0.5 h at 45,
        // a courier at 18.50 with G.S.T. and a filing fee at 127.00 without.
        QTest::newRow("plain") << 0 << false << "0"
                               << ""
                               << "685.44";
        QTest::newRow("discount") << 10 << false << "0"
                                  << ""
                                  << "631.45";
        QTest::newRow("discount and tax") << 10 << true << "0"
                                          << ""
                                          << "661.72";
        QTest::newRow("tax, no discount") << 0 << true << "0"
                                          << ""
                                          << "718.95";
        QTest::newRow("retainer smaller") << 5 << true << "250.00"
                                          << ""
                                          << "440.33";
        QTest::newRow("retainer larger") << 5 << true << "2000.00"
                                         << ""
                                         << "-1309.67";
        QTest::newRow("retainer exactly") << 0 << false << "685.44"
                                          << ""
                                          << "0.00";
        // The extra line is 33.33 x 1.5 = 49.995, rounded up to 50.00. Fees are then 589.94, the
        // 7% discount is 41.30, and tax is 32.92 + 1.11. That gives 728.17, less the 0.01
        // retainer.
        QTest::newRow("halves round up") << 7 << true << "0.01"
                                         << "(1, 'CLIENT0001', 'X', '2024-03-04', 'Call', 33.33, 1.5, 'False', 1)"
                                         << "728.16";
    }
    void owingEqualsSummaryTotal()
    {
        QFETCH(int, discount);
        QFETCH(bool, tax);
        QFETCH(QString, retainer);
        QFETCH(QString, entries);
        QFETCH(QString, total);
        ReportOffice o(QString::fromLatin1(seed));
        // The retainer fills both RETAINER and RETAINERREMAINING (%3 is used twice). USETAX takes
        // the text 'True' or 'False'. The 0.5 h Admin entry has BILLABLE 0, so it adds nothing to
        // any total.
        o.tdb.exec(
            QStringLiteral(
                "INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED, DISCOUNT, USETAX, RETAINER, "
                "RETAINERREMAINING) VALUES (1, 'CLIENT0001', 'X', '2024-01-01', %1, '%2', %3, %3);\n"
                "INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, WORKTYPE, HOURLYCOST, "
                "TIMEW, BILLED, BILLABLE) VALUES (1, 'CLIENT0001', 'X', '2024-03-01', 'Drafting', 200, 1.5, "
                "'False', 1);\n"
                "INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, WORKTYPE, HOURLYCOST, "
                "TIMEW, BILLED, BILLABLE) VALUES (1, 'CLIENT0001', 'X', '2024-03-02', 'Research', 180, 1.333, "
                "'False', 1);\n"
                "INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, WORKTYPE, HOURLYCOST, "
                "TIMEW, BILLED, BILLABLE) VALUES (1, 'CLIENT0001', 'X', '2024-03-03', 'Admin', 45, 0.5, 'False', "
                "0);\n"
                "INSERT INTO DISBURSEMENTENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, NAME, COST, QTY, "
                "GST) VALUES (1, 'CLIENT0001', 'X', '2024-03-01', 'Courier', 18.50, 1, 'True');\n"
                "INSERT INTO DISBURSEMENTENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, NAME, COST, QTY, "
                "GST) VALUES (1, 'CLIENT0001', 'X', '2024-03-02', 'Filing fee', 127, 1, 'False')")
                .arg(discount)
                .arg(tax ? "True" : "False")
                .arg(retainer));
        // Extra entries reuse the same column list, so each one must be a full parenthesised
        // VALUES tuple.
        if (!entries.isEmpty())
            o.tdb.exec("INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, WORKTYPE, HOURLYCOST, "
                       "TIMEW, BILLED, BILLABLE) VALUES " +
                       entries);
        // The rows went straight into the database, so the docket dataset is re-read before select
        // looks for client CLIENT0001 docket X.
        o.dm.WorkDocket.refresh();
        QVERIFY(o.select("CLIENT0001", "X"));

        // The summary is given the same discount, and the 6 that matches the profile's G.S.T.
        const db::Decimal summary =
            o.value(QStringLiteral("SELECT TOTAL FROM FINANCIAL_SUMMARY('X', %1, 6, 1, 'CLIENT0001')").arg(discount))
                .value<db::Decimal>();
        QCOMPARE(summary.toString(), total);

        // Draft mode is ticked in the titles dialog. An empty result means the command ran without
        // refusing.
        QCOMPARE(o.finalDocket([](TEditTitles &d) { d.draftBox()->setChecked(true); }), QString());
        const QVariant bottomLine = o.reports->reportInterface().ReadScriptVariable("BottomLine");
        // BottomLine comes back as a double from the report script, so it is rounded to two places
        // before comparing. A value such as 440.3299999 then still reads "440.33".
        QCOMPARE(db::Decimal::fromDouble(bottomLine.toDouble(), 2).toString(), total);
        const QStringList texts = o.shownTexts();
        const QString owing = texts.value(texts.indexOf("Amount owing") + 1);
        // A negative balance prints as $0.00 under "Amount owing". The credit itself must still
        // appear somewhere as a positive amount: 1309.67 for the "retainer larger" row.
        QCOMPARE(owing, summary.units() < 0 ? QStringLiteral("$0.00") : summary.toMoney());
        if (summary.units() < 0)
            QVERIFY(texts.join('\n').contains(db::Decimal(-summary.units(), 2).toMoney()));

        // The third reckoning is the one behind the LEDES file. It collects the docket as of
        // 2024-03-15 and must owe the same cents, e.g. 44033 for "retainer smaller".
        const InvoiceAmounts amounts = InvoiceAmounts::of(InvoiceData::collect(o.dm, QDate(2024, 3, 15)));
        QCOMPARE(amounts.owing, summary.cents());
    }
};

QTEST_MAIN(TestInvoiceTotals)
#include "tst_invoicetotals.moc"
