/*
 * Carries out the statements of the user and role tabs. Server users are read and changed through
 * a service manager made for each call from the admin server's service parameters, while rights
 * and roles go through GRANT, REVOKE, CREATE and DROP statements run one per transaction on the
 * admin connection. The grid's rows follow the order of protectedObjects, and both reading and
 * granting index it by row: columns 0 to 3 are table privileges and column 4 is EXECUTE, which
 * only the procedure row uses. Log lines go to the function given at construction.
 */
#include "adminsecurity.h"

#include "adminidentifiers.h"
#include "adminserver.h"
#include "core/errors.h"
#include "core/interaction.h"

namespace {

// Used both in the object list and in the separate EXECUTE grant and revoke statements, so the
// procedure row and those statements name the same object.
const QString procedureName = QStringLiteral("FINANCIAL_SUMMARY");
// Privilege words of the grid's columns S, I, D, U and X.
const QStringList privilegeWords = {QStringLiteral("select"), QStringLiteral("insert"), QStringLiteral("delete"),
                                    QStringLiteral("update"), QStringLiteral("execute")};
// Index of X in the grid, and also the number of table privilege columns before it, so loops over
// 0 to 3 cover S, I, D and U.
constexpr int executeColumn = 4;

QString q(const QString &name)
{
    return admin::quoteIdentifier(name);
}

} // namespace

const QList<ProtectedObject> &protectedObjects()
{
    // The order here is the grid's row order, and rows index the fixed 16 rows of Permissions
    // unchecked, so the list must not grow beyond 16 entries.
    static const QList<ProtectedObject> objects = {
        {QStringLiteral("Clients Table"), QStringLiteral("CLIENTS")},
        {QStringLiteral("Client Types Table"), QStringLiteral("CLIENTTYPE")},
        {QStringLiteral("Certification Table"), QStringLiteral("CERTIFICATION")},
        {QStringLiteral("Disbursement Type Categories"), QStringLiteral("DISBURSEMENTCATEGORIES")},
        {QStringLiteral("Disbursement Types"), QStringLiteral("DISBURSEMENTSFORCATEGORIES")},
        {QStringLiteral("Disbursement Entry Table"), QStringLiteral("DISBURSEMENTENTRIES")},
        {QStringLiteral("Invoice Table"), QStringLiteral("INVOICE")},
        {QStringLiteral("Financial Summary Procedure"), procedureName, true},
        {QStringLiteral("Profiles Table"), QStringLiteral("PROFILES")},
        {QStringLiteral("Scheduler Contacts Table"), QStringLiteral("CONTACTS")},
        {QStringLiteral("Scheduler User ID Table"), QStringLiteral("RESOURCELIST")},
        {QStringLiteral("Scheduler Tasks Table"), QStringLiteral("TASKS")},
        {QStringLiteral("Time Entries Table"), QStringLiteral("TIMEENTRIES")},
        {QStringLiteral("Work Type Categories Table"), QStringLiteral("WORKTYPECATEGORIES")},
        {QStringLiteral("Work Types Table"), QStringLiteral("WORKTYPE")},
        {QStringLiteral("Document Management Table"), QStringLiteral("DOCMANAGE")},
    };
    return objects;
}

Permissions Permissions::newRoleDefaults()
{
    Permissions p;
    const QList<ProtectedObject> &objects = protectedObjects();
    // Table rows get column 0 (S) and the procedure row gets column 4 (X); every other cell stays
    // false.
    for (int row = 0; row < objects.size(); ++row)
        p.set(row, objects[row].procedure ? executeColumn : 0, true);
    return p;
}

TAdminSecurity::TAdminSecurity(TAdminServer &server, LogFn log) : m_server(server), m_log(std::move(log)) {}

void TAdminSecurity::execute(const QString &sql)
{
    // Each statement gets a transaction of its own, so a db::Error thrown by the statement reaches
    // the caller. Statements that ran earlier in a series are not undone by a later failure.
    m_server.DDLTransaction().run([&](db::Transaction &tra) { tra.executeImmediate(sql); });
}

bool TAdminSecurity::executeShowingError(const QString &sql)
{
    try {
        execute(sql);
        return true;
    } catch (const db::Error &e) {
        Interaction::current().error(grantErrorPrefix + e.text());
        return false;
    }
}

QString TAdminSecurity::checkedNewName(const QString &typed, const QString &what)
{
    // Surrounding spaces are dropped before the check, so " clerk_1 " is tested as "clerk_1".
    const QString name = typed.trimmed();
    if (!admin::isRegularIdentifier(name))
        throw AppError(QStringLiteral("\"%1\" cannot be used as a %2 name: use a letter followed by letters, digits "
                                      "or \"_\", at most 31 characters.")
                           .arg(name, what));
    // Upper-cased because the name is always quoted later, so "clerk_1" becomes "CLERK_1" and
    // matches the name the server stores.
    return name.toUpper();
}

