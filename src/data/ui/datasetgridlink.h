#pragma once

#include <QObject>
#include <QPointer>

class DatasetModel;
class QAbstractItemView;

// Keeps a grid and its dataset together: selecting a row makes it the dataset's current row and
// the grid follows the current row; a click on a column title orders the dataset by the linked
// ordering (again: reversed); scrolling to the top of a grid whose rows start in the middle of
// the result reads the rows before, keeping the visible rows where they are.
class DatasetGridLink : public QObject {
    Q_OBJECT

public:
    DatasetGridLink(QAbstractItemView *view, DatasetModel *model, QObject *parent = nullptr);

private:
    void followDataset(int row);
    void viewRowChanged(int row);
    void scrolled(int value);

    QPointer<QAbstractItemView> m_view;
    QPointer<DatasetModel> m_model;
    bool m_syncing = false;
};
