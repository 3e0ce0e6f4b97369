/*
 * Creates the reports object as a child of the main window and wires the report commands to it.
 * TReports builds the shared report interface first, then the Invoice Options dialog and the user
 * reports as window children, then the final and other reports, which take references to them.
 * installReports gives each command an operation that calls into those objects.
 */
#include "reportsinstall.h"

#include "editreport.h"
#include "finalreport.h"
#include "main/commandset.h"
#include "main/mainwindow.h"
#include "otherreports.h"
#include "reportinterface.h"
#include "userreports.h"

// Members are built in their declaration order, which puts m_reports, m_options and m_userReports
// before m_final and m_other, which keep references to them.
TReports::TReports(TMainInterface &window, TDataAcc &data)
    : QObject(&window), m_reports(std::make_unique<TReportInterface>(data, &window)),
      m_options(new TEditTitles(data, &window)), m_userReports(new TUserReports(&window)),
      m_final(std::make_unique<TFinalReport>(data, *m_reports, *m_options)),
      m_other(std::make_unique<TOtherReports>(data, *m_reports, *m_userReports))
{
    setObjectName(QStringLiteral("TReports"));
}

TReports::~TReports() = default;

TReports *installReports(TMainInterface &window, TDataAcc &data)
{
    auto *reports = new TReports(window, data);
    TCommandSet &c = window.commands();
    TFinalReport *final = &reports->finalReport();
    TOtherReports *other = &reports->otherReports();
    c.AcShowRep->setOperation([final] { final->AcShowRepExecute(); });
    c.AcResetFinalQueries->setOperation([final] { final->AcResetFinalQueriesExecute(); });
    // The dialog's reset goes through the command's run, not straight to the final report, so it
    // takes the same route as the command itself.
    reports->invoiceOptions().setResetData([c = c.AcResetFinalQueries] { c->run(); });
    c.AcTimeReport->setOperation([other] { other->AcTimeReportExecute(); });
    c.AcDReport->setOperation([other] { other->AcDReportExecute(); });
    c.AcViewREZ->setOperation([other] { other->AcViewREZExecute(); });
    c.AcREZ_Report->setOperation([other] { other->AcREZ_ReportExecute(); });
    c.AcREZ_North->setOperation([other] { other->AcREZ_NorthExecute(); });
    c.AcConflictReport->setOperation([other] { other->AcConflictReportExecute(); });
    c.AcUserReport->setOperation([other] { other->AcUserReportExecute(); });
    return reports;
}
