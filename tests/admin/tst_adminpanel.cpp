// The administration dialog against the real server: opening as SYSDBA or with the asked password,
// users added, changed and deleted with their rights and roles, roles with their permission grid,
// granting and revoking by dragging, and names that try to change the statements they go into.

#include "../app/shellfixture.h"

#include "admin/adminidentifiers.h"
#include "admin/backuprestore.h"
#include "core/errors.h"
#include "data/datalinker.h"
#include "db/fbservice.h"
#include "testdb.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>

namespace {

// A name that closes a double-quoted identifier and appends a second statement. identifiers()
// expects quoteIdentifier to double its quote. hostileNamesChangeNoStatement checks that CLIENTS
// still exists after the name has been through grant and revoke.
const QString hostile = QStringLiteral("X\"; DROP TABLE CLIENTS; --");

// Appends an 11-digit, zero-padded random number to the prefix, so repeated runs against the same
// server are unlikely to reuse a name. For example, "BRM_ADM" and 42 give "BRM_ADM_00000000042":
// 19 characters, inside the 31-character limit that identifiers() checks.
QString uniqueName(const QString &prefix)
{
    return QStringLiteral("%1_%2").arg(prefix).arg(QRandomGenerator::system()->generate64() % 100000000000ull, 11, 10,
                                                   QLatin1Char('0'));
}

// Removes a server user however the test ends.
struct UserGuard {
    QString name;
    // Connects to the local service manager as SYSDBA and deletes the user only if the server
    // lists it, since a test may stop before creating it. Exceptions are swallowed because a
    // throwing destructor would terminate the run while an earlier failure unwinds.
    ~UserGuard()
    {
        try {
            db::ServiceManager svc(
                {QStringLiteral("127.0.0.1"), QStringLiteral("SYSDBA"), TestDatabase::sysdbaPassword()});
            if (svc.userNames().contains(name))
                svc.deleteUser(name);
        } catch (const std::exception &) {
        }
    }
};

class AdminPanelOffice {
public:
    // With no login, the fixture's own SYSDBA parameters are used. The panel member is already
    // built at this point, because members initialise in declaration order before this body
    // connects data.
    explicit AdminPanelOffice(const db::ConnectionParams *login = nullptr)
    {
        data.DocketDB().connect(login ? *login : tdb.sysdba());
    }
    // The panel is destroyed first, while data is still connected, and only then are the
    // connections closed.
    ~AdminPanelOffice()
    {
        panel.reset();
        data.DisconnectAll();
    }
    // A panel that fails to open throws here instead of returning false, so a test cannot go on to
    // work with a hidden, unconnected panel.
    TAdminPanel &open()
    {
        if (!panel->connectAndShow())
            throw std::runtime_error("the panel did not open");
        return *panel;
    }
    // Uses its own SYSDBA attachment in a read-committed transaction, so it sees what the panel
    // has committed through its own connection.
    qint64 count(const QString &sql, const QVariantHash &params = {}) const
    {
        db::Attachment att;
        att.connect(tdb.sysdba());
        db::Transaction tra(att, db::Isolation::ReadCommitted);
        return db::selectValue(tra, sql, params).toLongLong();
    }
    // Counts the user's rows in RDB$USER_PRIVILEGES, either all of them or only those of one
    // privilege code. The tests use "M" for role membership and "S", "I" and "X" for select,
    // insert and execute.
    qint64 privileges(const QString &user, const QString &privilege = QString()) const
    {
        if (privilege.isEmpty())
            return count(QStringLiteral("SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$USER = :U"),
                         {{QStringLiteral("U"), user}});
        return count(
            QStringLiteral("SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$USER = :U AND RDB$PRIVILEGE = :P"),
            {{QStringLiteral("U"), user}, {QStringLiteral("P"), privilege}});
    }
    // Answers must be queued here before the panel call that asks the question.
    ScriptedInteraction &ask() { return *shell.interaction; }

