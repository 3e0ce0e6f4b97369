/*
 * Modal list of a dock site's panels with image, name and state, preselecting the active panel;
 * execute shows it and shows the chosen panel. Each row carries the panel's key, and selectedPanel
 * resolves the selected row through the site on every call, so OK and double-click act only on a
 * row that maps to a panel.
 */
#include "windowlistform.h"

#include "docksite.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmWindowList::TfrmWindowList(TDockSite &site, QWidget *parent)
    : QDialog(parent), m_site(site), m_list(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("frmWindowList"));
    setWindowTitle(QStringLiteral("Window List"));
    resize(380, 360);

    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("State")});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_list->header()->setStretchLastSection(false);

    QTreeWidgetItem *active = nullptr;
    for (TDockPanel *panel : site.panels()) {
        auto *item = new QTreeWidgetItem(m_list, {panel->windowTitle(), TDockSite::stateName(panel)});
        item->setIcon(0, panel->image());
        // The key, not the row position, links a row to its panel, so sorting does not break the
        // link.
        item->setData(0, Qt::UserRole, panel->key());
        if (panel == site.activePanel())
            active = item;
    }
    // Sorting moves the items without recreating them, so the active pointer still refers to the
    // right row.
    m_list->sortItems(0, Qt::AscendingOrder);
    m_list->resizeColumnToContents(1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setText(QStringLiteral("OK"));
    m_ok->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmWindowList::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfrmWindowList::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);

    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &TfrmWindowList::updateButtons);
    // A double-click accepts only when the selection resolves to a panel.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (selectedPanel())
            accept();
    });

    // selectedPanel reads the selection, not the current item, so both are set before
    // updateButtons decides whether OK is enabled.
    if (active) {
        m_list->setCurrentItem(active);
        active->setSelected(true);
    }
    m_list->setFocus();
    updateButtons();
}

TDockPanel *TfrmWindowList::selectedPanel() const
{
    const auto selected = m_list->selectedItems();
    return selected.isEmpty() ? nullptr : m_site.panelByKey(selected.first()->data(0, Qt::UserRole).toString());
}

void TfrmWindowList::updateButtons()
{
    m_ok->setEnabled(selectedPanel() != nullptr);
}

void TfrmWindowList::accept()
{
    // Pressing Enter on the default button with nothing selected leaves the dialog open.
    if (!selectedPanel())
        return;
    QDialog::accept();
}

void TfrmWindowList::execute(TDockSite &site, QWidget *parent)
{
    TfrmWindowList dialog(site, parent);
    // The dialog is still alive after exec, so its selection can be read here.
    if (dialog.exec() == QDialog::Accepted)
        site.showPanel(dialog.selectedPanel());
}
