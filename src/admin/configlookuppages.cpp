/*
 * Builds the lookup-list configuration pages from three helpers. formWithButtons lays a form and a
 * row of command buttons into a layout and binds a TFieldForm to one dataset. picker adds a
 * drop-down row over a dataset's column. categoryPage stacks two such groups, categories above
 * rows. The single-list pages (certifications, invoice types) call formWithButtons directly, and
 * the two-level pages (disbursements, time types) fill a CategoryPageParts. Each page takes its
 * command family from the TCommandSet, turned into plain actions by actions().
 */
#include "configlookuppages.h"

#include "configwidgets.h"
#include "data/datalinker.h"
#include "main/commandset.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <functional>

namespace {

QList<QAction *> actions(const QList<TDatasetCommand *> &family)
{
    // The list is built from the range of commands, each TDatasetCommand pointer converting to its
    // QAction base.
    return {family.begin(), family.end()};
}

// A drop-down choosing the current row of a dataset, as a row of the form.
QComboBox *picker(QFormLayout *form, const QString &label, Dataset &dataset, const QString &column, const QString &name)
{
    auto *combo = new QComboBox;
    combo->setObjectName(name);
    bindDatasetPicker(combo, &dataset, column);
    form->addRow(label, combo);
    return combo;
}

// A group (or page) holding a form over one dataset and its command buttons below.
struct FormGroup {
    QFormLayout *form;
    TFieldForm *fields;
};

FormGroup formWithButtons(QWidget *owner, QVBoxLayout *into, Dataset &dataset, const QList<QAction *> &commands)
{
    auto *form = new QFormLayout;
    // Fields widen to fill the group's width instead of keeping their size hint.
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // The form is added before the button row, so the command buttons sit below the fields.
    into->addLayout(form);
    auto *buttons = new QHBoxLayout;
    addCommandButtons(buttons, commands);
    into->addLayout(buttons);
    // The TFieldForm gets owner, the group or page, as its parent, and it adds its rows to this
    // same form.
    return {form, new TFieldForm(&dataset, form, owner)};
}

// A page of categories above the rows of the current category.
struct CategoryPageParts {
    QString categoryGroup;
    QString categoryGroupName;
    // The datasets are held by reference, so a CategoryPageParts only borrows them from TDataAcc.
    // categoryPage reads them during the call and keeps no copy of the struct.
    Dataset &categories;
    QList<QAction *> categoryCommands;
    QString rowsGroup;
    QString rowsGroupName;
    Dataset &rows;
    QList<QAction *> rowCommands;
    QString rowPickerLabel;
    QString rowPickerColumn;
    QString rowPickerName;
    // Called once with the rows group's TFieldForm, after both pickers are in place, to add the
    // fields that differ from page to page.
    std::function<void(TFieldForm &)> rowFields;
};

QWidget *categoryPage(const CategoryPageParts &parts)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);

    auto *categoryGroup = new QGroupBox(parts.categoryGroup);
    categoryGroup->setObjectName(parts.categoryGroupName);
    auto *categoryLayout = new QVBoxLayout(categoryGroup);
    auto category = formWithButtons(categoryGroup, categoryLayout, parts.categories, parts.categoryCommands);
    // The category form edits one column, CATEGORY, which is also the column the category picker
    // below shows.
    category.fields->line(QStringLiteral("Category Name"), QStringLiteral("CATEGORY"));
    layout->addWidget(categoryGroup);

    auto *rowsGroup = new QGroupBox(parts.rowsGroup);
    rowsGroup->setObjectName(parts.rowsGroupName);
    auto *rowsLayout = new QVBoxLayout(rowsGroup);
    auto rows = formWithButtons(rowsGroup, rowsLayout, parts.rows, parts.rowCommands);
    // This first picker inside the rows group drives the categories dataset, the same one the
    // upper group edits, not the rows dataset.
    picker(rows.form, QStringLiteral("Select A Category"), parts.categories, QStringLiteral("CATEGORY"),
           QStringLiteral("SelectCategory"));
    picker(rows.form, parts.rowPickerLabel, parts.rows, parts.rowPickerColumn, parts.rowPickerName);
    parts.rowFields(*rows.fields);
    // The rows group gets the stretch factor, so extra height goes to it rather than to the
    // category group.
    layout->addWidget(rowsGroup, 1);
    return page;
}

} // namespace

