/*
 * Posts the quick timer's hours as one TIMEENTRIES row from a modal dialog with its own client and
 * docket datasets. The constructor builds the widgets, links QuickDocket to QuickClient, and
 * connects both datasets to showClient and showDocket, which copy the current rows into read-only
 * fields. prepare, or execute which calls it before exec, must run first: it stores the elapsed
 * seconds, opens both lists and positions the client list. OK runs post under runUserOperation,
 * and the dialog closes only when post returns.
 */
#include "dlgquicktimepost.h"

#include "core/clock.h"
#include "core/errors.h"
#include "data/datalinker.h"
#include "data/datasetformat.h"
#include "data/datasetmodel.h"
#include "data/ui/datasetcombolink.h"
#include "entryform.h"
#include "main/docketguards.h"
#include "main/useroperation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Builds an EntryForm line edit whose hint serves as both tooltip and placeholder; the read-only
// ones are filled only by code.
QLineEdit *field(QWidget *parent, const char *name, const QString &hint, bool readOnly)
{
    QLineEdit *e = EntryForm::lineEdit(parent, name);
    e->setToolTip(hint);
    e->setPlaceholderText(hint);
    e->setReadOnly(readOnly);
    return e;
}

// The statement that posts the entry; the raw minutes go beside the hours where the database has
// the column.
QString insertStatement(bool withElapsedMinutes)
{
    // With false, both %1 and %2 are empty, so the column list and the VALUES list keep the same
    // nine entries; with true, each gains a tenth.
    return QStringLiteral("INSERT INTO TIMEENTRIES\n"
                          "(INVOICEID, DESCRIPTION, WORKTYPE, HOURLYCOST, BILLABLE,\n"
                          " TIMEW, ENTRYDATE, AUTOCLIENTNO, PROF_NUM%1) \n"
                          "VALUES (:INVOICEID, :DESCRIPTION, :WORKTYPE, :HOURLYCOST, :BILLABLE,\n"
                          " :TIMEW, :ENTRYDATE, :AUTOCLIENTNO, :PROF_NUM%2)")
        .arg(withElapsedMinutes ? QStringLiteral(", ELAPSEDMINUTES") : QString(),
             withElapsedMinutes ? QStringLiteral(", :ELAPSEDMINUTES") : QString());
}

// Trims the text before parsing but quotes it untrimmed in the error: field Time with text abc
// gives Time: "abc" is not a number. The throw stops post before anything is executed.
db::Decimal amount(const QString &text, const QString &field)
{
    bool ok = false;
    const db::Decimal value = db::Decimal::fromString(text.trimmed(), &ok);
    if (!ok)
        throw AppError(QStringLiteral("%1: \"%2\" is not a number.").arg(field, text));
    return value;
}

} // namespace

