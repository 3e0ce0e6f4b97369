#pragma once

#include "rowdialog.h"

class DatasetModel;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class TDataAcc;

// The docket editor "Invoice", bound to the docket (`WorkDocket`) that a command put into insert or
// edit state. Picking a docket type copies its name, discount and flags; a new docket's remaining
// retainer is its retainer.
class Tdockeditor : public TRowDialog {
    Q_OBJECT

public:
    explicit Tdockeditor(TDataAcc &data, QWidget *parent = nullptr);

    void prepare() override;

    // "Invoice Info"
    QLineEdit *InvoiceID = nullptr;
    QDateEdit *DateOpened = nullptr;
    QLineEdit *Overdue = nullptr;
    QLineEdit *Retainer = nullptr;
    QLineEdit *RetainerRem = nullptr;
    // "Additional"
    QDateEdit *AssignedDate = nullptr;
    QDateEdit *DueDate = nullptr;
    QLineEdit *Reference = nullptr;
    QLineEdit *AvailableHours = nullptr;
    QCheckBox *ApplyTax = nullptr;
    QCheckBox *AccountClosed = nullptr;
    // "Certification Record to Display on Final Invoice"
    QComboBox *Certification = nullptr;
    QPlainTextEdit *CertificationText = nullptr;
    // "Comments"
    QLineEdit *Comments = nullptr;
    // "Invoice Type"
    QListView *TypeList = nullptr;
    QLineEdit *InvoiceType = nullptr;
    QLineEdit *Discount = nullptr;

protected:
    void beforePost() override;

private:
    void typeClicked(int row);
    void showCertificationText();

    TDataAcc &m_data;
    DatasetModel *m_certifications = nullptr;
};
