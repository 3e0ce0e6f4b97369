/*
 * Builds a day-planner panel: a collapsible side area (date picker, resources, wait list, options)
 * beside three tabbed views. The tabs are a day grid, a horizontal week grid and a month view,
 * each fed by its own item source that reads the shared events table and filters by the resource
 * dataset. Widget signals go to handlers, most of them wrapped in runUserOperation, which change a
 * source's day, period or resources and then refresh the views. The visible-resources list and the
 * resource dataset's SQL are kept in step: checked lines become an OR filter on RESOURCEID and set
 * the number of resource columns in the grids. m_filling silences list-change handling while code
 * fills the list, and resource edits run with the grid sources detached from the dataset.
 */
#include "frmdayplanner.h"

#include "core/clock.h"
#include "core/interaction.h"
#include "core/settings.h"
#include "currentresource.h"
#include "data/datalinker.h"
#include "data/datasetmodel.h"
#include "data/ui/datasetgridlink.h"
#include "dayplannerfields.h"
#include "dlgresourceeditor.h"
#include "dlgwaitlistitem.h"
#include "main/useroperation.h"
#include "myplanitemedit.h"
#include "planner/widgets/dbitemsource.h"
#include "planner/widgets/dbplanner.h"
#include "planner/widgets/monthview.h"
#include "planner/widgets/plannercalendar.h"
#include "planner/widgets/recurrencyeditor.h"
#include "planner/widgets/waitlist.h"
#include "reminderlog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

// These messages are shown by the resource, appointment and wait-list handlers below; the two
// headers are prefixed to the date on printed pages.
const QString TDFrmDayPlanner::noResourceText =
    QStringLiteral("Please create a resource (planner user) before continuing.");
const QString TDFrmDayPlanner::noItemText = QStringLiteral("No item selected. Select an appointment and try again.");
const QString TDFrmDayPlanner::noItemShortText = QStringLiteral("No item selected");
const QString TDFrmDayPlanner::deleteItemText = QStringLiteral("Delete this Item?");
const QString TDFrmDayPlanner::deleteWaitItemText = QStringLiteral("Are you sure you wish to delete this item?");
const QString TDFrmDayPlanner::dailyHeader = QStringLiteral("Daily Schedule for Date(s) Starting: ");
const QString TDFrmDayPlanner::weeklyHeader = QStringLiteral("Weekly Schedule for Date(s) Starting: ");

namespace {

// Minutes per grid slot, in the same order as the Unit combo's entries; both the combo index and
// the saved Unit setting index into this array, so reordering it changes what stored settings
// mean.
const int unitMinutes[] = {5, 6, 10, 15, 30, 60};
// sideWidth is the strip plus the side area together; the side area itself gets sideWidth -
// stripWidth, i.e. 215 pixels.
constexpr int sideWidth = 235;
constexpr int stripWidth = 20;
// Captions that toggleSideArea swaps on the strip.
const QString showText = QStringLiteral("[X] Show ...");
const QString hideText = QStringLiteral("[X] Hide ...");
// Column name used both for the resource grid's ID column and for the ids read by allResourceIds.
const QString resourceId = QStringLiteral("RESOURCEID");

// Values follow the order in which the constructor adds tabs to PageControl; the switches on page
// indexes rely on that order.
enum Page { DayPage, WeekPage, MonthPage };

// The button along the side area's left edge, its caption written upwards.
class SideStrip : public QPushButton {
public:
    using QPushButton::QPushButton;
    QSize sizeHint() const override { return {stripWidth, 120}; }
    QSize minimumSizeHint() const override { return {stripWidth, 40}; }

protected:
    // Fills the button (lighter while hovered), draws a one-pixel frame inset so its right and
    // bottom edges stay visible, then draws the text turned. After moving the origin to the
    // bottom-left corner and rotating by -90 degrees, x runs up the button and y to the right, so
    // the text box is height() wide and width() tall.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(underMouse() ? QPalette::Midlight : QPalette::Button));
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        p.setPen(palette().color(QPalette::ButtonText));
        p.translate(0, height());
        p.rotate(-90);
        p.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter, text());
    }
};

// The resources' grid edits the names in place, each change posted at once.
class ResourceModel : public DatasetModel {
public:
    using DatasetModel::DatasetModel;
    // Only the DESCRIPTION column is made editable; every other column keeps the base model's
    // flags.
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = DatasetModel::flags(index);
        if (index.isValid() && columnName(index.column()) == QLatin1String("DESCRIPTION"))
            f |= Qt::ItemIsEditable;
        return f;
    }
    // Refuses roles other than EditRole and cells that aren't editable. done is set only after
    // post returns, so true is reported only when the whole write ran.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
            return false;
        bool done = false;
        runUserOperation([&] {
            Dataset &ds = *dataset();
            // The dataset's cursor is moved to the edited row first, because setValue and post act
            // on the current row.
            ds.setCurrentRow(index.row());
            if (!ds.isEditing())
                ds.edit();
            ds.setValue(columnName(index.column()), value);
            ds.post();
            done = true;
        });
        return done;
    }
};

class ResourceGrid : public QTableView {
public:
    std::function<void()> deleteRequested;

protected:
    // Ctrl+Delete calls deleteRequested when one is set; any other key, or a missing callback,
    // falls through to the normal table handling.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Delete && (event->modifiers() & Qt::ControlModifier) && deleteRequested) {
            deleteRequested();
            return;
        }
        QTableView::keyPressEvent(event);
    }
};

