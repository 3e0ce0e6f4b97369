/*
 * A read-only client summary dialog in three columns of collapsible groups. They show the current
 * client's contact, address and notes fields, the client's picture, and the current docket with
 * counts and hours remaining taken from the shared summary query. Field widgets are created
 * unbound and recorded in m_fields. showEvent binds them through one FieldBinding per dataset and
 * loads the picture and summary, and hideEvent deletes the bindings again. While the dialog is
 * visible, each change of the summary query refreshes the computed boxes and the title.
 */
#include "clientsummary.h"

#include "data/datalinker.h"
#include "data/datasetformat.h"
#include "data/ui/fieldbinding.h"
#include "docketpicker.h"
#include "main/useroperation.h"
#include "summaryquery.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

db::Decimal decimalOf(const QVariant &value)
{
    // Reads the value as its plain text and parses that into a decimal, so the arithmetic in
    // hoursRemainingText is done on decimals.
    return db::Decimal::fromString(datasetformat::plainText(value));
}

// "5.2500" -> "5.25", "-2.0000" -> "-2", "0.0000" -> "0".
QString shortestDecimal(const db::Decimal &value)
{
    QString text = value.toString();
    // Zeros are trimmed only after a decimal point, so a whole number such as "100" keeps its
    // zeros; a point left bare is dropped too.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // Trimming a negative zero leaves "-0", which is shown as "0".
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

// The sum of two counts of the summary as a whole number; empty when either is empty.
QString countText(const TSummaryQuery &summary, const char *a, const char *b)
{
    const QVariant x = summary.value(QLatin1String(a));
    const QVariant y = summary.value(QLatin1String(b));
    if (x.isNull() || y.isNull())
        return {};
    // Summed as 64-bit integers; for example, BTCOUNT 3 and UTCOUNT 4 give "7".
    return QString::number(x.toLongLong() + y.toLongLong());
}

QWidget *formOf(const QList<QPair<QString, QWidget *>> &rows)
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    // Adds a caption-and-widget row for each pair, in the order given; addRow reparents each
    // widget to the page.
    for (const auto &[caption, widget] : rows)
        form->addRow(caption, widget);
    return page;
}

} // namespace

TCollapsibleGroup::TCollapsibleGroup(const QString &title, QWidget *content, QWidget *parent)
    : QWidget(parent), m_header(new QToolButton(this)), m_content(content)
{
    // The header is a checkable tool button whose checked state is the group's expanded state, so
    // every group starts expanded.
    m_header->setText(title);
    m_header->setCheckable(true);
    m_header->setChecked(true);
    m_header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_header->setArrowType(Qt::DownArrow);
    m_header->setAutoRaise(true);
    QFont bold = m_header->font();
    bold.setBold(true);
    m_header->setFont(bold);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_header);
    // Reparented to the group, so the content is deleted with it.
    content->setParent(this);
    layout->addWidget(content);
    // setExpanded sets the checked state again, but setChecked with an unchanged value emits no
    // toggled signal, so this does not loop.
    connect(m_header, &QToolButton::toggled, this, &TCollapsibleGroup::setExpanded);
}

bool TCollapsibleGroup::isExpanded() const
{
    // Reads the header's checked state, not the content's visibility.
    return m_header->isChecked();
}

void TCollapsibleGroup::setExpanded(bool expanded)
{
    m_header->setChecked(expanded);
    m_header->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    m_content->setVisible(expanded);
}

