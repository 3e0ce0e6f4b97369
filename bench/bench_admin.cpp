// Backup into the ".qb" archive and restore from it, against the bare steps they are made of,
// measured in the same run on a volume database:
//   backup:  ours = TBackupRestore::backupTo   bare = service backup to a server file + zlib of that file
//   restore: ours = TBackupRestore::restoreFrom bare = zlib inflate of the archive + service restore
// and the growth of the resident memory's high-water mark during ours (limit 64 MB).
//
//   bench_admin /var/lib/firebird/3.0/data/admin-volume.fdb [rounds]
// The database is restored over itself: use a copy of your own.

#include "admin/adminbackup.h"
#include "admin/adminserver.h"
#include "admin/qbarchive.h"
#include "benchtools.h"
#include "core/settings.h"
#include "db/fbservice.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <vector>
#include <zlib.h>

namespace {

long highWaterKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const auto m = QRegularExpression(QStringLiteral("VmHWM:\\s+(\\d+)")).match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? m.captured(1).toLong() : -1;
}

// zlib of a whole file into another, a block at a time, as a lean program would.
void zpipe(const QString &from, const QString &to, bool compress)
{
    QFile in(from), out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        qFatal("cannot open %s or %s", qPrintable(from), qPrintable(to));
    z_stream z{};
    compress ? deflateInit(&z, Z_DEFAULT_COMPRESSION) : inflateInit(&z);
    std::vector<char> ib(256 * 1024), ob(256 * 1024);
    if (!compress)
        in.seek(25); // past the archive's entry header
    int rc = Z_OK;
    for (;;) {
        const qint64 got = in.read(ib.data(), qint64(ib.size()));
        z.next_in = reinterpret_cast<Bytef *>(ib.data());
        z.avail_in = uInt(got);
        const int flush = got == 0 ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = reinterpret_cast<Bytef *>(ob.data());
            z.avail_out = uInt(ob.size());
            rc = compress ? deflate(&z, flush) : inflate(&z, Z_NO_FLUSH);
            out.write(ob.data(), qint64(ob.size() - z.avail_out));
        } while (z.avail_out == 0);
        if (got == 0 || rc == Z_STREAM_END)
            break;
    }
    compress ? deflateEnd(&z) : inflateEnd(&z);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_admin DATABASE [rounds]\n");
        return 2;
    }
    const db::ConnectionParams params = bench::params(QString::fromLocal8Bit(argv[1]));
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 2;
    const QString path = TAdminServer::pathOf(params.database);

    // The application folder where the server can write, so that ours and bare both let the server
    // write its backup file.
    QTemporaryDir dir(QFileInfo(path).absolutePath() + QStringLiteral("/admin-bench-XXXXXX"));
    QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777));
    Settings::useFile(dir.filePath(QStringLiteral("settings.ini")));
    Settings().write(keys::Path, dir.path() + QLatin1Char('/'));
    QDir().mkpath(TBackupRestore::workFolder());
    QFile::setPermissions(TBackupRestore::workFolder(), QFileDevice::Permissions(0x7777));
    const QString serverFile = dir.filePath(QStringLiteral("bare.fbk"));
    const QString bareArchive = dir.filePath(QStringLiteral("bare.z"));
    const QString archive = dir.filePath(QStringLiteral("ours.qb"));

    TDataAcc data;
    data.DocketDB().connect(params);
    TAdminServer server(data);
    if (!server.open())
        return 1;
    data.DisconnectAll(); // restores measure the server's work and the admin connection only
    TBackupRestore backup(server, data);
    const db::ServiceParams svc = server.serviceParams();

    long growth = 0;
    const auto measured = [&](const std::function<void()> &work) {
        const long before = highWaterKb();
        QElapsedTimer t;
        t.start();
        work();
        const double ms = bench::msSince(t);
        growth = std::max(growth, highWaterKb() - before);
        return ms;
    };

    const auto [oursBackup, bareBackup] = bench::alternate(
        rounds, [&] { return measured([&] { backup.backupTo(archive); }); },
        [&] {
            QElapsedTimer t;
            t.start();
            QFile::remove(serverFile);
            db::ServiceManager(svc).backup(path, serverFile,
                                           db::ServiceManager::IgnoreLimbo | db::ServiceManager::NonTransportable, {});
            zpipe(serverFile, bareArchive, true);
            return bench::msSince(t);
        });
    const qint64 backupSize = QFileInfo(serverFile).size(), archiveSize = QFileInfo(archive).size();

    const auto serviceRestore = [&](const QString &target) {
        db::ServiceManager(svc).restore(serverFile, target,
                                        db::ServiceManager::Replace | db::ServiceManager::UseAllSpace,
                                        TBackupRestore::restorePageBuffers, TBackupRestore::restorePageSize, {});
    };
    const auto [oursRestore, bareRestore] = bench::alternate(
        rounds, [&] { return measured([&] { backup.restoreFrom(archive); }); },
        [&] {
            QElapsedTimer t;
            t.start();
            server.close();
            zpipe(archive, serverFile, false);
            serviceRestore(path);
            server.reconnect();
            return bench::msSince(t);
        });

    // The restore first restores the backup beside the database, so that a backup the server cannot
    // restore whole never replaces it: the bare steps of that are two service restores and a drop.
    const QString scratch = QFileInfo(path).absolutePath() + QStringLiteral("/bench-admin-scratch.fdb");
    std::vector<double> bareCheckedRestore;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer t;
        t.start();
        zpipe(archive, serverFile, false);
        serviceRestore(scratch);
        db::ConnectionParams scratchParams = params;
        scratchParams.database = scratch;
        db::Attachment scratchDb;
        scratchDb.connect(scratchParams);
        scratchDb.dropDatabase();
        server.close();
        serviceRestore(path);
        server.reconnect();
        bareCheckedRestore.push_back(bench::msSince(t));
    }

    std::printf("database %s: %.1f MB, backup file %.1f MB, archive %.1f MB, %d rounds\n", qPrintable(path),
                double(QFileInfo(path).size()) / 1e6, double(backupSize) / 1e6, double(archiveSize) / 1e6, rounds);
    bench::report("backup into the archive vs service backup + zlib", oursBackup, bareBackup, 1.1);
    bench::report("restore from the archive vs inflate + service restore", oursRestore, bareRestore, 1.1);
    bench::report("restore from the archive vs inflate + trial restore + service restore", oursRestore,
                  bench::median(bareCheckedRestore), 1.1);
    std::printf("resident memory high-water growth during ours: %.1f MB (limit 64 MB) %s\n", double(growth) / 1024,
                growth < 64 * 1024 ? "ok" : "OVER");
    server.close();
    Settings::useFile(QString());
    return 0;
}
