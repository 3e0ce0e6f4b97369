/*
 * Builds and runs the modal configuration dialog: a profile row on top, a selector list on the
 * left and, on the right, a title above a stack of pages. The pages are made once in the
 * constructor and added in Page order, so a selector row, a stack index and a kPages entry all
 * share one Page value. Showing a page sets its title and, while the dialog is visible, runs that
 * page's own show step; for General, Header and Footer this puts the current profile row into edit
 * mode or locks the page's boxes out. A change of current profile repeats that lock through a
 * queued call, and done() posts or cancels the pending edits before the dialog closes.
 */
#include "configuration.h"

#include "app/exceptionhandler.h"
#include "configinvoiceoptions.h"
#include "configlookuppages.h"
#include "configprofilepages.h"
#include "configprogramoptions.h"
#include "configwidgets.h"
#include "data/datalinker.h"
#include "main/commandset.h"
#include "main/mainwindow.h"
#include "main/profileselector.h"
#include "main/useroperation.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Two Latin-1 texts per page, read by the constructor's selector loop, selectorText and titleText.
struct PageText {
    const char *selector;
    const char *title;
};

// Selector entry and title of each page, in the selector's order.
constexpr PageText kPages[TConfig::PageCount] = {
    {"Program Options", "Program Options"},
    {"Ceritfication Setup", "Certifications"},
    {"Invoice Options", "Invoice Options"},
    {"Invoice Types", "Invoice Types"},
    {"Disbursements", "Disbursements"},
    {"Profile Setup", "Profile Setup"},
    {"General", "General Setup"},
    {"Header", "Header"},
    {"Footer", "Footer"},
    {"Time Types", "Time Types"},
};

} // namespace

// The window flags leave only a title bar and a close button and keep the dialog above other
// windows.
TConfig::TConfig(TMainInterface &main, TDataAcc &data, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint),
      m_main(main), m_data(data), m_selector(new QTreeWidget), m_title(new QLabel), m_pages(new QStackedWidget)
{
    setObjectName(QStringLiteral("Config"));
    setWindowTitle(QStringLiteral("Configuration"));
    setModal(true);
    setFixedSize(780, 525);

    // The profile every page works on.
    auto *profileRow = new QHBoxLayout;
    auto *profiles = new QComboBox;
    profiles->setObjectName(QStringLiteral("ActiveProfile"));
    profiles->setMinimumWidth(200);
    // Parented to the combo box, so it is deleted with the box; it ties the box to the OfficeInfo
    // dataset.
    new TProfileSelector(profiles, &data.OfficeInfo, profiles);
    // Made without a layout, so only bind() may be used on it: line, memo, spin, check and shown
    // all add rows to the layout.
    auto *numberForm = new TFieldForm(&data.OfficeInfo, nullptr, this);
    auto *number = numberForm->bind(new QLabel, QStringLiteral("PROF_NUM"));
    number->setFrameShape(QFrame::StyledPanel);
    number->setFrameShadow(QFrame::Sunken);
    number->setMinimumWidth(40);
    profileRow->addWidget(new QLabel(QStringLiteral("Active Profile")));
    profileRow->addWidget(profiles);
    profileRow->addWidget(number);
    profileRow->addStretch(1);

    m_selector->setObjectName(QStringLiteral("PageSelector"));
    m_selector->setHeaderHidden(true);
    m_selector->setRootIsDecorated(false);
    m_selector->setFixedWidth(170);
    // Entries are added in kPages order, so the item at index i stands for page i.
    for (const PageText &p : kPages)
        m_selector->addTopLevelItem(new QTreeWidgetItem({QString::fromLatin1(p.selector)}));

    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    m_title->setFont(titleFont);
    m_title->setObjectName(QStringLiteral("PageTitle"));

    TCommandSet &commands = main.commands();
    m_programOptions = new TConfigProgramOptionsPage(main);
    m_invoiceOptions = new TConfigInvoiceOptionsPage;
    m_profileSetup = new TConfigProfileSetupPage(data, commands);
    m_general = new TConfigGeneralPage(data);
    m_header = new TConfigProfileTextPage(data, QStringLiteral("LAWOFFICEINFO"));
    m_footer = new TConfigProfileTextPage(data, QStringLiteral("DISCLAIMER"));
    // Indexed by Page and zero-initialised; every slot is set below, and the loop adds them in
    // index order, so each stack index equals its Page value.
    QWidget *pages[PageCount] = {};
    pages[ProgramOptions] = m_programOptions;
    pages[Certifications] = ConfigPages::certifications(data, commands);
    pages[InvoiceOptions] = m_invoiceOptions;
    pages[InvoiceTypes] = ConfigPages::invoiceTypes(data, commands);
    pages[Disbursements] = ConfigPages::disbursements(data, commands);
    pages[ProfileSetup] = m_profileSetup;
    pages[General] = m_general;
    pages[Header] = m_header;
    pages[Footer] = m_footer;
    pages[TimeTypes] = ConfigPages::timeTypes(data, commands);
    for (QWidget *page : pages)
        m_pages->addWidget(page);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *right = new QVBoxLayout;
    right->addWidget(m_title);
    right->addWidget(m_pages, 1);
    auto *middle = new QHBoxLayout;
    middle->addWidget(m_selector);
    middle->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(profileRow);
    layout->addLayout(middle, 1);
    layout->addWidget(buttons);

    // The item's index in the selector is used directly as the stack index; a null item, given
    // when the current item is cleared, changes nothing.
    connect(m_selector, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (!item)
            return;
        m_pages->setCurrentIndex(m_selector->indexOfTopLevelItem(item));
        pageShown();
    });
    // Another profile made current while a locking page is shown: that profile is locked in turn.
    connect(&data.OfficeInfo, &Dataset::currentRowChanged, this, &TConfig::relockLater);
    connect(&data.OfficeInfo, &Dataset::reset, this, &TConfig::relockLater);
    // Fires the lambda once, so the title is set before the first show; the dialog is not yet
    // visible, so pageShown stops after the title.
    m_selector->setCurrentItem(m_selector->topLevelItem(ProgramOptions));
}

