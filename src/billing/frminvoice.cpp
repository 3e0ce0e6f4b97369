/*
 * Builds the invoice panel for the current docket. The panel has a heading with the client's
 * billing address, company, docket picker and docket dates, then a time grid and a disbursement
 * grid, each with a column of command buttons, then a totals block. Three FieldBinding objects tie
 * read-only widgets to columns of the client, docket and office datasets. The totals labels are
 * filled from the summary query each time it signals a change. The bindings must exist before the
 * build helpers run, and showing the panel rebuilds the address block and asks the summary for a
 * new result.
 */
#include "frminvoice.h"

#include "data/datalinker.h"
#include "data/ui/fieldbinding.h"
#include "docketpicker.h"
#include "invoicegrid.h"
#include "main/command.h"
#include "main/commandset.h"
#include "main/useroperation.h"
#include "summaryquery.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Returns a read-only line edit named after what it shows; callers pass the bound column's name,
// so each field can be found by the column it displays.
QLineEdit *readOnlyLine(const QString &name, QWidget *parent)
{
    auto *line = new QLineEdit(parent);
    line->setObjectName(name);
    line->setReadOnly(true);
    return line;
}

// Each totals value is a right-aligned, sunken panel. Its minimum width is the width of the sample
// "$000,000,000.00" in the label's own font, so the value column keeps that width however short
// the current amounts are.
QLabel *valueLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("$000,000,000.00")));
    return label;
}

} // namespace

