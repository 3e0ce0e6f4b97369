/*
 * Builds the contacts panel over the contacts dataset: a grid plus letter tabs for finding a
 * contact, three tab pages of bound fields, and a navigator of dataset commands. User-triggered
 * handlers run inside runUserOperation. The dataset's row, reset, state and row-change signals
 * keep the unbound phone-type boxes in step. Its focus requests bring a field's page forward, and
 * the data access's editing signal enables or disables the pages. Sorting reopens the dataset with
 * new SQL for the current resource.
 */
#include "frmcontacts.h"

#include "core/errors.h"
#include "core/interaction.h"
#include "data/datalinker.h"
#include "data/datasetmodel.h"
#include "data/ui/datasetgridlink.h"
#include "data/ui/fieldbinding.h"
#include "main/datasetadapter.h"
#include "main/datasetcommand.h"
#include "main/skinicons.h"
#include "main/useroperation.h"
#include "resourcebar.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <type_traits>

namespace {

const QString kResource = QStringLiteral("RESOURCE");
const QString kResourceId = QStringLiteral("RESOURCEID");
const QString kLastName = QStringLiteral("LASTNAME");
// The first day a date field offers; the field shows an empty date there.
const QDate kNoDate(1899, 12, 31);

// Slots count from 0 and columns from 1, so slot 0 gives PHONE1 and slot 4 gives PHONE5.
QString phoneColumn(int slot)
{
    return QStringLiteral("PHONE%1").arg(slot + 1);
}

QString phoneTypeColumn(int slot)
{
    return QStringLiteral("PHONETYPE%1").arg(slot + 1);
}

} // namespace

const QString TDFrmContacts::editingText = QStringLiteral("EDITING");
const QString TDFrmContacts::notEditingText = QStringLiteral("NOT EDITING");
const QString TDFrmContacts::deleteRecordText = QStringLiteral("Delete record?");
const QStringList TDFrmContacts::phoneTypes{QStringLiteral("Home"), QStringLiteral("Alternate"), QStringLiteral("Work"),
                                            QStringLiteral("Mobile"), QStringLiteral("Fax")};
const QStringList TDFrmContacts::listColumns{QStringLiteral("LASTNAME"), QStringLiteral("FIRSTNAME"),
                                             QStringLiteral("PHONE1"), QStringLiteral("EMAIL")};

