#pragma once

#include <QString>
#include <QVariant>

#include <functional>

class Dataset;
class QAbstractItemView;
class QComboBox;
class QDateEdit;
class QDialog;
class QFormLayout;
class QGroupBox;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QWidget;

// Small pieces the docket and entry dialogs share.
namespace EntryForm {

// Yes/no text columns hold 'True' and 'False'; NULL counts as not 'True'.
inline bool isTrue(const QVariant &value)
{
    return !value.isNull() && value.toString() == QStringLiteral("True");
}

// A column's value in a row of the dataset's window.
QVariant valueAt(const Dataset &dataset, int row, const char *column);

// A line edit named for tests; maxLength 0 leaves the length free.
QLineEdit *lineEdit(QWidget *parent, const char *objectName, int maxLength = 0);

// The current docket's REZ flag: time on it is recorded at an hourly cost of 0.
bool isRezDocket(const Dataset &docket);

// A date box that shows NULL as blank (and writes NULL when set back to blank).
QDateEdit *dateBox(QWidget *parent, const QString &objectName);

// Fixed size, centred on the screen.
void fixAndCentre(QDialog &dialog);

// "Select a Category and ... Type": a drop-down of the categories and the list of the current
// category's types (their column typeColumn), in a group with a form layout to which the caller
// adds what follows. `picked` runs with the row of the type the user picks.
struct TypePicker {
    QGroupBox *group = nullptr;
    QFormLayout *form = nullptr;
    QComboBox *category = nullptr;
    QListView *types = nullptr;
};
TypePicker typePicker(const QString &title, const QString &typeLabel, Dataset &categories, Dataset &types,
                      const QString &typeColumn, std::function<void(int row)> picked, QWidget *parent);

// Adds the row "Description of Type": the highlighted type's description, read only.
QPlainTextEdit *typeDescription(Dataset &types, const TypePicker &picker);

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
