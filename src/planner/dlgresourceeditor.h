#pragma once

#include <QDialog>

class Dataset;
class FieldBinding;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Resource Editor": the name and notes of the current resource, which the command that opens it
// has put into insert or edit state. OK posts the row (a failed post shows its error and keeps the
// dialog open, the row still being edited); any other way of closing cancels the row.
class TaDlgResourceEditor : public QDialog {
    Q_OBJECT

public:
    explicit TaDlgResourceEditor(Dataset &resources, QWidget *parent = nullptr);

    QLineEdit *name() const { return m_name; }
    QPlainTextEdit *notes() const { return m_notes; }
    QPushButton *okButton() const { return m_ok; }

    void accept() override;
    void reject() override;

private:
    Dataset &m_resources;
    FieldBinding *m_binding;
    QLineEdit *m_name;
    QPlainTextEdit *m_notes;
    QPushButton *m_ok;
};
