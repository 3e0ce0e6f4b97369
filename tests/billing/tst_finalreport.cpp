// Final Docket and the Invoice Options on a real database: the refusals, an issued invoice (entries
// marked in one transaction, the retainer from BottomLine, the PDF kept with the client's
// documents, the LEDES export), drafts, entries taken off the bill, the titles, and failures that
// must leave everything as it was.
#include "reportoffice.h"

#include "billing/finalreport.h"
#include "billing/invoicetitles.h"
#include "db/decimal.h"

#include <QCheckBox>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

// Profile 1 carries the letterhead, the disclaimer, GST 6 and PST 8, and a top margin of 96. Both
// profiles have a certification named Std, so the test can check that only profile 1's text is
// printed. Smith's D-1 has a 10% discount and a retainer of 100. Entry 3 on D-1 is not billable.
// D-2 has no time at all. On D-3 the time is already billed but a disbursement is not. Doe also
// has a docket D-1, which must stay untouched.
const char *const seed = R"SQL(
INSERT INTO PROFILES (PROF_NUM, PNAME, LAWYERNAME, EMAIL, LAWOFFICEINFO, DISCLAIMER, GST, PST, TOPMARGIN) VALUES (1, 'Main', 'Ada Lovelace', 'ada@lovelace.example', 'Lovelace Law
1 Engine Street, Ottawa', 'Accounts are due on receipt.', 6, 8, 96);
INSERT INTO PROFILES (PROF_NUM, PNAME) VALUES (2, 'Other office');
INSERT INTO CERTIFICATION (PROF_NUM, CERTNAME, CERTDESC) VALUES (1, 'Std', 'I certify this account is fair.');
INSERT INTO CERTIFICATION (PROF_NUM, CERTNAME, CERTDESC) VALUES (2, 'Std', 'Text of the other office.');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME, BILLINGADDRESS, CITY, STATEORPROVINCE, POSTALCODE) VALUES (1, 'SMJA100000', 'Smith', 'Jane', '12 Elm Street', 'Ottawa', 'ON', 'K1A 0A1');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME) VALUES (1, 'DOJO100000', 'Doe', 'John');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME) VALUES (1, 'NODO100000', 'Nodocket', 'Ned');
INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED, DISCOUNT, USETAX, RETAINER, RETAINERREMAINING, CERTNAME, DOCKETDESCRIPTION) VALUES (1, 'SMJA100000', 'D-1', '2024-01-01', 10, 'True', 100, 100, 'Std', 'Purchase of 12 Elm Street.');
INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED) VALUES (1, 'SMJA100000', 'D-2', '2024-01-02');
INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED, RETAINER, RETAINERREMAINING) VALUES (1, 'SMJA100000', 'D-3', '2024-01-03', 0, 0);
INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED, RETAINER, RETAINERREMAINING) VALUES (1, 'DOJO100000', 'D-1', '2024-01-04', 0, 0);
INSERT INTO TIMEENTRIES (ENTRYNUMBER, PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, WORKTYPE, DESCRIPTION, HOURLYCOST, TIMEW, BILLABLE) VALUES (1, 1, 'SMJA100000', 'D-1', '2024-03-01', 'Drafting', 'Agreement of purchase and sale.', 200, 1.5, 1);
INSERT INTO TIMEENTRIES (ENTRYNUMBER, PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, WORKTYPE, HOURLYCOST, TIMEW, BILLABLE) VALUES (2, 1, 'SMJA100000', 'D-1', '2024-03-02', 'Research', 180, 1.333, 1);
INSERT INTO TIMEENTRIES (ENTRYNUMBER, PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, WORKTYPE, HOURLYCOST, TIMEW, BILLABLE) VALUES (3, 1, 'SMJA100000', 'D-1', '2024-03-03', 'Administration', 50, 1, 0);
INSERT INTO TIMEENTRIES (ENTRYNUMBER, PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, WORKTYPE, HOURLYCOST, TIMEW, BILLED) VALUES (4, 1, 'SMJA100000', 'D-3', '2024-02-01', 'Drafting', 200, 1, 'True');
INSERT INTO TIMEENTRIES (ENTRYNUMBER, PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, WORKTYPE, HOURLYCOST, TIMEW) VALUES (5, 1, 'DOJO100000', 'D-1', '2024-03-05', 'Court', 100, 2);
INSERT INTO DISBURSEMENTENTRIES (PROF_NUM, ENTRYNUMBER, AUTOCLIENTNO, INVOICEID, ENTRYDATE, NAME, COST, QTY, GST) VALUES (1, 1, 'SMJA100000', 'D-1', '2024-03-01', 'Courier', 18.50, 1, 'True');
INSERT INTO DISBURSEMENTENTRIES (PROF_NUM, ENTRYNUMBER, AUTOCLIENTNO, INVOICEID, ENTRYDATE, NAME, COST, QTY, GST) VALUES (1, 2, 'SMJA100000', 'D-1', '2024-03-02', 'Filing fee', 127, 1, 'False');
INSERT INTO DISBURSEMENTENTRIES (PROF_NUM, ENTRYNUMBER, AUTOCLIENTNO, INVOICEID, ENTRYDATE, NAME, COST, QTY) VALUES (1, 3, 'SMJA100000', 'D-3', '2024-02-01', 'Copies', 0.25, 40);
INSERT INTO DISBURSEMENTENTRIES (PROF_NUM, ENTRYNUMBER, AUTOCLIENTNO, INVOICEID, ENTRYDATE, NAME, COST, QTY) VALUES (1, 4, 'DOJO100000', 'D-1', '2024-03-05', 'Copies', 0.25, 10)
)SQL";

