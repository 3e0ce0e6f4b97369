/*
 * Backs up the live database through the server's service manager into a work file and packs it
 * into an archive; restores by unpacking, test-restoring into a scratch database beside the live
 * one, then disconnecting, restoring in place and reconnecting; verifies an archive by restoring
 * it to scratch and comparing row counts table by table. Blocking server and archive work runs on
 * a worker thread through runInWorker, while a local event loop keeps the window painting. The
 * worker reports only through queued logLine and progress signals. The work folder is emptied
 * before each operation, so a file found there belongs to the current run.
 */
#include "adminbackup.h"

#include "adminidentifiers.h"
#include "adminserver.h"
#include "core/apppath.h"
#include "core/clock.h"
#include "core/errors.h"
#include "core/interaction.h"
#include "core/settings.h"
#include "data/datalinker.h"
#include "db/fbservice.h"
#include "qbarchive.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUuid>

namespace {

// Holds the ISO date of the last backup whose row counts all matched; an unset value makes
// lastVerified return an invalid QDate.
const QString lastVerifiedKey = QStringLiteral("Admin\\LastVerifiedBackup");
// The same option sets serve the server's own file path and the path streamed through the program.
constexpr int backupOptions = db::ServiceManager::IgnoreLimbo | db::ServiceManager::NonTransportable;
constexpr int restoreOptions = db::ServiceManager::Replace | db::ServiceManager::UseAllSpace;
// gbak's "cannot open backup file": the server cannot reach the program's work file.
constexpr qint64 cannotOpenBackupFile = 336330817;

// A file beside a path on the server, which may use either kind of separator.
QString besideOnServer(const QString &serverPath, const QString &name)
{
    // Cuts after whichever separator comes last, so "C:\data/live.fdb" gives "C:\data/" + name;
    // with no separator both searches give -1 and the name stands alone.
    const qsizetype cut = qMax(serverPath.lastIndexOf(QLatin1Char('/')), serverPath.lastIndexOf(QLatin1Char('\\')));
    return cut < 0 ? name : serverPath.left(cut + 1) + name;
}

// Row counts of every table of the program (system tables and views left out), by name.
QMap<QString, qint64> rowCounts(db::Attachment &att)
{
    QMap<QString, qint64> counts;
    // One snapshot transaction gives every count from the same moment, so the totals of a busy
    // database can be compared as one.
    db::Transaction tra(att, db::Isolation::Snapshot, db::LockWait::Wait, true);
    QStringList tables;
    {
        // The names are collected and this statement closed by its scope before the COUNT queries
        // run on the same transaction.
        db::Statement st(tra, QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE "
                                             "COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL "
                                             "ORDER BY RDB$RELATION_NAME"));
        st.open();
        while (st.fetch())
            tables << st.value(0).toString().trimmed();
    }
    // Names come from the catalogue trimmed and are quoted, so mixed-case or reserved names still
    // count.
    for (const QString &table : tables) {
        counts[table] =
            db::selectValue(tra, QStringLiteral("SELECT COUNT(*) FROM %1").arg(admin::quoteIdentifier(table)))
                .toLongLong();
    }
    tra.commit();
    return counts;
}

} // namespace

// Only references are kept: the server and data module must outlive this object.
TBackupRestore::TBackupRestore(TAdminServer &server, TDataAcc &data, QObject *parent)
    : QObject(parent), m_server(server), m_data(data)
{
}

QString TBackupRestore::workFolder()
{
    return appFile(QStringLiteral("temp"));
}
QString TBackupRestore::workFile()
{
    // Lies inside workFolder(), so prepareWorkFolder removes any copy an earlier run left.
    return appFile(QStringLiteral("temp\\brindlemark.fdb"));
}
QString TBackupRestore::backupFolder()
{
    return appFile(QStringLiteral("backup"));
}

QDate TBackupRestore::lastVerified()
{
    return QDate::fromString(Settings().readString(lastVerifiedKey, QString()), Qt::ISODate);
}

void TBackupRestore::prepareWorkFolder()
{
    // Whatever an earlier run left here could be taken for the new backup or restored instead of
    // the chosen archive: the folder is the program's own, so it starts empty every time.
    QDir dir(workFolder());
    if (!dir.exists() && !QDir().mkpath(dir.path()))
        throw AppError(QStringLiteral("Cannot create the folder \"%1\".").arg(QDir::toNativeSeparators(dir.path())));
    // Only files are removed; subfolders stay. A file that cannot be removed stops the operation
    // instead of being taken for new output.
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!QFile::remove(entry.absoluteFilePath()))
            throw AppError(QStringLiteral("Cannot remove \"%1\" from the work folder.")
                               .arg(QDir::toNativeSeparators(entry.absoluteFilePath())));
    }
}

