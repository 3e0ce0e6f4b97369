// The pieces of an issued invoice that need no database: its amounts, the LEDES 1998B file, the
// name it is kept under, and the retainer left after it.
#include "billing/finalreport.h"
#include "billing/invoicedata.h"
#include "billing/invoicedocument.h"
#include "billing/ledes.h"

#include <QtTest>

namespace {

// Parses Latin-1 text into a Decimal, keeping the places written, so "2.0000" has four.
db::Decimal dec(const char *text)
{
    return db::Decimal::fromString(QString::fromLatin1(text));
}

InvoiceData sample()
{
    // The Administration entry is worked but not billable (22.50 not charged). The courier is 2 x
    // 18.50 = 37.00 and is the only disbursement carrying G.S.T. The filing fee carries none. The
    // description holds a newline and a '|', and the courier memo holds an accented letter, for
    // the LEDES checks below.
    InvoiceData inv;
    inv.date = QDate(2024, 3, 15);
    inv.profile = 1;
    inv.officeName = "Lawson & Reid";
    inv.lawyerName = "Margaret Lawson";
    inv.docket = "CO-2006-014";
    inv.docketDescription = "Shareholder agreement\nand share transfer | Chen Software";
    inv.clientCode = "CHD140218";
    inv.clientName = "Chen, David";
    inv.discountPercent = 5;
    inv.taxRate = 6;
    inv.applyTax = true;
    inv.retainerRemaining = dec("500.00");
    inv.time = {{11, QDate(2024, 2, 1), "Consultation", "Meeting with the shareholders.", dec("2.0000"), dec("225.00"),
                 dec("450.00"), true, false},
                {12, QDate(2024, 2, 7), "Drafting", "", dec("1.3330"), dec("200.00"), dec("266.60"), true, false},
                {13, QDate(2024, 2, 9), "Administration", "Opening the file.", dec("0.5000"), dec("45.00"),
                 dec("22.50"), false, false}};
    inv.disbursements = {
        {7, QDate(2024, 3, 10), "Courier", "Signed agreement (Montréal)", dec("2"), dec("18.50"), dec("37.00"), true,
         true},
        {8, QDate(2024, 3, 11), "Filing fee", "", dec("1"), dec("150.00"), dec("150.00"), true, false}};
    return inv;
}

} // namespace

class TestInvoicing : public QObject {
    Q_OBJECT
private slots:
    void amounts_data()
    {
        QTest::addColumn<int>("discount");
        QTest::addColumn<bool>("tax");
        QTest::addColumn<QString>("retainer");
        // Worked row one: the discount is 716.60 x 5% = 35.83. The subtotal is 716.60 - 35.83 +
        // 187.00 = 867.77. Tax is 680.77 x 6% = 40.85 plus 2.22, so 43.07. The invoice is 910.84
        // and owing is 910.84 - 500.00 = 410.84. In "retainer larger", tax is 43.00 + 2.22 and
        // owing is 948.82 - 1000.00 = -51.18.
        QTest::addColumn<QList<qint64>>("expected"); // fees, discount, subtotal, tax, invoice, owing
        // fees 716.60 (the administration hour is not charged), disbursements 187.00 of which 37.00
        // carry G.S.T.
        QTest::newRow("discount and tax")
            << 5 << true << "500.00" << QList<qint64>{71660, 3583, 86777, 4307, 91084, 41084};
        QTest::newRow("no tax") << 5 << false << "500.00" << QList<qint64>{71660, 3583, 86777, 0, 86777, 36777};
        QTest::newRow("retainer larger") << 0 << true << "1000.00"
                                         << QList<qint64>{71660, 0, 90360, 4522, 94882, -5118};
        // 716.60 x 7% = 50.162 -> 50.16; 666.44 x 6% = 39.9864 -> 39.99; 37.00 x 6% = 2.22
        QTest::newRow("rounding each step")
            << 7 << true << "0" << QList<qint64>{71660, 5016, 85344, 4221, 89565, 89565};
    }
    void amounts()
    {
        QFETCH(int, discount);
        QFETCH(bool, tax);
        QFETCH(QString, retainer);
        QFETCH(QList<qint64>, expected);
        InvoiceData inv = sample();
        inv.discountPercent = discount;
        inv.applyTax = tax;
        inv.retainerRemaining = db::Decimal::fromString(retainer);
        const InvoiceAmounts a = InvoiceAmounts::of(inv);
        // All amounts are in cents. Disbursements are checked apart because none of the rows
        // change them.
        QCOMPARE((QList<qint64>{a.fees, a.discount, a.subtotal, a.tax, a.invoiceTotal, a.owing}), expected);
        QCOMPARE(a.disbursements, 18700);
    }

