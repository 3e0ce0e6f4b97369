#pragma once

#include "data/dataset.h"

#include <QDialog>

class DatasetModel;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class TDataAcc;

// "Quick Timer Entry Post": posts the quick timer's hours as one time entry of a client and docket
// chosen in the dialog's own lists (the shared current client and docket stay where they are).
// OK checks the choice, inserts the entry and refreshes the current docket's time entries; a
// refusal keeps the dialog open with everything chosen and typed.
class TaDlgQuickTimer : public QDialog {
    Q_OBJECT

public:
    explicit TaDlgQuickTimer(TDataAcc &data, QWidget *parent = nullptr);

    // What the dialog shows before it opens: the hours as posted and the raw elapsed time behind
    // them. Opens the client list on the current client and its docket list.
    void prepare(const QString &hours, qint64 elapsedSeconds);
    int execute(const QString &hours, qint64 elapsedSeconds);

    void accept() override; // OK: checks, then posts
    void reject() override;

    // Focuses the work type in row `row` of the "Time Type" list, as a click on it does.
    void pickWorkType(int row);

    // Own lists: the current profile's clients, the chosen client's dockets.
    Dataset QuickClient;
    Dataset QuickDocket;

    // "Client"
    QComboBox *ClientList = nullptr;
    QLineEdit *ClientNumber = nullptr;
    QLineEdit *ClientName = nullptr;
    // "Invoice"
    QComboBox *InvoiceList = nullptr;
    QLineEdit *InvoiceNumber = nullptr;
    QLineEdit *InvoiceOpened = nullptr;
    // "Current Data"
    QDateEdit *EntryDate = nullptr;
    QLineEdit *HourlyCost = nullptr;
    QLineEdit *TimeW = nullptr;
    QLineEdit *WorkType = nullptr;
    QCheckBox *Billable = nullptr;
    // "Select a Category and Work Type"
    QComboBox *Category = nullptr;
    QListView *TimeTypeList = nullptr;
    QPlainTextEdit *Description = nullptr;

private:
    void post();
    void showClient();
    void showDocket();
    bool chosenDocketIsRez() const;

    TDataAcc &m_data;
    qint64 m_elapsedSeconds = 0;
};