QString TConfig::selectorText(Page page)
{
    // Indexes kPages by the enum, so only values below PageCount are valid.
    return QString::fromLatin1(kPages[page].selector);
}

QString TConfig::titleText(Page page)
{
    return QString::fromLatin1(kPages[page].title);
}

void TConfig::showPage(Page page)
{
    m_selector->setCurrentItem(m_selector->topLevelItem(page));
}

TConfig::Page TConfig::currentPage() const
{
    // Valid because the stack holds exactly PageCount pages in enum order.
    return Page(m_pages->currentIndex());
}

QString TConfig::shownTitle() const
{
    return m_title->text();
}

QWidget *TConfig::page(Page page) const
{
    return m_pages->widget(page);
}

void TConfig::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised window; only a
    // show made by the program reloads the table and repeats the page's show step.
    if (event->spontaneous())
        return;
    // The Invoice Options dialog writes the same table whenever it closes: each opening starts
    // from what is stored, so closing this dialog never writes an older table back.
    m_invoiceOptions->load();
    // Showing the dialog shows its current page again, with what that page does when shown.
    pageShown();
}

void TConfig::pageShown()
{
    const Page page = currentPage();
    m_title->setText(titleText(page));
    // The title is kept current even while hidden, so showEvent only has to call this again to run
    // the page step.
    if (!isVisible())
        return;
    // Program Options has its own show step; only the three profile text pages take the profile
    // lock, and every other page only gets its title.
    switch (page) {
    case ProgramOptions:
        m_programOptions->pageShown();
        break;
    case General:
        lockProfile(*m_general);
        break;
    case Header:
        lockProfile(*m_header);
        break;
    case Footer:
        lockProfile(*m_footer);
        break;
    default:
        break;
    }
}

void TConfig::lockProfile(TConfigProfileLockPage &page)
{
    Dataset &profile = m_data.OfficeInfo;
    // An edit already under way, for instance one kept from an earlier locking page, is reused:
    // the page is only unlocked.
    if (profile.isEditing()) {
        setLockedOut(page, false);
        return;
    }
    try {
        // edit() may throw for any reason; catch-all leaves the page locked out and shows the
        // exception, so the dialog itself stays usable.
        profile.edit();
        setLockedOut(page, false);
    } catch (...) {
        setLockedOut(page, true);
        QBExceptionHandler::showCurrentException();
    }
}

void TConfig::setLockedOut(TConfigProfileLockPage &page, bool lockedOut)
{
    // Every listed field is disabled or enabled; only line and plain-text edits get the
    // stylesheet, and an empty sheet removes it again on unlock.
    for (QWidget *field : page.lockedFields()) {
        field->setEnabled(!lockedOut);
        // Greyed into the dialog's own colour, so the boxes read as unavailable, not as empty.
        if (qobject_cast<QLineEdit *>(field) || qobject_cast<QPlainTextEdit *>(field))
            field->setStyleSheet(lockedOut ? QStringLiteral("background-color: palette(window);") : QString());
    }
}

void TConfig::relockLater()
{
    // Several signals before the queued call runs, such as a reset followed by a row change, lead
    // to one relock.
    if (m_relockPending)
        return;
    m_relockPending = true;
    // After the dataset's own change is complete: an edit must not start inside its notifications.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_relockPending = false;
            const Page page = currentPage();
            // Relocks only on a visible locking page whose profile dataset is active and not
            // already editing; otherwise the next pageShown takes care of it.
            if (isVisible() && (page == General || page == Header || page == Footer) && m_data.OfficeInfo.isActive() &&
                !m_data.OfficeInfo.isEditing())
                pageShown();
        },
        Qt::QueuedConnection);
}

void TConfig::cancelPendingEdits(bool includingProfile)
{
    // Details before their masters: cancelling a master's insert moves its details.
    QList<Dataset *> datasets{&m_data.DForCats,    &m_data.DCategories, &m_data.WorkType,
                              &m_data.WCategories, &m_data.ClientType,  &m_data.Certification};
    // The profile goes last, after every detail dataset.
    if (includingProfile)
        datasets << &m_data.OfficeInfo;
    // Only datasets that are active and in edit mode are cancelled, each cancel run through
    // runUserOperation.
    for (Dataset *dataset : datasets)
        if (dataset->isActive() && dataset->isEditing())
            runUserOperation([dataset] { dataset->cancel(); });
}

void TConfig::done(int result)
{
    Dataset &profile = m_data.OfficeInfo;
    // On OK an editing profile is posted first; if the post throws, the error is shown and the
    // function returns before QDialog::done, so the dialog stays open with its edits.
    if (result == Accepted && profile.isActive() && profile.isEditing()) {
        try {
            profile.post();
        } catch (...) {
            QBExceptionHandler::showCurrentException();
            return;
        }
    }
    // On OK the profile is left out, having just been posted; on any other result its edit is
    // cancelled with the rest.
    cancelPendingEdits(result != Accepted);
    // Edits of the title table are kept however the dialog closes.
    runUserOperation([this] { m_invoiceOptions->save(); });
    // Reached only after the posts, cancels and the save above.
    QDialog::done(result);
}
