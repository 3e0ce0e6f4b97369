#include "datasetgridlink.h"

#include "core/errors.h"
#include "core/interaction.h"
#include "data/datasetmodel.h"
#include "db/fberror.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

DatasetGridLink::DatasetGridLink(QAbstractItemView *view, DatasetModel *model, QObject *parent)
    : QObject(parent ? parent : view), m_view(view), m_model(model)
{
    if (view->model() != model)
        view->setModel(model);
    connect(model, &DatasetModel::currentRowChanged, this, &DatasetGridLink::followDataset);
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        if (m_model && m_model->dataset())
            followDataset(m_model->dataset()->currentRow());
    });
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { viewRowChanged(current.row()); });
    if (auto *table = qobject_cast<QTableView *>(view)) {
        table->horizontalHeader()->setSectionsClickable(true);
        connect(table->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
            if (m_model)
                m_model->sort(section, Qt::AscendingOrder);
        });
    }
    connect(view->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] {
        // The scroll bar's value is applied after this signal: look once it has settled.
        QTimer::singleShot(0, this, [this] {
            if (m_view)
                scrolled(m_view->verticalScrollBar()->value());
        });
    });
    if (model->dataset())
        followDataset(model->dataset()->currentRow());
}

void DatasetGridLink::followDataset(int row)
{
    if (!m_view || !m_model || m_syncing)
        return;
    m_syncing = true;
    const QModelIndex current = m_view->currentIndex();
    if (row >= 0 && row < m_model->rowCount()) {
        const QModelIndex target = m_model->index(row, current.isValid() ? current.column() : 0);
        if (target != current)
            m_view->selectionModel()->setCurrentIndex(target,
                                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_view->scrollTo(target);
    } else {
        m_view->selectionModel()->clearCurrentIndex();
    }
    m_syncing = false;
}

void DatasetGridLink::viewRowChanged(int row)
{
    // While the dataset's rows change the view moves its current row by itself (away from a row
    // being removed, along with rows inserted above): that is no choice of the user's. The dataset
    // says where its current row went once the change is over.
    if (m_syncing || !m_model || !m_model->dataset() || row < 0 || m_model->isChangingRows())
        return;
    m_syncing = true;
    try {
        m_model->dataset()->setCurrentRow(row);
    } catch (const db::Error &e) {
        Interaction::current().error(e.text());
    } catch (const AppError &e) {
        Interaction::current().error(e.message());
    } catch (const SilentAbort &) {
    }
    m_syncing = false;
    // A refused move (a post that failed) leaves the grid on the dataset's row.
    if (m_model->dataset() && m_model->dataset()->currentRow() != row)
        followDataset(m_model->dataset()->currentRow());
}

void DatasetGridLink::scrolled(int value)
{
    if (!m_view || !m_model || value != m_view->verticalScrollBar()->minimum() || !m_model->canFetchBefore())
        return;
    const int added = m_model->fetchBefore();
    if (added <= 0)
        return;
    // Rows above: keep the rows the user was looking at in place.
    if (auto *table = qobject_cast<QTableView *>(m_view.data()))
        table->scrollTo(m_model->index(added, 0), QAbstractItemView::PositionAtTop);
}
