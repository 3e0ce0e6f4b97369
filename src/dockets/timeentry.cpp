#include "timeentry.h"

#include "data/datalinker.h"
#include "data/datasetmodel.h"
#include "data/ui/datasetcombolink.h"
#include "data/ui/datasetgridlink.h"
#include "data/ui/fieldbinding.h"
#include "entryform.h"
#include "main/useroperation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QLineEdit *lineEdit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

} // namespace

TNewTime::TNewTime(TDataAcc &data, QWidget *parent) : QDialog(parent), m_data(data)
{
    setObjectName(QStringLiteral("NewTime"));
    setWindowTitle(QStringLiteral("Time Entry"));
    setModal(true);

    Pages = new QTabWidget(this);
    auto *main = new QWidget(Pages);

    auto *descriptionLabel = new QLabel(QStringLiteral("Description"), main);
    Description = new QPlainTextEdit(main);
    Description->setObjectName(QStringLiteral("Description"));
    Description->setMaximumHeight(80);
    descriptionLabel->setBuddy(Description);

    auto *current = new QGroupBox(QStringLiteral("Current Data"), main);
    EntryDate = EntryForm::dateBox(current, QStringLiteral("EntryDate"));
    HourlyCost = lineEdit(current, "HourlyCost");
    TimeW = lineEdit(current, "TimeW");
    WorkType = lineEdit(current, "WorkType");
    WorkType->setMaxLength(50);
    Billable = new QCheckBox(QStringLiteral("Billable"), current);
    Billable->setObjectName(QStringLiteral("Billable"));
    ElapsedMinutes = lineEdit(current, "ElapsedMinutes");
    ElapsedMinutes->setReadOnly(true);
    ElapsedMinutes->setToolTip(QStringLiteral("Minutes measured by the quick timer, before rounding"));
    auto *currentForm = new QFormLayout(current);
    currentForm->addRow(QStringLiteral("Entry Date"), EntryDate);
    currentForm->addRow(QStringLiteral("Cost /hr."), HourlyCost);
    currentForm->addRow(QStringLiteral("Time"), TimeW);
    currentForm->addRow(QStringLiteral("Work Type"), WorkType);
    currentForm->addRow(Billable);
    ElapsedMinutesLabel = new QLabel(QStringLiteral("Timed (min.)"), current);
    currentForm->addRow(ElapsedMinutesLabel, ElapsedMinutes);

    auto *select = new QGroupBox(QStringLiteral("Select a Category and Work Type"), main);
    Category = new QComboBox(select);
    Category->setObjectName(QStringLiteral("Category"));
    TimeTypeList = new QListView(select);
    TimeTypeList->setObjectName(QStringLiteral("TimeTypeList"));
    TimeTypeList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TypeDescription = new QPlainTextEdit(select);
    TypeDescription->setObjectName(QStringLiteral("TypeDescription"));
    TypeDescription->setReadOnly(true);
    TypeDescription->setMaximumHeight(60);
    auto *selectForm = new QFormLayout(select);
    selectForm->addRow(QStringLiteral("Category"), Category);
    selectForm->addRow(QStringLiteral("Time Type"), TimeTypeList);
    selectForm->addRow(QStringLiteral("Description of Type"), TypeDescription);

    auto *travel = new QGroupBox(QStringLiteral("Travel Time (report specific)"), main);
    TravelDescription = lineEdit(travel, "TravelDescription");
    TravelDescription->setMaxLength(255);
    TravelTime = lineEdit(travel, "TravelTime");
    Remote = new QCheckBox(QStringLiteral("Remote"), travel);
    Remote->setObjectName(QStringLiteral("Remote"));
    TravelKm = lineEdit(travel, "TravelKm");
    auto *travelForm = new QFormLayout(travel);
    travelForm->addRow(QStringLiteral("Travel Description"), TravelDescription);
    travelForm->addRow(QStringLiteral("Time"), TravelTime);
    travelForm->addRow(Remote);
    travelForm->addRow(QStringLiteral("KM"), TravelKm);

    auto *grid = new QGridLayout(main);
    grid->addWidget(descriptionLabel, 0, 0, 1, 2);
    grid->addWidget(Description, 1, 0, 1, 2);
    grid->addWidget(current, 2, 0);
    grid->addWidget(select, 2, 1, 2, 1);
    grid->addWidget(travel, 3, 0);
    Pages->addTab(main, QStringLiteral("Main"));

    FullDescription = new QPlainTextEdit(Pages);
    FullDescription->setObjectName(QStringLiteral("FullDescription"));
    Pages->addTab(FullDescription, QStringLiteral("Description"));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TNewTime::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TNewTime::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Pages);
    layout->addWidget(buttons);

    // The work types of the current profile: categories, the category's types, the highlighted
    // type's description.
    auto *categories = new DatasetModel(&data.WCategories, this);
    new DatasetComboLink(Category, categories, QStringLiteral("CATEGORY"), this);
    auto *types = new DatasetModel(&data.WorkType, this);
    types->setColumns({QStringLiteral("WORKTYPE")});
    new DatasetGridLink(TimeTypeList, types, this);
    EntryForm::onUserPick(TimeTypeList, [this](int row) { runUserOperation([this, row] { pickWorkType(row); }); });
    (new FieldBinding(&data.WorkType, this))->bind(TypeDescription, QStringLiteral("DESCRIPTION"));

    m_binding = new FieldBinding(&data.WTimeEntry, this);
    const QList<QPair<QWidget *, const char *>> fields{
        {Description, "DESCRIPTION"},
        {FullDescription, "DESCRIPTION"},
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
    };
    for (const auto &[widget, column] : fields)
        m_binding->bind(widget, QString::fromLatin1(column));
    m_binding->setReadOnly(ElapsedMinutes, true);

    EntryForm::fixAndCentre(*this);
}

