#pragma once

#include "report/report.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class QWidget;
class TDataAcc;

namespace report {
class DialogRunner;
}

// The program's one report object (the main window's "fr3report"): loads a template from the
// application folder, offers it the shared datasets under their report names, runs its queries
// over the report connection, and shows the prepared pages in the modal preview.
class TReportInterface {
public:
    // An export the preview offers besides its own (the invoice's LEDES file).
    struct Export {
        QString caption;
        QString filter;
        std::function<void(const QString &path)> write;
    };
    // Shows prepared pages; the product's shows the modal preview, tests keep what was shown.
    using Preview = std::function<void(const report::PreparedReport &, const QList<Export> &)>;

    // Told when a template cannot be read.
    static const QString ErrorLoadingReport;

    TReportInterface(TDataAcc &data, QWidget *window);
    ~TReportInterface();

    report::Report &fr3report() { return m_report; }

    // Loads "reports\final.fr3" and the like from the application folder; false when the file does
    // not exist (the report is then empty).
    bool LoadTemplate(const QString &relativeFile);
    // Loads a file given by its full path (user reports).
    bool LoadTemplateFile(const QString &path);
    // The same for a command: a template that cannot be read is told to the user, instead of an
    // empty preview, and the command ends there (SilentAbort).
    void RequireTemplate(const QString &relativeFile);
    void RequireTemplateFile(const QString &path);
    void SetVariable(const QString &name, const QVariant &value) { m_report.setVariable(name, value); }
    bool SetMemoText(const QString &object, const QString &text) { return m_report.setMemoText(object, text); }
    QVariant ReadScriptVariable(const QString &name) const { return m_report.scriptVariable(name); }

    // Prepares the report, clearing earlier pages; false when the user cancelled a dialog page.
    bool Prepare();
    void ShowPrepared(const QList<Export> &exports = {});
    // Prepare, then show.
    void Show();

    void setPreview(Preview preview) { m_preview = std::move(preview); }
    void setDialogRunner(report::DialogRunner *runner);

    // The report names of the shared datasets: frxIBO_ClientDataset, frxIBO_WorkDocket...
    static QList<QPair<QString, QString>> datasetNames();

private:
    TDataAcc &m_data;
    QWidget *m_window;
    report::Report m_report;
    std::unique_ptr<report::DialogRunner> m_dialogs;
    Preview m_preview;
};
