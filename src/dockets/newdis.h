#pragma once

#include "rowdialog.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QSpinBox;
class TDataAcc;

// The disbursement dialog "Disbursement", bound to the entry (`DEntries`) that a command put into
// insert or edit state. A new entry gets quantity 1 and the highlighted preset's name, cost and tax
// flag; picking a preset copies them again and leaves the quantity alone.
class TNewDist : public TRowDialog {
    Q_OBJECT

public:
    explicit TNewDist(TDataAcc &data, QWidget *parent = nullptr);

    void prepare() override;

    // Picks the preset in row `row` of the "Disbursement Type" list, as a click on it does.
    void pickPreset(int row);

    QPlainTextEdit *Description = nullptr;
    // "Select a Category and Disbursement Type"
    QComboBox *Category = nullptr;
    QListView *TypeList = nullptr;
    QPlainTextEdit *TypeDescription = nullptr;
    // "General"
    QLineEdit *Cost = nullptr;
    QSpinBox *Qty = nullptr;
    QDateEdit *EntryDate = nullptr;
    QLineEdit *TypeName = nullptr;
    QCheckBox *Gst = nullptr;

private:
    TDataAcc &m_data;
};
