/*
 * Fills a read-only, two-column grid with the current docket's financial summary. A fixed table of
 * 29 rows gives each row's label, the summary column it shows (none for headings) and how its
 * value is written. The constructor creates every cell once; fillPanel later rewrites only the
 * value cells and the tax row's label. Filling happens when the panel is shown and after Refresh
 * reruns the summary, so in between the grid keeps its last values.
 */
#include "frmsummary.h"

#include "main/useroperation.h"
#include "summaryquery.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Heading rows carry no value; Money, Plain and Percent choose how cellText writes a row's value.
enum class Kind { Heading, Money, Plain, Percent };

struct Row {
    const char *label;
    const char *column; // nullptr for headings
    Kind kind;
};

// The grid's rows, top to bottom; the leading blanks indent the labels under their headings.
const Row rows[TDFrmSummary::RowCount] = {
    {"Time Entries", nullptr, Kind::Heading},
    {"   Unbilled", nullptr, Kind::Heading},
    {"     Time Cost", "UNBILLED_TIME_TOTALS", Kind::Money},
    {"     Number of Hours", "UNBILLED_TIME_COUNT", Kind::Plain},
    {"     Number of Entries", "UTCOUNT", Kind::Plain},
    {"     Discount %", "DISCOUNT_DISP", Kind::Percent},
    {"     Tax on Unbilled Time", "UNBILLED_GST_TIME", Kind::Money},
    {"   Billed ", nullptr, Kind::Heading},
    {"     Time Cost", "BILLED_TIME_TOTALS", Kind::Money},
    {"     Number of Hours", "BILLED_TIME_COUNT", Kind::Plain},
    {"     Number of Entries", "BTCOUNT", Kind::Plain},
    {"   Unbillable Time ", nullptr, Kind::Heading},
    {"     Total Cost", "UBT_COST", Kind::Money},
    {"     Number of Hours", "UBH", Kind::Plain},
    {"     Number of Entries", "UBT_COUNT", Kind::Plain},
    {"Disbursement Entries", nullptr, Kind::Heading},
    {"   Unbilled", nullptr, Kind::Heading},
    {"     Disbursement Cost", "UNBILLED_DIS_TOTALS", Kind::Money},
    {"     No. of Disbursements", "UNBILLED_DIS_COUNT", Kind::Plain},
    {"     GST on Disbursements", "UNBILLED_GST_DIS", Kind::Money},
    {"   Billed ", nullptr, Kind::Heading},
    {"     Disbursement Cost", "BILLED_DIS_TOTALS", Kind::Money},
    {"     No. of Disbursements", "BILLED_DIS_COUNT", Kind::Plain},
    {"Bottom Line", nullptr, Kind::Heading},
    {"   Subtotal", "SUBTOTAL", Kind::Money},
    {"   GST on Unbilled Entries ", "UNBILLED_GST_TOTAL", Kind::Money},
    {"   Retainer Remaining", "RETREM", Kind::Money},
    {"   Discount", "DISCOUT", Kind::Money},
    {"   Amount Owing", "TOTAL", Kind::Money},
};

// Indexes into rows: 25 is the "GST on Unbilled Entries" row and 28 is "Amount Owing". Both must
// move with any change to the table's order.
constexpr int TaxRow = 25;
constexpr int OwingRow = 28;

// The value as the panel writes it: amounts are "$" and the plain value, the discount the shortest
// form of the number and "%". An empty value stays empty.
QString cellText(const TSummaryQuery &summary, const Row &row)
{
    const QString column = QLatin1String(row.column);
    const QVariant value = summary.value(column);
    if (value.isNull())
        return {};
    switch (row.kind) {
    case Kind::Money:
        return QStringLiteral("$") + summary.text(column);
    case Kind::Percent:
        // Example: a text of "12.50" becomes 12.5 and then "12.5%", and "10.00" becomes "10%".
        return QString::number(summary.text(column).toDouble(), 'g', QLocale::FloatingPointShortest) + QLatin1Char('%');
    case Kind::Plain:
        return summary.text(column);
    // Headings never reach here from fillPanel, which skips rows without a column; this case only
    // keeps the switch complete.
    case Kind::Heading:
        break;
    }
    return {};
}

} // namespace

// Read from the table itself, so the default tax label is always whatever the table holds at
// TaxRow.
const QString TDFrmSummary::TaxRowLabel = QLatin1String(rows[TaxRow].label);

TDFrmSummary::TDFrmSummary(TSummaryQuery &summary, QWidget *parent)
    : QWidget(parent), m_summary(summary), m_refresh(new QPushButton(QStringLiteral("Refresh"), this)),
      m_grid(new QTableWidget(RowCount, 2, this))
{
    setObjectName(QStringLiteral("TDFrmSummary"));
    m_refresh->setObjectName(QStringLiteral("RefreshButton"));
    m_grid->setObjectName(QStringLiteral("SummaryGrid"));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setFocusPolicy(Qt::NoFocus);
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // Each row is the font's height plus 6 pixels.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    // Every row gets both items, headings included, so item(r, 1) and item(TaxRow, 0) are never
    // null when fillPanel writes them.
    for (int r = 0; r < RowCount; ++r) {
        m_grid->setItem(r, 0, new QTableWidgetItem(QLatin1String(rows[r].label)));
        auto *value = new QTableWidgetItem;
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (r == OwingRow) {
            QFont bold = value->font();
            bold.setBold(true);
            value->setFont(bold);
        }
        m_grid->setItem(r, 1, value);
    }

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_refresh, 0, Qt::AlignLeft);
    layout->addWidget(m_grid, 1);
    // Clicking Refresh runs refreshClicked inside runUserOperation.
    connect(m_refresh, &QPushButton::clicked, this, [this] { runUserOperation([this] { refreshClicked(); }); });
}

QColor TDFrmSummary::filledCellColour()
{
    return QColor(204, 255, 204);
}

void TDFrmSummary::fillPanel()
{
    for (int r = 0; r < RowCount; ++r) {
        if (!rows[r].column)
            continue;
        QTableWidgetItem *cell = m_grid->item(r, 1);
        const QString text = cellText(m_summary, rows[r]);
        cell->setText(text);
        // An empty cell shows the grid's own colour.
        cell->setBackground(text.isEmpty() ? QBrush() : QBrush(filledCellColour()));
    }
    // GSTOUT names the rate. When it is present, e.g. "10", the tax row reads "   Tax on Unbilled
    // Entries 10%", keeping the table's indent. When it is absent, the row goes back to
    // TaxRowLabel, so a rate from an earlier result does not linger.
    const QVariant rate = m_summary.value(QStringLiteral("GSTOUT"));
    m_grid->item(TaxRow, 0)->setText(rate.isNull() ? TaxRowLabel
                                                   : QStringLiteral("   Tax on Unbilled Entries ") +
                                                         m_summary.text(QStringLiteral("GSTOUT")) + QLatin1Char('%'));
}

void TDFrmSummary::refreshClicked()
{
    // The summary is rerun before the grid is filled. If RefreshSummary throws, fillPanel is never
    // reached and the grid keeps its old values.
    m_summary.RefreshSummary();
    fillPanel();
}

void TDFrmSummary::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Showing the panel fills it from the current result without running the summary again.
    fillPanel();
}
