/*
 * Builds the main window and carries it through start-up and shutdown. The constructor creates the
 * command set, skin engine, dock site and layout manager, then the commands, panels, toolbars,
 * menus and tray in that order, and ends with FormCreate. The first show runs FormShow, which
 * binds the data module, places the toolbars from their restored positions and applies the docking
 * style, skin, window state and bounds. Workspace steps go through m_hooks, whose empty entries
 * installWorkspaceHooks fills with the window's own methods; call() skips any hook still empty.
 * Closing the window runs FormClose and saves settings, the role file, the skin and the layouts,
 * while File > Exit skips all of that saving.
 */
#include "mainwindow.h"

#include "app/aboutbox.h"
#include "core/applife.h"
#include "core/apppath.h"
#include "core/errors.h"
#include "core/interaction.h"
#include "core/settings.h"
#include "core/singletons.h"
#include "app/exceptionhandler.h"
#include "clientmail.h"
#include "commandset.h"
#include "data/datalinker.h"
#include "datasetadapter.h"
#include "dockcustomize.h"
#include "docketguards.h"
#include "docksite.h"
#include "dockstyles.h"
#include "elidedlabel.h"
#include "layoutframe.h"
#include "layoutman.h"
#include "profileselector.h"
#include "skinengine.h"
#include "skinicons.h"
#include "toolbarfitter.h"
#include "toolbarposition.h"
#include "useroperation.h"
#include "windowlistform.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QSaveFile>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

// The program's resources live in a static library: they are pulled in by name.
static void initResources()
{
    // Q_INIT_RESOURCE has to be used outside any namespace, which is why this helper is not in the
    // anonymous namespace below. The constructor calls it before the first icon lookup.
    Q_INIT_RESOURCE(brindlemark);
}

namespace {

// Runs a std::function hook only when one is set and forwards the arguments to it. An empty hook
// is skipped silently, so a step that nobody installed costs nothing.
template <typename Hook, typename... Args> void call(const Hook &hook, Args &&...args)
{
    if (hook)
        hook(std::forward<Args>(args)...);
}

// Steps whose failure is shown and does not stop start-up or shutdown.
template <typename Fn> void reportingErrors(Fn &&fn)
{
    // Catches every exception type, not just AppError, and passes the exception in flight to
    // showCurrentException. The caller then carries on as if the step had finished.
    try {
        fn();
    } catch (...) {
        QBExceptionHandler::showCurrentException();
    }
}

// Runs a step with the hourglass cursor.
template <typename Fn> void withWaitCursor(Fn &&fn)
{
    // Restore's destructor runs whether fn returns or throws, so each override cursor pushed here
    // is popped again. Without it, a failing step would leave the hourglass stacked.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    fn();
}

QIcon icon(const char *name)
{
    return SkinIcons::icon(QLatin1String(name));
}

// A function-local static holds the folder given to setProgramFolder and is initialised on the
// first call. An empty value means the executable's own folder is used.
QString &programFolderOverride()
{
    static QString folder;
    return folder;
}

// One row per panel. member is a pointer to a TMainInterface field, which lets createPanels store
// each new panel in its own field through this->*member.
struct PanelDef {
    TDockPanel *TMainInterface::*member;
    const char *name;
    const char *key;
    const char *caption;
    const char *image;
    bool visible;
};

// Caption, identity key, image and first-start visibility of each panel.
const PanelDef kPanels[] = {
    {&TMainInterface::aqClientMain, "aqClientMain", "{BF4119B4-EABC-448C-82A6-C0DFB3A7AAEC}", "Client Information",
     "client", true},
    {&TMainInterface::aqClientList, "aqClientList", "{8AC8A6E7-4CDB-4730-9395-491BA1860A5F}", "Client List",
     "clientlist", true},
    {&TMainInterface::aqSimpleSearch, "aqSimpleSearch", "{4F63CF82-BDA2-40F1-A3E8-73C3EB92BB2C}", "Simple Search",
     "search", false},
    {&TMainInterface::aqAdvancedSearch, "aqAdvancedSearch", "{0F3FB25D-96B4-45AE-8C90-F4FB6B90B761}", "Advanced Search",
     "advsearch", false},
    {&TMainInterface::aqIncrementalSearch, "aqIncrementalSearch", "{BEEF33EF-66C9-40A6-B9B2-A01ACC0D6FE5}",
     "Incremental Search", "incsearch", false},
    {&TMainInterface::aqConflictChecker, "aqConflictChecker", "{118C14A0-866E-4F48-9F98-5A89BBC71909}",
     "ConflictChecker", "conflict", false},
    {&TMainInterface::aqInvoice, "aqInvoice", "{64C4865B-914D-475D-B630-0C1599EE8A41}", "Invoice", "invoice", false},
    {&TMainInterface::aqSummary, "aqSummary", "{356BA7C6-F223-425D-A581-678923EBC48A}", "Summary", "summary", false},
    {&TMainInterface::aqQuickTimer, "aqQuickTimer", "{2FACF243-6C9C-4A8E-8C86-7FB4810EBBE8}", "QuickTimer", "timer",
     false},
    {&TMainInterface::aqDocumentManager, "aqDocumentManager", "{A1A812E7-6B1C-46BA-A23C-41E72D4B0403}",
     "Document Manager", "documents", false},
    {&TMainInterface::aqDayPlanner, "aqDayPlanner", "{721B9DA9-E4D1-43B4-87F5-CB9AC151AE87}", "Day Planner", "planner",
     false},
    {&TMainInterface::aqContacts, "aqContacts", "{73CF76CA-E351-41AD-ACF4-7C32D630DEDD}", "Contacts", "contacts",
     false},
    {&TMainInterface::aqToDoList, "aqToDoList", "{17261ED0-1B2D-437B-8E63-BD30EC82DBFA}", "ToDoList", "todo", false},
};

// Makes a parentless, flat (auto-raised) button that shows the action's icon with its text beside
// it. QToolBar::addWidget later reparents it into its bar.
QToolButton *barButton(QAction *action)
{
    auto *button = new QToolButton;
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    return button;
}

} // namespace

