/*
 * Presents a Dataset to grids as a flat table model without edit access. m_columns maps each
 * section to a dataset column and is built from either the caller's requested names or the
 * dataset's visible columns. Dataset signals are relayed as Qt begin/end pairs. m_changing counts
 * the pairs still open, so fetchMore and fetchBefore stay idle meanwhile, and m_colouredRow
 * follows the current row so the state background can be repainted where it moves. Dataset calls
 * that can fail run through guarded, which returns a fallback when the call does not complete.
 */
#include "datasetmodel.h"

#include "data/datasetviewerrors.h"

#include <algorithm>
#include <ibase.h>

namespace {

// Numbers of every integer and floating type, scaled or not, are right-aligned.
bool isNumeric(const ColumnInfo &c)
{
    switch (c.sqlType) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return true;
    default:
        return false;
    }
}

} // namespace

DatasetModel::DatasetModel(Dataset *dataset, QObject *parent) : QAbstractTableModel(parent), m_dataset(dataset)
{
    rebuildColumns();
    // Each about-to signal opens the matching begin call and raises m_changing. Its counterpart
    // records the new current row before the end call and then lowers the count, so each pair must
    // arrive in order.
    connect(dataset, &Dataset::aboutToReset, this, [this] {
        ++m_changing;
        beginResetModel();
    });
    connect(dataset, &Dataset::reset, this, [this] {
        rebuildColumns();
        m_colouredRow = m_dataset->currentRow();
        endResetModel();
        --m_changing;
    });
    connect(dataset, &Dataset::rowsAboutToBeInserted, this, [this](int first, int last) {
        ++m_changing;
        beginInsertRows({}, first, last);
    });
    connect(dataset, &Dataset::rowsInserted, this, [this] {
        m_colouredRow = m_dataset->currentRow();
        endInsertRows();
        --m_changing;
    });
    connect(dataset, &Dataset::rowsAboutToBeRemoved, this, [this](int first, int last) {
        ++m_changing;
        beginRemoveRows({}, first, last);
    });
    connect(dataset, &Dataset::rowsRemoved, this, [this] {
        m_colouredRow = m_dataset->currentRow();
        endRemoveRows();
        --m_changing;
    });
    // A row outside the model, or a model with no columns, has no index to report.
    connect(dataset, &Dataset::rowChanged, this, [this](int row) {
        if (row >= 0 && row < rowCount() && columnCount() > 0)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    connect(dataset, &Dataset::stateChanged, this, &DatasetModel::stateChanged);
    connect(dataset, &Dataset::currentRowChanged, this, [this](int row) {
        // The state colour moves with the current row.
        const int old = m_colouredRow;
        m_colouredRow = row;
        // In Browse the background never depends on the current row, so only the other states
        // repaint the old and the new coloured row.
        if (m_dataset->state() != Dataset::State::Browse && columnCount() > 0) {
            for (int r : {old, row})
                if (r >= 0 && r < rowCount())
                    emit dataChanged(index(r, 0), index(r, columnCount() - 1), {Qt::BackgroundRole});
        }
        emit currentRowChanged(row);
    });
}

// Names are upper-cased to match the upper-case names the dataset gives its columns. Titles apply
// by position, and an empty title falls back to the column's label.
void DatasetModel::setColumns(const QStringList &columns, const QStringList &titles)
{
    beginResetModel();
    m_requested.clear();
    for (const QString &c : columns)
        m_requested << c.toUpper();
    m_titles = titles;
    rebuildColumns();
    endResetModel();
}

void DatasetModel::setCheckMarks(bool on)
{
    m_checkMarks = on;
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// With no requested names, every visible dataset column is shown in dataset order. Otherwise the
// requested order is kept, and an unknown name maps to -1, for which data returns nothing.
void DatasetModel::rebuildColumns()
{
    m_columns.clear();
    if (!m_dataset)
        return;
    if (m_requested.isEmpty()) {
        for (int i = 0; i < m_dataset->columnCount(); ++i)
            if (m_dataset->columnInfo(i).visible)
                m_columns << i;
        return;
    }
    // Requested columns are shown even before the dataset has described them (as -1).
    for (const QString &c : std::as_const(m_requested))
        m_columns << m_dataset->columnIndex(c);
}

int DatasetModel::datasetColumn(int section) const
{
    return m_columns.value(section, -1);
}

QString DatasetModel::columnName(int section) const
{
    if (!m_requested.isEmpty())
        return m_requested.value(section);
    const int c = datasetColumn(section);
    return c >= 0 ? m_dataset->columnInfo(c).name : QString();
}

int DatasetModel::sectionOf(const QString &column) const
{
    for (int s = 0; s < columnCount(); ++s)
        if (columnName(s).compare(column, Qt::CaseInsensitive) == 0)
            return s;
    return -1;
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_dataset ? 0 : m_dataset->rowCount();
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

// result starts as fallback and is overwritten only when fn returns, so callers get the fallback
// if fn never completes.
template <typename F> auto DatasetModel::guarded(F &&fn, decltype(fn()) fallback) const -> decltype(fn())
{
    decltype(fn()) result = fallback;
    datasetviewerrors::reportingLater([&] { result = fn(); });
    return result;
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    if (!m_dataset || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int col = datasetColumn(index.column());
    if (col < 0)
        return {};
    const ColumnInfo &info = m_dataset->columnInfo(col);
    const int row = index.row();
    const bool check = m_checkMarks && info.isCheckBox();
    switch (role) {
    case Qt::DisplayRole:
        if (check)
            return {};
        return guarded([&] { return QVariant(m_dataset->displayText(row, col)); }, QVariant());
    case Qt::EditRole:
        return guarded([&] { return m_dataset->valueAt(row, col); }, QVariant());
    case Qt::CheckStateRole: {
        if (!check)
            return {};
        const QVariant v = m_dataset->valueAt(row, col);
        // Values are compared as text, so a stored 1 matches a trueValue of "1", and a null value
        // is unchecked.
        const bool on = !v.isNull() && v.toString() == info.trueValue.toString();
        return on ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::TextAlignmentRole:
        if (isNumeric(info))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::BackgroundRole: {
        const Dataset::State state = m_dataset->state();
        QColor colour;
        // Search colours every row, while the editing states colour only the current row.
        // Otherwise a read-only dataset asks stateColour for its read-only shade, and an invalid
        // colour leaves the default background.
        if (state == Dataset::State::Search)
            colour = stateColour(state);
        else if ((state == Dataset::State::Edit || state == Dataset::State::Insert ||
                  state == Dataset::State::Deleting) &&
                 row == m_dataset->currentRow())
            colour = stateColour(state);
        else if (m_dataset->isReadOnly())
            colour = stateColour(state, true);
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    // A non-empty title for the section wins, then the described column's label, then the
    // requested name for a column not yet described.
    if (section < m_titles.size() && !m_titles[section].isEmpty())
        return m_titles[section];
    const int c = datasetColumn(section);
    return c >= 0 ? m_dataset->columnInfo(c).displayLabel() : columnName(section);
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // There is no ItemIsEditable, so cells are not edited through this model.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

bool DatasetModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_dataset && m_dataset->canFetchMore();
}

void DatasetModel::fetchMore(const QModelIndex &parent)
{
    // m_changing above zero means a begin call is open without its end; fetching then would start
    // another row change inside it.
    if (parent.isValid() || !m_dataset || m_changing > 0)
        return;
    guarded([&] { return m_dataset->fetchMore(); }, 0);
}

bool DatasetModel::canFetchBefore() const
{
    return m_dataset && m_dataset->canFetchBefore();
}

int DatasetModel::fetchBefore()
{
    if (!m_dataset || m_changing > 0)
        return 0;
    return guarded([&] { return m_dataset->fetchBefore(); }, 0);
}

// The sort order argument is ignored and the column's name is passed to the dataset, so a
// requested column not yet described can still be named.
void DatasetModel::sort(int column, Qt::SortOrder)
{
    const QString name = columnName(column);
    if (!m_dataset || name.isEmpty())
        return;
    guarded([&] { return m_dataset->orderByColumn(name); }, false);
}

Dataset::Bookmark DatasetModel::bookmarkAt(int row) const
{
    return m_dataset ? m_dataset->bookmarkAt(row) : Dataset::Bookmark();
}

QList<Dataset::Bookmark> DatasetModel::bookmarks(const QModelIndexList &indexes) const
{
    // A selected row brings one index per column: each row counts once.
    QList<int> rows;
    // Example: two selected rows across three columns bring six indexes and yield two bookmarks,
    // in ascending row order.
    for (const QModelIndex &i : indexes)
        if (i.isValid())
            rows << i.row();
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QList<Dataset::Bookmark> out;
    for (int r : rows)
        out << bookmarkAt(r);
    return out;
}

int DatasetModel::rowOfBookmark(const Dataset::Bookmark &bookmark) const
{
    return m_dataset ? m_dataset->rowOfBookmark(bookmark) : -1;
}

// A state change can alter the background of every row, so the whole table is repainted for that
// role only.
void DatasetModel::stateChanged()
{
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

// An invalid QColor means no background; readOnly matters only for the states not listed.
QColor DatasetModel::stateColour(Dataset::State state, bool readOnly)
{
    switch (state) {
    case Dataset::State::Edit:
        return QColor(255, 255, 170);
    case Dataset::State::Insert:
        return QColor(192, 255, 192);
    case Dataset::State::Deleting:
        return QColor(255, 200, 200);
    case Dataset::State::Search:
        return QColor(200, 240, 240);
    default:
        return readOnly ? QColor(Qt::lightGray) : QColor();
    }
}