void TBackupRestore::postLine(const QString &line)
{
    // Safe to call from the worker: the signal is queued and emitted on this object's thread, with
    // the line held by value.
    QMetaObject::invokeMethod(
        this, [this, line] { emit logLine(line); }, Qt::QueuedConnection);
}

void TBackupRestore::postProgress(qint64 done, qint64 total)
{
    // Signals carry ints: the bar counts thousandths.
    const int value = total > 0 ? int(done * 1000 / total) : 0;
    QMetaObject::invokeMethod(
        this, [this, value] { emit progress(value, 1000); }, Qt::QueuedConnection);
}

void TBackupRestore::runInWorker(const std::function<void()> &work)
{
    std::exception_ptr failure;
    // The worker catches everything into failure, which is rethrown on the caller's thread only
    // after the thread has been joined.
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    // Queued, so the quit waits for the loop even if the thread ends before exec starts.
    connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    thread->start();
    // The window keeps painting and shows the server's lines; the user's input waits.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
    // Delivers the logLine and progress calls the worker posted last, so the log is complete
    // before the caller goes on or rethrows.
    QCoreApplication::sendPostedEvents(this);
    QApplication::restoreOverrideCursor();
    if (failure)
        std::rethrow_exception(failure);
}

void TBackupRestore::refuseOversizedDatabase()
{
    // The size in bytes is page size times pages; the message shows whole MB by integer division.
    const qint64 size = m_server.DDLTransaction().run([](db::Transaction &tra) {
        return db::selectValue(tra,
                               QStringLiteral("SELECT CAST(MON$PAGE_SIZE AS BIGINT) * MON$PAGES FROM MON$DATABASE"))
            .toLongLong();
    });
    if (size > qbarchive::maxEntrySize)
        throw AppError(QStringLiteral("The database is %1 MB. A backup archive holds databases of less than 4 GiB "
                                      "(4096 MB); back this database up with the server's own tools.")
                           .arg(size / (1024 * 1024)));
}

void TBackupRestore::serverBackup(const QString &file)
{
    const auto line = [this](const QString &text) { postLine(text); };
    // A local server writes the file itself; a remote one, or a local one that could not, always
    // streams the backup through this process.
    if (m_server.serverIsLocal()) {
        try {
            db::ServiceManager svc(m_server.serviceParams());
            svc.backup(m_server.databasePath(), file, backupOptions, line);
            return;
        } catch (const db::Error &) {
            // A server that wrote nothing may only be unable to reach the work folder.
            if (QFile::exists(file))
                throw;
        }
        postLine(QStringLiteral("The server cannot write to the work folder; the backup is sent to the program "
                                "instead."));
    }
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        throw AppError(
            QStringLiteral("Cannot write \"%1\": %2").arg(QDir::toNativeSeparators(file), out.errorString()));
    db::ServiceManager svc(m_server.serviceParams());
    svc.backupToStream(m_server.databasePath(), backupOptions, [&](const char *data, qsizetype size) {
        // A short write throws, so a partial backup is never taken for a whole one.
        if (out.write(data, size) != size)
            throw AppError(
                QStringLiteral("Cannot write \"%1\": %2").arg(QDir::toNativeSeparators(file), out.errorString()));
    });
    if (!out.flush())
        throw AppError(
            QStringLiteral("Cannot write \"%1\": %2").arg(QDir::toNativeSeparators(file), out.errorString()));
}

void TBackupRestore::serverRestore(const QString &file, const QString &database)
{
    const auto line = [this](const QString &text) { postLine(text); };
    if (m_server.serverIsLocal()) {
        try {
            db::ServiceManager svc(m_server.serviceParams());
            svc.restore(file, database, restoreOptions, restorePageBuffers, restorePageSize, line);
            return;
        } catch (const db::Error &e) {
            // Only the server's "cannot open backup file" code falls back to streaming; every
            // other restore error is passed on.
            if (!e.hasCode(cannotOpenBackupFile))
                throw;
        }
        postLine(QStringLiteral("The server cannot read the work folder; the backup is sent from the program "
                                "instead."));
    }
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Cannot read \"%1\": %2").arg(QDir::toNativeSeparators(file), in.errorString()));
    db::ServiceManager svc(m_server.serviceParams());
    svc.restoreFromStream(
        [&](char *data, qsizetype max) {
            // Returns how many bytes were read; a read error throws instead of returning a
            // negative count.
            const qint64 got = in.read(data, max);
            if (got < 0)
                throw AppError(
                    QStringLiteral("Cannot read \"%1\": %2").arg(QDir::toNativeSeparators(file), in.errorString()));
            return qsizetype(got);
        },
        database, restoreOptions, restorePageBuffers, restorePageSize, line);
}

