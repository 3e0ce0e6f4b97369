// The invoice title table in the settings store: defaults on first use, the keys it writes, and the
// memo object each row prints into.
#include "../app/shellfixture.h"

#include "billing/invoicetitles.h"
#include "core/settings.h"

#include <QtTest>

class TestInvoiceTitles : public QObject {
    Q_OBJECT
private slots:
    // A fresh ShellFixture is built before each test and destroyed after it, so
    // firstUseShowsRowNumbers, which checks that no Docket key exists, does not see what
    // saveWritesEveryKeyAndLoadsBack stored.
    void init() { m_fixture = std::make_unique<ShellFixture>(); }
    void cleanup() { m_fixture.reset(); }

    void firstUseShowsRowNumbers()
    {
        // On an empty store load gives Count rows whose line and title are both the row number as
        // text (row 3 reads "3" and "3"), with the letterhead switched on.
        const TInvoiceTitles titles = TInvoiceTitles::load();
        QCOMPARE(titles.rows.size(), TInvoiceTitles::Count);
        for (int n = 1; n <= TInvoiceTitles::Count; ++n) {
            QCOMPARE(titles.rows[n - 1].line, QString::number(n));
            QCOMPARE(titles.rows[n - 1].title, QString::number(n));
        }
        QVERIFY(titles.useLetterHead);
        // Loading the defaults must not write them back, so the first Values key is still absent
        // afterwards.
        QVERIFY(!Settings().contains("Docket\\Values\\1")); // reading writes nothing
    }

    void saveWritesEveryKeyAndLoadsBack()
    {
        // Array index i is row i + 1, so rows[0] is stored under the keys ending in 1 and rows[14]
        // under those ending in 15.
        TInvoiceTitles titles;
        titles.rows[0] = {"Date", "Entry Date"};
        titles.rows[14] = {"Disb. total", "Total Disbursements"};
        titles.useLetterHead = false;
        titles.save();

        // The first field of a row goes to Docket\Titles\n and the second to Docket\Values\n. Row
        // 7 was never touched but still holds its default "7", so save writes every row, not only
        // the changed ones. The flag is stored as the text "False".
        Settings s;
        QCOMPARE(s.readString("Docket\\Titles\\1", {}), QStringLiteral("Date"));
        QCOMPARE(s.readString("Docket\\Values\\1", {}), QStringLiteral("Entry Date"));
        QCOMPARE(s.readString("Docket\\Values\\15", {}), QStringLiteral("Total Disbursements"));
        QCOMPARE(s.readString("Docket\\Values\\7", {}), QStringLiteral("7"));
        QCOMPARE(s.readString("Docket\\UseLetterHead", {}), QStringLiteral("False"));
        QVERIFY(TInvoiceTitles::load() == titles);
    }

    // Rows 1 to 7 map to TH_/TF_ memos and rows 8 to 15 to DH_/DF_ memos with the same order (1
    // and 8 are both EntryDate, 7 and 15 both TotalCost). Rows 0 and 16 fall outside and give an
    // empty name.
    void memoNames_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("memo");
        QTest::newRow("1") << 1 << "TH_EntryDate";
        QTest::newRow("5") << 5 << "TH_Costs";
        QTest::newRow("7") << 7 << "TF_TotalCost";
        QTest::newRow("8") << 8 << "DH_EntryDate";
        QTest::newRow("14") << 14 << "DF_TotalGST";
        QTest::newRow("15") << 15 << "DF_TotalCost";
        QTest::newRow("0") << 0 << "";
        QTest::newRow("16") << 16 << "";
    }
    void memoNames()
    {
        QFETCH(int, row);
        QFETCH(QString, memo);
        QCOMPARE(TInvoiceTitles::memoName(row), memo);
    }

private:
    std::unique_ptr<ShellFixture> m_fixture;
};

QTEST_MAIN(TestInvoiceTitles)
#include "tst_invoicetitles.moc"
