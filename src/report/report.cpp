/*
 * Holds one loaded template together with the variables, datasets, query runner and dialog runner
 * the program sets, and builds an Engine from them on each prepare. Loading clears the engine, the
 * template and the prepared pages but keeps variables and data sources. prepare copies these
 * settings into the engine's setup, so changes made after a run take effect only on the next one.
 */
#include "report.h"

#include "queryrunner.h"
#include "reportengine.h"
#include "reporterror.h"
#include "templateloader.h"

#include <QFile>
#include <QFileInfo>

namespace report {

Report::Report() = default;
Report::~Report() = default;

bool Report::loadFromFile(const QString &path)
{
    clear();
    QFile file(path);
    // A missing file returns false, but a file that exists and cannot be opened throws instead.
    if (!file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("%1: %2").arg(path, file.errorString()));
    loadFromText(file.readAll(), path, QFileInfo(path).absolutePath());
    return true;
}

void Report::loadFromText(const QByteArray &xml, const QString &fileName, const QString &baseDir)
{
    clear();
    m_template = loadTemplate(xml, fileName, baseDir);
}

void Report::clear()
{
    m_engine.reset();
    m_template.reset();
    m_prepared = PreparedReport();
}

void Report::setVariable(const QString &name, const QVariant &value)
{
    // Names match regardless of case: setting "TITLE" after "Title" replaces the value under the
    // key first used.
    for (auto it = m_variables.begin(); it != m_variables.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
            it.value() = value;
            return;
        }
    m_variables.insert(name, value);
}

bool Report::setMemoText(const QString &object, const QString &text)
{
    ObjectDef *o = m_template ? m_template->findObject(object) : nullptr;
    if (!o || o->kind != ObjectKind::Memo)
        return false;
    o->text = text;
    o->expressions = false;
    return true;
}

bool Report::setObjectVisible(const QString &object, bool visible)
{
    ObjectDef *o = m_template ? m_template->findObject(object) : nullptr;
    if (!o)
        return false;
    o->visible = visible;
    return true;
}

void Report::setDataSource(std::shared_ptr<ReportDataSource> source)
{
    // Keys are upper-cased, so names that differ only in case replace each other.
    m_sources.insert(source->name().toUpper(), std::move(source));
}

void Report::clearDataSources()
{
    m_sources.clear();
}

void Report::setQueryRunner(std::shared_ptr<QueryRunner> runner)
{
    m_queries = std::move(runner);
}

bool Report::prepare()
{
    m_prepared = PreparedReport();
    m_engine.reset();
    // Without a template nothing runs: the prepared report stays empty and the call returns true.
    if (!m_template)
        return true;
    Engine::Setup setup;
    setup.sources = m_sources;
    setup.variables = m_variables;
    setup.queries = m_queries;
    setup.dialogs = m_dialogs;
    // An invalid m_now, i.e. one never set, falls back to the current clock time, which is read
    // once per run.
    setup.now = m_now.isValid() ? m_now : QDateTime::currentDateTime();
    m_engine = std::make_unique<Engine>(*m_template, std::move(setup));
    return m_engine->run(m_prepared);
}

QVariant Report::scriptVariable(const QString &name) const
{
    // Answers only while the engine of the last prepare exists; clear or a new load drops it, and
    // the result is then null.
    return m_engine ? m_engine->scriptVariable(name) : QVariant();
}

} // namespace report