// Layout: a top row with the navigator, the resource bar and the editing label. Below it, a
// splitter holds the list side and the pages.
TDFrmContacts::TDFrmContacts(TDataAcc &data, QWidget *parent)
    : QWidget(parent), m_data(data), m_binding(new FieldBinding(&data.ContactsTable, this))
{
    setObjectName(QStringLiteral("TDFrmContacts"));
    auto *layout = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    top->addWidget(createNavigator());
    // The resource bar is built over ResList, and its up and down clicks are wired to the spinner
    // handlers below.
    ResourceBar = new TResourceBar(data.ResList);
    top->addWidget(ResourceBar, 1);
    EditingLabel = new QLabel;
    EditingLabel->setObjectName(QStringLiteral("EditingLabel"));
    QFont bold = EditingLabel->font();
    bold.setBold(true);
    EditingLabel->setFont(bold);
    top->addWidget(EditingLabel);
    layout->addLayout(top);

    // The list with the letter tabs under it, beside the pages.
    auto *splitter = new QSplitter(Qt::Horizontal);
    auto *listSide = new QWidget;
    auto *listLayout = new QVBoxLayout(listSide);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    JvDBGrid1 = new QTableView;
    JvDBGrid1->setObjectName(QStringLiteral("JvDBGrid1"));
    // The model shows only the four list columns with their captions. Header section numbers
    // therefore index listColumns, which JvDBGrid1TitleClick relies on.
    ContactsModel = new DatasetModel(&data.ContactsTable, JvDBGrid1);
    ContactsModel->setColumns(listColumns, {QStringLiteral("Surname"), QStringLiteral("Given Name"),
                                            QStringLiteral("Phone"), QStringLiteral("Email Address")});
    JvDBGrid1->setModel(ContactsModel);
    JvDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    JvDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid is read-only with single-row selection; contacts are changed only through the
    // pages.
    JvDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    JvDBGrid1->verticalHeader()->hide();
    JvDBGrid1->verticalHeader()->setDefaultSectionSize(JvDBGrid1->fontMetrics().height() + 6);
    JvDBGrid1->horizontalHeader()->setStretchLastSection(true);
    new DatasetGridLink(JvDBGrid1, ContactsModel, JvDBGrid1);
    // A header click re-sorts the list by that section's column.
    connect(JvDBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { runUserOperation([this, section] { JvDBGrid1TitleClick(section); }); });
    listLayout->addWidget(JvDBGrid1, 1);
    AdvOfficePager2 = new QTabBar;
    AdvOfficePager2->setObjectName(QStringLiteral("AdvOfficePager2"));
    AdvOfficePager2->setShape(QTabBar::RoundedSouth);
    AdvOfficePager2->setExpanding(false);
    AdvOfficePager2->setUsesScrollButtons(true);
    AdvOfficePager2->setDrawBase(false);
    // Narrow tabs, so that most of the alphabet fits under the list.
    AdvOfficePager2->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 2px 5px; min-width: 0px; }"));
    // Adds 26 tabs, A to Z, so a tab's index equals its letter's offset from 'A', which
    // AdvOfficePager2Change relies on.
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        AdvOfficePager2->addTab(QString(QLatin1Char(letter)));
    // Every click counts, also on the letter already chosen.
    connect(AdvOfficePager2, &QTabBar::tabBarClicked, this,
            [this](int index) { runUserOperation([this, index] { AdvOfficePager2Change(index); }); });
    listLayout->addWidget(AdvOfficePager2);
    splitter->addWidget(listSide);

    AdvOfficePager1 = new QTabWidget;
    AdvOfficePager1->setObjectName(QStringLiteral("AdvOfficePager1"));
    AdvOfficePager1->addTab(createGeneralPage(), QStringLiteral("General"));
    AdvOfficePager1->addTab(createAddressPage(), QStringLiteral("Address"));
    AdvOfficePager1->addTab(createContactPage(), QStringLiteral("Contact"));
    splitter->addWidget(AdvOfficePager1);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({420, 480});
    layout->addWidget(splitter, 1);

    // Top and bottom clicks of the resource bar step ResList back and forward.
    connect(ResourceBar, &TResourceBar::topClicked, this,
            [this] { runUserOperation([this] { JvSpinButton1TopClick(); }); });
    connect(ResourceBar, &TResourceBar::bottomClicked, this,
            [this] { runUserOperation([this] { JvSpinButton1BottomClick(); }); });
    // The editing state comes from the data access and switches the three pages together.
    connect(&data, &TDataAcc::contactsEditingChanged, this, [this](bool editing) {
        if (editing)
            EnableEditing();
        else
            DisableEditing();
    });
    Dataset &contacts = data.ContactsTable;
    // Each of these can change the current row's phone types, so all four re-read them. The
    // phone-type boxes are not bound through FieldBinding.
    connect(&contacts, &Dataset::currentRowChanged, this, &TDFrmContacts::showPhoneTypes);
    connect(&contacts, &Dataset::reset, this, &TDFrmContacts::showPhoneTypes);
    connect(&contacts, &Dataset::stateChanged, this, &TDFrmContacts::showPhoneTypes);
    connect(&contacts, &Dataset::rowChanged, this, &TDFrmContacts::showPhoneTypes);
    // The request names a column; showPageOf finds its widget and page.
    connect(&contacts, &Dataset::focusRequested, this, &TDFrmContacts::showPageOf);
    // The panel starts read-only with the "NOT EDITING" label until the data access reports
    // editing.
    DisableEditing();
    showPhoneTypes();
}

