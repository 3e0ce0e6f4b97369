#pragma once

#include <QList>
#include <QObject>
#include <QWidget>

class Dataset;
class DatasetModel;
class QAbstractItemView;
class QAction;
class QComboBox;
class QHBoxLayout;
class QToolButton;

// A pair of small arrow buttons beside an edit box. The owner decides what a step means (the
// configuration's bounded steps of a profile column).
class TUpDown : public QWidget {
    Q_OBJECT
public:
    explicit TUpDown(QWidget *parent = nullptr);

    QToolButton *upButton() const { return m_up; }
    QToolButton *downButton() const { return m_down; }

signals:
    void up();
    void down();

private:
    QToolButton *m_up;
    QToolButton *m_down;
};

// A drop-down over one column of a dataset's rows whose current item is the dataset's current row.
void bindDatasetPicker(QComboBox *combo, Dataset *dataset, const QString &column);

// A list or grid over columns of a dataset whose selection is the dataset's current row.
DatasetModel *bindDatasetView(QAbstractItemView *view, Dataset *dataset, const QStringList &columns,
                              const QStringList &titles = {});

// Buttons for commands (the dataset commands "New", "Edit", "Save"...): each runs its command and
// follows its enabled state. Added to the layout in order, named after the command.
QList<QToolButton *> addCommandButtons(QHBoxLayout *row, const QList<QAction *> &commands);

class FieldBinding;
class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

// Rows of labelled edit boxes bound to columns of one dataset's current row. Each box is named
// after its column.
class TFieldForm : public QObject {
    Q_OBJECT
public:
    TFieldForm(Dataset *dataset, QFormLayout *layout, QObject *parent = nullptr);

    FieldBinding &binding() const { return *m_binding; }
    QFormLayout *layout() const { return m_layout; }

    QLineEdit *line(const QString &label, const QString &column);
    QPlainTextEdit *memo(const QString &label, const QString &column);
    QSpinBox *spin(const QString &label, const QString &column, int minimum, int maximum);
    // A check box carrying its own caption.
    QCheckBox *check(const QString &caption, const QString &column);
    // The value shown, not editable.
    QLabel *shown(const QString &label, const QString &column);
    // A box placed by the caller (beside other controls), bound here.
    template <typename W> W *bind(W *widget, const QString &column)
    {
        bindWidget(widget, column);
        return widget;
    }

private:
    void bindWidget(QWidget *widget, const QString &column);

    FieldBinding *m_binding;
    QFormLayout *m_layout;
};
