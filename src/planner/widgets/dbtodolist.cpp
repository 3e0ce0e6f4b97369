/*
 * Shows the tasks of a dataset as an editable table and writes every edit straight back to the
 * dataset. TTodoListModel holds a snapshot of the rows as TTodoItem values; its setData changes
 * nothing and emits edited() instead. TDBTodoList catches that and writes the one field through
 * changeTasks, which holds back any rebuild of the snapshot until the write has ended.
 * TTodoListDelegate draws the grip, the completion bar and the check box, and supplies the
 * editors. The dataset's signals keep the table in step the other way: a state change rebuilds it,
 * a move of the current row moves the selection, and changed values of the current row refresh
 * that row alone.
 */
#include "dbtodolist.h"

#include "core/clock.h"
#include "data/dataset.h"
#include "plannererrors.h"
#include "planneritem.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSpinBox>
#include <algorithm>

namespace {

// Applied by createEditor to both line editors.
constexpr int kTextLength = 255; // DESCRIPTION and DETAILS

// A column the dataset lacks gives a null QVariant, so the task gets an empty string, 0 or no date
// for that field rather than failing.
QVariant valueIn(const Dataset &ds, int row, const QString &column)
{
    const int c = ds.columnIndex(column);
    return c < 0 ? QVariant() : ds.valueAt(row, c);
}

// A null value becomes an invalid QDateTime, which setEditorData replaces by today at midnight
// when the date is edited.
QDateTime dateOf(const QVariant &v)
{
    return v.isNull() ? QDateTime() : v.toDateTime();
}

TTodoItem itemFrom(const std::function<QVariant(const QString &)> &value, const TTodoFields &f)
{
    TTodoItem item;
    item.key = value(f.key).toString();
    item.subject = value(f.subject).toString();
    item.notes = value(f.notes).toString();
    item.finished = todoformat::finishedFromText(value(f.finished).toString());
    item.completion = value(f.completion).toInt();
    item.creationDate = dateOf(value(f.creationDate));
    item.dueDate = dateOf(value(f.dueDate));
    item.completionDate = dateOf(value(f.completionDate));
    item.priority = value(f.priority).toInt();
    item.resource = value(f.resource);
    return item;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Model

void TTodoListModel::setItems(const QList<TTodoItem> &items)
{
    // Keys are compared in order: [a, b] against [a, b] updates row by row, while [b, a] or a
    // third task resets the model, which loses the view's current cell until rebuild sets it
    // again.
    bool sameTasks = items.size() == m_items.size();
    for (int i = 0; sameTasks && i < items.size(); ++i)
        sameTasks = items[i].key == m_items[i].key;
    if (!sameTasks) {
        beginResetModel();
        m_items = items;
        endResetModel();
        return;
    }
    // Same tasks in the same order: setItem signals only the rows whose values differ, so the view
    // is not reset.
    for (int i = 0; i < items.size(); ++i)
        setItem(i, items[i]);
}

void TTodoListModel::setItem(int row, const TTodoItem &item)
{
    // Out-of-range rows are ignored, which covers the -1 that followRowValues may pass for an
    // unknown key; an unchanged item signals nothing.
    if (row < 0 || row >= m_items.size() || m_items[row] == item)
        return;
    m_items[row] = item;
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

int TTodoListModel::rowOfKey(const QString &key) const
{
    // Linear search; the first row with the key wins, -1 when none has it.
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].key == key)
            return i;
    return -1;
}

int TTodoListModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invisible root has rows and columns.
    return parent.isValid() ? 0 : int(m_items.size());
}

int TTodoListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TTodoListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const TTodoItem &item = m_items[index.row()];
    // Display texts are formatted for reading; EditRole, below, gives the raw values that the
    // editors load and that setData compares against.
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case Subject:
            return item.subject;
        case Completion:
            return QStringLiteral("%1%").arg(item.completion);
        case DateAdded:
            return todoformat::dateText(item.creationDate);
        case DateFinished:
            return todoformat::dateText(item.completionDate);
        case FullDescription:
            return item.notes;
        default:
            return {};
        }
    }
    if (role == Qt::EditRole) {
        switch (index.column()) {
        case Subject:
            return item.subject;
        case Completion:
            return item.completion;
        case Finished:
            return item.finished;
        case DateAdded:
            return item.creationDate;
        case DateFinished:
            return item.completionDate;
        case FullDescription:
            return item.notes;
        default:
            return {};
        }
    }
    // Finished has no display text, only a check state, so the delegate draws a box alone.
    if (role == Qt::CheckStateRole && index.column() == Finished)
        return item.finished ? Qt::Checked : Qt::Unchecked;
    // Priority and due date have no column of their own and are shown here.
    if (role == Qt::ToolTipRole && index.column() == Subject)
        return QStringLiteral("Priority: %1\nDue: %2")
            .arg(todoformat::priorityText(item.priority), todoformat::dateText(item.dueDate));
    return {};
}