    ShellFixture shell;
    TestDatabase tdb;
    TDataAcc data;
    // Declared after data, so the panel is built with a data module that is not yet connected.
    std::unique_ptr<TAdminPanel> panel = std::make_unique<TAdminPanel>(data);
};

// Searches only the top-level role nodes, by exact text in column 0, and returns null when no node
// matches. Roles appear upper-cased, so callers look for "PARALEGAL" rather than "Paralegal".
QTreeWidgetItem *roleNode(TAdminPanel &panel, const QString &role)
{
    for (int i = 0; i < panel.RoleTree->topLevelItemCount(); ++i) {
        if (panel.RoleTree->topLevelItem(i)->text(0) == role)
            return panel.RoleTree->topLevelItem(i);
    }
    return nullptr;
}

} // namespace

class TestAdminPanel : public QObject {
    Q_OBJECT

private slots:
    void opening_data();
    void opening();
    void identifiers_data();
    void identifiers();
    void newUserWithRoleThenChangedThenDeleted();
    void sysdbaIsProtected();
    void hostileNamesChangeNoStatement();
    void newRoleEditedAndDropped();
    void dragGrantsAndRevokes();
};

void TestAdminPanel::opening_data()
{
    QTest::addColumn<QString>("answer"); // the prompt's answer: "" none asked, "cancel", "right", "wrong"
    QTest::addColumn<bool>("opens");
    QTest::newRow("logged in as SYSDBA: no prompt") << "" << true;
    QTest::newRow("other user, right password") << "right" << true;
    QTest::newRow("other user, prompt cancelled") << "cancel" << false;
    QTest::newRow("other user, wrong password") << "wrong" << false;
}

// For a non-empty answer, the fixture logs in as a temporary user, so the panel must prompt for
// SYSDBA's password; the scripted answer is queued before connectAndShow. A wrong password is
// expected to throw db::Error carrying loginRefused, while a cancelled prompt returns false
// without throwing.
void TestAdminPanel::opening()
{
    QFETCH(QString, answer);
    QFETCH(bool, opens);
    TestDatabase owner;
    std::unique_ptr<TemporaryUser> user;
    db::ConnectionParams login;
    if (!answer.isEmpty()) {
        user = std::make_unique<TemporaryUser>(owner);
        login = user->params();
    }
    AdminPanelOffice office(answer.isEmpty() ? nullptr : &login);
    if (answer == "right")
        office.ask().answerText(TestDatabase::sysdbaPassword());
    else if (answer == "wrong")
        office.ask().answerText("not the password");
    else if (answer == "cancel")
        office.ask().answerText(QString(), false);

    bool refused = false;
    bool opened = false;
    try {
        opened = office.panel->connectAndShow();
    } catch (const db::Error &e) {
        refused = e.hasCode(db::gds::loginRefused);
    }
    QCOMPARE(opened, opens);
    QCOMPARE(refused, answer == "wrong");
    QCOMPARE(office.panel->isVisible(), opens);
    QCOMPARE(office.panel->server().isConnected(), opens);
    // A prompt counts only if it was the first question the panel asked.
    const bool prompted = !office.ask().asked().isEmpty() && office.ask().asked().first().kind == "prompt";
    QCOMPARE(prompted, !answer.isEmpty());
    // After a successful open, closing the panel must drop the server connection. Reopening asks
    // for the password again and restores the tab that was current when the panel closed.
    if (opens) {
        QCOMPARE(office.panel->Tabs->currentIndex(), 0);
        office.panel->Tabs->setCurrentIndex(2);
        office.panel->close();
        QVERIFY(!office.panel->server().isConnected());
        office.ask().answerText(TestDatabase::sysdbaPassword());
        QVERIFY(office.panel->connectAndShow());
        QCOMPARE(office.panel->Tabs->currentIndex(), 2); // the last tab used
    }
}

void TestAdminPanel::identifiers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("regular");
    QTest::newRow("plain") << "CLERK" << true;
    QTest::newRow("lower case") << "clerk_2" << true;
    QTest::newRow("dollar") << "A$B" << true;
    QTest::newRow("31 characters") << QString(31, 'A') << true;
    QTest::newRow("32 characters") << QString(32, 'A') << false;
    QTest::newRow("digit first") << "1ABC" << false;
    QTest::newRow("space") << "A B" << false;
    QTest::newRow("quote") << hostile << false;
    QTest::newRow("empty") << "" << false;
}