// A template whose script leaves BottomLine as given (or leaves it out).
QByteArray bottomLineTemplate(const QString &script)
{
    // The script text replaces %1 inside CDATA. The single detail band prints WORKTYPE from
    // frxIBO_FinalQ1, so the report runs on the same query as the shipped template.
    return QStringLiteral(R"(<?xml version="1.0"?>
<report name="Test invoice">
  <page size="Letter" margins="15"/>
  <script><![CDATA[ %1 ]]></script>
  <body><data dataset="frxIBO_FinalQ1"><detail height="5">
    <memo left="0" top="0" width="100" height="5">[frxIBO_FinalQ1.WORKTYPE]</memo>
  </detail></data></body>
</report>)")
        .arg(script)
        .toUtf8();
}

// Writes the PDF bytes to a temporary file, runs pdftotext in layout mode with its output on
// stdout, and returns that text. If the tool is missing or fails, the result is empty, so checks
// on it fail instead of passing.
QString pdfText(const QByteArray &pdf)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("i.pdf"));
    f.open(QIODevice::WriteOnly);
    f.write(pdf);
    // Closing flushes the written bytes, so pdftotext reads the whole file.
    f.close();
    QProcess p;
    p.start("pdftotext", {"-layout", f.fileName(), "-"});
    // Waits up to 30 seconds. Output read after a timeout may be partial.
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// A fresh ReportOffice is built by init() and destroyed by cleanup(), so each test function, and
// each data row, starts from the seed.
class TestFinalReport : public QObject {
    Q_OBJECT

    std::unique_ptr<ReportOffice> o;

    // Reads the BILLED mark of one entry of profile 1 as text, for example "True" or "False".
    QString billed(const QString &table, int entry)
    {
        return o
            ->value(
                QStringLiteral("SELECT BILLED FROM %1 WHERE ENTRYNUMBER = %2 AND PROF_NUM = 1").arg(table).arg(entry))
            .toString();
    }
    // Returns the docket's remaining retainer as decimal text, for example "100.00" as seeded for
    // Smith's D-1.
    QString retainer(const QString &client = "SMJA100000", const QString &docket = "D-1")
    {
        return o
            ->value(QStringLiteral("SELECT RETAINERREMAINING FROM INVOICE WHERE PROF_NUM = 1 AND AUTOCLIENTNO = '%1' "
                                   "AND INVOICEID = '%2'")
                        .arg(client, docket))
            .value<db::Decimal>()
            .toString();
    }
    // Counts every stored document. The seed stores none, so any row here came from an issued
    // invoice.
    int documents() { return o->value("SELECT COUNT(*) FROM DOCMANAGE").toInt(); }
    // Nothing billed, retainer and documents as seeded.
    void untouched()
    {
        // One billed time entry is expected: entry 4 on D-3 is seeded as billed.
        QCOMPARE(o->value("SELECT COUNT(*) FROM TIMEENTRIES WHERE BILLED = 'True'").toInt(), 1);
        QCOMPARE(o->value("SELECT COUNT(*) FROM DISBURSEMENTENTRIES WHERE BILLED = 'True'").toInt(), 0);
        // Smith's D-1 retainer as seeded, meaning no bottom line has been applied.
        QCOMPARE(retainer(), QStringLiteral("100.00"));
        QCOMPARE(documents(), 0);
    }

private slots:
    // Applies the seed before each case.
    void init() { o = std::make_unique<ReportOffice>(QString::fromLatin1(seed)); }
    void cleanup() { o.reset(); }

