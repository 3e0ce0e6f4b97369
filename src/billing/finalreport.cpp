/*
 * Runs the final invoice. It checks for a docket with an id and time entries, lets the user set
 * the options, and fills report variables and title memos. It then prepares the report. For a
 * non-draft it marks the entries billed and stores the retainer and the PDF in one transaction
 * before the preview opens. A LEDES 1998B export of the same invoice data is offered only for
 * non-drafts. retainerAfter turns the script's BottomLine into the retainer to store.
 */
#include "finalreport.h"

#include "core/clock.h"
#include "core/errors.h"
#include "data/datalinker.h"
#include "editreport.h"
#include "invoicedocument.h"
#include "ledes.h"
#include "report/reportexport.h"
#include "reportinterface.h"

#include <QFile>
#include <QSaveFile>
#include <cmath>

const QString TFinalReport::NoDocket =
    QStringLiteral("You must create a docket before attempting to view a final report.");
const QString TFinalReport::NoTimeEntry = QStringLiteral("A Docket must have at lease one time entry");
const QString TFinalReport::NoUnbilledTime = QStringLiteral("No time entries in selected date range, report aborted");
const QString TFinalReport::TemplateFile = QStringLiteral("reports\\final.fr3");

TFinalReport::TFinalReport(TDataAcc &data, TReportInterface &reports, TEditTitles &options)
    : m_data(data), m_reports(reports), m_options(options)
{
}

std::optional<db::Decimal> TFinalReport::retainerAfter(const QVariant &bottomLine)
{
    // An absent or null BottomLine gives nullopt, so issue leaves RETAINERREMAINING untouched.
    if (!bottomLine.isValid() || bottomLine.isNull())
        return std::nullopt;
    bool ok = false;
    const double v = bottomLine.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        throw AppError(QStringLiteral("The invoice's BottomLine is not an amount: \"%1\"").arg(bottomLine.toString()));
    // Held at two decimals: a BottomLine of -125.5 gives -12550 units and a stored retainer of
    // 125.50, while 80 or 0 gives 0.00.
    const db::Decimal owing = db::Decimal::fromDouble(v, 2);
    if (owing.units() < 0)
        return db::Decimal(-owing.units(), 2);
    return db::Decimal(0, 2);
}

void TFinalReport::AcResetFinalQueriesExecute()
{
    m_data.SetFinalQueryParams();
}

void TFinalReport::AcShowRepExecute()
{
    Dataset &docket = m_data.WorkDocket;
    // Refused without an active current docket that has an INVOICEID, or without any time entry,
    // before the template is loaded.
    if (!docket.isActive() || !docket.hasCurrentRow() || docket.text(QStringLiteral("INVOICEID")).isEmpty())
        throw AppError(NoDocket);
    if (m_data.WTimeEntry.isEmpty())
        throw AppError(NoTimeEntry);
    m_reports.RequireTemplate(TemplateFile);
    m_reports.fr3report().setObjectVisible(QStringLiteral("memoDemo"), true);
    // The final queries run here, and the options dialog runs them again when it shows.
    m_data.SetFinalQueryParams();

    // Cancel ends the command with nothing marked, though the dialog has already saved its titles.
    if (m_options.exec() != QDialog::Accepted)
        return;
    const bool draft = m_options.draftCopy();
    m_reports.SetVariable(QStringLiteral("UseLetterHead"), m_options.useLetterHead());
    m_reports.SetVariable(QStringLiteral("DraftCopy"), draft);
    const TInvoiceTitles titles = m_options.titles();
    // Memos are numbered from 1 and rows are indexed from 0: memo n gets rows[n - 1].
    for (int n = 1; n <= TInvoiceTitles::Count; ++n)
        m_reports.SetMemoText(TInvoiceTitles::memoName(n), titles.rows[n - 1].title);

    // Refused before anything is marked: an invoice without time is never issued.
    if (m_data.Finalq1.isEmpty())
        throw AppError(NoUnbilledTime);
    // When Prepare returns false the command ends before anything is marked.
    if (!m_reports.Prepare())
        return;

    QList<TReportInterface::Export> exports;
    if (!draft) {
        // A BottomLine that is not a number throws here, before issue, so nothing is marked.
        const std::optional<db::Decimal> retainer =
            retainerAfter(m_reports.ReadScriptVariable(QStringLiteral("BottomLine")));
        // The invoice data is collected once and captured by value in the export, so the LEDES
        // file lists the same entries that issue marks.
        const InvoiceData invoice = InvoiceData::collect(m_data, Clock::today());
        issue(invoice, retainer);
        exports << TReportInterface::Export{
            QStringLiteral("LEDES 1998B..."), QStringLiteral("LEDES 1998B files (*.txt)"),
            [invoice](const QString &path) {
                QSaveFile file(path);
                const QByteArray bytes = ledes1998b(invoice);
                // QSaveFile replaces the target only on commit; a failed open, a short write or a
                // failed commit throws with the path and the reason.
                if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
                    throw AppError(QStringLiteral("%1: %2").arg(path, file.errorString()));
            }};
    }
    m_reports.ShowPrepared(exports);
}

