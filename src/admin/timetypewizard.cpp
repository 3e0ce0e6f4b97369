#include "timetypewizard.h"

#include "configwidgets.h"
#include "data/datalinker.h"

Ttimewizard::Ttimewizard(TDataAcc &data, QWidget *parent) : TRowWizard(QStringLiteral("Time Type Wizard"), parent)
{
    setObjectName(QStringLiteral("timewizard"));
    CategoryPagesText text;
    text.wizardTitle = QStringLiteral("Time Type Wizard");
    text.introduction = QStringLiteral("This Wizard will allow you to easily create multiple new time types, the "
                                       "kinds of work time is billed for, each with its hourly cost.");
    text.profileSentence = QStringLiteral("Select which profile to insert a new Time Type into.");
    text.profileSubtitle = QStringLiteral("Time Types");
    text.categoryTitle = QStringLiteral("Create a Time Type Category");
    text.categorySubtitle = QStringLiteral("Time Types");
    text.categoryExplanation = QStringLiteral("Type the name of a new time type category. To use an existing "
                                              "category instead, leave the name empty and press Next.");
    text.choiceSubtitle = QStringLiteral("Time Types");
    text.finishTitle = QStringLiteral("Time Type Creation Successful");
    text.finishText = QStringLiteral("You have successfully created a new time type.");
    addCategoryPages(text, data.OfficeInfo, data.WCategories, data.WorkType, [](TFieldForm &fields) {
        fields.line(QStringLiteral("Time Type"), QStringLiteral("WORKTYPE"));
        fields.line(QStringLiteral("Cost Per Hour"), QStringLiteral("HOURLYCOST"));
        fields.memo(QStringLiteral("Description of this Time Type"), QStringLiteral("DESCRIPTION"));
    });
}