QWidget *TDFrmContacts::createNavigator()
{
    auto *bar = new QWidget;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    // One adapter over the contacts dataset serves all ten commands.
    auto *adapter = new TDatasetAdapter(&m_data.ContactsTable, this);
    using Op = TDatasetCommand::Operation;
    const struct {
        const char *name;
        Op operation;
        const char *icon;
        const char *hint;
    } buttons[] = {
        {"ContactsFirst", Op::First, "first", "First contact"},
        {"ContactsPrior", Op::Prior, "prior", "Prior contact"},
        {"ContactsNext", Op::Next, "next", "Next contact"},
        {"ContactsLast", Op::Last, "last", "Last contact"},
        {"ContactsInsert", Op::Insert, "new", "Insert contact"},
        {"ContactsDelete", Op::Delete, "delete", "Delete contact"},
        {"ContactsEdit", Op::Edit, "edit", "Edit contact"},
        {"ContactsPost", Op::Post, "post", "Post edit"},
        {"ContactsCancel", Op::Cancel, "cancel", "Cancel edit"},
        {"ContactsRefresh", Op::Refresh, "refresh", "Refresh data"},
    };
    // Each command gets a tool button named after it plus "Button", for example
    // ContactsFirstButton. Each is also kept in m_navigator for navigatorCommand lookups.
    for (const auto &b : buttons) {
        auto *command = new TDatasetCommand(QLatin1String(b.name), b.operation, QStringLiteral("Contacts"), this);
        command->setIcon(SkinIcons::icon(QLatin1String(b.icon)));
        command->setToolTip(QLatin1String(b.hint));
        command->bind(adapter);
        m_navigator << command;
        auto *button = new QToolButton;
        button->setObjectName(command->objectName() + QStringLiteral("Button"));
        button->setDefaultAction(command);
        button->setAutoRaise(true);
        row->addWidget(button);
    }
    // The navigator asks its own question before the contacts dataset asks its one.
    navigatorCommand(QStringLiteral("ContactsDelete"))->setGuard([] {
        if (Interaction::current().message(QString(), deleteRecordText, Interaction::Icon::Question,
                                           Interaction::Ok | Interaction::Cancel, Interaction::Ok) != Interaction::Ok)
            throw SilentAbort();
    });
    return bar;
}

// Linear search by object name; an unknown name gives null.
TDatasetCommand *TDFrmContacts::navigatorCommand(const QString &name) const
{
    for (TDatasetCommand *c : m_navigator)
        if (c->objectName() == name)
            return c;
    return nullptr;
}

// Names the widget after its column and caps its text length when maxLength is positive, for line
// edits and editable combo boxes only. It then binds the widget and records it in m_fields so that
// field() and showPageOf can find it.
template <typename Widget> Widget *TDFrmContacts::bound(Widget *widget, const QString &column, int maxLength)
{
    widget->setObjectName(column);
    if constexpr (std::is_same_v<Widget, QLineEdit>) {
        if (maxLength > 0)
            widget->setMaxLength(maxLength);
    } else if constexpr (std::is_same_v<Widget, QComboBox>) {
        // A non-editable combo box has no line edit, so no cap is applied there.
        if (maxLength > 0 && widget->lineEdit())
            widget->lineEdit()->setMaxLength(maxLength);
    }
    m_binding->bind(widget, column);
    m_fields.insert(column, widget);
    return widget;
}

// Returns a box holding the date editor and its clear button; only the editor is bound and
// registered under the column.
QWidget *TDFrmContacts::dateField(const QString &column)
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto *date = new QDateEdit;
    date->setDisplayFormat(QStringLiteral("M/d/yyyy"));
    date->setCalendarPopup(true);
    date->setMinimumDate(kNoDate);
    // With a special value text set, the minimum date shows as this blank rather than as
    // 12/31/1899.
    date->setSpecialValueText(QStringLiteral(" "));
    row->addWidget(bound(date, column), 1);
    // An empty date is the first day of the range: the clear button puts the field there.
    auto *clear = new QToolButton;
    clear->setObjectName(column + QStringLiteral("Clear"));
    clear->setText(QStringLiteral("x"));
    clear->setToolTip(QStringLiteral("No date"));
    connect(clear, &QToolButton::clicked, date, [date] { date->setDate(date->minimumDate()); });
    row->addWidget(clear);
    return box;
}

