/*
 * Builds the "Time Entry" dialog on the WTimeEntry row. The constructor places the description,
 * the "Current Data" group, the category and work type picker and the travel group in MainPage's
 * grid, then binds each widget to its column. prepare applies the opening rules before the base
 * class refreshes the widgets. A new entry takes the first listed work type, a REZ docket zeroes
 * and locks the hourly cost, and the timed minutes show only when the entry has them. pickWorkType
 * is called both by the picker's clicks and by prepare. It copies a work type row's name, cost and
 * billable flag into the entry while the entry is being edited.
 */
#include "timeentry.h"

#include "data/datalinker.h"
#include "data/ui/fieldbinding.h"
#include "entryform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>

TNewTime::TNewTime(TDataAcc &data, QWidget *parent)
    : TRowDialog(data.WTimeEntry, QStringLiteral("NewTime"), QStringLiteral("Time Entry"),
                 QStringLiteral("DESCRIPTION"), parent),
      m_data(data)
{
    QWidget *main = MainPage;
    auto *grid = new QGridLayout(main);
    // The description fills grid rows 0 and 1, so the groups below start at row 2.
    Description = addMainDescription(*grid);

    auto *current = new QGroupBox(QStringLiteral("Current Data"), main);
    EntryDate = EntryForm::dateBox(current, QStringLiteral("EntryDate"));
    HourlyCost = EntryForm::lineEdit(current, "HourlyCost");
    TimeW = EntryForm::lineEdit(current, "TimeW");
    WorkType = EntryForm::lineEdit(current, "WorkType", 50);
    Billable = new QCheckBox(QStringLiteral("Billable"), current);
    Billable->setObjectName(QStringLiteral("Billable"));
    ElapsedMinutes = EntryForm::lineEdit(current, "ElapsedMinutes");
    ElapsedMinutes->setToolTip(QStringLiteral("Minutes measured by the quick timer, before rounding"));
    ElapsedMinutesLabel = new QLabel(QStringLiteral("Timed (min.)"), current);
    auto *currentForm = new QFormLayout(current);
    currentForm->addRow(QStringLiteral("Entry Date"), EntryDate);
    currentForm->addRow(QStringLiteral("Cost /hr."), HourlyCost);
    currentForm->addRow(QStringLiteral("Time"), TimeW);
    currentForm->addRow(QStringLiteral("Work Type"), WorkType);
    currentForm->addRow(Billable);
    currentForm->addRow(ElapsedMinutesLabel, ElapsedMinutes);

    // A click in the work type list calls pickWorkType with the clicked row of WorkType.
    const EntryForm::TypePicker picker = EntryForm::typePicker(
        QStringLiteral("Select a Category and Work Type"), QStringLiteral("Time Type"), data.WCategories, data.WorkType,
        QStringLiteral("WORKTYPE"), [this](int row) { pickWorkType(row); }, main);
    Category = picker.category;
    TimeTypeList = picker.types;
    TypeDescription = EntryForm::typeDescription(data.WorkType, picker);

    auto *travel = new QGroupBox(QStringLiteral("Travel Time (report specific)"), main);
    TravelDescription = EntryForm::lineEdit(travel, "TravelDescription", 255);
    TravelTime = EntryForm::lineEdit(travel, "TravelTime");
    Remote = new QCheckBox(QStringLiteral("Remote"), travel);
    Remote->setObjectName(QStringLiteral("Remote"));
    TravelKm = EntryForm::lineEdit(travel, "TravelKm");
    auto *travelForm = new QFormLayout(travel);
    travelForm->addRow(QStringLiteral("Travel Description"), TravelDescription);
    travelForm->addRow(QStringLiteral("Time"), TravelTime);
    travelForm->addRow(Remote);
    travelForm->addRow(QStringLiteral("KM"), TravelKm);

    grid->addWidget(current, 2, 0);
    // The picker spans rows 2 and 3 of column 1, beside both the "Current Data" and the travel
    // groups.
    grid->addWidget(picker.group, 2, 1, 2, 1);
    grid->addWidget(travel, 3, 0);

    bindColumns({
        {Description, "DESCRIPTION"},
        {EntryDate, "ENTRYDATE"},
        {HourlyCost, "HOURLYCOST"},
        {TimeW, "TIMEW"},
        {WorkType, "WORKTYPE"},
        {Billable, "BILLABLE"},
        {ElapsedMinutes, "ELAPSEDMINUTES"},
        {TravelDescription, "TRAVELDESC"},
        {TravelTime, "TRAVELTIME"},
        {Remote, "REMOTETRAVEL"},
        {TravelKm, "TRAVELKM"},
    });
    // The field is bound so it shows the stored minutes, but it cannot be edited here.
    m_binding->setReadOnly(ElapsedMinutes, true);
    finish();
}

void TNewTime::prepare()
{
    Dataset &entry = m_data.WTimeEntry;
    Dataset &types = m_data.WorkType;
    // The docket kind is read once and used by both the cost rule and the read-only flag below.
    const bool rez = EntryForm::isRezDocket(m_data.WorkDocket);
    // The default applies only to an insert and only when the work type list is open; an edited
    // entry keeps its stored type.
    if (entry.state() == Dataset::State::Insert && types.isActive()) {
        types.first();
        // The first type's rules, billable flag included: an entry saved without a pick must not
        // be billable when its type is not.
        if (types.hasCurrentRow())
            pickWorkType(types.currentRow());
    }
    // The cost is zeroed on a REZ docket for edited entries as well, overriding a stored cost, but
    // only while the row is in edit state.
    if (rez && entry.isEditing())
        entry.setValue(QStringLiteral("HOURLYCOST"), 0);
    // The flag is set both ways on every opening, so a lock from an earlier REZ opening does not
    // stay on a non-REZ one.
    m_binding->setReadOnly(HourlyCost, rez);

    const int elapsed = entry.columnIndex(QStringLiteral("ELAPSEDMINUTES"));
    // The column may be absent (negative index) or the row may be missing. An entry whose minutes
    // are null, such as one typed by hand, hides the field and its label.
    const bool timed = elapsed >= 0 && entry.hasCurrentRow() && !entry.value(elapsed).isNull();
    ElapsedMinutes->setVisible(timed);
    ElapsedMinutesLabel->setVisible(timed);
    // The base refresh comes after the values above are set, and focus comes after the refresh.
    TRowDialog::prepare();
    Description->setFocus();
}

void TNewTime::pickWorkType(int row)
{
    Dataset &entry = m_data.WTimeEntry;
    Dataset &types = m_data.WorkType;
    // An entry that is not being edited, or a row outside the list (for example -1), leaves the
    // entry unchanged.
    if (!entry.isEditing() || row < 0 || row >= types.rowCount())
        return;
    const auto typeValue = [&types, row](const char *column) { return EntryForm::valueAt(types, row, column); };
    entry.setValue(QStringLiteral("WORKTYPE"), typeValue("WORKTYPE"));
    // On a REZ docket the type's own cost is ignored and 0 is stored.
    entry.setValue(QStringLiteral("HOURLYCOST"),
                   EntryForm::isRezDocket(m_data.WorkDocket) ? QVariant(0) : typeValue("HOURLYCOST"));
    entry.setValue(QStringLiteral("BILLABLE"), typeValue("BILLABLE"));
}
