// The invoice of a docket with 5,000 time entries and 200 disbursements: prepared with the shipped
// template and exported to PDF, beside the bare queries reading the same rows in the same run.
//  - bare: the two invoice queries through the client layer, every value read (descriptions too);
//  - datasets: the report queries of the data module re-run and read whole, as the report reads them;
//  - prepare: the same plus the engine's layout (its own share is the difference);
//  - PDF: the prepared pages written as a PDF.
// Beside the elapsed times, the program's own processor time (the server's is not in it): on a
// machine busy with other work it shows the engine's share more steadily.
// Usage: bench_invoice [host:]path [rounds=5]
// Use a throwaway copy of a database with profile 1 (a demo or volume database): the first run adds
// client BENCHINV01 with docket BENCH-INV to it. Nothing is marked billed.

#include "benchtools.h"
#include "billing/reportinterface.h"
#include "core/settings.h"
#include "data/datalinker.h"
#include "report/reportexport.h"

#include <QDir>
#include <ctime>

using namespace bench;

namespace {

const QString client = QStringLiteral("BENCHINV01");
const QString docket = QStringLiteral("BENCH-INV");
constexpr int timeEntries = 5000;
constexpr int disbursements = 200;

void ensureDocket(db::Attachment &att)
{
    db::Transaction tra(att);
    if (db::selectValue(tra, QStringLiteral("SELECT COUNT(*) FROM INVOICE WHERE PROF_NUM = 1 AND INVOICEID = :D"),
                        {{QStringLiteral("D"), docket}})
            .toInt() > 0)
        return;
    std::printf("adding docket %s with %d time entries and %d disbursements...\n", qPrintable(docket), timeEntries,
                disbursements);
    tra.executeImmediate(
        QStringLiteral(
            "INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME, BILLINGADDRESS, CITY, "
            "STATEORPROVINCE, POSTALCODE) VALUES (1, '%1', 'Benchmark', 'Bertha', '1 Long Street', 'Ottawa', 'ON', "
            "'K1A 0A1')")
            .arg(client));
    tra.executeImmediate(QStringLiteral("INSERT INTO INVOICE (PROF_NUM, AUTOCLIENTNO, INVOICEID, DOCKETDESCRIPTION, "
                                        "DATEOPENED, DISCOUNT, USETAX, RETAINER, RETAINERREMAINING) VALUES (1, '%1', "
                                        "'%2', 'A long matter.', '2020-01-01', 5, 'True', 1000, 1000)")
                             .arg(client, docket));
    tra.executeImmediate(
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %3) DO BEGIN "
            "INSERT INTO TIMEENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, WORKTYPE, DESCRIPTION, HOURLYCOST, "
            "TIMEW, BILLED, BILLABLE) VALUES (1, '%1', '%2', DATEADD(-MOD(:I, 700) DAY TO CURRENT_DATE), "
            "IIF(MOD(:I, 3) = 0, 'Drafting', 'Research'), 'Work item ' || :I || ' on the agreement and its "
            "schedules.', "
            "200, 0.1 + MOD(:I, 30) / 10.0, 'False', IIF(MOD(:I, 50) = 0, 0, 1)); I = I + 1; END END")
            .arg(client, docket)
            .arg(timeEntries));
    tra.executeImmediate(
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %3) DO BEGIN "
            "INSERT INTO DISBURSEMENTENTRIES (PROF_NUM, AUTOCLIENTNO, INVOICEID, ENTRYDATE, NAME, DESCRIPTION, COST, "
            "QTY, "
            "GST, BILLED) VALUES (1, '%1', '%2', DATEADD(-MOD(:I, 700) DAY TO CURRENT_DATE), 'Courier ' || :I, "
            "'Documents to the other side.', 18.50, 1 + MOD(:I, 3), IIF(MOD(:I, 2) = 0, 'True', 'False'), 'False'); "
            "I = I + 1; END END")
            .arg(client, docket)
            .arg(disbursements));
    tra.commit();
}