QVariant TTodoListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Subject:
        return QStringLiteral("Subject");
    case Completion:
        return QStringLiteral("Completion");
    case Finished:
        return QStringLiteral("Finished");
    case DateAdded:
        return QStringLiteral("Date Added");
    case DateFinished:
        return QStringLiteral("Date Finished");
    case FullDescription:
        return QStringLiteral("Full Description");
    default:
        return QString();
    }
}

Qt::ItemFlags TTodoListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Every cell may start a drag; the handle is neither editable nor checkable, and Finished is
    // checked rather than edited as text.
    const Qt::ItemFlags base = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    switch (index.column()) {
    case Handle:
        return base;
    case Finished:
        return base | Qt::ItemIsUserCheckable;
    default:
        return base | Qt::ItemIsEditable;
    }
}

bool TTodoListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // The model never changes its items here: it emits edited() and leaves the write to the
    // dataset, whose rebuild then brings the new value in. The handle column takes no data.
    if (!index.isValid() || index.row() >= m_items.size() || index.column() == Handle)
        return false;
    QVariant v = value;
    if (index.column() == Finished) {
        // A check state arrives as Qt::Checked (2) or Qt::Unchecked (0) and is turned into the
        // bool that EditRole holds.
        if (role == Qt::CheckStateRole)
            v = value.toInt() == Qt::Checked;
        else if (role != Qt::EditRole)
            return false;
    } else if (role != Qt::EditRole) {
        return false;
    }
    // An unchanged value reports success without writing, e.g. the same subject typed again.
    if (v == data(index, Qt::EditRole))
        return true;
    // Returns true even if the write is then refused; changeTasks rebuilds the table from the
    // dataset in that case.
    emit edited(m_items[index.row()].key, index.column(), v);
    return true;
}

QStringList TTodoListModel::mimeTypes() const
{
    return {QStringLiteral("text/plain")};
}

QMimeData *TTodoListModel::mimeData(const QModelIndexList &indexes) const
{
    // A task dragged elsewhere carries its subject.
    QStringList subjects;
    // Each row is taken once: with whole rows selected a row brings one index per column, and
    // should yield its subject only once.
    QList<int> rows;
    for (const QModelIndex &i : indexes)
        if (i.isValid() && !rows.contains(i.row())) {
            rows << i.row();
            subjects << m_items.at(i.row()).subject;
        }
    auto *mime = new QMimeData;
    // Several tasks give one subject per line.
    mime->setText(subjects.join(QLatin1Char('\n')));
    return mime;
}

// ---------------------------------------------------------------------------------------------
// Delegate

void TTodoListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    // initStyleOption fills in text and check state from the model; the custom columns clear the
    // text and draw their own content over the item background.
    initStyleOption(&opt, index);
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();

    switch (index.column()) {
    case TTodoListModel::Handle: {
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        // A grip of dots to take hold of the task by.
        painter->save();
        painter->setPen(Qt::NoPen);
        painter->setBrush(option.palette.color(QPalette::Mid));
        const QPoint c = option.rect.center();
        // Two columns of three dots, 4 px apart each way, centred on the cell.
        for (int dy = -4; dy <= 4; dy += 4)
            for (int dx = -2; dx <= 2; dx += 4)
                painter->drawEllipse(QPoint(c.x() + dx, c.y() + dy), 1, 1);
        painter->restore();
        return;
    }
    case TTodoListModel::Completion: {
        // Clamped so that a stored value outside 0..100 still draws within the bar.
        const int percent = std::clamp(index.data(Qt::EditRole).toInt(), 0, 100);
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        const QRect bar = option.rect.adjusted(3, 3, -3, -3);
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->setBrush(option.palette.color(QPalette::Base));
        painter->drawRect(bar.adjusted(0, 0, -1, -1));
        QRect filled = bar.adjusted(1, 1, -1, -1);
        // Integer arithmetic: a 90 px cell gives an 84 px bar and 82 px inside its border, so 37 %
        // fills 82 * 37 / 100 = 30 px.
        filled.setWidth(filled.width() * percent / 100);
        painter->fillRect(filled, todoformat::completionColor(percent));
        painter->setPen(option.palette.color(QPalette::Text));
        painter->drawText(bar, Qt::AlignCenter, QStringLiteral("%1%").arg(percent));
        painter->restore();
        return;
    }
    case TTodoListModel::Finished: {
        const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        // The item's own indicator is switched off so that the box is drawn once, centred, rather
        // than at the item's left.
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        QStyleOptionButton box;
        // Only the enabled state is taken from the item, so hover and selection leave the box as
        // it is.
        box.state = option.state & QStyle::State_Enabled;
        box.state |= checked ? QStyle::State_On : QStyle::State_Off;
        const QSize size(style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget),
                         style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, widget));
        box.rect = QRect(option.rect.center() - QPoint(size.width() / 2, size.height() / 2), size);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
        return;
    }
    default:
        QStyledItemDelegate::paint(painter, option, index);
    }
}