QString TBackupRestore::backup()
{
    QDir().mkpath(backupFolder());
    prepareWorkFolder();
    QString archive =
        Interaction::current().saveFileName(QStringLiteral("Backup Database"), backupFolder(), archiveFilter);
    // An empty name means the user cancelled: nothing is written and the empty string is returned.
    if (archive.isEmpty())
        return {};
    // "office" becomes "office.qb", while "office.zip" keeps its own suffix.
    if (QFileInfo(archive).suffix().isEmpty())
        archive += QStringLiteral(".qb");
    backupTo(archive);
    return archive;
}

void TBackupRestore::backupTo(const QString &archive)
{
    // The size is checked first, before the work folder is touched or the server is asked for
    // anything.
    refuseOversizedDatabase();
    prepareWorkFolder();
    const QString file = workFile();
    emit logLine(QStringLiteral("Backing up brindlemark.fdb"));
    emit progress(0, 0);
    runInWorker([&] { serverBackup(file); });
    // The work folder was emptied: a file here is the server's answer to this backup.
    if (!QFileInfo(file).isFile() || QFileInfo(file).size() == 0)
        throw AppError(QStringLiteral("The server reported no error but wrote no backup; nothing was archived."));
    emit logLine(QStringLiteral("compressing..."));
    runInWorker([&] {
        qbarchive::write(file, entryName, archive, [this](qint64 done, qint64 total) { postProgress(done, total); });
    });
    // A copy of the whole database is not left lying in the work folder.
    QFile::remove(file);
    emit logLine(QStringLiteral("finished."));
}

bool TBackupRestore::restore()
{
    // Returns false, with nothing changed, when the user declines or chooses no archive.
    if (!Interaction::current().confirmOkCancel(restoreQuestion))
        return false;
    QDir().mkpath(backupFolder());
    prepareWorkFolder();
    const QString archive =
        Interaction::current().openFileName(QStringLiteral("Restore Database"), backupFolder(), archiveFilter);
    if (archive.isEmpty())
        return false;
    restoreFrom(archive);
    return true;
}

