/*
 * Builds the summary query and its panel, the invoice panel and the client summary dialog, places
 * the two panels in the main window's docks and returns all four. The invoice panel and all its
 * controls are kept out of skinning. The data layer's refresh requests are then routed to the
 * summary query and to the invoice panel's label, and the Client Summary command opens the dialog.
 */
#include "summaryinstall.h"

#include "clientsummary.h"
#include "data/datalinker.h"
#include "frminvoice.h"
#include "frmsummary.h"
#include "main/commandset.h"
#include "main/docksite.h"
#include "main/mainwindow.h"
#include "main/skinengine.h"
#include "main/useroperation.h"
#include "summaryquery.h"

TSummaryViews installSummary(TMainInterface &window, TDataAcc &data)
{
    // Value-initialized so every pointer starts null before it is set.
    TSummaryViews views{};
    views.summary = new TSummaryQuery(data, &window);
    views.summaryPanel = new TDFrmSummary(*views.summary);
    window.aqSummary->setContent(views.summaryPanel);
    views.invoicePanel = new TDFrmInvoice(data, *views.summary, window.commands());
    window.aqInvoice->setContent(views.invoicePanel);
    // The invoice panel keeps the unskinned look, down to its last control.
    for (QWidget *control : views.invoicePanel->findChildren<QWidget *>())
        window.skins().keepUnskinned(control);
    window.skins().keepUnskinned(views.invoicePanel);
    views.clientSummary = new TClientSum(data, *views.summary, &window);

    TSummaryQuery *summary = views.summary;
    TDFrmInvoice *invoice = views.invoicePanel;
    TClientSum *clientSummary = views.clientSummary;
    QObject::connect(&data, &TDataAcc::summaryRefreshRequested, summary, &TSummaryQuery::requestRefresh);
    // The label refresh runs as a user operation, not directly inside the signal.
    QObject::connect(&data, &TDataAcc::invoiceLabelRefreshRequested, invoice,
                     [invoice] { runUserOperation([invoice] { invoice->RefreshLabel(); }); });
    window.commands().AcClient_Summary->setOperation([clientSummary] { clientSummary->exec(); });
    return views;
}
