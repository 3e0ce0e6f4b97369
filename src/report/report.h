#pragma once

#include "preparedreport.h"
#include "reportdata.h"
#include "reporttemplate.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

namespace report {

class DialogRunner;
class QueryRunner;
class Engine;

// The report object: one template at a time, the datasets it may read, the values the program
// sets into it, and the prepared pages of its last run.
//
//   Report r;
//   if (!r.loadFromFile(path)) ...          // missing file: the report is left empty
//   r.setVariable("UseLetterHead", true);
//   r.setMemoText("TH_Time", "Hours");
//   r.prepare();                            // throws ReportError (naming file and line)
//   r.prepared()                            // pages for the preview, printing and exports
//   r.scriptVariable("BottomLine")          // what the script worked out
class Report {
public:
    Report();
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    // Clears the report, then reads the template. False when the file does not exist (the report
    // stays empty); a file that is not a valid template throws ReportError.
    bool loadFromFile(const QString &path);
    // The same from text; `fileName` is what errors name, `baseDir` where pictures are found.
    void loadFromText(const QByteArray &xml, const QString &fileName, const QString &baseDir = QString());
    void clear();
    bool hasTemplate() const { return bool(m_template); }
    QString fileName() const { return m_template ? m_template->fileName : QString(); }
    ReportTemplate *reportTemplate() { return m_template ? &*m_template : nullptr; }

    // A value the template's expressions and script read by name (a declared parameter or a new
    // global). Kept across loads, like the program's own settings of a report object.
    void setVariable(const QString &name, const QVariant &value);
    // Replaces a memo's text by plain text (never evaluated: a title typed by a user is not code).
    // False when the template has no memo of that name.
    bool setMemoText(const QString &object, const QString &text);
    bool setObjectVisible(const QString &object, bool visible);

    // Datasets offered to the template by their names; replaced when a name comes again.
    void setDataSource(std::shared_ptr<ReportDataSource> source);
    void clearDataSources();
    void setQueryRunner(std::shared_ptr<QueryRunner> runner);
    void setDialogRunner(DialogRunner *runner) { m_dialogs = runner; }
    // "Now" for [Date], [Time] and dates preset to today.
    void setNow(const QDateTime &now) { m_now = now; }

    // Runs the template: dialog pages, queries, script and layout. False when the user cancelled a
    // dialog page; earlier pages are cleared either way. An empty report prepares no page.
    bool prepare();
    const PreparedReport &prepared() const { return m_prepared; }
    void setPrepared(PreparedReport prepared) { m_prepared = std::move(prepared); }

    // A global of the last run's script; null when the script has none (or left it undefined).
    QVariant scriptVariable(const QString &name) const;

private:
    std::optional<ReportTemplate> m_template;
    QHash<QString, QVariant> m_variables;
    QHash<QString, std::shared_ptr<ReportDataSource>> m_sources;
    std::shared_ptr<QueryRunner> m_queries;
    DialogRunner *m_dialogs = nullptr;
    QDateTime m_now;
    PreparedReport m_prepared;
    std::unique_ptr<Engine> m_engine;
};

} // namespace report
