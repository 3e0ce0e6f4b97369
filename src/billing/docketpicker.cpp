/*
 * Builds a combo box over the docket dataset's INVOICEID column that mirrors the dataset's current
 * row. A choice by the user moves the dataset. Every current-row change, reset, insert or removal
 * in the model runs followDataset, which puts the shown index back in step.
 */
#include "docketpicker.h"

#include "data/datasetmodel.h"
#include "main/useroperation.h"

TDocketPicker::TDocketPicker(Dataset &dockets, QWidget *parent)
    : QComboBox(parent), m_dockets(&dockets), m_model(new DatasetModel(&dockets, this))
{
    m_model->setColumns({QStringLiteral("INVOICEID")});
    m_model->setCheckMarks(false);
    setModel(m_model);
    setModelColumn(0);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(16);
    // Only a choice of the user moves the docket: the list follows the dataset, never the reverse.
    connect(this, &QComboBox::activated, this, [this](int row) {
        // The choice runs under runUserOperation, and followDataset then puts the box on whatever
        // row the dataset actually ended up on.
        runUserOperation([this, row] { choose(row); });
        followDataset();
    });
    connect(m_model, &DatasetModel::currentRowChanged, this, &TDocketPicker::followDataset);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TDocketPicker::followDataset);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &TDocketPicker::followDataset);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &TDocketPicker::followDataset);
    followDataset();
}

void TDocketPicker::choose(int row)
{
    if (!m_dockets || row < 0)
        return;
    m_dockets->setCurrentRow(row);
}

void TDocketPicker::followDataset()
{
    // An inactive dataset counts as no current row (-1). A row beyond the loaded entries also
    // clears the box rather than pointing past the end: row 5 with 3 entries gives -1.
    const int row = m_dockets && m_dockets->isActive() ? m_dockets->currentRow() : -1;
    if (currentIndex() != row)
        setCurrentIndex(row < count() ? row : -1);
}