void TBackupRestore::restoreFrom(const QString &archive)
{
    prepareWorkFolder();
    const QString file = workFile();
    // The archive is checked whole before anything is closed: a bad one leaves the program connected.
    emit logLine(QStringLiteral("decompressing..."));
    runInWorker([&] {
        qbarchive::extract(archive, entryName, file, [this](qint64 done, qint64 total) { postProgress(done, total); });
    });

    // The server replaces the database in place: a backup it cannot restore whole (cut short, or
    // damaged inside a sound archive) would leave the office with no database. It is first restored
    // beside the live one, while the program is still connected and nothing has been replaced.
    emit logLine(QStringLiteral("checking the backup..."));
    emit progress(0, 0);
    try {
        // With no use callback the scratch restore only proves that the backup restores whole; the
        // scratch database is then dropped.
        withScratchRestore(file, QStringLiteral("brindlemark-restore"), {});
    } catch (...) {
        // A bad backup ends here with the program still connected; only the extracted file is
        // removed.
        QFile::remove(file);
        emit progress(0, 1000);
        throw;
    }

    db::Attachment &main = m_data.DocketDB();
    // Captured before disconnecting, so the data module reconnects with exactly the parameters it
    // had.
    const db::ConnectionParams mainParams = main.params();
    const bool mainWasConnected = main.isConnected();
    // Both connections are closed so that no attachment of this program holds the database while
    // it is replaced in place.
    m_server.close();
    m_data.DisconnectAll();

    emit logLine(QStringLiteral("restoring..."));
    emit progress(0, 0);
    std::exception_ptr failure;
    try {
        runInWorker([&] { serverRestore(file, m_server.databasePath()); });
    } catch (...) {
        failure = std::current_exception();
    }
    QFile::remove(file);
    // Connected again however the restore ended; a failure of its own is reported before one of these.
    try {
        m_server.reconnect();
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (mainWasConnected) {
        try {
            main.connect(mainParams);
            m_data.ConnectQueries();
        } catch (...) {
            // Marks the attachment disconnected, so the data module is not left thinking a failed
            // connection is live.
            main.forceDisconnected();
            if (!failure)
                failure = std::current_exception();
        }
    }
    emit progress(0, 1000);
    if (failure)
        std::rethrow_exception(failure);
}

void TBackupRestore::withScratchRestore(const QString &file, const QString &prefix,
                                        const std::function<void(db::Attachment &)> &use)
{
    // The name is the prefix, a dash and the first 12 hex digits of a new UUID, e.g.
    // "brindlemark-verify-<12 digits>.fdb", in the live database's folder, so runs never share a
    // scratch database.
    const QString scratch =
        besideOnServer(m_server.databasePath(),
                       QStringLiteral("%1-%2.fdb").arg(prefix, QUuid::createUuid().toString(QUuid::Id128).left(12)));
    const db::ConnectionParams params = m_server.paramsFor(scratch);
    db::Attachment scratchDb;
    // Drops the scratch database on the worker. A restore that failed part-way leaves its database
    // shut down until the server has ended the service a moment later, so a refusal is tried again
    // for a while; what stays is named in the log.
    const auto removeScratch = [&] {
        QString refusal;
        runInWorker([&] {
            // 40 tries, 250 ms apart, allow about ten seconds; a success clears refusal, so only a
            // lasting refusal is logged.
            for (int attempt = 0; attempt < 40; ++attempt) {
                try {
                    // The use callback may already have connected scratchDb; that attachment is
                    // reused for the drop.
                    if (!scratchDb.isConnected())
                        scratchDb.connect(params);
                    scratchDb.dropDatabase();
                    refusal.clear();
                    return;
                } catch (const db::Error &e) {
                    scratchDb.forceDisconnected();
                    refusal = e.text();
                }
                QThread::msleep(250);
            }
        });
        if (!refusal.isEmpty())
            emit logLine(QStringLiteral("The scratch database %1 could not be removed: %2").arg(scratch, refusal));
    };
    try {
        runInWorker([&] { serverRestore(file, scratch); });
        if (use) {
            scratchDb.connect(params);
            use(scratchDb);
        }
    } catch (...) {
        // Dropped on both paths: after a failure before rethrowing, after success below.
        removeScratch();
        throw;
    }
    removeScratch();
}

bool TBackupRestore::verify(const QString &archive)
{
    emit logLine(QStringLiteral("verifying..."));
    // The file is extracted into the work folder under a name of its own, apart from workFile().
    const QString file = workFolder() + QStringLiteral("/verify.fdb");
    runInWorker([&] {
        qbarchive::extract(archive, entryName, file, [this](qint64 done, qint64 total) { postProgress(done, total); });
    });
    emit progress(0, 0);
    bool same = true;
    try {
        withScratchRestore(file, QStringLiteral("brindlemark-verify"), [&](db::Attachment &scratchDb) {
            const QMap<QString, qint64> live = rowCounts(m_server.AdminServer());
            const QMap<QString, qint64> restored = rowCounts(scratchDb);
            qint64 rows = 0;
            // Only tables of the live database are checked; a table found only in the backup is
            // not looked at.
            for (auto it = live.cbegin(); it != live.cend(); ++it) {
                rows += it.value();
                if (!restored.contains(it.key())) {
                    same = false;
                    emit logLine(QStringLiteral("Table %1 is missing from the backup.").arg(it.key()));
                } else if (restored.value(it.key()) != it.value()) {
                    same = false;
                    emit logLine(QStringLiteral("Table %1: %2 rows in the database, %3 in the backup.")
                                     .arg(it.key())
                                     .arg(it.value())
                                     .arg(restored.value(it.key())));
                }
            }
            if (same) {
                emit logLine(QStringLiteral("Backup verified: %1 tables and %2 rows match the database.")
                                 .arg(live.size())
                                 .arg(rows));
                // The date is written only when every table matched.
                Settings().writeString(lastVerifiedKey, Clock::today().toString(Qt::ISODate));
            } else {
                emit logLine(QStringLiteral("The backup does NOT match the database."));
            }
        });
    } catch (...) {
        QFile::remove(file);
        emit progress(0, 1000);
        throw;
    }
    QFile::remove(file);
    emit progress(0, 1000);
    // True only when every table of the live database has the same count in the backup; errors are
    // rethrown after cleanup instead.
    return same;
}
