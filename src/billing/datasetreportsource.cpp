/*
 * Adapts one dataset to the report data source interface; once the dataset is destroyed every
 * answer is empty or -1, and the row count and current row also treat an inactive dataset that
 * way.
 */
#include "datasetreportsource.h"

#include "data/dataset.h"

DatasetReportSource::DatasetReportSource(const QString &name, Dataset &dataset) : m_name(name), m_dataset(&dataset) {}

QStringList DatasetReportSource::columnNames() const
{
    return m_dataset ? m_dataset->columnNames() : QStringList();
}

int DatasetReportSource::rowCount() const
{
    if (!m_dataset || !m_dataset->isActive())
        return 0;
    // Reads every remaining row first, so the count covers the whole result rather than only the
    // rows loaded so far.
    m_dataset->fetchAll();
    return m_dataset->rowCount();
}

QVariant DatasetReportSource::value(int row, int column) const
{
    return m_dataset ? m_dataset->valueAt(row, column) : QVariant();
}

int DatasetReportSource::currentRow() const
{
    return m_dataset && m_dataset->isActive() && m_dataset->hasCurrentRow() ? m_dataset->currentRow() : -1;
}
