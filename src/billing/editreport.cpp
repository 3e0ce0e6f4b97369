/*
 * Builds the Invoice Options dialog: a title table with one row per title, two switches, and two
 * read-only grids over the final queries Finalq1 and Finalq2, each grid with a context menu built
 * on first use. Showing the dialog loads the saved titles, runs the final queries again and clears
 * Draft Copy. Every way of closing goes through done, which saves the titles. Removing rows from a
 * grid drops them from the dataset only, so they stay off this bill until the queries run again.
 */
#include "editreport.h"

#include "data/datalinker.h"
#include "data/datasetmodel.h"
#include "main/useroperation.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

TEditTitles::TEditTitles(TDataAcc &data, QWidget *parent) : QDialog(parent), m_data(data)
{
    setObjectName(QStringLiteral("TEditTitles"));
    setWindowTitle(QStringLiteral("Invoice Options"));
    setModal(true);

    auto *titlesBox = new QGroupBox(QStringLiteral("Column Titles"), this);
    // One row per title, TInvoiceTitles::Count rows: column 0 holds the line label and column 1
    // the title.
    m_titles = new QTableWidget(TInvoiceTitles::Count, 2, titlesBox);
    m_titles->setObjectName(QStringLiteral("ColumnTitles"));
    m_titles->setHorizontalHeaderLabels({QStringLiteral("Line"), QStringLiteral("Title")});
    m_titles->verticalHeader()->setVisible(false);
    m_titles->horizontalHeader()->setStretchLastSection(true);
    m_titles->setColumnWidth(0, 110);
    auto *titlesLayout = new QVBoxLayout(titlesBox);
    titlesLayout->addWidget(m_titles);

    m_draft = new QCheckBox(QStringLiteral("Draft Copy "), this);
    m_draft->setObjectName(QStringLiteral("DraftCopy"));
    m_letterhead = new QCheckBox(QStringLiteral("Use Letterhead"), this);
    m_letterhead->setObjectName(QStringLiteral("UseLetterHead"));
    m_resetButton = new QPushButton(QStringLiteral("Reset Data"), this);
    m_resetButton->setObjectName(QStringLiteral("ResetData"));
    connect(m_resetButton, &QPushButton::clicked, this, [this] {
        // When no reset action has been set, the button does nothing.
        runUserOperation([this] {
            if (m_reset)
                m_reset();
        });
    });
    auto *switches = new QVBoxLayout;
    switches->addWidget(m_draft);
    switches->addWidget(m_letterhead);
    switches->addStretch();
    switches->addWidget(m_resetButton);
    auto *top = new QHBoxLayout;
    top->addWidget(titlesBox, 1);
    top->addLayout(switches);

    auto *timeBox = new QGroupBox(QStringLiteral("Time Entries to Bill"), this);
    // Each grid gets its own DatasetModel owned by the dialog, and makeGrid limits it to the
    // listed columns.
    m_time = makeGrid(new DatasetModel(&data.Finalq1, this),
                      {"ENTRYDATE", "WORKTYPE", "HOURLYCOST", "TIMEW", "COSTS", "BILLED"});
    m_time->setObjectName(QStringLiteral("TimeEntriesToBill"));
    (new QVBoxLayout(timeBox))->addWidget(m_time);
    auto *disbursementBox = new QGroupBox(QStringLiteral("Disbursement Entries to Bill"), this);
    m_disbursements = makeGrid(new DatasetModel(&data.Finalq2, this), {"ENTRYDATE", "COST", "QTY", "GST", "TOTAL"});
    m_disbursements->setObjectName(QStringLiteral("DisbursementEntriesToBill"));
    (new QVBoxLayout(disbursementBox))->addWidget(m_disbursements);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    // Reset and Apply roles emit neither accepted nor rejected, so Load Defaults and Save as
    // Default act without closing the dialog.
    QPushButton *load = buttons->addButton(QStringLiteral("Load Defaults"), QDialogButtonBox::ResetRole);
    QPushButton *save = buttons->addButton(QStringLiteral("Save as Default"), QDialogButtonBox::ApplyRole);
    ok->setDefault(true);
    // Accept and reject both end in done, so OK, Cancel and closing the window all save the
    // titles.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(load, &QPushButton::clicked, this, &TEditTitles::LoadDefaults);
    connect(save, &QPushButton::clicked, this, &TEditTitles::SaveAsDefault);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 3);
    layout->addWidget(timeBox, 3);
    layout->addWidget(disbursementBox, 2);
    layout->addWidget(buttons);
    resize(760, 720);
}

