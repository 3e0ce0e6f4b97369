#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TDataAcc;

// "Confirm Deletion": before a planner resource (with its appointments and contacts) is deleted
// the user types "yes". OK closes the dialog only when the box holds yes in any letter case;
// otherwise it does nothing and the dialog stays open. The box is emptied each time it is shown.
class TaDlgConfirmDeletionTypeYes : public QDialog {
    Q_OBJECT

public:
    explicit TaDlgConfirmDeletionTypeYes(QWidget *parent = nullptr);

    QLineEdit *box() const { return m_box; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QString text() const;

    void accept() override;

    // Shows the dialog modally: true when closed with OK.
    static bool confirm(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_label;
    QLineEdit *m_box;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

// Makes the data module ask with this dialog before it deletes a resource.
void installResourceDeletionDialog(TDataAcc &dataModule, QWidget *parent = nullptr);
