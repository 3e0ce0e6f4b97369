/*
 * Implements the wizard dialog: a QStackedWidget holds the pages, a parallel list keeps each
 * page's title and subtitle for the header, and a button bar moves between pages. Every move goes
 * through goToPage, which asks leavePage and, once it agrees, shows the page and then calls
 * enterPage. showPage keeps the header text and the enabled buttons in step with the current
 * index. Closing goes through done, which asks canClose, runs closing, and only then lets QDialog
 * close. Each hook runs inside runUserOperation.
 */
#include "wizardframe.h"

#include "main/useroperation.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

TWizardFrame::TWizardFrame(const QString &caption, QWidget *parent)
    : QDialog(parent), m_pages(new QStackedWidget), m_body(new QHBoxLayout), m_title(new QLabel), m_subtitle(new QLabel)
{
    setWindowTitle(caption);
    setModal(true);

    // Header: the page's title in bold, its subtitle indented below, on the base colour.
    auto *header = new QFrame;
    header->setObjectName(QStringLiteral("wizardHeader"));
    header->setAutoFillBackground(true);
    header->setBackgroundRole(QPalette::Base);
    header->setFrameShape(QFrame::StyledPanel);
    auto *headerLayout = new QVBoxLayout(header);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_title->setObjectName(QStringLiteral("wizardTitle"));
    m_subtitle->setObjectName(QStringLiteral("wizardSubtitle"));
    m_subtitle->setIndent(16);
    m_subtitle->setWordWrap(true);
    headerLayout->addWidget(m_title);
    headerLayout->addWidget(m_subtitle);

    auto *pagesColumn = new QVBoxLayout;
    pagesColumn->addWidget(header);
    pagesColumn->addWidget(m_pages, 1);
    m_body->addLayout(pagesColumn, 1);

    // Buttons are not auto-default, so Return presses only the button that updateButtons makes the
    // default, which is Next or Finish.
    auto button = [this](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    m_start = button(QStringLiteral("&Start"), "startButton");
    m_last = button(QStringLiteral("To &Last Page"), "lastButton");
    m_back = button(QStringLiteral("< &Back"), "backButton");
    m_next = button(QStringLiteral("&Next >"), "nextButton");
    m_finish = button(QStringLiteral("&Finish"), "finishButton");
    m_cancel = button(QStringLiteral("Cancel"), "cancelButton");
    m_helpButton = button(QStringLiteral("&Help"), "helpButton");

    auto *bar = new QHBoxLayout;
    for (QPushButton *b : {m_start, m_last})
        bar->addWidget(b);
    bar->addStretch(1);
    for (QPushButton *b : {m_back, m_next, m_finish, m_cancel, m_helpButton})
        bar->addWidget(b);

    auto *rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_body, 1);
    layout->addWidget(rule);
    layout->addLayout(bar);

    connect(m_start, &QPushButton::clicked, this, [this] { goToPage(0); });
    // Start and Last jump straight to the first or last page, so leavePage sees only the page
    // being left and the target, never the pages in between.
    connect(m_last, &QPushButton::clicked, this, [this] { goToPage(pageCount() - 1); });
    connect(m_back, &QPushButton::clicked, this, [this] { goToPage(currentPage() - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { goToPage(currentPage() + 1); });
    // accept and reject both end in done, so Finish, Cancel, Escape and the close box all face
    // canClose.
    connect(m_finish, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_helpButton, &QPushButton::clicked, this, [this] {
        if (m_help)
            runUserOperation(m_help);
    });
    resize(560, 400);
}

int TWizardFrame::addPage(QWidget *page, const QString &title, const QString &subtitle)
{
    // m_info is appended in the same order as the stack, so index n in each describes the same
    // page.
    m_info.append({title, subtitle});
    const int index = m_pages->addWidget(page);
    // The first page added is shown at once, so the header carries its title before any move.
    if (index == 0)
        showPage(0);
    updateButtons();
    return index;
}

int TWizardFrame::pageCount() const
{
    return m_pages->count();
}

int TWizardFrame::currentPage() const
{
    return m_pages->currentIndex();
}

QWidget *TWizardFrame::page(int index) const
{
    return m_pages->widget(index);
}

QString TWizardFrame::pageTitle(int index) const
{
    return m_info.value(index).title;
}

QString TWizardFrame::pageSubtitle(int index) const
{
    return m_info.value(index).subtitle;
}

QString TWizardFrame::shownTitle() const
{
    return m_title->text();
}

QString TWizardFrame::shownSubtitle() const
{
    return m_subtitle->text();
}

void TWizardFrame::setSidePanel(QWidget *panel)
{
    m_body->insertWidget(0, panel);
}

bool TWizardFrame::goToPage(int index)
{
    const int from = currentPage();
    // A target out of range, the current page, and a move made while another is still being asked
    // are all ignored and return false. For example, Back on page 0 asks for -1 and does nothing.
    if (index < 0 || index >= pageCount() || index == from || m_moving)
        return false;
    // A page's rule may open message boxes: a second click meanwhile must not move twice.
    m_moving = true;
    bool left = false;
    runUserOperation([&] { left = leavePage(from, index); });
    m_moving = false;
    if (!left)
        return false;
    // The page is shown before enterPage runs, so the hook finds the new index already current.
    showPage(index);
    runUserOperation([&] { enterPage(index); });
    return true;
}

void TWizardFrame::showPage(int index)
{
    m_pages->setCurrentIndex(index);
    m_title->setText(pageTitle(index));
    m_subtitle->setText(pageSubtitle(index));
    updateButtons();
}

void TWizardFrame::updateButtons()
{
    const int at = currentPage();
    // With no pages, currentIndex is -1, so first and last are both true and only Finish is
    // enabled. With six pages, index 5 counts as last and makes Finish the default, while index 2
    // makes Next the default.
    const bool first = at <= 0;
    const bool last = at >= pageCount() - 1;
    m_start->setEnabled(!first);
    m_back->setEnabled(!first);
    m_last->setEnabled(!last);
    m_next->setEnabled(!last);
    m_finish->setEnabled(last);
    (last ? m_finish : m_next)->setDefault(true);
}

void TWizardFrame::showEvent(QShowEvent *event)
{
    // Only shows that the program makes reset to page 0 and call enterPage(0). Spontaneous ones
    // from the window system, such as restoring the window, leave the current page alone.
    if (!event->spontaneous() && pageCount() > 0) {
        showPage(0);
        runUserOperation([this] { enterPage(0); });
    }
    QDialog::showEvent(event);
}

void TWizardFrame::done(int result)
{
    bool agreed = false;
    runUserOperation([&] { agreed = canClose(); });
    if (!agreed)
        return;
    runUserOperation([this] { closing(); });
    QDialog::done(result);
}

bool TWizardFrame::leavePage(int, int)
{
    return true;
}

void TWizardFrame::enterPage(int) {}

bool TWizardFrame::canClose()
{
    return true;
}

void TWizardFrame::closing() {}