    // "refusal" is the text finalDocket() returns: one of TFinalReport's constants, or "(silent)"
    // when the command ends in a SilentAbort. "message" is the single text the user must have been
    // shown, or empty for none.
    void refusals_data()
    {
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("docket");
        QTest::addColumn<bool>("templateThere");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("message");
        // A null docket makes select() check only the client, because Ned has no docket.
        QTest::newRow("no docket") << "NODO100000" << QString() << true << TFinalReport::NoDocket << "";
        QTest::newRow("no time entry") << "SMJA100000"
                                       << "D-2" << true << TFinalReport::NoTimeEntry << "";
        // Without the template the command stops silently after telling the user "Error Loading
        // Report".
        QTest::newRow("template missing") << "SMJA100000"
                                          << "D-1" << false << "(silent)"
                                          << "Error Loading Report";
        // All time billed: refused before anything is marked, so the unbilled copies stay unbilled.
        QTest::newRow("no unbilled time") << "SMJA100000"
                                          << "D-3" << true << TFinalReport::NoUnbilledTime << "";
    }
    // Every refusal must leave no preview, no billed marks, the retainer and no stored document,
    // just as seeded.
    void refusals()
    {
        QFETCH(QString, client);
        QFETCH(QString, docket);
        QFETCH(bool, templateThere);
        QFETCH(QString, refusal);
        QFETCH(QString, message);
        QVERIFY(o->select(client, docket));
        // Deletes the copy of the shipped final.fr3 that the fixture placed in the application
        // folder.
        if (!templateThere)
            QFile::remove(o->shell.appFolder() + "reports/final.fr3");
        QCOMPARE(o->finalDocket(), refusal);
        QCOMPARE(o->ask().texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QVERIFY(o->shown.isEmpty());
        untouched();
        // D-3's unbilled disbursement stays unbilled even though the docket has billable-looking
        // content.
        QCOMPARE(billed("DISBURSEMENTENTRIES", 3), QStringLiteral("False"));
    }

    // Issues D-1 and checks the marks in the database, the retainer, the printed texts, the stored
    // PDF, the LEDES export, and a second and a third run.
    void issuedInvoice()
    {
        QVERIFY(o->select("SMJA100000", "D-1"));
        QCOMPARE(o->finalDocket(), QString());
        QCOMPARE(o->shown.size(), 1);
        // Everything the invoice showed is billed; the other client's D-1 is not touched.
        for (int entry : {1, 2, 3})
            QCOMPARE(billed("TIMEENTRIES", entry), QStringLiteral("True"));
        for (int entry : {1, 2})
            QCOMPARE(billed("DISBURSEMENTENTRIES", entry), QStringLiteral("True"));
        // Doe's D-1 shares the docket id but not the client, so its entries keep their marks.
        QCOMPARE(billed("TIMEENTRIES", 5), QStringLiteral("False"));
        QCOMPARE(billed("DISBURSEMENTENTRIES", 4), QStringLiteral("False"));
        // 539.94 - 53.99 + 145.50 + 29.16 + 1.11 - 100.00 = 561.72 owing: the retainer is used up.
        QCOMPARE(o->reports->reportInterface().ReadScriptVariable("BottomLine").toDouble(), 561.72);
        // The bottom line is an amount owing, so the whole retainer has been used and nothing of
        // it remains.
        QCOMPARE(retainer(), QStringLiteral("0.00"));
        // The views show the new flags at once.
        QCOMPARE(o->dm.WTimeEntry.text("BILLED"), QStringLiteral("True"));
        // The docket dataset already shows the used-up retainer, without a refresh.
        QCOMPARE(o->dm.WorkDocket.value("RETAINERREMAINING").value<db::Decimal>().cents(), 0);

        const QStringList texts = o->shownTexts();
        // "no charge" comes from entry 3, which is not billable. QVERIFY2 names the phrase that is
        // missing when a check fails.
        for (const char *t : {"INVOICE", "Jane Smith", "12 Elm Street", "Purchase of 12 Elm Street.", "Drafting",
                              "no charge", "Courier", "Less discount (10%)", "$561.72",
                              "I certify this account is fair.", "Accounts are due on receipt."})
            QVERIFY2(texts.join('\n').contains(QLatin1String(t)), t);
        // Both profiles have a certification named Std, but only the docket's own profile's text
        // may be printed.
        QVERIFY(!texts.join('\n').contains("Text of the other office."));
        QVERIFY(!texts.contains("DRAFT"));

        // The invoice as shown is kept with the client's documents.
        QCOMPARE(documents(), 1);
        // The name is built from the docket and the fixed clock date, 2024-03-15.
        QCOMPARE(o->value("SELECT FILENAME FROM DOCMANAGE").toString(), QStringLiteral("D-1 20240315.pdf"));
        QCOMPARE(o->value("SELECT DESC_SHORT FROM DOCMANAGE").toString(), QStringLiteral("Invoice D-1, Mar 15, 2024"));
        // The stored bytes must be a real PDF showing the final amount and the client, not just
        // some non-empty blob.
        const QString stored = pdfText(o->value("SELECT DOCUMENT FROM DOCMANAGE").toByteArray());
        // On failure, the first 300 characters of the extracted text are printed to help diagnose
        // it.
        QVERIFY2(stored.contains("$561.72") && stored.contains("Jane Smith"), qPrintable(stored.left(300)));

        // LEDES from the preview.
        QCOMPARE(o->exports.last().size(), 1);
        // An issued invoice offers exactly one export from the preview, the LEDES file.
        QCOMPARE(o->exports.last()[0].caption, QStringLiteral("LEDES 1998B..."));
        QTemporaryDir dir;
        // The export is written to a file the way a user would save it from the preview.
        o->exports.last()[0].write(dir.filePath("invoice.txt"));
        QFile ledes(dir.filePath("invoice.txt"));
        QVERIFY(ledes.open(QIODevice::ReadOnly));
        const QByteArray l = ledes.readAll();
        // The file starts with the LEDES header line, ended by CRLF.
        QVERIFY(l.startsWith("LEDES1998B[]\r\n"));
        QVERIFY(l.contains("|661.72|")); // the invoice total before the retainer

        // A second run finds nothing left to bill.
        QCOMPARE(o->finalDocket(), TFinalReport::NoUnbilledTime);
        // The refused second run stores no further document.
        QCOMPARE(documents(), 1);
        // An invoice of the same docket later that day gets a name of its own.
        o->tdb.exec(
            "INSERT INTO TIMEENTRIES (ENTRYNUMBER, PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, WORKTYPE, HOURLYCOST, "
            "TIMEW) VALUES (6, 1, 'SMJA100000', 'D-1', '2024-03-15', 'Call', 100, 0.5)");
        // The row was inserted behind the datasets' back, so the time entries are refreshed before
        // the next run can see it.
        o->dm.WTimeEntry.refresh();
        QCOMPARE(o->finalDocket(), QString());
        // The first invoice already holds "D-1 20240315.pdf", so the second one of the same day
        // gets the suffix -2.
        QCOMPARE(o->value("SELECT COUNT(*) FROM DOCMANAGE WHERE FILENAME = 'D-1 20240315-2.pdf'").toInt(), 1);
    }

    // A draft is shown marked DRAFT, gets no LEDES export, and marks, uses and stores nothing.
    void draftChangesNothing()
    {
        QVERIFY(o->select("SMJA100000", "D-1"));
        // Ticks Draft in the Invoice Options before OK.
        QCOMPARE(o->finalDocket([](TEditTitles &d) { d.draftBox()->setChecked(true); }), QString());
        QCOMPARE(o->shown.size(), 1);
        QVERIFY(o->shownTexts().contains("DRAFT"));
        QVERIFY(o->exports.last().isEmpty()); // no LEDES for a draft
        // The draft left the database exactly as seeded.
        untouched();
        // The next showing starts without "Draft Copy ".
        bool draftWhenShown = true;
        // The options are opened again and cancelled, only to read the Draft box as it starts. It
        // must be unticked again.
        o->finalDocket([&](TEditTitles &d) { draftWhenShown = d.draftBox()->isChecked(); }, false);
        QVERIFY(!draftWhenShown);
    }

    // Rows taken off the current bill in the Invoice Options must be left out of the printout and
    // left unbilled. "Reset Data" must restore a removed row.
    void removedRowsAreNeitherPrintedNorMarked()
    {
        QVERIFY(o->select("SMJA100000", "D-1"));
        // Both counts start at -1, so the checks below fail if the action never ran.
        int afterRemove = -1, afterReset = -1;
        QCOMPARE(o->finalDocket([&](TEditTitles &d) {
            QTableView *grid = d.timeGrid();
            // Research (entry 2) is the second row by date.
            grid->selectRow(1);
            // Removes the Research row (entry 2) from the grid of three billable-period time rows,
            // leaving 2.
            d.removeSelectedFromCurrentBill(grid);
            afterRemove = grid->model()->rowCount();
            d.resetButton()->click(); // "Reset Data" brings it back
            afterReset = grid->model()->rowCount();
            // After the reset, Research is removed again and every disbursement is taken off, so
            // only time entries 1 and 3 remain on the bill.
            grid->selectRow(1);
            d.removeSelectedFromCurrentBill(grid);
            d.disbursementGrid()->selectAll();
            d.removeSelectedFromCurrentBill(d.disbursementGrid());
        }),
                 QString());
        QCOMPARE(afterRemove, 2);
        QCOMPARE(afterReset, 3);
        // Research was removed, so it stays unbilled, while Drafting is billed as usual.
        QCOMPARE(billed("TIMEENTRIES", 2), QStringLiteral("False"));
        QCOMPARE(billed("TIMEENTRIES", 1), QStringLiteral("True"));
        QCOMPARE(billed("DISBURSEMENTENTRIES", 1), QStringLiteral("False"));
        QVERIFY(!o->shownTexts().join('\n').contains("Research"));
        QVERIFY(!o->shownTexts().join('\n').contains("Courier"));
    }

    // A negative BottomLine is a credit, left over as retainer: -150.25 leaves 150.25. A positive
    // or zero BottomLine uses the retainer up, giving 0.00. When BottomLine is missing or
    // undefined, the retainer stays at 100.00.
    void bottomLine_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("remaining");
        QTest::newRow("retainer left over") << "var BottomLine = -150.25;"
                                            << "150.25";
        QTest::newRow("amount owing") << "var BottomLine = 80;"
                                      << "0.00";
        // A retainer used up exactly: nothing is left of it (it must not be taken off again).
        QTest::newRow("exactly used up") << "var BottomLine = 0;"
                                         << "0.00";
        QTest::newRow("no bottom line") << "var Other = 1;"
                                        << "100.00";
        QTest::newRow("left undefined") << "var BottomLine;"
                                        << "100.00";
    }
    // Writes a template whose script sets BottomLine over the shipped final.fr3, then issues D-1.
    void bottomLine()
    {
        QFETCH(QString, script);
        QFETCH(QString, remaining);
        o->writeTemplate("reports/final.fr3", bottomLineTemplate(script));
        QVERIFY(o->select("SMJA100000", "D-1"));
        QCOMPARE(o->finalDocket(), QString());
        QCOMPARE(retainer(), remaining);
        // The entries are marked billed whatever the bottom line turns out to be.
        QCOMPARE(billed("TIMEENTRIES", 1), QStringLiteral("True"));
    }

