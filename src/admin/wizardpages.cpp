/*
 * Supplies the pieces of the small row wizards. Page builders return a sentence page together with
 * its layout for the caller to fill. Row steps start an insert on entering a page, post it on
 * leaving, and cancel it on closing. TRowWizard ties these steps to two page indexes, the category
 * page and the details page. TCategoryRowWizard assembles the fixed sequence of introduction,
 * profile choice, category name, category choice, details and finish. A failed post keeps the user
 * on the page and shows the error.
 */
#include "wizardpages.h"

#include "app/exceptionhandler.h"
#include "configwidgets.h"
#include "core/errors.h"
#include "core/interaction.h"
#include "data/dataset.h"
#include "db/fberror.h"
#include "main/profileselector.h"
#include "main/useroperation.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

namespace {

// Codes of a refused duplicate: the primary or unique key, or a unique index.
constexpr qint64 uniqueIndexViolation = 335544349;

// A post refused for a duplicate may carry either code, and both are treated the same.
bool isDuplicate(const db::Error &error)
{
    return error.hasCode(db::gds::uniqueKeyViolation) || error.hasCode(uniqueIndexViolation);
}

} // namespace

namespace WizardRows {

void enter(Dataset &dataset)
{
    dataset.insert();
}

// Only a row still being edited is posted, so a row already posted or cancelled lets the user
// leave. Any exception from post is shown and keeps the user on the page.
bool leave(Dataset &dataset)
{
    if (!dataset.isEditing())
        return true;
    try {
        dataset.post();
        return true;
    } catch (...) {
        QBExceptionHandler::showCurrentException();
        return false;
    }
}

bool leaveCategory(Dataset &categories, const QString &column)
{
    // Only a pending insert is checked; in any other state the page lets the user leave at once.
    if (categories.state() != Dataset::State::Insert)
        return true;
    // name is a local copy, trimmed of leading whitespace only for the emptiness test, while post
    // saves the column as typed. So "  " cancels the insert and lets the user pick an existing
    // category, but " Court" is posted with its leading space.
    QString name = categories.value(column).toString();
    while (!name.isEmpty() && name.front().isSpace())
        name.remove(0, 1);
    if (name.isEmpty()) {
        categories.cancel();
        return true;
    }
    try {
        categories.post();
        return true;
    } catch (const db::Error &error) {
        // A duplicate name gets the plain "not unique" message instead of the database error.
        // Every failure returns false, so the user stays to change the name.
        if (isDuplicate(error))
            Interaction::current().error(categoryNotUnique, applicationTitle());
        else
            QBExceptionHandler::showCurrentException();
    } catch (...) {
        QBExceptionHandler::showCurrentException();
    }
    return false;
}

// Closing drops a row still in insert state and leaves a row already posted alone.
void abandon(Dataset &dataset)
{
    if (dataset.state() == Dataset::State::Insert)
        dataset.cancel();
}

} // namespace WizardRows

