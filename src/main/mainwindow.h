#pragma once

#include "core/formstorage.h"
#include "command.h"

#include <QMainWindow>
#include <QVariant>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QSystemTrayIcon;
class QToolBar;
class TCommandSet;
class TDataAcc;
class TDockCustomizeDialog;
class TDockPanel;
class TDockSite;
class TLayoutManager;
class TSkinEngine;
class TfrmLayouts;
class TToolBarFitter;
class TToolBarPosition;

// Steps of the main window's creation, first-show and close handlers. The workspace's steps
// (docking styles, layouts, skins) are the window's own and run when their hook is left empty; the
// others are filled in by the part of the program that owns them. An empty hook of those does
// nothing.
struct TMainInterfaceHooks {
    // Creation handler.
    std::function<void()> fillDockStyles;      // docking-style list from the style manager
    std::function<void()> createLayoutManager; // layout manager, layouts form, saved layouts loaded
    std::function<void(int)> selectDockStyle;  // the style whose index is StyleManager
    // First-show handler.
    std::function<void()> applyDockStyle;
    std::function<void(bool skinned)> applySkin; // runs when skin\current.skn exists
    std::function<void(int)> applyClientSort;    // ClientSortField into the configuration's sort list
    std::function<void()> loadPlannerOptions;
    std::function<void()> openPlannerDatasets; // contacts, events and tasks
    std::function<void()> showSetupWizard;     // modal, when firstrun is set
    std::function<void()> refreshTasks;        // tasks dataset and to-do list
    // Close handler.
    std::function<QStringList()> databaseRoles; // the data module's GetRoles
    std::function<void()> saveSkin;             // to skin\current.skn
    std::function<void()> savePlannerOptions;
    std::function<void()> saveLayouts;
};

// The main window "Brindlemark 2006": the command set, the main menu, five movable tool bars, the
// profile selector, the client-name display, the tray icon and the docking workspace with its
// thirteen panels. Shown only after a successful login; closing it saves the window state and
// ends the program, while File > Exit ends the program without saving.
class TMainInterface : public QMainWindow {
    Q_OBJECT
    // Kept in the "PositionalData" form storage with the tool bars' positions.
    Q_PROPERTY(QString openDialogFolder READ openDialogFolder WRITE setOpenDialogFolder)
    Q_PROPERTY(bool trayIconActive READ trayIconActive WRITE setTrayIconActive)

public:
    // The hooks are given at construction, since the creation handler runs in the constructor.
    explicit TMainInterface(TMainInterfaceHooks hooks = {}, QWidget *parent = nullptr);
    ~TMainInterface() override;

    TMainInterfaceHooks &hooks() { return m_hooks; }
    // The "PositionalData" form storage: the open dialog's folder, the tool bars' left and top,
    // the tray icon's state.
    FormStorage &positionalData() { return m_positionalData; }

    QString GetAppPath() const;
    QString helpFile() const { return m_helpFile; }
    // The folder of the running program, with a trailing "/": the layout files live below it.
    static QString programFolder();
    // Tests keep layout files away from the build tree; empty returns to the program's folder.
    static void setProgramFolder(const QString &folder);
    static QString makerWebAddress();

    // Choices saved at close: docking style, client sort order, skinning.
    int dockStyleIndex() const { return m_dockStyleIndex; }
    void setDockStyleIndex(int index);
    int clientSortField() const { return m_clientSortField; }
    void setClientSortField(int index) { m_clientSortField = index; }
    // The "Skinned" menu item's check mark.
    bool skinned() const;
    void setSkinned(bool on);

    QString openDialogFolder() const { return m_openDialogFolder; }
    void setOpenDialogFolder(const QString &folder) { m_openDialogFolder = folder; }
    bool trayIconActive() const { return m_trayIconActive; }
    // The configuration's "Show in System Tray".
    void setTrayIconActive(bool active);
    QSystemTrayIcon *trayIcon() const { return m_tray; }
    // The application's taskbar button (FormState\HideTask, the configuration's "Hide Taskbar Icon").
    bool taskbarButtonHidden() const;
    void setTaskbarButtonHidden(bool hidden);

    TCommandSet &commands() { return *m_commands; }
    TDockSite &dockSite() { return *m_site; }
    TLayoutManager &layouts() { return *m_layouts; }
    TSkinEngine &skins() { return *m_skins; }
    TfrmLayouts &layoutsPage() { return *m_frmLayouts; }
    TDockCustomizeDialog &customizeDialog() { return *m_customize; }

    // Binds the window to the data module: the dataset command families, the profile selector,
    // the client-name display and the commands that look at the current selection.
    void bindData(TDataAcc &data);
    TDataAcc *data() const { return m_data; }

    // Sets the client-name display to last name + ", " + first name (nulls as empty text).
    void UpdateClientName(const QVariant &lastName, const QVariant &firstName);
    // Makes the panel visible wherever the arrangement puts it and brings it to the front.
    void showPanel(TDockPanel *panel);
    TDockPanel *panel(const QString &panelName) const;

