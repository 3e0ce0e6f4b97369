#pragma once

#include "data/datasetsession.h"
#include "db/fbclient.h"
#include "db/fbservice.h"

#include <QString>

class TDataAcc;

// The administration's own connection `AdminServer`: the main connection's database and server,
// always as SYSDBA, with an auto-commit transaction for the statements of the panel. It also names
// the server's service manager for backups, restores and users.
class TAdminServer {
public:
    explicit TAdminServer(TDataAcc &data);

    // Connects as SYSDBA to the database of the main connection: with its password when it is
    // SYSDBA's own, else with the one asked for. False when the question was cancelled; a refused
    // login throws the server's error.
    bool open();
    // Connects again with the password held (after a restore or a password change).
    void reconnect();
    void close();
    bool isConnected() const { return m_att.isConnected(); }
    void setPassword(const QString &password) { m_params.password = password; }
    const QString &password() const { return m_params.password; }

    db::Attachment &AdminServer() { return m_att; }
    AutoCommitTransaction &DDLTransaction() { return m_ddl; }

    // The server part and the path part of the connection's database ("host:path").
    QString server() const;
    QString databasePath() const;
    // Whether the server runs on this machine, so that it sees the program's files.
    bool serverIsLocal() const;
    db::ServiceParams serviceParams() const;
    // This connection's parameters for another database (a path on the same server).
    db::ConnectionParams paramsFor(const QString &path) const;

    // "host:path" split at the first colon that is not a drive letter's.
    static QString serverOf(const QString &connection);
    static QString pathOf(const QString &connection);
    static bool isLocalHost(const QString &server);

private:
    TDataAcc &m_data;
    db::Attachment m_att;
    AutoCommitTransaction m_ddl{m_att, db::Isolation::Snapshot};
    db::ConnectionParams m_params;
};
