#pragma once

#include <QList>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QTableView;
class TDataAcc;

// The simple search panel: six boxes, "Search" and "Clear", and the matching clients of every
// profile in a read-only grid over SearchQuery (selecting a row there does not change the current
// client).
class TDfrmSimpleSearch : public QWidget {
    Q_OBJECT
public:
    explicit TDfrmSimpleSearch(TDataAcc &data, QWidget *parent = nullptr);

    void search();
    void clear();

    // In the order First, Last, Phone #, City, Int. Client #, Ref Key #.
    QList<QLineEdit *> Boxes;
    QPushButton *Search = nullptr;
    QPushButton *Clear = nullptr;
    QTableView *Grid = nullptr;

private:
    TDataAcc &m_data;
};