void TFinalReport::issue(const InvoiceData &invoice, const std::optional<db::Decimal> &retainer)
{
    // The PDF is rendered before the transaction starts, so a rendering failure marks nothing.
    const QByteArray pdf = report::toPdf(m_reports.fr3report().prepared());
    {
        // No waiting on a row someone is editing: the whole invoice is refused instead.
        db::Transaction tra(m_data.DocketDB(), db::Isolation::ReadCommitted, db::LockWait::NoWait);
        // Time entries are keyed by ENTRYNUMBER alone, while disbursements also need PROF_NUM;
        // each statement is prepared once and rebound for every line.
        db::Statement time(tra, QStringLiteral("UPDATE TIMEENTRIES SET BILLED = 'True' WHERE ENTRYNUMBER = :N"));
        for (const InvoiceData::Line &l : invoice.time) {
            time.bind(QStringLiteral("N"), l.entry);
            time.execute();
        }
        db::Statement dis(tra, QStringLiteral("UPDATE DISBURSEMENTENTRIES SET BILLED = 'True' "
                                              "WHERE PROF_NUM = :P AND ENTRYNUMBER = :N"));
        for (const InvoiceData::Line &l : invoice.disbursements) {
            dis.bind(QStringLiteral("P"), invoice.profile);
            dis.bind(QStringLiteral("N"), l.entry);
            dis.execute();
        }
        // Without a retainer value the INVOICE row is not touched.
        if (retainer) {
            db::Statement st(tra, QStringLiteral("UPDATE INVOICE SET RETAINERREMAINING = :R WHERE PROF_NUM = :P "
                                                 "AND INVOICEID = :D AND AUTOCLIENTNO = :C"));
            st.bind(QStringLiteral("R"), QVariant::fromValue(*retainer));
            st.bind(QStringLiteral("P"), invoice.profile);
            st.bind(QStringLiteral("D"), invoice.docket);
            st.bind(QStringLiteral("C"), invoice.clientCode);
            st.execute();
        }
        // The client's existing file names are read inside the same transaction, so
        // invoiceDocumentName can pick one that is not taken.
        QSet<QString> taken;
        {
            db::Statement names(tra, QStringLiteral("SELECT FILENAME FROM DOCMANAGE WHERE PROF_NUM = :P "
                                                    "AND AUTOCLIENTNO = :C"));
            names.bind(QStringLiteral("P"), invoice.profile);
            names.bind(QStringLiteral("C"), invoice.clientCode);
            names.open();
            while (names.fetch())
                taken.insert(names.value(0).toString());
        }
        db::Statement doc(tra, QStringLiteral("INSERT INTO DOCMANAGE (PROF_NUM, AUTOCLIENTNO, FILENAME, DESC_SHORT, "
                                              "DOCUMENT) VALUES (:P, :C, :F, :D, :B)"));
        doc.bind(QStringLiteral("P"), invoice.profile);
        doc.bind(QStringLiteral("C"), invoice.clientCode);
        doc.bind(QStringLiteral("F"), invoiceDocumentName(invoice.docket, invoice.date, taken));
        doc.bind(QStringLiteral("D"), invoiceDocumentDescription(invoice.docket, invoice.date));
        // The PDF is written as a blob through the same transaction, so it is stored together with
        // the billed flags.
        doc.bindBlob(QStringLiteral("B"), tra.writeBlob(pdf));
        doc.execute();
        // The flags, the retainer and the stored document are all written by this one commit.
        tra.commit();
    }
    // The other views show the new flags, the retainer and the stored invoice.
    DataSession::Operation op(m_data.session());
    // Only the active datasets are refreshed, all within one session operation.
    for (Dataset *ds : {&m_data.WorkDocket, &m_data.WTimeEntry, &m_data.DEntries, &m_data.DocManage})
        if (ds->isActive())
            ds->refresh();
}
