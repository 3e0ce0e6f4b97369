#pragma once

#include <QObject>
#include <QPointer>

class DatasetModel;
class QComboBox;

// Keeps a drop-down list and its dataset together: the list shows one column of the dataset's
// rows, its current item is the dataset's current row, and picking an item moves the dataset
// there (a refused move puts the list back on the dataset's row).
class DatasetComboLink : public QObject {
    Q_OBJECT

public:
    DatasetComboLink(QComboBox *combo, DatasetModel *model, const QString &column, QObject *parent = nullptr);

signals:
    // The user picked an item (after the dataset moved to it).
    void picked(int row);

private:
    void followDataset();
    void userPicked(int index);

    QPointer<QComboBox> m_combo;
    QPointer<DatasetModel> m_model;
    QString m_column;
    bool m_syncing = false;
};
