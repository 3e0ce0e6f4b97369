#pragma once

#include "conflictcheck.h"
#include "data/datasetmodel.h"

// The conflict check's result grid: the dataset's columns and, last, "Matched on": which box
// matched which field of the row, under the rules of the search that produced it.
class TConflictResultModel : public DatasetModel {
    Q_OBJECT
public:
    static QString matchedOnTitle() { return QStringLiteral("Matched on"); }

    explicit TConflictResultModel(Dataset *dataset, QObject *parent = nullptr);

    // The exact search's boxes (their matches are worked out from the row), or the broad match
    // (its matches come with the row).
    void setExactSearch(const conflictcheck::Criteria &criteria);
    void setBroadSearch();
    int matchedOnColumn() const { return DatasetModel::columnCount(); }
    QString matchedOn(int row) const;

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    bool m_broad = false;
    conflictcheck::Criteria m_criteria;
};