    // Each row pairs a broken template with the text the refusal must contain.
    void failuresMarkNothing_data()
    {
        QTest::addColumn<QByteArray>("templ");
        QTest::addColumn<QString>("error");
        QTest::newRow("script error") << bottomLineTemplate("var BottomLine = NoSuchThing;")
                                      << "line 4: ReferenceError: NoSuchThing is not defined";
        QTest::newRow("bottom line not an amount") << bottomLineTemplate("var BottomLine = 'a lot';")
                                                   << "The invoice's BottomLine is not an amount: \"a lot\"";
        // Only the listed page sizes are accepted, and the message quotes the bad value.
        QTest::newRow("template malformed") << QByteArray("<report><page size=\"Huge\"/></report>")
                                            << "line 1: \"size\" must be one of Letter, Legal, A4, A5, not \"Huge\"";
    }
    // A script error, a bottom line that is not a number, or a bad template must each refuse
    // before anything is shown, marked or stored.
    void failuresMarkNothing()
    {
        QFETCH(QByteArray, templ);
        QFETCH(QString, error);
        o->writeTemplate("reports/final.fr3", templ);
        QVERIFY(o->select("SMJA100000", "D-1"));
        const QString refusal = o->finalDocket();
        // The check is for containment, since the refusal may carry more text around the expected
        // message.
        QVERIFY2(refusal.contains(error), qPrintable(refusal));
        QVERIFY(o->shown.isEmpty());
        untouched();
    }

