#pragma once

#include <QString>

class QWidget;
class TDataAcc;
class TReportInterface;
class TUserReports;

// The report commands besides the invoice: time, disbursement, REZ (quick, docket, docket
// northern), conflict and user reports. None changes data.
class TOtherReports {
public:
    static const QString TimeReportFile;
    static const QString DisbursementReportFile;
    static const QString RezQuickFile;
    static const QString RezDocketFile;
    static const QString RezNorthFile;
    static const QString ConflictFile;

    TOtherReports(TDataAcc &data, TReportInterface &reports, TUserReports &userReports);

    void AcTimeReportExecute() { showFixed(TimeReportFile); }
    void AcDReportExecute() { showFixed(DisbursementReportFile); }
    void AcViewREZExecute() { showFixed(RezQuickFile); }
    // The REZ dockets list the disbursements by name while they run, then by date again.
    void AcREZ_ReportExecute() { showFixed(RezDocketFile, true); }
    void AcREZ_NorthExecute() { showFixed(RezNorthFile, true); }
    void AcConflictReportExecute() { showFixed(ConflictFile); }
    void AcUserReportExecute();

private:
    void showFixed(const QString &file, bool disbursementsByName = false);

    TDataAcc &m_data;
    TReportInterface &m_reports;
    TUserReports &m_userReports;
};
