#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <functional>

class TAdminServer;
class TDataAcc;
namespace db {
class Attachment;
}

// Backup into a ".qb" archive and restore from one, through the server's service manager, and the
// check of a backup by restoring it into a scratch database. Every step and every line the server
// writes goes to logLine; long steps report their progress. The server's work runs on a worker
// thread while the caller's window keeps painting.
class TBackupRestore : public QObject {
    Q_OBJECT
public:
    static inline const QString archiveFilter = QStringLiteral("Quillbrook Backup (*.qb)");
    static inline const QString entryName = QStringLiteral("brindlemark.fdb");
    static inline const QString restoreQuestion = QStringLiteral(
        "Please note, restoring the database will require all users to be disconnected. All connections to the "
        "database will now be closed.Database will be reconnected after restore. Continue?");
    static constexpr int restorePageBuffers = 3000;
    static constexpr int restorePageSize = 4096;

    TBackupRestore(TAdminServer &server, TDataAcc &data, QObject *parent = nullptr);

    // The application folder's "temp" (work folder and work file) and "backup" (archives).
    static QString workFolder();
    static QString workFile();
    static QString backupFolder();

    // "Backup Database": asks for the archive and writes it; returns its name, empty when the
    // question was cancelled. Throws when the backup fails (the archive is then as it was).
    QString backup();
    // Backs up into the archive given, without asking.
    void backupTo(const QString &archive);
    // "Restore Database": asks first and for the archive; false when cancelled. The program's own
    // connections are closed for the server's work and made again however it ends.
    bool restore();
    void restoreFrom(const QString &archive);
    // Restores the archive into a scratch database beside the live one, compares the row counts of
    // every table and removes the scratch database. True when every count matched; the result is
    // also written to the log, and a match is remembered as the date of the last verified backup.
    bool verify(const QString &archive);

    // The date of the last verified backup (null when there was none).
    static QDate lastVerified();

signals:
    void logLine(const QString &line);
    // maximum 0: busy without a known end.
    void progress(int value, int maximum);

private:
    void prepareWorkFolder();
    // Runs the work on a worker thread and waits for it, keeping events flowing; rethrows its error.
    void runInWorker(const std::function<void()> &work);
    // Thread-safe: hands a line of the worker to logLine on the object's thread.
    void postLine(const QString &line);
    void postProgress(qint64 done, qint64 total);
    void serverBackup(const QString &file);
    void serverRestore(const QString &file, const QString &database);
    // Restores the work file into a scratch database beside the live one, hands it to `use` while
    // connected, and drops it again however that ends.
    void withScratchRestore(const QString &file, const QString &prefix,
                            const std::function<void(db::Attachment &)> &use);
    void refuseOversizedDatabase();

    TAdminServer &m_server;
    TDataAcc &m_data;
};
