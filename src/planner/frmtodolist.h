#pragma once

#include <QWidget>

class QLabel;
class TDataAcc;
class TDBTodoList;
class TResourceBar;

// The "ToDoList" panel: the tasks of the current resource in a to-do list bound to TasksTable,
// with the resource spinner above it. The list is rebuilt whenever the current resource changes,
// wherever it was changed, so that it never shows (and never writes to) another resource's tasks.
class TDFrmToDoList : public QWidget {
    Q_OBJECT

public:
    static const QString hintText; // "Press INS to create an item, DEL to delete."

    explicit TDFrmToDoList(TDataAcc &data, QWidget *parent = nullptr);

    // Re-reads the tasks and rebuilds the list (the main window's first show).
    void refreshTasks();

    // Handlers of the resource spinner: previous and next resource, then the list is rebuilt.
    void JvSpinButton1TopClick();
    void JvSpinButton1BottomClick();

    TDBTodoList *DBTodoList1 = nullptr;
    TResourceBar *ResourceBar = nullptr;
    QLabel *Hint = nullptr;

private:
    void resourceChanged();

    TDataAcc &m_data;
};
