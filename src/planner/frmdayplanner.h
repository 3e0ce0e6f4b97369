#pragma once

#include <QWidget>
#include <functional>

class Dataset;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPrinter;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class TAlarmMessage;
class TCurrentResource;
class TDataAcc;
class TDBDaySource;
class TDBMonthSource;
class TDBPeriodSource;
class TDBPlanner;
class TDBPlannerCalendar;
class TDBPlannerMonthView;
class TMyDefaultItemEditor;
class TPlannerWaitList;
class TSettingsReminderLog;
class TaDlgResourceEditor;
class TDBItemSource;

// The "Day Planner" panel: the appointments of the visible resources in a day view (resources ×
// days, times of day), a week view (one row per resource over a period) and a month view (every
// resource), with a side area holding the date selector, the resources, the wait list and the
// options. Every change made in a view is written to EVENTS at once.
class TDFrmDayPlanner : public QWidget {
    Q_OBJECT

public:
    static const QString noResourceText;  // inserting with no resource at all
    static const QString noItemText;      // edit or delete with no item selected
    static const QString noItemShortText; // recurrence with no item selected
    static const QString deleteItemText;  // "Delete Appointment"
    static const QString deleteWaitItemText;
    static const QString dailyHeader;
    static const QString weeklyHeader;

    explicit TDFrmDayPlanner(TDataAcc &data, QWidget *parent = nullptr);
    ~TDFrmDayPlanner() override;

    // ---- operations of the panel
    // Rebuilds the visible-resources list from all resources, only the first checked, and reads the
    // views again; false when there are no resources to list (nothing is read).
    bool FillResources();
    // Narrows the resources to the checked lines and sets the number of resource groups.
    void gridVisResClickCheck();
    void LoadDayPlannerOptions();
    void SaveDayPlannerOptions();
    // Resource commands ("New Res.", "Edit Res.", "Delete Res.", "Refresh/Reset").
    void NewClick();
    void Button2Click();
    void Button3Click();
    void RefreshResetClick();
    // Planner > Print: the day view or the week view, whichever tab is active.
    void printActiveView();
    void printDayView();
    void printWeekView();
    // The month view drops its items and reads them again, with none selected.
    void reloadMonthView();

    // Commands of the grids' popups, on the day grid or the week grid.
    void createAppointment(TDBPlanner &grid);
    void editAppointment(TDBPlanner &grid);
    void deleteAppointment(TDBPlanner &grid);
    void recurrentItem(TDBPlanner &grid);
    // Wait-list commands.
    void newWaitItem();
    void editWaitItem();
    void deleteWaitItem();

    // The print dialog: true to print with the printer as set up. Tests put in their own.
    void setPrintDialog(std::function<bool(QPrinter &)> dialog) { m_printDialog = std::move(dialog); }

    // ---- the parts, by their product names
    QTabWidget *PageControl = nullptr; // "Day View", "Week View", "Month View"
    TDBPlanner *DBPlanner1 = nullptr;  // day grid
    TDBPlanner *DBPlanner2 = nullptr;  // week grid
    TDBPlannerMonthView *DBPlannerMonthView1 = nullptr;
    TDBDaySource *DBDaySource1 = nullptr;
    TDBPeriodSource *DBPeriodSource1 = nullptr;
    TDBMonthSource *DBMonthSource1 = nullptr;
    TDBPlannerCalendar *DBPlannerCalendar1 = nullptr;
    TPlannerWaitList *PlannerWaitList1 = nullptr;
    QListWidget *gridVisRes = nullptr;
    QTableView *resourceGrid = nullptr;
    QLabel *PrimaryResource = nullptr;
    QComboBox *NoOfDays = nullptr;
    QTabWidget *SideTabs = nullptr;  // "Date Selector", "Resources", "Wait List", "Options"
    QPushButton *HideShow = nullptr; // "[X] Hide ..." / "[X] Show ..."
    QWidget *SideArea = nullptr;
    QRadioButton *OrientationVertical = nullptr;
    QRadioButton *OrientationHorizontal = nullptr;
    QComboBox *Unit = nullptr;
    QCheckBox *HourFormat = nullptr;
    QCheckBox *EditDirect = nullptr;
    QCheckBox *ScaleToFit = nullptr;
    QSpinBox *DisplayStart = nullptr;
    QSpinBox *DisplayEnd = nullptr;
    QMenu *DayPopup = nullptr;
    QMenu *WeekPopup = nullptr;
    TMyDefaultItemEditor *ItemEditor = nullptr;
    TaDlgResourceEditor *ResourceEditor = nullptr;
    TCurrentResource *CurrentResource = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *createSideArea();
    QWidget *createResourcesPage();
    QWidget *createWaitListPage();
    QWidget *createOptionsPage();
    QMenu *createPopup(TDBPlanner &grid);
    void connectGrids();
    void toggleSideArea();

    QList<TDBItemSource *> gridSources() const;
    void setNumberOfResources(int count);
    // Runs a resource command with the grids' sources switched off and detached.
    void withSourcesDetached(const std::function<void()> &command);
    void setResourceSql(const QVariantList &ids);
    QVariantList allResourceIds();
    void refreshViews();
    void viewShown(int page);
    void datePicked(const QDate &day);
    void dayInsertRequested();
    void synchronizeSources();
    void unitChosen(int index);
    void scaleChosen(bool on);
    void print(TDBPlanner &grid, const QString &header, bool landscape, const QString &jobName);
    void showReminder(const QString &message);
    bool confirm(const QString &text);
    void resourceGridKey();

    TDataAcc &m_data;
    std::function<bool(QPrinter &)> m_printDialog;
    std::unique_ptr<TSettingsReminderLog> m_reminderLog;
    bool m_filling = false;
    bool m_shownOnce = false;
};
