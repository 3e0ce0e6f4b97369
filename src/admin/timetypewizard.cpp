#include "timetypewizard.h"

#include "configwidgets.h"
#include "data/datalinker.h"

#include <QFormLayout>

Ttimewizard::Ttimewizard(TDataAcc &data, QWidget *parent) : TRowWizard(QStringLiteral("Time Type Wizard"), parent)
{
    setObjectName(QStringLiteral("timewizard"));
    addPage(WizardPages::text(QStringLiteral("This Wizard will allow you to easily create multiple new time types, "
                                             "the kinds of work time is billed for, each with its hourly cost.")),
            QStringLiteral("Time Type Wizard"), QStringLiteral("Getting Started"));
    addPage(WizardPages::profileChoice(QStringLiteral("Select which profile to insert a new Time Type into."),
                                       data.OfficeInfo),
            QStringLiteral("Select a Profile"), QStringLiteral("Time Types"));
    setCategoryPage(addPage(WizardPages::categoryName(
                                QStringLiteral("Type the name of a new time type category. To use an existing "
                                               "category instead, leave the name empty and press Next."),
                                data.WCategories),
                            QStringLiteral("Create a Time Type Category"), QStringLiteral("Time Types")),
                    data.WCategories);
    // The sentence is the disbursement wizard's, as the product has always shown it.
    addPage(
        WizardPages::categoryChoice(
            QStringLiteral("Select a Category for this disbursement type from the folowing list."), data.WCategories),
        QStringLiteral("Select a Category"), QStringLiteral("Time Types"));

    QFormLayout *layout = nullptr;
    QWidget *details = WizardPages::form(layout);
    auto *fields = new TFieldForm(&data.WorkType, layout, details);
    fields->line(QStringLiteral("Time Type"), QStringLiteral("WORKTYPE"));
    fields->line(QStringLiteral("Cost Per Hour"), QStringLiteral("HOURLYCOST"));
    fields->memo(QStringLiteral("Description of this Time Type"), QStringLiteral("DESCRIPTION"));
    setDetailsPage(addPage(details, QStringLiteral("Time Type Wizard"), QStringLiteral("Enter Details")),
                   data.WorkType);

    addPage(WizardPages::text(QStringLiteral("You have successfully created a new time type.")),
            QStringLiteral("Time Type Creation Successful"), QStringLiteral("Finish"));
}
