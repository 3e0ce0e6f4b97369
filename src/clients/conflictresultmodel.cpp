/*
 * Adds a computed "Matched on" column after the dataset's columns. Whichever set call came last
 * decides how matchedOn reads a row: from the broad search's flags, or by repeating the exact LIKE
 * comparisons with the stored criteria.
 */
#include "conflictresultmodel.h"

TConflictResultModel::TConflictResultModel(Dataset *dataset, QObject *parent) : DatasetModel(dataset, parent) {}

void TConflictResultModel::setExactSearch(const conflictcheck::Criteria &criteria)
{
    m_broad = false;
    m_criteria = criteria;
}

void TConflictResultModel::setBroadSearch()
{
    m_broad = true;
    // Broad matches come from the row's flags, so no criteria are kept.
    m_criteria = {};
}

QString TConflictResultModel::matchedOn(int row) const
{
    const Dataset *ds = dataset();
    // An inactive dataset or a row out of range gives an empty cell instead of reading the
    // dataset.
    if (!ds || !ds->isActive() || row < 0 || row >= ds->rowCount())
        return {};
    const conflictcheck::RowValue value = [ds, row](const QString &column) {
        const int c = ds->columnIndex(column);
        // A column the dataset lacks reads as null, so its comparison or flag fails.
        return c < 0 ? QVariant() : ds->valueAt(row, c);
    };
    return conflictcheck::matchedOnText(m_broad ? conflictcheck::broadMatches(value)
                                                : conflictcheck::exactMatches(m_criteria, value));
}

int TConflictResultModel::columnCount(const QModelIndex &parent) const
{
    // Child indexes have no columns, as in a flat table. The extra column is counted after all the
    // dataset's columns.
    return parent.isValid() ? 0 : DatasetModel::columnCount() + 1;
}

QVariant TConflictResultModel::data(const QModelIndex &index, int role) const
{
    if (index.column() != matchedOnColumn())
        return DatasetModel::data(index, role);
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return matchedOn(index.row());
    return {};
}

QVariant TConflictResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section == matchedOnColumn())
        return role == Qt::DisplayRole ? QVariant(matchedOnTitle()) : QVariant();
    return DatasetModel::headerData(section, orientation, role);
}

Qt::ItemFlags TConflictResultModel::flags(const QModelIndex &index) const
{
    if (index.column() == matchedOnColumn())
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return DatasetModel::flags(index);
}

void TConflictResultModel::sort(int column, Qt::SortOrder order)
{
    // Sorting by the computed column is ignored, since it has no dataset field to order by.
    if (column != matchedOnColumn())
        DatasetModel::sort(column, order);
}
