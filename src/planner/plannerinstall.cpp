/*
 * Wires the day planner into the main window: it creates the planner panel, binds the Planner
 * menu's resource and print operations to the panel's handlers, and sets the window hooks that
 * load and save planner options and open the contacts, events and tasks datasets.
 */
#include "plannerinstall.h"

#include "app/exceptionhandler.h"
#include "data/datalinker.h"
#include "frmdayplanner.h"
#include "main/docksite.h"
#include "main/mainwindow.h"
#include "planner/widgets/plannererrors.h"

TDFrmDayPlanner *installPlanner(TMainInterface &window, TDataAcc &data)
{
    // Errors raised inside the planner widgets are reported through the application's exception
    // handler, as the current exception.
    plannererrors::setReporter([] { QBExceptionHandler::showCurrentException(); });

    auto *planner = new TDFrmDayPlanner(data);
    window.aqDayPlanner->setContent(planner);

    window.ResourceNew->setOperation([planner] { planner->NewClick(); });
    window.ResourceEdit->setOperation([planner] { planner->Button2Click(); });
    window.ResourceDelete->setOperation([planner] { planner->Button3Click(); });
    TMainInterface *w = &window;
    // The planner panel is shown before printing, so the view that printActiveView picks is the
    // one the user sees.
    window.PlannerPrint->setOperation([w, planner] {
        w->showPanel(w->aqDayPlanner);
        planner->printActiveView();
    });

    TMainInterfaceHooks &hooks = window.hooks();
    hooks.loadPlannerOptions = [planner] { planner->LoadDayPlannerOptions(); };
    hooks.savePlannerOptions = [planner] { planner->SaveDayPlannerOptions(); };
    // The hook captures data by reference, so data must outlive the window's hooks; only inactive
    // datasets are opened, so repeated calls do not reopen them.
    hooks.openPlannerDatasets = [&data] {
        for (Dataset *ds : {&data.ContactsTable, &data.EventsTable, &data.TasksTable})
            if (!ds->isActive())
                ds->open();
    };
    return planner;
}
