// Backup into the ".qb" archive and restore from it against the real server: the archive's bytes,
// crafted archives refused before anything is closed, the data back after a restore with every
// shared dataset open again, a failing restore that still reconnects, and a verified backup.

#include "../app/shellfixture.h"

#include "admin/adminbackup.h"
#include "admin/adminserver.h"
#include "admin/qbarchive.h"
#include "core/clock.h"
#include "core/errors.h"
#include "data/datalinker.h"
#include "testdb.h"

#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <zlib.h>

namespace {

// Tests the ".qb" archive and the backup and restore built on it, against a real server. The
// helpers compress and entry build zlib streams and single archive entries by hand, so rows can
// state false sizes, names or streams. AdminOffice seeds a fresh database with one profile and two
// clients, connects the data module and the admin connection, and records every log line of
// TBackupRestore. Each test checks the archive bytes or the log, and whether the program is still
// connected with its shared datasets open. It also checks that nothing is left in the work folder
// or beside the database.
const char *const seed = R"SQL(
INSERT INTO PROFILES (PROF_NUM, PNAME) VALUES (1, 'Main');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME) VALUES (1, 'SMJO100000', 'Smith', 'John');
INSERT INTO CLIENTS (PROF_NUM, AUTOCLIENTNO, CONTACTLASTNAME, CONTACTFIRSTNAME) VALUES (1, 'DOJA100000', 'Doe', 'Jane')
)SQL";

QByteArray compress(const QByteArray &data)
{
    // compressBound gives the largest stream zlib may need; compress2 then puts the real length
    // into size, so the resize below cuts the buffer to the bytes written.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(data.constData()),
              uLong(data.size()), Z_DEFAULT_COMPRESSION);
    out.resize(qsizetype(size));
    return out;
}

// Builds one entry as the archive lays it out: a length byte and the folder, a length byte and the
// name, then the uncompressed and compressed sizes as two 32-bit little-endian values, then the
// stream. A negative statedCompressed writes the stream's real length; any other value lets a row
// state a compressed size that differs from the bytes that follow.
QByteArray entry(const QByteArray &path, const QByteArray &name, quint32 size, const QByteArray &stream,
                 qint64 statedCompressed = -1)
{
    QByteArray out;
    out += char(path.size());
    out += path;
    out += char(name.size());
    out += name;
    uchar sizes[8];
    qToLittleEndian<quint32>(size, sizes);
    qToLittleEndian<quint32>(quint32(statedCompressed < 0 ? stream.size() : statedCompressed), sizes + 4);
    out += QByteArray(reinterpret_cast<const char *>(sizes), 8);
    out += stream;
    return out;
}

// A data module connected as SYSDBA on a fresh database, the panel's own connection, and the
// application folder either in a private temporary folder (which the server cannot reach, so its
// files are streamed) or in a folder the server can write.
class AdminOffice {
public:
    // With serverSeesFolder the application folder is a temporary folder beside the test database,
    // where the server can reach it. Without it, the shell's private folder is used and the backup
    // has to be streamed through the program.
    explicit AdminOffice(bool serverSeesFolder = false)
    {
        tdb.exec(QString::fromLatin1(seed));
        if (serverSeesFolder) {
            m_shared = std::make_unique<QTemporaryDir>(QFileInfo(tdb.path()).absolutePath() + "/admin-XXXXXX");
            // 0x7777 sets every read, write and execute flag for owner, user, group and others, so
            // the server's own user can write here.
            QFile::setPermissions(m_shared->path(), QFileDevice::Permissions(0x7777));
            Settings().write(keys::Path, m_shared->path() + QLatin1Char('/'));
            // The server runs as its own user: it writes into a work folder made for it.
            QDir().mkpath(TBackupRestore::workFolder());
            QFile::setPermissions(TBackupRestore::workFolder(), QFileDevice::Permissions(0x7777));
        }
        // Setup order is the data module, its queries, then the admin connection; the destructor
        // undoes this in reverse, closing the admin connection first.
        data.DocketDB().connect(tdb.sysdba());
        data.ConnectQueries();
        if (!server.open())
            throw std::runtime_error("the admin connection did not open");
        QObject::connect(&backup, &TBackupRestore::logLine, [this](const QString &line) { log << line; });
    }
    ~AdminOffice()
    {
        server.close();
        data.DisconnectAll();
    }