// Besides the row's name, checks that quoting doubles the embedded quote and wraps the whole name.
// isSysdba must ignore letter case but still reject a longer name such as SYSDBA2.
void TestAdminPanel::identifiers()
{
    QFETCH(QString, name);
    QFETCH(bool, regular);
    QCOMPARE(admin::isRegularIdentifier(name), regular);
    QCOMPARE(admin::quoteIdentifier(hostile), QStringLiteral("\"X\"\"; DROP TABLE CLIENTS; --\""));
    for (const char *sysdba : {"SYSDBA", "sysdba", "SysDba"})
        QVERIFY(TAdminSecurity::isSysdba(sysdba));
    QVERIFY(!TAdminSecurity::isSysdba("SYSDBA2"));
}

// Walks one user through creation, password change, name change and deletion. Mismatched password
// boxes throw AppError and leave the form as typed. A successful apply grants the chosen role,
// which shows as exactly one "M" privilege.
void TestAdminPanel::newUserWithRoleThenChangedThenDeleted()
{
    AdminPanelOffice office;
    office.tdb.exec("CREATE ROLE CLERK");
    TAdminPanel &panel = office.open();
    const QString name = uniqueName("BRM_ADM");
    UserGuard guard{name};
    panel.Tabs->setCurrentIndex(1);
    QVERIFY(panel.UserList->count() > 0);
    QVERIFY(!panel.SQLRole->isEnabled());

    panel.newUser();
    QVERIFY(panel.enteringUser());
    QVERIFY(panel.SQLRole->isEnabled());
    QVERIFY(!panel.UserNew->isEnabled() && !panel.UserDelete->isEnabled() && panel.UserCancel->isEnabled());
    panel.UserNameEdit->setText(name);
    panel.SQLRole->setCurrentText("CLERK");
    panel.FirstName->setText("Mary");
    panel.Password->setText("secret1");
    panel.ConfirmPassword->setText("secret2");
    QVERIFY_THROWS_EXCEPTION(AppError, panel.applyUser());
    QVERIFY(panel.enteringUser()); // the form keeps what was typed
    QCOMPARE(panel.UserNameEdit->text(), name);
    panel.ConfirmPassword->setText("secret1");
    panel.applyUser();
    QVERIFY(!panel.enteringUser());
    QVERIFY(panel.UserLog->toPlainText().contains(QStringLiteral("Role Granted: CLERK to %1").arg(name)));
    QCOMPARE(office.privileges(name, "M"), 1);

    // An existing user: the boxes are compared; a changed password then works and grants nothing.
    panel.UserList->setCurrentText(name);
    panel.chooseUser();
    QCOMPARE(panel.FirstName->text(), QStringLiteral("Mary"));
    QVERIFY(panel.UserDelete->isEnabled());
    panel.Password->setText("secret3");
    panel.ConfirmPassword->setText("secret4");
    QVERIFY_THROWS_EXCEPTION(AppError, panel.applyUser());
    panel.ConfirmPassword->setText("secret3");
    panel.applyUser();
    // These parameters log in as the new user. Connecting inside each block proves that the
    // changed password works, and the attachment closes at the end of the block.
    db::ConnectionParams p;
    p.database = office.tdb.connectionString();
    p.user = name;
    p.password = "secret3";
    {
        db::Attachment att;
        att.connect(p);
    }
    // Both boxes empty: the names change, the password stays.
    panel.UserList->setCurrentText(name);
    panel.chooseUser();
    panel.LastName->setText("Major");
    panel.applyUser();
    {
        db::Attachment att;
        att.connect(p);
    }
    QCOMPARE(office.privileges(name, "M"), 1);

    // The extra table grant makes deletion revoke real rights. The log must show 15 per-table
    // revokes, the FINANCIAL_SUMMARY execute revoke, the role revoke, and the deletion as its last
    // line.
    office.tdb.exec(QStringLiteral("GRANT SELECT ON CLIENTS TO %1").arg(name));
    panel.UserList->setCurrentText(name);
    panel.chooseUser();
    // Ok is queued because deleteUser asks for confirmation before it changes anything.
    office.ask().answer(Interaction::Ok);
    panel.UserLog->clear();
    panel.deleteUser();
    QCOMPARE(office.ask().asked().last().text, QStringLiteral("Confirm user %1 deletion").arg(name));
    const QStringList log = panel.UserLog->toPlainText().split('\n');
    QCOMPARE(log.filter(QRegularExpression("^Revoking permissions for table ")).size(), 15);
    QCOMPARE(log.filter(QStringLiteral("Revoke Execute for procedure FINANCIAL_SUMMARY FROM %1").arg(name)).size(), 1);
    QVERIFY(log.contains(QStringLiteral("Role CLERK revoked from %1").arg(name)));
    QCOMPARE(log.last(), QStringLiteral("User %1 deleted.").arg(name));
    QCOMPARE(office.privileges(name), 0);
    QVERIFY(panel.UserList->findText(name) < 0);
}

