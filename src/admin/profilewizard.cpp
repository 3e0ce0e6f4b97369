/*
 * Builds the profile wizard as three pages added in the order of the Page enum: an introduction, a
 * details form over OfficeInfo and a closing page. The details form binds the profile's name,
 * contact, invoice texts, billing increment, tax rates and rounding flag.
 */
#include "profilewizard.h"

#include "configwidgets.h"
#include "data/datalinker.h"

#include <QLineEdit>

Tprofwizard::Tprofwizard(TDataAcc &data, QWidget *parent) : TRowWizard(QStringLiteral("Profile Wizard"), parent)
{
    setObjectName(QStringLiteral("profwizard"));
    addPage(WizardPages::text(QStringLiteral("This Wizard will allow you to easily create multiple new profiles. ")),
            QStringLiteral("Profile Wizard"), QStringLiteral("Getting Started"));

    addDetailsPage(QStringLiteral("Profile Wizard"), data.OfficeInfo, [](TFieldForm &fields) {
        fields.line(QStringLiteral("Profile Name"), QStringLiteral("PNAME"));
        fields.line(QStringLiteral("User/Bus. Name"), QStringLiteral("LAWYERNAME"));
        fields.line(QStringLiteral("Email"), QStringLiteral("EMAIL"));
        fields.memo(QStringLiteral("Invoice Header"), QStringLiteral("LAWOFFICEINFO"));
        fields.memo(QStringLiteral("Invoice Footer"), QStringLiteral("DISCLAIMER"));
        // A plain line edit rather than a spin box; its tooltip gives the unit as minutes.
        QLineEdit *increment = fields.line(QStringLiteral("Billing Increment"), QStringLiteral("BILLINGINCREMENT"));
        increment->setToolTip(QStringLiteral("Billing Increment in minutes"));
        increment->setMaximumWidth(90);
        // Both tax rates are whole numbers from 0 to 100.
        fields.spin(QStringLiteral("G.S.T."), QStringLiteral("GST"), 0, 100);
        fields.spin(QStringLiteral("R.S.T."), QStringLiteral("PST"), 0, 100);
        fields.check(QStringLiteral("Round Up Increment"), QStringLiteral("ROUNDUP"));
    });

    addPage(WizardPages::text(QStringLiteral("You have successfully created a new profile.\n\n"
                                             " Press start to re-start this wizard, or finish to close it.")),
            QStringLiteral("Profile Creation Successful"), QStringLiteral("Finish"));
}
