/*
 * Builds the to-do panel: a hint label, a resource spinner bound to ResList and a task list bound
 * to TasksTable through a column mapping. Spinner clicks move the current resource and rebuild the
 * list at once, while a change of the current resource from anywhere schedules a deferred rebuild
 * through the session. refreshTasks re-reads the table before rebuilding.
 */
#include "frmtodolist.h"

#include "currentresource.h"
#include "data/datalinker.h"
#include "main/useroperation.h"
#include "planner/widgets/dbtodolist.h"
#include "resourcebar.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

const QString TDFrmToDoList::hintText = QStringLiteral("Press INS to create an item, DEL to delete.");

TDFrmToDoList::TDFrmToDoList(TDataAcc &data, QWidget *parent) : QWidget(parent), m_data(data)
{
    setObjectName(QStringLiteral("TDFrmToDoList"));
    auto *layout = new QVBoxLayout(this);
    Hint = new QLabel(hintText);
    layout->addWidget(Hint);
    ResourceBar = new TResourceBar(data.ResList);
    layout->addWidget(ResourceBar);

    DBTodoList1 = new TDBTodoList;
    DBTodoList1->setObjectName(QStringLiteral("DBTodoList1"));
    // The mapping names the TasksTable columns the list reads and writes for each task property; a
    // renamed column must be changed here as well.
    TTodoFields fields;
    fields.key = QStringLiteral("RECORDID");
    fields.subject = QStringLiteral("DESCRIPTION");
    fields.notes = QStringLiteral("DETAILS");
    fields.finished = QStringLiteral("COMPLETE");
    fields.completion = QStringLiteral("COMPLETION");
    fields.creationDate = QStringLiteral("CREATEDON");
    fields.dueDate = QStringLiteral("DUEDATE");
    fields.completionDate = QStringLiteral("COMPLETEDON");
    fields.priority = QStringLiteral("PRIORITY");
    fields.resource = QStringLiteral("RESOURCEID");
    DBTodoList1->setFields(fields);
    DBTodoList1->setDataSource(&data.TasksTable);
    layout->addWidget(DBTodoList1, 1);

    connect(ResourceBar, &TResourceBar::topClicked, this,
            [this] { runUserOperation([this] { JvSpinButton1TopClick(); }); });
    connect(ResourceBar, &TResourceBar::bottomClicked, this,
            [this] { runUserOperation([this] { JvSpinButton1BottomClick(); }); });
    // Listening to the bar's current resource catches changes made outside this spinner, which the
    // click handlers below do not see.
    connect(ResourceBar->currentResource(), &TCurrentResource::changed, this, &TDFrmToDoList::resourceChanged);
}

void TDFrmToDoList::resourceChanged()
{
    // The tasks follow the resource when the move that changed it is complete: rebuild then.
    m_data.session().defer(QStringLiteral("TDFrmToDoList.rebuild"), [list = QPointer<TDBTodoList>(DBTodoList1)] {
        // The QPointer becomes null if the list is destroyed before the deferred call runs, and
        // the rebuild is then skipped.
        if (list)
            list->rebuild();
    });
}

void TDFrmToDoList::refreshTasks()
{
    // The table is re-read only when it is open and not in an edit; otherwise the list is rebuilt
    // from the rows the table already holds.
    if (m_data.TasksTable.isActive() && !m_data.TasksTable.isEditing())
        m_data.TasksTable.refresh();
    DBTodoList1->rebuild();
}

void TDFrmToDoList::JvSpinButton1TopClick()
{
    TResourceBar::previousResource(m_data.ResList);
    // The list is rebuilt at once here, without waiting for any deferred rebuild.
    DBTodoList1->rebuild();
}

void TDFrmToDoList::JvSpinButton1BottomClick()
{
    TResourceBar::nextResource(m_data.ResList);
    DBTodoList1->rebuild();
}
