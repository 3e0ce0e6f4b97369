#include "datasetcombolink.h"

#include "core/errors.h"
#include "core/interaction.h"
#include "data/datasetmodel.h"
#include "db/fberror.h"

#include <QComboBox>

// Binds a combo box to a DatasetModel in both directions, guarded by one m_syncing flag. Model
// changes (current row, reset, inserts, removals) run followDataset, which points the combo at the
// named column and at the dataset's current row. A user activation runs userPicked, which moves
// the dataset and then resyncs the combo from wherever the dataset ended up.
DatasetComboLink::DatasetComboLink(QComboBox *combo, DatasetModel *model, const QString &column, QObject *parent)
    : QObject(parent ? parent : combo), m_combo(combo), m_model(model)
{
    combo->setModel(model);
    m_column = column;
    connect(model, &DatasetModel::currentRowChanged, this, &DatasetComboLink::followDataset);
    connect(model, &QAbstractItemModel::modelReset, this, &DatasetComboLink::followDataset);
    connect(model, &QAbstractItemModel::rowsInserted, this, &DatasetComboLink::followDataset);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &DatasetComboLink::followDataset);
    connect(combo, &QComboBox::activated, this, &DatasetComboLink::userPicked);
    followDataset();
}

void DatasetComboLink::followDataset()
{
    // m_syncing stops the combo updates made here from re-entering through the model's or the
    // combo's own signals.
    if (!m_combo || !m_model || m_syncing)
        return;
    m_syncing = true;
    // The dataset's columns are known once it is open: find the shown one again after each reset.
    const int section = m_model->sectionOf(m_column);
    if (section >= 0 && m_combo->modelColumn() != section)
        m_combo->setModelColumn(section);
    const Dataset *ds = m_model->dataset();
    const int row = ds && ds->hasCurrentRow() ? ds->currentRow() : -1;
    // No current row, or a current row the model does not hold as a row, clears the combo's
    // selection.
    m_combo->setCurrentIndex(row < m_model->rowCount() ? row : -1);
    m_syncing = false;
}

void DatasetComboLink::userPicked(int index)
{
    if (m_syncing || !m_model || !m_model->dataset() || index < 0)
        return;
    m_syncing = true;
    bool moved = false;
    try {
        m_model->dataset()->setCurrentRow(index);
        // The dataset may stay put without throwing, so success is judged by where it stands
        // afterwards.
        moved = m_model->dataset()->currentRow() == index;
    } catch (const db::Error &e) {
        Interaction::current().error(e.text());
    } catch (const AppError &e) {
        Interaction::current().error(e.message());
    } catch (const SilentAbort &) {
    }
    // The flag is cleared first because followDataset returns at once while it is set; the combo
    // is then put back on the dataset's actual row.
    m_syncing = false;
    followDataset();
    if (moved)
        emit picked(index);
}