    // A second connection holds a row lock on one disbursement. Issuing must then fail as a whole,
    // and the entries marked before it must not stay marked.
    void entryLockedByAnotherUserRefusesTheWholeInvoice()
    {
        QVERIFY(o->select("SMJA100000", "D-1"));
        db::Attachment other;
        other.connect(o->tdb.sysdba());
        // NoWait makes this transaction fail at once instead of waiting on locks.
        db::Transaction editing(other, db::Isolation::ReadCommitted, db::LockWait::NoWait);
        db::Statement lock(editing,
                           "SELECT * FROM DISBURSEMENTENTRIES WHERE PROF_NUM = 1 AND ENTRYNUMBER = 2 WITH LOCK");
        lock.open();
        // Fetching the row is what takes the lock. It is held until the rollback below.
        QVERIFY(lock.fetch());
        QVERIFY(!o->finalDocket().isEmpty());
        QVERIFY(o->shown.isEmpty());
        editing.rollback();
        // Nothing was billed even though the locked disbursement is not the first entry, so all
        // the marks were made in one transaction.
        untouched();
    }

    // Cancelling the Invoice Options bills nothing, but a title edited in the grid is saved and
    // shown again next time.
    void cancelKeepsTitlesAndBillsNothing()
    {
        QVERIFY(o->select("SMJA100000", "D-1"));
        // Changes the third title row and then cancels. The command still returns no refusal.
        QCOMPARE(o->finalDocket([](TEditTitles &d) { d.titleGrid()->item(2, 1)->setText("Hours"); }, false), QString());
        QVERIFY(o->shown.isEmpty());
        untouched();
        // The saved titles hold the change even though the dialog was cancelled.
        QCOMPARE(TInvoiceTitles::load().rows[2].title, QStringLiteral("Hours"));
        QString shownTitle;
        // Opening the options again shows the edited title in the grid.
        o->finalDocket([&](TEditTitles &d) { shownTitle = d.titleGrid()->item(2, 1)->text(); }, false);
        QCOMPARE(shownTitle, QStringLiteral("Hours"));
    }

