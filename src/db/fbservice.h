#pragma once

// The server's service manager: backup and restore (to and from a file on the server, or streamed
// through the program when the server is on another machine) and the security database's users.
// One object is one service attachment; every call blocks until the server has finished and throws
// db::Error with the server's status when it fails. The calls may run on a worker thread.

#include "fberror.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace Firebird {
class IService;
}

namespace db {

struct ServiceParams {
    QString server; // host name or address; empty: the local server without the network
    QString user;
    QString password;
};

// A user of the server's security database.
struct ServerUser {
    QString name;
    QString firstName;
    QString middleName;
    QString lastName;
};

class ServiceManager {
public:
    // Receives each line of verbose output as the server sends it.
    using LineFn = std::function<void(const QString &line)>;
    // Receives a block of a streamed backup; throws to stop.
    using SinkFn = std::function<void(const char *data, qsizetype size)>;
    // Fills up to max bytes of a streamed restore; returns how many (0 at the end).
    using SourceFn = std::function<qsizetype(char *data, qsizetype max)>;

    enum BackupOption { IgnoreLimbo = 0x02, NonTransportable = 0x20 };
    enum RestoreOption { Replace = 0x1000, UseAllSpace = 0x4000 };

    explicit ServiceManager(const ServiceParams &params);
    ~ServiceManager();
    ServiceManager(const ServiceManager &) = delete;
    ServiceManager &operator=(const ServiceManager &) = delete;

    // Backup of the database (a path on the server) into a backup file the server writes.
    void backup(const QString &database, const QString &backupFile, int options, const LineFn &verbose);
    // The same, the backup streamed to the program (the server sends no verbose output then).
    void backupToStream(const QString &database, int options, const SinkFn &sink);
    // Restore of a backup file the server reads into the database.
    void restore(const QString &backupFile, const QString &database, int options, int pageBuffers, int pageSize,
                 const LineFn &verbose);
    // The same, the backup read by the program and streamed to the server.
    void restoreFromStream(const SourceFn &source, const QString &database, int options, int pageBuffers, int pageSize,
                           const LineFn &verbose);

    // Every user name of the security database, in the server's order.
    QStringList userNames();
    // One user's names; an empty name when the server knows no such user.
    ServerUser user(const QString &name);
    void addUser(const ServerUser &user, const QString &password);
    // An empty password leaves the password as it is.
    void modifyUser(const ServerUser &user, const QString &password);
    void deleteUser(const QString &name);

    // The service manager's name for a server: "host:service_mgr".
    static QString serviceName(const QString &server);

private:
    // Receives one answer to a query: the item's data, its length and the byte after it; false stops.
    using PieceFn = std::function<bool(const unsigned char *data, unsigned length, unsigned char after)>;

    void start(const QByteArray &spb);
    void queryItem(unsigned char item, const PieceFn &piece);
    void readLines(const LineFn &verbose);
    static QByteArray restoreRequest(const QString &backupFile, const QString &database, int options, int pageBuffers,
                                     int pageSize);
    QList<ServerUser> displayUsers(const QString &name);
    [[noreturn]] void fail(const QString &what) const;

    Firebird::IService *m_svc = nullptr;
};

} // namespace db