// The order of construction matters. The site must exist before the layout manager, which keeps a
// reference to it. createToolBars builds StyleList, LayoutList and the menu bar that createMenus
// and FormCreate use. The hooks must be installed before FormCreate calls them.
TMainInterface::TMainInterface(TMainInterfaceHooks hooks, QWidget *parent)
    : QMainWindow(parent), m_hooks(std::move(hooks)), m_positionalData(keys::PositionalData)
{
    // Must come before the icon lookup on the next lines.
    initResources();
    setObjectName(QStringLiteral("MainInterface"));
    setWindowTitle(QStringLiteral("Brindlemark 2006"));
    setWindowIcon(icon("brindlemark"));
    // With nesting off, the panels of one dock area stay in a single row or column and group as
    // tabs rather than splitting each other.
    setDockNestingEnabled(false);

    m_commands = new TCommandSet(this);
    m_skins = new TSkinEngine(this);
    m_site = new TDockSite(this);
    setCentralWidget(m_site);
    // m_layouts is a member, so it is destroyed before the QObject base deletes the site child,
    // and its reference to the site stays valid for its whole life.
    m_layouts = std::make_unique<TLayoutManager>(*m_site, programFolder(), ::GetAppPath());
    m_frmLayouts = new TfrmLayouts(*m_layouts);
    m_customize = new TDockCustomizeDialog(*m_site, this);
    m_customize->addPage(m_frmLayouts, m_frmLayouts->windowTitle());

    createCommands();
    createPanels();
    createToolBars();
    createMenus();
    createTray();
    installWorkspaceHooks();

    // Keeps m_dockStyleIndex and the style combo in step with the site, whichever code changed the
    // style.
    connect(m_site, &TDockSite::dockingStyleChanged, this, [this](int index) {
        m_dockStyleIndex = index;
        StyleList->setCurrentIndex(index);
    });
    connect(m_skins, &TSkinEngine::changed, this, &TMainInterface::updateSkinLook);

    // Runs last because it calls the hooks installed just above and fills combos built by
    // createToolBars.
    FormCreate();
}

TMainInterface::~TMainInterface()
{
    // The form storage reads properties whose members go before it does (File > Exit leaves it
    // unsaved): it saves while they are all still there.
    m_positionalData.saveIfUnsaved();
    // The layouts page observes the manager; it goes with the dialog before the manager does.
    delete m_customize;
    m_customize = nullptr;
}

// The :: qualifier reaches the global function; without it this member would call itself.
QString TMainInterface::GetAppPath() const
{
    return ::GetAppPath();
}

