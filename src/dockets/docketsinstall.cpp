/*
 * Builds the docket editor, the time and disbursement dialogs and their command object as children
 * of the main window. It then points each docket, time and disbursement action of the window's
 * command set at the matching TDocketCommands method, and places the quick timer in its dock
 * panel.
 */
#include "docketsinstall.h"

#include "data/datalinker.h"
#include "dockedit.h"
#include "docketcommands.h"
#include "frmquicktimer.h"
#include "main/commandset.h"
#include "main/docksite.h"
#include "main/mainwindow.h"
#include "newdis.h"
#include "timeentry.h"

void installDockets(TMainInterface &window, TDataAcc &data)
{
    // The dialogs live as long as the window.
    auto *docketEditor = new Tdockeditor(data, &window);
    auto *timeEntry = new TNewTime(data, &window);
    auto *disbursement = new TNewDist(data, &window);
    auto *commands = new TDocketCommands(data, *docketEditor, *timeEntry, *disbursement, &window);

    TCommandSet &c = window.commands();
    c.AcDocket_New->setOperation([commands] { commands->docketNew(); });
    c.AcDocket_Edit->setOperation([commands] { commands->docketEdit(); });
    c.AcDocket_Close->setOperation([commands] { commands->docketClose(); });
    c.AcTime_New->setOperation([commands] { commands->timeNew(); });
    c.AcTime_Edit->setOperation([commands] { commands->timeEdit(); });
    c.AcDisbursement_New->setOperation([commands] { commands->disbursementNew(); });
    c.AcDisbursement_Edit->setOperation([commands] { commands->disbursementEdit(); });

    // The timer's panel: its caption follows the elapsed time once the timer has been used.
    auto *timer = new TDFrmQuickTimer(data);
    TDockPanel *panel = window.aqQuickTimer;
    panel->setContent(timer);
    QObject::connect(timer, &TDFrmQuickTimer::captionChanged, panel, &QWidget::setWindowTitle);
    // The constructor showed the elapsed time before this connection existed, so that first
    // caption signal never reached the panel; one tick here sends it. A timer that was never
    // started keeps the panel's own title.
    if (timer->state().startMoment().isValid())
        timer->tick();
}
