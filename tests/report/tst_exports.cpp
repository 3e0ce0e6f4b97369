// What leaves the engine: PDF (text checked with pdftotext, fonts embedded), pictures, HTML, plain
// text, the prepared-report file, and the preview's navigation, find, print and export commands.
#include "../app/shellfixture.h"

#include "db/decimal.h"
#include "report/report.h"
#include "report/reportexport.h"
#include "report/reportrender.h"
#include "report/ui/previewdialog.h"

#include <QAction>
#include <QBuffer>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;

namespace {

// The statement layout used by every test below: a page header with the logo file, a column header
// repeated on each page, one detail band per row of data set Rows, a summary with the total and a
// rotated memo, and a footer with page numbering. The entities &amp; and &lt;&gt; must come out as
// plain "&" and "<done>" in the PDF and text exports and be escaped again in HTML.
const char *const templ = R"XML(<?xml version="1.0" encoding="UTF-8"?>
<report name="Statement" fontSize="10">
  <page size="Letter" margins="15"/>
  <pageHeader height="22">
    <picture left="0" top="0" width="20" height="20" file="logo.png"/>
    <memo left="25" top="0" width="120" height="8" fontSize="16" bold="true">Lawson &amp; Reid</memo>
    <memo left="25" top="9" width="120" height="5">221 Sparks Street, Ottawa</memo>
    <line left="0" top="21" width="185" height="0" frameWidth="0.4"/>
  </pageHeader>
  <body>
    <data dataset="Rows">
      <header height="7" repeat="true">
        <memo left="0" top="0" width="40" height="6" bold="true" fill="#e0e0e0" frame="all">Entry</memo>
        <memo left="40" top="0" width="100" height="6" bold="true" fill="#e0e0e0" frame="all">Work &lt;done&gt;</memo>
        <memo left="140" top="0" width="45" height="6" bold="true" fill="#e0e0e0" frame="all" align="right">Amount</memo>
      </header>
      <detail height="6">
        <memo left="0" top="0" width="40" height="6">[Rows.NO]</memo>
        <memo left="40" top="0" width="100" height="6">[Rows.WORK]</memo>
        <memo left="140" top="0" width="45" height="6" align="right" format="money">[Rows.AMOUNT]</memo>
      </detail>
    </data>
  </body>
  <summary height="8">
    <rect left="100" top="1" width="85" height="6" fill="#f4f4f4"/>
    <memo left="100" top="1" width="85" height="6" align="right" bold="true">Total [money(Total)]</memo>
    <memo name="memoDemo" left="20" top="0" width="140" height="8" rotation="30" fontSize="60" color="#d0d0d0">DRAFT</memo>
  </summary>
  <pageFooter height="6">
    <memo left="0" top="0" width="185" height="6" align="center">Page [Page] of [TotalPages]</memo>
  </pageFooter>
  <variables><variable name="Total" value="0"/></variables>
</report>)XML";

// Writes a 40×40 logo into dir first, because the template's picture names logo.png and the folder
// is the one passed to loadFromText. Row i holds number i, a text containing "&", and an amount of
// i × 1234 at scale 2, so row 1 shows $12.34 and row 60 shows $740.40. A cancelled prepare returns
// an empty PreparedReport.
PreparedReport prepareStatement(const QString &dir, int rows)
{
    QImage logo(40, 40, QImage::Format_RGB32);
    logo.fill(QColor(0x20, 0x40, 0x80));
    logo.save(dir + QStringLiteral("/logo.png"));
    QList<QVariantList> data;
    for (int i = 1; i <= rows; ++i)
        data << QVariantList{i, QStringLiteral("Work item %1 & more").arg(i),
                             QVariant::fromValue(db::Decimal(i * 1234, 2))};
    Report r;
    r.setDataSource(std::make_shared<TableDataSource>("Rows", QStringList{"NO", "WORK", "AMOUNT"}, data));
    r.loadFromText(templ, QStringLiteral("statement.xml"), dir);
    // Set after loading, this replaces the template's starting value 0 of Total; the PDF test
    // expects it printed as "Total $42.42".
    r.setVariable(QStringLiteral("Total"), 4242);
    if (!r.prepare())
        return {};
    return r.prepared();
}

// Runs a command-line tool and returns its standard output. A run longer than 30 seconds or a
// nonzero exit gives a "<program failed: …>" text instead, which makes the contains() checks fail
// and puts the tool's error output in the failure message.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestExports : public QObject {
    Q_OBJECT
