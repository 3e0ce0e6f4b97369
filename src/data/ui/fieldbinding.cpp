/*
 * Binds widgets to columns of a dataset, and data moves both ways. Every dataset signal that can
 * change what the widgets show leads to refresh, which runs show on each entry. show copies the
 * value or criterion into the widget, and decorate then sets its read-only state and background.
 * User changes come back through the per-type connections made in connectWidget, and edited then
 * writes them to the criteria or the row. m_updating marks the program's own writes so they are
 * not sent back, and m_typing keeps show from overwriting the widget whose text is being written.
 * Entries hold QPointer widgets, and each unbind sweeps out dead ones.
 */
#include "fieldbinding.h"

#include "core/errors.h"
#include "data/datasetformat.h"
#include "data/datasetmodel.h"
#include "data/datasetviewerrors.h"
#include "db/fberror.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QTextEdit>
#include <ibase.h>

namespace {

// Widget types refuse input in different ways: text and spin boxes have their own read-only flag,
// check and combo boxes are handled below, and any other type (a label, for one) is left alone.
void setReadOnly(QWidget *w, bool readOnly)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->setReadOnly(readOnly);
    else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
        p->setReadOnly(readOnly);
    else if (auto *t = qobject_cast<QTextEdit *>(w))
        t->setReadOnly(readOnly);
    else if (auto *s = qobject_cast<QAbstractSpinBox *>(w))
        s->setReadOnly(readOnly);
    else if (qobject_cast<QCheckBox *>(w) || qobject_cast<QComboBox *>(w)) {
        // Check and combo boxes have no read-only flag, so mouse events pass through them and they
        // take no focus, which keeps keyboard toggling out as well.
        w->setAttribute(Qt::WA_TransparentForMouseEvents, readOnly);
        w->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
    }
}

} // namespace

FieldBinding::FieldBinding(Dataset *dataset, QObject *parent) : QObject(parent), m_dataset(dataset)
{
    // Each of these can change which values or which state the widgets must show, so each leads to
    // a full refresh.
    connect(dataset, &Dataset::currentRowChanged, this, &FieldBinding::refresh);
    connect(dataset, &Dataset::stateChanged, this, &FieldBinding::refresh);
    connect(dataset, &Dataset::reset, this, &FieldBinding::refresh);
    connect(dataset, &Dataset::criteriaChanged, this, &FieldBinding::refresh);
    // bind stores column names upper-cased, so the requested name is upper-cased before comparing;
    // only the first live widget bound to that column gets the focus.
    connect(dataset, &Dataset::focusRequested, this, [this](const QString &column) {
        for (const Entry &e : std::as_const(m_entries))
            if (e.widget && e.column == column.toUpper()) {
                e.widget->setFocus();
                break;
            }
    });
    // Only a change to the current row is visible in the widgets; changes to other rows are
    // ignored.
    connect(dataset, &Dataset::rowChanged, this, [this](int row) {
        if (m_dataset && row == m_dataset->currentRow())
            refresh();
    });
}

// Binding a widget again replaces its old entry instead of adding a second one. The palette the
// widget has at this moment is the one decorate starts from, and the widget shows the current
// value at once.
void FieldBinding::bind(QWidget *widget, const QString &column)
{
    unbind(widget);
    m_entries.push_back({widget, column.toUpper(), widget->palette()});
    connectWidget(widget);
    // Removing the entry when the widget is destroyed keeps m_entries from holding dead widgets;
    // unbind matches either this pointer or a null QPointer.
    connect(widget, &QObject::destroyed, this, [this, widget] { unbind(widget); });
    show(m_entries.back());
}

void FieldBinding::unbind(QWidget *widget)
{
    // Entries whose widget is gone are swept out as well. The i-- after removeAt makes the loop
    // look at the element that moved into slot i. For example, with A, B (dead), C and unbinding
    // C: B goes at i=1, i drops to 0 and comes back to 1, where C now is, and C goes too.
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].widget == widget || m_entries[i].widget.isNull()) {
            // A live widget loses every connection to this binding, including the destroyed
            // handler made in bind.
            if (m_entries[i].widget)
                m_entries[i].widget->disconnect(this);
            m_entries.removeAt(i--);
        }
    }
}

void FieldBinding::setReadOnly(QWidget *widget, bool readOnly)
{
    // Widgets that are not bound are ignored; the flag stays in the entry, so every later decorate
    // keeps it.
    if (Entry *e = entryOf(widget)) {
        e->forcedReadOnly = readOnly;
        decorate(*e);
    }
}

void FieldBinding::setAutoEdit(bool on)
{
    m_autoEdit = on;
    // refresh reruns decorate for each widget, because in browse state the read-only rule depends
    // on this flag.
    refresh();
}

FieldBinding::Entry *FieldBinding::entryOf(QWidget *widget)
{
    for (Entry &e : m_entries)
        if (e.widget == widget)
            return &e;
    return nullptr;
}

