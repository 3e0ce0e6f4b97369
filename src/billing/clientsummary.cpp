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
    return db::Decimal::fromString(datasetformat::plainText(value));
}

// "5.2500" -> "5.25", "-2.0000" -> "-2", "0.0000" -> "0".
QString shortestDecimal(const db::Decimal &value)
{
    QString text = value.toString();
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

// The sum of two counts of the summary as a whole number; empty when either is empty.
QString countText(const TSummaryQuery &summary, const char *a, const char *b)
{
    const QVariant x = summary.value(QLatin1String(a));
    const QVariant y = summary.value(QLatin1String(b));
    if (x.isNull() || y.isNull())
        return {};
    return QString::number(x.toLongLong() + y.toLongLong());
}

QWidget *formOf(const QList<QPair<QString, QWidget *>> &rows)
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    for (const auto &[caption, widget] : rows)
        form->addRow(caption, widget);
    return page;
}

} // namespace

TCollapsibleGroup::TCollapsibleGroup(const QString &title, QWidget *content, QWidget *parent)
    : QWidget(parent), m_header(new QToolButton(this)), m_content(content)
{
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
    content->setParent(this);
    layout->addWidget(content);
    connect(m_header, &QToolButton::toggled, this, &TCollapsibleGroup::setExpanded);
}

bool TCollapsibleGroup::isExpanded() const
{
    return m_header->isChecked();
}

void TCollapsibleGroup::setExpanded(bool expanded)
{
    m_header->setChecked(expanded);
    m_header->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    m_content->setVisible(expanded);
}

TClientSum::TClientSum(TDataAcc &data, TSummaryQuery &summary, QWidget *parent)
    : QDialog(parent), m_data(data), m_summary(summary), m_client(new FieldBinding(&data.Client, this)),
      m_docket(new FieldBinding(&data.WorkDocket, this))
{
    setObjectName(QStringLiteral("TClientSum"));
    setWindowTitle(QStringLiteral("Client Summary:"));

    auto *left = new QVBoxLayout;
    left->addWidget(new TCollapsibleGroup(QStringLiteral("Contact Info"),
                                          formOf({{QStringLiteral("Bus"), field(m_client, "PHONENUMBER")},
                                                  {QStringLiteral("Home"), field(m_client, "HOMENUMBER")},
                                                  {QStringLiteral("Fax"), field(m_client, "FAXNUMBER")},
                                                  {QStringLiteral("Cell"), field(m_client, "CELLNUMBER")},
                                                  {QStringLiteral("Email"), field(m_client, "EMAILADDRESS")}}),
                                          this));
    left->addWidget(new TCollapsibleGroup(QStringLiteral("Client Info"),
                                          formOf({{QStringLiteral("First"), field(m_client, "CONTACTFIRSTNAME")},
                                                  {QStringLiteral("Last"), field(m_client, "CONTACTLASTNAME")},
                                                  {QStringLiteral("Internal"), field(m_client, "INTERNALCLIENTNO")},
                                                  {QStringLiteral("Ref Key #"), field(m_client, "AUTOCLIENTNO")},
                                                  {QStringLiteral("Company"), field(m_client, "COMPANY")}}),
                                          this));
    auto *addresses = new QTabWidget;
    addresses->addTab(formOf({{QStringLiteral("Address"), field(m_client, "BILLINGADDRESS", true)},
                              {QStringLiteral("City"), field(m_client, "CITY")},
                              {QStringLiteral("Prov/State"), field(m_client, "STATEORPROVINCE")},
                              {QStringLiteral("Country"), field(m_client, "COUNTRY_REGION")},
                              {QStringLiteral("Postal/Zip"), field(m_client, "POSTALCODE")}}),
                      QStringLiteral("Address"));
    addresses->addTab(formOf({{QStringLiteral("Address"), field(m_client, "ALTADDRESS", true)},
                              {QStringLiteral("City"), field(m_client, "ALTCITY")},
                              {QStringLiteral("Prov/State"), field(m_client, "ALTSTATEORPROVINCE")},
                              {QStringLiteral("Country"), field(m_client, "ALTCOUNTRY_REGION")},
                              {QStringLiteral("Postal/Zip"), field(m_client, "ALTPOSTALCODE")}}),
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
    connect(copy, &QAction::triggered, this, [this] {
        if (!m_picture->pixmap().isNull())
            QApplication::clipboard()->setPixmap(m_picture->pixmap());
    });
    m_picture->addAction(copy);
    auto *middle = new QVBoxLayout;
    middle->addWidget(new TCollapsibleGroup(QStringLiteral("Picture"), m_picture, this));
    middle->addWidget(new TCollapsibleGroup(QStringLiteral("Notes "), field(m_client, "NOTES", true), this), 1);

    m_picker = new TDocketPicker(data.WorkDocket);
    m_picker->setObjectName(QStringLiteral("DocketPicker"));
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
                          {QStringLiteral("Opened Date"), field(m_docket, "DATEOPENED")},
                          {QStringLiteral("Closed Date"), field(m_docket, "DATECLOSED")},
                          {QStringLiteral("Hours Assigned"), field(m_docket, "HOURSASSIGNED")},
                          {QStringLiteral("Hours Remaining"), m_hoursRemaining},
                          {QStringLiteral("Childrens Lawyer "), field(m_docket, "OCLREFERENCE")},
                          {QStringLiteral("No. of Disbursements"), m_disbursementCount},
                          {QStringLiteral("No. of Time Entries"), m_timeCount},
                          {QStringLiteral("Invoice Type"), field(m_docket, "DOCKTYPE")},
                          {QStringLiteral("Retainer"), field(m_docket, "RETAINER")},
                          {QStringLiteral("Retainer Remaining"), field(m_docket, "RETAINERREMAINING")},
                          {QStringLiteral("Discount"), field(m_docket, "DISCOUNT")}});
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
    columns->addLayout(left, 3);
    columns->addLayout(middle, 2);
    columns->addLayout(right, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addWidget(buttons);

    connect(m_picker, &TDocketPicker::docketChosen, this, [this] { runUserOperation([this] { updateSummary(); }); });
}

