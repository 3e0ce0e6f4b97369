#pragma once

#include "db/decimal.h"
#include "invoicedata.h"

#include <QString>
#include <QVariant>
#include <optional>

class TDataAcc;
class TEditTitles;
class TReportInterface;

// The Final Docket command: the invoice of the current docket from "reports\final.fr3".
//
// The entries on the invoice become billed only once it exists: the command checks there is
// unbilled time, prepares the report, and then, unless it is a draft, in one transaction marks every
// entry the invoice shows billed, stores the docket's remaining retainer from the script's
// "BottomLine", and keeps the invoice's PDF among the client's documents. A failure anywhere leaves
// every entry and the retainer as they were.
class TFinalReport {
public:
    static const QString NoDocket;
    static const QString NoTimeEntry;
    static const QString NoUnbilledTime;
    static const QString TemplateFile;

    TFinalReport(TDataAcc &data, TReportInterface &reports, TEditTitles &options);

    void AcShowRepExecute();
    // "Reset Data": the four final queries run again, so entries taken off the bill come back.
    void AcResetFinalQueriesExecute();

    // The remaining retainer after an issued invoice whose script left `bottomLine`: nothing (keep
    // it) when the script has no bottom line; 0 when something is owed or the retainer is used up
    // exactly; what is left over when the bottom line is negative. A value that is not a number is
    // refused.
    static std::optional<db::Decimal> retainerAfter(const QVariant &bottomLine);

private:
    void issue(const InvoiceData &invoice, const std::optional<db::Decimal> &retainer);

    TDataAcc &m_data;
    TReportInterface &m_reports;
    TEditTitles &m_options;
};
