/*
 * Builds the administration dialog with three tabs: backups and restores, server users, and roles
 * with their table permissions. It connects through a TAdminServer as SYSDBA when it opens and
 * drops that connection when it closes. Every action a widget triggers runs through guarded, so a
 * server error is shown to the user instead of leaving the Qt slot. Each tab's data is loaded from
 * TAdminSecurity whenever the tab is shown. The user and role tabs each switch a QStackedWidget
 * between a combo box for browsing and a line edit for entering a new name. On the role tab, drag
 * and drop between a user list, a role tree and a revoke area grants and revokes roles.
 */
#include "backuprestore.h"

#include "app/exceptionhandler.h"
#include "core/errors.h"
#include "core/interaction.h"
#include "data/datalinker.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Drags from the user list carry the user's name as UTF-8 under this format. Drags from the role
// tree carry an empty payload under nodeMime, and the drop target takes the dragged node from the
// tree's current item.
const QString userMime = QStringLiteral("application/x-brindlemark-admin-user");
const QString nodeMime = QStringLiteral("application/x-brindlemark-admin-node");
// Kept in the order of the grid's permission columns: column c gets gridLegend[c - 1] as its
// tooltip, so column 1 shows Select. The legend label under the grid reads the same list.
const QStringList gridLegend = {QStringLiteral("Select"), QStringLiteral("Insert"), QStringLiteral("Delete"),
                                QStringLiteral("Update"), QStringLiteral("Execute")};

