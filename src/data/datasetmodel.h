#pragma once

#include "data/dataset.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QModelIndexList>
#include <QPointer>

// A table model over a dataset for grids: one row per row of the dataset's window, read on demand
// (fetchMore at the end, fetchBefore at the start), column titles from the display labels, values
// in their display formats, yes/no columns as check marks, and the state colours of the dataset
// (the edited, inserted or deleted row; every row while searching; silver when read-only).
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit DatasetModel(Dataset *dataset, QObject *parent = nullptr);

    Dataset *dataset() const { return m_dataset; }
    // The dataset columns shown, in order, with optional titles replacing the display labels.
    // Empty: every visible column of the dataset.
    void setColumns(const QStringList &columns, const QStringList &titles = {});
    QString columnName(int section) const;
    int sectionOf(const QString &column) const;
    // Yes/no columns show check marks (on by default).
    void setCheckMarks(bool on);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    // A click on a column title: the ordering linked to the column, reversed on a second click.
    void sort(int column, Qt::SortOrder order) override;

    // Rows before the first one read (after a jump into the middle of the result).
    bool canFetchBefore() const;
    int fetchBefore();

    // Multi-row selections are kept as bookmarks: they stay valid while rows are read or re-read.
    Dataset::Bookmark bookmarkAt(int row) const;
    QList<Dataset::Bookmark> bookmarks(const QModelIndexList &indexes) const;
    int rowOfBookmark(const Dataset::Bookmark &bookmark) const;

    // Inside a change of the dataset's rows (rows read, inserted, removed, or all read again).
    bool isChangingRows() const { return m_changing > 0; }

    // Background colour of a data control for a dataset state (invalid: the normal colour).
    static QColor stateColour(Dataset::State state, bool readOnly = false);

signals:
    // The dataset's current row moved (views follow it).
    void currentRowChanged(int row);

private:
    int datasetColumn(int section) const;
    void rebuildColumns();
    void stateChanged();
    template <typename F> auto guarded(F &&fn, decltype(fn()) fallback) const -> decltype(fn());

    QPointer<Dataset> m_dataset;
    QStringList m_requested;
    QStringList m_titles;
    QList<int> m_columns; // dataset column per section
    bool m_checkMarks = true;
    int m_colouredRow = -1;
    // Inside a change of rows: slots of other listeners asking for more rows then are ignored (the
    // view asks again), so that changes never nest.
    int m_changing = 0;
};