// Deletion stays disabled for SYSDBA. Cancelling the password question must leave the password as
// it was, which the next connection with the original SYSDBA parameters shows.
void TestAdminPanel::sysdbaIsProtected()
{
    AdminPanelOffice office;
    TAdminPanel &panel = office.open();
    panel.Tabs->setCurrentIndex(1);
    panel.UserList->setCurrentText("SYSDBA");
    panel.chooseUser();
    QVERIFY(!panel.UserDelete->isEnabled());
    // Cancelling the question leaves SYSDBA's password alone.
    panel.Password->setText("changed");
    panel.ConfirmPassword->setText("changed");
    office.ask().answer(Interaction::Cancel);
    panel.applyUser();
    QCOMPARE(office.ask().asked().last().text, TAdminPanel::sysdbaQuestion);
    db::Attachment att;
    att.connect(office.tdb.sysdba());
    QVERIFY(panel.server().isConnected());
}

// Typed names that are not regular identifiers are refused with AppError for both users and roles.
// A name taken from a list is quoted instead, so granting and revoking a role for it changes only
// its own "M" row.
void TestAdminPanel::hostileNamesChangeNoStatement()
{
    AdminPanelOffice office;
    office.tdb.exec("CREATE ROLE CLERK");
    TAdminPanel &panel = office.open();
    panel.Tabs->setCurrentIndex(1);
    panel.newUser();
    panel.UserNameEdit->setText(hostile);
    QVERIFY_THROWS_EXCEPTION(AppError, panel.applyUser());
    panel.cancelUser();

    panel.Tabs->setCurrentIndex(2);
    panel.newRole();
    panel.RoleNameEdit->setText(hostile);
    QVERIFY_THROWS_EXCEPTION(AppError, panel.applyRole());

    // A name read from a list stays one name inside the statement.
    panel.RoleUserList->addItem(hostile);
    QTreeWidgetItem *clerk = roleNode(panel, "CLERK");
    QVERIFY(clerk);
    panel.grantRoleByDrop(hostile, clerk);
    QCOMPARE(office.privileges(hostile, "M"), 1);
    panel.revokeRoleByDrop(clerk->child(0));
    QCOMPARE(office.privileges(hostile, "M"), 0);
    QCOMPARE(office.count("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'CLIENTS'"), 1);
}

