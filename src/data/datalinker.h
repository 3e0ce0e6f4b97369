#pragma once

#include "data/datasetsession.h"
#include "db/fbclient.h"

#include <QObject>
#include <QStringList>

// The data module: the main connection, its run-time statement transaction, the report connection
// and the shared datasets with their record rules.
class TDataAcc : public QObject {
    Q_OBJECT

public:
    explicit TDataAcc(QObject *parent = nullptr);
    ~TDataAcc() override;

    // The main connection; its errors pass through the program's translation of known codes.
    db::Attachment &DocketDB() { return m_docketDB; }
    // The report connection (read-committed), a copy of the main connection's settings.
    db::Attachment &TDataCompatible() { return m_compatible; }
    // Auto-commit snapshot transaction of the main connection for statements built at run time
    // (DDL, system-table reads).
    AutoCommitTransaction &DDLTransaction() { return m_ddl; }
    // Auto-commit snapshot transaction of the main connection for the program's own statements.
    AutoCommitTransaction &MainTransaction() { return m_main; }
    // Auto-commit read-committed transaction of the report connection.
    AutoCommitTransaction &CompatibleTransaction() { return m_compatibleTra; }

    // Opens every shared dataset after a connection is made; does nothing when not connected.
    void ConnectQueries();
    // Closes every shared dataset and ends their browsing transaction. Run before DocketDB is
    // disconnected or replaced (a connection with open transactions cannot be detached).
    void CloseQueries();
    // Closes the datasets and drops both connections; failures of the server are ignored.
    void DisconnectAll();
    // Connects the report connection with the main connection's database, user, password and role.
    void DataSetCompatibleConnect();
    // The roles the database defines, in name order. A database error is shown in an error box and
    // the names read so far are returned.
    QStringList GetRoles();

    DataSession &session() { return m_session; }

private:
    db::Attachment m_docketDB;
    db::Attachment m_compatible;
    AutoCommitTransaction m_ddl{m_docketDB, db::Isolation::Snapshot};
    AutoCommitTransaction m_main{m_docketDB, db::Isolation::Snapshot};
    AutoCommitTransaction m_compatibleTra{m_compatible, db::Isolation::ReadCommitted};
    DataSession m_session{m_docketDB};
};
