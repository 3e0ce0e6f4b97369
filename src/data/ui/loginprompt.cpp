/*
 * Builds the login dialog and runs one connection attempt for each Ok. A show requested by the
 * program centres the dialog and runs FormShow, which reloads the remembered user names, the local
 * or remote mode and the role from the settings. On Ok, connectDatabase closes the data module's
 * queries and reconnects its main attachment. It then refuses a connection whose role was not
 * granted or whose schema lacks upgrade steps. Only a connection that passes every check opens the
 * queries, remembers the user name and lets the main window show. setDataModule must come before
 * Ok, since accept throws without a data module.
 */
#include "loginprompt.h"

#include "app/brandart.h"
#include "core/applife.h"
#include "core/errors.h"
#include "core/interaction.h"
#include "core/settings.h"
#include "data/datalinker.h"
#include "data/login.h"
#include "data/ui/connectbox.h"
#include "data/upgradesteps.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The password box masks with "*".
class StarPasswordStyle : public QProxyStyle {
public:
    // Returning '*' for the password character hint replaces the style's own mask glyph; every
    // other hint goes to the base style.
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Runs fn when the scope ends, however it ends.
template <typename Fn> class Finally {
public:
    // The destructor also runs during exception unwinding; copying is deleted so fn runs exactly
    // once.
    explicit Finally(Fn fn) : m_fn(std::move(fn)) {}
    ~Finally() { m_fn(); }
    Finally(const Finally &) = delete;
    Finally &operator=(const Finally &) = delete;

private:
    Fn m_fn;
};

QLabel *labelFor(QWidget *control, const QString &text, QWidget *parent)
{
    // The buddy passes the label's mnemonic focus on to the control.
    auto *label = new QLabel(text, parent);
    label->setBuddy(control);
    return label;
}

} // namespace