// A new role starts with the default grid: 15 select rights and one execute right, 16 rows in all.
// Its name is stored upper-cased.
void TestAdminPanel::newRoleEditedAndDropped()
{
    AdminPanelOffice office;
    TAdminPanel &panel = office.open();
    panel.Tabs->setCurrentIndex(2);
    panel.newRole();
    QVERIFY(panel.enteringRole());
    QVERIFY(!panel.RoleEdit->isEnabled() && !panel.RoleDelete->isEnabled() && panel.RoleApply->isEnabled());
    QCOMPARE(panel.gridPermissions(), Permissions::newRoleDefaults());
    panel.RoleNameEdit->setText("Paralegal");
    panel.applyRole();
    QVERIFY(!panel.enteringRole());
    QVERIFY(roleNode(panel, "PARALEGAL"));
    QCOMPARE(panel.RoleList->currentText(), QStringLiteral("PARALEGAL"));
    QCOMPARE(office.privileges("PARALEGAL", "S"), 15);
    QCOMPARE(office.privileges("PARALEGAL", "X"), 1);
    QCOMPARE(office.privileges("PARALEGAL"), 16);

    // While permissions are being edited the role list is disabled. After apply, reading the role
    // back must give the edited grid: one fewer select and one new insert.
    panel.editPermissions();
    QVERIFY(panel.gridEditable() && !panel.RoleList->isEnabled());
    panel.Grid->item(0, 2)->setCheckState(Qt::Checked);    // insert on CLIENTS
    panel.Grid->item(15, 1)->setCheckState(Qt::Unchecked); // no select on DOCMANAGE
    const Permissions edited = panel.gridPermissions();
    panel.applyRole();
    QVERIFY(!panel.gridEditable());
    panel.chooseRole();
    QCOMPARE(panel.gridPermissions(), edited);
    QCOMPARE(office.privileges("PARALEGAL", "S"), 14);
    QCOMPARE(office.privileges("PARALEGAL", "I"), 1);

    // Answering No leaves the role in place; only Yes drops it along with all its privileges and
    // its tree node.
    office.ask().answer(Interaction::No);
    panel.deleteRole();
    QCOMPARE(office.count("SELECT COUNT(*) FROM RDB$ROLES WHERE RDB$ROLE_NAME = 'PARALEGAL'"), 1);
    office.ask().answer(Interaction::Yes);
    panel.deleteRole();
    QCOMPARE(office.count("SELECT COUNT(*) FROM RDB$ROLES WHERE RDB$ROLE_NAME = 'PARALEGAL'"), 0);
    QVERIFY(!roleNode(panel, "PARALEGAL"));
    QCOMPARE(office.privileges("PARALEGAL"), 0);
}

// Dropping a user on a role node grants that role and expands the node. Dropping on a user node
// grants that node's parent role. Dropping the role node itself for revoking throws AppError with
// revokeRoleNode. Revoking a user node removes only that grant.
void TestAdminPanel::dragGrantsAndRevokes()
{
    AdminPanelOffice office;
    office.tdb.exec("CREATE ROLE CLERK");
    TemporaryUser first(office.tdb), second(office.tdb);
    TAdminPanel &panel = office.open();
    panel.Tabs->setCurrentIndex(2);
    QVERIFY(!panel.RoleUserList->findItems(first.name(), Qt::MatchExactly).isEmpty());
    QTreeWidgetItem *clerk = roleNode(panel, "CLERK");
    QVERIFY(clerk);
    panel.grantRoleByDrop(first.name(), clerk);
    QCOMPARE(clerk->childCount(), 1);
    QVERIFY(clerk->isExpanded());
    // Dropped on a user node: that node's role.
    panel.grantRoleByDrop(second.name(), clerk->child(0));
    QCOMPARE(clerk->childCount(), 2);
    QCOMPARE(office.privileges(first.name(), "M"), 1);
    QCOMPARE(office.privileges(second.name(), "M"), 1);

    bool refused = false;
    try {
        panel.revokeRoleByDrop(clerk);
    } catch (const AppError &e) {
        refused = e.message() == TAdminPanel::revokeRoleNode;
    }
    QVERIFY(refused);
    panel.revokeRoleByDrop(clerk->child(0));
    QCOMPARE(clerk->childCount(), 1);
    QCOMPARE(office.privileges(first.name(), "M"), 0);
    QCOMPARE(office.privileges(second.name(), "M"), 1);
    // The tree is read from the server again the next time the tab is shown.
    panel.loadRoleTab();
    QCOMPARE(roleNode(panel, "CLERK")->childCount(), 1);
    QCOMPARE(roleNode(panel, "CLERK")->child(0)->text(0), second.name());
}

// The moc include is needed because the Q_OBJECT test class is declared in this .cpp file.
QTEST_MAIN(TestAdminPanel)
#include "tst_adminpanel.moc"