// Ids compare by their string form, so an integer 3 and the string "3" match; an invalid variant
// never matches, not even another invalid one.
bool sameId(const QVariant &a, const QVariant &b)
{
    return a.isValid() && b.isValid() && a.toString() == b.toString();
}

bool containsId(const QVariantList &ids, const QVariant &id)
{
    return std::any_of(ids.begin(), ids.end(), [&](const QVariant &v) { return sameId(v, id); });
}

// Makes a parentless button whose clicks run action inside runUserOperation; context only bounds
// the connection's lifetime, so the caller must place the button in a layout to give it an owner.
QPushButton *button(const QString &caption, QObject *context, std::function<void()> action)
{
    auto *b = new QPushButton(caption);
    QObject::connect(b, &QPushButton::clicked, context, [action] { runUserOperation(action); });
    return b;
}

} // namespace

// Creates the sources, views, dialogs and layout; connectGrids runs last because it connects to
// widgets that createSideArea and its pages make.
TDFrmDayPlanner::TDFrmDayPlanner(TDataAcc &data, QWidget *parent)
    : QWidget(parent), m_data(data), m_reminderLog(std::make_unique<TSettingsReminderLog>())
{
    setObjectName(QStringLiteral("TDFrmDayPlanner"));
    // The print dialog is held as a callable that print() asks whether to go ahead; it yields true
    // only when the dialog is accepted.
    m_printDialog = [this](QPrinter &printer) {
        QPrintDialog dialog(&printer, this);
        return dialog.exec() == QDialog::Accepted;
    };

    // The day source starts at 4 days; createSideArea reads this count to preselect NoOfDays, so
    // it must be set before the side area is built.
    DBDaySource1 = new TDBDaySource(data.EventsTable, this);
    DBDaySource1->setFieldsToItem(DBDaySource1FieldsToItem);
    DBDaySource1->setItemToFields(DBDaySource1ItemToFields);
    DBDaySource1->setNumberOfDays(4);
    DBPeriodSource1 = new TDBPeriodSource(data.EventsTable, this);
    DBMonthSource1 = new TDBMonthSource(data.EventsTable, this);
    // All three sources filter their items by the ResList dataset.
    for (TDBItemSource *s : {static_cast<TDBItemSource *>(DBDaySource1), static_cast<TDBItemSource *>(DBPeriodSource1),
                             static_cast<TDBItemSource *>(DBMonthSource1)})
        s->setResourceDataset(&data.ResList);

    DBPlanner1 = new TDBPlanner;
    DBPlanner1->setObjectName(QStringLiteral("DBPlanner1"));
    DBPlanner1->setItemSource(DBDaySource1);
    DBPlanner1->setInsertKeyCreates(false);
    DBPlanner1->setDeleteButtons(true);
    DBPlanner1->setAcceptsWaitListDrops(true);
    // Alarms raised by the day grid are written to the form's own reminder log.
    DBPlanner1->alarms().setLog(m_reminderLog.get());
    DBPlanner2 = new TDBPlanner;
    DBPlanner2->setObjectName(QStringLiteral("DBPlanner2"));
    DBPlanner2->setOrientation(Qt::Horizontal);
    DBPlanner2->setItemSource(DBPeriodSource1);
    DBPlannerMonthView1 = new TDBPlannerMonthView;
    DBPlannerMonthView1->setObjectName(QStringLiteral("DBPlannerMonthView1"));
    DBPlannerMonthView1->setItemSource(DBMonthSource1);

    ItemEditor = new TMyDefaultItemEditor(this);
    ResourceEditor = new TaDlgResourceEditor(data.ResList, this);
    CurrentResource = new TCurrentResource(data.ResList, this);

    PageControl = new QTabWidget;
    PageControl->addTab(DBPlanner1, QStringLiteral("Day View"));
    PageControl->addTab(DBPlanner2, QStringLiteral("Week View"));
    PageControl->addTab(DBPlannerMonthView1, QStringLiteral("Month View"));

    // Only the day and week grids get context menus; the month view has none.
    DayPopup = createPopup(*DBPlanner1);
    WeekPopup = createPopup(*DBPlanner2);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The strip starts with hideText because the side area starts visible.
    HideShow = new SideStrip(hideText);
    HideShow->setFixedWidth(stripWidth);
    HideShow->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    connect(HideShow, &QPushButton::clicked, this, &TDFrmDayPlanner::toggleSideArea);
    SideArea = createSideArea();
    SideArea->setFixedWidth(sideWidth - stripWidth);
    layout->addWidget(HideShow);
    layout->addWidget(SideArea);
    layout->addWidget(PageControl, 1);

    connectGrids();
}

TDFrmDayPlanner::~TDFrmDayPlanner() = default;

// ---- building the panel

