/*
 * Builds the disbursement wizard on TCategoryRowWizard, handing it the texts of each step, the
 * profile, category and disbursement datasets, and a callback that fills the details form. The
 * callback binds its boxes to columns of the disbursement rows.
 */
#include "disbursementwizard.h"

#include "configwidgets.h"
#include "data/datalinker.h"

// The datasets are passed as profiles, categories, then the rows made in each category.
TDisbursementWiz::TDisbursementWiz(TDataAcc &data, QWidget *parent)
    : TCategoryRowWizard(
          QStringLiteral("Disbursement Wizard"),
          {.wizardTitle = QStringLiteral("Disbursement Type Wizard"),
           .introduction = QStringLiteral("This Wizard will allow you to easily create multiple new disbursement "
                                          "types, the presets offered when a disbursement is entered."),
           .profileSentence = QStringLiteral("Select which profile to insert a new Disbursement Type into."),
           .profileSubtitle = QStringLiteral("Disbursement Types"),
           .categoryTitle = QStringLiteral("Create a Disbursement Category"),
           .categorySubtitle = QStringLiteral("Categories"),
           .categoryExplanation = QStringLiteral("Type the name of a new disbursement category. To use an existing "
                                                 "category instead, leave the name empty and press Next."),
           .choiceSubtitle = QStringLiteral("Category"),
           .finishTitle = QStringLiteral("Disbursement Type Creation Successful"),
           .finishText = QStringLiteral("You have successfully created a new disbursement type.")},
          data.OfficeInfo, data.DCategories, data.DForCats,
          [](TFieldForm &fields) {
              // NAME, COST, GST and DESCRIPTION of the new disbursement row; the G.S.T. check box
              // stores a yes/no value and the description box lets Tab leave it.
              fields.line(QStringLiteral("Disbursement Name"), QStringLiteral("NAME"));
              fields.line(QStringLiteral("Cost"), QStringLiteral("COST"));
              fields.check(QStringLiteral("G.S.T."), QStringLiteral("GST"));
              fields.memo(QStringLiteral("Description"), QStringLiteral("DESCRIPTION"));
          },
          parent)
{
    setObjectName(QStringLiteral("DisbursementWiz"));
}