// The three bindings are made in the initializer list because buildHeading and buildTotals bind
// widgets through m_client, m_docket and m_profile.
TDFrmInvoice::TDFrmInvoice(TDataAcc &data, TSummaryQuery &summary, TCommandSet &commands, QWidget *parent)
    : QWidget(parent), m_data(data), m_summary(summary), m_commands(commands),
      m_client(new FieldBinding(&data.Client, this)), m_docket(new FieldBinding(&data.WorkDocket, this)),
      m_profile(new FieldBinding(&data.OfficeInfo, this))
{
    setObjectName(QStringLiteral("TDFrmInvoice"));
    // Both grids are made before the layout because buildGridBox takes them as arguments. The
    // fourth argument names the column that stretches, and the last pair gives the plural used in
    // messages and the delete question.
    m_time = new TInvoiceEntryGrid(
        data, data.WTimeEntry,
        {QStringLiteral("WORKTYPE"), QStringLiteral("ENTRYDATE"), QStringLiteral("DESCRIPTION"),
         QStringLiteral("HOURLYCOST"), QStringLiteral("TIMEW"), QStringLiteral("BILLED"), QStringLiteral("COSTS")},
        QStringLiteral("DESCRIPTION"),
        {QStringLiteral("time entries"), QStringLiteral("Are you sure you wish to delete these time entries?")}, this);
    m_time->setObjectName(QStringLiteral("TimeGrid"));
    m_disbursements = new TInvoiceEntryGrid(
        data, data.DEntries,
        {QStringLiteral("NAME"), QStringLiteral("ENTRYDATE"), QStringLiteral("DESCRIPTION"), QStringLiteral("COST"),
         QStringLiteral("QTY"), QStringLiteral("GST"), QStringLiteral("BILLED"), QStringLiteral("TOTAL")},
        QStringLiteral("DESCRIPTION"),
        {QStringLiteral("disbursements"), QStringLiteral("Are you sure you wish to delete these disbursements?")},
        this);
    m_disbursements->setObjectName(QStringLiteral("DisbursementGrid"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildHeading());
    // Each grid box gets stretch 1, so the two share any extra height equally while the heading
    // and totals keep their natural size.
    layout->addWidget(buildGridBox(QStringLiteral("Tracked Time"), m_time,
                                   {commandItem(commands.AcTime_New, QStringLiteral("New"), this),
                                    commandItem(commands.AcTime_Edit, QStringLiteral("Edit"), this),
                                    commandItem(commands.AcTime_Delete, QStringLiteral("Delete"), this)}),
                      1);
    layout->addWidget(buildGridBox(QStringLiteral("Tracked Disbursements"), m_disbursements,
                                   {commandItem(commands.AcDisbursement_New, QStringLiteral("New"), this),
                                    commandItem(commands.AcDisbursement_Edit, QStringLiteral("Edit"), this),
                                    commandItem(commands.AcDisbursement_Delete, QStringLiteral("Delete"), this)}),
                      1);
    layout->addWidget(buildTotals());

    // The connection keeps the totals in step with later summary results. The direct call fills
    // them now from whatever result already exists, before any signal arrives.
    connect(&summary, &TSummaryQuery::changed, this, &TDFrmInvoice::showTotals);
    showTotals();
}

QWidget *TDFrmInvoice::buildHeading()
{
    auto *box = new QWidget(this);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);

    auto *caption = new QLabel(QStringLiteral("INVOICE"), box);
    caption->setObjectName(QStringLiteral("InvoiceCaption"));
    QFont big = caption->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.8);
    caption->setFont(big);
    // The caption spans the label and field columns of row 0.
    grid->addWidget(caption, 0, 0, 1, 2);

    grid->addWidget(new QLabel(QStringLiteral("Bill To"), box), 1, 0, Qt::AlignTop);
    m_billTo = new QPlainTextEdit(box);
    m_billTo->setObjectName(QStringLiteral("BillTo"));
    m_billTo->setReadOnly(true);
    m_billTo->setToolTip(QStringLiteral("Client Address"));
    m_billTo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The block is fixed at five lines of the current font plus 12 pixels, matching the five lines
    // billToLines returns; with NoWrap, long lines scroll sideways instead of wrapping.
    m_billTo->setFixedHeight(m_billTo->fontMetrics().lineSpacing() * 5 + 12);
    grid->addWidget(m_billTo, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Company"), box), 2, 0);
    QLineEdit *company = readOnlyLine(QStringLiteral("Company"), box);
    // The company field follows the client dataset's COMPANY column through m_client.
    m_client->bind(company, QStringLiteral("COMPANY"));
    grid->addWidget(company, 2, 1);

    auto *docket = new QFormLayout;
    m_picker = new TDocketPicker(m_data.WorkDocket, box);
    m_picker->setObjectName(QStringLiteral("DocketPicker"));
    m_docketMenu = new QToolButton(box);
    m_docketMenu->setObjectName(QStringLiteral("DocketMenu"));
    m_docketMenu->setText(QStringLiteral("Docket"));
    // With InstantPopup, a click anywhere on the button opens the docket menu (New, Edit, Delete)
    // instead of running a default action.
    m_docketMenu->setPopupMode(QToolButton::InstantPopup);
    m_docketMenu->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The minimum width is the caption's text width plus 32 pixels of margin.
    m_docketMenu->setMinimumWidth(m_docketMenu->fontMetrics().horizontalAdvance(QStringLiteral("Docket")) + 32);
    auto *menu = new QMenu(m_docketMenu);
    menu->addAction(commandItem(m_commands.AcDocket_New, QStringLiteral("New"), menu));
    menu->addAction(commandItem(m_commands.AcDocket_Edit, QStringLiteral("Edit"), menu));
    menu->addAction(commandItem(m_commands.AcDocket_Delete, QStringLiteral("Delete"), menu));
    m_docketMenu->setMenu(menu);
    auto *pickerRow = new QHBoxLayout;
    pickerRow->addWidget(m_picker, 1);
    pickerRow->addWidget(m_docketMenu);
    docket->addRow(QStringLiteral("Invoice #"), pickerRow);
    // Each date field's object name and bound column are the same docket column, e.g. "DATEOPENED"
    // for "Date Opened".
    for (const auto &[caption, column] : {std::pair{"Date Opened", "DATEOPENED"}, {"Date Closed", "DATECLOSED"}}) {
        QLineEdit *date = readOnlyLine(QLatin1String(column), box);
        m_docket->bind(date, QLatin1String(column));
        docket->addRow(QLatin1String(caption), date);
    }
    // The docket form sits in column 2 across rows 1 and 2, beside the address and company.
    // Columns 1 and 2 share spare width in a 3 to 2 ratio.
    grid->addLayout(docket, 1, 2, 2, 1, Qt::AlignTop);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(2, 2);
    return box;
}

// Puts the grid on the left and a vertical strip of tool buttons on its right, one button per
// action. Each button takes its text and enabled state from its action and widens to the strip.
// The trailing stretch keeps the buttons at the top.
QWidget *TDFrmInvoice::buildGridBox(const QString &title, TInvoiceEntryGrid *grid, const QList<QAction *> &buttons)
{
    auto *box = new QGroupBox(title, this);
    auto *row = new QHBoxLayout(box);
    row->addWidget(grid, 1);
    auto *side = new QVBoxLayout;
    for (QAction *action : buttons) {
        auto *button = new QToolButton(box);
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        side->addWidget(button);
    }
    side->addStretch(1);
    row->addLayout(side);
    return box;
}

