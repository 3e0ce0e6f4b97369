#pragma once

#include <QString>

class Dataset;
class QFormLayout;
class QVBoxLayout;
class QWidget;

// What the small wizards do with their datasets as pages are entered and left.
namespace WizardRows {

inline const QString categoryNotUnique = QStringLiteral("Each category name must be unique");

// Entering a details or category page: a new row, with the defaults, the numbering and the link
// columns of the current profile (and category).
void enter(Dataset &dataset);
// Leaving a details page, forward or back: posts the new row. False when the post failed; its
// message has been shown (the validation message, or "Error: " and the reason).
bool leave(Dataset &dataset);
// Leaving a category page: a name that is empty once leading blanks are gone cancels the new row
// (so an existing category can be used); any other is posted. A refused post shows
// "Each category name must be unique" for a name that exists already, otherwise the reason.
bool leaveCategory(Dataset &categories, const QString &column);
// Closing the wizard: a row still being inserted is cancelled; rows already posted stay.
void abandon(Dataset &dataset);

} // namespace WizardRows

// Pages the small wizards share.
namespace WizardPages {

// A page that starts with a wrapped sentence; the caller adds the rest to `layout`, below it.
QWidget *sentencePage(const QString &sentence, QVBoxLayout *&layout);
// A page of explanatory text.
QWidget *text(const QString &text);
// "Select which profile to insert a new ... into.", the "Active Profile" drop-down over the
// profiles (choosing one makes it the current profile) and its number.
QWidget *profileChoice(const QString &sentence, Dataset &profiles);
// "Category Name" bound to a category row, under an explanation.
QWidget *categoryName(const QString &explanation, Dataset &categories);
// A sentence over a list of the categories; choosing one makes it the current category.
QWidget *categoryChoice(const QString &sentence, Dataset &categories);
// An empty page with a form layout for a details page's boxes.
QWidget *form(QFormLayout *&layout);

} // namespace WizardPages

#include "wizardframe.h"

#include <functional>

class TFieldForm;

// A wizard that creates rows: its details page inserts a row when entered and posts it when left;
// its category page (if any) does the same for a category, which may be left empty.
class TRowWizard : public TWizardFrame {
    Q_OBJECT
public:
    using TWizardFrame::TWizardFrame;

protected:
    // The details page ("Enter Details") over `rows`, its boxes added by `details`.
    void addDetailsPage(const QString &title, Dataset &rows, const std::function<void(TFieldForm &)> &details);
    // The page where a new category of `categories` is named.
    void setCategoryPage(int page, Dataset &categories);

    bool leavePage(int from, int to) override;
    void enterPage(int index) override;
    void closing() override;

private:
    int m_categoryPage = -1;
    Dataset *m_categories = nullptr;
    int m_detailsPage = -1;
    Dataset *m_rows = nullptr;
};

// A row wizard whose rows belong to a category of a chosen profile; the category may be created on
// the way. Only the texts, the datasets and the details' boxes differ between such wizards.
class TCategoryRowWizard : public TRowWizard {
    Q_OBJECT
public:
    enum Page { GettingStarted, SelectProfile, CreateCategory, SelectCategory, EnterDetails, Finish };

protected:
    struct Texts {
        QString wizardTitle; // of the first page and the details page
        QString introduction;
        QString profileSentence;
        QString profileSubtitle;
        QString categoryTitle;
        QString categorySubtitle;
        QString categoryExplanation;
        QString choiceSubtitle;
        QString finishTitle;
        QString finishText;
    };

    TCategoryRowWizard(const QString &caption, const Texts &text, Dataset &profiles, Dataset &categories, Dataset &rows,
                       const std::function<void(TFieldForm &)> &details, QWidget *parent);
};