bool TAdminSecurity::isSysdba(const QString &name)
{
    return name.trimmed().compare(QLatin1String("SYSDBA"), Qt::CaseInsensitive) == 0;
}

// ---- users

QStringList TAdminSecurity::userNames()
{
    // A fresh service manager for each call, built from the admin connection's server, user and
    // password.
    db::ServiceManager svc(m_server.serviceParams());
    return svc.userNames();
}

db::ServerUser TAdminSecurity::user(const QString &name)
{
    db::ServiceManager svc(m_server.serviceParams());
    return svc.user(name);
}

void TAdminSecurity::addUser(const db::ServerUser &user, const QString &password, const QString &confirmation,
                             const QString &role)
{
    // Checked before anything reaches the server, so a mismatch adds no user.
    if (password != confirmation)
        throw AppError(passwordsDiffer);
    // Tested before checkedNewName so an empty box gets its own message rather than the identifier
    // error.
    if (user.name.trimmed().isEmpty())
        throw AppError(noUserName);
    db::ServerUser added = user;
    added.name = checkedNewName(user.name, QStringLiteral("user"));
    {
        // Scoped so the service manager is gone before the GRANT runs on the admin connection.
        db::ServiceManager svc(m_server.serviceParams());
        svc.addUser(added, password);
    }
    if (role.trimmed().isEmpty())
        return;
    // When this GRANT fails, the user stays added and the error propagates to the caller.
    execute(QStringLiteral("GRANT %1 TO %2").arg(q(role.trimmed()), q(added.name)));
    m_log(QStringLiteral("Role Granted: %1 to %2").arg(role.trimmed(), added.name));
}

bool TAdminSecurity::modifyUser(const db::ServerUser &user, const QString &password, const QString &confirmation)
{
    // One typo in a single box would lock the user out: the boxes must agree.
    if (password != confirmation)
        throw AppError(passwordsDiffer);
    db::ServiceManager svc(m_server.serviceParams());
    svc.modifyUser(user, password);
    // Both boxes are equal here, so a non-empty password means both were filled and the password
    // was sent.
    return !password.isEmpty();
}

void TAdminSecurity::deleteUser(const QString &name)
{
    // The memberships are read first: the server forgets none of them when the user goes, and a later
    // user of the same name would hold them.
    QStringList memberships;
    // The memberships are read before the deletion, while the name is still held by the server's
    // records. The name is bound as given, not quoted.
    m_server.DDLTransaction().run([&](db::Transaction &tra) {
        db::Statement st(tra, QStringLiteral("SELECT DISTINCT RDB$RELATION_NAME FROM RDB$USER_PRIVILEGES "
                                             "WHERE RDB$USER = :NAME AND RDB$PRIVILEGE = 'M' AND RDB$USER_TYPE = 8"));
        st.bind(QStringLiteral("NAME"), name);
        st.open();
        while (st.fetch())
            memberships << st.value(0).toString().trimmed();
    });
    {
        db::ServiceManager svc(m_server.serviceParams());
        svc.deleteUser(name);
    }
    for (const ProtectedObject &o : protectedObjects()) {
        if (o.procedure)
            continue;
        // Both statements are tried for each table and their errors are ignored. The table's log
        // line is written whether or not anything was revoked.
        for (const QString &sql : {QStringLiteral("REVOKE GRANT OPTION FOR ALL ON %1 FROM %2"),
                                   QStringLiteral("REVOKE ALL ON %1 FROM %2")}) {
            try {
                execute(sql.arg(o.object, q(name)));
            } catch (const db::Error &) {
                // Rights the user never had.
            }
        }
        m_log(QStringLiteral("Revoking permissions for table %1 from %2").arg(o.object, name));
    }
    // Not guarded: a failure here throws after the user is already deleted and its table rights
    // revoked, and the role revokes below are then skipped.
    execute(QStringLiteral("REVOKE EXECUTE ON PROCEDURE %1 FROM %2").arg(procedureName, q(name)));
    m_log(QStringLiteral("Revoke Execute for procedure FINANCIAL_SUMMARY FROM %1").arg(name));
    for (const QString &role : memberships) {
        execute(QStringLiteral("REVOKE %1 FROM %2").arg(q(role), q(name)));
        m_log(QStringLiteral("Role %1 revoked from %2").arg(role, name));
    }
    m_log(QStringLiteral("User %1 deleted.").arg(name));
}

// ---- roles

QStringList TAdminSecurity::roles()
{
    // The list built in the lambda is what run returns.
    return m_server.DDLTransaction().run([](db::Transaction &tra) {
        QStringList names;
        db::Statement st(tra, QStringLiteral("select * from rdb$roles order by RDB$ROLE_NAME"));
        // Looked up by name because the query selects every column.
        const int col = st.columnIndex(QStringLiteral("RDB$ROLE_NAME"));
        st.open();
        while (st.fetch())
            names << st.value(col).toString().trimmed();
        return names;
    });
}