QWidget *TDFrmDayPlanner::createSideArea()
{
    auto *side = new QWidget;
    auto *layout = new QVBoxLayout(side);
    layout->setContentsMargins(4, 4, 4, 4);
    SideTabs = new QTabWidget;
    SideTabs->setUsesScrollButtons(true);
    DBPlannerCalendar1 = new TDBPlannerCalendar;
    auto *datePage = new QWidget;
    auto *dateLayout = new QVBoxLayout(datePage);
    dateLayout->addWidget(DBPlannerCalendar1);
    dateLayout->addStretch();
    SideTabs->addTab(datePage, QStringLiteral("Date Selector"));
    SideTabs->addTab(createResourcesPage(), QStringLiteral("Resources"));
    SideTabs->addTab(createWaitListPage(), QStringLiteral("Wait List"));
    SideTabs->addTab(createOptionsPage(), QStringLiteral("Options"));
    layout->addWidget(SideTabs, 1);

    // Offers 1 to 31 days; an entry's index is its day count minus one.
    NoOfDays = new QComboBox;
    for (int n = 1; n <= 31; ++n)
        NoOfDays->addItem(QString::number(n));
    // With the 4 days set in the constructor this selects index 3, the "4" entry.
    NoOfDays->setCurrentIndex(DBDaySource1->numberOfDays() - 1);
    auto *days = new QFormLayout;
    days->addRow(QStringLiteral("No. Displayed Days"), NoOfDays);
    layout->addLayout(days);
    return side;
}

QWidget *TDFrmDayPlanner::createResourcesPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Visible Resources")));
    gridVisRes = new QListWidget;
    gridVisRes->setObjectName(QStringLiteral("gridVisRes"));
    layout->addWidget(gridVisRes, 1);

    auto *primary = new QVBoxLayout;
    primary->setSpacing(0);
    primary->addWidget(new QLabel(QStringLiteral("Primary Resource:")));
    PrimaryResource = new QLabel;
    PrimaryResource->setToolTip(QStringLiteral("Database User Selected (single mode)"));
    QFont bold = PrimaryResource->font();
    bold.setBold(true);
    PrimaryResource->setFont(bold);
    primary->addWidget(PrimaryResource);
    layout->addLayout(primary);
    // The id argument of changed is ignored; only the resource's name is shown.
    connect(CurrentResource, &TCurrentResource::changed, PrimaryResource,
            [this](const QVariant &, const QString &name) { PrimaryResource->setText(name); });

    auto *buttons = new QGridLayout;
    buttons->addWidget(button(QStringLiteral("New Res."), this, [this] { NewClick(); }), 0, 0);
    buttons->addWidget(button(QStringLiteral("Edit Res."), this, [this] { Button2Click(); }), 0, 1);
    buttons->addWidget(button(QStringLiteral("Delete Res."), this, [this] { Button3Click(); }), 1, 0);
    buttons->addWidget(button(QStringLiteral("Refresh/Reset"), this, [this] { RefreshResetClick(); }), 1, 1);
    layout->addLayout(buttons);

    auto *grid = new ResourceGrid;
    // Ctrl+Delete in the grid asks for confirmation and then takes the same path as the Delete
    // Res. button.
    grid->deleteRequested = [this] {
        runUserOperation([this] {
            if (Interaction::current().message(QString(), QStringLiteral("Delete record?"), Interaction::Icon::Question,
                                               Interaction::Ok | Interaction::Cancel,
                                               Interaction::Ok) == Interaction::Ok)
                Button3Click();
        });
    };
    resourceGrid = grid;
    auto *model = new ResourceModel(&m_data.ResList, grid);
    // DESCRIPTION is shown as Resource and is the one column ResourceModel lets the user edit;
    // RESOURCEID is shown as ID.
    model->setColumns({QStringLiteral("DESCRIPTION"), resourceId}, {QStringLiteral("Resource"), QStringLiteral("ID")});
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    grid->setMaximumHeight(140);
    new DatasetGridLink(grid, model, grid);
    layout->addWidget(grid);
    return page;
}

QWidget *TDFrmDayPlanner::createWaitListPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    PlannerWaitList1 = new TPlannerWaitList;
    PlannerWaitList1->setObjectName(QStringLiteral("PlannerWaitList1"));
    layout->addWidget(PlannerWaitList1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(button(QStringLiteral("New Item"), this, [this] { newWaitItem(); }));
    buttons->addWidget(button(QStringLiteral("Edit"), this, [this] { editWaitItem(); }));
    buttons->addWidget(button(QStringLiteral("Delete Item"), this, [this] { deleteWaitItem(); }));
    layout->addLayout(buttons);
    return page;
}

