/*
 * Case-insensitive column lookup for any dataset, plus bounds-checked cell reads and row
 * replacement for in-memory tables.
 */
#include "reportdata.h"

namespace report {

int ReportDataSource::columnIndex(const QString &column) const
{
    const QStringList names = columnNames();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant TableDataSource::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    const QVariantList &r = m_rows[row];
    return column >= 0 && column < r.size() ? r[column] : QVariant();
}

void TableDataSource::setRows(const QStringList &columns, QList<QVariantList> rows)
{
    m_columns = columns;
    m_rows = std::move(rows);
    // The old selection may not exist in the new rows, so currentRow falls back to row 0.
    m_current = -1;
}

} // namespace report