// Both invoice queries, every value read as the invoice prints them (text blobs whole).
int bareQueries(db::Attachment &att)
{
    db::Transaction tra(att, db::Isolation::ReadCommitted, db::LockWait::Wait, true);
    int rows = 0;
    for (const char *sql : {"SELECT * FROM TIMEENTRIES WHERE BILLED = 'False' AND INVOICEID = :D AND AUTOCLIENTNO = :C "
                            "AND PROF_NUM = 1 ORDER BY ENTRYDATE",
                            "SELECT * FROM DISBURSEMENTENTRIES WHERE BILLED = 'False' AND INVOICEID = :D AND "
                            "AUTOCLIENTNO = :C AND PROF_NUM = 1 ORDER BY NAME"}) {
        db::Statement st(tra, QString::fromLatin1(sql));
        st.bind(QStringLiteral("D"), docket);
        st.bind(QStringLiteral("C"), client);
        st.open();
        while (st.fetch()) {
            for (int c = 0; c < st.columnCount(); ++c)
                (void)st.value(c);
            ++rows;
        }
        st.close();
    }
    tra.commit();
    return rows;
}

// The report queries of the data module, re-run and read whole.
int datasetQueries(TDataAcc &dm)
{
    dm.SetFinalQueryParams();
    int rows = 0;
    for (Dataset *ds : {&dm.Finalq1, &dm.Finalq2}) {
        ds->fetchAll();
        for (int r = 0; r < ds->rowCount(); ++r)
            for (int c = 0; c < ds->columnCount(); ++c)
                (void)ds->valueAt(r, c);
        rows += ds->rowCount();
    }
    return rows;
}

double cpuMsSince(std::clock_t start)
{
    return 1000.0 * double(std::clock() - start) / CLOCKS_PER_SEC;
}

int measure(const Run &run)
{
    const QString &database = run.database;
    const int rounds = run.rounds;
    const QString templ = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../reports"));
    Settings().write(keys::Path, templ.left(templ.size() - int(QStringLiteral("reports").size())));

    db::Attachment bare;
    bare.connect(params(database));
    ensureDocket(bare);

    TDataAcc dm;
    dm.DocketDB().connect(params(database));
    dm.ConnectQueries();
    if (!dm.OfficeInfo.locate(QStringLiteral("PROF_NUM"), 1) ||
        !dm.Client.locate(QStringLiteral("AUTOCLIENTNO"), client) ||
        !dm.WorkDocket.locate(QStringLiteral("INVOICEID"), docket)) {
        std::fprintf(stderr, "docket %s of client %s not found\n", qPrintable(docket), qPrintable(client));
        return 1;
    }
    TReportInterface reports(dm, nullptr);
    if (!reports.LoadTemplate(QStringLiteral("reports\\final.fr3"))) {
        std::fprintf(stderr, "reports/final.fr3 not found beside the program\n");
        return 1;
    }
    reports.SetVariable(QStringLiteral("UseLetterHead"), false);
    reports.SetVariable(QStringLiteral("DraftCopy"), true);

    std::vector<double> tBare, tData, tPrepare, tPdf, cData, cPrepare, cPdf;
    int rows = 0, pages = 0;
    qint64 pdfBytes = 0;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        rows = bareQueries(bare);
        tBare.push_back(msSince(t));

        t.restart();
        std::clock_t c = std::clock();
        datasetQueries(dm);
        tData.push_back(msSince(t));
        cData.push_back(cpuMsSince(c));

        t.restart();
        c = std::clock();
        dm.SetFinalQueryParams();
        reports.Prepare();
        tPrepare.push_back(msSince(t));
        cPrepare.push_back(cpuMsSince(c));
        pages = int(reports.fr3report().prepared().pages.size());

        t.restart();
        c = std::clock();
        pdfBytes = report::toPdf(reports.fr3report().prepared()).size();
        tPdf.push_back(msSince(t));
        cPdf.push_back(cpuMsSince(c));
    }
    const double b = median(tBare), d = median(tData), p = median(tPrepare), f = median(tPdf);
    const double cd = median(cData), cp = median(cPrepare), cf = median(cPdf);
    std::printf("invoice of %d rows: %d pages, PDF %lld KB; median of %d rounds\n", rows, pages, pdfBytes / 1024,
                rounds);
    std::printf("  bare queries (every value read)          %8.1f ms\n", b);
    std::printf("  report queries through the datasets      %8.1f ms  (%.2f x bare; processor %.1f ms)\n", d, d / b,
                cd);
    std::printf("  prepared (queries + layout)              %8.1f ms  (engine's own share %.1f ms; processor %.1f ms, "
                "engine's %.1f ms)\n",
                p, p - d, cp, cp - cd);
    std::printf("  PDF export                               %8.1f ms  (processor %.1f ms)\n", f, cf);
    std::printf("  prepared and exported                    %8.1f ms  (target under 2000 ms) %s\n", p + f,
                p + f < 2000 ? "ok" : "OVER");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    return runBenchmark(argc, argv, "bench_invoice", 5, measure);
}
