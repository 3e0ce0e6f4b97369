/*
 * Builds the first-run setup wizard as six pages in the order of the Page enum: a welcome, the
 * profile choice, three command steps that launch the small type wizards, and a closing page. The
 * profile page drives data.OfficeInfo through a combo box and can store the chosen profile number
 * in the settings. Forward moves off the Profile and TimeTypes pages are refused until their
 * datasets hold rows. The dialog refuses to close, by Finish or Cancel alike, until a profile
 * exists, and a close that is allowed clears the firstrun setting.
 */
#include "wizard1.h"

#include "configwidgets.h"
#include "core/interaction.h"
#include "core/settings.h"
#include "data/datalinker.h"
#include "main/commandset.h"
#include "main/profileselector.h"
#include "main/useroperation.h"
#include "wizardpages.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The picture strip down the wizard's left side.
QWidget *sidePanel()
{
    // The panel is a rich-text label inserted to the left of the pages, and its fixed width keeps
    // it the same size whatever room the pages need.
    auto *panel = new QLabel;
    panel->setObjectName(QStringLiteral("wizardSide"));
    panel->setFixedWidth(150);
    panel->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    panel->setWordWrap(true);
    panel->setMargin(12);
    panel->setText(QStringLiteral("<p><img src=\":/icons/wizard.svg\" width=\"64\" height=\"64\"></p>"
                                  "<p style=\"color:white; font-size:13pt\"><b>Brindlemark 2006</b></p>"
                                  "<p style=\"color:#dfe8f2\">Setup</p>"));
    panel->setStyleSheet(QStringLiteral("#wizardSide { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                        "stop:0 #27496d, stop:1 #5b86b3); }"));
    return panel;
}

} // namespace

// Pages must be added in the order of the Page enum, because leavePage compares page indexes
// against Profile and TimeTypes.
TStartWiz::TStartWiz(TDataAcc &data, TCommandSet &commands, QWidget *parent)
    : TWizardFrame(QStringLiteral("Welcome to BRM2006"), parent), m_data(data)
{
    setObjectName(QStringLiteral("StartWiz"));
    startButton()->setText(QStringLiteral("To &Start Page"));
    setSidePanel(sidePanel());
    resize(680, 440);

    addPage(WizardPages::text(QStringLiteral(
                "Welcome to Brindlemark 2006.\n\n"
                "This wizard sets the program up for your office. First it creates an office profile (or lets "
                "you choose one that already exists): the name, taxes, billing increment and invoice texts of "
                "the office. Then, if you wish, it creates the time types your work is billed by, the "
                "disbursement types you charge, and the invoice types that new dockets start from.\n\n"
                "Press Next to begin.")),
            QStringLiteral("Welcome"), QStringLiteral("Getting Started"));

    // sentencePage points this at the page's own layout, so the combo box row and the wizard
    // button row can be added beneath the sentence.
    QVBoxLayout *profileLayout = nullptr;
    QWidget *profile = WizardPages::sentencePage(
        QStringLiteral("Every client, docket and type belongs to an office profile. Choose the profile this computer "
                       "works with, or create a new one with the Profile Wizard. \"Set As Default for this "
                       "Machine\" makes the chosen profile the current one each time the program connects."),
        profileLayout);
    auto *profiles = new QComboBox;
    profiles->setObjectName(QStringLiteral("profileList"));
    profiles->setMinimumWidth(240);
    new TProfileSelector(profiles, &data.OfficeInfo, profiles);
    auto *setDefault = new QPushButton(QStringLiteral("Set As Default for this Machine"));
    setDefault->setObjectName(QStringLiteral("setDefaultButton"));
    // The click writes the current profile's PROF_NUM to the ProfileNum setting. With no current
    // row it writes nothing, so any stored default stays as it was.
    connect(setDefault, &QPushButton::clicked, this, [this] {
        runUserOperation([this] {
            if (m_data.OfficeInfo.hasCurrentRow())
                Settings().write(keys::ProfileNum, m_data.OfficeInfo.value(QStringLiteral("PROF_NUM")).toInt());
        });
    });
    auto *choice = new QHBoxLayout;
    choice->addWidget(profiles);
    choice->addWidget(setDefault);
    choice->addStretch(1);
    profileLayout->addLayout(choice);
    auto *wizardRow = new QHBoxLayout;
    // The Profile Wizard command gets its own button row below the profile choice.
    addCommandButtons(wizardRow, {commands.AcProfileWizard});
    profileLayout->addLayout(wizardRow);
    // The stretch holds both rows at the top of the page.
    profileLayout->addStretch(1);
    addPage(profile, QStringLiteral("Step 2: Profile/Business Information"),
            QStringLiteral("If Using a pre-existing profile, this step may be skipped."));

    addPage(commandStep(QStringLiteral("Time types are the kinds of work you bill for, such as court time or "
                                       "research, each with its hourly cost and grouped in categories. Every time "
                                       "entry uses one. Create at least one with the Time Wizard."),
                        commands.AcTimeWizard),
            QStringLiteral("Step 3: Setting up time types"),
            QStringLiteral("This step is optional if time types already exist in the database."));
    addPage(commandStep(QStringLiteral("Disbursement types are the expenses you charge to clients, such as "
                                       "filing fees or couriers, with their usual cost and whether G.S.T. applies, "
                                       "grouped in categories. Create them with the Disbursement Wizard."),
                        commands.AcDisbursementWizard),
            QStringLiteral("Step 4: Setting up disbursements"),
            QStringLiteral("This step is optional if disbursement types already exist in the database."));
    addPage(commandStep(QStringLiteral("An invoice type sets the name, the discount and the description a new "
                                       "docket starts with. Create them with the Invoice Type Wizard."),
                        commands.AcDocketWizard),
            QStringLiteral("Step 5: Invoice Type Wizard"), QStringLiteral("Invoice Types "));
    addPage(WizardPages::text(QStringLiteral(
                "The office is set up.\n\n"
                "You can run each wizard again at any time from Tools > Wizards, and change profiles, taxes, "
                "types and invoice texts in the configuration window (Tools > Configuration > Options).\n\n"
                "Press Finish to start working.")),
            QStringLiteral("Complete"), QStringLiteral("You have completed the setup wizard."));
}

// Builds one of the three optional type steps: the explanation, then a button for the given
// command, with a stretch that keeps both at the top.
QWidget *TStartWiz::commandStep(const QString &explanation, QAction *command)
{
    QVBoxLayout *layout = nullptr;
    QWidget *page = WizardPages::sentencePage(explanation, layout);
    auto *row = new QHBoxLayout;
    addCommandButtons(row, {command});
    layout->addLayout(row);
    layout->addStretch(1);
    return page;
}

// A profile exists only when OfficeInfo is open and holds at least one row, so a closed dataset
// counts as having none.
bool TStartWiz::hasProfile() const
{
    return m_data.OfficeInfo.isActive() && !m_data.OfficeInfo.isEmpty();
}

bool TStartWiz::leavePage(int from, int to)
{
    // Moving back is never blocked, so the user can always return to an earlier step. Only forward
    // moves face the checks below.
    if (to < from)
        return true;
    if (from == Profile && !hasProfile()) {
        Interaction::current().error(noProfilesText, applicationTitle());
        return false;
    }
    // Leaving the time type step forward needs WCategories to be open and non-empty; otherwise the
    // error box is shown and the user stays on the step.
    if (from == TimeTypes && (!m_data.WCategories.isActive() || m_data.WCategories.isEmpty())) {
        Interaction::current().error(noTimeTypesText, applicationTitle());
        return false;
    }
    return true;
}

bool TStartWiz::canClose()
{
    if (!hasProfile()) {
        Interaction::current().error(cannotCloseText, applicationTitle());
        return false;
    }
    // This line is reached only when a profile exists, so the firstrun setting is cleared only
    // when setup can really end.
    Settings().write(keys::firstrun, false);
    return true;
}
