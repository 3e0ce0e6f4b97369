#pragma once

#include "invoicetitles.h"

#include <QDialog>
#include <functional>

class DatasetModel;
class QCheckBox;
class QMenu;
class QPushButton;
class QTableView;
class QTableWidget;
class TDataAcc;

// The Invoice Options dialog: what the invoice is about to bill (the unbilled time entries and
// disbursements of the current docket, from which entries can be taken off this bill), the
// fifteen column titles, "Use Letterhead" and "Draft Copy ". The titles and the letterhead switch
// are written to the settings store whenever the dialog closes, however it closes.
class TEditTitles : public QDialog {
    Q_OBJECT

public:
    explicit TEditTitles(TDataAcc &data, QWidget *parent = nullptr);

    TInvoiceTitles titles() const;
    bool draftCopy() const;
    bool useLetterHead() const;

    // The "Reset Data" button runs this (the AcResetFinalQueries command).
    void setResetData(std::function<void()> reset) { m_reset = std::move(reset); }

    // "Load Defaults" and "Save as Default".
    void LoadDefaults();
    void SaveAsDefault();

    // The grids' context menu commands.
    void removeSelectedFromCurrentBill(QTableView *grid);
    void selectAll(QTableView *grid);
    void selectNone(QTableView *grid);

    QTableWidget *titleGrid() const { return m_titles; }
    QTableView *timeGrid() const { return m_time; }
    QTableView *disbursementGrid() const { return m_disbursements; }
    QCheckBox *draftBox() const { return m_draft; }
    QCheckBox *letterheadBox() const { return m_letterhead; }
    QPushButton *resetButton() const { return m_resetButton; }
    QMenu *contextMenu(QTableView *grid) const;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    QTableView *makeGrid(DatasetModel *model, const QStringList &columns);
    void show(const TInvoiceTitles &titles);

    TDataAcc &m_data;
    std::function<void()> m_reset;
    QTableWidget *m_titles = nullptr;
    QTableView *m_time = nullptr;
    QTableView *m_disbursements = nullptr;
    QCheckBox *m_draft = nullptr;
    QCheckBox *m_letterhead = nullptr;
    QPushButton *m_resetButton = nullptr;
};
