#include "disbursementwizard.h"

#include "configwidgets.h"
#include "data/datalinker.h"

TDisbursementWiz::TDisbursementWiz(TDataAcc &data, QWidget *parent)
    : TRowWizard(QStringLiteral("Disbursement Wizard"), parent)
{
    setObjectName(QStringLiteral("DisbursementWiz"));
    CategoryPagesText text;
    text.wizardTitle = QStringLiteral("Disbursement Type Wizard");
    text.introduction = QStringLiteral("This Wizard will allow you to easily create multiple new disbursement types, "
                                       "the presets offered when a disbursement is entered.");
    text.profileSentence = QStringLiteral("Select which profile to insert a new Disbursement Type into.");
    text.profileSubtitle = QStringLiteral("Disbursement Types");
    text.categoryTitle = QStringLiteral("Create a Disbursement Category");
    text.categorySubtitle = QStringLiteral("Categories");
    text.categoryExplanation = QStringLiteral("Type the name of a new disbursement category. To use an existing "
                                              "category instead, leave the name empty and press Next.");
    text.choiceSubtitle = QStringLiteral("Category");
    text.finishTitle = QStringLiteral("Disbursement Type Creation Successful");
    text.finishText = QStringLiteral("You have successfully created a new disbursement type.");
    addCategoryPages(text, data.OfficeInfo, data.DCategories, data.DForCats, [](TFieldForm &fields) {
        fields.line(QStringLiteral("Disbursement Name"), QStringLiteral("NAME"));
        fields.line(QStringLiteral("Cost"), QStringLiteral("COST"));
        fields.check(QStringLiteral("G.S.T."), QStringLiteral("GST"));
        fields.memo(QStringLiteral("Description"), QStringLiteral("DESCRIPTION"));
    });
}