// Adds a trailing "/" when missing, because the layout manager expects folders that end with one.
// For example, "/apps/bm" becomes "/apps/bm/", and "/apps/bm/" stays as it is.
QString TMainInterface::programFolder()
{
    const QString folder =
        programFolderOverride().isEmpty() ? QCoreApplication::applicationDirPath() : programFolderOverride();
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Only affects windows constructed afterwards: the constructor reads programFolder() once and
// gives it to the layout manager.
void TMainInterface::setProgramFolder(const QString &folder)
{
    programFolderOverride() = folder;
}

QString TMainInterface::makerWebAddress()
{
    return QStringLiteral("https://brindlemark.example");
}

// ---------------------------------------------------------------------------------------------
// Building the window

void TMainInterface::createCommands()
{
    TCommandSet &c = *m_commands;
    // Creates a window-owned command with an empty fourth argument. The image is optional, so
    // DefaultSkin and SetDefaultDocks get no icon.
    auto own = [this](const char *name, const char *caption, const char *hint, const char *image = nullptr) {
        auto *command =
            new TCommand(QLatin1String(name), QString::fromUtf8(caption), QString::fromUtf8(hint), QString(), this);
        if (image)
            command->setIcon(icon(image));
        return command;
    };
    // The pointer-to-member is read when the command fires, not here. createPanels runs after
    // this, and the panel fields only need to be set by the time a command is used.
    auto shows = [this](TCommand *command, TDockPanel *TMainInterface::*panel) {
        command->setOperation([this, panel] { showPanel(this->*panel); });
    };

    // AcExit comes from the command set; only its icon and operation are set here.
    AcExit = c.AcExit;
    AcExit->setIcon(icon("exit"));
    AcExit->setOperation([this] { AcExitExecute(); });
    AcConnectToDatabase = new QAction(icon("connect"), QStringLiteral("Connect To Database"), this);
    AcConnectToDatabase->setObjectName(QStringLiteral("AcConnectToDatabase"));
    // A plain QAction whose trigger is only re-emitted as connectToDatabaseRequested; the window
    // itself does not connect.
    connect(AcConnectToDatabase, &QAction::triggered, this, &TMainInterface::connectToDatabaseRequested);

    // Commands that show a panel.
    shows(c.AcTimerShow, &TMainInterface::aqQuickTimer);
    // Both this command and BillingShow show the invoice panel.
    shows(c.Ac_Tools_DocketView, &TMainInterface::aqInvoice);
    shows(c.Ac_DocManager, &TMainInterface::aqDocumentManager);
    ClientPanel = own("ClientPanel", "Client Panel", "Show the client details", "client");
    ClientList = own("ClientList", "Client List", "Show the client list", "clientlist");
    BillingShow = own("BillingShow", "Show", "Show the invoice panel", "invoice");
    BillingSummary = own("BillingSummary", "Summary", "Show the financial summary", "summary");
    PlannerShow = own("PlannerShow", "Show", "Show the day planner", "planner");
    ToDoListShow = own("ToDoListShow", "ToDo List", "Show the to-do list", "todo");
    ContactsShow = own("ContactsShow", "Contacts", "Show the contacts", "contacts");
    SimpleSearch = own("SimpleSearch", "Simple Search", "Show the simple search", "search");
    IncrementalSearch = own("IncrementalSearch", "Incremental Search", "Show the incremental search", "incsearch");
    AdvancedSearch = own("AdvancedSearch", "Advanced Search", "Show the advanced search", "advsearch");
    ConflictChecker = own("ConflictChecker", "Conflict Checker", "Show the conflict checker", "conflict");
    shows(ClientPanel, &TMainInterface::aqClientMain);
    shows(ClientList, &TMainInterface::aqClientList);
    shows(BillingShow, &TMainInterface::aqInvoice);
    shows(BillingSummary, &TMainInterface::aqSummary);
    shows(PlannerShow, &TMainInterface::aqDayPlanner);
    shows(ToDoListShow, &TMainInterface::aqToDoList);
    shows(ContactsShow, &TMainInterface::aqContacts);
    shows(SimpleSearch, &TMainInterface::aqSimpleSearch);
    shows(IncrementalSearch, &TMainInterface::aqIncrementalSearch);
    shows(AdvancedSearch, &TMainInterface::aqAdvancedSearch);
    shows(ConflictChecker, &TMainInterface::aqConflictChecker);

    // Planner operations arrive with the planner.
    ResourceNew = own("ResourceNew", "New", "New planner resource", "new");
    ResourceEdit = own("ResourceEdit", "Edit", "Edit the planner resource", "edit");
    ResourceDelete = own("ResourceDelete", "Delete", "Delete the planner resource", "delete");
    PlannerPrint = own("PlannerPrint", "Print", "Print the day planner", "report");

    c.AcHelpContents->setOperation([this] { AcHelpContentsExecute(); });
    // The about box is made after the login; it is looked up when asked for.
    c.AcAbout->setOperation([command = c.AcAbout] {
        if (TAboutBox *box = Singletons::find<TAboutBox>())
            box->exec();
        else
            Interaction::current().inform(TCommand::notAvailableText(command->text()), applicationTitle());
    });
    c.AcInfoTool->setOperation([this] { AcInfoToolExecute(); });
    LaunchWebBrowser = own("LaunchWebBrowser", "Launch Web Browser", "Open the Brindlemark web site", "web");
    LaunchWebBrowser->setOperation([this] { LaunchWebBrowserExecute(); });

    ChooseSkin = own("ChooseSkin", "Choose Skin", "Choose a skin file", "skin");
    ChooseSkin->setOperation([this] { ChooseSkinExecute(); });
    DefaultSkin = own("DefaultSkin", "Default Skin", "Use the built-in skin");
    DefaultSkin->setOperation([this] { m_skins->useDefaultSkin(); });
    // Starts checked. setChecked emits toggled but not triggered, so setSkinned in FormShow
    // changes only the check mark; applySkin switches the engine.
    Skinned = new QAction(QStringLiteral("Skinned"), this);
    Skinned->setObjectName(QStringLiteral("Skinned"));
    Skinned->setCheckable(true);
    Skinned->setChecked(true);
    connect(Skinned, &QAction::triggered, this, [this](bool on) { m_skins->setActive(on); });

    CustomizeLayout = own("CustomizeLayout", "Customize Layout", "Docking options and panels", "customize");
    DockLayoutEditor = own("DockLayoutEditor", "Dock Layout Editor", "Save, load and name layouts", "load");
    SetDefaultDocks = own("SetDefaultDocks", "&Set Default Docks", "Put the panels back where they started");
    SaveLayout = own("SaveLayout", "Save Layout", "Save the workspace into the current layout", "save");
    LoadLayout = own("LoadLayout", "Load Layout", "Load, save and name layouts", "load");
    DockingCustomize = own("DockingCustomize", "Docking Customize", "Docking options and panels", "customize");
    WindowList = own("WindowList", "Window List", "Choose a panel to show", "windowlist");
    HideAllWindows = own("HideAllWindows", "Hide All Windows", "Hide the floating panels", "hideall");
    // CustomizeLayout and DockingCustomize open the dialog on its default page; the two commands
    // below open it on the layouts page, chosen by that page's title.
    CustomizeLayout->setOperation([this] { m_customize->execute(); });
    DockingCustomize->setOperation([this] { m_customize->execute(); });
    DockLayoutEditor->setOperation([this] { m_customize->execute(m_frmLayouts->windowTitle()); });
    LoadLayout->setOperation([this] { m_customize->execute(m_frmLayouts->windowTitle()); });
    // Loads the application's default arrangement; the current layout stays selected.
    SetDefaultDocks->setOperation([this] { m_layouts->LoadDefaultDocks(); });
    SaveLayout->setOperation([this] { SaveLayoutExecute(); });
    WindowList->setOperation([this] { TfrmWindowList::execute(*m_site, this); });
    HideAllWindows->setOperation([this] { HideAllWindowsExecute(); });

    // Images of the program commands.
    const QList<QPair<TCommand *, const char *>> images{
        {c.AcClient_New, "new"},
        {c.AcClient_Edit, "edit"},
        {c.AcClient_Delete, "delete"},
        {c.AcClient_Summary, "summary"},
        {c.AcClient_Reset, "cancel"},
        {c.AcEmailClient, "mail"},
        {c.AcDocket_New, "new"},
        {c.AcDocket_Edit, "edit"},
        {c.AcDocket_Delete, "delete"},
        {c.AcDocket_Close, "invoice"},
        {c.AcTime_New, "new"},
        {c.AcTime_Edit, "edit"},
        {c.AcTime_Delete, "delete"},
        {c.AcDisbursement_New, "new"},
        {c.AcDisbursement_Edit, "edit"},
        {c.AcDisbursement_Delete, "delete"},
        {c.AcTimerShow, "timer"},
        {c.AcShowRep, "report"},
        {c.AcTimeReport, "report"},
        {c.AcDReport, "report"},
        {c.AcConflictReport, "report"},
        {c.AcUserReport, "report"},
        {c.AcViewREZ, "report"},
        {c.AcREZ_Report, "report"},
        {c.AcREZ_North, "report"},
        {c.AcResetFinalQueries, "refresh"},
        {c.Ac_Tools_DocketView, "invoice"},
        {c.Ac_DocManager, "documents"},
        {c.AcConfig, "config"},
        {c.AcAdmin, "admin"},
        {c.AcSetupWizard, "wizard"},
        {c.AcTimeWizard, "wizard"},
        {c.AcDisbursementWizard, "wizard"},
        {c.AcDocketWizard, "wizard"},
        {c.AcProfileWizard, "wizard"},
        {c.AcInfoTool, "info"},
        {c.AcHelpContents, "help"},
        {c.AcAbout, "about"},
    };
    // Assigns a skin image to each program command listed above.
    for (const auto &[command, image] : images)
        command->setIcon(icon(image));
    const QHash<TDatasetCommand::Operation, const char *> datasetImages{
        {TDatasetCommand::Operation::First, "first"},   {TDatasetCommand::Operation::Prior, "prior"},
        {TDatasetCommand::Operation::Next, "next"},     {TDatasetCommand::Operation::Last, "last"},
        {TDatasetCommand::Operation::Insert, "new"},    {TDatasetCommand::Operation::Edit, "edit"},
        {TDatasetCommand::Operation::Post, "post"},     {TDatasetCommand::Operation::Cancel, "cancel"},
        {TDatasetCommand::Operation::Delete, "delete"}, {TDatasetCommand::Operation::Refresh, "refresh"},
        {TDatasetCommand::Operation::Search, "search"}, {TDatasetCommand::Operation::Order, "order"},
        {TDatasetCommand::Operation::Count, "count"},
    };
    // Dataset commands get their image from their operation rather than from the list above.
    for (TCommand *command : c.all())
        if (auto *d = qobject_cast<TDatasetCommand *>(command))
            d->setIcon(icon(datasetImages.value(d->operation())));

    // The text-editing shortcuts work wherever the main window has the focus.
    addActions({c.EditUndo, c.EditCut, c.EditCopy, c.EditPaste, c.EditSelectAll, c.EditDelete});
}

void TMainInterface::createPanels()
{
    // Each panel is created with the site as its parent and stored in the field named by its row.
    for (const PanelDef &def : kPanels) {
        auto *panel = new TDockPanel(QLatin1String(def.name), QLatin1String(def.key), QString::fromUtf8(def.caption),
                                     icon(def.image), def.visible, m_site);
        this->*def.member = panel;
    }
    // The invoice panel keeps the unskinned look.
    m_skins->keepUnskinned(aqInvoice->holder());

    // The arrangement of a first start: the client list beside the client details; the other
    // panels wait, closed, in the group where they will appear.
    m_site->addPanel(aqClientList, Qt::LeftDockWidgetArea);
    m_site->addPanel(aqClientMain, Qt::RightDockWidgetArea);
    // Each search panel is added on the left and tabbed onto the client list, so all five form one
    // group; the right and bottom loops do the same around the client details and the invoice.
    for (TDockPanel *p : {aqSimpleSearch, aqIncrementalSearch, aqAdvancedSearch, aqConflictChecker}) {
        m_site->addPanel(p, Qt::LeftDockWidgetArea);
        m_site->tabifyDockWidget(aqClientList, p);
    }
    for (TDockPanel *p : {aqDayPlanner, aqContacts, aqToDoList}) {
        m_site->addPanel(p, Qt::RightDockWidgetArea);
        m_site->tabifyDockWidget(aqClientMain, p);
    }
    m_site->addPanel(aqInvoice, Qt::BottomDockWidgetArea);
    for (TDockPanel *p : {aqSummary, aqDocumentManager, aqQuickTimer}) {
        m_site->addPanel(p, Qt::BottomDockWidgetArea);
        m_site->tabifyDockWidget(aqInvoice, p);
    }
    // Panels are hidden only after they have been placed, so a panel shown later appears in its
    // group instead of floating.
    for (TDockPanel *p : m_site->panels())
        if (!p->visibleAtFirstStart())
            p->hide();
    // Brings the client list and the client details to the front of their groups, so another tab
    // of the group is not on top.
    aqClientList->raise();
    aqClientMain->raise();
}

void TMainInterface::createToolBars()
{
    // Every bar is limited to the top area, cannot float and can still be dragged within that
    // area.
    auto bar = [this](const char *name, const QString &title, const QString &hint) {
        auto *b = new QToolBar(title, this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(hint);
        b->setStatusTip(hint);
        b->setAllowedAreas(Qt::TopToolBarArea);
        b->setFloatable(false);
        b->setMovable(true);
        b->setIconSize(QSize(18, 18));
        return b;
    };
    // A label and its control are one item of the bar, so they never part in the overflow.
    auto labelled = [](const QString &text, QWidget *control) {
        auto *pair = new QWidget;
        auto *row = new QHBoxLayout(pair);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto *l = new QLabel(text);
        l->setBuddy(control);
        l->setContentsMargins(6, 0, 4, 0);
        row->addWidget(l);
        row->addWidget(control);
        // As narrow as the label alone, as the bars were before: a small window stays possible.
        pair->setMinimumWidth(l->sizeHint().width());
        return pair;
    };

    // The menu bar sits inside a toolbar so it can be moved like the other bars. Turning off the
    // native menu bar keeps it inside the window on platforms that have a global menu bar.
    MenuBar = bar("MenuBar", QStringLiteral("Menu bar"), QStringLiteral("Main Menu"));
    auto *menus = new QMenuBar(MenuBar);
    menus->setNativeMenuBar(false);
    MenuBar->addWidget(menus);

    ProfileBar = bar("ProfileBar", QStringLiteral("Profile"), QStringLiteral("Profile Bar"));
    ProfileList = new QComboBox;
    ProfileList->setObjectName(QStringLiteral("ProfileList"));
    ProfileList->setToolTip(QStringLiteral("Current Profile"));
    // The combo's width follows a content length of 18 characters plus the icon, not the longest
    // profile name.
    ProfileList->setMinimumContentsLength(18);
    ProfileList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ProfileBar->addWidget(labelled(QStringLiteral("Profile:"), ProfileList));

    LayoutBar = bar("LayoutBar", QStringLiteral("Docking"), QStringLiteral("Layout Bar"));
    LayoutList = new QComboBox;
    LayoutList->setObjectName(QStringLiteral("LayoutList"));
    LayoutList->setToolTip(QStringLiteral("Docking layout"));
    LayoutList->setMinimumContentsLength(14);
    LayoutList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    StyleList = new QComboBox;
    StyleList->setObjectName(QStringLiteral("StyleList"));
    StyleList->setToolTip(QStringLiteral("Docking style"));
    // Created before any button is registered with it; resizeEvent checks for null because this
    // runs partway through construction.
    m_barFitter = std::make_unique<TToolBarFitter>(*this);
    // Registers the button with the fitter and returns it, so it can be used inline in addWidget.
    auto shortenable = [this](QToolButton *button) {
        m_barFitter->add(button);
        return button;
    };
    LayoutBar->addWidget(labelled(QStringLiteral("Layout:"), LayoutList));
    LayoutBar->addWidget(shortenable(barButton(SaveLayout)));
    LayoutBar->addWidget(shortenable(barButton(LoadLayout)));
    LayoutBar->addSeparator();
    LayoutBar->addWidget(labelled(QStringLiteral("Style:"), StyleList));
    LayoutBar->addWidget(shortenable(barButton(DockingCustomize)));
    // activated fires only on a user choice, not on setCurrentIndex. The manager index comes from
    // the item data because the rows are sorted by name; the "<None>" row carries None.
    connect(LayoutList, &QComboBox::activated, this, [this](int row) {
        runUserOperation([this, row] { m_layouts->SetCurrent(LayoutList->itemData(row).toInt()); });
    });
    // The style is chosen by its text, so the site resolves the name.
    connect(StyleList, &QComboBox::activated, this,
            [this](int row) { m_site->setDockingStyleByName(StyleList->itemText(row)); });

    WindowBar = bar("WindowBar", QStringLiteral("Window"), QStringLiteral("Window Bar"));
    WindowBar->addWidget(shortenable(barButton(WindowList)));
    WindowBar->addWidget(shortenable(barButton(HideAllWindows)));

    ClientNameBar = bar("ClientNameBar", QStringLiteral("Client Name"), QStringLiteral("Client Name"));
    auto *clientName = new TElidedLabel(QStringLiteral("Client"));
    m_barFitter->setElidable(clientName);
    ClientDisplayedLabel = clientName;
    ClientDisplayedLabel->setObjectName(QStringLiteral("ClientDisplayedLabel"));
    QFont nameFont = ClientDisplayedLabel->font();
    nameFont.setBold(true);
    // Enlarges the bold client name by 15%; for example, a 10-point font becomes 11.5 points.
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.15);
    ClientDisplayedLabel->setFont(nameFont);
    ClientDisplayedLabel->setContentsMargins(10, 0, 10, 0);
    auto *clientImage = new QLabel;
    clientImage->setObjectName(QStringLiteral("ClientImage"));
    clientImage->setPixmap(icon("client").pixmap(18, 18));
    clientImage->setContentsMargins(6, 0, 0, 0);
    ClientNameBar->addWidget(clientImage);
    ClientNameBar->addWidget(ClientDisplayedLabel);

    // Design positions: the menu on the first row (the client name follows it), the other bars
    // side by side on the second.
    const QList<QPair<QToolBar *, QPoint>> stored{
        {MenuBar, {0, 0}}, {ProfileBar, {0, 30}}, {LayoutBar, {300, 30}}, {WindowBar, {900, 30}}};
    // Each bar gets a position object with its design coordinates, stored under the bar's object
    // name plus "Left" and "Top" (for example "LayoutBarLeft"). Restored values replace these
    // before the first show.
    for (const auto &[b, at] : stored) {
        auto *position = new TToolBarPosition(b, at.x(), at.y(), this);
        m_barPositions << position;
        m_positionalData.add(position, "left", b->objectName() + QStringLiteral("Left"));
        m_positionalData.add(position, "top", b->objectName() + QStringLiteral("Top"));
    }
    // This first order is only provisional; arrangeToolBars rebuilds it from the stored positions
    // in FormShow. The client name bar has no stored position of its own.
    addToolBar(Qt::TopToolBarArea, MenuBar);
    addToolBar(Qt::TopToolBarArea, ClientNameBar);
    addToolBarBreak();
    for (QToolBar *b : {ProfileBar, LayoutBar, WindowBar})
        addToolBar(Qt::TopToolBarArea, b);
}

void TMainInterface::arrangeToolBars()
{
    // Rows by top, bars of a row by left; the client name bar follows the menu bar.
    QList<TToolBarPosition *> order = m_barPositions;
    // Sorts by top and then by left. Because the sort is stable, equal positions keep their
    // creation order.
    std::stable_sort(order.begin(), order.end(), [](const TToolBarPosition *a, const TToolBarPosition *b) {
        return a->top() != b->top() ? a->top() < b->top() : a->left() < b->left();
    });
    // All bars are taken out and added again, because addToolBar appends to the end of the area.
    for (QToolBar *b : {MenuBar, ProfileBar, LayoutBar, WindowBar, ClientNameBar})
        removeToolBar(b);
    // m_barPositions always holds the four entries made by createToolBars, so first() is safe.
    int rowTop = order.first()->top();
    bool first = true;
    for (TToolBarPosition *p : order) {
        // Bars less than half a bar's height apart share a row.
        if (!first && p->top() - rowTop > 12) {
            addToolBarBreak();
            rowTop = p->top();
        }
        first = false;
        addToolBar(Qt::TopToolBarArea, p->bar());
        p->bar()->show();
        // The client name bar is inserted right after the menu bar, in the same row.
        if (p->bar() == MenuBar) {
            addToolBar(Qt::TopToolBarArea, ClientNameBar);
            ClientNameBar->show();
        }
    }
    for (TToolBarPosition *p : m_barPositions)
        p->setLaidOut();
}

void TMainInterface::createMenus()
{
    TCommandSet &c = *m_commands;
    // Finds the QMenuBar placed inside MenuBar by createToolBars, so this must run after it.
    auto *bar = MenuBar->findChild<QMenuBar *>();
    // Adds a menu entry for the command under a caption that is used in the menu only.
    auto item = [this](QMenu *menu, TCommand *command, const char *caption) {
        menu->addAction(commandItem(command, QString::fromUtf8(caption), this));
    };

    QMenu *file = bar->addMenu(QStringLiteral("File"));
    file->addAction(AcConnectToDatabase);
    file->addAction(AcExit);

    QMenu *edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->addAction(c.EditUndo);
    edit->addSeparator();
    edit->addActions({c.EditCut, c.EditCopy, c.EditPaste});
    edit->addSeparator();
    edit->addActions({c.EditSelectAll, c.EditDelete});

    QMenu *clients = bar->addMenu(QStringLiteral("Clients"));
    QMenu *actions = clients->addMenu(QStringLiteral("Actions"));
    actions->addActions({c.AcClient_New, c.AcClient_Edit, c.AcClient_Delete});
    QMenu *navigate = clients->addMenu(QStringLiteral("Navigate"));
    navigate->addActions({c.AcClient_First, c.AcClient_Prior, c.AcClient_Next, c.AcClient_Last});
    clients->addSeparator();
    item(clients, c.AcClient_Summary, "Client Summary");
    clients->addAction(ClientPanel);
    clients->addAction(ClientList);
    clients->addSeparator();
    clients->addAction(c.AcEmailClient);
    clients->addAction(c.Ac_DocManager);

    QMenu *billing = bar->addMenu(QStringLiteral("Billing"));
    QMenu *invoice = billing->addMenu(QStringLiteral("Invoice"));
    invoice->addAction(c.AcDocket_New);
    item(invoice, c.AcDocket_Edit, "Edit Current");
    item(invoice, c.AcDocket_Delete, "Delete Current");
    invoice->addSeparator();
    QMenu *docketNavigate = invoice->addMenu(QStringLiteral("Navigate"));
    docketNavigate->addActions({c.AcDocket_First, c.AcDocket_Prior, c.AcDocket_Next, c.AcDocket_Last});
    billing->addSeparator();
    QMenu *time = billing->addMenu(QStringLiteral("Time Entries"));
    item(time, c.AcTime_New, "New");
    item(time, c.AcTime_Edit, "Edit Current");
    item(time, c.AcTime_Delete, "Delete Current");
    QMenu *disbursements = billing->addMenu(QStringLiteral("Disbursements"));
    item(disbursements, c.AcDisbursement_New, "New");
    item(disbursements, c.AcDisbursement_Edit, "Edit Current");
    item(disbursements, c.AcDisbursement_Delete, "Delete Current");
    billing->addAction(BillingShow);
    billing->addAction(BillingSummary);

    QMenu *reports = bar->addMenu(QStringLiteral("Reports"));
    item(reports, c.AcUserReport, "User Defined Reports");
    reports->addSeparator();
    item(reports, c.AcShowRep, "Final Invoice");
    reports->addActions({c.AcDReport, c.AcTimeReport, c.AcConflictReport});

    QMenu *planner = bar->addMenu(QStringLiteral("Planner"));
    QMenu *resources = planner->addMenu(QStringLiteral("Resources"));
    resources->addActions({ResourceNew, ResourceEdit, ResourceDelete});
    planner->addAction(PlannerShow);
    planner->addSeparator();
    planner->addActions({ToDoListShow, ContactsShow});
    planner->addSeparator();
    planner->addAction(PlannerPrint);

    QMenu *search = bar->addMenu(QStringLiteral("Search"));
    search->addActions({SimpleSearch, IncrementalSearch, AdvancedSearch});

    QMenu *tools = bar->addMenu(QStringLiteral("Tools"));
    item(tools, c.AcTimerShow, "Quick Timer");
    tools->addAction(ConflictChecker);
    tools->addAction(LaunchWebBrowser);
    tools->addSeparator();
    QMenu *configuration = tools->addMenu(QStringLiteral("Configuration"));
    item(configuration, c.AcConfig, "Options");
    QMenu *appearance = configuration->addMenu(QStringLiteral("&Appearance Setup"));
    appearance->addActions({ChooseSkin, DefaultSkin, Skinned});
    configuration->addAction(c.AcAdmin);
    QMenu *wizards = tools->addMenu(QStringLiteral("Wizards"));
    wizards->addActions({c.AcTimeWizard, c.AcSetupWizard, c.AcDisbursementWizard, c.AcDocketWizard, c.AcProfileWizard});

    QMenu *window = bar->addMenu(QStringLiteral("&Window"));
    window->addActions({CustomizeLayout, DockLayoutEditor});
    window->addSeparator();
    window->addAction(SetDefaultDocks);

    QMenu *help = bar->addMenu(QStringLiteral("Help"));
    help->addAction(c.AcHelpContents);
    item(help, c.AcAbout, "About");
    help->addAction(c.AcInfoTool);

    // The commands' hints show where the pointer rests.
    for (QMenu *menu : bar->findChildren<QMenu *>())
        menu->setToolTipsVisible(true);
}

void TMainInterface::createTray()
{
    // Created before setTrayIconActive so the tray's context menu can hold it.
    ShowHide = new QAction(QStringLiteral("Show / Hide"), this);
    ShowHide->setObjectName(QStringLiteral("ShowHide"));
    connect(ShowHide, &QAction::triggered, this, &TMainInterface::ShowHideExecute);
    setTrayIconActive(m_trayIconActive);
}

// The icon is created once and only when a tray is available; later calls just show or hide it. If
// no tray was available, m_tray stays null and a later call can still create it.
void TMainInterface::setTrayIconActive(bool active)
{
    m_trayIconActive = active;
    // Without a tray on the desktop the program simply has no icon there.
    if (active && !m_tray && QSystemTrayIcon::isSystemTrayAvailable()) {
        m_tray = new QSystemTrayIcon(windowIcon(), this);
        m_tray->setToolTip(QStringLiteral("Brindlemark 2006"));
        auto *menu = new QMenu(this);
        menu->addAction(ShowHide);
        m_tray->setContextMenu(menu);
        // A double click brings the window back: show it, clear the minimised state and activate
        // it. This undoes the hide that changeEvent does on minimising.
        connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::DoubleClick) {
                show();
                setWindowState(windowState() & ~Qt::WindowMinimized);
                activateWindow();
            }
        });
    }
    if (m_tray)
        m_tray->setVisible(active);
}

