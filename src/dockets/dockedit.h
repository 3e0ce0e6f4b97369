#pragma once

#include <QDialog>

class DatasetModel;
class FieldBinding;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QTabWidget;
class TDataAcc;

// The docket editor "Invoice", bound to the docket (`WorkDocket`) that a command put into insert or
// edit state. OK posts, keeping the editor open with everything typed when the post fails; every
// other way of closing cancels. Picking a docket type copies its name, discount and flags.
class Tdockeditor : public QDialog {
    Q_OBJECT

public:
    explicit Tdockeditor(TDataAcc &data, QWidget *parent = nullptr);

    // Shows the editor modally for the docket being inserted or edited.
    int execute();
    // What opening does before the editor shows (tests drive the editor without its modal loop).
    void prepare();

    void accept() override; // OK
    void reject() override; // Cancel, Escape, closing the window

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
    // Tab "Description"
    QPlainTextEdit *Description = nullptr;
    QTabWidget *Pages = nullptr;

private:
    void typeClicked(int row);
    void showCertificationText();

    TDataAcc &m_data;
    FieldBinding *m_binding = nullptr;
    DatasetModel *m_types = nullptr;
    DatasetModel *m_certifications = nullptr;
};
