// The report commands besides the invoice, each with its shipped template on a real database: the
// time report's criteria and dates, the REZ dockets' disbursement order, the conflict and
// disbursement reports, user reports, and a missing template. Every shipped template is also made
// into a PDF whose text pdftotext reads back.
#include "reportoffice.h"

#include "billing/otherreports.h"
#include "billing/userreports.h"
#include "report/dialogpage.h"
#include "report/reportexport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Profile 2's Smithers shares Jane Smith's phone number, for the conflict check. Jane's docket is
// a REZ docket with 10 hours assigned. Her 2023 entry falls before the report's default start
// date. The billed mileage is 0.45 x 120 = 54.00.
const char *const seed = R"SQL(
INSERT INTO PROFILES (PROF_NUM, PNAME, LAWYERNAME, LAWOFFICEINFO) VALUES (1, 'Main', 'Ada Lovelace', 'Lovelace Law');
INSERT INTO PROFILES (PROF_NUM, PNAME) VALUES (2, 'Other office');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME, PHONENUMBER, BILLINGADDRESS) VALUES (1, 'SMJA100000', 'Smith', 'Jane', '613-555-0100', '12 Elm Street');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME) VALUES (1, 'DOJO100000', 'Doe', 'John');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME, PHONENUMBER) VALUES (2, 'SMBO100000', 'Smithers', 'Bob', '613-555-0100');
INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED, DOCKTYPE, OCLFLAG, OCLREFERENCE, HOURSASSIGNED, DATAASSIGNEDOCL) VALUES (1, 'SMJA100000', 'D-1', '2024-01-01', 'REZ', 'True', 'REZ-T-1', 10, '2024-01-01');
INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED, DOCKTYPE) VALUES (1, 'DOJO100000', 'D-1', '2024-01-02', 'Family');
INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DATEOPENED) VALUES (2, 'SMBO100000', 'D-1', '2024-01-03');
INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, WORKTYPE, DESCRIPTION, HOURLYCOST, TIMEW, REMOTETRAVEL, TRAVELDESC, TRAVELTIME, TRAVELKM) VALUES (1, 'SMJA100000', 'D-1', '2024-02-01', 'Drafting', 'Draft application.', 0, 1.5, 'True', 'Timmins', 0.75, 120);
INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, WORKTYPE, HOURLYCOST, TIMEW) VALUES (1, 'SMJA100000', 'D-1', '2024-02-10', 'Court Appearance', 0, 2.25);
INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, WORKTYPE, HOURLYCOST, TIMEW) VALUES (1, 'SMJA100000', 'D-1', '2023-06-01', 'Drafting', 0, 4);
INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, WORKTYPE, HOURLYCOST, TIMEW) VALUES (1, 'DOJO100000', 'D-1', '2024-02-05', 'REDRAFTING', 100, 0.5);
INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, WORKTYPE, HOURLYCOST, TIMEW) VALUES (2, 'SMBO100000', 'D-1', '2024-02-06', 'Drafting', 100, 9);
INSERT INTO DISBURSEMENTENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, NAME, COST, QTY) VALUES (1, 'SMJA100000', 'D-1', '2024-02-03', 'Zoning search', 40, 1);
INSERT INTO DISBURSEMENTENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, NAME, COST, QTY, GST, BILLED) VALUES (1, 'SMJA100000', 'D-1', '2024-02-04', 'Mileage', 0.45, 120, 'True', 'True');
INSERT INTO DISBURSEMENTENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, NAME, COST, QTY) VALUES (1, 'SMJA100000', 'D-1', '2024-02-05', 'Agent fee', 60, 1)
)SQL";

// Answers the time report's "Enter Search Criteria" page.
class Criteria : public report::DialogRunner {
public:
    // Criteria fill edCriteria1 onward in order. An empty to keeps the page's preset end date,
    // which presetTo records before anything is changed.
    QStringList criteria;
    QString from = "2024-01-01", to;
    QString presetTo;
    // Succeeds only if clicking btnGenerate closes the page with Ok.
    bool run(report::DialogPage &page) override
    {
        presetTo = page.control("edDate2")->date();
        page.control("edDate1")->setDate(from);
        if (!to.isEmpty())
            page.control("edDate2")->setDate(to);
        for (int i = 0; i < criteria.size(); ++i)
            page.control(QStringLiteral("edCriteria%1").arg(i + 1))->setText(criteria[i]);
        return page.click(*page.control("btnGenerate")) == report::DialogResult::Ok;
    }
};

QString pdfText(const report::PreparedReport &r)
{
    QTemporaryDir dir;
    // The PDF lives in a temporary directory that is removed when pdfText returns. pdftotext
    // writes the layout text to standard output ("-") and is given up to 30 seconds.
    report::exportPdf(r, dir.filePath("r.pdf"));
    QProcess p;
    p.start("pdftotext", {"-layout", dir.filePath("r.pdf"), "-"});
    p.waitForFinished(30000);
    // The text shaper joins "fl" and "fi" into one glyph; its text is the ligature character.
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

} // namespace

class TestOtherReports : public QObject {
    Q_OBJECT

