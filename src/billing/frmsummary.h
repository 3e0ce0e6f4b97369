#pragma once

#include <QWidget>

class QPushButton;
class QTableWidget;
class TSummaryQuery;

// The "Summary" panel: the money position of the current docket in a two-column grid of 29 rows
// (labels, values), with a "Refresh" button. The grid is filled from the summary's result when the
// panel becomes visible and after "Refresh"; in between it keeps what it showed, while the result
// itself follows every change of the selection.
class TDFrmSummary : public QWidget {
    Q_OBJECT

public:
    static constexpr int RowCount = 29;
    // The label of the tax row until a result names the rate.
    static const QString TaxRowLabel;

    explicit TDFrmSummary(TSummaryQuery &summary, QWidget *parent = nullptr);

    // Copies the summary's result into the grid.
    void fillPanel();
    // "Refresh": runs the summary again for the current selection, then fills the grid; a failure
    // leaves the grid as it was and is reported.
    void refreshClicked();

    QTableWidget *grid() const { return m_grid; }
    QPushButton *refreshButton() const { return m_refresh; }
    // The colour of a value cell that holds text.
    static QColor filledCellColour();

protected:
    void showEvent(QShowEvent *event) override;

private:
    TSummaryQuery &m_summary;
    QPushButton *m_refresh;
    QTableWidget *m_grid;
};
