#include "testdb.h"
#include "sysdbapassword.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QUuid>
#include <pwd.h>
#include <stdexcept>
#include <unistd.h>

namespace {

QString testDbDir()
{
    // The server opens files by the path it is given: always hand it an absolute one.
    const QString dir = qEnvironmentVariable("BRM_TEST_DB_DIR");
    return QDir(dir.isEmpty() ? QStringLiteral(BRM_TEST_DB_DIR) : dir).absolutePath();
}

} // namespace

QString TestDatabase::sourceDir()
{
    const QString dir = qEnvironmentVariable("BRM_SOURCE_DIR");
    return dir.isEmpty() ? QStringLiteral(BRM_SOURCE_DIR) : dir;
}

QString TestDatabase::sysdbaPassword()
{
    const QString password = localSysdbaPassword();
    if (password.isEmpty())
        throw std::runtime_error("no SYSDBA password: set BRINDLEMARK_SYSDBA_PASSWORD");
    return password;
}

TestDatabase::TestDatabase()
{
    const QString dir = testDbDir();
    const QString pristine = dir + QStringLiteral("/pristine.fdb");
    if (!QFile::exists(pristine))
        throw std::runtime_error("no pristine test database: run the pristine_db test first");
    m_path = dir + QStringLiteral("/t-%1.fdb").arg(QUuid::createUuid().toString(QUuid::Id128).left(16));
    if (!QFile::copy(pristine, m_path))
        throw std::runtime_error("could not copy the pristine test database");
    // The server runs as its own user: it must be able to write the copy.
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                      QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther);
    // Run as root, the copy also goes to the server's user, as a database the server made itself would. A
    // restore over it unlinks or truncates it and then sets its mode, which only the owner may do; in a
    // folder with the sticky bit (an old test folder may have one) the unlink is the owner's too.
    if (::geteuid() == 0)
        if (const passwd *server = ::getpwnam("firebird"))
            if (::chown(QFile::encodeName(m_path).constData(), server->pw_uid, server->pw_gid) != 0)
                throw std::runtime_error("could not give the test database to the server's user");
}

TestDatabase::~TestDatabase() { QFile::remove(m_path); }

db::ConnectionParams TestDatabase::sysdba(const QString &role) const
{
    db::ConnectionParams p;
    p.database = connectionString();
    p.user = QStringLiteral("SYSDBA");
    p.password = sysdbaPassword();
    p.role = role;
    return p;
}

void TestDatabase::exec(const QString &sql) const
{
    db::Attachment att;
    att.connect(sysdba());
    db::Transaction tra(att);
    for (const QString &part : sql.split(QRegularExpression(QStringLiteral(";\\s*\\n")), Qt::SkipEmptyParts)) {
        const QString stmt = part.trimmed();
        if (!stmt.isEmpty() && stmt != QLatin1String(";"))
            tra.executeImmediate(stmt.endsWith(QLatin1Char(';')) ? stmt.chopped(1) : stmt);
    }
    tra.commit();
    att.disconnect();
}

TemporaryUser::TemporaryUser(const TestDatabase &tdb) : m_tdb(tdb)
{
    const quint64 r = QRandomGenerator::system()->generate64();
    m_name = QStringLiteral("BRM_T_%1").arg(r, 16, 16, QLatin1Char('0')).toUpper();
    m_password = QString::number(QRandomGenerator::system()->generate64(), 36);
    tdb.exec(QStringLiteral("CREATE USER %1 PASSWORD '%2'").arg(m_name, m_password));
}

TemporaryUser::~TemporaryUser()
{
    try {
        m_tdb.exec(QStringLiteral("DROP USER %1").arg(m_name));
    } catch (const std::exception &e) {
        qWarning("could not drop test user %s: %s", qPrintable(m_name), e.what());
    }
}

db::ConnectionParams TemporaryUser::params(const QString &role) const
{
    db::ConnectionParams p;
    p.database = m_tdb.connectionString();
    p.user = m_name;
    p.password = m_password;
    p.role = role;
    return p;
}