    std::unique_ptr<ReportOffice> o;

private slots:
    // Every test starts from a new office built from the seed, so the templates it deletes or
    // writes do not leak into the next test.
    void init() { o = std::make_unique<ReportOffice>(QString::fromLatin1(seed)); }
    void cleanup() { o.reset(); }

    void timeReport_data()
    {
        QTest::addColumn<QStringList>("criteria");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("lines"); // "docket: entries... total"
        QTest::addColumn<QString>("grandTotal");
        // An empty pattern matches only an empty work type.
        QTest::newRow("all criteria empty") << QStringList() << QString() << QStringList() << "0.00";
        QTest::newRow("percent matches all")
            << QStringList{"%"} << QString()
            << QStringList{"Doe: REDRAFTING 0.50", "Smith: Drafting Court Appearance 3.75"} << "4.25";
        QTest::newRow("contained, any case") << QStringList{"", "draft"} << QString()
                                             << QStringList{"Doe: REDRAFTING 0.50", "Smith: Drafting 1.50"} << "2.00";
        QTest::newRow("several criteria")
            << QStringList{"court", "", "", "", "redraft"} << QString()
            << QStringList{"Doe: REDRAFTING 0.50", "Smith: Court Appearance 2.25"} << "2.75";
        QTest::newRow("date range") << QStringList{"%"} << "2024-02-05"
                                    << QStringList{"Doe: REDRAFTING 0.50", "Smith: Drafting 1.50"} << "2.00";
    }
    void timeReport()
    {
        QFETCH(QStringList, criteria);
        QFETCH(QString, to);
        QFETCH(QStringList, lines);
        QFETCH(QString, grandTotal);
        Criteria answers;
        answers.criteria = criteria;
        answers.to = to;
        o->reports->reportInterface().setDialogRunner(&answers);
        // An empty result means the command ran without refusing.
        QCOMPARE(o->refusal([&] { o->commands().AcTimeReport->run(); }), QString());
        // The preset end date is the harness's today, 2024-03-15.
        QCOMPARE(answers.presetTo, QStringLiteral("2024-03-15")); // today, not a fixed date
        QCOMPARE(o->shown.size(), 1);

        // Each docket's group: client, work types, total; dockets sharing an id stay apart.
        QStringList actual;
        QString current;
        const QStringList texts = o->shownTexts();
        // Walks the printed texts in order. "Client Name" is followed by the name, whose surname
        // opens a group. Known work types are added to it. "Total Hours This Docket" is followed
        // by the total, which closes the group. Work types seen outside a group are ignored.
        for (int i = 0; i < texts.size(); ++i) {
            if (texts[i] == "Client Name")
                current = texts[i + 1].section(',', 0, 0) + ":";
            else if (texts[i] == "Total Hours This Docket") {
                actual << current + " " + texts[i + 1];
                current.clear();
            } else if (!current.isEmpty() &&
                       QStringList{"Drafting", "Court Appearance", "REDRAFTING"}.contains(texts[i]))
                current += " " + texts[i];
        }
        QCOMPARE(actual, lines);
        QCOMPARE(texts.value(texts.indexOf("Total Hours All Dockets") + 1), grandTotal);
        QVERIFY(!texts.join('\n').contains("Smithers")); // another profile
        QVERIFY(texts.contains("Time Report"));
        QVERIFY(texts.join('\n').contains("From: Jan 1, 2024"));
    }

    void rezDocketsListDisbursementsByName()
    {
        QVERIFY(o->select("SMJA100000", "D-1"));
        for (TCommand *command : {o->commands().AcREZ_Report, o->commands().AcREZ_North}) {
            QString orderWhileShown;
            // The preview callback runs while the report is shown, so it captures the disbursement
            // ordering in effect at that moment.
            o->reports->reportInterface().setPreview(
                [&](const report::PreparedReport &r, const QList<TReportInterface::Export> &) {
                    orderWhileShown = o->dm.DEntries.ordering();
                    o->shown << r;
                });
            QCOMPARE(o->refusal([&] { command->run(); }), QString());
            // While shown, disbursements are ordered by NAME. Afterwards the ordering goes back to
            // "Entry Date". That is why Agent fee must precede Zoning search even though Zoning
            // search has the earliest date.
            QCOMPARE(orderWhileShown, QStringLiteral("NAME"));
            QCOMPARE(o->dm.DEntries.ordering(), QStringLiteral("Entry Date"));
            const QString text = o->shownTexts().join('\n');
            QVERIFY(text.indexOf("Agent fee") < text.indexOf("Mileage"));
            QVERIFY(text.indexOf("Mileage") < text.indexOf("Zoning search"));
            QVERIFY(text.contains("REZ-T-1"));
            // The billed Mileage line is still listed and counted.
            QVERIFY(text.contains("$154.00")); // 40 + 54 + 60
        }
        // shown collects both reports, and only the northern one prints the travel description.
        QVERIFY(o->shownTexts().join('\n').contains("Timmins")); // the northern account shows travel
    }

