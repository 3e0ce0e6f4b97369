/*
 * Makes the one administration dialog as a child of the main window, sets the admin command to
 * open it, and finds it again by object name.
 */
#include "admininstall.h"

#include "backuprestore.h"
#include "main/commandset.h"
#include "main/mainwindow.h"

void installAdmin(TMainInterface &main, TDataAcc &data)
{
    auto *panel = new TAdminPanel(data, &main);
    main.commands().AcAdmin->setOperation([panel] { panel->Open(); });
}

TAdminPanel *adminPanel(TMainInterface &main)
{
    return main.findChild<TAdminPanel *>(QStringLiteral("AdminPanel"), Qt::FindDirectChildrenOnly);
}
