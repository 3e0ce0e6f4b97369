/*
 * Creates the document store and the manager panel, puts the manager into its panel and wires the
 * client panel's document buttons to the store.
 */
#include "documentsinstall.h"

#include "clients/frmclientmain.h"
#include "documentstore.h"
#include "frmdocumentmanager.h"
#include "main/command.h"
#include "main/docksite.h"
#include "main/mainwindow.h"

TDocumentViews installDocuments(TMainInterface &main, TDataAcc &data)
{
    // The main window is both the store's parent and the parent of its dialogs.
    auto *store = new TDocumentStore(data, &main, &main);
    auto *manager = new TDFrmDocumentManager(data, *store);
    main.aqDocumentManager->setContent(manager);
    // The buttons are wired only when the client panel's content is a TDFrmClientMain.
    if (auto *clientPanel = qobject_cast<TDFrmClientMain *>(main.aqClientMain->content())) {
        clientPanel->DocumentView->setOperation([store] { store->view(); });
        clientPanel->DocumentSaveAs->setOperation([store] { store->saveAs(); });
        clientPanel->DocumentDelete->setOperation([store] { store->remove(); });
    }
    return {store, manager};
}
