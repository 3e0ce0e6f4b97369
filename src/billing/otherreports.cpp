/*
 * Runs the fixed report templates and the user reports through the shared report object. Each
 * command requires its template, which ends the command when the file cannot be read, and then
 * prepares and shows it. The two REZ docket reports wrap Show in a scoped guard that orders the
 * docket's disbursements by name and puts them back in date order on every exit path.
 */
#include "otherreports.h"

#include "data/datalinker.h"
#include "reportinterface.h"
#include "userreports.h"

const QString TOtherReports::TimeReportFile = QStringLiteral("reports\\timereport.fr3");
const QString TOtherReports::DisbursementReportFile = QStringLiteral("reports\\disreport.fr3");
const QString TOtherReports::RezQuickFile = QStringLiteral("reports\\rez.fr3");
const QString TOtherReports::RezDocketFile = QStringLiteral("reports\\ocldocket.fr3");
const QString TOtherReports::RezNorthFile = QStringLiteral("reports\\north_ocldocket.fr3");
const QString TOtherReports::ConflictFile = QStringLiteral("reports\\conflict.fr3");

namespace {

// The disbursements of the current docket by name while a report runs; by date again afterwards,
// whatever happens in between.
class DisbursementsByName {
public:
    explicit DisbursementsByName(Dataset &entries) : m_entries(entries)
    {
        m_entries.setOrdering(QStringLiteral("NAME"));
    }
    ~DisbursementsByName()
    {
        // A destructor must not throw, above all while unwinding from SilentAbort or another
        // exception raised by Show, so a failed reordering is swallowed.
        try {
            m_entries.setOrdering(QStringLiteral("Entry Date"));
        } catch (...) {
        }
    }

private:
    Dataset &m_entries;
};

} // namespace

TOtherReports::TOtherReports(TDataAcc &data, TReportInterface &reports, TUserReports &userReports)
    : m_data(data), m_reports(reports), m_userReports(userReports)
{
    // A chosen user report is loaded by its full path and shown; an unreadable file ends the run
    // through RequireTemplateFile.
    m_userReports.setRun([this](const QString &path) {
        m_reports.RequireTemplateFile(path);
        m_reports.Show();
    });
}

void TOtherReports::showFixed(const QString &file, bool disbursementsByName)
{
    m_reports.RequireTemplate(file);
    if (!disbursementsByName) {
        m_reports.Show();
        return;
    }
    // The guard lives until the function returns, so the name order holds exactly while Show
    // prepares and previews.
    DisbursementsByName order(m_data.DEntries);
    m_reports.Show();
}

void TOtherReports::AcUserReportExecute()
{
    m_userReports.exec();
}