QPushButton *button(const QString &caption, const QString &hint, const QString &name)
{
    auto *b = new QPushButton(caption);
    b->setObjectName(name);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

QPlainTextEdit *logBox(const QString &name)
{
    auto *log = new QPlainTextEdit;
    log->setObjectName(name);
    log->setReadOnly(true);
    return log;
}

// Appends a line and keeps the newest line in view while the work goes on. (The edit's own
// following of its end stops once lines come faster than it lays them out.)
void appendLine(QPlainTextEdit *log, const QString &line)
{
    log->appendPlainText(line);
    log->verticalScrollBar()->setValue(log->verticalScrollBar()->maximum());
}

// Caps the number of characters that can be typed; password boxes also hide what is typed.
QLineEdit *nameBox(int maxLength, bool password = false)
{
    auto *edit = new QLineEdit;
    edit->setMaxLength(maxLength);
    if (password)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Drag and drop

TAdminUserList::TAdminUserList(QWidget *parent) : QListWidget(parent)
{
    setDragEnabled(true);
    // The list is only a drag source, so drops onto it are refused.
    setDragDropMode(QAbstractItemView::DragOnly);
}

QStringList TAdminUserList::mimeTypes() const
{
    return {userMime};
}

QMimeData *TAdminUserList::mimeData(const QList<QListWidgetItem *> &items) const
{
    // Only the first selected item travels. With no items the data has no userMime format, so
    // every drop target here ignores it.
    auto *data = new QMimeData;
    if (!items.isEmpty())
        data->setData(userMime, items.first()->text().toUtf8());
    return data;
}

TAdminRoleTree::TAdminRoleTree(QWidget *parent) : QTreeWidget(parent)
{
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setHeaderHidden(true);
}

QStringList TAdminRoleTree::mimeTypes() const
{
    return {nodeMime};
}

QMimeData *TAdminRoleTree::mimeData(const QList<QTreeWidgetItem *> &items) const
{
    auto *data = new QMimeData;
    // The tree's drags need a format only so that TAdminRevokeArea can recognise them.
    data->setData(nodeMime, QByteArray());
    Q_UNUSED(items);
    return data;
}

void TAdminRoleTree::dragEnterEvent(QDragEnterEvent *event)
{
    // Drags are accepted only when they start in a TAdminUserList, so nodes dragged inside the
    // tree itself are refused and the tree cannot be rearranged.
    if (event->mimeData()->hasFormat(userMime) && qobject_cast<TAdminUserList *>(event->source()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TAdminRoleTree::dragMoveEvent(QDragMoveEvent *event)
{
    // Accepted only over an item: dropping on empty space below the nodes would name no role.
    if (event->mimeData()->hasFormat(userMime) && itemAt(event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TAdminRoleTree::dropEvent(QDropEvent *event)
{
    // The item under the cursor may be a role node or a user node; grantRoleByDrop resolves either
    // one to the role.
    QTreeWidgetItem *target = itemAt(event->position().toPoint());
    if (!event->mimeData()->hasFormat(userMime) || !target) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit userDropped(QString::fromUtf8(event->mimeData()->data(userMime)), target);
}

TAdminRevokeArea::TAdminRevokeArea(TAdminRoleTree *tree, QWidget *parent)
    : QLabel(QStringLiteral("Drop Here From\nTree to Revoke"), parent), m_tree(tree)
{
    setAcceptDrops(true);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
    setMinimumHeight(48);
}

void TAdminRevokeArea::dragEnterEvent(QDragEnterEvent *event)
{
    // Only drags that start in the tree this area was built for are accepted.
    if (event->mimeData()->hasFormat(nodeMime) && event->source() == m_tree)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TAdminRevokeArea::dropEvent(QDropEvent *event)
{
    // The payload is empty, so the tree's current item stands for the node being dragged, and no
    // drop happens without one.
    if (!event->mimeData()->hasFormat(nodeMime) || event->source() != m_tree || !m_tree->currentItem()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit nodeDropped(m_tree->currentItem());
}

// ---------------------------------------------------------------------------------------------
// The dialog

TAdminPanel::TAdminPanel(TDataAcc &data, QWidget *parent)
    : QDialog(parent), m_data(data), m_server(data), m_backup(m_server, data),
      m_security(m_server, [this](const QString &line) { appendLine(UserLog, line); })
{
    setObjectName(QStringLiteral("AdminPanel"));
    setWindowTitle(title);
    Tabs = new QTabWidget;
    Tabs->addTab(buildBackupTab(), QStringLiteral("Backup/Restore"));
    Tabs->addTab(buildUserTab(), QStringLiteral("User Management"));
    Tabs->addTab(buildRoleTab(), QStringLiteral("Role Info"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Tabs);
    // A tab change may load data from the server, so it is guarded; tabShown also records the
    // index.
    connect(Tabs, &QTabWidget::currentChanged, this, [this](int index) { guarded([&] { tabShown(index); }); });
    // BackupLog is the context object, so this connection ends when the log widget is destroyed.
    connect(&m_backup, &TBackupRestore::logLine, BackupLog,
            [this](const QString &line) { appendLine(BackupLog, line); });
    // The range is reset on every report, so backup and restore can count in any unit. It starts
    // at 0..1000 with no value.
    connect(&m_backup, &TBackupRestore::progress, this, [this](int value, int maximum) {
        Progress->setRange(0, maximum);
        Progress->setValue(value);
    });
    resize(720, 560);
}

TAdminPanel::~TAdminPanel() = default;

// Qt slots must not let exceptions escape into the event loop. showCurrentException reads the
// exception being handled, so it has to be called inside the catch.
void TAdminPanel::guarded(const std::function<void()> &action)
{
    try {
        action();
    } catch (...) {
        QBExceptionHandler::showCurrentException();
    }
}

QWidget *TAdminPanel::buildBackupTab()
{
    auto *page = new QWidget;
    BackupButton = button(QStringLiteral("Backup Database"), {}, QStringLiteral("BackupButton"));
    RestoreButton = button(QStringLiteral("Restore Database"), {}, QStringLiteral("RestoreButton"));
    BackupLog = logBox(QStringLiteral("BackupLog"));
    Progress = new QProgressBar;
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setRange(0, 1000);
    Progress->setValue(0);
    Progress->setTextVisible(false);
    LastVerified = new QLabel;
    LastVerified->setObjectName(QStringLiteral("LastVerified"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BackupButton);
    buttons->addWidget(RestoreButton);
    buttons->addStretch();
    buttons->addWidget(LastVerified);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(buttons);
    layout->addWidget(BackupLog, 1);
    layout->addWidget(Progress);
    connect(BackupButton, &QPushButton::clicked, this, [this] { guarded([this] { backupDatabase(); }); });
    connect(RestoreButton, &QPushButton::clicked, this, [this] { guarded([this] { restoreDatabase(); }); });
    // Needs LastVerified, which is created just above.
    showLastVerified();
    return page;
}

QWidget *TAdminPanel::buildUserTab()
{
    auto *page = new QWidget;
    UserList = new QComboBox;
    UserList->setObjectName(QStringLiteral("UserList"));
    // User names are limited to 31 characters, while passwords and the optional names are limited
    // to 32.
    UserNameEdit = nameBox(31);
    UserNameEdit->setObjectName(QStringLiteral("UserNameEdit"));
    // Page 0 is the list of existing users and page 1 the edit for a new name; enteringUser tells
    // which one is showing.
    UserNameStack = new QStackedWidget;
    UserNameStack->addWidget(UserList);
    UserNameStack->addWidget(UserNameEdit);
    Password = nameBox(32, true);
    Password->setObjectName(QStringLiteral("Password"));
    ConfirmPassword = nameBox(32, true);
    ConfirmPassword->setObjectName(QStringLiteral("ConfirmPassword"));
    SQLRole = new QComboBox;
    SQLRole->setObjectName(QStringLiteral("SQLRole"));
    SQLRole->setToolTip(QStringLiteral("The SQL role you have been assigned"));
    // Enabled only while a new user is entered, since the role is used only when a user is added.
    SQLRole->setEnabled(false);
    FirstName = nameBox(32);
    MiddleName = nameBox(32);
    LastName = nameBox(32);

    auto *form = new QFormLayout;
    // setBuddy makes the label's & shortcut move focus into the field.
    const auto row = [form](const QString &caption, QWidget *field) {
        auto *label = new QLabel(caption);
        label->setBuddy(field);
        form->addRow(label, field);
    };
    row(QStringLiteral("&User Name:"), UserNameStack);
    row(QStringLiteral("&Password:"), Password);
    row(QStringLiteral("C&onfirm Password:"), ConfirmPassword);
    row(QStringLiteral("SQL Role:"), SQLRole);
    auto *optional = new QGroupBox(QStringLiteral(" Optional Information "));
    auto *names = new QFormLayout(optional);
    for (auto [caption, field] :
         {std::pair{QStringLiteral("&First Name:"), FirstName}, std::pair{QStringLiteral("&Middle Name:"), MiddleName},
          std::pair{QStringLiteral("&Last Name:"), LastName}}) {
        auto *label = new QLabel(caption);
        label->setBuddy(field);
        names->addRow(label, field);
    }

    UserNew = button(QStringLiteral("&New"), QStringLiteral("Create a new user"), QStringLiteral("UserNew"));
    UserApply =
        button(QStringLiteral("&Apply"), QStringLiteral("Apply changes to  this user"), QStringLiteral("UserApply"));
    UserDelete = button(QStringLiteral("&Delete"), QStringLiteral("Delete this user"), QStringLiteral("UserDelete"));
    UserCancel = button(QStringLiteral("&Cancel"), QStringLiteral("Cancel changes"), QStringLiteral("UserCancel"));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {UserNew, UserApply, UserDelete, UserCancel})
        buttons->addWidget(b);
    buttons->addStretch();
    UserLog = logBox(QStringLiteral("UserLog"));

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(optional);
    layout->addLayout(buttons);
    layout->addWidget(UserLog, 1);

    // activated fires only on a user's choice, not on setCurrentIndex, so loadUserTab calls
    // chooseUser itself.
    connect(UserList, &QComboBox::activated, this, [this] { guarded([this] { chooseUser(); }); });
    connect(UserNew, &QPushButton::clicked, this, [this] { guarded([this] { newUser(); }); });
    connect(UserApply, &QPushButton::clicked, this, [this] { guarded([this] { applyUser(); }); });
    connect(UserDelete, &QPushButton::clicked, this, [this] { guarded([this] { deleteUser(); }); });
    connect(UserCancel, &QPushButton::clicked, this, [this] { guarded([this] { cancelUser(); }); });
    // textEdited fires only for typing, so the clear() calls in chooseUser and newUser do not
    // enable Apply.
    for (QLineEdit *edit : {UserNameEdit, FirstName, MiddleName, LastName, Password, ConfirmPassword})
        connect(edit, &QLineEdit::textEdited, this, [this] { userEdited(); });
    // The server keeps user names in upper case.
    connect(UserNameEdit, &QLineEdit::textEdited, this, [this](const QString &text) {
        // setText moves the cursor to the end; restoring it lets the user keep typing in the
        // middle of the name.
        const int at = UserNameEdit->cursorPosition();
        UserNameEdit->setText(text.toUpper());
        UserNameEdit->setCursorPosition(at);
    });
    // The list is still empty here, so Delete starts disabled.
    setUserButtons(true);
    return page;
}

QWidget *TAdminPanel::buildRoleTab()
{
    auto *page = new QWidget;
    RoleUserList = new TAdminUserList;
    RoleUserList->setObjectName(QStringLiteral("RoleUserList"));
    RoleTree = new TAdminRoleTree;
    RoleTree->setObjectName(QStringLiteral("RoleTree"));
    RevokeArea = new TAdminRevokeArea(RoleTree);
    RevokeArea->setObjectName(QStringLiteral("RevokeArea"));

    RoleList = new QComboBox;
    RoleList->setObjectName(QStringLiteral("RoleList"));
    RoleList->setToolTip(QStringLiteral("The role name"));
    RoleNameEdit = nameBox(31);
    RoleNameEdit->setObjectName(QStringLiteral("RoleNameEdit"));
    RoleNameStack = new QStackedWidget;
    RoleNameStack->addWidget(RoleList);
    RoleNameStack->addWidget(RoleNameEdit);
    RoleNameStack->setMaximumHeight(RoleList->sizeHint().height());
    RoleNew = button(QStringLiteral("&New"), QStringLiteral("Create a new role"), QStringLiteral("RoleNew"));
    RoleCancel = button(QStringLiteral("&Cancel"), {}, QStringLiteral("RoleCancel"));
    RoleDelete = button(QStringLiteral("&Delete"), QStringLiteral("Delete this role"), QStringLiteral("RoleDelete"));
    RoleApply = button(QStringLiteral("&Apply"), {}, QStringLiteral("RoleApply"));
    RoleEdit = button(QStringLiteral("&Edit Permissions"), {}, QStringLiteral("RoleEdit"));

    // Row r shows protectedObjects()[r], and columns 1..Permissions::columns hold that object's
    // permission check boxes.
    Grid = new QTableWidget(int(protectedObjects().size()), 1 + Permissions::columns);
    Grid->setObjectName(QStringLiteral("Grid"));
    QStringList headers{QStringLiteral("Table Name")};
    for (QChar c : Permissions::headers)
        headers << QString(c);
    Grid->setHorizontalHeaderLabels(headers);
    Grid->verticalHeader()->setVisible(false);
    // Cells are never edited as text. Check boxes can be toggled only once setGridEditable adds
    // ItemIsUserCheckable.
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionMode(QAbstractItemView::NoSelection);
    Grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c <= Permissions::columns; ++c) {
        Grid->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Fixed);
        Grid->setColumnWidth(c, 32);
        Grid->horizontalHeaderItem(c)->setToolTip(gridLegend[c - 1]);
    }
    for (int r = 0; r < Grid->rowCount(); ++r) {
        auto *name = new QTableWidgetItem(protectedObjects()[r].displayName);
        // Name cells are enabled but neither selectable nor checkable.
        name->setFlags(Qt::ItemIsEnabled);
        Grid->setItem(r, 0, name);
        for (int c = 1; c <= Permissions::columns; ++c) {
            auto *box = new QTableWidgetItem;
            box->setFlags(Qt::ItemIsEnabled);
            // Setting a check state makes the box appear, but without ItemIsUserCheckable a click
            // does not toggle it.
            box->setCheckState(Qt::Unchecked);
            Grid->setItem(r, c, box);
        }
    }
    auto *legend = new QLabel(QStringLiteral("S = %1, I = %2, D = %3, U = %4, X = %5")
                                  .arg(gridLegend[0], gridLegend[1], gridLegend[2], gridLegend[3], gridLegend[4]));

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("User List")));
    left->addWidget(RoleUserList, 1);
    left->addWidget(new QLabel(QStringLiteral("User/Role Tree")));
    left->addWidget(RoleTree, 2);
    left->addWidget(RevokeArea);

    auto *management = new QGroupBox(QStringLiteral("Role Management"));
    auto *right = new QVBoxLayout(management);
    right->addWidget(RoleNameStack);
    auto *buttons = new QGridLayout;
    buttons->addWidget(RoleNew, 0, 0);
    buttons->addWidget(RoleCancel, 0, 1);
    buttons->addWidget(RoleDelete, 0, 2);
    buttons->addWidget(RoleApply, 1, 0);
    buttons->addWidget(RoleEdit, 1, 1, 1, 2);
    right->addLayout(buttons);
    right->addWidget(Grid, 1);
    right->addWidget(legend);

    auto *layout = new QHBoxLayout(page);
    layout->addLayout(left, 2);
    layout->addWidget(management, 3);

    connect(RoleList, &QComboBox::activated, this, [this] { guarded([this] { chooseRole(); }); });
    connect(RoleNew, &QPushButton::clicked, this, [this] { guarded([this] { newRole(); }); });
    connect(RoleCancel, &QPushButton::clicked, this, [this] { guarded([this] { cancelRole(); }); });
    connect(RoleDelete, &QPushButton::clicked, this, [this] { guarded([this] { deleteRole(); }); });
    connect(RoleApply, &QPushButton::clicked, this, [this] { guarded([this] { applyRole(); }); });
    connect(RoleEdit, &QPushButton::clicked, this, [this] { guarded([this] { editPermissions(); }); });
    // itemChanged also fires for the setCheckState calls in fillGrid; m_filling keeps those from
    // enabling Apply.
    connect(Grid, &QTableWidget::itemChanged, this, [this] {
        if (m_gridEditable && !m_filling)
            RoleApply->setEnabled(true);
    });
    // Any click while the grid is editable enables Apply, even a click on a table name.
    connect(Grid, &QTableWidget::cellClicked, this, [this] {
        if (m_gridEditable)
            RoleApply->setEnabled(true);
    });
    connect(RoleTree, &TAdminRoleTree::userDropped, this,
            [this](const QString &user, QTreeWidgetItem *target) { guarded([&] { grantRoleByDrop(user, target); }); });
    connect(RevokeArea, &TAdminRevokeArea::nodeDropped, this,
            [this](QTreeWidgetItem *node) { guarded([&] { revokeRoleByDrop(node); }); });
    setRoleBrowsing();
    return page;
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

bool TAdminPanel::connectAndShow()
{
    // A cancelled password question gives false and nothing is shown. A refused login throws to
    // the caller of Open, which is not guarded.
    if (!m_server.open())
        return false;
    // Signals are blocked so that setting the index does not load the tab before the dialog is
    // shown. tabShown is then called once explicitly, which also covers an index that did not
    // change and so would emit nothing.
    Tabs->blockSignals(true);
    Tabs->setCurrentIndex(m_lastTab);
    Tabs->blockSignals(false);
    showLastVerified();
    show();
    tabShown(m_lastTab);
    return true;
}

void TAdminPanel::Open()
{
    if (!connectAndShow())
        return;
    exec();
}

void TAdminPanel::done(int result)
{
    // Recorded so the next Open returns to the same tab, and the connection is dropped on accept
    // or reject alike.
    m_lastTab = Tabs->currentIndex();
    m_server.close();
    QDialog::done(result);
}

void TAdminPanel::closeEvent(QCloseEvent *event)
{
    // Closing the window also drops the connection and keeps the tab.
    m_lastTab = Tabs->currentIndex();
    m_server.close();
    QDialog::closeEvent(event);
}

void TAdminPanel::tabShown(int index)
{
    m_lastTab = index;
    // The backup tab loads nothing. Loading needs the connection, so a tab change while
    // disconnected only records the index.
    if (!m_server.isConnected())
        return;
    if (index == 1)
        loadUserTab();
    else if (index == 2)
        loadRoleTab();
}

// ---------------------------------------------------------------------------------------------
// "Backup/Restore"

void TAdminPanel::showLastVerified()
{
    const QDate date = TBackupRestore::lastVerified();
    // A null date from lastVerified shows as "none"; any other date is shown in the locale's short
    // format.
    LastVerified->setText(
        QStringLiteral("Last verified backup: %1")
            .arg(date.isNull() ? QStringLiteral("none") : QLocale().toString(date, QLocale::ShortFormat)));
}

void TAdminPanel::backupDatabase()
{
    // An empty archive path ends the action without verifying.
    const QString archive = m_backup.backup();
    if (archive.isEmpty())
        return;
    // A backup is only trusted once it has been restored somewhere and found complete.
    m_backup.verify(archive);
    // Refreshed so the label shows whatever date verify left behind.
    showLastVerified();
}

void TAdminPanel::restoreDatabase()
{
    m_backup.restore();
}

// ---------------------------------------------------------------------------------------------
// "User Management"

bool TAdminPanel::enteringUser() const
{
    return UserNameStack->currentWidget() == UserNameEdit;
}

void TAdminPanel::setUserButtons(bool browsing)
{
    // Apply always starts disabled and is enabled by userEdited. Delete needs browsing, a
    // non-empty list and a current user that is not SYSDBA. Cancel works only while a new user is
    // entered.
    UserNew->setEnabled(browsing);
    UserApply->setEnabled(false);
    UserDelete->setEnabled(browsing && UserList->count() > 0 && !TAdminSecurity::isSysdba(UserList->currentText()));
    UserCancel->setEnabled(!browsing);
}

void TAdminPanel::loadUserTab()
{
    // The current name is remembered so that a reload selects the same user again, falling back to
    // the first one when that user is gone.
    const QString current = UserList->currentText();
    const QStringList users = m_security.userNames();
    UserList->clear();
    UserList->addItems(users);
    const int at = UserList->findText(current);
    UserList->setCurrentIndex(at >= 0 ? at : 0);
    const QStringList roles = m_security.roles();
    SQLRole->clear();
    SQLRole->addItems(roles);
    // An empty role list leaves no role selected.
    SQLRole->setCurrentIndex(roles.isEmpty() ? -1 : 0);
    const bool any = !users.isEmpty();
    for (QWidget *w :
         std::initializer_list<QWidget *>{UserList, Password, ConfirmPassword, FirstName, MiddleName, LastName})
        w->setEnabled(any);
    // The programmatic selection above does not emit activated, so the fields are filled here.
    chooseUser();
}

void TAdminPanel::chooseUser()
{
    // While a new name is entered the list is hidden, and its selection must not overwrite the
    // form.
    if (enteringUser())
        return;
    const QString name = UserList->currentText();
    // An empty name gives a blank user and avoids asking the server.
    const db::ServerUser u = name.isEmpty() ? db::ServerUser{} : m_security.user(name);
    FirstName->setText(u.firstName);
    MiddleName->setText(u.middleName);
    LastName->setText(u.lastName);
    Password->clear();
    ConfirmPassword->clear();
    setUserButtons(true);
}

void TAdminPanel::userEdited()
{
    const QObject *from = sender();
    // Password enables Apply only with a non-blank text, so typing only spaces does not enable it.
    // Confirm Password needs a user name and both password fields. Any other field enables Apply
    // on every edit.
    if (from == Password) {
        if (!Password->text().trimmed().isEmpty())
            UserApply->setEnabled(true);
    } else if (from == ConfirmPassword) {
        const QString user = enteringUser() ? UserNameEdit->text() : UserList->currentText();
        if (!user.isEmpty() && !Password->text().isEmpty() && !ConfirmPassword->text().isEmpty())
            UserApply->setEnabled(true);
    } else {
        UserApply->setEnabled(true);
    }
}

void TAdminPanel::newUser()
{
    UserNameEdit->clear();
    UserNameStack->setCurrentWidget(UserNameEdit);
    for (QLineEdit *edit : {Password, ConfirmPassword, FirstName, MiddleName, LastName}) {
        edit->clear();
        // Re-enabled because loadUserTab disables them when there are no users, and a first user
        // must still be entered.
        edit->setEnabled(true);
    }
    setUserButtons(false);
    SQLRole->setEnabled(true);
    UserNameEdit->setFocus();
}

void TAdminPanel::resetUserForm()
{
    // Back to browsing. loadUserTab reloads the list, refills the form through chooseUser and
    // resets the buttons.
    UserNameStack->setCurrentWidget(UserList);
    Password->clear();
    ConfirmPassword->clear();
    SQLRole->setEnabled(false);
    UserList->setFocus();
    loadUserTab();
}

void TAdminPanel::cancelUser()
{
    resetUserForm();
}

void TAdminPanel::applyUser()
{
    // Only a typed name is trimmed; names from the list are taken as the server gave them.
    db::ServerUser u{enteringUser() ? UserNameEdit->text().trimmed() : UserList->currentText(), FirstName->text(),
                     MiddleName->text(), LastName->text()};
    const QString password = Password->text(), confirmation = ConfirmPassword->text();
    // Typing mistakes keep the form as it is; what the server refuses resets it.
    if (password != confirmation)
        throw AppError(TAdminSecurity::passwordsDiffer);
    if (enteringUser()) {
        // An empty name throws before checkedNewName, leaving the form as it is.
        if (u.name.isEmpty())
            throw AppError(TAdminSecurity::noUserName);
        u.name = TAdminSecurity::checkedNewName(u.name, QStringLiteral("user"));
        // Each server call resets the form on failure and rethrows, so guarded still shows the
        // server's message.
        try {
            m_security.addUser(u, password, confirmation, SQLRole->currentText());
        } catch (...) {
            resetUserForm();
            throw;
        }
    } else if (TAdminSecurity::isSysdba(u.name)) {
        // Cancelling the question returns with the form unchanged.
        if (!Interaction::current().confirmOkCancel(sysdbaQuestion))
            return;
        try {
            changeSysdbaPassword(u, password);
        } catch (...) {
            resetUserForm();
            throw;
        }
    } else {
        try {
            m_security.modifyUser(u, password, confirmation);
        } catch (...) {
            resetUserForm();
            throw;
        }
    }
    resetUserForm();
}

void TAdminPanel::changeSysdbaPassword(const db::ServerUser &user, const QString &password)
{
    if (!m_security.modifyUser(user, password, password))
        return; // the names only: every connection stays as it is
    // The password is stored first because reconnect logs in with the password held.
    m_server.setPassword(password);
    m_server.reconnect();
    db::Attachment &main = m_data.DocketDB();
    // The main connection is reopened only when it logs in as SYSDBA; connections of other users
    // keep working.
    if (!TAdminSecurity::isSysdba(main.params().user))
        return;
    db::ConnectionParams params = main.params();
    params.password = password;
    // Every connection is dropped before the main one logs in again, and the queries are attached
    // again afterwards.
    m_data.DisconnectAll();
    try {
        main.connect(params);
        m_data.ConnectQueries();
    } catch (const std::exception &) {
        // The main connection stays closed; the next command asks for a new login.
        main.forceDisconnected();
    }
}

void TAdminPanel::deleteUser()
{
    // Returns while Delete is disabled, so the SYSDBA and empty-list rules of setUserButtons apply
    // to any caller.
    if (!UserDelete->isEnabled())
        return;
    const QString name = UserList->currentText();
    if (!Interaction::current().confirmOkCancel(QStringLiteral("Confirm user %1 deletion").arg(name)))
        return;
    try {
        m_security.deleteUser(name);
    } catch (...) {
        loadUserTab();
        throw;
    }
    // loadUserTab reselects the current text, so after a deletion the first user in the list is
    // shown.
    UserList->setCurrentIndex(0);
    loadUserTab();
}

// ---------------------------------------------------------------------------------------------
// "Role Info"

bool TAdminPanel::enteringRole() const
{
    return RoleNameStack->currentWidget() == RoleNameEdit;
}

// Builds two levels: roles at the top and their members below. roleMembers is asked once for all
// roles, and a role missing from its map gets no children.
void TAdminPanel::buildRoleTree()
{
    RoleTree->clear();
    const QStringList roles = m_security.roles();
    const QMap<QString, QStringList> members = m_security.roleMembers(roles);
    for (const QString &role : roles) {
        auto *node = new QTreeWidgetItem(RoleTree, {role});
        for (const QString &user : members.value(role))
            new QTreeWidgetItem(node, {user});
    }
}

void TAdminPanel::reloadRoleList(const QString &select)
{
    RoleList->clear();
    RoleList->addItems(m_security.roles());
    const int at = RoleList->findText(select);
    // Selects the name given when it is listed. Otherwise it selects the first role, or nothing
    // when the list is empty.
    RoleList->setCurrentIndex(at >= 0 ? at : (RoleList->count() > 0 ? 0 : -1));
}

void TAdminPanel::loadRoleTab()
{
    RoleUserList->clear();
    RoleUserList->addItems(m_security.userNames());
    buildRoleTree();
    // The list page must be showing before reloadRoleList and chooseRole, which read it.
    RoleNameStack->setCurrentWidget(RoleList);
    reloadRoleList(QString());
    setRoleBrowsing();
    chooseRole();
}

void TAdminPanel::fillGrid(const Permissions &permissions)
{
    // Raised around the loop so the itemChanged signals from setCheckState do not enable Apply.
    m_filling = true;
    for (int r = 0; r < Grid->rowCount(); ++r) {
        for (int c = 0; c < Permissions::columns; ++c)
            Grid->item(r, c + 1)->setCheckState(permissions.at(r, c) ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
}

Permissions TAdminPanel::gridPermissions() const
{
    // Grid column c + 1 becomes permission column c of row r, the reverse of fillGrid.
    Permissions p;
    for (int r = 0; r < Grid->rowCount(); ++r) {
        for (int c = 0; c < Permissions::columns; ++c)
            p.set(r, c, Grid->item(r, c + 1)->checkState() == Qt::Checked);
    }
    return p;
}

void TAdminPanel::setGridEditable(bool editable)
{
    m_gridEditable = editable;
    // Only the permission columns change flags; the name column stays non-checkable.
    const Qt::ItemFlags flags = editable ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::ItemIsEnabled;
    for (int r = 0; r < Grid->rowCount(); ++r) {
        for (int c = 1; c <= Permissions::columns; ++c)
            Grid->item(r, c)->setFlags(flags);
    }
}

void TAdminPanel::setRoleBrowsing()
{
    setGridEditable(false);
    RoleList->setEnabled(true);
    RoleApply->setEnabled(false);
    RoleEdit->setEnabled(true);
    RoleDelete->setEnabled(true);
    RoleNew->setEnabled(true);
}

void TAdminPanel::chooseRole()
{
    const QString role = RoleList->currentText();
    // With no role selected the grid shows a default-constructed Permissions.
    fillGrid(role.isEmpty() ? Permissions() : m_security.permissions(role));
}

void TAdminPanel::newRole()
{
    RoleNameEdit->clear();
    RoleNameStack->setCurrentWidget(RoleNameEdit);
    RoleNameEdit->setFocus();
    // The defaults are shown read-only, and Apply grants them together with the new role.
    setGridEditable(false);
    fillGrid(Permissions::newRoleDefaults());
    RoleEdit->setEnabled(false);
    RoleDelete->setEnabled(false);
    RoleApply->setEnabled(true);
}

void TAdminPanel::editPermissions()
{
    // Does nothing when no role is selected.
    if (RoleList->currentText().isEmpty())
        return;
    setGridEditable(true);
    // The role list is locked so that the role whose marks are being edited cannot change under
    // the grid.
    RoleList->setEnabled(false);
    RoleApply->setEnabled(true);
    RoleNew->setEnabled(false);
    RoleDelete->setEnabled(false);
}

void TAdminPanel::applyRole()
{
    if (enteringRole()) {
        // The name is checked and the marks are read before the server is called.
        const QString name = TAdminSecurity::checkedNewName(RoleNameEdit->text(), QStringLiteral("role"));
        const Permissions marks = gridPermissions();
        try {
            m_security.createRole(name);
        } catch (...) {
            // When creation fails the form returns to the list and to browsing, and the error is
            // rethrown to be shown.
            RoleNameStack->setCurrentWidget(RoleList);
            reloadRoleList(QString());
            setRoleBrowsing();
            throw;
        }
        RoleNameStack->setCurrentWidget(RoleList);
        // The node is added to the tree by hand instead of rebuilding the whole tree.
        new QTreeWidgetItem(RoleTree, {name});
        RoleNameEdit->clear();
        // The new role is the one shown: the grid keeps its marks, which it is granted.
        reloadRoleList(name);
        setRoleBrowsing();
        m_security.grantPermissions(name, marks);
        return;
    }
    // Apply while browsing does nothing.
    if (!m_gridEditable)
        return;
    const QString role = RoleList->currentText();
    // Every permission of the role is revoked first, so the grant below leaves exactly the marked
    // boxes.
    m_security.revokePermissions(role);
    setGridEditable(false);
    m_security.grantPermissions(role, gridPermissions());
    setRoleBrowsing();
}

void TAdminPanel::deleteRole()
{
    // A new role being entered is dropped first, so the role deleted is the one selected in the
    // list.
    if (enteringRole())
        cancelRole();
    const QString role = RoleList->currentText();
    if (role.isEmpty())
        return;
    // Everyone holding the role loses its rights at once: ask first.
    if (!Interaction::current().confirm(
            QStringLiteral("Delete the role %1? Every user holding it loses its permissions.").arg(role)))
        return;
    m_security.dropRole(role);
    // Only the first top-level node with that name is removed. Deleting it also frees its member
    // nodes.
    for (int i = 0; i < RoleTree->topLevelItemCount(); ++i) {
        if (RoleTree->topLevelItem(i)->text(0) == role) {
            delete RoleTree->takeTopLevelItem(i);
            break;
        }
    }
    RoleNameEdit->clear();
    reloadRoleList(QString());
    chooseRole();
}

void TAdminPanel::cancelRole()
{
    if (enteringRole()) {
        RoleNameEdit->clear();
        RoleNameStack->setCurrentWidget(RoleList);
    }
    // The grid is refilled from the server, which discards marks that were never applied.
    setRoleBrowsing();
    chooseRole();
}

void TAdminPanel::grantRoleByDrop(const QString &user, QTreeWidgetItem *target)
{
    if (!target || user.isEmpty())
        return;
    // The tree has two levels, so a drop onto a member counts as a drop onto that member's role.
    QTreeWidgetItem *roleNode = target->parent() ? target->parent() : target;
    const QString role = roleNode->text(0);
    m_security.grantRole(role, user);
    // The member node is added by hand, and the role is expanded so that the new node is visible.
    new QTreeWidgetItem(roleNode, {user});
    roleNode->setExpanded(true);
}

void TAdminPanel::revokeRoleByDrop(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // Dropping a role node throws revokeRoleNode; only a user under a role can be revoked.
    if (!node->parent())
        throw AppError(revokeRoleNode);
    // The parent's text names the role and the node's own text names the user; the node is deleted
    // only after the server has accepted the revoke.
    m_security.revokeRole(node->parent()->text(0), node->text(0));
    delete node;
}
