#pragma once

// Data modules on fresh databases for the planner's panels; questions are answered by the shell's
// scripted interaction, and an error a planner view reports fails the test.
#include "../app/shellfixture.h"

#include "core/clock.h"
#include "data/datalinker.h"
#include "planner/widgets/plannererrors.h"
#include "testdb.h"

#include <QTest>
#include <memory>

// A data module on a fresh database on which `seed` has run; with `now`, the clock stands there.
struct PlannerOffice {
    ShellFixture shell;
    TestDatabase tdb;
    TDataAcc dm;

    explicit PlannerOffice(const QString &seed, const QDateTime &now = QDateTime())
    {
        if (now.isValid())
            Clock::setFixed(now);
        if (!seed.isEmpty())
            tdb.exec(seed);
        dm.DocketDB().connect(tdb.sysdba());
        dm.ConnectQueries();
        plannererrors::setReporter([] {
            try {
                throw;
            } catch (const std::exception &e) {
                QFAIL(e.what());
            }
        });
    }
    ~PlannerOffice()
    {
        dm.DisconnectAll();
        plannererrors::setReporter({});
        Clock::release();
    }
    ScriptedInteraction &ask() { return *shell.interaction; }
    // A value read over a connection of its own, as another user would see it.
    QVariant read(const QString &sql) const
    {
        db::Attachment att;
        att.connect(tdb.sysdba());
        db::Transaction tra(att, db::Isolation::ReadCommitted);
        return db::selectValue(tra, sql);
    }
};

// The planner resources Alice, Bob and Carol (ids 1 to 3), then `seed`, for the panels that follow
// the current resource.
struct ResourceOffice : PlannerOffice {
    explicit ResourceOffice(const QString &seed)
        : PlannerOffice(QStringLiteral("INSERT INTO RESOURCELIST (RESOURCEID, DESCRIPTION) VALUES (1, 'Alice');\n"
                                       "INSERT INTO RESOURCELIST (RESOURCEID, DESCRIPTION) VALUES (2, 'Bob');\n"
                                       "INSERT INTO RESOURCELIST (RESOURCEID, DESCRIPTION) VALUES (3, 'Carol');\n"
                                       "ALTER SEQUENCE G$_RESOURCEID RESTART WITH 3;\n") +
                        seed)
    {
    }
    void toResource(int id) { QVERIFY(dm.ResList.locate(QStringLiteral("RESOURCEID"), id)); }
};