QWidget *TTodoListDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    switch (index.column()) {
    case TTodoListModel::Subject:
    case TTodoListModel::FullDescription: {
        auto *edit = new QLineEdit(parent);
        // Subject and full description are both limited to kTextLength characters.
        edit->setMaxLength(kTextLength);
        edit->setFrame(false);
        return edit;
    }
    case TTodoListModel::Completion: {
        auto *spin = new QSpinBox(parent);
        spin->setRange(0, 100);
        spin->setSuffix(QStringLiteral("%"));
        spin->setFrame(false);
        return spin;
    }
    case TTodoListModel::DateAdded:
    case TTodoListModel::DateFinished: {
        auto *picker = new QDateTimeEdit(parent);
        // Only the date is shown and chosen; setModelData puts the old time of day back.
        picker->setDisplayFormat(QStringLiteral("M/d/yyyy"));
        picker->setCalendarPopup(true);
        picker->setFrame(false);
        return picker;
    }
    default:
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
}

void TTodoListDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // Dispatches on the editor's type, matching what createEditor made for the column.
    const QVariant v = index.data(Qt::EditRole);
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        edit->setText(v.toString());
    else if (auto *spin = qobject_cast<QSpinBox *>(editor))
        spin->setValue(v.toInt());
    else if (auto *picker = qobject_cast<QDateTimeEdit *>(editor)) {
        const QDateTime date = v.toDateTime();
        // A task with no date opens the picker on today at midnight, by the program's clock.
        picker->setDateTime(date.isValid() ? date : QDateTime(Clock::today(), QTime(0, 0)));
    } else
        QStyledItemDelegate::setEditorData(editor, index);
}

void TTodoListDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        model->setData(index, edit->text());
    else if (auto *spin = qobject_cast<QSpinBox *>(editor)) {
        // interpretText takes in a number typed but not yet confirmed, so it is not lost when the
        // editor closes.
        spin->interpretText();
        model->setData(index, spin->value());
    } else if (auto *picker = qobject_cast<QDateTimeEdit *>(editor)) {
        // The picker chooses a day; the time of day the task had stays.
        const QDateTime old = index.data(Qt::EditRole).toDateTime();
        // A task at 14:30 moved to another day keeps 14:30; one without a date gets midnight.
        model->setData(index, QDateTime(picker->date(), old.isValid() ? old.time() : QTime(0, 0)));
    } else
        QStyledItemDelegate::setModelData(editor, model, index);
}

bool TTodoListDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                    const QModelIndex &index)
{
    // Other columns behave as the base delegate does.
    if (index.column() != TTodoListModel::Finished)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    // A click anywhere in the cell, or the space bar, toggles the box.
    bool toggle = false;
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        toggle = mouse->button() == Qt::LeftButton && option.rect.contains(mouse->position().toPoint());
    } else if (event->type() == QEvent::KeyPress) {
        toggle = static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space;
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        // Claiming the double click keeps the view's DoubleClicked trigger from opening an editor
        // on this column.
        return true;
    }
    if (!toggle)
        return false;
    // Toggles through setData, so the change goes out as edited() and is written to the dataset
    // like any other edit.
    return model->setData(index, !index.data(Qt::EditRole).toBool(), Qt::EditRole);
}

// ---------------------------------------------------------------------------------------------
// The list