// ---------------------------------------------------------------------------------------------
// Handlers of Part of start-up and shutdown

void TMainInterface::installWorkspaceHooks()
{
    // Only empty hooks are filled, so hooks passed to the constructor take precedence.
    // loadPlannerOptions, applyClientSort and the other planner hooks get no default and are
    // skipped while empty.
    if (!m_hooks.fillDockStyles)
        m_hooks.fillDockStyles = [this] { fillDockStyles(); };
    if (!m_hooks.createLayoutManager)
        m_hooks.createLayoutManager = [this] { createLayoutManager(); };
    if (!m_hooks.selectDockStyle)
        m_hooks.selectDockStyle = [this](int index) { setDockStyleIndex(index); };
    if (!m_hooks.applyDockStyle)
        m_hooks.applyDockStyle = [this] { m_site->setDockingStyle(m_dockStyleIndex); };
    if (!m_hooks.applySkin)
        m_hooks.applySkin = [this](bool on) { applySkin(on); };
    // The default skin saver reports its own errors. saveLayouts gets no wrapper here because
    // FormClose wraps its call.
    if (!m_hooks.saveSkin)
        m_hooks.saveSkin = [this] { reportingErrors([this] { saveSkin(); }); };
    if (!m_hooks.saveLayouts)
        m_hooks.saveLayouts = [this] { saveLayouts(); };
}