namespace WizardPages {

// The layout is handed back through the reference so callers can append widgets under the
// word-wrapped sentence.
QWidget *sentencePage(const QString &sentence, QVBoxLayout *&layout)
{
    auto *page = new QWidget;
    layout = new QVBoxLayout(page);
    auto *label = new QLabel(sentence);
    label->setWordWrap(true);
    layout->addWidget(label);
    return page;
}

QWidget *text(const QString &text)
{
    QVBoxLayout *layout = nullptr;
    QWidget *page = sentencePage(text, layout);
    layout->addStretch(1);
    return page;
}

QWidget *profileChoice(const QString &text, Dataset &profiles)
{
    QVBoxLayout *layout = nullptr;
    QWidget *page = sentencePage(text, layout);
    auto *row = new QHBoxLayout;
    auto *combo = new QComboBox;
    combo->setObjectName(QStringLiteral("ActiveProfile"));
    combo->setMinimumWidth(220);
    new TProfileSelector(combo, &profiles, combo);
    auto *fields = new TFieldForm(&profiles, nullptr, page);
    // The label is bound to the PROF_NUM column of profiles and sits beside the combo.
    auto *number = fields->bind(new QLabel, QStringLiteral("PROF_NUM"));
    number->setFrameShape(QFrame::StyledPanel);
    number->setFrameShadow(QFrame::Sunken);
    number->setMinimumWidth(40);
    row->addWidget(new QLabel(QStringLiteral("Active Profile")));
    row->addWidget(combo);
    row->addWidget(number);
    row->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(1);
    return page;
}

QWidget *categoryName(const QString &explanation, Dataset &categories)
{
    QVBoxLayout *layout = nullptr;
    QWidget *page = sentencePage(explanation, layout);
    auto *form = new QFormLayout;
    auto *fields = new TFieldForm(&categories, form, page);
    fields->line(QStringLiteral("Category Name"), QStringLiteral("CATEGORY"));
    layout->addLayout(form);
    layout->addStretch(1);
    return page;
}

QWidget *categoryChoice(const QString &text, Dataset &categories)
{
    QVBoxLayout *layout = nullptr;
    QWidget *page = sentencePage(text, layout);
    auto *list = new QListView;
    list->setObjectName(QStringLiteral("categoryList"));
    bindDatasetView(list, &categories, {QStringLiteral("CATEGORY")});
    layout->addWidget(list, 1);
    return page;
}

QWidget *form(QFormLayout *&layout)
{
    auto *page = new QWidget;
    layout = new QFormLayout(page);
    layout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    return page;
}

} // namespace WizardPages

void TRowWizard::setCategoryPage(int page, Dataset &categories)
{
    m_categoryPage = page;
    m_categories = &categories;
}

void TRowWizard::addDetailsPage(const QString &title, Dataset &rows, const std::function<void(TFieldForm &)> &details)
{
    QFormLayout *layout = nullptr;
    QWidget *page = WizardPages::form(layout);
    // The callback fills the details form before addPage, and its fields bind to rows, the dataset
    // this page inserts into.
    details(*new TFieldForm(&rows, layout, page));
    m_detailsPage = addPage(page, title, QStringLiteral("Enter Details"));
    m_rows = &rows;
}

TCategoryRowWizard::TCategoryRowWizard(const QString &caption, const Texts &text, Dataset &profiles,
                                       Dataset &categories, Dataset &rows,
                                       const std::function<void(TFieldForm &)> &details, QWidget *parent)
    : TRowWizard(caption, parent)
{
    addPage(WizardPages::text(text.introduction), text.wizardTitle, QStringLiteral("Getting Started"));
    addPage(WizardPages::profileChoice(text.profileSentence, profiles), QStringLiteral("Select a Profile"),
            text.profileSubtitle);
    // The category name page's index is recorded together with its dataset, so leavePage and
    // enterPage can recognise that page.
    setCategoryPage(addPage(WizardPages::categoryName(text.categoryExplanation, categories), text.categoryTitle,
                            text.categorySubtitle),
                    categories);
    // Both wizards have always shown the disbursement wording here.
    addPage(WizardPages::categoryChoice(
                QStringLiteral("Select a Category for this disbursement type from the folowing list."), categories),
            QStringLiteral("Select a Category"), text.choiceSubtitle);
    addDetailsPage(text.wizardTitle, rows, details);
    addPage(WizardPages::text(text.finishText), text.finishTitle, QStringLiteral("Finish"));
}

// These checks run on any move off the page, back as well as forward, so going back from the
// details page also posts the row.
bool TRowWizard::leavePage(int from, int)
{
    if (from == m_detailsPage)
        return WizardRows::leave(*m_rows);
    if (from == m_categoryPage)
        return WizardRows::leaveCategory(*m_categories, QStringLiteral("CATEGORY"));
    return true;
}

// Each entry starts a new insert, so returning to the category or details page after a post begins
// another row.
void TRowWizard::enterPage(int index)
{
    if (index == m_detailsPage)
        WizardRows::enter(*m_rows);
    else if (index == m_categoryPage)
        WizardRows::enter(*m_categories);
}

void TRowWizard::closing()
{
    // The null checks let closing run even when no details or category dataset was recorded.
    if (m_rows)
        WizardRows::abandon(*m_rows);
    if (m_categories)
        WizardRows::abandon(*m_categories);
}
