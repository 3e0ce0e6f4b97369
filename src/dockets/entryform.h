#pragma once

#include <QString>
#include <QVariant>

class Dataset;
class QAbstractItemView;
class QDateEdit;
class QDialog;
class QWidget;

// Small pieces the docket and entry dialogs share.
namespace EntryForm {

// Yes/no text columns hold 'True' and 'False'; NULL counts as not 'True'.
inline bool isTrue(const QVariant &value)
{
    return !value.isNull() && value.toString() == QStringLiteral("True");
}

// The current docket's REZ flag: time on it is recorded at an hourly cost of 0.
bool isRezDocket(const Dataset &docket);

// Posts the row the dialog edits. A refusal or failure is shown the way the event loop shows
// errors and the row stays in insert or edit state with everything typed; true when posted.
bool postKeepingInput(Dataset &dataset);

// A date box that shows NULL as blank (and writes NULL when set back to blank).
QDateEdit *dateBox(QWidget *parent, const QString &objectName);

// Fixed size, centred on the screen.
void fixAndCentre(QDialog &dialog);

// Runs fn when the user picks an entry of the list: a click on an entry (also on the current one)
// or moving through it with the keyboard.
template <typename Fn> void onUserPick(QAbstractItemView *view, Fn fn);

} // namespace EntryForm

#include <QAbstractItemView>
#include <QItemSelectionModel>

template <typename Fn> void EntryForm::onUserPick(QAbstractItemView *view, Fn fn)
{
    QObject::connect(view, &QAbstractItemView::clicked, view, [fn](const QModelIndex &index) {
        if (index.isValid())
            fn(index.row());
    });
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view,
                     [view, fn](const QModelIndex &current) {
                         if (current.isValid() && view->hasFocus())
                             fn(current.row());
                     });
}
