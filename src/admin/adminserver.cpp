/*
 * Keeps a SYSDBA connection to the database the main connection uses, and splits connection
 * strings into a server part and a path part. Open fills the stored parameters that serviceParams,
 * paramsFor and reconnect rely on, so it must run first.
 */
#include "adminserver.h"

#include "core/interaction.h"
#include "data/datalinker.h"

#include <QSysInfo>

namespace {

const QString sysdba = QStringLiteral("SYSDBA");

qsizetype hostSeparator(const QString &connection)
{
    // A colon at index 0 or 1 gives -1. For example, "C:\data\x.fdb" is treated as a path, while
    // "srv:/data/x.fdb" (colon at 3) gives the host "srv".
    const qsizetype colon = connection.indexOf(QLatin1Char(':'));
    // "C:\data\x.fdb" is a local path, not a host called C.
    return colon > 1 ? colon : -1;
}

} // namespace

TAdminServer::TAdminServer(TDataAcc &data) : m_data(data) {}

QString TAdminServer::serverOf(const QString &connection)
{
    const qsizetype at = hostSeparator(connection);
    return at < 0 ? QString() : connection.left(at);
}

QString TAdminServer::pathOf(const QString &connection)
{
    const qsizetype at = hostSeparator(connection);
    return at < 0 ? connection : connection.mid(at + 1);
}

bool TAdminServer::isLocalHost(const QString &server)
{
    // Only the host before "/" counts, and it is lower-cased; "[::1]" loses its brackets and then
    // matches "::1". An empty host, meaning no server part, counts as local.
    QString host = server.section(QLatin1Char('/'), 0, 0).toLower(); // "host/port"
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    return host.isEmpty() || host == QLatin1String("localhost") || host.startsWith(QLatin1String("127.")) ||
           host == QLatin1String("::1") || host == QSysInfo::machineHostName().toLower();
}

QString TAdminServer::server() const
{
    return serverOf(m_params.database);
}
QString TAdminServer::databasePath() const
{
    return pathOf(m_params.database);
}
bool TAdminServer::serverIsLocal() const
{
    return isLocalHost(server());
}

db::ServiceParams TAdminServer::serviceParams() const
{
    return {server(), m_params.user, m_params.password};
}

db::ConnectionParams TAdminServer::paramsFor(const QString &path) const
{
    db::ConnectionParams p = m_params;
    // Without a server the path is used alone; otherwise "srv" and "/tmp/x.fdb" become
    // "srv:/tmp/x.fdb".
    p.database = server().isEmpty() ? path : server() + QLatin1Char(':') + path;
    return p;
}

bool TAdminServer::open()
{
    close();
    const db::ConnectionParams &main = m_data.DocketDB().params();
    // Reset so nothing from an earlier open survives.
    m_params = db::ConnectionParams();
    m_params.database = main.database;
    m_params.user = sysdba;
    // The comparison is case-sensitive, so a main user typed as "sysdba" still leads to the
    // prompt.
    if (main.user == sysdba) {
        m_params.password = main.password;
    } else {
        QString password;
        // Cancelling the prompt returns false and leaves no connection.
        if (!Interaction::current().prompt(QStringLiteral("Database Login"), QStringLiteral("SYSDBA password:"),
                                           password, true))
            return false;
        m_params.password = password;
    }
    try {
        m_att.connect(m_params);
    } catch (...) {
        // Marks the attachment as disconnected before the connect error is rethrown.
        m_att.forceDisconnected();
        throw;
    }
    return true;
}

void TAdminServer::reconnect()
{
    close();
    m_att.connect(m_params);
}

void TAdminServer::close()
{
    // Does nothing when there is no connection; a db::Error while disconnecting is absorbed by
    // marking the attachment disconnected.
    if (!m_att.isConnected())
        return;
    try {
        m_att.disconnect();
    } catch (const db::Error &) {
        m_att.forceDisconnected();
    }
}
