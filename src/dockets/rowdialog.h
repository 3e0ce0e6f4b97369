#pragma once

#include <QDialog>
#include <QList>
#include <QPair>
#include <functional>

class Dataset;
class FieldBinding;
class QGridLayout;
class QPlainTextEdit;
class QTabWidget;

// A modal dialog bound to the row of one shared dataset that a command has put into insert or edit
// state, with the tabs "Main" and "Description" and the buttons OK and Cancel. OK posts the row and
// keeps the dialog open with everything typed when the post is refused or fails; every other way
// of closing cancels the insert or edit.
class TRowDialog : public QDialog {
    Q_OBJECT

public:
    // Puts the row into insert or edit state (`start`) and runs the opening rules, then shows the
    // dialog modally. When the opening rules or the dialog fail, the row is cancelled.
    int execute(const std::function<void()> &start);
    // `start` and the opening rules as one dataset operation: opening an entry is one user action,
    // and the views it touches (the summary above all) hear of it once, not once per default the
    // rules fill in. The benchmark and tests drive the dialog this way without its modal loop.
    void begin(const std::function<void()> &start);
    // The opening rules.
    virtual void prepare();

    void accept() override; // OK
    void reject() override; // Cancel, Escape, closing the window

    QTabWidget *Pages = nullptr;
    // The "Main" tab, laid out by the dialog.
    QWidget *MainPage = nullptr;
    // The "Description" tab: a full-page editor of the long description.
    QPlainTextEdit *FullDescription = nullptr;

protected:
    // The "Description" tab edits descriptionColumn.
    TRowDialog(Dataset &row, const QString &name, const QString &caption, const QString &descriptionColumn,
               QWidget *parent);

    // The entry's description above the rest of the "Main" tab: rows 0 and 1 of its grid, two
    // columns wide (bind it to the description column too).
    QPlainTextEdit *addMainDescription(QGridLayout &grid);
    // Binds the row's columns to their widgets; call once the widgets exist.
    void bindColumns(const QList<QPair<QWidget *, const char *>> &fields);
    // Fixes the dialog's size and centres it; call at the end of the constructor.
    void finish();
    // Runs on OK before the post; throwing stops the post (the dialog stays open).
    virtual void beforePost() {}

    Dataset &m_row;
    FieldBinding *m_binding = nullptr;

private:
    // Runs a step of opening or showing the row; when it fails, the row's insert or edit is cancelled.
    void cancelling(const std::function<void()> &step);
    QString m_descriptionColumn;
};