TaDlgQuickTimer::TaDlgQuickTimer(TDataAcc &data, QWidget *parent)
    : QDialog(parent), QuickClient(data.session(), QStringLiteral("QuickClient")),
      QuickDocket(data.session(), QStringLiteral("QuickDocket")), m_data(data)
{
    setObjectName(QStringLiteral("DlgQuickTimer"));
    setWindowTitle(QStringLiteral("Quick Timer Entry Post"));
    setModal(true);

    // The same statements as the shared client and docket datasets, linked to the current profile
    // and to the client chosen here. Only read: nothing puts them into edit state.
    QuickClient.setSql(data.Client.sql());
    QuickClient.setKeyColumns(data.Client.keyColumns());
    QuickClient.setMaster(&data.OfficeInfo, {{QStringLiteral("PROF_NUM"), QStringLiteral("PROF_NUM")}});
    QuickDocket.setSql(data.WorkDocket.sql());
    QuickDocket.setKeyColumns(data.WorkDocket.keyColumns());
    QuickDocket.setMaster(&QuickClient, {{QStringLiteral("AUTOCLIENTNO"), QStringLiteral("AUTOCLIENTNO")},
                                         {QStringLiteral("PROF_NUM"), QStringLiteral("PROF_NUM")}});

    auto *client = new QGroupBox(QStringLiteral("Client"), this);
    ClientList = new QComboBox(client);
    ClientList->setObjectName(QStringLiteral("ClientList"));
    // Only showClient fills ClientNumber; post sends its text as AUTOCLIENTNO and reads an empty
    // one as no client chosen.
    ClientNumber = field(client, "ClientNumber", QStringLiteral("Client #"), true);
    ClientName = field(client, "ClientName", QStringLiteral("Client Name"), true);
    auto *clientLayout = new QVBoxLayout(client);
    clientLayout->addWidget(ClientList);
    clientLayout->addWidget(ClientNumber);
    clientLayout->addWidget(ClientName);

    auto *invoice = new QGroupBox(QStringLiteral("Invoice"), this);
    InvoiceList = new QComboBox(invoice);
    InvoiceList->setObjectName(QStringLiteral("InvoiceList"));
    InvoiceList->setToolTip(QStringLiteral("Invoice"));
    InvoiceNumber = field(invoice, "InvoiceNumber", QStringLiteral("Invoice #"), true);
    InvoiceOpened = field(invoice, "InvoiceOpened", QStringLiteral("Invoice Opened Date"), true);
    auto *invoiceForm = new QFormLayout(invoice);
    invoiceForm->addRow(InvoiceList);
    invoiceForm->addRow(QStringLiteral("Invoice #"), InvoiceNumber);
    invoiceForm->addRow(QStringLiteral("Invoice Opened Date"), InvoiceOpened);

    auto *current = new QGroupBox(QStringLiteral("Current Data"), this);
    EntryDate = EntryForm::dateBox(current, QStringLiteral("EntryDate"));
    HourlyCost = field(current, "HourlyCost", QString(), false);
    // Time is read-only: the hours come from prepare, and post parses this text as TIMEW.
    TimeW = field(current, "TimeW", QString(), true);
    WorkType = field(current, "WorkType", QString(), false);
    WorkType->setMaxLength(50);
    Billable = new QCheckBox(QStringLiteral("Billable"), current);
    Billable->setObjectName(QStringLiteral("Billable"));
    auto *currentForm = new QFormLayout(current);
    currentForm->addRow(QStringLiteral("Entry Date"), EntryDate);
    currentForm->addRow(QStringLiteral("Cost /hr."), HourlyCost);
    currentForm->addRow(QStringLiteral("Time"), TimeW);
    currentForm->addRow(QStringLiteral("Work Type"), WorkType);
    currentForm->addRow(Billable);

    // The callback handed to the picker forwards a row of data.WorkType to pickWorkType, which
    // fills Work Type, Cost /hr. and Billable from it.
    const EntryForm::TypePicker picker = EntryForm::typePicker(
        QStringLiteral("Select a Category and Work Type"), QStringLiteral("Time Type"), data.WCategories, data.WorkType,
        QStringLiteral("WORKTYPE"), [this](int row) { pickWorkType(row); }, this);
    Category = picker.category;
    TimeTypeList = picker.types;
    Description = new QPlainTextEdit(picker.group);
    Description->setObjectName(QStringLiteral("Description"));
    Description->setMaximumHeight(70);
    picker.form->addRow(QStringLiteral("Description of Type"), Description);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TaDlgQuickTimer::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TaDlgQuickTimer::reject);
    auto *grid = new QGridLayout(this);
    grid->addWidget(client, 0, 0);
    grid->addWidget(invoice, 0, 1);
    grid->addWidget(current, 1, 0);
    grid->addWidget(picker.group, 1, 1);
    grid->addWidget(buttons, 2, 0, 1, 2);

    // The client list drops down as a table of last and first names.
    auto *clients = new DatasetModel(&QuickClient, this);
    clients->setColumns({QStringLiteral("CONTACTLASTNAME"), QStringLiteral("CONTACTFIRSTNAME")});
    auto *clientTable = new QTableView(ClientList);
    clientTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    clientTable->verticalHeader()->hide();
    clientTable->horizontalHeader()->hide();
    clientTable->horizontalHeader()->setStretchLastSection(true);
    clientTable->setMinimumWidth(300);
    ClientList->setView(clientTable);
    new DatasetComboLink(ClientList, clients, QStringLiteral("CONTACTLASTNAME"), this);
    auto *dockets = new DatasetModel(&QuickDocket, this);
    new DatasetComboLink(InvoiceList, dockets, QStringLiteral("INVOICEID"), this);
    // Both signals are connected, so the fields follow a row move as well as a reset of each
    // dataset.
    connect(&QuickClient, &Dataset::currentRowChanged, this, &TaDlgQuickTimer::showClient);
    connect(&QuickClient, &Dataset::reset, this, &TaDlgQuickTimer::showClient);
    connect(&QuickDocket, &Dataset::currentRowChanged, this, &TaDlgQuickTimer::showDocket);
    connect(&QuickDocket, &Dataset::reset, this, &TaDlgQuickTimer::showDocket);

    EntryForm::fixAndCentre(*this);
}