QWidget *TDFrmDayPlanner::createOptionsPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);

    auto *orientation = new QGroupBox(QStringLiteral("Orientation"));
    auto *orientationLayout = new QVBoxLayout(orientation);
    OrientationVertical = new QRadioButton(QStringLiteral("Vertical "));
    OrientationHorizontal = new QRadioButton(QStringLiteral("Horizonal"));
    OrientationVertical->setChecked(true);
    orientationLayout->addWidget(OrientationVertical);
    orientationLayout->addWidget(OrientationHorizontal);
    // Button ids 0 and 1 match the Orientation setting values, where 1 means horizontal in both
    // LoadDayPlannerOptions and SaveDayPlannerOptions.
    auto *orientationGroup = new QButtonGroup(page);
    orientationGroup->addButton(OrientationVertical, 0);
    orientationGroup->addButton(OrientationHorizontal, 1);
    connect(orientationGroup, &QButtonGroup::idClicked, this,
            [this](int id) { DBPlanner1->setOrientation(id == 0 ? Qt::Vertical : Qt::Horizontal); });
    layout->addWidget(orientation);

    auto *form = new QFormLayout;
    Unit = new QComboBox;
    for (int minutes : unitMinutes)
        Unit->addItem(QStringLiteral("%1 min").arg(minutes));
    // Index 4 is the 30 min entry of unitMinutes.
    Unit->setCurrentIndex(4);
    connect(Unit, &QComboBox::activated, this, &TDFrmDayPlanner::unitChosen);
    form->addRow(QStringLiteral("Unit"), Unit);
    layout->addLayout(form);

    HourFormat = new QCheckBox(QStringLiteral("12 hour format"));
    HourFormat->setChecked(true);
    connect(HourFormat, &QCheckBox::toggled, DBPlanner1, &TDBPlanner::setHourFormat12);
    EditDirect = new QCheckBox(QStringLiteral("Edit direct"));
    connect(EditDirect, &QCheckBox::toggled, DBPlanner1, &TDBPlanner::setDirectEdit);
    ScaleToFit = new QCheckBox(QStringLiteral("Scale to fit"));
    connect(ScaleToFit, &QCheckBox::toggled, this, &TDFrmDayPlanner::scaleChosen);
    layout->addWidget(HourFormat);
    layout->addWidget(EditDirect);
    layout->addWidget(ScaleToFit);

    auto *display = new QGroupBox(QStringLiteral("Display"));
    auto *displayLayout = new QFormLayout(display);
    DisplayStart = new QSpinBox;
    DisplayEnd = new QSpinBox;
    for (QSpinBox *box : {DisplayStart, DisplayEnd})
        box->setRange(0, 24 * 60 / unitMinutes[0] - 1);
    DisplayStart->setValue(DBPlanner1->displayStart());
    DisplayEnd->setValue(DBPlanner1->displayEnd());
    // Spin changes go straight to the day grid; the grid's displayRangeChanged writes back with
    // the spins' signals blocked, so the two never loop.
    connect(DisplayStart, &QSpinBox::valueChanged, DBPlanner1, &TDBPlanner::setDisplayStart);
    connect(DisplayEnd, &QSpinBox::valueChanged, DBPlanner1, &TDBPlanner::setDisplayEnd);
    displayLayout->addRow(QStringLiteral("Start"), DisplayStart);
    displayLayout->addRow(QStringLiteral("End"), DisplayEnd);
    layout->addWidget(display);
    layout->addStretch();
    // The day grid's starting look is the options' defaults.
    DBPlanner1->setDisplayStart(keys::DayPlanner::StartDisplay.def);
    DBPlanner1->setDisplayEnd(keys::DayPlanner::EndDisplay.def);
    // The spins re-read the values the defaults produced; their valueChanged connections push the
    // same values back to the grid.
    DisplayStart->setValue(DBPlanner1->displayStart());
    DisplayEnd->setValue(DBPlanner1->displayEnd());
    return page;
}

// Each grid gets its own menu, and each action captures that grid, so a handler always acts on the
// grid the menu was opened from; Print chooses the day or week printout by comparing the grid with
// DBPlanner1.
QMenu *TDFrmDayPlanner::createPopup(TDBPlanner &grid)
{
    auto *menu = new QMenu(this);
    TDBPlanner *g = &grid;
    const auto add = [&](const QString &caption, std::function<void()> action) {
        connect(menu->addAction(caption), &QAction::triggered, this, [action] { runUserOperation(action); });
    };
    add(QStringLiteral("Create Appointment"), [this, g] { createAppointment(*g); });
    add(QStringLiteral("Edit Appointment"), [this, g] { editAppointment(*g); });
    add(QStringLiteral("Delete Appointment"), [this, g] { deleteAppointment(*g); });
    add(QStringLiteral("Reccurrent Item"), [this, g] { recurrentItem(*g); });
    add(QStringLiteral("Print Planner"), [this, g] {
        if (g == DBPlanner1)
            printDayView();
        else
            printWeekView();
    });
    grid.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&grid, &QWidget::customContextMenuRequested, this,
            [menu, g](const QPoint &pos) { menu->popup(g->viewport()->mapToGlobal(pos)); });
    return menu;
}