QWidget *TClientSum::field(FieldBinding *binding, const QString &column, bool multiLine)
{
    QWidget *widget;
    if (multiLine) {
        auto *text = new QPlainTextEdit;
        text->setReadOnly(true);
        text->setMinimumHeight(text->fontMetrics().lineSpacing() * 4 + 12);
        widget = text;
    } else {
        auto *line = new QLineEdit;
        line->setReadOnly(true);
        widget = line;
    }
    widget->setObjectName(column);
    binding->bind(widget, column);
    return widget;
}

QString TClientSum::hoursRemainingText(const QVariant &assigned, const QVariant &billed, const QVariant &unbilled)
{
    const db::Decimal zero;
    if (assigned.isNull() || decimalOf(assigned) == zero)
        return QStringLiteral("N/A");
    return shortestDecimal(decimalOf(assigned) - (decimalOf(billed) + decimalOf(unbilled)));
}

void TClientSum::updateSummary()
{
    const Dataset &docket = m_data.WorkDocket;
    const bool hasDocket = docket.isActive() && docket.hasCurrentRow();
    if (m_data.DocketDB().isConnected()) {
        if (hasDocket) {
            TSummaryQuery::Params params;
            params.invoiceId = docket.value(QStringLiteral("INVOICEID"));
            params.profNum = docket.value(QStringLiteral("PROF_NUM")).toInt();
            params.clientNo = docket.value(QStringLiteral("AUTOCLIENTNO"));
            const QVariant discount = docket.value(QStringLiteral("DISCOUNT"));
            params.discount = discount.isNull() ? QVariant(0) : discount;
            params.gstRate = m_summary.currentParams().gstRate;
            m_summary.run(params);
        } else {
            m_summary.clear();
        }
    }
    m_timeCount->setText(countText(m_summary, "BTCOUNT", "UTCOUNT"));
    m_disbursementCount->setText(countText(m_summary, "BILLED_DIS_COUNT", "UNBILLED_DIS_COUNT"));
    m_hoursRemaining->setText(hoursRemainingText(hasDocket ? docket.value(QStringLiteral("HOURSASSIGNED")) : QVariant(),
                                                 m_summary.value(QStringLiteral("BILLED_TIME_COUNT")),
                                                 m_summary.value(QStringLiteral("UNBILLED_TIME_COUNT"))));
    const Dataset &client = m_data.Client;
    const bool hasClient = client.isActive() && client.hasCurrentRow();
    setWindowTitle(QStringLiteral("Client Summary: ") +
                   (hasClient ? client.text(QStringLiteral("CONTACTFIRSTNAME")) + QLatin1Char(' ') +
                                    client.text(QStringLiteral("CONTACTLASTNAME"))
                              : QString()));
}

void TClientSum::showPicture()
{
    QPixmap picture;
    const Dataset &client = m_data.Client;
    if (client.isActive() && client.hasCurrentRow())
        picture.loadFromData(client.value(QStringLiteral("PICTURE")).toByteArray(), "JPEG");
    m_picture->setPixmap(picture);
}

void TClientSum::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    runUserOperation([this] {
        showPicture();
        updateSummary();
    });
}
