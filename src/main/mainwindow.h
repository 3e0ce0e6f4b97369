#pragma once

#include "app/core/formstorage.h"

#include <QMainWindow>
#include <functional>

class QAction;

// Steps of the main window's creation, first-show and close handlers that belong to the workspace,
// skins, client ordering, day planner, tasks and setup wizard. Each is filled in by the part of the
// program that owns it; an empty hook does nothing.
struct TMainInterfaceHooks {
    // Creation handler.
    std::function<void()> fillDockStyles;         // docking-style list from the style manager
    std::function<void()> createLayoutManager;    // layout manager, layouts form, saved layouts loaded
    std::function<void(int)> selectDockStyle;     // the style whose index is StyleManager
    // First-show handler.
    std::function<void()> applyDockStyle;
    std::function<void(bool skinned)> applySkin;  // runs when skin\current.skn exists
    std::function<void(int)> applyClientSort;     // ClientSortField into the configuration's sort list
    std::function<void()> loadPlannerOptions;
    std::function<void()> openPlannerDatasets;    // contacts, events and tasks
    std::function<void()> showSetupWizard;        // modal, when firstrun is set
    std::function<void()> refreshTasks;           // tasks dataset and to-do list
    // Close handler.
    std::function<QStringList()> databaseRoles;   // the data module's GetRoles
    std::function<void()> saveSkin;               // to skin\current.skn
    std::function<void()> savePlannerOptions;
    std::function<void()> saveLayouts;
};

// The main window. Shown only after a successful login; closing it saves the window state and ends
// the program, while File > Exit ends the program without saving.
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
    // The "PositionalData" form storage; tool bars add their left and top here.
    FormStorage &positionalData() { return m_positionalData; }

    QString GetAppPath() const;
    QString helpFile() const { return m_helpFile; }

    // Choices saved at close: docking style, client sort order, skinning.
    int dockStyleIndex() const { return m_dockStyleIndex; }
    void setDockStyleIndex(int index) { m_dockStyleIndex = index; }
    int clientSortField() const { return m_clientSortField; }
    void setClientSortField(int index) { m_clientSortField = index; }
    bool skinned() const { return m_skinned; }
    void setSkinned(bool on) { m_skinned = on; }

    QString openDialogFolder() const { return m_openDialogFolder; }
    void setOpenDialogFolder(const QString &folder) { m_openDialogFolder = folder; }
    bool trayIconActive() const { return m_trayIconActive; }
    void setTrayIconActive(bool active) { m_trayIconActive = active; }

    QAction *AcConnectToDatabase = nullptr;
    QAction *AcExit = nullptr;

    void setVisible(bool visible) override;

signals:
    // File > Connect To Database.
    void connectToDatabaseRequested();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    void AcExitExecute();
    void writeRoleFile();
    void createMenus();

    TMainInterfaceHooks m_hooks;
    FormStorage m_positionalData;
    QString m_helpFile;
    QString m_openDialogFolder;
    bool m_trayIconActive = true;
    int m_dockStyleIndex = 4;
    int m_clientSortField = 0;
    bool m_skinned = true;
    bool m_shown = false;
};
