#pragma once

#include "data/dataset.h"

#include <QList>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QString>

class QWidget;

// Ties edit widgets to columns of a dataset's current row: the widgets show the row's values (the
// criteria while the dataset is in search mode), write what the user types back into the row or
// the criteria, and show the dataset's state by their background colour (editing, inserting,
// deleting, searching; silver when the dataset or column cannot be written).
//
// Supported: QLineEdit, QPlainTextEdit, QTextEdit, QCheckBox (yes/no columns), QDateEdit and
// QDateTimeEdit, QSpinBox, QDoubleSpinBox, QComboBox, QLabel (display only). A date box with a
// special value text shows NULL as that text at its minimum date, and setting it there writes NULL.
class FieldBinding : public QObject {
    Q_OBJECT

public:
    explicit FieldBinding(Dataset *dataset, QObject *parent = nullptr);

    Dataset *dataset() const { return m_dataset; }
    void bind(QWidget *widget, const QString &column);
    void unbind(QWidget *widget);
    // On: typing into a browsed row puts it into edit mode. Off (the default): the widgets do not
    // take typing while the row is only browsed.
    void setAutoEdit(bool on);
    // Keeps one widget read-only whatever the dataset's state (a rule of the dialog, not of the
    // column: the value is still written by the program).
    void setReadOnly(QWidget *widget, bool readOnly);
    bool autoEdit() const { return m_autoEdit; }
    // Shows the current values again.
    void refresh();

private:
    struct Entry {
        QPointer<QWidget> widget;
        QString column;
        QPalette palette; // the widget's own, restored while browsing
        bool forcedReadOnly = false;
    };

    void connectWidget(QWidget *widget);
    void show(Entry &entry);
    void decorate(Entry &entry);
    void edited(QWidget *widget, const QVariant &value);
    Entry *entryOf(QWidget *widget);

    QPointer<Dataset> m_dataset;
    QList<Entry> m_entries;
    bool m_autoEdit = false;
    bool m_updating = false;
    // Writes a widget's value to the row; while it does, that widget is not refreshed from it.
    void setValueTypedIn(QWidget *widget, const QString &column, const QVariant &value);

    QWidget *m_typing = nullptr; // the widget whose own text is being written back
};