    // ---- panels of the workspace
    TDockPanel *aqClientMain = nullptr;
    TDockPanel *aqClientList = nullptr;
    TDockPanel *aqSimpleSearch = nullptr;
    TDockPanel *aqAdvancedSearch = nullptr;
    TDockPanel *aqIncrementalSearch = nullptr;
    TDockPanel *aqConflictChecker = nullptr;
    TDockPanel *aqInvoice = nullptr;
    TDockPanel *aqSummary = nullptr;
    TDockPanel *aqQuickTimer = nullptr;
    TDockPanel *aqDocumentManager = nullptr;
    TDockPanel *aqDayPlanner = nullptr;
    TDockPanel *aqContacts = nullptr;
    TDockPanel *aqToDoList = nullptr;

    // ---- bars and their controls
    QToolBar *MenuBar = nullptr;
    QToolBar *ProfileBar = nullptr;
    QToolBar *LayoutBar = nullptr;
    QToolBar *WindowBar = nullptr;
    QToolBar *ClientNameBar = nullptr;
    QComboBox *ProfileList = nullptr;
    QComboBox *LayoutList = nullptr;
    QComboBox *StyleList = nullptr;
    QLabel *ClientDisplayedLabel = nullptr;

    // ---- commands of the window itself (the rest are in commands())
    QAction *AcConnectToDatabase = nullptr;
    TCommand *AcExit = nullptr;
    TCommand *ClientPanel = nullptr;    // Clients > Client Panel
    TCommand *ClientList = nullptr;     // Clients > Client List
    TCommand *BillingShow = nullptr;    // Billing > Show
    TCommand *BillingSummary = nullptr; // Billing > Summary
    TCommand *ResourceNew = nullptr;    // Planner > Resources
    TCommand *ResourceEdit = nullptr;
    TCommand *ResourceDelete = nullptr;
    TCommand *PlannerShow = nullptr;
    TCommand *ToDoListShow = nullptr;
    TCommand *ContactsShow = nullptr;
    TCommand *PlannerPrint = nullptr;
    TCommand *SimpleSearch = nullptr;
    TCommand *IncrementalSearch = nullptr;
    TCommand *AdvancedSearch = nullptr;
    TCommand *ConflictChecker = nullptr;
    TCommand *LaunchWebBrowser = nullptr;
    TCommand *ChooseSkin = nullptr;
    TCommand *DefaultSkin = nullptr;
    QAction *Skinned = nullptr;           // check mark
    TCommand *CustomizeLayout = nullptr;  // Window > Customize Layout
    TCommand *DockLayoutEditor = nullptr; // Window > Dock Layout Editor
    TCommand *SetDefaultDocks = nullptr;  // Window > &Set Default Docks
    TCommand *SaveLayout = nullptr;
    TCommand *LoadLayout = nullptr;
    TCommand *DockingCustomize = nullptr;
    TCommand *WindowList = nullptr;
    TCommand *HideAllWindows = nullptr;
    QAction *ShowHide = nullptr; // tray menu

    void setVisible(bool visible) override;

signals:
    // File > Connect To Database.
    void connectToDatabaseRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    void writeRoleFile();

    void createCommands();
    void createPanels();
    void createToolBars();
    void createMenus();
    void createTray();
    void installWorkspaceHooks();
    void arrangeToolBars();

    // Workspace steps of the handlers.
    void fillDockStyles();
    void createLayoutManager();
    void applySkin(bool skinned);
    void saveSkin();
    void saveLayouts();

    void refillLayoutList();
    void selectCurrentLayout();
    void updateSkinLook();

    // Handlers of commands with no home of their own.
    void AcExitExecute();
    void AcEmailClientExecute();
    void installDocketGuards();
    void AcHelpContentsExecute();
    void AcInfoToolExecute();
    void LaunchWebBrowserExecute();
    void ChooseSkinExecute();
    void SaveLayoutExecute();
    void HideAllWindowsExecute();
    void ShowHideExecute();

    TMainInterfaceHooks m_hooks;
    FormStorage m_positionalData;
    QString m_helpFile;
    QString m_openDialogFolder;
    bool m_trayIconActive = true;
    int m_dockStyleIndex = 4;
    int m_clientSortField = 0;
    bool m_shown = false;
    bool m_defaultArrangement = true;

    TCommandSet *m_commands = nullptr;
    TDockSite *m_site = nullptr;
    std::unique_ptr<TLayoutManager> m_layouts;
    TfrmLayouts *m_frmLayouts = nullptr;
    TDockCustomizeDialog *m_customize = nullptr;
    TSkinEngine *m_skins = nullptr;
    QSystemTrayIcon *m_tray = nullptr;
    QList<TToolBarPosition *> m_barPositions;
    std::unique_ptr<TToolBarFitter> m_barFitter;
    TDataAcc *m_data = nullptr;
};