TClientSum::TClientSum(TDataAcc &data, TSummaryQuery &summary, QWidget *parent)
    : QDialog(parent), m_data(data), m_summary(summary)
{
    setObjectName(QStringLiteral("TClientSum"));
    setWindowTitle(QStringLiteral("Client Summary:"));

    auto *left = new QVBoxLayout;
    left->addWidget(new TCollapsibleGroup(QStringLiteral("Contact Info"),
                                          formOf({{QStringLiteral("Bus"), field(&data.Client, "PHONENUMBER")},
                                                  {QStringLiteral("Home"), field(&data.Client, "HOMENUMBER")},
                                                  {QStringLiteral("Fax"), field(&data.Client, "FAXNUMBER")},
                                                  {QStringLiteral("Cell"), field(&data.Client, "CELLNUMBER")},
                                                  {QStringLiteral("Email"), field(&data.Client, "EMAILADDRESS")}}),
                                          this));
    left->addWidget(new TCollapsibleGroup(QStringLiteral("Client Info"),
                                          formOf({{QStringLiteral("First"), field(&data.Client, "CONTACTFIRSTNAME")},
                                                  {QStringLiteral("Last"), field(&data.Client, "CONTACTLASTNAME")},
                                                  {QStringLiteral("Internal"), field(&data.Client, "INTERNALCLIENTNO")},
                                                  {QStringLiteral("Ref Key #"), field(&data.Client, "AUTOCLIENTNO")},
                                                  {QStringLiteral("Company"), field(&data.Client, "COMPANY")}}),
                                          this));
    auto *addresses = new QTabWidget;
    addresses->addTab(formOf({{QStringLiteral("Address"), field(&data.Client, "BILLINGADDRESS", true)},
                              {QStringLiteral("City"), field(&data.Client, "CITY")},
                              {QStringLiteral("Prov/State"), field(&data.Client, "STATEORPROVINCE")},
                              {QStringLiteral("Country"), field(&data.Client, "COUNTRY_REGION")},
                              {QStringLiteral("Postal/Zip"), field(&data.Client, "POSTALCODE")}}),
                      QStringLiteral("Address"));
    addresses->addTab(formOf({{QStringLiteral("Address"), field(&data.Client, "ALTADDRESS", true)},
                              {QStringLiteral("City"), field(&data.Client, "ALTCITY")},
                              {QStringLiteral("Prov/State"), field(&data.Client, "ALTSTATEORPROVINCE")},
                              {QStringLiteral("Country"), field(&data.Client, "ALTCOUNTRY_REGION")},
                              {QStringLiteral("Postal/Zip"), field(&data.Client, "ALTPOSTALCODE")}}),
                      QStringLiteral("Alternate"));
    left->addWidget(new TCollapsibleGroup(QStringLiteral("Address Info"), addresses, this));
    left->addStretch(1);

    m_picture = new QLabel;
    m_picture->setObjectName(QStringLiteral("Picture"));
    m_picture->setScaledContents(true);
    m_picture->setFixedSize(160, 160);
    m_picture->setFrameShape(QFrame::StyledPanel);
    m_picture->setToolTip(QStringLiteral("Right click for options"));
    m_picture->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *copy = new QAction(QStringLiteral("Copy"), m_picture);
    // Copy is offered by the picture's right-click menu and puts the shown picture on the
    // clipboard only when one is loaded.
    connect(copy, &QAction::triggered, this, [this] {
        if (!m_picture->pixmap().isNull())
            QApplication::clipboard()->setPixmap(m_picture->pixmap());
    });
    m_picture->addAction(copy);
    auto *middle = new QVBoxLayout;
    middle->addWidget(new TCollapsibleGroup(QStringLiteral("Picture"), m_picture, this));
    // The notes group gets stretch 1, so it takes the middle column's spare height below the
    // picture.
    middle->addWidget(new TCollapsibleGroup(QStringLiteral("Notes "), field(&data.Client, "NOTES", true), this), 1);

    m_picker = new TDocketPicker(data.WorkDocket);
    m_picker->setObjectName(QStringLiteral("DocketPicker"));
    // The three computed boxes are read-only line edits bound to no column; showSummary fills them
    // in.
    auto computed = [](const char *name) {
        auto *line = new QLineEdit;
        line->setObjectName(QLatin1String(name));
        line->setReadOnly(true);
        return line;
    };
    m_hoursRemaining = computed("HoursRemaining");
    m_disbursementCount = computed("DisbursementCount");
    m_timeCount = computed("TimeEntryCount");
    auto *quick = formOf({{QStringLiteral("Invoice #"), m_picker},
                          {QStringLiteral("Opened Date"), field(&data.WorkDocket, "DATEOPENED")},
                          {QStringLiteral("Closed Date"), field(&data.WorkDocket, "DATECLOSED")},
                          {QStringLiteral("Hours Assigned"), field(&data.WorkDocket, "HOURSASSIGNED")},
                          {QStringLiteral("Hours Remaining"), m_hoursRemaining},
                          {QStringLiteral("Childrens Lawyer "), field(&data.WorkDocket, "OCLREFERENCE")},
                          {QStringLiteral("No. of Disbursements"), m_disbursementCount},
                          {QStringLiteral("No. of Time Entries"), m_timeCount},
                          {QStringLiteral("Invoice Type"), field(&data.WorkDocket, "DOCKTYPE")},
                          {QStringLiteral("Retainer"), field(&data.WorkDocket, "RETAINER")},
                          {QStringLiteral("Retainer Remaining"), field(&data.WorkDocket, "RETAINERREMAINING")},
                          {QStringLiteral("Discount"), field(&data.WorkDocket, "DISCOUNT")}});
    auto *right = new QVBoxLayout;
    right->addWidget(new TCollapsibleGroup(QStringLiteral("Quick Summary"), quick, this));
    right->addStretch(1);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("OK"));
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *columns = new QHBoxLayout;
    // Stretch factors 3:2:3 give each side column three eighths of the width and the middle column
    // two eighths.
    columns->addLayout(left, 3);
    columns->addLayout(middle, 2);
    columns->addLayout(right, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addWidget(buttons);

    // A docket chosen here becomes current, which runs the shared summary: the dialog shows that result.
    connect(&m_summary, &TSummaryQuery::changed, this, [this] {
        // A hidden dialog ignores summary changes; showEvent refreshes everything on the next
        // show.
        if (isVisible())
            showSummary();
    });
}