    // Checks the default title memos and the office header without letterhead. Then, with
    // letterhead, checks that the header is gone, that the page starts at the profile's margin,
    // and that the choice is saved.
    void titlesAndLetterhead()
    {
        QVERIFY(o->select("SMJA100000", "D-1"));
        // First use: the fifteen title memos print their row numbers (no disbursement titles when
        // they are taken off the bill, so keep them).
        QCOMPARE(o->finalDocket([](TEditTitles &d) {
            // As a draft, nothing is marked, so the next run in this test still has entries to
            // show.
            d.draftBox()->setChecked(true);
            d.letterheadBox()->setChecked(false);
        }),
                 QString());
        // Maps each object on the first page by its name to its text, so the title memos can be
        // looked up by memoName().
        QHash<QString, QString> memo;
        for (const report::PreparedObject &obj : o->shown.last().pages.first().objects)
            memo.insert(obj.name, obj.text);
        // Before any title is set, each title memo prints its own number, from 1 to Count.
        for (int n = 1; n <= TInvoiceTitles::Count; ++n)
            QCOMPARE(memo.value(TInvoiceTitles::memoName(n)), QString::number(n));
        // Without letterhead, the office name from LAWOFFICEINFO is printed.
        QVERIFY(o->shownTexts().contains("Lovelace Law"));

        // On letterhead paper the office header gives way to the profile's margin (96/96 inch).
        o->finalDocket([](TEditTitles &d) {
            d.draftBox()->setChecked(true);
            d.letterheadBox()->setChecked(true);
            // A title containing square brackets must print as literal text.
            d.titleGrid()->item(0, 1)->setText("Date [of entry]");
        });
        QVERIFY(!o->shownTexts().contains("Lovelace Law"));
        QVERIFY(o->shownTexts().contains("Date [of entry]"));
        // Finds the top of the "BILL TO" text on the first page.
        double partiesTop = 0;
        for (const report::PreparedObject &obj : o->shown.last().pages.first().objects)
            if (obj.text == "BILL TO")
                partiesTop = obj.rect.top();
        // 25.4 is the profile's top margin of 96 at 96 per inch, in millimetres. Comparing tenths
        // after rounding absorbs floating-point noise.
        QCOMPARE(qRound(partiesTop * 10), qRound((14 + 25.4 + 2) * 10));
        // The letterhead choice is written to the settings under Docket\UseLetterHead.
        QVERIFY(Settings().readBool("Docket\\UseLetterHead", false));
    }
};

// Expands to a main() that runs every private slot of the class as a test.
QTEST_MAIN(TestFinalReport)
#include "tst_finalreport.moc"
