/*
 * Checks the login module's helper functions without any dialog or server: building connection
 * strings, normalising dotted addresses, keeping remembered user names, splitting and reading role
 * lists, and picking the role index to select. Each data-driven test feeds its table rows straight
 * into one login:: function and compares the result. The fixture created per test provides the
 * settings store and app directory that the remembered-name and role-file tests read and write.
 */
#include "../app/shellfixture.h"

#include "core/apppath.h"
#include "data/login.h"

#include <QFile>
#include <QtTest>

class TestLoginLogic : public QObject {
    Q_OBJECT
private slots:
    void init() { m_fixture = std::make_unique<ShellFixture>(); }
    void cleanup() { m_fixture.reset(); }

    void connectionString_data()
    {
        QTest::addColumn<bool>("remote");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("local default") << false << "127.0.0.1" << login::defaultDatabase
                                       << "127.0.0.1:/var/lib/firebird/3.0/data/brindlemark.fdb";
        QTest::newRow("local ignores the address") << false << "10.0.0.9"
                                                   << "/srv/db/office.fdb"
                                                   << "127.0.0.1:/srv/db/office.fdb";
        QTest::newRow("remote windows path") << true << "192.168.1.5"
                                             << "D:\\db\\x.fdb"
                                             << "192.168.1.5:D:\\db\\x.fdb";
        QTest::newRow("remote dotted form") << true << "192.168.001.005"
                                            << "/data/x.fdb"
                                            << "192.168.1.5:/data/x.fdb";
        QTest::newRow("remote loopback") << true << "127.0.0.1"
                                         << "/data/x.fdb"
                                         << "127.0.0.1:/data/x.fdb";
    }
    void connectionString()
    {
        QFETCH(bool, remote);
        QFETCH(QString, address);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(login::connectionString(remote, address, path), expected);
    }

    void dottedAddress_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "10.1.2.3"
                               << "10.1.2.3";
        // Each of the four parts is read as a plain decimal number, so 010 becomes 10, and a
        // missing part, a value above 255 or a non-number gives an empty string.
        QTest::newRow("leading zeros") << "010.001.002.000"
                                       << "10.1.2.0";
        QTest::newRow("too few parts") << "10.1.2"
                                       << "";
        QTest::newRow("out of range") << "10.1.2.300"
                                      << "";
        QTest::newRow("not a number") << "a.b.c.d"
                                      << "";
    }
    void dottedAddress()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(login::dottedAddress(text), expected);
    }

    void rememberUserName_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("after");
        // The list holds five slots: a new name goes to the front and the last slot drops off,
        // while a name already present, compared trimmed but case-sensitively, leaves the list as
        // it was.
        const QStringList five{"ANNE", "BOB", "CARL", "DANA", "EVE"};
        QTest::newRow("sixth new name pushes the oldest out")
            << five << "FRANK" << QStringList{"FRANK", "ANNE", "BOB", "CARL", "DANA"};
        QTest::newRow("known name changes nothing") << five << "DANA" << five;
        QTest::newRow("known name compared trimmed")
            << QStringList{"ANNE ", "BOB", "", "", ""} << " ANNE" << QStringList{"ANNE ", "BOB", "", "", ""};
        QTest::newRow("case counts") << five << "anne" << QStringList{"anne", "ANNE", "BOB", "CARL", "DANA"};
        QTest::newRow("fresh user") << QStringList{"", "", "", "", ""} << "SYSDBA"
                                    << QStringList{"SYSDBA", "", "", "", ""};
    }
    void rememberUserName()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, typed);
        QFETCH(QStringList, after);
        QCOMPARE(login::rememberUserName(before, typed), after);
    }

    void rememberedNamesRoundTrip()
    {
        // With nothing stored, five empty names come back.
        QCOMPARE(login::readRememberedUserNames(), QStringList(5));
        login::writeRememberedUserNames({"A", "B", "C", "D", "E"});
        QCOMPARE(Settings().read(keys::logins::login(4)), QStringLiteral("E"));
        // login(4) and the raw path \\logins\\login0 read the same store, which shows the slots
        // are numbered from 0.
        QCOMPARE(Settings().readString("\\logins\\login0", {}), QStringLiteral("A"));
        QCOMPARE(login::readRememberedUserNames(), (QStringList{"A", "B", "C", "D", "E"}));
    }

    void splitRoleList_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("roles");
        // Commas, semicolons and line breaks separate roles and blanks are trimmed, but splitting
        // stops at the first empty piece, so A;;B yields only A.
        QTest::newRow("built-in") << login::builtInRoles << QStringList{"FULL_ACCESS", "READ_ONLY_ACCESS"};
        QTest::newRow("commas and blanks") << " A , B,C " << QStringList{"A", "B", "C"};
        QTest::newRow("line breaks") << "A\r\nB\nC" << QStringList{"A", "B", "C"};
        QTest::newRow("stops at the first empty piece") << "A;;B" << QStringList{"A"};
    }
    void splitRoleList()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, roles);
        QCOMPARE(login::splitRoleList(text), roles);
    }

    void roleList_data()
    {
        QTest::addColumn<QByteArray>("file"); // null: no file
        QTest::addColumn<QStringList>("roles");
        // A missing file and an empty file both fall back to the built-in roles; otherwise each
        // line is one role, with Windows line ends stripped.
        QTest::newRow("no file") << QByteArray() << QStringList{"FULL_ACCESS", "READ_ONLY_ACCESS"};
        QTest::newRow("file without lines") << QByteArray("") << QStringList{"FULL_ACCESS", "READ_ONLY_ACCESS"};
        QTest::newRow("three lines") << QByteArray("FULL_ACCESS\nRDB$ADMIN\nREAD_ONLY_ACCESS\n")
                                     << QStringList{"FULL_ACCESS", "RDB$ADMIN", "READ_ONLY_ACCESS"};
        QTest::newRow("windows line ends") << QByteArray("CLERK\r\nPARTNER\r\n") << QStringList{"CLERK", "PARTNER"};
    }
    void roleList()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, roles);
        if (!file.isNull()) {
            // Written only for non-null rows, so the null QByteArray row tests an absent file.
            QDir().mkpath(GetAppPath() + "ini");
            QFile f(appFile(login::roleFile));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(file);
        }
        QCOMPARE(login::loginRoles(), roles);
    }

    void roleIndex_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("selected");
        // A stored index from 0 to count-1 is kept, one at or past count falls back to 0, and -1
        // passes through as no selection: 3 with count 3 gives 0.
        QTest::newRow("first by default") << 0 << 2 << 0;
        QTest::newRow("within the list") << 2 << 3 << 2;
        QTest::newRow("index 3 of three selects the first") << 3 << 3 << 0;
        QTest::newRow("far past the end") << 17 << 2 << 0;
        QTest::newRow("typed role last time selects none") << -1 << 3 << -1;
    }
    void roleIndex()
    {
        QFETCH(int, stored);
        QFETCH(int, count);
        QFETCH(int, selected);
        QCOMPARE(login::roleIndexToSelect(stored, count), selected);
    }

private:
    // Created anew by init for every test and torn down by cleanup.
    std::unique_ptr<ShellFixture> m_fixture;
};

// No widgets are created, so the tests run under a QCoreApplication.
QTEST_GUILESS_MAIN(TestLoginLogic)
#include "tst_loginlogic.moc"