    // Opens its own attachment and read-committed transaction. The result therefore shows what is
    // committed in the database, whatever state the data module's connections are in, for example
    // just after a restore.
    qint64 count(const QString &sql) const
    {
        db::Attachment att;
        att.connect(tdb.sysdba());
        db::Transaction tra(att, db::Isolation::ReadCommitted);
        return db::selectValue(tra, sql).toLongLong();
    }
    // Holds only when all three connections are up, Client and ResList are browsing again, and
    // Client shows both seeded clients. A restore that left a dataset closed, or reopened it on
    // the wrong data, fails here.
    bool connectedAndOpen()
    {
        return data.DocketDB().isConnected() && data.TDataCompatible().isConnected() && server.isConnected() &&
               data.Client.state() == Dataset::State::Browse && data.ResList.state() == Dataset::State::Browse &&
               data.Client.rowCount() == 2;
    }

    ShellFixture shell;
    TestDatabase tdb;
    TDataAcc data;
    // Members are built in declaration order, so data exists before server and backup take
    // references to it.
    TAdminServer server{data};
    TBackupRestore backup{server, data};
    QStringList log;

private:
    std::unique_ptr<QTemporaryDir> m_shared;
};

} // namespace

class TestBackupRestore : public QObject {
    Q_OBJECT

private slots:
    void archiveBytesAndRoundTrip();
    void craftedArchivesAreRefused_data();
    void craftedArchivesAreRefused();
    void oversizedFilesAreRefused();
    void backupThenRestore_data();
    void backupThenRestore();
    void cancelledDialogsDoNothing();
    void failingRestoreReconnects();
    void aBackupCutShortLeavesTheDatabaseAlone();
    void verifiedBackup();
};

void TestBackupRestore::archiveBytesAndRoundTrip()
{
    QTemporaryDir dir;
    QByteArray content;
    // Every 251 bytes, 200 cycle through the letters 'a' to 'g' and 51 are random, which gives the
    // stream both compressible and incompressible runs.
    for (int i = 0; i < 200000; ++i)
        content += char(i % 251 < 200 ? 'a' + i % 7 : QRandomGenerator::global()->bounded(256));
    const QString source = dir.filePath("db.fdb"), archive = dir.filePath("a.qb"), back = dir.filePath("back.fdb");
    QFile f(source);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();

    qbarchive::write(source, TBackupRestore::entryName, archive);
    QFile a(archive);
    QVERIFY(a.open(QIODevice::ReadOnly));
    const QByteArray bytes = a.readAll();
    // With an empty folder and the 15-byte name, the header is 1 + 0 + 1 + 15 + 8 = 25 bytes. The
    // two sizes therefore sit at offsets 17 and 21, and the stream starts at 25.
    QCOMPARE(bytes.at(0), char(0));
    QCOMPARE(bytes.at(1), char(15));
    QCOMPARE(bytes.mid(2, 15), QByteArray("brindlemark.fdb"));
    QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 17), quint32(content.size()));
    const quint32 compressed = qFromLittleEndian<quint32>(bytes.constData() + 21);
    QCOMPARE(qint64(compressed), bytes.size() - 25);
    // A zlib stream with the usual 32 KiB window starts with the byte 0x78.
    QCOMPARE(uchar(bytes.at(25)), uchar(0x78));
    // The stream is what zlib's own one-shot compression of the default level makes.
    QCOMPARE(bytes.mid(25), compress(content));

    qbarchive::extract(archive, TBackupRestore::entryName, back);
    QFile b(back);
    QVERIFY(b.open(QIODevice::ReadOnly));
    QCOMPARE(b.readAll(), content);
}