QWidget *TDFrmContacts::createGeneralPage()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    auto *title = new QComboBox;
    title->setEditable(true);
    title->addItems({QStringLiteral("Mr."), QStringLiteral("Mrs."), QStringLiteral("Ms."), QStringLiteral("Dr.")});
    // The title box takes free text of up to 50 characters as well as the four offered titles.
    form->addRow(QStringLiteral("Title"), bound(title, QStringLiteral("TITLE"), 50));
    form->addRow(QStringLiteral("First Name"), bound(new QLineEdit, QStringLiteral("FIRSTNAME"), 50));
    form->addRow(QStringLiteral("Last Name"), bound(new QLineEdit, QStringLiteral("LASTNAME"), 50));
    form->addRow(QStringLiteral("Company"), bound(new QLineEdit, QStringLiteral("COMPANY"), 50));
    form->addRow(QStringLiteral("Job Title"), bound(new QLineEdit, QStringLiteral("JOB_POSITION"), 30));
    form->addRow(QStringLiteral("Birthday"), dateField(QStringLiteral("BIRTHDATE")));
    form->addRow(QStringLiteral("Anniversary"), dateField(QStringLiteral("ANNIVERSARY")));
    auto *note = bound(new QPlainTextEdit, QStringLiteral("NOTE"));
    // Tab moves focus to the next field instead of typing a tab character; the address box below
    // behaves the same.
    note->setTabChangesFocus(true);
    form->addRow(QStringLiteral("Notes"), note);
    return page;
}

QWidget *TDFrmContacts::createAddressPage()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    auto *address = bound(new QPlainTextEdit, QStringLiteral("ADDRESS"));
    address->setTabChangesFocus(true);
    address->setMaximumHeight(80);
    form->addRow(QStringLiteral("Address"), address);
    form->addRow(QStringLiteral("City"), bound(new QLineEdit, QStringLiteral("CITY"), 50));
    form->addRow(QStringLiteral("State/Province"), bound(new QLineEdit, QStringLiteral("PROVINCE"), 25));
    form->addRow(QStringLiteral("Zip/Postal"), bound(new QLineEdit, QStringLiteral("POSTAL"), 30));
    form->addRow(QStringLiteral("Country"), bound(new QLineEdit, QStringLiteral("COUNTRY"), 25));
    return page;
}

QWidget *TDFrmContacts::createContactPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    // Five rows, one per PHONETYPEn/PHONEn pair. Row 5 holds the email, and row 6 takes the spare
    // height.
    for (int slot = 0; slot < 5; ++slot) {
        grid->addWidget(new QLabel(QStringLiteral("Phone Type")), slot, 0);
        auto *type = new QComboBox;
        // The type box is not bound. showPhoneTypes fills it from the row, and phoneTypePicked
        // writes its position in phoneTypes back. It is still registered in m_fields so showPageOf
        // can reach it.
        type->setObjectName(phoneTypeColumn(slot));
        type->addItems(phoneTypes);
        connect(type, &QComboBox::activated, this, [this, slot](int index) { phoneTypePicked(slot, index); });
        PhoneType[slot] = type;
        m_fields.insert(phoneTypeColumn(slot), type);
        grid->addWidget(type, slot, 1);
        grid->addWidget(new QLabel(QStringLiteral("Number")), slot, 2);
        auto *number = bound(new QLineEdit, phoneColumn(slot), 25);
        number->setMinimumWidth(number->fontMetrics().horizontalAdvance(QStringLiteral("000-000-0000 x00")));
        grid->addWidget(number, slot, 3);
    }
    grid->addWidget(new QLabel(QStringLiteral("Email Address")), 5, 0);
    // The email field spans the three remaining columns of its row.
    grid->addWidget(bound(new QLineEdit, QStringLiteral("EMAIL"), 100), 5, 1, 1, 3);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(6, 1);
    return page;
}

void TDFrmContacts::showPhoneTypes()
{
    Dataset &contacts = m_data.ContactsTable;
    // Without an active dataset and a current row, every box shows no selection.
    const bool hasRow = contacts.isActive() && contacts.hasCurrentRow();
    for (int slot = 0; slot < 5; ++slot) {
        const QVariant type = hasRow ? contacts.value(phoneTypeColumn(slot)) : QVariant();
        // A null, negative or too-large stored type clears the box. For example, 2 shows "Work"
        // and 7 shows nothing.
        const int index = type.isNull() ? -1 : type.toInt();
        PhoneType[slot]->setCurrentIndex(index >= 0 && index < phoneTypes.size() ? index : -1);
    }
}

