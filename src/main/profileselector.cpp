/*
 * Keeps a combo box in step with a profiles dataset. The combo shows profile number and name in a
 * headerless tree view. Dataset change signals are merged into one queued reload, which rebuilds
 * the model from every row and then selects the entry matching the dataset's current profile
 * number. Picking an entry locates that number in the dataset and then re-syncs the combo. While
 * the model is rebuilt, the m_updating flag stops reload, followCurrent and choose from acting.
 */
#include "profileselector.h"

#include "data/dataset.h"
#include "useroperation.h"

#include <QComboBox>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTreeView>

namespace {
const QString kNumber = QStringLiteral("PROF_NUM");
const QString kName = QStringLiteral("PNAME");
} // namespace

TProfileSelector::TProfileSelector(QComboBox *combo, Dataset *profiles, QObject *parent)
    : QObject(parent), m_combo(combo), m_profiles(profiles), m_model(new QStandardItemModel(this))
{
    auto *view = new QTreeView;
    view->setRootIsDecorated(false);
    view->setHeaderHidden(true);
    view->setAllColumnsShowFocus(true);
    view->setItemsExpandable(false);
    combo->setModel(m_model);
    combo->setView(view);
    // Column 1 holds the name, so the closed combo shows names while the drop-down list shows both
    // columns.
    combo->setModelColumn(1);

    connect(combo, &QComboBox::activated, this, &TProfileSelector::choose);
    connect(profiles, &Dataset::reset, this, &TProfileSelector::scheduleReload);
    connect(profiles, &Dataset::rowsInserted, this, &TProfileSelector::scheduleReload);
    connect(profiles, &Dataset::rowsRemoved, this, &TProfileSelector::scheduleReload);
    connect(profiles, &Dataset::rowChanged, this, &TProfileSelector::scheduleReload);
    connect(profiles, &Dataset::currentRowChanged, this, &TProfileSelector::followCurrent);
    reload();
}

void TProfileSelector::scheduleReload()
{
    // Several signals in one event-loop pass, such as a reset followed by three rowChanged, queue
    // a single reload; reload clears the flag first.
    if (m_reloadPending)
        return;
    m_reloadPending = true;
    QMetaObject::invokeMethod(this, &TProfileSelector::reload, Qt::QueuedConnection);
}

void TProfileSelector::reload()
{
    m_reloadPending = false;
    // Reading the rows announces them again; that is not a change to follow.
    if (!m_profiles || !m_combo || m_updating)
        return;
    m_updating = true;
    m_model->clear();
    if (m_profiles->isActive()) {
        // A few profiles at most: the whole list is read.
        while (m_profiles->canFetchMore())
            m_profiles->fetchMore();
        const int number = m_profiles->columnIndex(kNumber);
        const int name = m_profiles->columnIndex(kName);
        for (int row = 0; row < m_profiles->rowCount(); ++row) {
            auto *numberItem = new QStandardItem(m_profiles->valueAt(row, number).toString());
            auto *nameItem = new QStandardItem(m_profiles->valueAt(row, name).toString());
            // Both items carry the raw profile number, so the key is kept apart from the displayed
            // text.
            numberItem->setData(m_profiles->valueAt(row, number), Qt::UserRole);
            nameItem->setData(m_profiles->valueAt(row, number), Qt::UserRole);
            m_model->appendRow({numberItem, nameItem});
        }
    }
    if (auto *view = qobject_cast<QTreeView *>(m_combo->view()))
        view->header()->resizeSections(QHeaderView::ResizeToContents);
    m_updating = false;
    followCurrent();
}

void TProfileSelector::followCurrent()
{
    if (!m_profiles || !m_combo || m_updating)
        return;
    // Stays -1 when the dataset is inactive, has no current row or matches nothing, which clears
    // the combo's selection; with duplicate numbers the last matching row wins.
    int row = -1;
    if (m_profiles->isActive() && m_profiles->hasCurrentRow()) {
        const QVariant current = m_profiles->value(kNumber);
        for (int r = 0; r < m_model->rowCount(); ++r)
            if (m_model->item(r, 0)->data(Qt::UserRole) == current)
                row = r;
    }
    m_combo->setCurrentIndex(row);
}

void TProfileSelector::choose(int row)
{
    if (m_updating || !m_profiles || row < 0 || row >= m_model->rowCount())
        return;
    const QVariant number = m_model->item(row, 0)->data(Qt::UserRole);
    runUserOperation([this, &number] { m_profiles->locate(kNumber, number); });
    // The combo then shows whichever profile the dataset is on after the locate, not just the
    // clicked entry.
    followCurrent();
}