void TMainInterface::FormCreate()
{
    // The application folder follows the Path setting each time it is asked for (GetAppPath);
    // Qt paints every widget double-buffered.
    call(m_hooks.fillDockStyles);
    m_helpFile = appFile(QStringLiteral("help\\brm2006.html"));
    // The exception handler is the application object itself, created before this window.
    m_positionalData.add(this, "openDialogFolder", QStringLiteral("OpenDialogFolder"));
    m_positionalData.add(this, "trayIconActive", QStringLiteral("TrayIconActive"));
    // LoadLayouts throws AppError on a damaged list or an arrangement it cannot load; the error is
    // shown and start-up continues.
    reportingErrors([this] { call(m_hooks.createLayoutManager); });
    // The stored index is handed to the selectDockStyle hook, whose default is setDockStyleIndex.
    m_dockStyleIndex = Settings().read(keys::StyleManager);
    call(m_hooks.selectDockStyle, m_dockStyleIndex);
}

void TMainInterface::fillDockStyles()
{
    // Row i of the combo is treated as style index i by setDockStyleIndex and by the
    // dockingStyleChanged handler.
    StyleList->clear();
    StyleList->addItems(DockingStyles::names());
}

void TMainInterface::createLayoutManager()
{
    // The notifications are connected before LoadLayouts, so loading updates the "Layout:" combo.
    m_layouts->OnListChanged = [this] { refillLayoutList(); };
    m_layouts->OnCurrentChanged = [this] { selectCurrentLayout(); };
    refillLayoutList();
    // True only on a first start, when neither the list file nor the no-layout arrangement exists.
    // It is computed before loading, and FormShow uses it to split the width between the two
    // visible panels.
    m_defaultArrangement = !QFile::exists(m_layouts->listFilePath()) && !QFile::exists(m_layouts->noLayoutFilePath());
    m_layouts->LoadLayouts(true);
}

