/*
 * Creates the contacts and to-do views over the shared data access and hands each to its dock
 * panel. It also ties the to-do list to its panel's visibility and to the window's task-refresh
 * hook.
 */
#include "contactsinstall.h"

#include "data/dataset.h"
#include "frmcontacts.h"
#include "frmtodolist.h"
#include "main/docksite.h"
#include "main/mainwindow.h"
#include "planner/widgets/dbtodolist.h"

TContactsPanels installContacts(TMainInterface &window, TDataAcc &data)
{
    TContactsPanels panels;
    panels.contacts = new TDFrmContacts(data);
    window.aqContacts->setContent(panels.contacts);
    panels.toDoList = new TDFrmToDoList(data);
    window.aqToDoList->setContent(panels.toDoList);

    TDFrmToDoList *toDoList = panels.toDoList;
    // Only becoming visible triggers a rebuild; hiding the panel does nothing.
    QObject::connect(window.aqToDoList, &TDockPanel::visibilityChanged, toDoList, [toDoList](bool visible) {
        if (visible)
            toDoList->DBTodoList1->rebuild();
    });
    window.hooks().refreshTasks = [toDoList] { toDoList->refreshTasks(); };
    return panels;
}
