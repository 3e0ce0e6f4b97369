/*
 * Adapts a data-module Dataset to the TDatasetLink interface that dataset commands use. Each
 * dataset signal connected here is forwarded as the single changed signal. State queries fall back
 * to neutral answers when the dataset is gone, and actions are passed straight through to it.
 */
#include "datasetadapter.h"

#include "data/dataset.h"

TDatasetAdapter::TDatasetAdapter(Dataset *dataset, QObject *parent) : TDatasetLink(parent), m_dataset(dataset)
{
    // Several of these signals may fire for one user action; TDatasetCommand coalesces them into
    // one queued update.
    for (auto signal : {&Dataset::reset, &Dataset::orderingChanged, &Dataset::criteriaChanged})
        connect(dataset, signal, this, &TDatasetLink::changed);
    connect(dataset, &Dataset::stateChanged, this, &TDatasetLink::changed);
    connect(dataset, &Dataset::currentRowChanged, this, &TDatasetLink::changed);
    connect(dataset, &Dataset::rowsInserted, this, &TDatasetLink::changed);
    connect(dataset, &Dataset::rowsRemoved, this, &TDatasetLink::changed);
}

QString TDatasetAdapter::datasetName() const
{
    return m_dataset ? m_dataset->name() : QString();
}
bool TDatasetAdapter::isActive() const
{
    return m_dataset && m_dataset->isActive();
}
bool TDatasetAdapter::isEditing() const
{
    return m_dataset && m_dataset->isEditing();
}
bool TDatasetAdapter::isSearching() const
{
    return m_dataset && m_dataset->state() == Dataset::State::Search;
}
bool TDatasetAdapter::hasCurrentRow() const
{
    return m_dataset && m_dataset->hasCurrentRow();
}
bool TDatasetAdapter::canInsert() const
{
    return m_dataset && !m_dataset->isReadOnly();
}
// Editing and deleting use the same read-only test as inserting.
bool TDatasetAdapter::canModify() const
{
    return m_dataset && !m_dataset->isReadOnly();
}
bool TDatasetAdapter::isFirstRow() const
{
    // With no dataset or no current row this answers true, which keeps First and Prior disabled;
    // isLastRow below does the same for Next and Last.
    return !m_dataset || !m_dataset->hasCurrentRow() || m_dataset->isFirstRow();
}
bool TDatasetAdapter::isLastRow()
{
    return !m_dataset || !m_dataset->hasCurrentRow() || m_dataset->isLastRow();
}

void TDatasetAdapter::first()
{
    m_dataset->first();
}
void TDatasetAdapter::prior()
{
    m_dataset->prior();
}
void TDatasetAdapter::next()
{
    m_dataset->next();
}
void TDatasetAdapter::last()
{
    m_dataset->last();
}
void TDatasetAdapter::insert()
{
    m_dataset->insert();
}
void TDatasetAdapter::edit()
{
    m_dataset->edit();
}
void TDatasetAdapter::post()
{
    m_dataset->post();
}
void TDatasetAdapter::cancel()
{
    m_dataset->cancel();
}
void TDatasetAdapter::deleteRow()
{
    m_dataset->deleteRow();
}
void TDatasetAdapter::refresh()
{
    m_dataset->refresh();
}
void TDatasetAdapter::enterSearch()
{
    m_dataset->enterSearch();
}
// In search mode, posting runs the search.
void TDatasetAdapter::runSearch()
{
    m_dataset->post();
}
QStringList TDatasetAdapter::orderingNames() const
{
    return m_dataset ? m_dataset->orderingNames() : QStringList();
}
QString TDatasetAdapter::ordering() const
{
    return m_dataset ? m_dataset->ordering() : QString();
}
// The order menu passes one of the names that orderingNames() returned.
void TDatasetAdapter::setOrdering(const QString &name)
{
    m_dataset->setOrdering(name);
}
// Count Rows shows this number in a message.
qint64 TDatasetAdapter::recordCount()
{
    return m_dataset->recordCount();
}