void TestBackupRestore::craftedArchivesAreRefused_data()
{
    QTest::addColumn<QByteArray>("archive");
    const QByteArray content = "a small database";
    const QByteArray stream = compress(content);
    // content is 16 bytes, so the rows below state 16 unless they test a wrong size (17 or 15).
    const QByteArray good = entry({}, "brindlemark.fdb", quint32(content.size()), stream);
    const QByteArray bomb = compress(QByteArray(20 * 1024 * 1024, '\0'));
    QTest::newRow("a folder") << entry("..", "brindlemark.fdb", quint32(content.size()), stream);
    QTest::newRow("../x") << entry({}, "../x", quint32(content.size()), stream);
    QTest::newRow("absolute name") << entry({}, "/tmp/brindlemark.fdb", quint32(content.size()), stream);
    QTest::newRow("other name") << entry({}, "other.fdb", quint32(content.size()), stream);
    QTest::newRow("two entries") << good + entry({}, "brindlemark.fdb", quint32(content.size()), stream);
    QTest::newRow("size too large") << entry({}, "brindlemark.fdb", quint32(content.size() + 1), stream);
    QTest::newRow("size too small") << entry({}, "brindlemark.fdb", quint32(content.size() - 1), stream);
    // The stated compressed size matches the bytes present, but three bytes trail the end of the
    // real stream.
    QTest::newRow("compressed size too large")
        << entry({}, "brindlemark.fdb", quint32(content.size()), stream + "xyz", stream.size() + 3);
    QTest::newRow("truncated stream") << entry({}, "brindlemark.fdb", quint32(content.size()), stream.left(8));
    // Ten bytes end inside the name, well short of the 25-byte header.
    QTest::newRow("truncated header") << good.left(10);
    QTest::newRow("damaged stream") << entry({}, "brindlemark.fdb", quint32(content.size()),
                                             stream.left(2) + "garbage");
    // 20 MiB of zeros compress to a small stream, yet the entry claims 1000 bytes. Inflating must
    // stop once the stated size is passed instead of writing it all out.
    QTest::newRow("zip bomb") << entry({}, "brindlemark.fdb", 1000, bomb);
    QTest::newRow("empty file") << QByteArray();
}

void TestBackupRestore::craftedArchivesAreRefused()
{
    QFETCH(QByteArray, archive);
    // Uses the private folder, so a restore would have to stream through the program.
    AdminOffice office;
    const QString file = office.shell.appFolder() + "crafted.qb";
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(archive);
    f.close();

    bool refused = false;
    try {
        office.backup.restoreFrom(file);
    } catch (const AppError &e) {
        refused = true;
        QVERIFY2(e.message().contains("cannot be restored") || e.message().contains("Cannot read"),
                 qPrintable(e.message()));
    }
    QVERIFY(refused);
    QVERIFY(office.connectedAndOpen());
    // The absence of "restoring..." shows the refusal came before the database was let go.
    QVERIFY(!office.log.contains("restoring..."));
    // Nothing was written: the work folder is empty and nothing appeared beside it.
    QVERIFY(QDir(TBackupRestore::workFolder()).isEmpty());
    // These paths are where the "../x", folder and absolute-name rows would have landed if the
    // name had been obeyed.
    QVERIFY(!QFile::exists(office.shell.appFolder() + "x"));
    QVERIFY(!QFile::exists(office.shell.appFolder() + "brindlemark.fdb"));
    QVERIFY(!QFile::exists("/tmp/brindlemark.fdb"));
}