TDBTodoList::TDBTodoList(QWidget *parent) : QTableView(parent), m_model(new TTodoListModel(this))
{
    setModel(m_model);
    setItemDelegate(new TTodoListDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // One whole row at a time is selected; selectedKey reads the current row's key.
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A click on a cell edits it (see mouseReleaseEvent); moving the current cell does not.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setDragEnabled(true);
    // Tasks can be dragged out, as their subject text, but nothing is dropped in.
    setDragDropMode(QAbstractItemView::DragOnly);
    verticalHeader()->hide();
    QHeaderView *header = horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    // The handle column keeps its 16 px; the last column stretches to fill the rest.
    header->setSectionResizeMode(TTodoListModel::Handle, QHeaderView::Fixed);
    header->resizeSection(TTodoListModel::Handle, 16);
    header->resizeSection(TTodoListModel::Subject, 220);
    header->resizeSection(TTodoListModel::Completion, 90);
    header->resizeSection(TTodoListModel::Finished, 60);
    header->resizeSection(TTodoListModel::DateAdded, 100);
    header->resizeSection(TTodoListModel::DateFinished, 105);
    header->setStretchLastSection(true);

    connect(m_model, &TTodoListModel::edited, this, [this](const QString &key, int column, const QVariant &value) {
        // Every edit made through the model is written to the dataset here; a failure thrown by
        // the write goes to plannererrors::guarded rather than out of the slot.
        plannererrors::guarded([&] { writeColumn(key, column, value); });
    });
}

void TDBTodoList::setDataSource(Dataset *tasks)
{
    // Drops every connection from the former dataset to this list, so its signals no longer reach
    // it.
    if (m_tasks)
        disconnect(m_tasks, nullptr, this, nullptr);
    m_tasks = tasks;
    // Remembered so that datasetStateChanged rebuilds only on a change between active and
    // inactive.
    m_wasActive = tasks && tasks->isActive();
    if (tasks) {
        connect(tasks, &Dataset::stateChanged, this, &TDBTodoList::datasetStateChanged);
        connect(tasks, &Dataset::currentRowChanged, this, &TDBTodoList::followCurrentRow);
        connect(tasks, &Dataset::rowChanged, this, &TDBTodoList::followRowValues);
        // An edit typed into a task belongs to the tasks of the master row it was begun on: it is
        // written before that row is left.
        if (Dataset *master = tasks->master())
            master->on(Dataset::Event::BeforeScroll, [list = QPointer<TDBTodoList>(this)](Dataset &) {
                // If the list has been destroyed, the QPointer is null and the hook does nothing.
                if (list)
                    list->commitOpenEditor();
            });
    }
    rebuild();
}

// Runs a change to the dataset with m_changing raised, so rebuild and the followers of the
// dataset's signals stay quiet while it moves rows and edits. Nested calls count up; only the
// outermost end carries out a rebuild asked for meanwhile.
template <typename Change> void TDBTodoList::changeTasks(Change &&change)
{
    struct Scope {
        TDBTodoList &list;
        explicit Scope(TDBTodoList &l) : list(l) { ++list.m_changing; }
        ~Scope()
        {
            // Runs also while an exception propagates, so a failed write still leaves the table
            // rebuilt from the dataset; guarded keeps a failing rebuild from throwing out of the
            // destructor.
            if (--list.m_changing == 0 && list.m_rebuildPending)
                plannererrors::guarded([this] { list.rebuild(); });
        }
    } scope(*this);
    Dataset &tasks = *m_tasks;
    try {
        change(tasks);
    } catch (...) {
        // A refused write leaves the dataset as it was.
        if (tasks.isEditing())
            tasks.cancel();
        // The change may have moved or touched rows before it failed, so the table is read again.
        m_rebuildPending = true;
        throw;
    }
}

void TDBTodoList::rebuild()
{
    // Inside changeTasks the rebuild is only noted; the scope end carries it out.
    if (m_changing > 0) {
        m_rebuildPending = true;
        return;
    }
    m_rebuildPending = false;
    QList<TTodoItem> items;
    if (m_tasks && m_tasks->isActive()) {
        Dataset &tasks = *m_tasks;
        // Fetches every row before and after the loaded ones, so the table shows all the dataset's
        // tasks; each loop stops once nothing more can be fetched or a fetch brings no rows.
        while (tasks.canFetchBefore() && tasks.fetchBefore() > 0) {
        }
        while (tasks.canFetchMore() && tasks.fetchMore() > 0) {
        }
        for (int row = 0; row < tasks.rowCount(); ++row) {
            // A row still being inserted is left out until it is posted.
            if (row == tasks.currentRow() && tasks.state() == Dataset::State::Insert)
                continue;
            items << itemFrom([&](const QString &c) { return valueIn(tasks, row, c); }, m_fields);
        }
    }
    // Key and column are taken before setItems, which may reset the model and lose the current
    // index.
    const QString selected = selectedKey();
    const int column = currentIndex().isValid() ? currentIndex().column() : int(TTodoListModel::Subject);
    m_model->setItems(items);
    int row = m_model->rowOfKey(selected);
    // When the selected task is gone, or none was selected, the dataset's current row is selected
    // instead.
    if (row < 0 && m_tasks && m_tasks->isActive() && m_tasks->hasCurrentRow())
        row = m_model->rowOfKey(valueIn(*m_tasks, m_tasks->currentRow(), m_fields.key).toString());
    // An open editor keeps its cell: moving the current index while editing would close it.
    if (row >= 0 && state() != EditingState)
        setCurrentIndex(m_model->index(row, column));
}

TTodoItem TDBTodoList::readItem() const
{
    // Reads the dataset's current record, not a row by number, so it suits the current row only.
    return itemFrom([this](const QString &c) { return m_tasks->value(c); }, m_fields);
}

void TDBTodoList::writeItem(const TTodoItem &item)
{
    // Inserts a row, gives subject, finished and completion neutral values, then sets every field
    // from the task and posts; a throw anywhere cancels the insert in changeTasks.
    changeTasks([&](Dataset &tasks) {
        tasks.insert();
        tasks.setValue(m_fields.subject, QString());
        tasks.setValue(m_fields.finished, todoformat::finishedToText(false));
        tasks.setValue(m_fields.completion, 0);
        tasks.setValue(m_fields.key, item.key);
        tasks.setValue(m_fields.subject, item.subject);
        tasks.setValue(m_fields.notes, item.notes);
        tasks.setValue(m_fields.priority, item.priority);
        tasks.setValue(m_fields.creationDate, item.creationDate);
        tasks.setValue(m_fields.dueDate, item.dueDate);
        tasks.setValue(m_fields.completionDate, item.completionDate);
        tasks.setValue(m_fields.finished, todoformat::finishedToText(item.finished));
        tasks.setValue(m_fields.completion, item.completion);
        // The list has no resource of its own to give: the dataset's rule stamps the owner.
        tasks.setValue(m_fields.resource, QString());
        tasks.post();
    });
}

void TDBTodoList::writeColumn(const QString &key, int column, const QVariant &value)
{
    // Without an active dataset the edit is dropped and the table keeps showing the old value.
    if (!m_tasks || !m_tasks->isActive())
        return;
    QString field;
    QVariant stored = value;
    switch (column) {
    case TTodoListModel::Subject:
        field = m_fields.subject;
        break;
    case TTodoListModel::FullDescription:
        field = m_fields.notes;
        break;
    case TTodoListModel::Completion:
        field = m_fields.completion;
        // Clamped here as well, for values that reach setData by another way than the spin box.
        stored = std::clamp(value.toInt(), 0, 100);
        break;
    case TTodoListModel::Finished:
        field = m_fields.finished;
        stored = todoformat::finishedToText(value.toBool());
        break;
    case TTodoListModel::DateAdded:
        field = m_fields.creationDate;
        break;
    case TTodoListModel::DateFinished:
        field = m_fields.completionDate;
        break;
    // The handle, or any other column, writes nothing.
    default:
        return;
    }
    changeTasks([&](Dataset &tasks) {
        // A task that is no longer among the dataset's rows (deleted meanwhile) is not written.
        if (!tasks.locate(m_fields.key, key)) {
            m_rebuildPending = true;
            return;
        }
        // Edited and posted at once; m_rebuildPending then makes the model read the value back
        // when changeTasks ends.
        tasks.edit();
        tasks.setValue(field, stored);
        tasks.post();
        m_rebuildPending = true;
    });
}

void TDBTodoList::newItem()
{
    if (!m_tasks || !m_tasks->isActive())
        return;
    // An open editor is written first, so its value goes to the task it was begun on before the
    // dataset moves to the new row.
    commitOpenEditor();
    TTodoItem item;
    item.key = TPlannerItem::newKey();
    item.creationDate = Clock::now();
    // Due one day after creation: a task made at 09:00 is due at 09:00 the next day, and its
    // completion date starts out the same.
    item.dueDate = item.creationDate.addDays(1);
    item.completionDate = item.dueDate;
    writeItem(item);
    // writeItem asks for no rebuild of its own, so the table is rebuilt here, then the new task's
    // subject is made current and opened for typing.
    rebuild();
    const int row = m_model->rowOfKey(item.key);
    // If the new key did not come in with the rebuild, nothing is selected or edited.
    if (row < 0)
        return;
    const QModelIndex subject = m_model->index(row, TTodoListModel::Subject);
    setCurrentIndex(subject);
    edit(subject);
}

void TDBTodoList::deleteSelected()
{
    const QString key = selectedKey();
    if (key.isEmpty() || !m_tasks || !m_tasks->isActive())
        return;
    // An open editor is closed without writing, since its task is about to go.
    if (state() == EditingState)
        QTableView::closeEditor(indexWidget(currentIndex()), QAbstractItemDelegate::RevertModelCache);
    changeTasks([&](Dataset &tasks) {
        // A task already gone is skipped; the table is rebuilt either way.
        if (tasks.locate(m_fields.key, key))
            tasks.deleteRow();
        m_rebuildPending = true;
    });
}

void TDBTodoList::commitOpenEditor()
{
    if (state() != EditingState)
        return;
    QWidget *editor = indexWidget(currentIndex());
    if (!editor)
        return;
    // Writes the editor's value through setModelData, which ends in edited(), then closes it. The
    // base closeEditor is called directly, so this close does not move on to the next column.
    commitData(editor);
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
}

QString TDBTodoList::selectedKey() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? m_model->item(current.row()).key : QString();
}

