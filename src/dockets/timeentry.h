#pragma once

#include "rowdialog.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class TDataAcc;

// The time entry dialog "Time Entry", bound to the entry (`WTimeEntry`) that a command put into
// insert or edit state. A new entry takes the first work type of the selected category; picking a
// work type copies its name, hourly cost and billable flag; on a REZ docket the hourly cost is 0
// and cannot be changed. The time is stored as typed.
class TNewTime : public TRowDialog {
    Q_OBJECT

public:
    explicit TNewTime(TDataAcc &data, QWidget *parent = nullptr);

    void prepare() override;

    // Picks the work type in row `row` of the "Time Type" list, as a click on it does.
    void pickWorkType(int row);

    QPlainTextEdit *Description = nullptr;
    // "Current Data"
    QDateEdit *EntryDate = nullptr;
    QLineEdit *HourlyCost = nullptr;
    QLineEdit *TimeW = nullptr;
    QLineEdit *WorkType = nullptr;
    QCheckBox *Billable = nullptr;
    QLineEdit *ElapsedMinutes = nullptr; // the raw minutes of a timer-posted entry
    QLabel *ElapsedMinutesLabel = nullptr;
    // "Select a Category and Work Type"
    QComboBox *Category = nullptr;
    QListView *TimeTypeList = nullptr;
    QPlainTextEdit *TypeDescription = nullptr;
    // "Travel Time (report specific)"
    QLineEdit *TravelDescription = nullptr;
    QLineEdit *TravelTime = nullptr;
    QCheckBox *Remote = nullptr;
    QLineEdit *TravelKm = nullptr;

private:
    TDataAcc &m_data;
};