    void ledes()
    {
        // Every line ends in "[]" and CRLF, and repeats the invoice fields. The invoice number is
        // docket-date, and the billing dates run from the earliest to the latest entry. The
        // newline and '|' in the description become plain text, 'é' becomes 'e', and units lose
        // trailing zeros (1.3330 to 1.333). The unbillable hour has a -22.50 adjustment, a 0.00
        // total and "(no charge)". Discount and fee tax are IF lines, and disbursement tax is IE.
        const QByteArray expected =
            "LEDES1998B[]\r\n"
            "INVOICE_DATE|INVOICE_NUMBER|CLIENT_ID|LAW_FIRM_MATTER_ID|INVOICE_TOTAL|BILLING_START_DATE|"
            "BILLING_END_DATE|INVOICE_DESCRIPTION|LINE_ITEM_NUMBER|EXP/FEE/INV_ADJ_TYPE|LINE_ITEM_NUMBER_OF_UNITS|"
            "LINE_ITEM_ADJUSTMENT_AMOUNT|LINE_ITEM_TOTAL|LINE_ITEM_DATE|LINE_ITEM_TASK_CODE|LINE_ITEM_EXPENSE_CODE|"
            "LINE_ITEM_ACTIVITY_CODE|TIMEKEEPER_ID|LINE_ITEM_DESCRIPTION|LAW_FIRM_ID|LINE_ITEM_UNIT_COST|"
            "TIMEKEEPER_NAME|TIMEKEEPER_CLASSIFICATION|CLIENT_MATTER_ID[]\r\n"
            "20240315|CO-2006-014-20240315|CHD140218|CO-2006-014|910.84|20240201|20240311|Shareholder agreement and "
            "share transfer Chen Software|1|F|2|0.00|450.00|20240201||||ML|Consultation: Meeting with the "
            "shareholders.|Lawson & Reid|225.00|Lawson, Margaret||[]\r\n"
            "20240315|CO-2006-014-20240315|CHD140218|CO-2006-014|910.84|20240201|20240311|Shareholder agreement and "
            "share transfer Chen Software|2|F|1.333|0.00|266.60|20240207||||ML|Drafting|Lawson & Reid|200.00|"
            "Lawson, Margaret||[]\r\n"
            "20240315|CO-2006-014-20240315|CHD140218|CO-2006-014|910.84|20240201|20240311|Shareholder agreement and "
            "share transfer Chen Software|3|F|0.5|-22.50|0.00|20240209||||ML|Administration: Opening the file. (no "
            "charge)|Lawson & Reid|45.00|Lawson, Margaret||[]\r\n"
            "20240315|CO-2006-014-20240315|CHD140218|CO-2006-014|910.84|20240201|20240311|Shareholder agreement and "
            "share transfer Chen Software|4|E|2|0.00|37.00|20240310|||||Courier: Signed agreement (Montreal)|Lawson & "
            "Reid|18.50|||[]\r\n"
            "20240315|CO-2006-014-20240315|CHD140218|CO-2006-014|910.84|20240201|20240311|Shareholder agreement and "
            "share transfer Chen Software|5|E|1|0.00|150.00|20240311|||||Filing fee|Lawson & Reid|150.00|||[]\r\n"
            "20240315|CO-2006-014-20240315|CHD140218|CO-2006-014|910.84|20240201|20240311|Shareholder agreement and "
            "share transfer Chen Software|6|IF||0.00|-35.83|20240315|||||Discount 5% on fees|Lawson & Reid||||[]\r\n"
            "20240315|CO-2006-014-20240315|CHD140218|CO-2006-014|910.84|20240201|20240311|Shareholder agreement and "
            "share transfer Chen Software|7|IF||0.00|40.85|20240315|||||G.S.T. 6% on fees|Lawson & Reid||||[]\r\n"
            "20240315|CO-2006-014-20240315|CHD140218|CO-2006-014|910.84|20240201|20240311|Shareholder agreement and "
            "share transfer Chen Software|8|IE||0.00|2.22|20240315|||||G.S.T. 6% on disbursements|Lawson & "
            "Reid||||[]\r\n";
        const QByteArray actual = ledes1998b(sample());
        // Before the comparison fails, each line that differs is logged side by side, since one
        // mismatch in a long byte array is hard to spot.
        if (actual != expected) {
            const QList<QByteArray> a = actual.split('\n'), e = expected.split('\n');
            for (int i = 0; i < std::max(a.size(), e.size()); ++i)
                if (a.value(i) != e.value(i))
                    qWarning() << "line" << i + 1 << "\n  expected" << e.value(i) << "\n  actual  " << a.value(i);
        }
        QCOMPARE(actual, expected);
        // The line totals add up to the invoice total.
        qint64 sum = 0;
        // The first two lines are headers, and field 12 is LINE_ITEM_TOTAL. 450.00 + 266.60 + 0.00
        // + 37.00 + 150.00 - 35.83 + 40.85 + 2.22 = 910.84.
        for (const QByteArray &line : actual.split('\n').mid(2))
            if (!line.isEmpty())
                sum += db::Decimal::fromString(QString::fromLatin1(line.split('|')[12])).cents();
        QCOMPARE(sum, 91084);
    }

