// The project's database scripts, run as a user runs them: what they do to existing files and the
// folders they make.
#include "testdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QUuid>

namespace {

// Runs a script of scripts/ with the SYSDBA password in its environment; returns its exit code.
int runScript(const QString &name, const QStringList &args, QByteArray *errors = nullptr)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BRINDLEMARK_SYSDBA_PASSWORD"), TestDatabase::sysdbaPassword());
    p.setProcessEnvironment(env);
    p.start(TestDatabase::sourceDir() + QStringLiteral("/scripts/") + name, args);
    if (!p.waitForFinished(300000))
        return -1;
    if (errors)
        *errors = p.readAllStandardError();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QString scratchFolder()
{
    return QStringLiteral("/var/lib/firebird/3.0/data/brindlemark-tests/scripts-") +
           QUuid::createUuid().toString(QUuid::Id128).left(12);
}

} // namespace

class TestScripts : public QObject {
    Q_OBJECT
private slots:
    // The folders create-db makes belong to the server's user, and only it and its group may
    // enter them (they used to be open to everyone).
    void createDbMakesPrivateFolders()
    {
        const QString top = scratchFolder();
        const QString db = top + QStringLiteral("/office/brindlemark.fdb");
        QByteArray errors;
        QCOMPARE(runScript(QStringLiteral("create-db"), {db, QStringLiteral("--async")}, &errors), 0);
        for (const QString &folder : {top, top + QStringLiteral("/office")}) {
            const QFileInfo info(folder);
            QCOMPARE(info.owner(), QStringLiteral("firebird"));
            QCOMPARE(info.group(), QStringLiteral("firebird"));
            QCOMPARE(int(info.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther)), 0);
            QVERIFY(info.permissions() & QFile::WriteGroup);
        }
        QVERIFY(QFile::exists(db));
        QDir(top).removeRecursively();
    }

    // volume-db replaces an existing database only when told to, as create-db does.
    void volumeDbKeepsAnExistingFile()
    {
        TestDatabase tdb;
        const qint64 size = QFileInfo(tdb.path()).size();
        QByteArray errors;
        QCOMPARE(runScript(QStringLiteral("volume-db"),
                           {tdb.path(), QStringLiteral("--profiles"), QStringLiteral("1"), QStringLiteral("--clients"),
                            QStringLiteral("1")},
                           &errors),
                 1);
        QVERIFY2(errors.contains("use --force"), errors.constData());
        QCOMPARE(QFileInfo(tdb.path()).size(), size);
    }
};

QTEST_GUILESS_MAIN(TestScripts)
#include "tst_scripts.moc"