QTableView *TEditTitles::makeGrid(DatasetModel *model, const QStringList &columns)
{
    model->setColumns(columns);
    auto *grid = new QTableView(this);
    grid->setModel(model);
    // Whole rows, several at a time, with no editing, so the context menu commands act on the
    // selected rows.
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setVisible(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this, grid](const QPoint &at) { contextMenu(grid)->exec(grid->viewport()->mapToGlobal(at)); });
    return grid;
}

QMenu *TEditTitles::contextMenu(QTableView *grid) const
{
    // The menu is built once per grid and found again as the grid's direct QMenu child, so a
    // second request does not add the actions twice.
    auto *menu = grid->findChild<QMenu *>(QString(), Qt::FindDirectChildrenOnly);
    if (menu)
        return menu;
    // The menu is parented to the grid and lives as long as the grid; its actions need the dialog
    // as non-const because they change the selection and the data.
    auto *self = const_cast<TEditTitles *>(this);
    menu = new QMenu(grid);
    menu->addAction(QStringLiteral("&Remove Selected From Current Bill"), self,
                    [self, grid] { runUserOperation([&] { self->removeSelectedFromCurrentBill(grid); }); });
    menu->addAction(QStringLiteral("Select &All"), self, [self, grid] { self->selectAll(grid); });
    menu->addAction(QStringLiteral("Select &None"), self, [self, grid] { self->selectNone(grid); });
    return menu;
}

void TEditTitles::removeSelectedFromCurrentBill(QTableView *grid)
{
    auto *model = static_cast<DatasetModel *>(grid->model());
    // Bookmarks are taken while the selection still names the rows; the selection is then cleared
    // before those rows are dropped.
    const QList<Dataset::Bookmark> rows = model->bookmarks(grid->selectionModel()->selectedRows());
    grid->clearSelection();
    // With nothing selected, or a model without a dataset, the data is left as it is.
    if (!rows.isEmpty() && model->dataset())
        model->dataset()->dropRows(rows);
}

void TEditTitles::selectAll(QTableView *grid)
{
    auto *model = static_cast<DatasetModel *>(grid->model());
    // The dataset reads on demand, so all rows are fetched first; otherwise Select All would cover
    // only the rows loaded so far.
    if (model->dataset() && model->dataset()->isActive())
        model->dataset()->fetchAll();
    grid->selectAll();
}

void TEditTitles::selectNone(QTableView *grid)
{
    grid->clearSelection();
}

void TEditTitles::show(const TInvoiceTitles &titles)
{
    // Both columns of every row are rebuilt, and the line label is made read-only so only the
    // title can be edited.
    for (int n = 0; n < TInvoiceTitles::Count; ++n) {
        auto *line = new QTableWidgetItem(titles.rows[n].line);
        line->setFlags(line->flags() & ~Qt::ItemIsEditable);
        m_titles->setItem(n, 0, line);
        m_titles->setItem(n, 1, new QTableWidgetItem(titles.rows[n].title));
    }
    // Draft Copy is not part of the stored titles and is left as it is.
    m_letterhead->setChecked(titles.useLetterHead);
}

TInvoiceTitles TEditTitles::titles() const
{
    TInvoiceTitles t;
    // An empty cell leaves that field at TInvoiceTitles's default.
    for (int n = 0; n < TInvoiceTitles::Count; ++n) {
        if (const QTableWidgetItem *line = m_titles->item(n, 0))
            t.rows[n].line = line->text();
        if (const QTableWidgetItem *title = m_titles->item(n, 1))
            t.rows[n].title = title->text();
    }
    t.useLetterHead = m_letterhead->isChecked();
    return t;
}

bool TEditTitles::draftCopy() const
{
    return m_draft->isChecked();
}

bool TEditTitles::useLetterHead() const
{
    return m_letterhead->isChecked();
}

void TEditTitles::LoadDefaults()
{
    show(TInvoiceTitles::load());
}

void TEditTitles::SaveAsDefault()
{
    titles().save();
}

void TEditTitles::showEvent(QShowEvent *event)
{
    // Order on show: saved titles replace any unsaved edits, the final queries run again so the
    // grids show what is unbilled now, and Draft Copy starts unchecked each time.
    LoadDefaults();
    runUserOperation([this] { m_data.SetFinalQueryParams(); });
    m_draft->setChecked(false);
    QDialog::showEvent(event);
}

void TEditTitles::done(int result)
{
    // Saving comes before closing on every path, Cancel included, so edits to the titles and the
    // letterhead switch are kept even when the invoice is abandoned.
    SaveAsDefault();
    QDialog::done(result);
}
