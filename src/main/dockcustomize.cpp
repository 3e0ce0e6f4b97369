/*
 * Builds a modal dialog whose widgets mirror and edit a TDockSite's docking options and panel
 * visibility. syncFromSite copies the site's state into the widgets with m_syncing raised. Each
 * widget's change signal writes straight back to the site unless that flag is set, so there is no
 * OK step and every click takes effect at once. execute resyncs before showing, and the site's
 * dockingStyleChanged signal resyncs while the dialog exists.
 */
#include "dockcustomize.h"

#include "docksite.h"
#include "dockstyles.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TDockCustomizeDialog::TDockCustomizeDialog(TDockSite &site, QWidget *parent)
    : QDialog(parent), m_site(site), m_pages(new QTabWidget(this)), m_styles(new QListWidget),
      m_floatable(new QCheckBox(QStringLiteral("Panels can &float as separate windows"))),
      m_closable(new QCheckBox(QStringLiteral("Panels can be &closed"))),
      m_tabbed(new QCheckBox(QStringLiteral("Panels can be stacked as &tabs"))), m_panels(new QListWidget)
{
    setObjectName(QStringLiteral("DockCustomize"));
    setWindowTitle(QStringLiteral("Docking Customize"));
    resize(460, 400);

    // Options page
    auto *options = new QWidget;
    auto *styleBox = new QGroupBox(QStringLiteral("Docking style"), options);
    auto *styleLayout = new QVBoxLayout(styleBox);
    // Rows follow the order of DockingStyles::names(), so a row number is the style index that
    // setDockingStyle takes and dockingStyle() returns.
    m_styles->addItems(DockingStyles::names());
    styleLayout->addWidget(m_styles);
    auto *behaviour = new QGroupBox(QStringLiteral("Behaviour"), options);
    auto *behaviourLayout = new QVBoxLayout(behaviour);
    behaviourLayout->addWidget(m_floatable);
    behaviourLayout->addWidget(m_closable);
    behaviourLayout->addWidget(m_tabbed);
    auto *optionsLayout = new QVBoxLayout(options);
    optionsLayout->addWidget(styleBox, 1);
    optionsLayout->addWidget(behaviour);
    m_pages->addTab(options, QStringLiteral("Options"));

    // Panels page
    auto *panels = new QWidget;
    auto *panelsLayout = new QVBoxLayout(panels);
    panelsLayout->addWidget(new QLabel(QStringLiteral("Ticked panels are shown in the workspace:"), panels));
    panelsLayout->addWidget(m_panels);
    m_pages->addTab(panels, QStringLiteral("Panels"));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Close"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addWidget(buttons);

    connect(m_styles, &QListWidget::currentRowChanged, this, [this](int row) {
        // row is -1 when the list has no current item; that case is not sent to the site.
        if (!m_syncing && row >= 0)
            m_site.setDockingStyle(row);
    });
    connect(m_floatable, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_syncing)
            m_site.setPanelsFloatable(on);
    });
    connect(m_closable, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_syncing)
            m_site.setPanelsClosable(on);
    });
    connect(m_tabbed, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_syncing)
            m_site.setTabbedDocking(on);
    });
    // Items find their panel by the key stored in Qt::UserRole, not by caption, and an item whose
    // panel is no longer found is ignored. Unticking closes the panel, which hides it so isOpen
    // turns false. Ticking goes through showPanel, so the panel is also raised and given room.
    connect(m_panels, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (m_syncing)
            return;
        TDockPanel *panel = m_site.panelByKey(item->data(Qt::UserRole).toString());
        if (!panel)
            return;
        if (item->checkState() == Qt::Checked)
            m_site.showPanel(panel);
        else
            panel->close();
    });
    connect(&m_site, &TDockSite::dockingStyleChanged, this, [this] { syncFromSite(); });
    syncFromSite();
}

void TDockCustomizeDialog::addPage(QWidget *page, const QString &title)
{
    m_pages->addTab(page, title);
}

void TDockCustomizeDialog::selectPage(const QString &pageTitle)
{
    int index = 0;
    // The last tab whose title matches wins; with no match, including an empty title, index 0, the
    // first page, is selected.
    for (int i = 0; i < m_pages->count(); ++i)
        if (m_pages->tabText(i) == pageTitle)
            index = i;
    m_pages->setCurrentIndex(index);
}

void TDockCustomizeDialog::execute(const QString &pageTitle)
{
    // Resyncing first makes the ticks reflect panels opened or closed since the dialog was last
    // shown.
    syncFromSite();
    selectPage(pageTitle);
    exec();
}

void TDockCustomizeDialog::syncFromSite()
{
    // Every setter below fires the same signals a user click does; the flag makes those handlers
    // skip them so the site is not written to while it is being read.
    m_syncing = true;
    m_styles->setCurrentRow(m_site.dockingStyle());
    m_floatable->setChecked(m_site.panelsFloatable());
    m_closable->setChecked(m_site.panelsClosable());
    m_tabbed->setChecked(m_site.tabbedDocking());
    // The list is rebuilt from scratch each time and then sorted by caption, so its order need not
    // match the site's panel order.
    m_panels->clear();
    for (TDockPanel *panel : m_site.panels()) {
        auto *item = new QListWidgetItem(panel->image(), panel->windowTitle(), m_panels);
        item->setData(Qt::UserRole, panel->key());
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(TDockSite::isOpen(panel) ? Qt::Checked : Qt::Unchecked);
    }
    m_panels->sortItems();
    m_syncing = false;
}