int TNewTime::execute()
{
    prepare();
    return exec();
}

void TNewTime::prepare()
{
    Dataset &entry = m_data.WTimeEntry;
    Dataset &types = m_data.WorkType;
    const bool rez = EntryForm::isRezDocket(m_data.WorkDocket);
    if (entry.state() == Dataset::State::Insert && types.isActive()) {
        types.first();
        // The first type's rules, billable flag included: an entry saved without a pick must not
        // be billable when its type is not.
        if (types.hasCurrentRow())
            pickWorkType(types.currentRow());
    }
    if (rez && entry.isEditing())
        entry.setValue(QStringLiteral("HOURLYCOST"), 0);
    m_binding->setReadOnly(HourlyCost, rez);

    const int elapsed = entry.columnIndex(QStringLiteral("ELAPSEDMINUTES"));
    const bool timed = elapsed >= 0 && entry.hasCurrentRow() && !entry.value(elapsed).isNull();
    ElapsedMinutes->setVisible(timed);
    ElapsedMinutesLabel->setVisible(timed);
    Pages->setCurrentIndex(0);
    m_binding->refresh();
    Description->setFocus();
}

void TNewTime::pickWorkType(int row)
{
    Dataset &entry = m_data.WTimeEntry;
    Dataset &types = m_data.WorkType;
    if (!entry.isEditing() || row < 0 || row >= types.rowCount())
        return;
    const auto typeValue = [&types, row](const char *column) {
        return types.valueAt(row, types.columnIndex(QString::fromLatin1(column)));
    };
    entry.setValue(QStringLiteral("WORKTYPE"), typeValue("WORKTYPE"));
    entry.setValue(QStringLiteral("HOURLYCOST"),
                   EntryForm::isRezDocket(m_data.WorkDocket) ? QVariant(0) : typeValue("HOURLYCOST"));
    entry.setValue(QStringLiteral("BILLABLE"), typeValue("BILLABLE"));
}

void TNewTime::accept()
{
    Dataset &entry = m_data.WTimeEntry;
    if (entry.isEditing() && !EntryForm::postKeepingInput(entry))
        return;
    QDialog::accept();
}

void TNewTime::reject()
{
    runUserOperation([this] { m_data.WTimeEntry.cancel(); });
    QDialog::reject();
}
