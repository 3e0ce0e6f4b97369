/*
 * Builds the time type wizard by giving the shared category-row wizard its wording, the profile,
 * category and work type datasets of the data access object, and a callback that lays out the
 * fields of one work type row.
 */
#include "timetypewizard.h"

#include "configwidgets.h"
#include "data/datalinker.h"

Ttimewizard::Ttimewizard(TDataAcc &data, QWidget *parent)
    : TCategoryRowWizard(
          QStringLiteral("Time Type Wizard"),
          {.wizardTitle = QStringLiteral("Time Type Wizard"),
           .introduction = QStringLiteral("This Wizard will allow you to easily create multiple new time types, the "
                                          "kinds of work time is billed for, each with its hourly cost."),
           .profileSentence = QStringLiteral("Select which profile to insert a new Time Type into."),
           .profileSubtitle = QStringLiteral("Time Types"),
           .categoryTitle = QStringLiteral("Create a Time Type Category"),
           .categorySubtitle = QStringLiteral("Time Types"),
           .categoryExplanation = QStringLiteral("Type the name of a new time type category. To use an existing "
                                                 "category instead, leave the name empty and press Next."),
           .choiceSubtitle = QStringLiteral("Time Types"),
           .finishTitle = QStringLiteral("Time Type Creation Successful"),
           .finishText = QStringLiteral("You have successfully created a new time type.")},
          data.OfficeInfo, data.WCategories, data.WorkType,
          [](TFieldForm &fields) {
              // These three fields make up the details page. Each binds to a column of
              // data.WorkType, the dataset the wizard inserts into on entering that page and posts
              // on leaving it.
              fields.line(QStringLiteral("Time Type"), QStringLiteral("WORKTYPE"));
              fields.line(QStringLiteral("Cost Per Hour"), QStringLiteral("HOURLYCOST"));
              fields.memo(QStringLiteral("Description of this Time Type"), QStringLiteral("DESCRIPTION"));
          },
          parent)
{
    setObjectName(QStringLiteral("timewizard"));
}