void TestBackupRestore::oversizedFilesAreRefused()
{
    // A sparse file of 4 GiB does not fit the archive's 32-bit sizes.
    QTemporaryDir dir;
    const QString source = dir.filePath("big.fdb"), archive = dir.filePath("big.qb");
    QFile f(source);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // maxEntrySize + 1 is the smallest size the 32-bit size fields cannot hold. write must refuse
    // it and leave no partial archive behind, as the next check shows.
    QVERIFY(f.resize(qbarchive::maxEntrySize + 1));
    f.close();
    QVERIFY_THROWS_EXCEPTION(AppError, qbarchive::write(source, TBackupRestore::entryName, archive));
    QVERIFY(!QFile::exists(archive));
}

void TestBackupRestore::backupThenRestore_data()
{
    QTest::addColumn<bool>("serverSeesFolder");
    QTest::newRow("server writes the work file") << true;
    QTest::newRow("work file streamed through the program") << false;
}

void TestBackupRestore::backupThenRestore()
{
    QFETCH(bool, serverSeesFolder);
    AdminOffice office(serverSeesFolder);
    const QString archive = TBackupRestore::backupFolder() + "/office.qb";
    QDir().mkpath(TBackupRestore::backupFolder());
    office.backup.backupTo(archive);
    QCOMPARE(office.log.first(), QStringLiteral("Backing up brindlemark.fdb"));
    QVERIFY(office.log.contains("compressing..."));
    QCOMPARE(office.log.last(), QStringLiteral("finished."));
    // The notice appears exactly when the server cannot reach the folder, and never when it can.
    QCOMPARE(office.log.contains("The server cannot write to the work folder; the backup is sent to the program "
                                 "instead."),
             !serverSeesFolder);
    if (serverSeesFolder) // verbose output of the server reaches the log
        QVERIFY(office.log.join('\n').contains("CLIENTS"));
    // A rough lower bound showing that a real backup, not an empty stream, was archived.
    QVERIFY(QFileInfo(archive).size() > 1000);
    QVERIFY(QDir(TBackupRestore::workFolder()).isEmpty());

    // Changes after the backup are gone after the restore; the program is connected again.
    office.tdb.exec("DELETE FROM CLIENTS WHERE AUTOCLIENTNO = 'DOJA100000'");
    // Reopening the queries makes Client show the deletion, so the row count below proves the
    // restore brought the client back.
    office.data.CloseQueries();
    office.data.ConnectQueries();
    QCOMPARE(office.data.Client.rowCount(), 1);
    office.log.clear();
    office.backup.restoreFrom(archive);
    QCOMPARE(office.log.first(), QStringLiteral("decompressing..."));
    QVERIFY(office.log.contains("restoring..."));
    QCOMPARE(office.count("SELECT COUNT(*) FROM CLIENTS"), 2);
    QVERIFY(office.connectedAndOpen());
    QVERIFY(QDir(TBackupRestore::workFolder()).isEmpty());
}

void TestBackupRestore::cancelledDialogsDoNothing()
{
    AdminOffice office;
    // A stale work file of an earlier run is never archived or restored.
    QDir().mkpath(TBackupRestore::workFolder());
    QFile stale(TBackupRestore::workFile());
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write("stale");
    stale.close();
    // An empty file answer stands for a cancelled file dialog; backup() then returns an empty path
    // and logs nothing.
    office.shell.interaction->answerFile(QString());
    QVERIFY(office.backup.backup().isEmpty());
    QVERIFY(office.log.isEmpty());
    QVERIFY(QDir(TBackupRestore::workFolder()).isEmpty());

    // The restore is cancelled twice: once at its question, and once at the file dialog after the
    // question is answered OK.
    office.shell.interaction->answer(Interaction::Cancel);
    QVERIFY(!office.backup.restore());
    office.shell.interaction->answer(Interaction::Ok);
    office.shell.interaction->answerFile(QString());
    QVERIFY(!office.backup.restore());
    QVERIFY(office.log.isEmpty());
    QCOMPARE(office.shell.interaction->asked().at(1).text, TBackupRestore::restoreQuestion);
    QVERIFY(office.connectedAndOpen());
}