void TDFrmDayPlanner::connectGrids()
{
    // A double-click opens the item editor on the clicked item's index.
    connect(DBPlanner1, &TDBPlanner::itemDoubleClicked, this,
            [this](int index) { runUserOperation([&] { ItemEditor->edit(*DBPlanner1, index); }); });
    connect(DBPlanner1, &TDBPlanner::insertRequested, this,
            [this] { runUserOperation([this] { dayInsertRequested(); }); });
    // When a wait-list item is placed on the day grid, the signal's argument goes to
    // deleteWaitItem, so the item leaves the wait list.
    connect(DBPlanner1, &TDBPlanner::waitListItemPlaced, PlannerWaitList1, &TPlannerWaitList::deleteWaitItem);
    // The spins' signals are blocked while they take the grid's new range, so setDisplayStart and
    // setDisplayEnd aren't called again.
    connect(DBPlanner1, &TDBPlanner::displayRangeChanged, this, [this](int first, int last) {
        const QSignalBlocker a(DisplayStart), b(DisplayEnd);
        DisplayStart->setValue(first);
        DisplayEnd->setValue(last);
    });
    connect(&DBPlanner1->alarms(), &TAlarmMessage::alarm, this, [this](const TPlannerItem &item) {
        // The reminder shows the item's alarm message, or its caption when the message is empty.
        showReminder(item.alarmMessage.isEmpty() ? item.caption : item.alarmMessage);
    });
    connect(PageControl, &QTabWidget::currentChanged, this,
            [this](int page) { runUserOperation([&] { viewShown(page); }); });
    connect(DBPlannerCalendar1, &TDBPlannerCalendar::dayPicked, this,
            [this](const QDate &day) { runUserOperation([&] { datePicked(day); }); });
    // Index n becomes n + 1 days; only the refresh runs inside runUserOperation, and
    // setNumberOfDays runs before it.
    connect(NoOfDays, &QComboBox::activated, this, [this](int index) {
        DBDaySource1->setNumberOfDays(index + 1);
        runUserOperation([this] { DBPlanner1->refreshItems(); });
    });
    // Check changes made by code while m_filling is set are ignored, so only the user's ticks
    // re-apply the filter.
    connect(gridVisRes, &QListWidget::itemChanged, this, [this] {
        if (!m_filling)
            runUserOperation([this] { gridVisResClickCheck(); });
    });
    // The data module's calls after a resource is stored or deleted.
    connect(&m_data, &TDataAcc::plannerResourcesRebuildRequested, this, &TDFrmDayPlanner::FillResources);
    connect(&m_data, &TDataAcc::plannerMonthViewReloadRequested, this, &TDFrmDayPlanner::reloadMonthView);
}

void TDFrmDayPlanner::toggleSideArea()
{
    // isVisibleTo(this) reads the side area's own visibility relative to the form, so the toggle
    // works even while the form itself is hidden.
    const bool hide = SideArea->isVisibleTo(this);
    SideArea->setVisible(!hide);
    HideShow->setText(hide ? showText : hideText);
}

// ---- showing and re-reading

QList<TDBItemSource *> TDFrmDayPlanner::gridSources() const
{
    // Only the day and week sources; the month source is never given a resource count and is not
    // detached during resource edits.
    return {DBDaySource1, DBPeriodSource1};
}

void TDFrmDayPlanner::setNumberOfResources(int count)
{
    for (TDBItemSource *s : gridSources())
        s->setNumberOfResources(count);
}

void TDFrmDayPlanner::refreshViews()
{
    DBPlanner1->refreshItems();
    DBPlanner2->refreshItems();
    DBPlannerMonthView1->refreshItems();
}

// Does nothing while the session is disconnected. Otherwise it resets the calendar and views to
// today, opens any closed datasets, enables alarms, and sets the week grid to today through 14
// days later. The resource count is at least 1 even when the list is empty.
void TDFrmDayPlanner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_data.session().isConnected())
        return;
    runUserOperation([this] {
        const QDate today = Clock::today();
        DBPlannerCalendar1->setDate(today);
        if (!m_data.ResList.isActive())
            m_data.ResList.open();
        for (Dataset *ds : {&m_data.EventsTable, &m_data.TasksTable})
            if (!ds->isActive())
                ds->open();
        DBPlanner1->setAlarmsEnabled(true);
        DBPlannerMonthView1->setDate(today);
        DBDaySource1->setDay(today);
        DBPeriodSource1->setPeriod(today, today.addDays(14));
        setNumberOfResources(int(std::max<qint64>(1, m_data.ResList.recordCount())));
        // Switched on quietly, or each view would read at once and again below.
        for (TDBItemSource *s : std::initializer_list<TDBItemSource *>{DBMonthSource1, DBDaySource1, DBPeriodSource1}) {
            const QSignalBlocker quiet(s);
            s->setActive(true);
        }
        // Filling the resources list narrows the views, and reads them.
        if (gridVisRes->count() > 0 || !FillResources())
            refreshViews();
        // The scroll to 7:30 happens only on the first show, so later shows keep the user's scroll
        // position.
        if (!m_shownOnce)
            DBPlanner1->scrollToTime(QTime(7, 30));
        m_shownOnce = true;
    });
}

// Re-reads the events table unless a record is being edited, then clears and reloads only the view
// on the page just shown.
void TDFrmDayPlanner::viewShown(int page)
{
    if (!m_data.session().isConnected())
        return;
    if (m_data.EventsTable.isActive() && !m_data.EventsTable.isEditing())
        m_data.EventsTable.refresh();
    switch (page) {
    case DayPage:
        DBPlanner1->clearItems();
        DBPlanner1->refreshItems();
        break;
    case WeekPage:
        DBPlanner2->clearItems();
        DBPlanner2->refreshItems();
        break;
    case MonthPage:
        reloadMonthView();
        break;
    default:
        break;
    }
}

void TDFrmDayPlanner::reloadMonthView()
{
    DBPlannerMonthView1->clearItems();
    DBPlannerMonthView1->refreshItems();
}

// Sends the picked date to the page on show: the day grid starts at that day, the week grid covers
// it through 15 days later, and the month view only gets setDate with no explicit refresh.
void TDFrmDayPlanner::datePicked(const QDate &day)
{
    switch (PageControl->currentIndex()) {
    case DayPage:
        DBDaySource1->setDay(day);
        DBPlanner1->refreshItems();
        break;
    case WeekPage:
        DBPeriodSource1->setPeriod(day, day.addDays(15));
        DBPlanner2->refreshItems();
        break;
    case MonthPage:
        DBPlannerMonthView1->setDate(day);
        break;
    default:
        break;
    }
}