void TaDlgQuickTimer::prepare(const QString &hours, qint64 elapsedSeconds)
{
    // Kept for post, which derives ELAPSEDMINUTES from it.
    m_elapsedSeconds = elapsedSeconds;
    TimeW->setText(hours);
    EntryDate->setDate(Clock::today());
    Billable->setChecked(true);
    DataSession::Operation op(m_data.session());
    QuickClient.open();
    // The shared client is followed only when it is open and on a row, and locate runs only when
    // QuickClient is not already on that AUTOCLIENTNO; otherwise the list stays where opening left
    // it.
    if (m_data.Client.isActive() && m_data.Client.hasCurrentRow()) {
        const QVariant code = m_data.Client.value(QStringLiteral("AUTOCLIENTNO"));
        if (QuickClient.value(QStringLiteral("AUTOCLIENTNO")) != code)
            QuickClient.locate(QStringLiteral("AUTOCLIENTNO"), code);
    }
    // Opened after the client list is positioned, so the docket list, with QuickClient as its
    // master, opens on that client's dockets.
    QuickDocket.open();
    showClient();
    showDocket();
}

int TaDlgQuickTimer::execute(const QString &hours, qint64 elapsedSeconds)
{
    prepare(hours, elapsedSeconds);
    return exec();
}

void TaDlgQuickTimer::showClient()
{
    // With no open list or no current row, both fields are blanked; otherwise the name reads
    // "Last, First".
    const bool any = QuickClient.isActive() && QuickClient.hasCurrentRow();
    ClientNumber->setText(any ? QuickClient.text(QStringLiteral("AUTOCLIENTNO")) : QString());
    ClientName->setText(any ? QuickClient.text(QStringLiteral("CONTACTLASTNAME")) + QStringLiteral(", ") +
                                  QuickClient.text(QStringLiteral("CONTACTFIRSTNAME"))
                            : QString());
}

bool TaDlgQuickTimer::chosenDocketIsRez() const
{
    return EntryForm::isRezDocket(QuickDocket);
}

void TaDlgQuickTimer::showDocket()
{
    const bool any = QuickDocket.isActive() && QuickDocket.hasCurrentRow();
    InvoiceNumber->setText(any ? QuickDocket.text(QStringLiteral("INVOICEID")) : QString());
    InvoiceOpened->setText(
        any ? QLocale().toString(QuickDocket.value(QStringLiteral("DATEOPENED")).toDate(), QLocale::ShortFormat)
            : QString());
    // Time on a REZ docket is recorded at no cost, as in the time entry dialog.
    const bool rez = chosenDocketIsRez();
    // The read-only state tested here is the one the previous call left. So only a move from a REZ
    // docket to another docket restores the shared WorkType's HOURLYCOST over the 0 and makes the
    // field editable again. A move between non-REZ dockets keeps any cost typed.
    if (rez)
        HourlyCost->setText(QStringLiteral("0"));
    else if (HourlyCost->isReadOnly() && m_data.WorkType.isActive() && m_data.WorkType.hasCurrentRow())
        HourlyCost->setText(m_data.WorkType.text(QStringLiteral("HOURLYCOST")));
    HourlyCost->setReadOnly(rez);
}