QWidget *TClientSum::field(Dataset *dataset, const QString &column, bool multiLine)
{
    // Only creates the widget and records its dataset, widget and column in m_fields; the binding
    // waits for showEvent.
    QWidget *widget;
    if (multiLine) {
        auto *text = new QPlainTextEdit;
        text->setReadOnly(true);
        // Four lines high plus 12 pixels for the frame and margins.
        text->setMinimumHeight(text->fontMetrics().lineSpacing() * 4 + 12);
        widget = text;
    } else {
        auto *line = new QLineEdit;
        line->setReadOnly(true);
        widget = line;
    }
    widget->setObjectName(column);
    m_fields.push_back({dataset, widget, column});
    return widget;
}

QString TClientSum::hoursRemainingText(const QVariant &assigned, const QVariant &billed, const QVariant &unbilled)
{
    const db::Decimal zero;
    // A null or zero assignment shows "N/A". Otherwise, assigned 10 with billed 3.5 and unbilled
    // 1.25 gives 10 - 4.75 = "5.25", and going over the assignment gives a negative such as "-2".
    if (assigned.isNull() || decimalOf(assigned) == zero)
        return QStringLiteral("N/A");
    return shortestDecimal(decimalOf(assigned) - (decimalOf(billed) + decimalOf(unbilled)));
}

void TClientSum::updateSummary()
{
    // Re-runs the shared query, then shows its values directly instead of waiting for a signal.
    m_summary.RefreshSummary();
    showSummary();
}

void TClientSum::showSummary()
{
    const Dataset &docket = m_data.WorkDocket;
    // Without an open docket row, hours assigned is passed as null, so hours remaining shows
    // "N/A".
    const bool hasDocket = docket.isActive() && docket.hasCurrentRow();
    m_timeCount->setText(countText(m_summary, "BTCOUNT", "UTCOUNT"));
    m_disbursementCount->setText(countText(m_summary, "BILLED_DIS_COUNT", "UNBILLED_DIS_COUNT"));
    m_hoursRemaining->setText(hoursRemainingText(hasDocket ? docket.value(QStringLiteral("HOURSASSIGNED")) : QVariant(),
                                                 m_summary.value(QStringLiteral("BILLED_TIME_COUNT")),
                                                 m_summary.value(QStringLiteral("UNBILLED_TIME_COUNT"))));
    const Dataset &client = m_data.Client;
    const bool hasClient = client.isActive() && client.hasCurrentRow();
    // Without a current client row, the title is "Client Summary: " with nothing after it.
    setWindowTitle(QStringLiteral("Client Summary: ") +
                   (hasClient ? client.text(QStringLiteral("CONTACTFIRSTNAME")) + QLatin1Char(' ') +
                                    client.text(QStringLiteral("CONTACTLASTNAME"))
                              : QString()));
}

void TClientSum::showPicture()
{
    QPixmap picture;
    const Dataset &client = m_data.Client;
    // With no client row, or picture data that does not load as JPEG, the empty pixmap clears the
    // picture.
    if (client.isActive() && client.hasCurrentRow())
        picture.loadFromData(client.value(QStringLiteral("PICTURE")).toByteArray(), "JPEG");
    m_picture->setPixmap(picture);
}

void TClientSum::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Bound only while shown: the client's notes and addresses need not be read at every move.
    for (const Field &f : std::as_const(m_fields)) {
        // Fields of the Client dataset share m_client and all others share m_docket; each binding
        // is created when first needed and reused for the later fields.
        FieldBinding *&binding = f.dataset == &m_data.Client ? m_client : m_docket;
        if (!binding)
            binding = new FieldBinding(f.dataset, this);
        binding->bind(f.widget, f.column);
    }
    runUserOperation([this] {
        showPicture();
        updateSummary();
    });
}

void TClientSum::hideEvent(QHideEvent *event)
{
    // Deleting the bindings on hide ends the widgets' link to the datasets, and resetting the
    // pointers makes the next showEvent create fresh ones.
    delete m_client;
    delete m_docket;
    m_client = m_docket = nullptr;
    QDialog::hideEvent(event);
}
