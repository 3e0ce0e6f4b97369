#include "startup.h"

#include "aboutbox.h"
#include "clients/clientsinstall.h"
#include "billing/summaryinstall.h"
#include "admin/admininstall.h"
#include "admin/configurationinstall.h"
#include "core/applife.h"
#include "core/singletons.h"
#include "data/datalinker.h"
#include "data/ui/confirmdeletiontypeyes.h"
#include "data/ui/connectbox.h"
#include "data/ui/loginprompt.h"
#include "billing/reportsinstall.h"
#include "dockets/docketsinstall.h"
#include "documents/documentsinstall.h"
#include "gettingstarted.h"
#include "main/mainwindow.h"
#include "planner/contactsinstall.h"
#include "planner/plannerinstall.h"

#include <QApplication>
#include <memory>

namespace {

// The main window's hooks into the parts of the program that own those steps.
TMainInterfaceHooks mainInterfaceHooks()
{
    TMainInterfaceHooks hooks;
    hooks.databaseRoles = [] { return Singletons::get<TDataAcc>().GetRoles(); };
    return hooks;
}

template <typename T> T *registered(T *object)
{
    Singletons::add(object);
    return object;
}

} // namespace

int runBrindlemark(const StartupOptions &options)
{
    const auto trace = [&options](const QString &step) {
        if (options.trace)
            options.trace(step);
    };

    // 1. Application object (created by the caller), flags and title.
    AppLife::reset();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Brindlemark 2006"));

    // 2-3. Splash, and the wait until its timer has fired; the wait runs even if showing failed.
    {
        TSplashScreen splash(options.splashMinimumMs);
        try {
            splash.show();
            splash.repaint();
            trace(QStringLiteral("TSplashScreen"));
        } catch (...) {
        }
        splash.waitUntilClosable();
    }
    trace(QStringLiteral("splash closed"));

    // 4. The windows, the data module and the dialogs, in this order.
    std::unique_ptr<TMainInterface> mainInterface(registered(new TMainInterface(mainInterfaceHooks())));
    trace(QStringLiteral("TMainInterface"));
    std::unique_ptr<TLogin> loginDialog(registered(new TLogin(mainInterface.get())));
    trace(QStringLiteral("TLogin"));
    std::unique_ptr<TDataAcc> dataAcc(registered(new TDataAcc));
    trace(QStringLiteral("TDataAcc"));
    std::unique_ptr<Tconnect> connectWindow(registered(new Tconnect));
    trace(QStringLiteral("Tconnect"));
    std::unique_ptr<TaDlgGettingStarted> gettingStarted(registered(new TaDlgGettingStarted));
    trace(QStringLiteral("TaDlgGettingStarted"));

    loginDialog->setDataModule(dataAcc.get());
    loginDialog->setConnectWindow(connectWindow.get());
    loginDialog->setHelpWindow(gettingStarted.get());
    QObject::connect(mainInterface.get(), &TMainInterface::connectToDatabaseRequested, loginDialog.get(),
                     &TLogin::Reconnect);
    // Bound before the login so that what the login opens (the first client's name) shows at once.
    mainInterface->bindData(*dataAcc);
    installResourceDeletionDialog(*dataAcc, mainInterface.get());
    // The feature parts: each puts its panels' views in place, gives the commands it owns their
    // operations and fills the main window's hooks of its own steps (one call per feature folder).
    installClients(*mainInterface, *dataAcc);
    installDocuments(*mainInterface, *dataAcc);
    installDockets(*mainInterface, *dataAcc);
    installSummary(*mainInterface, *dataAcc);
    installPlanner(*mainInterface, *dataAcc);
    installContacts(*mainInterface, *dataAcc);
    installConfiguration(*mainInterface, *dataAcc);
    installAdmin(*mainInterface, *dataAcc);
    installReports(*mainInterface, *dataAcc);

    // 5. The login: returns connected with the shared datasets open, or cancelled.
    loginDialog->exec();
    trace(QStringLiteral("login closed"));

    // 6. The dialogs that bind to the shared datasets, and the main window's commands.
    std::unique_ptr<TAboutBox> aboutBox(registered(new TAboutBox(mainInterface.get())));
    trace(QStringLiteral("TAboutBox"));

    // 7. The event loop, with the main window only after a successful login.
    int result = 0;
    if (!AppLife::terminated() && AppLife::showMainWindow()) {
        mainInterface->show();
        trace(QStringLiteral("main window shown"));
        AppLife::setEventLoopRunning(true);
        result = QApplication::exec();
        AppLife::setEventLoopRunning(false);
    }
    trace(QStringLiteral("event loop ended"));

    gettingStarted->hide();
    Singletons::clear();
    return result;
}