// Builds five rows of caption, optional rate and value in columns 1 to 3; column 0 stretches and
// pushes them to the right. Each value label is named after its summary column and recorded in
// m_totals in row order, which is what showTotals and total() go through.
QWidget *TDFrmInvoice::buildTotals()
{
    auto *box = new QWidget(this);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(0, 1);
    m_taxRate = new QLabel(box);
    m_taxRate->setObjectName(QStringLiteral("TaxRate"));
    // The rate beside the tax row comes from the office profile's GST column.
    m_profile->bind(m_taxRate, QStringLiteral("GST"));
    // The docket's own discount: the one the totals are computed with.
    m_discountRate = new QLabel(box);
    m_discountRate->setObjectName(QStringLiteral("DiscountRate"));
    m_docket->bind(m_discountRate, QStringLiteral("DISCOUNT"));
    // Rows that have a rate label show it between the caption and the value; the other rows leave
    // column 2 empty.
    const struct {
        const char *caption;
        const char *column;
        QLabel *rate;
    } rows[] = {{"Sub Total", "SUBTOTAL", nullptr},
                {"Tax", "UNBILLED_GST_TOTAL", m_taxRate},
                {"Retainer Remaining", "RETREM", nullptr},
                {"Discount", "DISCOUT", m_discountRate},
                {"Total", "TOTAL", nullptr}};
    int r = 0;
    for (const auto &row : rows) {
        auto *caption = new QLabel(QLatin1String(row.caption), box);
        grid->addWidget(caption, r, 1, Qt::AlignRight);
        if (row.rate)
            grid->addWidget(row.rate, r, 2);
        QLabel *value = valueLabel(QLatin1String(row.column), box);
        // Index 4 is the "Total" row, the last one; its caption and value are bold. Reordering the
        // table means changing this index too.
        if (r == 4) {
            QFont bold = value->font();
            bold.setBold(true);
            value->setFont(bold);
            caption->setFont(bold);
        }
        grid->addWidget(value, r, 3);
        m_totals << qMakePair(QString::fromLatin1(row.column), value);
        ++r;
    }
    return box;
}

// Searches m_totals linearly by summary column name and returns the first match. A column with no
// totals row, such as "UTCOUNT", gives nullptr.
QLabel *TDFrmInvoice::total(const QString &column) const
{
    for (const auto &[name, label] : m_totals)
        if (name == column)
            return label;
    return nullptr;
}

void TDFrmInvoice::showTotals()
{
    // Each label gets the summary's display text for its own column; this runs on every changed
    // signal.
    for (const auto &[column, label] : std::as_const(m_totals))
        label->setText(m_summary.displayText(column));
}

QStringList TDFrmInvoice::billToLines() const
{
    const Dataset &client = m_data.Client;
    // An inactive client dataset, or one with no current row, gives an empty list, and joining it
    // yields an empty block.
    if (!client.isActive() || !client.hasCurrentRow())
        return {};
    auto text = [&client](const char *column) { return client.text(QLatin1String(column)); };
    QString address = text("BILLINGADDRESS");
    // Carriage-return/newline pairs in the stored address become plain newlines, so the address
    // keeps its own line breaks inside the block.
    address.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Returns the contact's first and last names joined by a space, the address, "city, state",
    // the upper-cased postal code (e.g. "ab1 2cd" becomes "AB1 2CD") and the country. Empty parts
    // still leave their separators.
    return {text("CONTACTFIRSTNAME") + QLatin1Char(' ') + text("CONTACTLASTNAME"), address,
            text("CITY") + QStringLiteral(", ") + text("STATEORPROVINCE"), text("POSTALCODE").toUpper(),
            text("COUNTRY_REGION")};
}

void TDFrmInvoice::RefreshLabel()
{
    // Laying the text out again is the costly part: a docket of the same client keeps the block.
    const QString billTo = billToLines().join(QLatin1Char('\n'));
    if (m_billTo->toPlainText() != billTo)
        m_billTo->setPlainText(billTo);
    // The summary is asked again on every call, even when the block is unchanged. The totals
    // follow only when the summary emits changed, through the constructor's connection.
    m_summary.requestRefresh();
}

void TDFrmInvoice::showEvent(QShowEvent *event)
{
    // The base handler runs first. The refresh then runs inside runUserOperation every time the
    // panel is shown, not only the first time.
    QWidget::showEvent(event);
    runUserOperation([this] { RefreshLabel(); });
}
