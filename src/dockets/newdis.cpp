#include "newdis.h"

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
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <limits>

TNewDist::TNewDist(TDataAcc &data, QWidget *parent) : QDialog(parent), m_data(data)
{
    setObjectName(QStringLiteral("NewDist"));
    setWindowTitle(QStringLiteral("Disbursement"));
    setModal(true);

    Pages = new QTabWidget(this);
    auto *main = new QWidget(Pages);

    auto *descriptionLabel = new QLabel(QStringLiteral("Description"), main);
    Description = new QPlainTextEdit(main);
    Description->setObjectName(QStringLiteral("Description"));
    Description->setMaximumHeight(80);
    descriptionLabel->setBuddy(Description);

    auto *select = new QGroupBox(QStringLiteral("Select a Category and Disbursement Type"), main);
    Category = new QComboBox(select);
    Category->setObjectName(QStringLiteral("Category"));
    TypeList = new QListView(select);
    TypeList->setObjectName(QStringLiteral("TypeList"));
    TypeList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TypeDescription = new QPlainTextEdit(select);
    TypeDescription->setObjectName(QStringLiteral("TypeDescription"));
    TypeDescription->setReadOnly(true);
    TypeDescription->setMaximumHeight(60);
    auto *selectForm = new QFormLayout(select);
    selectForm->addRow(QStringLiteral("Category"), Category);
    selectForm->addRow(QStringLiteral("Disbursement Type"), TypeList);
    selectForm->addRow(QStringLiteral("Description of Type"), TypeDescription);

    auto *general = new QGroupBox(QStringLiteral("General"), main);
    Cost = new QLineEdit(general);
    Cost->setObjectName(QStringLiteral("Cost"));
    Qty = new QSpinBox(general);
    Qty->setObjectName(QStringLiteral("Qty"));
    Qty->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    EntryDate = EntryForm::dateBox(general, QStringLiteral("EntryDate"));
    TypeName = new QLineEdit(general);
    TypeName->setObjectName(QStringLiteral("TypeName"));
    TypeName->setMaxLength(100);
    Gst = new QCheckBox(QStringLiteral("G.S.T."), general);
    Gst->setObjectName(QStringLiteral("Gst"));
    auto *generalForm = new QFormLayout(general);
    generalForm->addRow(QStringLiteral("Cost"), Cost);
    generalForm->addRow(QStringLiteral("Qty"), Qty);
    generalForm->addRow(QStringLiteral("Date"), EntryDate);
    generalForm->addRow(QStringLiteral("Type"), TypeName);
    generalForm->addRow(Gst);

    auto *grid = new QGridLayout(main);
    grid->addWidget(descriptionLabel, 0, 0, 1, 2);
    grid->addWidget(Description, 1, 0, 1, 2);
    grid->addWidget(select, 2, 0);
    grid->addWidget(general, 2, 1);
    Pages->addTab(main, QStringLiteral("Main"));

    FullDescription = new QPlainTextEdit(Pages);
    FullDescription->setObjectName(QStringLiteral("FullDescription"));
    Pages->addTab(FullDescription, QStringLiteral("Description"));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TNewDist::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TNewDist::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Pages);
    layout->addWidget(buttons);

    // The presets of the current profile: categories, the category's presets by name, the
    // highlighted preset's description.
    auto *categories = new DatasetModel(&data.DCategories, this);
    new DatasetComboLink(Category, categories, QStringLiteral("CATEGORY"), this);
    auto *presets = new DatasetModel(&data.DForCats, this);
    presets->setColumns({QStringLiteral("NAME")});
    new DatasetGridLink(TypeList, presets, this);
    EntryForm::onUserPick(TypeList, [this](int row) { runUserOperation([this, row] { pickPreset(row); }); });
    (new FieldBinding(&data.DForCats, this))->bind(TypeDescription, QStringLiteral("DESCRIPTION"));

    m_binding = new FieldBinding(&data.DEntries, this);
    const QList<QPair<QWidget *, const char *>> fields{
        {Description, "DESCRIPTION"},
        {FullDescription, "DESCRIPTION"},
        {Cost, "COST"},
        {Qty, "QTY"},
        {EntryDate, "ENTRYDATE"},
        {TypeName, "NAME"},
        {Gst, "GST"},
    };
    for (const auto &[widget, column] : fields)
        m_binding->bind(widget, QString::fromLatin1(column));

    EntryForm::fixAndCentre(*this);
}

int TNewDist::execute()
{
    prepare();
    return exec();
}

void TNewDist::prepare()
{
    Dataset &entry = m_data.DEntries;
    Dataset &presets = m_data.DForCats;
    if (entry.state() == Dataset::State::Insert) {
        entry.setValue(QStringLiteral("QTY"), 1);
        // The highlighted preset as it is: the list is not moved first.
        if (presets.isActive() && presets.hasCurrentRow()) {
            pickPreset(presets.currentRow());
        } else {
            entry.setValue(QStringLiteral("GST"), QStringLiteral("False"));
            entry.setValue(QStringLiteral("COST"), 0);
        }
    }
    Pages->setCurrentIndex(0);
    m_binding->refresh();
    Description->setFocus();
}

void TNewDist::pickPreset(int row)
{
    Dataset &entry = m_data.DEntries;
    Dataset &presets = m_data.DForCats;
    if (!entry.isEditing() || row < 0 || row >= presets.rowCount())
        return;
    for (const char *column : {"NAME", "GST", "COST"})
        entry.setValue(QString::fromLatin1(column),
                       presets.valueAt(row, presets.columnIndex(QString::fromLatin1(column))));
}

void TNewDist::accept()
{
    Dataset &entry = m_data.DEntries;
    if (entry.isEditing() && !EntryForm::postKeepingInput(entry))
        return;
    QDialog::accept();
}

void TNewDist::reject()
{
    runUserOperation([this] { m_data.DEntries.cancel(); });
    QDialog::reject();
}