void TDFrmContacts::phoneTypePicked(int slot, int type)
{
    Dataset &contacts = m_data.ContactsTable;
    // When the dataset is not editing, the pick is undone by re-reading the row, so the box never
    // drifts from the stored value.
    if (!contacts.isEditing()) {
        showPhoneTypes();
        return;
    }
    // Stores the picked position, or null for -1.
    runUserOperation([&] { contacts.setValue(phoneTypeColumn(slot), type < 0 ? QVariant() : QVariant(type)); });
}

void TDFrmContacts::showPageOf(const QString &column)
{
    // The field can take the focus only once its page is shown.
    QWidget *widget = m_fields.value(column.toUpper());
    for (int i = 0; widget && i < AdvOfficePager1->count(); ++i)
        if (AdvOfficePager1->widget(i)->isAncestorOf(widget)) {
            AdvOfficePager1->setCurrentIndex(i);
            widget->setFocus();
            break;
        }
}

void TDFrmContacts::EnableEditing()
{
    // Only the pages change state; the grid, navigator and letter tabs stay usable either way.
    for (int i = 0; i < AdvOfficePager1->count(); ++i)
        AdvOfficePager1->widget(i)->setEnabled(true);
    EditingLabel->setText(editingText);
}

void TDFrmContacts::DisableEditing()
{
    for (int i = 0; i < AdvOfficePager1->count(); ++i)
        AdvOfficePager1->widget(i)->setEnabled(false);
    EditingLabel->setText(notEditingText);
}

// Both spinner handlers delegate to TResourceBar's static steps over ResList.
void TDFrmContacts::JvSpinButton1TopClick()
{
    TResourceBar::previousResource(m_data.ResList);
}

void TDFrmContacts::JvSpinButton1BottomClick()
{
    TResourceBar::nextResource(m_data.ResList);
}

void TDFrmContacts::JvDBGrid1TitleClick(int section)
{
    Dataset &contacts = m_data.ContactsTable;
    // Only a column of the list names the order; a contact being typed is posted or cancelled first.
    if (section < 0 || section >= listColumns.size() || contacts.isEditing())
        return;
    // The dataset is closed before its SQL changes. The ORDER BY takes the clicked column's name,
    // so section 1 sorts by UPPER(FIRSTNAME).
    contacts.close();
    contacts.setSql(QStringLiteral("SELECT * FROM CONTACTS WHERE RESOURCEID= :RESOURCE ORDER BY UPPER(%1) ASC")
                        .arg(listColumns.at(section)));
    // Without a current resource, the RESOURCE parameter is not set here.
    if (m_data.ResList.isActive() && m_data.ResList.hasCurrentRow())
        contacts.setParam(kResource, m_data.ResList.value(kResourceId));
    // Reopening re-reads the resource's contacts in the new order.
    contacts.open();
}

void TDFrmContacts::AdvOfficePager2Change(int letterIndex)
{
    Dataset &contacts = m_data.ContactsTable;
    // Does nothing while the window is hidden, for an index outside A to Z, or with the dataset
    // closed.
    if (!window()->isVisible() || letterIndex < 0 || letterIndex >= 26 || !contacts.isActive())
        return;
    const QChar letter(QLatin1Char(char('A' + letterIndex)));
    // Fetches every batch before and after the loaded rows so the search sees all contacts. Each
    // loop stops when nothing more can be fetched or a fetch brings no rows.
    while (contacts.canFetchBefore() && contacts.fetchBefore() > 0) {
    }
    while (contacts.canFetchMore() && contacts.fetchMore() > 0) {
    }
    const int column = contacts.columnIndex(kLastName);
    // The first row, in the dataset's current order, whose LASTNAME starts with the letter in
    // either case becomes current. With no match, the current row stays where it was.
    for (int row = 0; row < contacts.rowCount(); ++row) {
        const QString name = contacts.valueAt(row, column).toString();
        if (name.startsWith(letter, Qt::CaseInsensitive)) {
            contacts.setCurrentRow(row);
            return;
        }
    }
}