private slots:
    // A new ShellFixture per test; the preview test answers file dialogs through it and reads back
    // the messages it recorded.
    void init() { m_fixture = std::make_unique<ShellFixture>(); }
    void cleanup() { m_fixture.reset(); }

    void pdfHoldsSelectableTextAndEmbeddedFonts()
    {
        QTemporaryDir dir;
        const PreparedReport report = prepareStatement(dir.path(), 60);
        // Sixty detail rows do not fit on one Letter page, so the statement runs to two.
        QCOMPARE(report.pages.size(), 2);
        const QString path = dir.filePath("statement.pdf");
        QString error;
        QVERIFY2(exportPdf(report, path, &error), qPrintable(error));

        const QString text = run("pdftotext", {"-layout", path, "-"});
        QVERIFY2(text.contains("Lawson & Reid"), qPrintable(text.left(400)));
        QVERIFY(text.contains("Work <done>"));
        QVERIFY(text.contains("Work item 60 & more"));
        // The last row: 60 × 1234 at scale 2, in money format.
        QVERIFY(text.contains("$740.40"));
        QVERIFY(text.contains("Page 2 of 2"));
        QVERIFY(text.contains("Total $42.42"));
        QCOMPARE(text.count(QLatin1Char('\f')), 2); // one form feed after each page

        const QString fonts = run("pdffonts", {path});
        QVERIFY2(fonts.contains("DejaVuSans"), qPrintable(fonts));
        // pdffonts prints two heading lines and then one line per font; each font line must show
        // "yes" in its embedded column.
        for (const QString &line : fonts.split('\n').mid(2))
            if (!line.trimmed().isEmpty())
                QVERIFY2(line.contains(" yes "), qPrintable("font not embedded: " + line));
    }

    void picturesOnePerPage()
    {
        QTemporaryDir dir;
        const PreparedReport report = prepareStatement(dir.path(), 60);
        QStringList written;
        // One file per page, with the page number placed before the extension; written receives
        // the paths in page order.
        QVERIFY(exportImages(report, dir.filePath("statement.png"), "PNG", 100, &written));
        QCOMPARE(written, (QStringList{dir.filePath("statement-1.png"), dir.filePath("statement-2.png")}));
        const QImage page1(written[0]);
        QCOMPARE(page1.size(), QSize(850, 1100)); // Letter at 100 dpi
        // The logo's blue is where the header puts it (15 mm from the corner).
        QCOMPARE(page1.pixelColor(int(25 / 25.4 * 100), int(25 / 25.4 * 100)), QColor(0x20, 0x40, 0x80));
        QCOMPARE(page1.pixelColor(5, 5), QColor(Qt::white));
        // JPEG output follows the same naming: "one.jpg" gives one-1.jpg and one-2.jpg, here at 50
        // instead of 100.
        QVERIFY(exportImages(report, dir.filePath("one.jpg"), "JPEG", 50, &written));
        QVERIFY(QFile::exists(dir.filePath("one-2.jpg")));
    }

    void htmlAndText()
    {
        QTemporaryDir dir;
        const PreparedReport report = prepareStatement(dir.path(), 3);
        const QString html = toHtml(report);
        QVERIFY(html.contains("Work &lt;done&gt;"));
        QVERIFY(html.contains("Lawson &amp; Reid"));
        QVERIFY(html.contains("data:image/png;base64,"));
        QVERIFY(html.contains("<line "));
        // Three rows fit on one page, so the HTML holds a single page element.
        QCOMPARE(html.count("class=\"page\""), 1);

        const QStringList lines = toPlainText(report).split('\n');
        // Returns the first line whose trimmed text starts with the prefix, or an empty string
        // when none does.
        const auto row = [&](const QString &start) {
            for (const QString &l : lines)
                if (l.trimmed().startsWith(start))
                    return l;
            return QString();
        };
        // Columns line up: the amounts end where the Amount heading ends.
        const QString heading = row("Entry");
        const QString first = row("1 ");
        QVERIFY2(heading.contains("Amount") && first.contains("$12.34"), qPrintable(lines.join('\n')));
        // "$12.34" and "Amount" are both six characters long, so equal end positions mean the
        // right-aligned amount ends exactly under the end of its heading.
        QCOMPARE(first.indexOf("$12.34") + 6, heading.indexOf("Amount") + 6);
        // The Work column starts at the same character position in the heading and in the first
        // row.
        QVERIFY(first.indexOf("Work item 1") == heading.indexOf("Work <done>"));
        QVERIFY(toPlainText(report).contains("Page 1 of 1"));
    }

    void preparedFileRoundTrip()
    {
        QTemporaryDir dir;
        const PreparedReport report = prepareStatement(dir.path(), 60);
        QByteArray bytes;
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        report.save(out);
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        PreparedReport back;
        QVERIFY(back.load(in));
        QCOMPARE(back.dump(), report.dump());
        QCOMPARE(back.name, QStringLiteral("Statement"));
        // The reloaded first page must also render to the same result as the original one.
        QCOMPARE(renderPage(back.pages[0], 50), renderPage(report.pages[0], 50));

        QBuffer junk;
        junk.setData("not a report at all");
        junk.open(QIODevice::ReadOnly);
        // Bytes that are not a saved report are refused.
        QVERIFY(!back.load(junk));
        QCOMPARE(back.dump(), report.dump()); // a failed load changes nothing
    }

    void previewNavigatesFindsPrintsAndExports()
    {
        QTemporaryDir dir;
        PreviewDialog preview;
        preview.resize(800, 600);
        preview.setReport(prepareStatement(dir.path(), 60));
        preview.show();
        // The preview counts pages from 0.
        QCOMPARE(preview.pageCount(), 2);
        QCOMPARE(preview.currentPage(), 0);
        preview.goToPage(1);
        QCOMPARE(preview.currentPage(), 1);
        // A page past the last one leaves the current page where it was.
        preview.goToPage(7);
        QCOMPARE(preview.currentPage(), 1);

        QVERIFY(preview.findNext("work item 50"));
        QCOMPARE(preview.currentFindPage(), 1);
        // Searching the same text again finds no match after the one on page 1 and returns false.
        QVERIFY(!preview.findNext("work item 50"));
        // Matching ignores case; the new text is found on the first page, where item 5 is.
        QVERIFY(preview.findNext("WORK ITEM 5"));
        QCOMPARE(preview.currentFindPage(), 0);
        QVERIFY(!preview.findNext("nowhere to be found"));

        preview.setZoom(200);
        QCOMPARE(preview.zoomFactor(), 2.0);
        // Zoom 0 does not keep the 200 % factor.
        preview.setZoom(0);
        QVERIFY(preview.zoomFactor() < 2.0);

        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("printed.pdf"));
        printer.setPrintRange(QPrinter::PageRange);
        // Printer page numbers start at 1, so only the second page is printed, which the two
        // pdftotext checks confirm.
        printer.setFromTo(2, 2);
        preview.print(printer);
        QVERIFY(run("pdftotext", {dir.filePath("printed.pdf"), "-"}).contains("Page 2 of 2"));
        QVERIFY(!run("pdftotext", {dir.filePath("printed.pdf"), "-"}).contains("Page 1 of 2"));

        m_fixture->interaction->answerFile(dir.filePath("exported"));
        // The answered name has no extension; the PDF export adds ".pdf".
        preview.exportAs("pdf");
        QVERIFY(QFile::exists(dir.filePath("exported.pdf")));
        m_fixture->interaction->answerFile(dir.filePath("exported.txt"));
        preview.exportAs("text");
        QVERIFY(QFile::exists(dir.filePath("exported.txt")));
        m_fixture->interaction->answerFile(dir.filePath("kept.brp"));
        preview.savePrepared();
        m_fixture->interaction->answerFile(dir.filePath("exported.txt"));
        // Opening a plain text file as a prepared report shows a message and keeps the report
        // already shown.
        preview.openPrepared();
        QVERIFY(m_fixture->interaction->texts().last().contains("is not a prepared report"));
        QCOMPARE(preview.pageCount(), 2);

        QString extra;
        // The added export becomes the last action of the export menu; triggering it asks for a
        // file and hands the chosen path to the callback.
        preview.addExport("LEDES 1998B...", "LEDES files (*.txt)", [&](const QString &path) { extra = path; });
        m_fixture->interaction->answerFile(dir.filePath("invoice.txt"));
        preview.exportMenu()->actions().last()->trigger();
        QCOMPARE(extra, dir.filePath("invoice.txt"));

        PreviewDialog reopened;
        m_fixture->interaction->answerFile(dir.filePath("kept.brp"));
        // A new dialog that opens the file written by savePrepared shows the same pages as the
        // dialog that saved it.
        reopened.openPrepared();
        QCOMPARE(reopened.report().dump(), preview.report().dump());
    }

private:
    std::unique_ptr<ShellFixture> m_fixture;
};

QTEST_MAIN(TestExports)
#include "tst_exports.moc"
