#pragma once

#include "conflictcheck.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableView;
class TConflictResultModel;
class TDataAcc;

// The conflict check panel "ConflictChecker": the four boxes, "Search", the "Broad match" choice
// and the matching clients of every profile over ConflictQuery (for reading: selecting a row does
// not change the current client), each with what it matched.
class TDFrmConflict : public QWidget {
    Q_OBJECT
public:
    explicit TDFrmConflict(TDataAcc &data, QWidget *parent = nullptr);

    void search();

    QLineEdit *LastName = nullptr;
    QLineEdit *Address = nullptr;
    QLineEdit *Phone1 = nullptr;
    QLineEdit *Phone2 = nullptr;
    QCheckBox *BroadMatch = nullptr;
    QPushButton *Search = nullptr;
    QTableView *Grid = nullptr;
    TConflictResultModel *Results = nullptr;

private:
    conflictcheck::Criteria criteria() const;

    TDataAcc &m_data;
    QString m_exactSql;
};
