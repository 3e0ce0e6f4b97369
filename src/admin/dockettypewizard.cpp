/*
 * Builds the invoice type wizard as four pages added in the order of the Page enum: an
 * introduction, a choice of profile over OfficeInfo, a details form over ClientType and a closing
 * page.
 */
#include "dockettypewizard.h"

#include "configwidgets.h"
#include "data/datalinker.h"

Tdocktypewizard::Tdocktypewizard(TDataAcc &data, QWidget *parent)
    : TRowWizard(QStringLiteral("Invoice Type Wizard"), parent)
{
    setObjectName(QStringLiteral("docktypewizard"));
    addPage(WizardPages::text(QStringLiteral("This Wizard will allow you to easily create "
                                             "multiple new Invoice types.")),
            QStringLiteral("Invoice Type Wizard"), QStringLiteral("Getting Started"));
    addPage(WizardPages::profileChoice(QStringLiteral("Select which profile to insert a new Invoice Type into."),
                                       data.OfficeInfo),
            QStringLiteral("Select a Profile"), QStringLiteral("Invoice Types"));

    // The form binds CLIENTTYPE, DISCOUNT and DESCRIPTION of the ClientType row; the discount box
    // only allows whole values from 0 to 100.
    addDetailsPage(QStringLiteral("Invoice Type Wizard"), data.ClientType, [](TFieldForm &fields) {
        fields.line(QStringLiteral("Invoice Type Name"), QStringLiteral("CLIENTTYPE"));
        fields.spin(QStringLiteral("Discount %"), QStringLiteral("DISCOUNT"), 0, 100);
        fields.memo(QStringLiteral("Description of this Invoice Type"), QStringLiteral("DESCRIPTION"));
    });

    // The closing page is added last, after the details page.
    addPage(WizardPages::text(QStringLiteral("You have successfully created a new Invoice type.")),
            QStringLiteral("Invoice Type Creation Successful"), QStringLiteral("Finish"));
}