// Takes the index the site reports back rather than the one asked for. An index the site does not
// accept therefore leaves both the stored value and the combo on the site's actual style.
void TMainInterface::setDockStyleIndex(int index)
{
    m_site->setDockingStyle(index);
    m_dockStyleIndex = m_site->dockingStyle();
    StyleList->setCurrentIndex(m_dockStyleIndex);
}

// Sorts the names by locale while each row keeps its manager index as data. For example,
// ("b",0),("A",1) gives the rows "A"→1, "b"→0, then "<None>"→None last.
void TMainInterface::refillLayoutList()
{
    QList<QPair<QString, int>> names = m_layouts->Names();
    std::sort(names.begin(), names.end(),
              [](const auto &a, const auto &b) { return a.first.localeAwareCompare(b.first) < 0; });
    LayoutList->clear();
    for (const auto &[name, index] : names)
        LayoutList->addItem(name, index);
    LayoutList->addItem(QStringLiteral("<None>"), TLayoutManager::None);
    selectCurrentLayout();
}

void TMainInterface::selectCurrentLayout()
{
    // Matches by text. When no row has that text, findText gives −1 and the combo shows no
    // selection.
    LayoutList->setCurrentIndex(LayoutList->findText(m_layouts->CurrentName()));
}

// Acts only when a hidden window is being shown. Form data is restored on every such show,
// FormShow runs only the first time, and the base call comes last so the window appears already
// set up.
void TMainInterface::setVisible(bool visible)
{
    // Form storage and the first-show handler run before the window appears, as a show handler would.
    if (visible && !isVisible()) {
        m_positionalData.restore();
        if (!m_shown) {
            m_shown = true;
            AppLife::setMainWindowShown();
            FormShow();
        }
    }
    QMainWindow::setVisible(visible);
}