QMap<QString, QStringList> TAdminSecurity::roleMembers(const QStringList &roles)
{
    QMap<QString, QStringList> members;
    m_server.DDLTransaction().run([&](db::Transaction &tra) {
        db::Statement st(tra, QStringLiteral("select distinct RDB$USER from rdb$user_privileges "
                                             "where RDB$RELATION_NAME = :ROLE and RDB$PRIVILEGE = 'M'"));
        for (const QString &role : roles) {
            // Indexing creates the entry, so every requested role appears in the map, with an
            // empty list when it has no members.
            QStringList &users = members[role];
            st.bind(QStringLiteral("ROLE"), role);
            st.open();
            while (st.fetch()) {
                const QString user = st.value(0).toString().trimmed();
                if (!user.isEmpty())
                    users << user;
            }
            // Closed before the parameter is rebound for the next role.
            st.close();
        }
    });
    return members;
}

Permissions TAdminSecurity::permissions(const QString &role)
{
    Permissions p;
    const QList<ProtectedObject> &objects = protectedObjects();
    try {
        m_server.DDLTransaction().run([&](db::Transaction &tra) {
            db::Statement st(tra, QStringLiteral("select rdb$user, rdb$privilege, rdb$grant_option, rdb$relation_name, "
                                                 "rdb$user_type from rdb$user_privileges where rdb$relation_name = "
                                                 ":OBJECT and rdb$user = :ROLE order by rdb$user, rdb$privilege"));
            for (int row = 0; row < objects.size(); ++row) {
                st.bind(QStringLiteral("OBJECT"), objects[row].object);
                st.bind(QStringLiteral("ROLE"), role);
                st.open();
                while (st.fetch()) {
                    const QString privilege = st.value(1).toString().trimmed().toUpper();
                    // The first letter of the privilege picks the column in "SIDUX". For example,
                    // "X" gives column 4, and a letter outside SIDUX gives -1 and is skipped.
                    const qsizetype column = privilege.isEmpty() ? -1 : Permissions::headers.indexOf(privilege[0]);
                    if (column >= 0)
                        p.set(row, int(column), true);
                }
                st.close();
            }
        });
    } catch (const db::Error &e) {
        // On an error the message is shown and the grid is returned with whatever rows were read
        // before it.
        Interaction::current().error(e.text());
    }
    return p;
}

void TAdminSecurity::createRole(const QString &name)
{
    execute(QStringLiteral("CREATE ROLE %1").arg(q(checkedNewName(name, QStringLiteral("role")))));
}

void TAdminSecurity::dropRole(const QString &name)
{
    // Quoted as given, because the name comes from the role list rather than being typed.
    execute(QStringLiteral("DROP ROLE %1").arg(q(name)));
}

void TAdminSecurity::revokePermissions(const QString &role)
{
    // Only table rows get REVOKE ALL; the procedure's EXECUTE is revoked separately below. Each
    // failure is shown and the loop goes on.
    for (const ProtectedObject &o : protectedObjects()) {
        if (!o.procedure)
            executeShowingError(QStringLiteral("REVOKE ALL ON %1 FROM %2").arg(o.object, q(role)));
    }
    executeShowingError(QStringLiteral("REVOKE EXECUTE ON PROCEDURE %1 FROM %2").arg(procedureName, q(role)));
}

void TAdminSecurity::grantPermissions(const QString &role, const Permissions &permissions)
{
    const QList<ProtectedObject> &objects = protectedObjects();
    for (int row = 0; row < objects.size(); ++row) {
        // For the procedure row only the X cell counts, and for table rows the X cell is never
        // read.
        if (objects[row].procedure) {
            if (permissions.at(row, executeColumn))
                executeShowingError(QStringLiteral("GRANT execute ON PROCEDURE %1 to %2").arg(procedureName, q(role)));
            continue;
        }
        for (int column = 0; column < executeColumn; ++column) {
            // One GRANT per checked cell, each in its own transaction, so grants made before a
            // failure remain.
            if (permissions.at(row, column))
                executeShowingError(
                    QStringLiteral("GRANT %1 ON %2 to %3").arg(privilegeWords[column], objects[row].object, q(role)));
        }
    }
}

void TAdminSecurity::grantRole(const QString &role, const QString &user)
{
    execute(QStringLiteral("GRANT %1 TO %2").arg(q(role), q(user)));
}

void TAdminSecurity::revokeRole(const QString &role, const QString &user)
{
    execute(QStringLiteral("REVOKE %1 FROM %2").arg(q(role), q(user)));
}
