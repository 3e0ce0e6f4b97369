// The service manager against the real server: backup and restore streamed through the program,
// failures reported as errors, and the security database's users. Backups through a server-side
// file are tested with the administration's backup and restore.

#include "db/fbclient.h"
#include "db/fbservice.h"
#include "testdb.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>

using namespace db;

// Qt Test fixture for the service manager; each private slot is one test, and
// failuresAreErrors_data feeds failuresAreErrors.
class TestFbService : public QObject {
    Q_OBJECT

private slots:
    void streamedBackupRestoresElsewhere();
    void failuresAreErrors_data();
    void failuresAreErrors();
    void usersAreAddedModifiedAndDeleted();

private:
    // Service login on the local server as SYSDBA, with the password TestDatabase uses.
    static ServiceParams sysdba();
    // Opens its own attachment to the given connection string, counts SVC_ROWS, then commits and
    // disconnects before returning.
    static qint64 rowCount(const QString &connection);
};

ServiceParams TestFbService::sysdba()
{
    return {QStringLiteral("127.0.0.1"), QStringLiteral("SYSDBA"), TestDatabase::sysdbaPassword()};
}

qint64 TestFbService::rowCount(const QString &connection)
{
    ConnectionParams p;
    p.database = connection;
    p.user = QStringLiteral("SYSDBA");
    p.password = TestDatabase::sysdbaPassword();
    Attachment att;
    att.connect(p);
    Transaction tra(att);
    const qint64 n = selectValue(tra, QStringLiteral("SELECT COUNT(*) FROM SVC_ROWS")).toLongLong();
    tra.commit();
    att.disconnect();
    return n;
}

void TestFbService::streamedBackupRestoresElsewhere()
{
    TestDatabase tdb;
    tdb.exec(QStringLiteral("CREATE TABLE SVC_ROWS (A INTEGER)"));
    tdb.exec(QStringLiteral("INSERT INTO SVC_ROWS VALUES (1)"));
    QByteArray backup;
    // Counts the callback calls, so the piece size can be checked below.
    int pieces = 0;
    {
        // Scoped so this ServiceManager is destroyed before the restore opens another.
        ServiceManager svc(sysdba());
        // Each piece of the backup arrives in the callback as a pointer and a size, and is
        // appended to the buffer.
        svc.backupToStream(tdb.path(), ServiceManager::IgnoreLimbo, [&](const char *data, qsizetype size) {
            backup.append(data, size);
            ++pieces;
        });
    }
    QVERIFY(backup.size() > 10000);
    // Blocks per round trip, not the few bytes an answer buffer over 64 KB would bring.
    QVERIFY2(pieces < backup.size() / 200, qPrintable(QString::number(pieces)));

    const QString target = tdb.path() + QStringLiteral(".restored.fdb");
    qsizetype offset = 0;
    QStringList lines;
    {
        ServiceManager svc(sysdba());
        svc.restoreFromStream(
            [&](char *data, qsizetype max) {
                const qsizetype n = qMin(max, backup.size() - offset);
                memcpy(data, backup.constData() + offset, size_t(n));
                offset += n;
                return n;
            },
            target, ServiceManager::Replace | ServiceManager::UseAllSpace, 3000, 4096,
            [&](const QString &line) { lines << line; });
    }
    // The restore must read the backup right to its end.
    QCOMPARE(offset, backup.size());
    QVERIFY(lines.size() > 10);
    // Lines sent in fragments while the backup streams in arrive whole.
    for (const QString &line : lines)
        QVERIFY2(line.startsWith(QLatin1String("gbak:")), qPrintable(line));
    QCOMPARE(rowCount(QStringLiteral("127.0.0.1:") + target), 1);
    QFile::remove(target);
}

void TestFbService::failuresAreErrors_data()
{
    QTest::addColumn<bool>("restore");
    QTest::newRow("backup of a missing database") << false;
    QTest::newRow("restore of a missing backup file") << true;
}

void TestFbService::failuresAreErrors()
{
    QFETCH(bool, restore);
    TestDatabase tdb;
    // A path beside the test database where no file exists.
    const QString missing = tdb.path() + QStringLiteral(".missing");
    ServiceManager svc(sysdba());
    bool failed = false;
    try {
        // Both calls take an empty callback, so any failure can only surface as a thrown Error.
        if (restore)
            svc.restore(missing, missing + QStringLiteral(".fdb"), ServiceManager::Replace, 3000, 4096, {});
        else
            svc.backup(missing, missing + QStringLiteral(".fbk"), 0, {});
    } catch (const Error &e) {
        failed = true;
        QVERIFY(!e.text().isEmpty());
    }
    QVERIFY(failed);
    // A failed backup must leave no backup file behind.
    QVERIFY(!QFile::exists(missing + QStringLiteral(".fbk")));
}

void TestFbService::usersAreAddedModifiedAndDeleted()
{
    // A random 64-bit suffix, written as 16 upper-case hex digits, gives each run its own user
    // name.
    const QString name =
        QStringLiteral("BRM_SVC_%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0')).toUpper();
    ServiceManager svc(sysdba());
    svc.addUser({name, QStringLiteral("Ann"), QStringLiteral("B"), QStringLiteral("Cole")}, QStringLiteral("pw1"));
    // Deletes the user when the test leaves by any path, even an early failed check; errors are
    // swallowed because the test's own deleteUser call may already have removed the user.
    struct Cleanup {
        ServiceManager &svc;
        QString name;
        ~Cleanup()
        {
            try {
                svc.deleteUser(name);
            } catch (...) {
            }
        }
    } cleanup{svc, name};

    QVERIFY(svc.userNames().contains(name));
    // Reads the user's stored fields back by name.
    ServerUser u = svc.user(name);
    QCOMPARE(u.name, name);
    QCOMPARE(u.firstName, QStringLiteral("Ann"));
    QCOMPARE(u.lastName, QStringLiteral("Cole"));

    // An empty password keeps the old one.
    svc.modifyUser({name, QStringLiteral("Anne"), QString(), QStringLiteral("Cole")}, QString());
    QCOMPARE(svc.user(name).firstName, QStringLiteral("Anne"));
    // A database to log into, which shows which password the server accepts.
    TestDatabase tdb;
    ConnectionParams p;
    p.database = tdb.connectionString();
    p.user = name;
    p.password = QStringLiteral("pw1");
    {
        Attachment att;
        // Logging in with pw1 still works, so the empty password kept the old one.
        att.connect(p);
    }
    // A non-empty password replaces the old one; the login that follows uses pw2.
    svc.modifyUser({name, QStringLiteral("Anne"), QString(), QStringLiteral("Cole")}, QStringLiteral("pw2"));
    p.password = QStringLiteral("pw2");
    {
        Attachment att;
        att.connect(p);
    }

    bool refused = false;
    try {
        // Adding a name that already exists must throw.
        svc.addUser({name, {}, {}, {}}, QStringLiteral("x"));
    } catch (const Error &) {
        refused = true;
    }
    QVERIFY(refused);

    svc.deleteUser(name);
    QVERIFY(!svc.userNames().contains(name));
    // Looking up a deleted user gives an empty name instead of throwing.
    QVERIFY(svc.user(name).name.isEmpty());
}

QTEST_GUILESS_MAIN(TestFbService)
#include "tst_fbservice.moc"