void TMainInterface::FormShow()
{
    // The data module exists and is connected by now (the window is shown only after a login).
    if (!m_data)
        if (TDataAcc *data = Singletons::find<TDataAcc>())
            bindData(*data);
    Settings settings;
    // Uses the bar positions that setVisible has just restored.
    arrangeToolBars();
    call(m_hooks.applyDockStyle);

    // Sets only the check mark; the engine is switched by applySkin, and only when the current
    // skin file exists.
    setSkinned(settings.read(keys::Skinned));
    if (QFileInfo::exists(appFile(QStringLiteral("skin\\current.skn"))))
        call(m_hooks.applySkin, skinned());

    const int state = settings.read(keys::FormState::State);
    // State 0 (stored when the window was closed maximised) first sizes the normal bounds to the
    // screen and then maximises, so un-maximising gives a screen-sized window. The setGeometry
    // below is skipped while maximised.
    if (state == 0) {
        if (const QScreen *s = screen())
            resize(s->size());
        setWindowState(windowState() | Qt::WindowMaximized);
    }

    m_clientSortField = settings.read(keys::ClientSortField);
    call(m_hooks.applyClientSort, m_clientSortField);

    // State 1 (stored when the window was closed in its normal state) clears any maximised,
    // minimised or full-screen state.
    if (state == 1)
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));

    // The tray icon stays.
    if (settings.read(keys::FormState::HideTask))
        setTaskbarButtonHidden(true);

    // The bounds are those of the client area: moving a window whose native window exists already
    // places its client area, not its frame, so a frame position crept by the title bar's height
    // at every restart.
    if (!isMaximized())
        setGeometry(settings.read(keys::FormState::Left), settings.read(keys::FormState::Top),
                    settings.read(keys::FormState::Width), settings.read(keys::FormState::Height));
    // Only on a first start. The client list takes 2/5 of the window width and the details 3/5; at
    // 1000 pixels that is 400 and 600, with integer division.
    if (m_defaultArrangement)
        m_site->resizeDocks({aqClientList, aqClientMain}, {width() * 2 / 5, width() * 3 / 5}, Qt::Horizontal);

    call(m_hooks.loadPlannerOptions);
    call(m_hooks.openPlannerDatasets);
    // The setup wizard hook runs only while the firstrun setting is true.
    if (settings.read(keys::firstrun))
        call(m_hooks.showSetupWizard);
    call(m_hooks.refreshTasks);
}

bool TMainInterface::taskbarButtonHidden() const
{
    // No separate state is kept: the answer is whether the Qt::Tool flag is set.
    return windowFlags().testFlag(Qt::Tool);
}

void TMainInterface::setTaskbarButtonHidden(bool hidden)
{
    if (hidden == taskbarButtonHidden())
        return;
    // A tool window has no taskbar button. Changing the flag hides a shown window; it comes back
    // as it was, without the restoring that showing the window otherwise does.
    const bool shown = isVisible();
    // The base setVisible is called instead of this class's override, so re-showing here neither
    // restores form data again nor runs FormShow.
    setWindowFlag(Qt::Tool, hidden);
    if (shown)
        QMainWindow::setVisible(true);
}

void TMainInterface::applySkin(bool on)
{
    if (on) {
        // A skin file that fails to load is reported, and skinning is switched on anyway.
        reportingErrors([this] { m_skins->loadSkinFile(appFile(QStringLiteral("skin\\current.skn"))); });
        m_skins->setActive(true);
    } else {
        m_skins->setActive(false);
    }
}

void TMainInterface::saveSkin()
{
    // Exceptions propagate from here; the default saveSkin hook wraps this call in
    // reportingErrors.
    m_skins->saveSkinData(appFile(QStringLiteral("skin\\current.skn")));
}

void TMainInterface::saveLayouts()
{
    // Writes the list first and then the current arrangement. SaveCurrent writes only when the
    // workspace holds the current layout's arrangement.
    m_layouts->SaveLayouts();
    m_layouts->SaveCurrent();
}

void TMainInterface::closeEvent(QCloseEvent *event)
{
    FormClose();
    // Saving here marks the form data as saved, so saveIfUnsaved in the destructor writes nothing
    // more.
    m_positionalData.save();
    event->accept();
    // Ends the event loop after the window has been closed and saved.
    AppLife::terminate();
}

void TMainInterface::FormClose()
{
    {
        Settings settings;
        // A minimised window writes no State, so the value from the previous session stays.
        if (isMaximized() && !isMinimized())
            settings.write(keys::FormState::State, 0);
        else if (!isMinimized())
            settings.write(keys::FormState::State, 1);
        // Qt keeps the bounds a minimised window had before it was minimised.
        settings.write(keys::FormState::Width, width());
        settings.write(keys::FormState::Height, height());
        // geometry() gives the client area, the same bounds that FormShow passes to setGeometry.
        settings.write(keys::FormState::Left, geometry().x());
        settings.write(keys::FormState::Top, geometry().y());

        // The block ends the Settings object's life before the role file, skin and layouts are
        // saved.
        settings.write(keys::StyleManager, m_dockStyleIndex);
        settings.write(keys::ClientSortField, m_clientSortField);
        settings.write(keys::Skinned, skinned());
    }
    // A lost connection must not keep the program from closing: the error is shown, closing goes on.
    reportingErrors([this] { writeRoleFile(); });
    call(m_hooks.saveSkin);
    call(m_hooks.savePlannerOptions);
    reportingErrors([this] { call(m_hooks.saveLayouts); });
}

void TMainInterface::writeRoleFile()
{
    // Without a databaseRoles hook no file is written and nothing is thrown.
    if (!m_hooks.databaseRoles)
        return;
    const QStringList roles = m_hooks.databaseRoles();
    const QString fileName = appFile(QStringLiteral("ini\\role.ini"));
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    // QSaveFile replaces the old file only when commit succeeds. A failed write leaves the
    // previous role file in place and throws AppError. Each role is written as one UTF-8 line.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        throw AppError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
    for (const QString &role : roles)
        file.write(role.toUtf8() + '\n');
    if (!file.commit())
        throw AppError(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, file.errorString()));
}

void TMainInterface::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // m_barFitter is created partway through createToolBars; the check keeps an earlier resize
    // from reaching a null pointer.
    if (m_barFitter)
        m_barFitter->fit();
}

void TMainInterface::changeEvent(QEvent *event)
{
    // The hide is queued through a zero-delay timer, so it runs after the state change has been
    // handled instead of inside it.
    QMainWindow::changeEvent(event);
    // With the tray icon present, minimising hides the program to the tray.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && m_tray && m_tray->isVisible())
        QTimer::singleShot(0, this, &QWidget::hide);
}

// ---------------------------------------------------------------------------------------------
// The window's operations

bool TMainInterface::skinned() const
{
    // The check mark of the Skinned action is the only record of whether skinning is on.
    return Skinned->isChecked();
}

void TMainInterface::setSkinned(bool on)
{
    Skinned->setChecked(on);
}

void TMainInterface::updateSkinLook()
{
    // Syncs the check mark with the engine, then the site and bar style sheets. The client image
    // is rendered again, since the icon lookup goes through the skin icons.
    Skinned->setChecked(m_skins->active());
    m_site->setExtraStyleSheet(m_skins->siteStyleSheet());
    setStyleSheet(m_skins->barStyleSheet());
    if (auto *clientImage = ClientNameBar->findChild<QLabel *>(QStringLiteral("ClientImage")))
        clientImage->setPixmap(icon("client").pixmap(18, 18));
    // The skin's bar rules change the bars' widths.
    if (isVisible())
        m_barFitter->fit();
}

void TMainInterface::UpdateClientName(const QVariant &lastName, const QVariant &firstName)
{
    // The label reads "last, first"; for example, "A" and "B" give "A, B". The refit runs only
    // while the window is visible.
    ClientDisplayedLabel->setText(lastName.toString() + QStringLiteral(", ") + firstName.toString());
    if (isVisible())
        m_barFitter->fit();
}