    void missingTemplateIsSaid()
    {
        QFile::remove(o->shell.appFolder() + "reports/disreport.fr3");
        // "(silent)" means the command stopped without refusing. The only sign is the "Error
        // Loading Report" message, and nothing is previewed.
        QCOMPARE(o->refusal([&] { o->commands().AcDReport->run(); }), QStringLiteral("(silent)"));
        QCOMPARE(o->ask().texts(), QStringList{"Error Loading Report"});
        QVERIFY(o->shown.isEmpty());
    }

    void conflictReportListsTheLastCheck()
    {
        Dataset &q = o->dm.ConflictQuery;
        // The pattern %Smi% matches Smith in profile 1 and Smithers in profile 2. The empty phone
        // and address parameters add nothing. The report prints whatever this query last returned.
        q.setParam("LAST", "%Smi%");
        q.setParam("PHONE1", "");
        q.setParam("PHONE2", "");
        q.setParam("MAINADD", "");
        q.reopen();
        QCOMPARE(o->refusal([&] { o->commands().AcConflictReport->run(); }), QString());
        const QString text = o->shownTexts().join('\n');
        QVERIFY(text.contains("Smith, Jane"));
        QVERIFY(text.contains("Smithers, Bob"));
        QVERIFY(text.contains("2 possible conflicts found."));
    }

    void userReport()
    {
        // The name, author and description attributes are what the user report dialog shows for
        // the file.
        o->writeTemplate("user_reports/clients.fr3", R"(<?xml version="1.0"?>
<report name="Client list" author="Office" description="Every client of the profile">
  <body><data dataset="frxIBO_ClientDataset"><detail height="5">
    <memo left="0" top="0" width="100" height="5">[frxIBO_ClientDataset.CONTACTLASTNAME]</memo>
  </detail></data></body>
</report>)");
        TUserReports &dialog = o->reports->userReports();
        QString name, author;
        bool userReportBox = false;
        DialogScript script;
        // The script acts once the dialog is visible. It checks that the dialog opened on the
        // user_reports folder, picks the file, reads the fields filled from the template, and
        // accepts.
        script.when([&] { return dialog.isVisible(); },
                    [&] {
                        QCOMPARE(QDir(dialog.folder()), QDir(o->shell.appFolder() + "user_reports"));
                        dialog.selectFile(o->shell.appFolder() + "user_reports/clients.fr3");
                        name = dialog.nameBox()->text();
                        author = dialog.authorBox()->text();
                        userReportBox = dialog.userReportBox()->isChecked();
                        dialog.accept();
                    });
        QCOMPARE(o->refusal([&] { o->commands().AcUserReport->run(); }), QString());
        QCOMPARE(name, QStringLiteral("Client list"));
        QCOMPARE(author, QStringLiteral("Office"));
        QVERIFY(userReportBox);
        // Only profile 1's clients appear, so Smithers is absent.
        QCOMPARE(o->shownTexts(), (QStringList{"Doe", "Smith"}));
        QVERIFY(!dialog.isVisible());
    }

    void shippedTemplatesMakePdfs_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("final") << "AcShowRep"
                               << QStringList{"INVOICE", "Jane Smith", "Professional services", "Amount owing"};
        QTest::newRow("time") << "AcTimeReport" << QStringList{"Time Report", "Total Hours This Docket", "Page 1 of 1"};
        QTest::newRow("disbursements") << "AcDReport" << QStringList{"Disbursement Report", "Zoning search", "$154.00"};
        // Jane's hours are 1.5 + 2.25 + 4 = 7.75 of the 10 assigned, so 2.25 remain.
        QTest::newRow("rez quick") << "AcViewREZ" << QStringList{"REZ Report", "REZ-T-1", "Hours Remaining", "2.25"};
        QTest::newRow("rez docket") << "AcREZ_Report" << QStringList{"REZ Docket Account", "Agent fee", "7.75"};
        QTest::newRow("rez northern") << "AcREZ_North" << QStringList{"Northern", "Travel: Timmins", "120"};
        QTest::newRow("conflict") << "AcConflictReport" << QStringList{"Conflict Check", "No existing client matches"};
    }
    void shippedTemplatesMakePdfs()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, expected);
        QVERIFY(o->select("SMJA100000", "D-1"));
        Criteria answers;
        // "%" lets the time report match every work type.
        answers.criteria = {"%"};
        o->reports->reportInterface().setDialogRunner(&answers);
        if (command == "AcShowRep") {
            QCOMPARE(o->finalDocket([](TEditTitles &d) { d.draftBox()->setChecked(true); }), QString());
        } else {
            // The conflict query is pointed at a name nobody has, so the conflict report prints
            // its no-match text.
            o->dm.ConflictQuery.setParam("LAST", "nobody");
            o->dm.ConflictQuery.reopen();
            QCOMPARE(o->refusal([&] { o->commands().find(command)->run(); }), QString());
        }
        QCOMPARE(o->shown.size(), 1);
        const QString text = pdfText(o->shown.last());
        for (const QString &e : expected)
            QVERIFY2(text.contains(e), qPrintable(e + " not in:\n" + text.left(1500)));
    }
};

QTEST_MAIN(TestOtherReports)
#include "tst_otherreports.moc"
