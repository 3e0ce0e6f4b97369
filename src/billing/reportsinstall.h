#pragma once

#include <QObject>
#include <memory>

class TDataAcc;
class TEditTitles;
class TFinalReport;
class TMainInterface;
class TOtherReports;
class TReportInterface;
class TUserReports;

// The reports of the main window, living as long as it: the report object, the Final Docket
// invoice with its Invoice Options dialog, and the other report commands.
class TReports : public QObject {
    Q_OBJECT
public:
    TReports(TMainInterface &window, TDataAcc &data);
    ~TReports() override;

    TReportInterface &reportInterface() { return *m_reports; }
    TEditTitles &invoiceOptions() { return *m_options; }
    TUserReports &userReports() { return *m_userReports; }
    TFinalReport &finalReport() { return *m_final; }
    TOtherReports &otherReports() { return *m_other; }

private:
    std::unique_ptr<TReportInterface> m_reports;
    TEditTitles *m_options;
    TUserReports *m_userReports;
    std::unique_ptr<TFinalReport> m_final;
    std::unique_ptr<TOtherReports> m_other;
};

// Gives the report commands (Final Docket, Reset Data, the time, disbursement, REZ, conflict and
// user reports) their operations.
TReports *installReports(TMainInterface &window, TDataAcc &data);