namespace ConfigPages {

QWidget *certifications(TDataAcc &data, TCommandSet &commands)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    // The FormGroup is unpacked. The picker is added before the bound fields, so it becomes the
    // form's first row, above the name and text.
    auto [form, fields] = formWithButtons(page, layout, data.Certification, actions(commands.certificationFamily()));
    picker(form, QStringLiteral("Certification Selection"), data.Certification, QStringLiteral("CERTNAME"),
           QStringLiteral("CertificationSelection"));
    fields->line(QStringLiteral("Certification Name"), QStringLiteral("CERTNAME"));
    fields->memo(QStringLiteral("Certification Text"), QStringLiteral("CERTDESC"));
    return page;
}

QWidget *invoiceTypes(TDataAcc &data, TCommandSet &commands)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto [form, fields] = formWithButtons(page, layout, data.ClientType, actions(commands.clientTypeFamily()));
    picker(form, QStringLiteral("Select Record"), data.ClientType, QStringLiteral("CLIENTTYPE"),
           QStringLiteral("SelectRecord"));
    fields->line(QStringLiteral("Client Type Label"), QStringLiteral("CLIENTTYPE"));
    // DISCOUNT is a plain line edit bound to the column, with no range applied on this page.
    fields->line(QStringLiteral("Discount ( % )"), QStringLiteral("DISCOUNT"));
    fields->memo(QStringLiteral("Description of this Type ( Internal Reference Only) "), QStringLiteral("DESCRIPTION"));
    return page;
}

QWidget *disbursements(TDataAcc &data, TCommandSet &commands)
{
    // The arguments follow the field order of CategoryPageParts: category group title and object
    // name, DCategories and its family, then rows group title and name, DForCats and its family,
    // then the row picker's label, column and name, and finally the field builder.
    return categoryPage({QStringLiteral("Disbursement Category"), QStringLiteral("DisbursementCategory"),
                         data.DCategories, actions(commands.categoryFamily()), QStringLiteral("Add New Disbursement"),
                         QStringLiteral("AddNewDisbursement"), data.DForCats, actions(commands.dForCatsFamily()),
                         QStringLiteral("Select Disbursement"), QStringLiteral("NAME"),
                         QStringLiteral("SelectDisbursement"), [](TFieldForm &fields) {
                             fields.line(QStringLiteral("Disbursement Name"), QStringLiteral("NAME"));
                             fields.line(QStringLiteral("Cost of Disbursement"), QStringLiteral("COST"));
                             fields.check(QStringLiteral("GST"), QStringLiteral("GST"));
                             fields.memo(QStringLiteral("Description"), QStringLiteral("DESCRIPTION"));
                         }});
}

QWidget *timeTypes(TDataAcc &data, TCommandSet &commands)
{
    // The same layout over WCategories and WorkType. The rows group is titled "Modify Existing",
    // and its picker selects by WORKTYPE, the same column as the first field below.
    return categoryPage({QStringLiteral("Time Type Category"), QStringLiteral("TimeTypeCategory"), data.WCategories,
                         actions(commands.workCatFamily()), QStringLiteral("Modify Existing"),
                         QStringLiteral("ModifyExisting"), data.WorkType, actions(commands.workTypeFamily()),
                         QStringLiteral("Select Time Type"), QStringLiteral("WORKTYPE"),
                         QStringLiteral("SelectTimeType"), [](TFieldForm &fields) {
                             fields.line(QStringLiteral("Name of Time Type"), QStringLiteral("WORKTYPE"));
                             fields.line(QStringLiteral("Cost/hr"), QStringLiteral("HOURLYCOST"));
                             fields.check(QStringLiteral("Billable"), QStringLiteral("BILLABLE"));
                             fields.memo(QStringLiteral("Description"), QStringLiteral("DESCRIPTION"));
                         }});
}

} // namespace ConfigPages
