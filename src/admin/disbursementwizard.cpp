#include "disbursementwizard.h"

#include "configwidgets.h"
#include "data/datalinker.h"

#include <QFormLayout>

TDisbursementWiz::TDisbursementWiz(TDataAcc &data, QWidget *parent)
    : TRowWizard(QStringLiteral("Disbursement Wizard"), parent)
{
    setObjectName(QStringLiteral("DisbursementWiz"));
    addPage(WizardPages::text(QStringLiteral("This Wizard will allow you to easily create multiple new disbursement "
                                             "types, the presets offered when a disbursement is entered.")),
            QStringLiteral("Disbursement Type Wizard"), QStringLiteral("Getting Started"));
    addPage(WizardPages::profileChoice(QStringLiteral("Select which profile to insert a new Disbursement Type into."),
                                       data.OfficeInfo),
            QStringLiteral("Select a Profile"), QStringLiteral("Disbursement Types"));
    setCategoryPage(addPage(WizardPages::categoryName(
                                QStringLiteral("Type the name of a new disbursement category. To use an existing "
                                               "category instead, leave the name empty and press Next."),
                                data.DCategories),
                            QStringLiteral("Create a Disbursement Category"), QStringLiteral("Categories")),
                    data.DCategories);
    addPage(
        WizardPages::categoryChoice(
            QStringLiteral("Select a Category for this disbursement type from the folowing list."), data.DCategories),
        QStringLiteral("Select a Category"), QStringLiteral("Category"));

    QFormLayout *layout = nullptr;
    QWidget *details = WizardPages::form(layout);
    auto *fields = new TFieldForm(&data.DForCats, layout, details);
    fields->line(QStringLiteral("Disbursement Name"), QStringLiteral("NAME"));
    fields->line(QStringLiteral("Cost"), QStringLiteral("COST"));
    fields->check(QStringLiteral("G.S.T."), QStringLiteral("GST"));
    fields->memo(QStringLiteral("Description"), QStringLiteral("DESCRIPTION"));
    setDetailsPage(addPage(details, QStringLiteral("Disbursement Type Wizard"), QStringLiteral("Enter Details")),
                   data.DForCats);

    addPage(WizardPages::text(QStringLiteral("You have successfully created a new disbursement type.")),
            QStringLiteral("Disbursement Type Creation Successful"), QStringLiteral("Finish"));
}
