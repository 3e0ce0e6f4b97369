#pragma once

#include <QStringList>
#include <QWidget>

class FieldBinding;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class TCommandSet;
class TDataAcc;
class TDocketPicker;
class TInvoiceEntryGrid;
class TSummaryQuery;

// The "Invoice" panel: the current docket as an invoice in progress. Who is billed, the docket's
// dates, its time entries and disbursements with the commands that mark them billed, and the
// running totals of the financial summary. It shows the shared datasets directly, so a change
// made anywhere shows here at once.
class TDFrmInvoice : public QWidget {
    Q_OBJECT

public:
    TDFrmInvoice(TDataAcc &data, TSummaryQuery &summary, TCommandSet &commands, QWidget *parent = nullptr);

    // Rebuilds the "Bill To" block from the current client, then asks for the summary again.
    void RefreshLabel();
    // The "Bill To" block's five lines for the current client (empty without one).
    QStringList billToLines() const;

    QPlainTextEdit *billTo() const { return m_billTo; }
    TDocketPicker *docketPicker() const { return m_picker; }
    QToolButton *docketMenuButton() const { return m_docketMenu; }
    TInvoiceEntryGrid *timeGrid() const { return m_time; }
    TInvoiceEntryGrid *disbursementGrid() const { return m_disbursements; }
    // The totals, by the summary column each shows.
    QLabel *total(const QString &column) const;
    QLabel *taxRateLabel() const { return m_taxRate; }
    QLabel *discountRateLabel() const { return m_discountRate; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildHeading();
    QWidget *buildGridBox(const QString &title, TInvoiceEntryGrid *grid, const QList<QAction *> &buttons);
    QWidget *buildTotals();
    void showTotals();

    TDataAcc &m_data;
    TSummaryQuery &m_summary;
    TCommandSet &m_commands;
    FieldBinding *m_client;
    FieldBinding *m_docket;
    FieldBinding *m_profile;
    QPlainTextEdit *m_billTo = nullptr;
    TDocketPicker *m_picker = nullptr;
    QToolButton *m_docketMenu = nullptr;
    TInvoiceEntryGrid *m_time = nullptr;
    TInvoiceEntryGrid *m_disbursements = nullptr;
    QList<QPair<QString, QLabel *>> m_totals;
    QLabel *m_taxRate = nullptr;
    QLabel *m_discountRate = nullptr;
};