void TDBTodoList::selectKey(const QString &key)
{
    const int row = m_model->rowOfKey(key);
    // Does nothing for an unknown key or while a cell is being edited, so an edit in progress is
    // not closed by the dataset moving.
    if (row < 0 || state() == EditingState)
        return;
    // The current column is kept; Subject when there was no current cell.
    const int column = currentIndex().isValid() ? currentIndex().column() : int(TTodoListModel::Subject);
    setCurrentIndex(m_model->index(row, column));
}

void TDBTodoList::keyPressEvent(QKeyEvent *event)
{
    // Insert and Delete act only while no cell is edited; during editing the keys go to the
    // editor.
    if (state() != EditingState) {
        if (event->key() == Qt::Key_Insert) {
            plannererrors::guarded([this] { newItem(); });
            return;
        }
        if (event->key() == Qt::Key_Delete) {
            plannererrors::guarded([this] { deleteSelected(); });
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void TDBTodoList::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class runs first and settles the current index; a left click released on the
    // editable cell that is now current opens its editor. Finished is not editable and toggles in
    // editorEvent instead.
    QTableView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || state() == EditingState)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && index == currentIndex() && (m_model->flags(index) & Qt::ItemIsEditable))
        edit(index);
}

void TDBTodoList::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The cell that was being edited.
    const QModelIndex at = currentIndex();
    QTableView::closeEditor(editor, hint);
    // An edit ended with Enter moves on to the next column, as Tab does.
    if (hint == QAbstractItemDelegate::SubmitModelCache && at.isValid() &&
        at.column() + 1 < TTodoListModel::ColumnCount && at.row() < m_model->rowCount())
        setCurrentIndex(m_model->index(at.row(), at.column() + 1));
}

void TDBTodoList::datasetStateChanged()
{
    const bool active = m_tasks && m_tasks->isActive();
    // Changes that leave the dataset as active or inactive as before rebuild nothing.
    if (active == m_wasActive)
        return;
    m_wasActive = active;
    rebuild();
}

void TDBTodoList::followCurrentRow()
{
    // Ignored while this list changes the dataset itself, since its own locate calls move the
    // current row, and while a row is being inserted, which the table does not show.
    if (m_changing > 0 || !m_tasks || !m_tasks->hasCurrentRow() || m_tasks->state() == Dataset::State::Insert)
        return;
    selectKey(m_tasks->value(m_fields.key).toString());
}

void TDBTodoList::followRowValues(int row)
{
    // Only the current row can be read, through readItem, and nothing is read while it is being
    // edited.
    if (m_changing > 0 || !m_tasks || row != m_tasks->currentRow() || m_tasks->isEditing())
        return;
    const TTodoItem item = readItem();
    // A key not in the table gives row -1, which setItem ignores.
    m_model->setItem(m_model->rowOfKey(item.key), item);
}
