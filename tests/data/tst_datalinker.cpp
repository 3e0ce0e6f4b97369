#include "app/core/interaction.h"
#include "data/datalinker.h"
#include "data/errortranslation.h"
#include "testdb.h"

#include <QTest>

class TestDataLinker : public QObject {
    Q_OBJECT

private slots:
    void rolesAreListedInNameOrder()
    {
        TestDatabase tdb;
        TDataAcc dm;
        dm.DocketDB().connect(tdb.sysdba());
        const QStringList roles = dm.GetRoles();
        QVERIFY(roles.contains(QStringLiteral("FULL_ACCESS")));
        QVERIFY(roles.contains(QStringLiteral("READ_ONLY_ACCESS")));
        QStringList sorted = roles;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(roles, sorted);
        for (const QString &r : roles)
            QCOMPARE(r, r.trimmed());
    }

    void reportConnectionCopiesTheMainConnection()
    {
        TestDatabase tdb;
        TDataAcc dm;
        dm.DocketDB().connect(tdb.sysdba(QStringLiteral("FULL_ACCESS")));
        dm.ConnectQueries();
        QVERIFY(dm.TDataCompatible().isConnected());
        QCOMPARE(dm.TDataCompatible().params().database, tdb.connectionString());
        QCOMPARE(dm.TDataCompatible().params().user, QStringLiteral("SYSDBA"));
        QCOMPARE(dm.TDataCompatible().params().role, QStringLiteral("FULL_ACCESS"));
        dm.DisconnectAll();
        QVERIFY(!dm.DocketDB().isConnected());
        QVERIFY(!dm.TDataCompatible().isConnected());
    }

    void connectQueriesDoesNothingWhenNotConnected()
    {
        TDataAcc dm;
        dm.ConnectQueries();
        QVERIFY(!dm.TDataCompatible().isConnected());
    }
};

QTEST_GUILESS_MAIN(TestDataLinker)
#include "tst_datalinker.moc"
