#pragma once

// A data module on a fresh database seeded with planner resources, for the panels that follow
// the current resource; questions are answered by the shell's scripted interaction.
#include "../app/shellfixture.h"

#include "core/clock.h"
#include "data/datalinker.h"
#include "planner/widgets/plannererrors.h"
#include "testdb.h"

#include <QTest>
#include <memory>

struct ResourceOffice {
    ShellFixture shell;
    TestDatabase tdb;
    TDataAcc dm;

    explicit ResourceOffice(const QString &seed)
    {
        tdb.exec(QStringLiteral("INSERT INTO RESOURCELIST (RESOURCEID, DESCRIPTION) VALUES (1, 'Alice');\n"
                                "INSERT INTO RESOURCELIST (RESOURCEID, DESCRIPTION) VALUES (2, 'Bob');\n"
                                "INSERT INTO RESOURCELIST (RESOURCEID, DESCRIPTION) VALUES (3, 'Carol');\n"
                                "ALTER SEQUENCE G$_RESOURCEID RESTART WITH 3;\n") +
                 seed);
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
    ~ResourceOffice()
    {
        dm.DisconnectAll();
        plannererrors::setReporter({});
        Clock::release();
    }
    ScriptedInteraction &ask() { return *shell.interaction; }
    void toResource(int id) { QVERIFY(dm.ResList.locate(QStringLiteral("RESOURCEID"), id)); }
    // A value read over a connection of its own, as another user would see it.
    QVariant read(const QString &sql) const
    {
        db::Attachment att;
        att.connect(tdb.sysdba());
        db::Transaction tra(att, db::Isolation::ReadCommitted);
        return db::selectValue(tra, sql);
    }
};
