/*
 * Builds the Program Options page and passes each change straight to the main window: the tray and
 * taskbar check boxes, the client sort order and the skin buttons. pageShown reads every state
 * back from the main window and settings. It runs once at the end of the constructor and is
 * public, so it can be run again. The skin name follows TSkinEngine::changed, and the two skin
 * buttons trigger the main window's own skin actions.
 */
#include "configprogramoptions.h"

#include "core/settings.h"
#include "main/mainwindow.h"
#include "main/skinengine.h"
#include "main/useroperation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QStringList TConfigProgramOptionsPage::sortNames()
{
    // The order is the index order: the combo's index is passed on as the sort field, so index 2
    // means "Program Client Code".
    return {QStringLiteral("Surname"),
            QStringLiteral("Given Name"),
            QStringLiteral("Program Client Code"),
            QStringLiteral("Office Client Number"),
            QStringLiteral("Postal/Zip"),
            QStringLiteral("Company")};
}

TConfigProgramOptionsPage::TConfigProgramOptionsPage(TMainInterface &main, QWidget *parent)
    : QWidget(parent), m_main(main), m_tray(new QCheckBox(QStringLiteral("Show in System Tray"))),
      m_hideTask(new QCheckBox(QStringLiteral("Hide Taskbar Icon"))), m_sort(new QComboBox), m_skin(new QLineEdit),
      m_selectSkin(new QPushButton(QStringLiteral("Select Skin"))),
      m_defaultSkin(new QPushButton(QStringLiteral("Default Skin")))
{
    m_tray->setObjectName(QStringLiteral("ShowInTray"));
    m_hideTask->setObjectName(QStringLiteral("HideTaskbar"));
    m_sort->setObjectName(QStringLiteral("SortField"));
    m_skin->setObjectName(QStringLiteral("CurrentSkin"));
    m_selectSkin->setObjectName(QStringLiteral("SelectSkin"));
    m_defaultSkin->setObjectName(QStringLiteral("DefaultSkin"));

    auto *tray = new QGroupBox(QStringLiteral("Tray Options"));
    auto *trayLayout = new QVBoxLayout(tray);
    trayLayout->addWidget(m_tray);
    trayLayout->addWidget(m_hideTask);

    auto *clients = new QGroupBox(QStringLiteral("Client List Settings"));
    auto *clientsLayout = new QFormLayout(clients);
    // Items are added in sortNames order, so a combo index equals its sort field index.
    m_sort->addItems(sortNames());
    clientsLayout->addRow(QStringLiteral("Sort/Incremental Search Field"), m_sort);

    auto *appearance = new QGroupBox(QStringLiteral("Appearance"));
    auto *appearanceLayout = new QFormLayout(appearance);
    // Read-only, so the skin changes only through the two buttons, and the text is always set by
    // showSkinName.
    m_skin->setReadOnly(true);
    appearanceLayout->addRow(QStringLiteral("Current Skin"), m_skin);
    auto *skinButtons = new QHBoxLayout;
    skinButtons->addWidget(m_selectSkin);
    skinButtons->addWidget(m_defaultSkin);
    skinButtons->addStretch(1);
    appearanceLayout->addRow(QString(), skinButtons);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tray);
    layout->addWidget(clients);
    layout->addWidget(appearance);
    layout->addStretch(1);

    // Using clicked and activated means the handlers run only on user actions, not when pageShown
    // or trayClicked set the widgets in code.
    connect(m_tray, &QCheckBox::clicked, this, &TConfigProgramOptionsPage::trayClicked);
    connect(m_hideTask, &QCheckBox::clicked, this, &TConfigProgramOptionsPage::hideTaskbarClicked);
    connect(m_sort, &QComboBox::activated, this, &TConfigProgramOptionsPage::sortChosen);
    // The main window's own skin commands: the same as Tools > Configuration > Appearance Setup.
    connect(m_selectSkin, &QPushButton::clicked, main.ChooseSkin, &QAction::trigger);
    connect(m_defaultSkin, &QPushButton::clicked, main.DefaultSkin, &QAction::trigger);
    // The name is refreshed on any skin change, whether from these buttons or from the main
    // window's own menu.
    connect(&main.skins(), &TSkinEngine::changed, this, &TConfigProgramOptionsPage::showSkinName);
    pageShown();
}

void TConfigProgramOptionsPage::pageShown()
{
    m_hideTask->setChecked(Settings().read(keys::FormState::HideTask));
    m_tray->setChecked(m_main.trayIconActive());
    // The taskbar option can only be changed while the tray icon is on, matching trayClicked.
    m_hideTask->setEnabled(m_tray->isChecked());
    m_sort->setCurrentIndex(m_main.clientSortField());
    showSkinName();
}

void TConfigProgramOptionsPage::showSkinName()
{
    const QString file = m_main.skins().skinFile();
    // With no skin file the skin's own name is shown; otherwise only the file name, without its
    // folder.
    m_skin->setText(file.isEmpty() ? m_main.skins().skin().name() : QFileInfo(file).fileName());
}

void TConfigProgramOptionsPage::trayClicked(bool on)
{
    m_main.setTrayIconActive(on);
    if (on) {
        m_hideTask->setEnabled(true);
        return;
    }
    // Without the tray icon the taskbar button is the only way back to a hidden program.
    m_hideTask->setChecked(false);
    // Called directly because setChecked does not emit clicked. This un-hides the taskbar button
    // and stores false.
    hideTaskbarClicked(false);
    m_hideTask->setEnabled(false);
}

void TConfigProgramOptionsPage::hideTaskbarClicked(bool on)
{
    m_main.setTaskbarButtonHidden(on);
    // The main window is changed first, then the choice is stored so pageShown reads it back
    // later.
    Settings().write(keys::FormState::HideTask, on);
}

void TConfigProgramOptionsPage::sortChosen(int index)
{
    // The client list's part of choosing an order (the search boxes, captions and ordering) is
    // the client list's own hook, the one that applies the stored order at first show.
    m_main.setClientSortField(index);
    // The hook may be empty. Then only the stored sort field changes; otherwise the hook runs
    // through runUserOperation with the same index.
    if (const auto &apply = m_main.hooks().applyClientSort)
        runUserOperation([&] { apply(index); });
}
