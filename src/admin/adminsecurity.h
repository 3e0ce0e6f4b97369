#pragma once

#include "db/fbservice.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class TAdminServer;

// One database object whose rights the permission grid shows.
struct ProtectedObject {
    QString displayName;
    QString object;
    bool procedure = false;
};

// The sixteen objects of the grid, in its order (the fifteen tables and FINANCIAL_SUMMARY).
const QList<ProtectedObject> &protectedObjects();

// The grid's check boxes: a row per protected object, the columns S, I, D, U and X.
class Permissions {
public:
    static constexpr int columns = 5;
    static inline const QString headers = QStringLiteral("SIDUX");

    bool at(int row, int column) const { return m_cells[size_t(row)][size_t(column)]; }
    void set(int row, int column, bool on) { m_cells[size_t(row)][size_t(column)] = on; }
    bool operator==(const Permissions &other) const { return m_cells == other.m_cells; }

    // A new role: SELECT on every table, EXECUTE on the procedure.
    static Permissions newRoleDefaults();

private:
    std::array<std::array<bool, columns>, 16> m_cells{};
};

// The statements of the user and role tabs on the admin connection, and the server's users through
// its service manager. Names from the lists and typed names reach statements only quoted (or bound
// in the system-table reads); a name typed for a new user or role must be a regular identifier.
class TAdminSecurity {
public:
    using LogFn = std::function<void(const QString &line)>;

    static inline const QString passwordsDiffer = QStringLiteral("Passwords do not match, please try again.");
    static inline const QString noUserName = QStringLiteral("Please supply a user name");
    static inline const QString grantErrorPrefix = QStringLiteral("An error has occured: ");

    TAdminSecurity(TAdminServer &server, LogFn log);

    // ---- users
    QStringList userNames();
    db::ServerUser user(const QString &name);
    // Adds the user and grants the role (none when empty). The passwords are compared first.
    void addUser(const db::ServerUser &user, const QString &password, const QString &confirmation, const QString &role);
    // Changes the names and, when both boxes are filled and equal, the password; both empty leave
    // it. Returns whether the password was changed.
    bool modifyUser(const db::ServerUser &user, const QString &password, const QString &confirmation);
    // Deletes the user and revokes what it held: its rights on the protected objects and its roles.
    void deleteUser(const QString &name);
    static bool isSysdba(const QString &name);

    // ---- roles
    QStringList roles();
    // The users holding each role.
    QMap<QString, QStringList> roleMembers(const QStringList &roles);
    Permissions permissions(const QString &role);
    void createRole(const QString &name);
    void dropRole(const QString &name);
    // Revokes every right of the role on the protected objects; failures are shown and skipped.
    void revokePermissions(const QString &role);
    // Grants the checked rights; failures are shown and the next one is tried.
    void grantPermissions(const QString &role, const Permissions &permissions);
    void grantRole(const QString &role, const QString &user);
    void revokeRole(const QString &role, const QString &user);

    // A typed new name: a regular identifier, in upper case as the server keeps it; throws AppError.
    static QString checkedNewName(const QString &typed, const QString &what);

private:
    void execute(const QString &sql);
    // Runs a statement; a failure is shown as "An error has occured: " + message, and false returned.
    bool executeShowingError(const QString &sql);

    TAdminServer &m_server;
    LogFn m_log;
};
