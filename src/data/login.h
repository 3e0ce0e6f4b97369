#pragma once

// What the login does besides showing its dialog: the connection string, the remembered user
// names, the role list and its stored index, and dropping a connection before a new attempt.

#include "db/fbclient.h"

#include <QString>
#include <QStringList>

namespace login {

inline const QString defaultUserName = QStringLiteral("SYSDBA");
// The database file in the Firebird server's data folder.
inline const QString defaultDatabase = QStringLiteral("/var/lib/firebird/3.0/data/brindlemark.fdb");
inline const QString defaultAddress = QStringLiteral("127.0.0.1");
// Offered when there is no role file, or one without lines.
inline const QString builtInRoles = QStringLiteral("FULL_ACCESS;READ_ONLY_ACCESS");
inline const QString roleFile = QStringLiteral("ini\\role.ini");
inline const QString connectionErrorText = QStringLiteral(
    "Error connecting to the database. Please insure that the file path is correct for the database on the "
    "system you are connecting to, and that the username and password are correct, as well as the IP address "
    "if connecting remotely.");

// "127.0.0.1:" + path in local mode; the server address in dotted form + ":" + path in remote mode.
// The path is always the path on the server machine.
QString connectionString(bool remote, const QString &address, const QString &databasePath);
// An IPv4 address in dotted form without leading zeros ("192.168.001.005" -> "192.168.1.5"); empty
// when the text is not an address.
QString dottedAddress(const QString &text);

// The five remembered names after a successful login as typed: a name equal to none of them
// (each trimmed, case counts) goes first and the fifth drops out; a known name changes nothing.
QStringList rememberUserName(const QStringList &remembered, const QString &typed);
QStringList readRememberedUserNames(); // \logins\login0 ... \logins\login4
void writeRememberedUserNames(const QStringList &names);

// The built-in list split at commas, semicolons and line breaks, pieces trimmed, up to the first
// empty piece.
QStringList splitRoleList(const QString &text);
// Role names from the role file, one a line; empty when the file is missing or has no lines.
QStringList readRoleFile(const QString &fileName);
// The role file below the application folder, else the built-in list.
QStringList loginRoles();
// The role to select for a stored index: past the end selects the first, -1 (a typed role last
// time) selects none.
int roleIndexToSelect(int storedIndex, int roleCount);

// The server connects a user with a role he has not been granted all the same, only without the
// role (CURRENT_ROLE is NONE). Empty when the attachment holds the requested role, or needs none
// (no role asked for; SYSDBA and the database's owner hold every right anyway); otherwise the
// sentence that says so.
QString ungrantedRoleText(db::Attachment &attachment);

// Drops a connection before a new attempt: up to three tries, errors ignored, and in the end the
// attachment is marked disconnected whatever the server said.
void disconnectQuietly(db::Attachment &attachment);

} // namespace login