    void documentName_data()
    {
        QTest::addColumn<QString>("docket");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("name");
        // A name is "<docket> <yyyyMMdd>.pdf", with "-2" for a second invoice that day.
        // "ABCDEFGHIJKLMNOP 20240315.pdf" is 29 characters. Adding "-2" would make 31, so the
        // docket drops one letter to stay within 30. In the unsafe row the leading dots are
        // dropped and '/', ':' and '*' turn into '-'.
        QTest::newRow("plain") << "CO-2006-014" << QStringList() << "CO-2006-014 20240315.pdf";
        QTest::newRow("second that day") << "CO-2006-014" << QStringList{"CO-2006-014 20240315.pdf"}
                                         << "CO-2006-014 20240315-2.pdf";
        QTest::newRow("longest id fits") << "ABCDEFGHIJKLMNOP" << QStringList() << "ABCDEFGHIJKLMNOP 20240315.pdf";
        QTest::newRow("longest id, second")
            << "ABCDEFGHIJKLMNOP" << QStringList{"ABCDEFGHIJKLMNOP 20240315.pdf"} << "ABCDEFGHIJKLMNO 20240315-2.pdf";
        QTest::newRow("unsafe characters") << "../A/B:C*" << QStringList() << "-A-B-C- 20240315.pdf";
    }
    void documentName()
    {
        QFETCH(QString, docket);
        QFETCH(QStringList, taken);
        QFETCH(QString, name);
        const QString actual =
            invoiceDocumentName(docket, QDate(2024, 3, 15), QSet<QString>(taken.begin(), taken.end()));
        QCOMPARE(actual, name);
        QVERIFY(actual.size() <= 30);
    }

    void retainerAfter_data()
    {
        QTest::addColumn<QVariant>("bottomLine");
        QTest::addColumn<QString>("remaining"); // "keep": unchanged
        // A negative bottom line is credit left over, so -150.25 leaves 150.25 of retainer. Zero
        // or a positive balance uses it all. -0.004 rounds to no credit. An invalid QVariant gives
        // no value, meaning the retainer is left as it is.
        QTest::newRow("-150.25") << QVariant(-150.25) << "150.25";
        QTest::newRow("80") << QVariant(80.0) << "0.00";
        QTest::newRow("0") << QVariant(0.0) << "0.00";
        QTest::newRow("-0.004 rounds to nothing left") << QVariant(-0.004) << "0.00";
        QTest::newRow("undefined") << QVariant() << "keep";
    }
    void retainerAfter()
    {
        QFETCH(QVariant, bottomLine);
        QFETCH(QString, remaining);
        const auto r = TFinalReport::retainerAfter(bottomLine);
        QCOMPARE(r ? r->toString() : QStringLiteral("keep"), remaining);
    }
};

QTEST_MAIN(TestInvoicing)
#include "tst_invoicing.moc"