void TestBackupRestore::failingRestoreReconnects()
{
    AdminOffice office;
    const QString archive = office.shell.appFolder() + "office.qb";
    office.backup.backupTo(archive);
    office.log.clear();
    // Another user's connection makes the server refuse to replace the database.
    db::Attachment other;
    other.connect(office.tdb.sysdba());
    bool failed = false;
    try {
        office.backup.restoreFrom(archive);
    } catch (const db::Error &) {
        failed = true;
    }
    QVERIFY(failed);
    // "restoring..." in the log shows the failure came after the program had let go of the
    // database. connectedAndOpen then shows it connected again anyway.
    QVERIFY(office.log.contains("restoring..."));
    QVERIFY(office.connectedAndOpen());
    other.disconnect();
}

void TestBackupRestore::aBackupCutShortLeavesTheDatabaseAlone()
{
    AdminOffice office;
    const QString archive = office.shell.appFolder() + "office.qb";
    office.backup.backupTo(archive);
    // The same backup, cut to two thirds, in an archive that is itself sound.
    const QString backupFile = office.shell.appFolder() + "office.fbk";
    qbarchive::extract(archive, TBackupRestore::entryName, backupFile);
    QFile full(backupFile);
    QVERIFY(full.open(QIODevice::ReadWrite));
    // Two thirds of the backup's bytes remain. The rewrapped archive itself is sound, so only the
    // restore of the backup can find the fault.
    QVERIFY(full.resize(full.size() * 2 / 3));
    full.close();
    const QString cut = office.shell.appFolder() + "cut.qb";
    qbarchive::write(backupFile, TBackupRestore::entryName, cut);
    // Made after the backup, this change survives only if the database was never replaced.
    office.tdb.exec("UPDATE CLIENTS SET CITY = 'After the backup' WHERE AUTOCLIENTNO = 'DOJA100000'");
    office.log.clear();

    bool failed = false;
    try {
        office.backup.restoreFrom(cut);
    } catch (const db::Error &) {
        failed = true;
    }
    QVERIFY(failed);
    // The cut backup must fail in the trial restore, before "restoring..." and before the live
    // database is let go.
    QVERIFY2(!office.log.contains("restoring..."), qPrintable(office.log.join('\n')));
    // The database is the one from before, with its change since the backup; the program never let go.
    QCOMPARE(office.count("SELECT COUNT(*) FROM CLIENTS WHERE CITY = 'After the backup'"), 1);
    QVERIFY(office.connectedAndOpen());
    QVERIFY(QDir(TBackupRestore::workFolder()).isEmpty());
    // Nor is the trial's part-way database left beside it.
    const QStringList left = QDir(QFileInfo(office.tdb.path()).absolutePath()).entryList({"brindlemark-restore-*"});
    QVERIFY2(left.isEmpty(), qPrintable(left.join(' ')));
}

void TestBackupRestore::verifiedBackup()
{
    AdminOffice office;
    // With the clock fixed, lastVerified can be compared with an exact date.
    Clock::setFixed(QDateTime(QDate(2026, 3, 14), QTime(10, 0)));
    const QString archive = office.shell.appFolder() + "office.qb";
    QVERIFY(TBackupRestore::lastVerified().isNull());
    office.backup.backupTo(archive);
    office.log.clear();
    QVERIFY(office.backup.verify(archive));
    // verify returns true and logs its result last.
    QVERIFY2(office.log.last().startsWith("Backup verified: "), qPrintable(office.log.join('\n')));
    QCOMPARE(TBackupRestore::lastVerified(), QDate(2026, 3, 14));
    // The scratch database is gone.
    const QStringList left = QDir(QFileInfo(office.tdb.path()).absolutePath()).entryList({"brindlemark-verify-*"});
    QVERIFY2(left.isEmpty(), qPrintable(left.join(' ')));
    Clock::release();
}

QTEST_MAIN(TestBackupRestore)
#include "tst_backuprestore.moc"
