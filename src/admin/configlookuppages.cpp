#include "configlookuppages.h"

#include "configwidgets.h"
#include "data/datalinker.h"
#include "main/commandset.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

QList<QAction *> actions(const QList<TDatasetCommand *> &family)
{
    return {family.begin(), family.end()};
}

// A drop-down choosing the current row of a dataset, as a row of the form.
QComboBox *picker(QFormLayout *form, const QString &label, Dataset &dataset, const QString &column, const QString &name)
{
    auto *combo = new QComboBox;
    combo->setObjectName(name);
    new TDatasetPicker(combo, &dataset, column, combo);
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
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    into->addLayout(form);
    auto *buttons = new QHBoxLayout;
    addCommandButtons(buttons, commands);
    into->addLayout(buttons);
    return {form, new TFieldForm(&dataset, form, owner)};
}

} // namespace

namespace ConfigPages {

QWidget *certifications(TDataAcc &data, TCommandSet &commands)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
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
    fields->line(QStringLiteral("Discount ( % )"), QStringLiteral("DISCOUNT"));
    fields->memo(QStringLiteral("Description of this Type ( Internal Reference Only) "), QStringLiteral("DESCRIPTION"));
    return page;
}

QWidget *disbursements(TDataAcc &data, TCommandSet &commands)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);

    auto *categoryGroup = new QGroupBox(QStringLiteral("Disbursement Category"));
    categoryGroup->setObjectName(QStringLiteral("DisbursementCategory"));
    auto *categoryLayout = new QVBoxLayout(categoryGroup);
    auto category =
        formWithButtons(categoryGroup, categoryLayout, data.DCategories, actions(commands.categoryFamily()));
    category.fields->line(QStringLiteral("Category Name"), QStringLiteral("CATEGORY"));
    layout->addWidget(categoryGroup);

    auto *presetGroup = new QGroupBox(QStringLiteral("Add New Disbursement"));
    presetGroup->setObjectName(QStringLiteral("AddNewDisbursement"));
    auto *presetLayout = new QVBoxLayout(presetGroup);
    auto [form, fields] = formWithButtons(presetGroup, presetLayout, data.DForCats, actions(commands.dForCatsFamily()));
    picker(form, QStringLiteral("Select A Category"), data.DCategories, QStringLiteral("CATEGORY"),
           QStringLiteral("SelectCategory"));
    picker(form, QStringLiteral("Select Disbursement"), data.DForCats, QStringLiteral("NAME"),
           QStringLiteral("SelectDisbursement"));
    fields->line(QStringLiteral("Disbursement Name"), QStringLiteral("NAME"));
    fields->line(QStringLiteral("Cost of Disbursement"), QStringLiteral("COST"));
    fields->check(QStringLiteral("GST"), QStringLiteral("GST"));
    fields->memo(QStringLiteral("Description"), QStringLiteral("DESCRIPTION"));
    layout->addWidget(presetGroup, 1);
    return page;
}

QWidget *timeTypes(TDataAcc &data, TCommandSet &commands)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);

    auto *categoryGroup = new QGroupBox(QStringLiteral("Time Type Category"));
    categoryGroup->setObjectName(QStringLiteral("TimeTypeCategory"));
    auto *categoryLayout = new QVBoxLayout(categoryGroup);
    auto category = formWithButtons(categoryGroup, categoryLayout, data.WCategories, actions(commands.workCatFamily()));
    category.fields->line(QStringLiteral("Category Name"), QStringLiteral("CATEGORY"));
    layout->addWidget(categoryGroup);

    auto *typeGroup = new QGroupBox(QStringLiteral("Modify Existing"));
    typeGroup->setObjectName(QStringLiteral("ModifyExisting"));
    auto *typeLayout = new QVBoxLayout(typeGroup);
    auto [form, fields] = formWithButtons(typeGroup, typeLayout, data.WorkType, actions(commands.workTypeFamily()));
    picker(form, QStringLiteral("Select A Category"), data.WCategories, QStringLiteral("CATEGORY"),
           QStringLiteral("SelectCategory"));
    picker(form, QStringLiteral("Select Time Type"), data.WorkType, QStringLiteral("WORKTYPE"),
           QStringLiteral("SelectTimeType"));
    fields->line(QStringLiteral("Name of Time Type"), QStringLiteral("WORKTYPE"));
    fields->line(QStringLiteral("Cost/hr"), QStringLiteral("HOURLYCOST"));
    fields->check(QStringLiteral("Billable"), QStringLiteral("BILLABLE"));
    fields->memo(QStringLiteral("Description"), QStringLiteral("DESCRIPTION"));
    layout->addWidget(typeGroup, 1);
    return page;
}

} // namespace ConfigPages
