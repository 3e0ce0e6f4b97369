#pragma once

#include "data/dataset.h"

#include <QPointer>
#include <QTableView>

class DatasetModel;
class TDataAcc;

// A grid of the invoice panel: the current docket's time entries or disbursements, read-only,
// whole rows, several rows selectable, with the commands that act on the selected rows ("Mark
// Billed", "Mark Unbilled", "Select All", "Select None", "Delete Selected") in its context menu and
// on their short-cut keys while the grid has the focus.
class TInvoiceEntryGrid : public QTableView {
    Q_OBJECT

public:
    struct Texts {
        QString entries;        // "time entries": names the rows in messages
        QString deleteQuestion; // asked once before the selected rows are deleted
    };

    // `columns` in order; `spareColumn` takes the width the others leave.
    TInvoiceEntryGrid(TDataAcc &data, Dataset &entries, const QStringList &columns, const QString &spareColumn,
                      Texts texts, QWidget *parent = nullptr);

    DatasetModel *datasetModel() const { return m_model; }
    QList<Dataset::Bookmark> selectedBookmarks() const;

    // Sets BILLED of every selected row, one post per row, then clears the selection. A failure
    // cancels the failed row's change and says how many rows were changed before it.
    void markBilled(bool billed);
    void selectAllRows();
    void selectNone();
    // Asks once, then deletes the selected rows without the per-row question (which is back on
    // afterwards, also when a deletion fails).
    void deleteSelected();

    QAction *MarkBilled;
    QAction *MarkUnbilled;
    QAction *SelectAll;
    QAction *SelectNone;
    QAction *DeleteSelected;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QAction *command(const QString &name, const QString &caption, const QKeySequence &keys,
                     std::function<void()> operation);
    QAction *commandFor(const QKeyEvent &key) const;
    // Sizes the columns to their contents the first time the grid shows rows.
    void sizeColumnsOnce();

    TDataAcc &m_data;
    QPointer<Dataset> m_entries;
    DatasetModel *m_model;
    Texts m_texts;
    bool m_sized = false;
};