// Brings the day and week sources in step after an appointment change made through a grid.
void TDFrmDayPlanner::synchronizeSources()
{
    DBDaySource1->synchronize();
    DBPeriodSource1->synchronize();
}

// ---- visible resources

void TDFrmDayPlanner::setResourceSql(const QVariantList &ids)
{
    Dataset &res = m_data.ResList;
    QString sql = QStringLiteral("SELECT * FROM RESOURCELIST");
    if (!ids.isEmpty()) {
        QStringList terms;
        for (int i = 0; i < ids.size(); ++i) {
            const QString name = QStringLiteral("RES%1").arg(i);
            res.setParam(name, ids[i]);
            terms << QStringLiteral("RESOURCEID = :") + name;
        }
        sql += QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" OR "));
    }
    sql += QStringLiteral(" ORDER BY RESOURCEID");
    res.close();
    res.setSql(sql);
    res.open();
}

// Fetches until all rows are loaded, stopping early when fetchMore delivers 0 rows so the loop
// can't spin. It then reads the id column row by row, in the dataset's RESOURCEID order.
QVariantList TDFrmDayPlanner::allResourceIds()
{
    Dataset &res = m_data.ResList;
    while (res.canFetchMore())
        if (res.fetchMore() == 0)
            break;
    QVariantList ids;
    const int column = res.columnIndex(resourceId);
    for (int row = 0; row < res.rowCount(); ++row)
        ids << res.valueAt(row, column);
    return ids;
}

