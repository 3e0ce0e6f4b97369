/*
 * Builds the disbursement dialog on the DEntries row. It holds a description, a category and
 * preset picker fed by DCategories and DForCats, and a General group whose editors are bound to
 * the entry's columns through bindColumns. prepare seeds a new entry's quantity and preset values
 * before the base class prepares the dialog. pickPreset copies a preset's NAME, GST and COST into
 * the entry whenever the user picks one.
 */
#include "newdis.h"

#include "data/datalinker.h"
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
#include <QSpinBox>
#include <limits>

TNewDist::TNewDist(TDataAcc &data, QWidget *parent)
    : TRowDialog(data.DEntries, QStringLiteral("NewDist"), QStringLiteral("Disbursement"),
                 QStringLiteral("DESCRIPTION"), parent),
      m_data(data)
{
    QWidget *main = MainPage;
    auto *grid = new QGridLayout(main);
    Description = addMainDescription(*grid);

    const EntryForm::TypePicker picker = EntryForm::typePicker(
        QStringLiteral("Select a Category and Disbursement Type"), QStringLiteral("Disbursement Type"),
        data.DCategories, data.DForCats, QStringLiteral("NAME"), [this](int row) { pickPreset(row); }, main);
    Category = picker.category;
    TypeList = picker.types;
    TypeDescription = EntryForm::typeDescription(data.DForCats, picker);

    auto *general = new QGroupBox(QStringLiteral("General"), main);
    Cost = EntryForm::lineEdit(general, "Cost");
    Qty = new QSpinBox(general);
    Qty->setObjectName(QStringLiteral("Qty"));
    // The spin box spans the full int range, so negative and zero quantities are accepted.
    Qty->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    EntryDate = EntryForm::dateBox(general, QStringLiteral("EntryDate"));
    TypeName = EntryForm::lineEdit(general, "TypeName", 100);
    Gst = new QCheckBox(QStringLiteral("G.S.T."), general);
    Gst->setObjectName(QStringLiteral("Gst"));
    auto *generalForm = new QFormLayout(general);
    generalForm->addRow(QStringLiteral("Cost"), Cost);
    generalForm->addRow(QStringLiteral("Qty"), Qty);
    generalForm->addRow(QStringLiteral("Date"), EntryDate);
    generalForm->addRow(QStringLiteral("Type"), TypeName);
    generalForm->addRow(Gst);

    grid->addWidget(picker.group, 2, 0);
    grid->addWidget(general, 2, 1);

    bindColumns({
        {Description, "DESCRIPTION"},
        {Cost, "COST"},
        {Qty, "QTY"},
        {EntryDate, "ENTRYDATE"},
        {TypeName, "NAME"},
        {Gst, "GST"},
    });
    finish();
}

void TNewDist::prepare()
{
    Dataset &entry = m_data.DEntries;
    Dataset &presets = m_data.DForCats;
    // Only an insert is seeded; an edit keeps the values already stored.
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
    TRowDialog::prepare();
    Description->setFocus();
}

void TNewDist::pickPreset(int row)
{
    Dataset &entry = m_data.DEntries;
    Dataset &presets = m_data.DForCats;
    // The pick is ignored when the entry is not editing or the row is outside the preset list; for
    // example, with 3 presets, row 3 or -1 does nothing.
    if (!entry.isEditing() || row < 0 || row >= presets.rowCount())
        return;
    // Quantity, date and description are not touched, so picking another preset keeps what the
    // user typed there.
    for (const char *column : {"NAME", "GST", "COST"})
        entry.setValue(QString::fromLatin1(column), EntryForm::valueAt(presets, row, column));
}
