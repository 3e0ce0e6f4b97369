#pragma once

class TClientSum;
class TDataAcc;
class TDFrmInvoice;
class TDFrmSummary;
class TMainInterface;
class TSummaryQuery;

// The financial summary and the views that show it.
struct TSummaryViews {
    TSummaryQuery *summary;     // the summary query, shared by the views below
    TDFrmSummary *summaryPanel; // in the "Summary" panel
    TDFrmInvoice *invoicePanel; // in the "Invoice" panel
    TClientSum *clientSummary;  // the client summary dialog (AcClient_Summary)
};

// Puts the summary and invoice panels in place, gives the client summary command its dialog, and
// answers the data module's requests to compute the summary again and to refresh the invoice
// panel's client label. Everything is owned by the window.
TSummaryViews installSummary(TMainInterface &window, TDataAcc &data);