void FieldBinding::connectWidget(QWidget *w)
{
    // Every widget change funnels through here. m_updating is set while show writes into widgets,
    // so the program's own writes are not taken as typing.
    auto user = [this, w](const QVariant &v) {
        if (!m_updating)
            edited(w, v);
    };
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        // textEdited fires only for user typing, not for setText.
        connect(e, &QLineEdit::textEdited, this, [user](const QString &t) { user(t); });
    } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
        // Text boxes offer only textChanged, which also fires on setPlainText; the m_updating
        // check in user filters those calls out.
        connect(p, &QPlainTextEdit::textChanged, this, [user, p] { user(p->toPlainText()); });
    } else if (auto *t = qobject_cast<QTextEdit *>(w)) {
        connect(t, &QTextEdit::textChanged, this, [user, t] { user(t->toPlainText()); });
    } else if (auto *c = qobject_cast<QCheckBox *>(w)) {
        // clicked fires only on user action. For a check-box column the column's own true and
        // false values are written; for any other column, the strings True and False.
        connect(c, &QCheckBox::clicked, this, [this, user, w](bool on) {
            const Entry *entry = entryOf(w);
            const ColumnInfo *info = entry && m_dataset ? m_dataset->columnInfo(entry->column) : nullptr;
            const QVariant yes = info && info->isCheckBox() ? info->trueValue : QVariant(QStringLiteral("True"));
            const QVariant no = info && info->isCheckBox() ? info->falseValue : QVariant(QStringLiteral("False"));
            user(on ? yes : no);
        });
    } else if (auto *d = qobject_cast<QDateTimeEdit *>(w)) {
        connect(d, &QDateTimeEdit::dateTimeChanged, this, [this, user, w, d](const QDateTime &dt) {
            const Entry *entry = entryOf(w);
            const ColumnInfo *info = entry && m_dataset ? m_dataset->columnInfo(entry->column) : nullptr;
            // A box with special value text that sits at its minimum date means NULL, matching how
            // show displays a missing value. A timestamp column in a box that shows time sections
            // gets the full date-time; anything else gets the date only.
            if (!d->specialValueText().isEmpty() && dt.date() == d->minimumDate())
                user(QVariant());
            else if (info && info->sqlType == SQL_TIMESTAMP &&
                     d->displayedSections() & QDateTimeEdit::TimeSections_Mask)
                user(dt);
            else
                user(dt.date());
        });
    } else if (auto *s = qobject_cast<QSpinBox *>(w)) {
        connect(s, &QSpinBox::valueChanged, this, [user](int v) { user(v); });
    } else if (auto *ds = qobject_cast<QDoubleSpinBox *>(w)) {
        // The number is written as text with the box's decimals, e.g. 2.5 in a box with 2 decimals
        // becomes "2.50", so binary rounding does not reach the column.
        connect(ds, &QDoubleSpinBox::valueChanged, this,
                [user, ds](double v) { user(QString::number(v, 'f', ds->decimals())); });
    } else if (auto *cb = qobject_cast<QComboBox *>(w)) {
        connect(cb, &QComboBox::currentTextChanged, this, [user](const QString &t) { user(t); });
    }
}

void FieldBinding::refresh()
{
    for (Entry &e : m_entries)
        show(e);
}

// In search mode the widget shows the criterion typed for the column. Otherwise it shows the
// current row's value: plain text while editing, so edited text round-trips, and the column's
// display format while browsing. With no current row or an unknown column, value and text stay
// empty.
void FieldBinding::show(Entry &entry)
{
    QWidget *w = entry.widget;
    if (!w || !m_dataset)
        return;
    // The widget being written back keeps its own text and only gets its decoration updated, so
    // the caret and partial input survive the dataset's change signals.
    if (w == m_typing) {
        decorate(entry);
        return;
    }
    // Stays set until the end, since each setter below can emit the change signals connected in
    // connectWidget.
    m_updating = true;
    const Dataset::State state = m_dataset->state();
    const ColumnInfo *info = m_dataset->columnInfo(entry.column);
    QVariant value;
    QString text;
    datasetviewerrors::reportingLater([&] {
        if (state == Dataset::State::Search) {
            text = m_dataset->criterion(entry.column);
            value = text;
        } else if (info && m_dataset->hasCurrentRow()) {
            value = m_dataset->value(entry.column);
            text = m_dataset->isEditing() ? datasetformat::plainText(value)
                                          : datasetformat::format(value, info->displayFormat);
        }
    });
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        // Text is set only when it differs, which leaves the cursor and selection alone when
        // nothing changed.
        if (e->text() != text)
            e->setText(text);
    } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
        if (p->toPlainText() != text)
            p->setPlainText(text);
    } else if (auto *t = qobject_cast<QTextEdit *>(w)) {
        if (t->toPlainText() != text)
            t->setPlainText(text);
    } else if (auto *c = qobject_cast<QCheckBox *>(w)) {
        const QVariant yes = info && info->isCheckBox() ? info->trueValue : QVariant(QStringLiteral("True"));
        // NULL leaves the box unchecked; otherwise the value is compared as a string with the
        // column's true value.
        c->setChecked(!value.isNull() && value.toString() == yes.toString());
    } else if (auto *d = qobject_cast<QDateTimeEdit *>(w)) {
        // A value that is neither a date nor a date-time, NULL included, puts the box at its
        // minimum date, where a box with special value text shows that text.
        if (value.typeId() == QMetaType::QDate)
            d->setDate(value.toDate());
        else if (value.typeId() == QMetaType::QDateTime)
            d->setDateTime(value.toDateTime());
        else
            d->setDate(d->minimumDate());
    } else if (auto *s = qobject_cast<QSpinBox *>(w)) {
        s->setValue(value.toInt());
    } else if (auto *ds = qobject_cast<QDoubleSpinBox *>(w)) {
        // Empty text (NULL or no row) shows 0. Otherwise the plain text form is parsed, so the
        // display format does not affect the number.
        ds->setValue(text.isEmpty() ? 0.0 : datasetformat::plainText(value).toDouble());
    } else if (auto *cb = qobject_cast<QComboBox *>(w)) {
        if (cb->isEditable())
            cb->setEditText(text);
        else
            cb->setCurrentIndex(cb->findText(text));
    } else if (auto *l = qobject_cast<QLabel *>(w)) {
        l->setText(text);
    }
    decorate(entry);
    m_updating = false;
}

