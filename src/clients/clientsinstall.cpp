#include "clientsinstall.h"

#include "clientsort.h"
#include "data/datalinker.h"
#include "frmadvsearch.h"
#include "frmclientlist.h"
#include "frmclientmain.h"
#include "frmconflict.h"
#include "frmincrementalsearch.h"
#include "frmsimplesearch.h"
#include "main/commandset.h"
#include "main/docksite.h"
#include "main/mainwindow.h"
#include "main/skinengine.h"
#include "newclient.h"

namespace {

// Search mode, no criterion, applied: every client of the current profile again.
void resetClientSearch(Dataset &client)
{
    client.enterSearch();
    client.clearCriteria();
    client.post();
}

} // namespace

void installClients(TMainInterface &main, TDataAcc &data)
{
    auto *sort = new TClientSort(data.Client, &main);
    auto *list = new TDFrmClientList(data, *sort);
    main.aqClientMain->setContent(new TDFrmClientMain(main, data));
    main.aqClientList->setContent(list);
    main.aqIncrementalSearch->setContent(new TDFrmIncrementalSearch(main, data, *sort));
    main.aqSimpleSearch->setContent(new TDfrmSimpleSearch(data));
    main.aqAdvancedSearch->setContent(new TDFrmAdvSearch(data));
    main.aqConflictChecker->setContent(new TDFrmConflict(data));
    // The client list's search strip keeps the unskinned look.
    main.skins().keepUnskinned(list->SearchStrip);

    TDockPanel *incremental = main.aqIncrementalSearch;
    QObject::connect(sort, &TClientSort::sortFieldChanged, incremental, [incremental](const ClientSortField &field) {
        incremental->setWindowTitle(QStringLiteral("Incremental Search ") + field.sortName);
    });
    // Applied at first show with the stored index, and by the configuration's sort list; the index
    // is saved at close.
    main.hooks().applyClientSort = [&main, sort](int index) {
        sort->apply(index);
        main.setClientSortField(sort->index());
    };

    auto *editor = new TClientManage(data.Client, &main);
    TCommandSet &c = main.commands();
    c.AcClient_New->setOperation([&data, editor] {
        data.Client.insert();
        editor->execute();
    });
    c.AcClient_Edit->setOperation([&data, editor] {
        data.Client.edit();
        editor->execute();
    });
    c.AcClient_Reset->setOperation([&data] { resetClientSearch(data.Client); });
}
