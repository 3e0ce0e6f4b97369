/*
 * Wraps the single report object. The constructor registers the ten shared datasets under their
 * report names, attaches a query runner on the compatible connection and a default dialog runner,
 * and installs the modal preview. A command loads or requires a template, optionally sets
 * variables or memo texts, then calls Show, which prepares with the current clock and shows the
 * pages only if preparing was not cancelled. Both the preview and the dialog runner can be
 * replaced, for example by tests.
 */
#include "reportinterface.h"

#include "core/apppath.h"
#include "core/clock.h"
#include "core/errors.h"
#include "core/interaction.h"
#include "data/datalinker.h"
#include "datasetreportsource.h"
#include "main/useroperation.h"
#include "report/queryrunner.h"
#include "report/ui/dialogpagewindow.h"
#include "report/ui/previewdialog.h"

#include <QApplication>
#include <QCursor>

namespace {

// Keeps the busy cursor up while a report is being made.
class BusyCursor {
public:
    // Restoring in the destructor returns the cursor even if preparing throws.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

const QString TReportInterface::ErrorLoadingReport = QStringLiteral("Error Loading Report");

// The order must match the datasets array in the constructor, which pairs each name with the
// dataset at the same index.
QList<QPair<QString, QString>> TReportInterface::datasetNames()
{
    return {{QStringLiteral("frxIBO_ClientDataset"), QStringLiteral("Client")},
            {QStringLiteral("frxIBO_WorkDocket"), QStringLiteral("WorkDocket")},
            {QStringLiteral("frxIBO_WTimeEntry"), QStringLiteral("WTimeEntry")},
            {QStringLiteral("frxIBO_DEntries"), QStringLiteral("DEntries")},
            {QStringLiteral("frxIBO_OfficeInfo"), QStringLiteral("OfficeInfo")},
            {QStringLiteral("frxIBO_FinalQ1"), QStringLiteral("Finalq1")},
            {QStringLiteral("frxIBO_FinalQ2"), QStringLiteral("Finalq2")},
            {QStringLiteral("frxIBO_Finalq3"), QStringLiteral("Finalq3")},
            {QStringLiteral("frxIBO_Finalq4"), QStringLiteral("Finalq4")},
            {QStringLiteral("frxIBO_ConflictQuery"), QStringLiteral("ConflictQuery")}};
}

TReportInterface::TReportInterface(TDataAcc &data, QWidget *window)
    : m_data(data), m_window(window), m_dialogs(std::make_unique<report::WidgetDialogRunner>(window))
{
    Dataset *datasets[] = {&data.Client,  &data.WorkDocket, &data.WTimeEntry, &data.DEntries, &data.OfficeInfo,
                           &data.Finalq1, &data.Finalq2,    &data.Finalq3,    &data.Finalq4,  &data.ConflictQuery};
    const auto names = datasetNames();
    for (int i = 0; i < names.size(); ++i)
        m_report.setDataSource(std::make_shared<DatasetReportSource>(names[i].first, *datasets[i]));
    m_report.setQueryRunner(std::make_shared<report::DbQueryRunner>(data.TDataCompatible()));
    // The default runner is owned by m_dialogs, so setDialogRunner can fall back to it.
    m_report.setDialogRunner(m_dialogs.get());
    // The default preview; setPreview replaces it, and ShowPrepared always goes through whichever
    // is set.
    m_preview = [this](const report::PreparedReport &prepared, const QList<Export> &exports) {
        report::PreviewDialog preview(m_window);
        preview.setReport(prepared);
        for (const Export &e : exports)
            preview.addExport(e.caption, e.filter, e.write);
        preview.exec();
    };
}

TReportInterface::~TReportInterface() = default;

bool TReportInterface::LoadTemplate(const QString &relativeFile)
{
    return LoadTemplateFile(appFile(relativeFile));
}

bool TReportInterface::LoadTemplateFile(const QString &path)
{
    return m_report.loadFromFile(path);
}

void TReportInterface::RequireTemplate(const QString &relativeFile)
{
    RequireTemplateFile(appFile(relativeFile));
}

void TReportInterface::RequireTemplateFile(const QString &path)
{
    if (LoadTemplateFile(path))
        return;
    // The user is told once, and SilentAbort then ends the command without a further message being
    // shown here.
    Interaction::current().message(applicationTitle(), ErrorLoadingReport, Interaction::Icon::None, Interaction::Ok);
    throw SilentAbort();
}

bool TReportInterface::Prepare()
{
    BusyCursor busy;
    // The clock is set before prepare so the report uses the current time for this run.
    m_report.setNow(Clock::now());
    return m_report.prepare();
}

void TReportInterface::ShowPrepared(const QList<Export> &exports)
{
    // Shows the pages of the last Prepare; calling it without a successful Prepare shows whatever
    // was prepared before.
    m_preview(m_report.prepared(), exports);
}

void TReportInterface::Show()
{
    // A cancelled dialog page makes Prepare return false, and nothing is shown.
    if (Prepare())
        ShowPrepared();
}

void TReportInterface::setDialogRunner(report::DialogRunner *runner)
{
    // Passing null restores the owned default runner rather than leaving none.
    m_report.setDialogRunner(runner ? runner : m_dialogs.get());
}
