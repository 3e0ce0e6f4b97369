/*
 * Shows the layout manager's layouts in a sorted list and turns button clicks into manager calls.
 * Each list item keeps its layout index in Qt::UserRole, because sorting makes rows differ from
 * indexes. The page registers m_link with the manager, so list and current-layout changes made
 * anywhere refill the list and reselect the current layout. The destructor removes the link, so
 * the manager never calls into a destroyed page.
 */
#include "layoutframe.h"

#include "core/interaction.h"
#include "useroperation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Yes is the default button, and any answer other than Yes counts as no.
bool askYesNo(const QString &text)
{
    return Interaction::current().message(applicationTitle(), text, Interaction::Icon::Question,
                                          Interaction::Yes | Interaction::No, Interaction::Yes) == Interaction::Yes;
}

} // namespace

TfrmLayouts::TfrmLayouts(TLayoutManager &manager, QWidget *parent)
    : QWidget(parent), m_manager(manager), m_list(new QListWidget(this)),
      m_save(new QPushButton(QStringLiteral("&Save"), this)),
      m_delete(new QPushButton(QStringLiteral("&Delete"), this)),
      m_apply(new QPushButton(QStringLiteral("&Apply"), this)), m_new(new QPushButton(QStringLiteral("&New..."), this)),
      m_rename(new QPushButton(QStringLiteral("&Rename"), this))
{
    setObjectName(QStringLiteral("frmLayouts"));
    setWindowTitle(QStringLiteral("Layouts"));

    auto *label = new QLabel(QStringLiteral("Des&ktops:"), this);
    label->setBuddy(m_list);
    // Sorting reorders rows, so code must read the index from Qt::UserRole and never use the row
    // as an index.
    m_list->setSortingEnabled(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {m_save, m_delete, m_apply, m_new, m_rename})
        buttons->addWidget(b);
    buttons->addStretch();

    auto *left = new QVBoxLayout;
    left->addWidget(label);
    left->addWidget(m_list);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    connect(m_list, &QListWidget::itemSelectionChanged, this, &TfrmLayouts::updateButtons);
    // A click on an item that is already selected changes no selection, so it is caught here too
    // to refresh the buttons.
    connect(m_list, &QListWidget::itemClicked, this, &TfrmLayouts::updateButtons);
    // Every button handler runs through runUserOperation rather than being called directly.
    connect(m_save, &QPushButton::clicked, this, [this] { runUserOperation([this] { saveClick(); }); });
    connect(m_delete, &QPushButton::clicked, this, [this] { runUserOperation([this] { deleteClick(); }); });
    connect(m_apply, &QPushButton::clicked, this, [this] { runUserOperation([this] { applyClick(); }); });
    connect(m_new, &QPushButton::clicked, this, [this] { runUserOperation([this] { newClick(); }); });
    connect(m_rename, &QPushButton::clicked, this, [this] { runUserOperation([this] { renameClick(); }); });

    // A rebuilt list has no selection, so the buttons are recomputed right after.
    m_link.OnListChanged = [this] {
        refill();
        updateButtons();
    };
    m_link.OnCurrentChanged = [this] {
        selectCurrent();
        updateButtons();
    };
    // Registered before the first fill, so changes made from here on reach the page; the first
    // fill and selection are then done by hand.
    m_manager.AddLink(&m_link);
    refill();
    selectCurrent();
    updateButtons();
}

TfrmLayouts::~TfrmLayouts()
{
    m_manager.RemoveLink(&m_link);
}

int TfrmLayouts::selectedLayout() const
{
    const auto selected = m_list->selectedItems();
    // Single selection mode means at most one item, so first() is the selection.
    return selected.isEmpty() ? -1 : selected.first()->data(Qt::UserRole).toInt();
}

void TfrmLayouts::selectLayout(int index)
{
    // A linear search by stored index, since sorting breaks any row-to-index link.
    for (int row = 0; row < m_list->count(); ++row)
        if (m_list->item(row)->data(Qt::UserRole).toInt() == index) {
            m_list->setCurrentRow(row);
            return;
        }
    // No match, including None, leaves nothing selected.
    m_list->clearSelection();
}

void TfrmLayouts::refill()
{
    // clear() drops the selection too; callers reselect afterwards.
    m_list->clear();
    for (const auto &[name, index] : m_manager.Names()) {
        auto *item = new QListWidgetItem(name);
        item->setData(Qt::UserRole, index);
        m_list->addItem(item);
    }
}

void TfrmLayouts::selectCurrent()
{
    selectLayout(m_manager.Current());
}

void TfrmLayouts::updateButtons()
{
    const int s = selectedLayout();
    const bool isLayout = s >= 0;
    // Applying the layout that is already current would do nothing, so the button is off for it.
    m_apply->setEnabled(isLayout && s != m_manager.Current());
    m_delete->setEnabled(isLayout);
    m_save->setEnabled(isLayout);
    m_rename->setEnabled(isLayout);
    m_new->setEnabled(true);
}

void TfrmLayouts::applyClick()
{
    const int s = selectedLayout();
    if (s >= 0)
        m_manager.SetCurrent(s);
}

void TfrmLayouts::deleteClick()
{
    const int s = selectedLayout();
    if (s < 0)
        return;
    if (askYesNo(QStringLiteral("Are you sure to delete \"%1\" ?").arg(m_manager.Name(s))))
        m_manager.DeleteLayout(s);
}

void TfrmLayouts::saveInto(int index)
{
    // Saving into the current layout is a plain update and needs no question.
    if (index == m_manager.Current()) {
        m_manager.SaveLayout(index);
        return;
    }
    if (!askYesNo(QStringLiteral("\"%1\" already exists. Overwrite it ?").arg(m_manager.Name(index))))
        return;
    m_manager.SaveLayout(index);
    // load is false because the workspace already holds what was just written, so the file is not
    // read back.
    m_manager.SetCurrent(index, false);
}

void TfrmLayouts::saveClick()
{
    const int s = selectedLayout();
    if (s >= 0)
        saveInto(s);
}

void TfrmLayouts::newClick()
{
    // Offered as the starting text the user can edit.
    QString name = QStringLiteral("new layout");
    // An empty name would make the layout list unreadable on the next start.
    if (!Interaction::current().prompt(applicationTitle(), newLayoutPrompt(), name) || name.isEmpty())
        return;
    // IndexOf ignores case, so "Main" typed when "main" exists overwrites that layout after the
    // question instead of adding a duplicate.
    const int existing = m_manager.IndexOf(name);
    if (existing >= 0)
        saveInto(existing);
    else
        m_manager.AddLayout(name);
}

void TfrmLayouts::renameClick()
{
    const int s = selectedLayout();
    if (s < 0)
        return;
    // Taken before the rename, because the rename refills and re-sorts the list.
    const int row = m_list->currentRow();
    QString name = m_manager.Name(s);
    if (!Interaction::current().prompt(applicationTitle(), newLayoutPrompt(), name))
        return;
    // An empty or unchanged name makes this a no-op. A name held by another layout throws, and the
    // lines below are skipped.
    m_manager.RenameLayout(s, name);
    // Reselects the same row position after the re-sort, clamped to the last row. That row may now
    // hold another name.
    m_list->setCurrentRow(qMin(row, m_list->count() - 1));
    updateButtons();
}