void TMainInterface::bindData(TDataAcc &data)
{
    m_data = &data;
    TCommandSet &c = *m_commands;
    // Each family of dataset commands is bound to one adapter on its dataset. All adapters are
    // parented to the window.
    const QList<QPair<QList<TDatasetCommand *>, Dataset *>> families{
        {c.clientFamily(), &data.Client},
        {c.docketFamily(), &data.WorkDocket},
        {c.timeFamily(), &data.WTimeEntry},
        {c.disbursementFamily(), &data.DEntries},
        {c.categoryFamily(), &data.DCategories},
        {c.dForCatsFamily(), &data.DForCats},
        {c.clientTypeFamily(), &data.ClientType},
        {c.workTypeFamily(), &data.WorkType},
        {c.workCatFamily(), &data.WCategories},
        {c.officeFamily(), &data.OfficeInfo},
        {c.certificationFamily(), &data.Certification},
    };
    // The adapters and the profile selector belong to the window.
    for (const auto &[family, dataset] : families)
        c.bindFamily(family, new TDatasetAdapter(dataset, this));
    new TProfileSelector(ProfileList, &data.OfficeInfo, this);
    // Sets the label text directly on each change of client name; unlike UpdateClientName, this
    // does not refit the bars.
    connect(&data, &TDataAcc::clientNameChanged, ClientDisplayedLabel, &QLabel::setText);
    installDocketGuards();
    c.AcEmailClient->setOperation([this] { AcEmailClientExecute(); });
    // Deleting asks the dataset's own question first (its record rule).
    c.AcClient_Delete->setOperation([this] { m_data->Client.deleteRow(); });
    c.AcDocket_Delete->setOperation([this] { m_data->WorkDocket.deleteRow(); });
    c.AcTime_Delete->setOperation([this] { m_data->WTimeEntry.deleteRow(); });
    c.AcDisbursement_Delete->setOperation([this] { m_data->DEntries.deleteRow(); });
}

// Each guard reads the client and docket selection when its command runs, through m_data, so it is
// installed only from bindData. Time and disbursement deletes share one guard.
void TMainInterface::installDocketGuards()
{
    TCommandSet &c = *m_commands;
    using Guard = void (*)(const DocketGuards::Selection &);
    const QList<QPair<TCommand *, Guard>> guards{
        {c.AcDocket_New, &DocketGuards::docketNew},
        {c.AcDocket_Edit, &DocketGuards::docketEdit},
        {c.AcTime_New, &DocketGuards::timeNew},
        {c.AcTime_Edit, &DocketGuards::timeEdit},
        {c.AcTime_Delete, &DocketGuards::entryDelete},
        {c.AcDisbursement_New, &DocketGuards::disbursementNew},
        {c.AcDisbursement_Edit, &DocketGuards::disbursementEdit},
        {c.AcDisbursement_Delete, &DocketGuards::entryDelete},
    };
    for (const auto &[command, guard] : guards)
        command->setGuard([this, guard] { guard(DocketGuards::read(m_data->Client, m_data->WorkDocket)); });
}

void TMainInterface::AcEmailClientExecute()
{
    ClientMail::Source source;
    Dataset &client = m_data->Client;
    Dataset &profile = m_data->OfficeInfo;
    // Fields stay empty when a dataset is inactive or has no current row. emailAddress is kept as
    // a QVariant, while the other fields are converted to text.
    if (client.isActive() && client.hasCurrentRow()) {
        source.emailAddress = client.value(QStringLiteral("EMAILADDRESS"));
        source.contactFirstName = client.value(QStringLiteral("CONTACTFIRSTNAME")).toString();
        source.contactLastName = client.value(QStringLiteral("CONTACTLASTNAME")).toString();
    }
    if (profile.isActive() && profile.hasCurrentRow()) {
        source.profileEmail = profile.value(QStringLiteral("EMAIL")).toString();
        source.lawyerName = profile.value(QStringLiteral("LAWYERNAME")).toString();
    }
    ClientMail::send(source);
}

TDockPanel *TMainInterface::panel(const QString &panelName) const
{
    return m_site->panelByName(panelName);
}

void TMainInterface::showPanel(TDockPanel *panel)
{
    m_site->showPanel(panel);
}

void TMainInterface::AcExitExecute()
{
    // Ends the event loop without closing the window, so the close handler saves nothing.
    AppLife::terminate();
}

void TMainInterface::AcHelpContentsExecute()
{
    // The desktop's browser is the help viewer; it reports a missing file itself.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(m_helpFile)))
        Interaction::current().warn(
            QStringLiteral("The help file \"%1\" could not be opened.").arg(QDir::toNativeSeparators(m_helpFile)),
            applicationTitle());
}

void TMainInterface::AcInfoToolExecute()
{
    // Started and left alone: the program neither waits for the tool nor looks at its outcome,
    // beyond saying so when there is nothing to start.
    const QString tool = GetAppPath() + QStringLiteral("infotool");
    // The tool is looked for in the application folder and started there as a detached process.
    if (!QProcess::startDetached(tool, {}, GetAppPath()))
        Interaction::current().warn(QStringLiteral("\"%1\" could not be started.").arg(QDir::toNativeSeparators(tool)),
                                    applicationTitle());
}

void TMainInterface::LaunchWebBrowserExecute()
{
    // The result of openUrl is ignored, so a failure to open the site shows nothing.
    QDesktopServices::openUrl(QUrl(makerWebAddress()));
}

void TMainInterface::ChooseSkinExecute()
{
    // Starts in the folder of the last chosen skin, or in the application's skin folder when none
    // has been chosen yet.
    const QString folder = m_openDialogFolder.isEmpty() ? appFile(QStringLiteral("skin\\")) : m_openDialogFolder;
    m_skins->setActive(false);
    // Skinning comes back on however the dialog ends.
    struct SkinOn {
        TSkinEngine *skins;
        ~SkinOn() { skins->setActive(true); }
    } on{m_skins};
    const QString file = Interaction::current().openFileName(QStringLiteral("Choose Skin"), folder,
                                                             QStringLiteral("Skin files (*.skn)"));
    if (file.isEmpty())
        return;
    // The folder is remembered only after a file was actually chosen.
    m_openDialogFolder = QFileInfo(file).absolutePath() + QLatin1Char('/');
    m_skins->loadSkinFile(file);
}

void TMainInterface::SaveLayoutExecute()
{
    // Shows the hourglass while the current arrangement is saved; SaveCurrent writes only when the
    // workspace holds the current layout.
    withWaitCursor([this] { m_layouts->SaveCurrent(); });
}

void TMainInterface::HideAllWindowsExecute()
{
    withWaitCursor([this] { m_site->hideFloatingPanels(); });
}

void TMainInterface::ShowHideExecute()
{
    // Shows the window when hidden, clearing any minimised state, and hides it otherwise; the tray
    // menu's Show / Hide entry triggers this.
    if (isVisible()) {
        hide();
    } else {
        show();
        setWindowState(windowState() & ~Qt::WindowMinimized);
        activateWindow();
    }
}
