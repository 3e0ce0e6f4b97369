#pragma once

#include "todoitem.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

class Dataset;

// Which dataset column holds each property of an item.
struct TTodoFields {
    QString key = QStringLiteral("RECORDID");
    QString subject = QStringLiteral("DESCRIPTION");
    QString notes = QStringLiteral("DETAILS");
    QString finished = QStringLiteral("COMPLETE");
    QString completion = QStringLiteral("COMPLETION");
    QString creationDate = QStringLiteral("CREATEDON");
    QString dueDate = QStringLiteral("DUEDATE");
    QString completionDate = QStringLiteral("COMPLETEDON");
    QString priority = QStringLiteral("PRIORITY");
    QString resource = QStringLiteral("RESOURCEID");
};

// The items of a to-do list as a table: a handle, subject, completion bar, finished box, date
// added, date finished and the full description. Editing a cell does not change the item: it is
// reported through `edited`, and the item changes when its row is read again.
class TTodoListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Handle, Subject, Completion, Finished, DateAdded, DateFinished, FullDescription, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    // Replaces the items. When the same tasks come back in the same order only their values are
    // renewed, so that the view keeps its current cell and open editor.
    void setItems(const QList<TTodoItem> &items);
    const QList<TTodoItem> &items() const { return m_items; }
    const TTodoItem &item(int row) const { return m_items.at(row); }
    void setItem(int row, const TTodoItem &item);
    int rowOfKey(const QString &key) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;

signals:
    void edited(const QString &key, int column, const QVariant &value);

private:
    QList<TTodoItem> m_items;
};

// Paints the handle, the percentage bar and the centred finished box, and edits subject and notes
// as text, completion as a number and the dates with a date picker.
class TTodoListDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
};

// A to-do list bound to a dataset of tasks. It holds one item per row of the dataset, read when
// the list is rebuilt; every change made in the list is written to the dataset at once: a new
// item with every column, an edit with the one column changed, a delete without a question.
//
// The list is rebuilt when the dataset opens or closes (so after each post, which re-opens it),
// and whenever its owner calls rebuild(). It follows the dataset's current row and the values of
// that row.
class TDBTodoList : public QTableView {
    Q_OBJECT

public:
    explicit TDBTodoList(QWidget *parent = nullptr);

    void setDataSource(Dataset *tasks);
    Dataset *dataSource() const { return m_tasks; }
    void setFields(const TTodoFields &fields) { m_fields = fields; }
    const TTodoFields &fields() const { return m_fields; }
    TTodoListModel *listModel() const { return m_model; }

    // Empties the list and reads one item per row of the dataset, in the dataset's order.
    void rebuild();
    // Insert: a new task created now, due in a day, written and posted; its subject opens for typing.
    void newItem();
    // Delete: the selected task's row goes at once.
    void deleteSelected();
    // Writes an open cell editor's value now (before the tasks it belongs to are left).
    void commitOpenEditor();

    // A cell editor is open.
    bool isEditing() const { return state() == EditingState; }
    QString selectedKey() const;
    void selectKey(const QString &key);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    TTodoItem readItem() const;
    void writeItem(const TTodoItem &item);
    void writeColumn(const QString &key, int column, const QVariant &value);
    // Runs a change of the dataset; the rebuilds its re-opening causes come as one, at the end.
    template <typename Change> void changeTasks(Change &&change);
    void datasetStateChanged();
    void followCurrentRow();
    void followRowValues(int row);

    TTodoListModel *m_model;
    QPointer<Dataset> m_tasks;
    TTodoFields m_fields;
    bool m_wasActive = false;
    int m_changing = 0;
    bool m_rebuildPending = false;
};