// Search mode makes every widget writable. Otherwise an inactive dataset, a read-only dataset or a
// read-only column locks it; in browse state only auto-edit with a current row allows typing, and
// edit or insert leave it open. forcedReadOnly overrides every state except search.
void FieldBinding::decorate(Entry &entry)
{
    QWidget *w = entry.widget;
    const Dataset::State state = m_dataset->state();
    const ColumnInfo *info = m_dataset->columnInfo(entry.column);
    const bool columnReadOnly = m_dataset->isReadOnly() || (info && (info->readOnly || !info->fromTable));
    bool readOnly = false;
    if (state == Dataset::State::Search)
        readOnly = false;
    else if (!m_dataset->isActive() || columnReadOnly)
        readOnly = true;
    else if (state == Dataset::State::Browse)
        readOnly = !m_autoEdit || !m_dataset->hasCurrentRow();
    if (entry.forcedReadOnly && state != Dataset::State::Search)
        readOnly = true;
    ::setReadOnly(w, readOnly);

    // The state's colour comes first and a forced read-only widget gets the read-only browse
    // colour. A read-only column gets the state's read-only colour only when the state has none.
    // An invalid colour leaves the saved palette's own Base colour.
    QColor colour = DatasetModel::stateColour(state);
    if (entry.forcedReadOnly && state != Dataset::State::Search)
        colour = DatasetModel::stateColour(Dataset::State::Browse, true);
    else if (!colour.isValid() && state != Dataset::State::Search && columnReadOnly)
        colour = DatasetModel::stateColour(state, true);
    QPalette pal = entry.palette;
    if (colour.isValid())
        pal.setColor(QPalette::Base, colour);
    w->setPalette(pal);
}

void FieldBinding::setValueTypedIn(QWidget *widget, const QString &column, const QVariant &value)
{
    // m_typing is restored when the scope ends, even if setValue throws.
    const QScopedValueRollback typing(m_typing, widget);
    m_dataset->setValue(column, value);
}

// The value goes to the criteria in search mode and to the row in edit or insert mode. In browse
// mode with auto-edit and a current row, the dataset is first put into edit mode. Any other case,
// or an error, falls through to showing the stored value again, so the widget never keeps text the
// dataset did not take.
void FieldBinding::edited(QWidget *widget, const QVariant &value)
{
    Entry *entry = entryOf(widget);
    if (!entry || !m_dataset)
        return;
    const QString column = entry->column;
    try {
        switch (m_dataset->state()) {
        case Dataset::State::Search:
            m_dataset->setCriterion(column, value.toString());
            return;
        case Dataset::State::Edit:
        case Dataset::State::Insert:
            setValueTypedIn(widget, column, value);
            return;
        case Dataset::State::Browse:
            if (m_autoEdit && m_dataset->hasCurrentRow()) {
                m_dataset->edit();
                setValueTypedIn(widget, column, value);
                return;
            }
            break;
        default:
            break;
        }
    } catch (const db::Error &e) {
        // Errors are handed to reportLater instead of being shown from inside the widget's signal;
        // SilentAbort is dropped with nothing to report.
        datasetviewerrors::reportLater(e.text());
    } catch (const AppError &e) {
        datasetviewerrors::reportLater(e.message());
    } catch (const SilentAbort &) {
    }
    // Not taken: show the row's value again.
    if ((entry = entryOf(widget)))
        show(*entry);
}