TLogin::TLogin(QWidget *parent) : QDialog(parent), m_storage(keys::LoginForm)
{
    setObjectName(QStringLiteral("Login"));
    setWindowTitle(QStringLiteral("Login"));
    // Window-modal over the main window: the getting-started window, which has no owner, stays
    // usable while the login is up.
    setWindowModality(Qt::WindowModal);

    // Editable with NoInsert: a typed name is not added to the list, which FormShow fills from the
    // remembered names.
    UserName = new QComboBox(this);
    UserName->setObjectName(QStringLiteral("UserName"));
    UserName->setEditable(true);
    UserName->setInsertPolicy(QComboBox::NoInsert);
    UserName->setToolTip(QStringLiteral("Username for this database"));
    UserName->setEditText(login::defaultUserName);

    Password = new QLineEdit(this);
    Password->setObjectName(QStringLiteral("Password"));
    Password->setEchoMode(QLineEdit::Password);
    // The style is parented to the box so that it is deleted with it, because setStyle does not
    // take ownership.
    auto *starStyle = new StarPasswordStyle;
    starStyle->setParent(Password);
    Password->setStyle(starStyle);
    Password->setToolTip(QStringLiteral("Your password"));

    SQLRole = new QComboBox(this);
    SQLRole->setObjectName(QStringLiteral("SQLRole"));
    SQLRole->setEditable(true);
    SQLRole->setInsertPolicy(QComboBox::NoInsert);
    SQLRole->setToolTip(QStringLiteral("The SQL role you have been assigned"));

    Database = new QLineEdit(login::defaultDatabase, this);
    Database->setObjectName(QStringLiteral("Database"));
    Database->setToolTip(QStringLiteral(
        "Path of database to connect to - for remote server, the path is the still derived as a local path."));
    Database->setMinimumWidth(300);
    BrowseDatabase = new QToolButton(this);
    BrowseDatabase->setObjectName(QStringLiteral("BrowseDatabase"));
    BrowseDatabase->setText(QStringLiteral("..."));
    BrowseDatabase->setToolTip(Database->toolTip());
    connect(BrowseDatabase, &QToolButton::clicked, this, &TLogin::browseDatabase);

    ServerAddress = new QLineEdit(login::defaultAddress, this);
    ServerAddress->setObjectName(QStringLiteral("ServerAddress"));
    ServerAddress->setToolTip(QStringLiteral("IP Address of server, if using remote connection"));
    ServerAddress->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^(\\d{1,3})(\\.\\d{0,3}){0,3}$")), ServerAddress));

    rbLocal = new QRadioButton(QStringLiteral("Local"), this);
    rbLocal->setObjectName(QStringLiteral("rbLocal"));
    rbRemote = new QRadioButton(QStringLiteral("Remote"), this);
    rbRemote->setObjectName(QStringLiteral("rbRemote"));
    // The group makes the two buttons exclusive. They are hidden, and the rbLocalClick call
    // disables the address box until FormShow applies the stored mode.
    auto *modes = new QButtonGroup(this);
    modes->addButton(rbLocal);
    modes->addButton(rbRemote);
    rbLocal->setChecked(true);
    rbLocal->hide();
    rbRemote->hide();
    connect(rbLocal, &QRadioButton::clicked, this, &TLogin::rbLocalClick);
    connect(rbRemote, &QRadioButton::clicked, this, &TLogin::rbRemoteClick);
    rbLocalClick();

    OkButton = new QPushButton(QStringLiteral("Ok"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    HelpButton = new QPushButton(QStringLiteral("Help"), this);
    HelpButton->setObjectName(QStringLiteral("HelpButton"));
    // Without auto-default, Enter still goes to Ok while Help has focus.
    HelpButton->setAutoDefault(false);
    connect(OkButton, &QPushButton::clicked, this, &TLogin::accept);
    connect(CancelButton, &QPushButton::clicked, this, &TLogin::reject);
    connect(HelpButton, &QPushButton::clicked, this, &TLogin::showHelp);

    auto *databaseRow = new QHBoxLayout;
    databaseRow->setSpacing(2);
    databaseRow->addWidget(Database);
    databaseRow->addWidget(BrowseDatabase);
    auto *form = new QFormLayout;
    form->addRow(labelFor(UserName, QStringLiteral("Username"), this), UserName);
    form->addRow(labelFor(Password, QStringLiteral("Password"), this), Password);
    form->addRow(labelFor(SQLRole, QStringLiteral("SQL Role"), this), SQLRole);
    form->addRow(labelFor(Database, QStringLiteral("Database"), this), databaseRow);
    form->addRow(labelFor(ServerAddress, QStringLiteral("IP"), this), ServerAddress);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(HelpButton);
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // The dialog takes the layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The database path and the server address last used; restored before FormShow runs.
    m_storage.add(Database, "text", QStringLiteral("DatabasePath"));
    m_storage.add(ServerAddress, "text", QStringLiteral("ServerAddress"));
    m_storage.watch(this);
}

TLogin::~TLogin() = default;

void TLogin::showEvent(QShowEvent *event)
{
    // Only a show requested by the program, not one from the window system such as restoring a
    // minimised window, re-centres the dialog and reloads the fields.
    if (!event->spontaneous()) {
        brandart::centreOnScreen(*this);
        FormShow();
    }
    QDialog::showEvent(event);
}

void TLogin::FormShow()
{
    Settings settings;
    m_remembered = login::readRememberedUserNames();
    // clear() would also wipe the edit text, so the typed name is saved and put back after the
    // list is rebuilt.
    const QString typed = UserName->currentText();
    UserName->clear();
    for (const QString &name : std::as_const(m_remembered))
        if (!name.trimmed().isEmpty())
            UserName->addItem(name);
    UserName->setEditText(typed);

    // Remote wins when both are set; with neither set the login is local.
    if (settings.read(keys::logins::remote))
        rbRemote->setChecked(true);
    else
        rbLocal->setChecked(true);
    // The handlers are connected to clicked only, so one is called here to set the address box's
    // enabled state to match.
    remoteMode() ? rbRemoteClick() : rbLocalClick();

    const QStringList roles = login::loginRoles();
    SQLRole->clear();
    SQLRole->addItems(roles);
    SQLRole->setCurrentIndex(login::roleIndexToSelect(settings.read(keys::logins::role), int(roles.size())));
    // With no item selected the edit text is cleared, so no role is sent from earlier typing.
    if (SQLRole->currentIndex() < 0)
        SQLRole->setEditText(QString());

    // The password is the one field never restored, so the cursor starts there.
    Password->setFocus();
}

void TLogin::rbLocalClick()
{
    rbLocal->setChecked(true);
    ServerAddress->setEnabled(false); // a disabled box is skipped by Tab
}

void TLogin::rbRemoteClick()
{
    rbRemote->setChecked(true);
    ServerAddress->setEnabled(true);
}

bool TLogin::remoteMode() const
{
    return rbRemote->isChecked();
}

int TLogin::selectedRoleIndex() const
{
    // The index counts only while the edit text still equals that item's text; for example, item 2
    // "ADMIN" edited to "ADMINX" gives -1.
    const int index = SQLRole->currentIndex();
    return index >= 0 && SQLRole->itemText(index) == SQLRole->currentText() ? index : -1;
}

void TLogin::writeModeAndRole()
{
    Settings settings;
    // Both flags are stored, though FormShow reads only the remote one.
    settings.write(keys::logins::local, rbLocal->isChecked());
    settings.write(keys::logins::remote, rbRemote->isChecked());
    settings.write(keys::logins::role, selectedRoleIndex());
}

// Returns true only for a connected attachment that passed the grant and schema checks. On every
// refusal the user has been told, and the attachment has been disconnected.
bool TLogin::connectDatabase()
{
    db::Attachment &database = m_data->DocketDB();
    // Datasets hold transactions, which keep a connection from being detached.
    try {
        // An error while closing is dropped so that the disconnect still runs.
        m_data->CloseQueries();
    } catch (const std::exception &) {
    }
    login::disconnectQuietly(database);

    db::ConnectionParams params;
    params.database = login::connectionString(remoteMode(), ServerAddress->text(), Database->text());
    params.user = UserName->currentText();
    params.password = Password->text();
    params.role = SQLRole->currentText();

    if (m_connectWindow)
        m_connectWindow->showAndPaint();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool failed = false;
    try {
        database.connect(params);
    } catch (const std::exception &) {
        // On any failure the attachment is marked disconnected, and the user sees the fixed
        // connection error text rather than the exception's own.
        database.forceDisconnected();
        failed = true;
    }
    // Cursor and window go before the message, so that the message is not shown under them.
    QApplication::restoreOverrideCursor();
    if (m_connectWindow)
        m_connectWindow->hide();

    if (failed) {
        Interaction::current().message(windowTitle(), login::connectionErrorText, Interaction::Icon::Error,
                                       Interaction::Ok, Interaction::Ok);
        return false;
    }
    // A role the user does not hold would only show later, as tables he may not read.
    QString ungranted;
    try {
        ungranted = login::ungrantedRoleText(database);
    } catch (const db::Error &) {
        // Without the monitoring tables the server will still say no where a right is missing.
    }
    if (!ungranted.isEmpty()) {
        login::disconnectQuietly(database);
        Interaction::current().message(windowTitle(), ungranted, Interaction::Icon::Error, Interaction::Ok,
                                       Interaction::Ok);
        return false;
    }
    // A database older than the program would fail later, on columns it does not have.
    QStringList missingSteps;
    try {
        missingSteps = schema::missingUpgradeSteps(database);
    } catch (const db::Error &) {
        // A user without a role may not read the step list; the data itself is checked by the server.
    }
    if (!missingSteps.isEmpty()) {
        login::disconnectQuietly(database);
        Interaction::current().message(windowTitle(), schema::missingUpgradeStepsText(Database->text(), missingSteps),
                                       Interaction::Icon::Error, Interaction::Ok, Interaction::Ok);
        return false;
    }
    // The result comes from the attachment itself after all checks passed.
    return database.isConnected();
}

void TLogin::accept()
{
    // Mode and role are saved however accept leaves: success, a failed attempt or the exception
    // below.
    Finally writeKeys([this] { writeModeAndRole(); });
    if (!m_data)
        throw AppError(QStringLiteral("The login has no data module."));
    if (!connectDatabase())
        return; // stays open with everything typed
    m_data->ConnectQueries();

    // The list is written only when remembering this name changed it.
    const QStringList names = login::rememberUserName(m_remembered, UserName->currentText());
    if (names != m_remembered) {
        login::writeRememberedUserNames(names);
        m_remembered = names;
    }
    // Set before QDialog::accept so the flag is in place when the dialog's result is handled.
    AppLife::setShowMainWindow(true);
    QDialog::accept();
}

void TLogin::reject()
{
    writeModeAndRole();
    // Cancel before any main window was shown ends the application; later it only closes the
    // dialog.
    if (!AppLife::mainWindowShown())
        AppLife::terminate();
    QDialog::reject();
}

void TLogin::Reconnect()
{
    db::Attachment &database = m_data->DocketDB();
    // The parameters are taken before DisconnectAll so that Cancel can reconnect with them; on Ok,
    // accept has already made the new connection.
    const db::ConnectionParams previous = database.params();
    m_data->DisconnectAll();
    if (exec() == QDialog::Accepted)
        return;
    database.connect(previous);
    m_data->ConnectQueries();
}

void TLogin::browseDatabase()
{
    // The file dialog starts in the folder of the path typed so far; an empty result leaves the
    // box unchanged.
    const QString chosen =
        Interaction::current().openFileName(QStringLiteral("Database"), QFileInfo(Database->text()).absolutePath(),
                                            QStringLiteral("Quillbrook Database (*.fdb);;All Files (*.*)"));
    if (!chosen.isEmpty())
        Database->setText(chosen);
}

void TLogin::showHelp()
{
    // Help does nothing until a help window was set; raise and activateWindow bring an already
    // open one to the front.
    if (!m_helpWindow)
        return;
    m_helpWindow->show();
    m_helpWindow->raise();
    m_helpWindow->activateWindow();
}