// Returns false without touching the list when the dataset is closed or empty. Otherwise it resets
// the filter to all resources and adds one line per resource with its id under Qt::UserRole. Only
// the first line is checked, matching the resource count of 1; the views are refreshed here and
// true is returned.
bool TDFrmDayPlanner::FillResources()
{
    Dataset &res = m_data.ResList;
    if (!res.isActive() || res.isEmpty())
        return false;
    m_filling = true;
    gridVisRes->clear();
    setNumberOfResources(1);
    setResourceSql({});
    const QVariantList ids = allResourceIds();
    const int name = res.columnIndex(QStringLiteral("DESCRIPTION"));
    for (int row = 0; row < ids.size(); ++row) {
        // Row numbers index both ids and the dataset, since both come from the same fully fetched
        // rows.
        auto *line = new QListWidgetItem(res.valueAt(row, name).toString(), gridVisRes);
        line->setData(Qt::UserRole, ids[row]);
        line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
        line->setCheckState(row == 0 ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
    refreshViews();
    return true;
}

// Reloads all resources and collects the checked lines' ids that still exist, without duplicates,
// in list order. For example, lines with ids 1 (checked), 2 and 5 (checked) give {1, 5}, a count
// of 2 and a filter on RES0 = 1 and RES1 = 5. If nothing valid is checked, the first line is
// re-checked, the count becomes 1 and the filter stays at all resources.
void TDFrmDayPlanner::gridVisResClickCheck()
{
    Dataset &res = m_data.ResList;
    if (!res.isActive() || res.isEmpty() || gridVisRes->count() == 0)
        return;
    setResourceSql({});
    res.first();
    const QVariantList all = allResourceIds();
    QVariantList ids;
    m_filling = true;
    for (int i = 0; i < gridVisRes->count(); ++i) {
        QListWidgetItem *line = gridVisRes->item(i);
        QVariant id = line->data(Qt::UserRole);
        if (!id.isValid()) {
            // A line stored without its resource stands for the resource at its place.
            if (i >= all.size())
                continue;
            id = all[i];
            line->setData(Qt::UserRole, id);
        }
        // A checked line whose id is no longer in the dataset is left out of the filter.
        if (line->checkState() == Qt::Checked && containsId(all, id) && !containsId(ids, id))
            ids << id;
    }
    if (ids.isEmpty()) {
        // item(0) exists because an empty list returned at the top.
        gridVisRes->item(0)->setCheckState(Qt::Checked);
        setNumberOfResources(1);
    } else {
        setNumberOfResources(int(ids.size()));
        setResourceSql(ids);
    }
    m_filling = false;
    refreshViews();
}

// ---- options

void TDFrmDayPlanner::unitChosen(int index)
{
    // Indexes outside unitMinutes, such as -1 for no selection, are ignored.
    if (index < 0 || index >= int(std::size(unitMinutes)))
        return;
    DBPlanner1->setDisplayUnit(unitMinutes[index]);
    // A new unit can change the grid's range, so the spins take its values with their signals
    // blocked.
    const QSignalBlocker a(DisplayStart), b(DisplayEnd);
    DisplayStart->setValue(DBPlanner1->displayStart());
    DisplayEnd->setValue(DBPlanner1->displayEnd());
}

// After toggling scaling, scrolls to the item with the earliest start; among equal starts,
// min_element picks the first in the list.
void TDFrmDayPlanner::scaleChosen(bool on)
{
    DBPlanner1->setScaleToFit(on);
    const QList<TPlannerItem> &items = DBPlanner1->items();
    if (items.isEmpty())
        return;
    const auto first = std::min_element(items.begin(), items.end(),
                                        [](const TPlannerItem &a, const TPlannerItem &b) { return a.start < b.start; });
    DBPlanner1->scrollToItem(int(first - items.begin()));
}

void TDFrmDayPlanner::LoadDayPlannerOptions()
{
    using namespace keys::DayPlanner;
    Settings settings;
    const int orientation = settings.read(Orientation);
    (orientation == 1 ? OrientationHorizontal : OrientationVertical)->setChecked(true);
    DBPlanner1->setOrientation(orientation == 1 ? Qt::Horizontal : Qt::Vertical);
    const int unit = std::clamp(settings.read(keys::DayPlanner::Unit), 0, int(std::size(unitMinutes)) - 1);
    this->Unit->setCurrentIndex(unit);
    unitChosen(unit);
    HourFormat->setChecked(settings.read(keys::DayPlanner::HourFormat));
    DBPlanner1->setHourFormat12(HourFormat->isChecked());
    EditDirect->setChecked(settings.read(keys::DayPlanner::EditDirect));
    DBPlanner1->setDirectEdit(EditDirect->isChecked());
    ScaleToFit->setChecked(settings.read(Scale));
    DBPlanner1->setScaleToFit(ScaleToFit->isChecked());
    DisplayStart->setValue(settings.read(StartDisplay));
    DisplayEnd->setValue(settings.read(EndDisplay));

    const QStringList names = settings.read(CheckedItems);
    const QStringList ids = settings.read(CheckedIds);
    // Saved ids are restored only when the id list is as long as the name list. A line is checked
    // only when i < GridCount and its ListItem(i) flag is true, and lines without an id are
    // matched to resources by position in gridVisResClickCheck.
    const int marks = settings.read(GridCount);
    m_filling = true;
    gridVisRes->clear();
    for (int i = 0; i < names.size(); ++i) {
        auto *line = new QListWidgetItem(names[i], gridVisRes);
        if (ids.size() == names.size() && !ids[i].isEmpty())
            line->setData(Qt::UserRole, ids[i].toInt());
        line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
        line->setCheckState(i < marks && settings.read(ListItem(i)) ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
    gridVisResClickCheck();
}

// Each line's id is saved as a string, or as an empty string when it has none, so the name and id
// lists stay the same length and LoadDayPlannerOptions accepts the ids. The List key is removed;
// GridCount and one ListItem(i) flag per line record the check marks.
void TDFrmDayPlanner::SaveDayPlannerOptions()
{
    using namespace keys::DayPlanner;
    Settings settings;
    settings.write(Orientation, OrientationHorizontal->isChecked() ? 1 : 0);
    settings.write(keys::DayPlanner::Unit, this->Unit->currentIndex());
    settings.write(keys::DayPlanner::HourFormat, HourFormat->isChecked());
    settings.write(keys::DayPlanner::EditDirect, EditDirect->isChecked());
    settings.write(Scale, ScaleToFit->isChecked());
    settings.write(StartDisplay, DisplayStart->value());
    settings.write(EndDisplay, DisplayEnd->value());
    QStringList names, ids;
    for (int i = 0; i < gridVisRes->count(); ++i) {
        names << gridVisRes->item(i)->text();
        const QVariant id = gridVisRes->item(i)->data(Qt::UserRole);
        ids << (id.isValid() ? id.toString() : QString());
    }
    settings.write(CheckedItems, names);
    settings.write(CheckedIds, ids);
    settings.deleteKey(List);
    settings.write(GridCount, int(gridVisRes->count()));
    for (int i = 0; i < gridVisRes->count(); ++i)
        settings.write(ListItem(i), gridVisRes->item(i)->checkState() == Qt::Checked);
}

// ---- resources

void TDFrmDayPlanner::withSourcesDetached(const std::function<void()> &command)
{
    for (TDBItemSource *s : gridSources()) {
        s->setActive(false);
        s->setResourceDataset(nullptr);
    }
    const auto attach = [this] {
        for (TDBItemSource *s : gridSources()) {
            s->setResourceDataset(&m_data.ResList);
            s->setActive(true);
        }
    };
    try {
        command();
    } catch (...) {
        attach();
        throw;
    }
    attach();
}

// Inserts a new resource row and opens the editor on it; what happens to the row on cancel is up
// to the editor.
void TDFrmDayPlanner::NewClick()
{
    withSourcesDetached([this] {
        m_data.ResList.insert();
        ResourceEditor->exec();
    });
}

// Does nothing on a closed or empty dataset; otherwise it edits the dataset's current row.
void TDFrmDayPlanner::Button2Click()
{
    withSourcesDetached([this] {
        if (!m_data.ResList.isActive() || m_data.ResList.isEmpty())
            return;
        m_data.ResList.edit();
        ResourceEditor->exec();
    });
}

// Does nothing on a closed or empty dataset; otherwise it deletes the current row without asking.
// The Ctrl+Delete path asks first, the Delete Res. button does not.
void TDFrmDayPlanner::Button3Click()
{
    withSourcesDetached([this] {
        if (!m_data.ResList.isActive() || m_data.ResList.isEmpty())
            return;
        m_data.ResList.deleteRow();
    });
}

// Rebuilds the list, checking only the first resource again.
void TDFrmDayPlanner::RefreshResetClick()
{
    FillResources();
}

// ---- appointments

void TDFrmDayPlanner::dayInsertRequested()
{
    if (!m_data.ResList.isActive() || m_data.ResList.isEmpty()) {
        Interaction::current().error(noResourceText);
        return;
    }
    createAppointment(*DBPlanner1);
}

// createItemAtSelection returns a negative index when nothing was created, and the editor opens
// only for a real item; changes made on the week grid are synchronized.
void TDFrmDayPlanner::createAppointment(TDBPlanner &grid)
{
    const int index = grid.createItemAtSelection();
    if (index >= 0)
        ItemEditor->edit(grid, index);
    if (&grid == DBPlanner2)
        synchronizeSources();
}

// selectedIndex is used only after selectedItem has confirmed that something is selected.
void TDFrmDayPlanner::editAppointment(TDBPlanner &grid)
{
    if (!grid.selectedItem()) {
        Interaction::current().message(QString(), noItemText, Interaction::Icon::None, Interaction::Ok);
        return;
    }
    ItemEditor->edit(grid, grid.selectedIndex());
    if (&grid == DBPlanner2)
        synchronizeSources();
}

// The dialog defaults to Ok, and only Ok counts as yes.
bool TDFrmDayPlanner::confirm(const QString &text)
{
    return Interaction::current().message(QString(), text, Interaction::Icon::Question,
                                          Interaction::Ok | Interaction::Cancel, Interaction::Ok) == Interaction::Ok;
}

void TDFrmDayPlanner::deleteAppointment(TDBPlanner &grid)
{
    if (!grid.selectedItem()) {
        Interaction::current().message(QString(), noItemText, Interaction::Icon::None, Interaction::Ok);
        return;
    }
    if (!confirm(deleteItemText))
        return;
    grid.deleteItem(grid.selectedIndex());
    if (&grid == DBPlanner2)
        synchronizeSources();
}

// Works on a copy of the selected item, so a cancelled dialog leaves the grid untouched. Sources
// are synchronized, on either grid, only when updateItem reports success.
void TDFrmDayPlanner::recurrentItem(TDBPlanner &grid)
{
    const TPlannerItem *selected = grid.selectedItem();
    if (!selected) {
        Interaction::current().message(QString(), noItemShortText, Interaction::Icon::None, Interaction::Ok);
        return;
    }
    TPlannerItem item = *selected;
    TPlannerRecurrencyEditor dialog(this);
    dialog.setRecurrency(item.recurrency);
    if (dialog.exec() != QDialog::Accepted)
        return;
    item.recurrency = dialog.recurrency();
    if (grid.updateItem(item))
        synchronizeSources();
}

// ---- printing

void TDFrmDayPlanner::print(TDBPlanner &grid, const QString &header, bool landscape, const QString &jobName)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!jobName.isEmpty())
        printer.setDocName(jobName);
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    const QMarginsF margins = printer.pageLayout().margins(QPageLayout::Point);
    printer.setPageMargins(QMarginsF(35, margins.top(), 35, margins.bottom()), QPageLayout::Point);
    grid.setPrintHeader(header);
    if (!m_printDialog(printer))
        return;
    grid.print(printer);
}

// Portrait, with the day source's first day in the system's short date format.
void TDFrmDayPlanner::printDayView()
{
    print(*DBPlanner1, dailyHeader + QLocale::system().toString(DBDaySource1->day(), QLocale::ShortFormat), false,
          QStringLiteral("DayPlanner"));
}

// Landscape, headed with the week period's first day, and with no document name.
void TDFrmDayPlanner::printWeekView()
{
    print(*DBPlanner2, weeklyHeader + QLocale::system().toString(DBPeriodSource1->periodStart(), QLocale::ShortFormat),
          true, QString());
}

// The month page has no printout, so nothing happens there.
void TDFrmDayPlanner::printActiveView()
{
    if (PageControl->currentIndex() == DayPage)
        printDayView();
    else if (PageControl->currentIndex() == WeekPage)
        printWeekView();
}

// Reminders are shown as information messages that need only Ok.
void TDFrmDayPlanner::showReminder(const QString &message)
{
    Interaction::current().message(QString(), message, Interaction::Icon::Information, Interaction::Ok);
}

// ---- wait list

void TDFrmDayPlanner::newWaitItem()
{
    TaDlgWaitListItem dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The new item takes the dialog's caption, notes and colour.
    PlannerWaitList1->addWaitItem({dialog.captionText(), dialog.notesText(), dialog.color(), 10, 15});
}

// Editing removes the old item and adds a new one, so the edited item ends up wherever addWaitItem
// places it. Its colour is the dialog's own value, since setItem is given only the caption and
// notes.
void TDFrmDayPlanner::editWaitItem()
{
    const int index = PlannerWaitList1->selectedIndex();
    if (index < 0)
        return;
    const TWaitListItem item = PlannerWaitList1->waitItem(index);
    TaDlgWaitListItem dialog(this);
    dialog.setItem(item.caption, item.notes);
    if (dialog.exec() != QDialog::Accepted)
        return;
    PlannerWaitList1->deleteWaitItem(index);
    PlannerWaitList1->addWaitItem({dialog.captionText(), dialog.notesText(), dialog.color(), 10, 15});
}

// With no selection nothing is asked; confirmation comes only when an item is selected.
void TDFrmDayPlanner::deleteWaitItem()
{
    const int index = PlannerWaitList1->selectedIndex();
    if (index < 0 || !confirm(deleteWaitItemText))
        return;
    PlannerWaitList1->deleteWaitItem(index);
}