void TaDlgQuickTimer::pickWorkType(int row)
{
    Dataset &types = m_data.WorkType;
    // Rows outside the work types, -1 included, are ignored and change nothing.
    if (row < 0 || row >= types.rowCount())
        return;
    const auto typeValue = [&types, row](const char *column) { return EntryForm::valueAt(types, row, column); };
    WorkType->setText(typeValue("WORKTYPE").toString());
    // On a REZ docket the cost stays 0 whatever the work type charges; Billable is checked only
    // when BILLABLE is exactly 1.
    HourlyCost->setText(chosenDocketIsRez() ? QStringLiteral("0") : datasetformat::plainText(typeValue("HOURLYCOST")));
    Billable->setChecked(typeValue("BILLABLE").toInt() == 1);
}

void TaDlgQuickTimer::post()
{
    // The checks run in this order, and the first that fails throws and stops the rest.
    if (WorkType->text().isEmpty())
        throw AppError(QStringLiteral("Please enter a Work Type"));
    if (ClientNumber->text().isEmpty())
        throw AppError(QStringLiteral("Please select a client to post to."));
    if (!QuickDocket.isActive() || QuickDocket.isEmpty() || !QuickDocket.hasCurrentRow())
        throw AppError(QStringLiteral("Must select an existing Invoice to post too."));
    // A closed docket takes no new entries, whichever way they come.
    DocketGuards::Selection docket;
    docket.docketMissing = false;
    docket.docketClosed = EntryForm::isTrue(QuickDocket.value(QStringLiteral("CLOSED")));
    DocketGuards::timeNew(docket);
    // A date left at the editor's minimum counts as not entered, as does an invalid one.
    if (!EntryDate->date().isValid() || EntryDate->date() == EntryDate->minimumDate())
        throw AppError(QStringLiteral("Please enter the Entry Date"));

    // The column and its parameter are added only when the WTimeEntry dataset has ELAPSEDMINUTES,
    // so the statement from insertStatement and the parameters stay in step.
    const bool withMinutes = m_data.WTimeEntry.columnIndex(QStringLiteral("ELAPSEDMINUTES")) >= 0;
    // Both amounts are parsed while the hash is built, so a non-numeric cost or time throws before
    // the insert runs.
    QVariantHash params{
        {QStringLiteral("INVOICEID"), QuickDocket.value(QStringLiteral("INVOICEID"))},
        {QStringLiteral("DESCRIPTION"), Description->toPlainText()},
        {QStringLiteral("WORKTYPE"), WorkType->text()},
        {QStringLiteral("HOURLYCOST"), QVariant::fromValue(amount(HourlyCost->text(), QStringLiteral("Cost /hr.")))},
        {QStringLiteral("BILLABLE"), Billable->isChecked() ? 1 : 0},
        {QStringLiteral("TIMEW"), QVariant::fromValue(amount(TimeW->text(), QStringLiteral("Time")))},
        {QStringLiteral("ENTRYDATE"), EntryDate->date()},
        {QStringLiteral("AUTOCLIENTNO"), ClientNumber->text()},
        {QStringLiteral("PROF_NUM"), m_data.OfficeInfo.value(QStringLiteral("PROF_NUM"))},
    };
    if (withMinutes)
        params.insert(QStringLiteral("ELAPSEDMINUTES"),
                      QVariant::fromValue(db::Decimal((m_elapsedSeconds * 100 + 30) / 60, 2)));
    m_data.MainTransaction().execute(insertStatement(withMinutes), params);
    // Only an open WTimeEntry rereads its rows; an unopened one is not opened here.
    if (m_data.WTimeEntry.isActive())
        m_data.WTimeEntry.refresh();
}

void TaDlgQuickTimer::accept()
{
    // posted turns true only after post returns without throwing, so a failed check or insert
    // leaves the dialog open with everything typed.
    bool posted = false;
    runUserOperation([this, &posted] {
        post();
        posted = true;
    });
    if (posted)
        QDialog::accept();
}

void TaDlgQuickTimer::reject()
{
    QDialog::reject();
}
