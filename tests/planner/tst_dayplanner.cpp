// The "Day Planner" panel against a real database: showing it, the visible resources, the
// resource commands, the popups' commands and messages, the wait list, reminders, printing and
// the options kept across a restart.
#include "plannerfixture.h"

#include "core/errors.h"
#include "data/ui/confirmdeletiontypeyes.h"
#include "main/commandset.h"
#include "main/docksite.h"
#include "main/mainwindow.h"
#include "planner/dlgresourceeditor.h"
#include "planner/dlgwaitlistitem.h"
#include "planner/frmdayplanner.h"
#include "planner/myplanitemedit.h"
#include "planner/plannerinstall.h"
#include "planner/widgets/dbitemsource.h"
#include "planner/widgets/dbplanner.h"
#include "planner/widgets/monthview.h"
#include "planner/widgets/plannercalendar.h"
#include "planner/widgets/recurrencyeditor.h"
#include "planner/widgets/waitlist.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimeEdit>

namespace {

const QDate today(2024, 3, 4); // a Monday

const char *const seed = R"SQL(
INSERT INTO RESOURCELIST (RESOURCEID, DESCRIPTION) VALUES (1, 'Alice');
INSERT INTO RESOURCELIST (RESOURCEID, DESCRIPTION) VALUES (2, 'Bob');
INSERT INTO RESOURCELIST (RESOURCEID, DESCRIPTION) VALUES (3, 'Carol');
INSERT INTO RESOURCELIST (RESOURCEID, DESCRIPTION) VALUES (4, 'Dave');
ALTER SEQUENCE G$_RESOURCEID RESTART WITH 4;
INSERT INTO EVENTS (RECORDID, RESOURCEID, STARTTIME, ENDTIME, DESCRIPTION, ALARM_ENABLED, ALARM_POSITION, ALARM_TIMEBEFORE, ALARM_MESSAGE)
VALUES ('{A0000000-0000-0000-0000-000000000001}', 1, '2024-03-04 09:00', '2024-03-04 10:00', 'Hearing', 'True', 0, 0.0104166666666667, 'Leave for court');
INSERT INTO EVENTS (RECORDID, RESOURCEID, STARTTIME, ENDTIME, DESCRIPTION) VALUES ('{A0000000-0000-0000-0000-000000000002}', 2, '2024-03-05 13:00', '2024-03-05 14:00', 'Closing');
INSERT INTO EVENTS (RECORDID, RESOURCEID, STARTTIME, ENDTIME, DESCRIPTION) VALUES ('{A0000000-0000-0000-0000-000000000003}', 1, '2024-03-06 11:00', '2024-03-06 11:30', 'Call')
)SQL";

// Drains canFetchMore first so rows held back by lazy fetching are counted, then collects
// RESOURCEID in dataset order as ints inside a QVariantList so the result compares directly with
// the test rows.
QVariantList resListIds(Dataset &res)
{
    while (res.canFetchMore())
        res.fetchMore();
    QVariantList ids;
    for (int row = 0; row < res.rowCount(); ++row)
        ids << res.valueAt(row, res.columnIndex("RESOURCEID")).toInt();
    return ids;
}

// Collects each distinct resource caption in column order, so a resource spread over several days
// appears once; e.g. two resources over three days give six positions but only two names.
QStringList groups(const TDBPlanner &grid)
{
    QStringList out;
    for (const TPlannerPosition &p : grid.positions())
        if (!out.contains(p.resourceCaption))
            out << p.resourceCaption;
    return out;
}

// Indexes of the checked lines in ascending order; an empty or fully unchecked list gives an empty
// result.
QList<int> checkedLines(QListWidget *list)
{
    QList<int> lines;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            lines << i;
    return lines;
}

// Returns the active modal widget cast to T, or null when no modal is open or it has another type;
// the DialogScript conditions use it to wait for a given dialog.
template <typename T> T *modal()
{
    return qobject_cast<T *>(QApplication::activeModalWidget());
}

// The planner panel, shown, on a seeded database; "today" is Monday 4 March 2024, 8:00.
struct Office : PlannerOffice {
    // Owned by the fixture so a test can destroy it and build a fresh panel on the same database,
    // standing in for a restart.
    std::unique_ptr<TDFrmDayPlanner> planner;

    // Without data no seed is passed, so the tables start empty (withoutResources expects no
    // resources and no events); the clock is fixed at 8:00 on today either way.
    explicit Office(bool withData = true)
        : PlannerOffice(withData ? QString::fromLatin1(seed) : QString(), QDateTime(today, QTime(8, 0)))
    {
    }
    // Releases the panel in the destructor body, while the data module it was built on, held by
    // the base, still exists.
    ~Office() { planner.reset(); }
    // Each call builds a new panel on dm, destroying any earlier one, and gives it the same fixed
    // size in every test.
    TDFrmDayPlanner &show()
    {
        planner = std::make_unique<TDFrmDayPlanner>(dm);
        planner->resize(1100, 700);
        planner->show();
        return *planner;
    }
    // These run a single-value query through read and convert the result to the type the caller
    // compares.
    qint64 count(const QString &sql) const { return read(sql).toLongLong(); }
    QString value(const QString &sql) const { return read(sql).toString(); }
    QDateTime stamp(const QString &sql) const { return read(sql).toDateTime(); }
    // Sets each line's check state to whether its index is in lines, with the list's signals
    // blocked so no per-item handler runs, then applies the whole set with one call; defaults to
    // the fixture's own panel, while optionsAreKeptAcrossARestart passes the one installed in the
    // main window.
    void check(const QList<int> &lines, TDFrmDayPlanner *p = nullptr)
    {
        if (!p)
            p = planner.get();
        {
            const QSignalBlocker block(p->gridVisRes);
            for (int i = 0; i < p->gridVisRes->count(); ++i)
                p->gridVisRes->item(i)->setCheckState(lines.contains(i) ? Qt::Checked : Qt::Unchecked);
        }
        // This single explicit call stands in for the click handling that the blocked signals
        // suppressed.
        p->gridVisResClickCheck();
    }
};

} // namespace

// Each slot builds its own Office, so every test starts from the same seeded database and clock.
class TestDayPlanner : public QObject {
    Q_OBJECT

private slots:
    void showingThePanel()
    {
        Office o;
        TDFrmDayPlanner &p = o.show();
        QCOMPARE(p.gridVisRes->count(), 4);
        QCOMPARE(checkedLines(p.gridVisRes), QList<int>{0});
        QCOMPARE(groups(*p.DBPlanner1), QStringList{"Alice"});
        QCOMPARE(p.DBPlanner1->positions().first().date, today);
        QCOMPARE(p.DBPlanner2->slotCount(), 15); // today to today + 14
        QCOMPARE(p.DBPlannerMonthView1->date(), today);
        QVERIFY(p.DBPlanner1->alarmsEnabled());
        QCOMPARE(p.DBPlanner1->items().size(), 2); // Alice's hearing and call
    }

    void visibleResources_data()
    {
        QTest::addColumn<QList<int>>("checked");
        QTest::addColumn<QList<int>>("checkedAfter");
        QTest::addColumn<QVariantList>("resList");
        QTest::addColumn<QStringList>("shown");

        QTest::newRow("none: the first again")
            << QList<int>{} << QList<int>{0} << QVariantList{1, 2, 3, 4} << QStringList{"Alice"};
        QTest::newRow("second and fourth")
            << QList<int>{1, 3} << QList<int>{1, 3} << QVariantList{2, 4} << QStringList{"Bob", "Dave"};
        QTest::newRow("all") << QList<int>{0, 1, 2, 3} << QList<int>{0, 1, 2, 3} << QVariantList{1, 2, 3, 4}
                             << QStringList{"Alice", "Bob", "Carol", "Dave"};
    }
    void visibleResources()
    {
        QFETCH(QList<int>, checked);
        QFETCH(QList<int>, checkedAfter);
        QFETCH(QVariantList, resList);
        QFETCH(QStringList, shown);
        Office o;
        TDFrmDayPlanner &p = o.show();
        o.check(checked);
        QCOMPARE(checkedLines(p.gridVisRes), checkedAfter);
        // ResList is the shared data module's dataset, so its filter is checked independently of
        // what the grids draw.
        QCOMPARE(resListIds(o.dm.ResList), resList);
        QCOMPARE(groups(*p.DBPlanner1), shown);
        QCOMPARE(groups(*p.DBPlanner2), shown);
    }

    void theResourceIdsAreBound()
    {
        Office o;
        o.show();
        o.check({1, 3});
        const QString sql = o.dm.ResList.sql();
        QVERIFY2(sql.contains("RESOURCEID = :RES0 OR RESOURCEID = :RES1"), qPrintable(sql));
        // Neither checked id appears as text in the SQL, so both can only come from the bound
        // parameters.
        QVERIFY(!sql.contains(QLatin1Char('2')) && !sql.contains(QLatin1Char('4')));
        QCOMPARE(o.dm.ResList.param("RES1").toInt(), 4);
    }

    // Checks follow resources, not line positions: once Bob is deleted, Carol and Dave move up one
    // line yet stay checked.
    void checksStayWithTheirResourcesAfterADeletion()
    {
        Office o;
        TDFrmDayPlanner &p = o.show();
        o.check({2, 3});                                             // Carol and Dave
        o.tdb.exec("DELETE FROM RESOURCELIST WHERE RESOURCEID = 2"); // by another user
        p.gridVisResClickCheck();
        QCOMPARE(resListIds(o.dm.ResList), (QVariantList{3, 4}));
        QCOMPARE(groups(*p.DBPlanner1), (QStringList{"Carol", "Dave"}));
    }

    // With two resources over three days, columns are grouped by resource: c / 3 picks resource 1
    // or 2 and c % 3 the day offset, e.g. column 4 is resource 2 on today + 1.
    void dayColumnsAreResourcesTimesDays()
    {
        Office o;
        TDFrmDayPlanner &p = o.show();
        o.check({0, 1});
        p.NoOfDays->setCurrentIndex(2);
        // setCurrentIndex does not emit activated, which QComboBox raises only for user choices,
        // so the signal is emitted by hand to run the panel's handler.
        emit p.NoOfDays->activated(2);
        const QList<TPlannerPosition> columns = p.DBPlanner1->positions();
        QCOMPARE(columns.size(), 6);
        for (int c = 0; c < 6; ++c) {
            QCOMPARE(columns[c].resource.toInt(), c / 3 + 1);
            QCOMPARE(columns[c].date, today.addDays(c % 3));
        }
    }

    void pickingADateMovesTheActiveView_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("day") << 0;
        QTest::newRow("week") << 1;
        QTest::newRow("month") << 2;
    }
    // dayPicked moves only the view on the current page: the day grid's first column, the week
    // grid's first slot, or the month view's date.
    void pickingADateMovesTheActiveView()
    {
        QFETCH(int, page);
        Office o;
        TDFrmDayPlanner &p = o.show();
        p.PageControl->setCurrentIndex(page);
        const QDate picked(2024, 4, 10);
        emit p.DBPlannerCalendar1->dayPicked(picked);
        if (page == 0)
            QCOMPARE(p.DBPlanner1->positions().first().date, picked);
        if (page == 1) {
            QCOMPARE(p.DBPlanner2->slotCount(), 16); // that day to that day + 15
            QCOMPARE(p.DBPlanner2->slotStart(0, 0).date(), picked);
        }
        if (page == 2)
            QCOMPARE(p.DBPlannerMonthView1->date(), picked);
    }

    // A first window, in its own scope, changes the options and closes; a second window on the
    // same data module must read them back. The wait list item added before closing is not kept:
    // the second panel starts with none.
    void optionsAreKeptAcrossARestart()
    {
        Office o;
        {
            TMainInterface window;
            window.bindData(o.dm);
            TDFrmDayPlanner *p = installPlanner(window, o.dm);
            window.show();
            window.showPanel(window.aqDayPlanner);
            p->OrientationHorizontal->click();
            // Unit index 3 gives a display unit of 15 (checked after the restart); choosing it
            // resets the start and end bounds to 2 and 95, which are then overridden with 30 and
            // 80.
            p->Unit->setCurrentIndex(3);
            emit p->Unit->activated(3);
            QCOMPARE(p->DisplayStart->value(), 2);
            QCOMPARE(p->DisplayEnd->value(), 95);
            p->DisplayStart->setValue(30);
            p->DisplayEnd->setValue(80);
            p->HourFormat->setChecked(false);
            p->EditDirect->setChecked(true);
            p->ScaleToFit->setChecked(true);
            // The checks go to the panel inside the main window, not to the fixture's own panel.
            o.check({1, 2}, p);
            p->PlannerWaitList1->addWaitItem({QStringLiteral("Later"), {}, 0xFFFFFF, 10, 15});
            window.close();
        }
        TMainInterface window;
        window.bindData(o.dm);
        TDFrmDayPlanner *p = installPlanner(window, o.dm);
        window.show();
        QVERIFY(p->OrientationHorizontal->isChecked());
        QCOMPARE(p->DBPlanner1->orientation(), Qt::Horizontal);
        QCOMPARE(p->Unit->currentIndex(), 3);
        QCOMPARE(p->DBPlanner1->displayUnit(), 15);
        QCOMPARE(p->DBPlanner1->displayStart(), 30);
        QCOMPARE(p->DBPlanner1->displayEnd(), 80);
        QVERIFY(!p->DBPlanner1->hourFormat12());
        QVERIFY(p->DBPlanner1->directEdit());
        QVERIFY(p->DBPlanner1->scaleToFit());
        QCOMPARE(p->gridVisRes->count(), 4);
        QCOMPARE(p->gridVisRes->item(2)->text(), QStringLiteral("Carol"));
        QCOMPARE(checkedLines(p->gridVisRes), (QList<int>{1, 2}));
        // ResList is filtered to the restored checks, ids 2 and 3, before the panel is shown.
        QCOMPARE(resListIds(o.dm.ResList), (QVariantList{2, 3}));
        QCOMPARE(p->PlannerWaitList1->itemCount(), 0);
        // Shown again, the stored list stays.
        window.showPanel(window.aqDayPlanner);
        QCOMPARE(checkedLines(p->gridVisRes), (QList<int>{1, 2}));
    }

    void newResource_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void newResource()
    {
        QFETCH(bool, ok);
        Office o;
        TDFrmDayPlanner &p = o.show();
        o.check({0, 1});
        // The script is registered before NewClick because the dialog opens inside that call and
        // the action has to run while it is up.
        DialogScript script;
        script.when([] { return modal<TaDlgResourceEditor>(); },
                    [ok] {
                        TaDlgResourceEditor *d = modal<TaDlgResourceEditor>();
                        QTest::keyClicks(d->name(), QStringLiteral("Erin"));
                        ok ? d->okButton()->click() : d->reject();
                    });
        p.NewClick();
        QVERIFY(script.finished());
        QCOMPARE(o.count("SELECT COUNT(*) FROM RESOURCELIST"), ok ? 5 : 4);
        QVERIFY(!o.dm.ResList.isEditing());
        QVERIFY(p.DBDaySource1->isActive() && p.DBDaySource1->resourceDataset() == &o.dm.ResList);
        if (ok) {
            // The new id comes from the generator, which the seed moved past the seeded ids.
            QVERIFY(o.value("SELECT RESOURCEID FROM RESOURCELIST WHERE DESCRIPTION = 'Erin'").toInt() > 4);
            QCOMPARE(p.gridVisRes->count(), 5);
            QCOMPARE(checkedLines(p.gridVisRes), QList<int>{0});
        } else {
            QCOMPARE(checkedLines(p.gridVisRes), (QList<int>{0, 1}));
        }
    }

    void renamingAResourceRenamesItsGroup()
    {
        Office o;
        TDFrmDayPlanner &p = o.show();
        DialogScript script;
        script.when([] { return modal<TaDlgResourceEditor>(); },
                    [] {
                        TaDlgResourceEditor *d = modal<TaDlgResourceEditor>();
                        d->name()->selectAll();
                        QTest::keyClicks(d->name(), QStringLiteral("Alicia"));
                        d->okButton()->click();
                    });
        p.Button2Click();
        QCOMPARE(groups(*p.DBPlanner1), QStringList{"Alicia"});
        QCOMPARE(p.gridVisRes->item(0)->text(), QStringLiteral("Alicia"));
    }

    // A trigger raising E_FROZEN makes every update of RESOURCELIST fail. After OK the editor must
    // still be open with the typed name; after reject the edit is cancelled and the stored name
    // stays Alice.
    void aFailedPostKeepsTheEditorOpen()
    {
        Office o;
        o.tdb.exec("CREATE EXCEPTION E_FROZEN 'The resources are frozen'");
        o.tdb.exec(
            "CREATE TRIGGER RESOURCELIST_FROZEN FOR RESOURCELIST BEFORE UPDATE AS BEGIN EXCEPTION E_FROZEN; END");
        TDFrmDayPlanner &p = o.show();
        QStringList shown;
        DialogScript script;
        script.when([] { return modal<TaDlgResourceEditor>(); },
                    [&] {
                        TaDlgResourceEditor *d = modal<TaDlgResourceEditor>();
                        d->name()->selectAll();
                        QTest::keyClicks(d->name(), QStringLiteral("Alicia"));
                        d->okButton()->click();
                        // Recorded right after the click, before reject, so it shows whether the
                        // failed post closed the dialog.
                        shown << (d->isVisible() ? "open" : "closed") << d->name()->text();
                        d->reject();
                    });
        p.Button2Click();
        QVERIFY(script.finished());
        QCOMPARE(shown, (QStringList{"open", "Alicia"}));
        // The database exception's message is expected among the texts the fixture's interaction
        // recorded.
        QVERIFY2(o.ask().texts().join(' ').contains("frozen"), qPrintable(o.ask().texts().join(' ')));
        QVERIFY(!o.dm.ResList.isEditing());
        QCOMPARE(o.value("SELECT DESCRIPTION FROM RESOURCELIST WHERE RESOURCEID = 1"), QStringLiteral("Alice"));
        QVERIFY(p.DBDaySource1->isActive());
    }

    // installResourceDeletionDialog puts the typed confirmation in front of deletion. Typing "y"
    // and pressing OK leaves the dialog open (one "open" recorded), and the second action, matched
    // on the same dialog, types "Yes" and confirms.
    void deletingAResourceNeedsTheTypedYes()
    {
        Office o;
        TDFrmDayPlanner &p = o.show();
        installResourceDeletionDialog(o.dm, &p);
        QStringList states;
        DialogScript script;
        script
            .when([] { return modal<TaDlgConfirmDeletionTypeYes>(); },
                  [&] {
                      auto *d = modal<TaDlgConfirmDeletionTypeYes>();
                      QCOMPARE(d->windowTitle(), QStringLiteral("Confirm Deletion"));
                      d->box()->setText(QStringLiteral("y"));
                      d->okButton()->click();
                      states << (d->isVisible() ? "open" : "closed");
                  })
            .when([] { return modal<TaDlgConfirmDeletionTypeYes>(); },
                  [&] {
                      auto *d = modal<TaDlgConfirmDeletionTypeYes>();
                      d->box()->setText(QStringLiteral("Yes"));
                      d->okButton()->click();
                  });
        p.Button3Click();
        QVERIFY(script.finished());
        QCOMPARE(states, QStringList{"open"});
        QCOMPARE(o.count("SELECT COUNT(*) FROM RESOURCELIST WHERE RESOURCEID = 1"), 0);
        // Deleting the resource also removes every event it owned.
        QCOMPARE(o.count("SELECT COUNT(*) FROM EVENTS WHERE RESOURCEID = 1"), 0);
        QCOMPARE(p.gridVisRes->count(), 3);
        QCOMPARE(groups(*p.DBPlanner1), QStringList{"Bob"});
    }

    // A confirmer returning false stops the deletion; Button3Click may end with SilentAbort, which
    // is swallowed here. The day and period sources must be active again and a refresh still reads
    // Alice's two items.
    void aRefusedDeletionKeepsEverything()
    {
        Office o;
        TDFrmDayPlanner &p = o.show();
        o.dm.setResourceDeletionConfirmer([] { return false; });
        try {
            p.Button3Click();
        } catch (const SilentAbort &) {
        }
        QCOMPARE(o.count("SELECT COUNT(*) FROM RESOURCELIST"), 4);
        QVERIFY(p.DBDaySource1->isActive() && p.DBPeriodSource1->isActive());
        p.DBPlanner1->refreshItems();
        QCOMPARE(p.DBPlanner1->items().size(), 2);
    }

    // With empty tables, reset and the resource edit and delete commands do nothing and ask
    // nothing; Insert on the grid reports noResourceText as an error and writes no event.
    void withoutResources()
    {
        Office o(false);
        TDFrmDayPlanner &p = o.show();
        QCOMPARE(p.gridVisRes->count(), 0);
        p.RefreshResetClick();
        QCOMPARE(p.gridVisRes->count(), 0);
        p.Button2Click();
        p.Button3Click();
        QVERIFY(o.ask().asked().isEmpty());
        p.DBPlanner1->setFocus();
        QTest::keyClick(p.DBPlanner1, Qt::Key_Insert);
        QCOMPARE(o.ask().texts(), QStringList{TDFrmDayPlanner::noResourceText});
        QCOMPARE(o.ask().asked().first().icon, Interaction::Icon::Error);
        QCOMPARE(o.count("SELECT COUNT(*) FROM EVENTS"), 0);
    }

    void insertingOpensTheEditor_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel keeps what was created") << false;
    }
    // Insert creates the event row before the editor opens, so on Cancel a row stays with the
    // selection's start and end and a null description, which COALESCE turns into an empty string.
    void insertingOpensTheEditor()
    {
        QFETCH(bool, ok);
        Office o;
        TDFrmDayPlanner &p = o.show();
        p.DBPlanner1->setSelection(1, 27, 28); // Tuesday, 14:00 to 15:00 (rows of 30 minutes from 0:30)
        DialogScript script;
        script.when([] { return modal<TMyDefaultPlannerItemEditForm>(); },
                    [ok] {
                        auto *d = modal<TMyDefaultPlannerItemEditForm>();
                        d->subject()->setText(QStringLiteral("New client"));
                        ok ? d->accept() : d->reject();
                    });
        QTest::keyClick(p.DBPlanner1, Qt::Key_Insert);
        QVERIFY(script.finished());
        QCOMPARE(o.value("SELECT COALESCE(DESCRIPTION, '') FROM EVENTS WHERE STARTTIME = '2024-03-05 14:00'"),
                 ok ? QStringLiteral("New client") : QString());
        QCOMPARE(o.stamp("SELECT ENDTIME FROM EVENTS WHERE STARTTIME = '2024-03-05 14:00'"),
                 QDateTime(QDate(2024, 3, 5), QTime(15, 0)));
    }

    void commandsNeedASelectedItem_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("message");
        QTest::newRow("edit") << "edit" << TDFrmDayPlanner::noItemText;
        QTest::newRow("delete") << "delete" << TDFrmDayPlanner::noItemText;
        QTest::newRow("recurrence") << "recurrence" << TDFrmDayPlanner::noItemShortText;
    }
    // selectItem(-1) clears the selection on each grid in turn; every command must then report its
    // message, recurrence using the shorter text.
    void commandsNeedASelectedItem()
    {
        QFETCH(QString, command);
        QFETCH(QString, message);
        Office o;
        TDFrmDayPlanner &p = o.show();
        for (TDBPlanner *grid : {p.DBPlanner1, p.DBPlanner2}) {
            // Cleared for each grid so each comparison sees only that grid's message.
            o.ask().clear();
            grid->selectItem(-1);
            if (command == "edit")
                p.editAppointment(*grid);
            else if (command == "delete")
                p.deleteAppointment(*grid);
            else
                p.recurrentItem(*grid);
            QCOMPARE(o.ask().texts(), QStringList{message});
        }
    }

    void deletingAsksFirst_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("week");
        QTest::newRow("day, Cancel") << false << false;
        QTest::newRow("day, OK") << true << false;
        QTest::newRow("week, OK: the day view follows") << true << true;
    }
    // Deletion asks deleteItemText first and the scripted answer decides. Deleting from the week
    // grid must also drop the item from the day grid, so the last check always reads DBPlanner1.
    void deletingAsksFirst()
    {
        QFETCH(bool, ok);
        QFETCH(bool, week);
        Office o;
        TDFrmDayPlanner &p = o.show();
        TDBPlanner &grid = week ? *p.DBPlanner2 : *p.DBPlanner1;
        grid.selectItem(grid.indexOf("{A0000000-0000-0000-0000-000000000001}"));
        // The answer is queued before the call because the question is asked inside
        // deleteAppointment.
        o.ask().answer(ok ? Interaction::Ok : Interaction::Cancel);
        p.deleteAppointment(grid);
        QCOMPARE(o.ask().texts(), QStringList{TDFrmDayPlanner::deleteItemText});
        QCOMPARE(o.count("SELECT COUNT(*) FROM EVENTS WHERE DESCRIPTION = 'Hearing'"), ok ? 0 : 1);
        QCOMPARE(p.DBPlanner1->indexOf("{A0000000-0000-0000-0000-000000000001}") < 0, ok);
    }

    // The editor's weekly choice, two week days and an end after four occurrences are stored as
    // one RRULE string in RECURRENCY.
    void theRecurrenceDialogWritesTheRule()
    {
        Office o;
        TDFrmDayPlanner &p = o.show();
        p.DBPlanner2->selectItem(p.DBPlanner2->indexOf("{A0000000-0000-0000-0000-000000000003}"));
        DialogScript script;
        script.when([] { return modal<TPlannerRecurrencyEditor>(); },
                    [] {
                        auto *d = modal<TPlannerRecurrencyEditor>();
                        d->frequencies()->button(3)->click(); // weekly
                        // weekDay(1) and weekDay(3) come out as MO and WE in BYDAY.
                        d->weekDay(1)->setChecked(true);
                        d->weekDay(3)->setChecked(true);
                        d->endAfter()->setChecked(true);
                        d->occurrences()->setValue(4);
                        d->accept();
                    });
        p.recurrentItem(*p.DBPlanner2);
        QCOMPARE(o.value("SELECT RECURRENCY FROM EVENTS WHERE DESCRIPTION = 'Call'"),
                 QStringLiteral("RRULE:FREQ=WEEKLY;COUNT=4;BYDAY=MO,WE"));
        // Wednesday 6th, Monday 11th, Wednesday 13th and Monday 18th: all in the week view.
        int calls = 0;
        // Counts the expanded occurrences by caption; each bool adds 0 or 1.
        for (const TPlannerItem &i : p.DBPlanner2->items())
            calls += i.caption == "Call";
        QCOMPARE(calls, 4);
    }

    // Edits the hearing through the editor, then forces a re-read by switching pages. Subject,
    // notes, shape, end and alarm survive the database; URL and address are set in memory (checked
    // before the re-read) but come back empty, and alignment reads back as AlignLeft.
    void anAppointmentStoredByTheEditorReadsBack()
    {
        Office o;
        TDFrmDayPlanner &p = o.show();
        const int index = p.DBPlanner1->indexOf("{A0000000-0000-0000-0000-000000000001}");
        DialogScript script;
        script.when([] { return modal<TMyDefaultPlannerItemEditForm>(); },
                    [] {
                        auto *d = modal<TMyDefaultPlannerItemEditForm>();
                        d->subject()->setText(QStringLiteral("Trial"));
                        d->notes()->setPlainText(QStringLiteral("Bring the binder"));
                        d->shape()->setCurrentIndex(2);
                        d->to()->setTime(QTime(11, 30));
                        d->url()->setText(QStringLiteral("https://court.example"));
                        d->address()->setText(QStringLiteral("front desk"));
                        // Choosing after is read back as alarm position 1, with an offset stored
                        // as a fraction of a day, hence the factor of 1440 minutes below.
                        d->after()->click();
                        d->accept();
                    });
        p.ItemEditor->edit(*p.DBPlanner1, index);
        QCOMPARE(p.DBPlanner1->items()[index].url, QStringLiteral("https://court.example"));
        p.PageControl->setCurrentIndex(1);
        p.PageControl->setCurrentIndex(0); // the day view reads its items again
        const TPlannerItem &read =
            p.DBPlanner1->items()[p.DBPlanner1->indexOf("{A0000000-0000-0000-0000-000000000001}")];
        QCOMPARE(read.caption, QStringLiteral("Trial"));
        QCOMPARE(read.notes, QStringLiteral("Bring the binder"));
        QCOMPARE(read.shape, 2);
        QCOMPARE(read.end, QDateTime(today, QTime(11, 30)));
        QVERIFY(read.alarmEnabled);
        QCOMPARE(read.alarmPosition, 1);
        QCOMPARE(qRound(read.alarmTimeAfter * 1440), 15);
        QCOMPARE(read.url, QString());
        QCOMPARE(read.alarmAddress, QString());
        QCOMPARE(read.alignment, Qt::AlignLeft);
    }

    // Clock::setFixed steps the time: at 8:44 the hearing's reminder is not due, at 8:46 it shows
    // once as information. Neither a re-read nor a fresh panel on the same database shows it
    // again, so the shown state outlives the panel.
    void aReminderShowsOnceAcrossReloadsAndRestarts()
    {
        Office o;
        {
            TDFrmDayPlanner &p = o.show();
            Clock::setFixed(QDateTime(today, QTime(8, 44)));
            p.DBPlanner1->checkAlarms();
            QVERIFY(o.ask().asked().isEmpty());
            Clock::setFixed(QDateTime(today, QTime(8, 46)));
            p.DBPlanner1->checkAlarms();
            QCOMPARE(o.ask().texts(), QStringList{"Leave for court"});
            QCOMPARE(o.ask().asked().first().icon, Interaction::Icon::Information);
            p.PageControl->setCurrentIndex(2);
            p.PageControl->setCurrentIndex(0); // re-read
            p.DBPlanner1->checkAlarms();
            QCOMPARE(o.ask().asked().size(), 1);
        }
        o.planner.reset();                 // the program ends ...
        TDFrmDayPlanner &again = o.show(); // ... and starts again
        again.DBPlanner1->checkAlarms();
        QCOMPARE(o.ask().asked().size(), 1);
    }

    void printing_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("header");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<QString>("job");
        QTest::newRow("day") << 0 << TDFrmDayPlanner::dailyHeader << false << "DayPlanner";
        QTest::newRow("week") << 1 << TDFrmDayPlanner::weeklyHeader << true << "";
        QTest::newRow("month prints nothing") << 2 << "" << false << "";
    }
    // The hook records document name, orientation and left and right margins in points, and
    // returns false so nothing is printed. Day prints as DayPlanner in portrait, week as an
    // unnamed landscape job, both with 35 pt margins; the month page never reaches the hook.
    void printing()
    {
        QFETCH(int, page);
        QFETCH(QString, header);
        QFETCH(bool, landscape);
        QFETCH(QString, job);
        Office o;
        TDFrmDayPlanner &p = o.show();
        p.PageControl->setCurrentIndex(page);
        QStringList asked;
        p.setPrintDialog([&](QPrinter &printer) {
            const QMarginsF m = printer.pageLayout().margins(QPageLayout::Point);
            asked << QStringLiteral("%1 %2 %3 %4")
                         .arg(printer.docName())
                         .arg(printer.pageLayout().orientation() == QPageLayout::Landscape ? "landscape" : "portrait")
                         .arg(m.left())
                         .arg(m.right());
            return false;
        });
        p.printActiveView();
        // A second call must give an identical entry, so printing leaves no changed printer setup
        // behind.
        p.printActiveView();
        if (page == 2) {
            QVERIFY(asked.isEmpty());
            return;
        }
        const QString expected = QStringLiteral("%1 %2 35 35").arg(job, landscape ? "landscape" : "portrait");
        QCOMPARE(asked, QStringList({expected, expected}));
        TDBPlanner *grid = page == 0 ? p.DBPlanner1 : p.DBPlanner2;
        // The header is the fixed text followed by today in the system locale's short date format.
        QCOMPARE(grid->printHeader(), header + QLocale::system().toString(today, QLocale::ShortFormat));
    }

    // Button and side area together take 235 pixels; folding hides the area, narrows the button to
    // 20 and turns Hide into Show, and a second click restores both.
    void theSideAreaFolds()
    {
        Office o;
        TDFrmDayPlanner &p = o.show();
        QCOMPARE(p.HideShow->text(), QStringLiteral("[X] Hide ..."));
        QCOMPARE(p.HideShow->width() + p.SideArea->width(), 235);
        p.HideShow->click();
        QCOMPARE(p.HideShow->text(), QStringLiteral("[X] Show ..."));
        QVERIFY(!p.SideArea->isVisible());
        QCOMPARE(p.HideShow->width(), 20);
        p.HideShow->click();
        QCOMPARE(p.HideShow->text(), QStringLiteral("[X] Hide ..."));
        QVERIFY(p.SideArea->isVisible());
    }

    // Three dialogs in order: two new items, then an edit of row 0. New items are appended, and
    // the edited item ends up at index 1 after "Draft the will". The edit dialog shows no colour
    // (index -1), and accepting it that way stores 0xFFFFFF.
    void theWaitList()
    {
        Office o;
        TDFrmDayPlanner &p = o.show();
        DialogScript script;
        script
            .when([] { return modal<TaDlgWaitListItem>(); },
                  [] {
                      auto *d = modal<TaDlgWaitListItem>();
                      d->itemColor()->setCurrentIndex(d->itemColor()->findText("Red"));
                      d->caption()->setText(QStringLiteral("Call the bank"));
                      d->notes()->setPlainText(QStringLiteral("Discharge"));
                      d->accept();
                  })
            .when([] { return modal<TaDlgWaitListItem>(); },
                  [] {
                      auto *d = modal<TaDlgWaitListItem>();
                      d->caption()->setText(QStringLiteral("Draft the will"));
                      d->accept();
                  })
            .when([] { return modal<TaDlgWaitListItem>(); },
                  [&] {
                      auto *d = modal<TaDlgWaitListItem>();
                      QCOMPARE(d->caption()->text(), QStringLiteral("Call the bank"));
                      QCOMPARE(d->notes()->toPlainText(), QStringLiteral("Discharge"));
                      QCOMPARE(d->itemColor()->currentIndex(), -1);
                      d->caption()->setText(QStringLiteral("Call the bank again"));
                      d->accept();
                  });
        p.newWaitItem();
        p.newWaitItem();
        QCOMPARE(p.PlannerWaitList1->itemCount(), 2);
        QCOMPARE(p.PlannerWaitList1->waitItem(0).color, 0x0000FF);
        p.PlannerWaitList1->setCurrentRow(0);
        p.editWaitItem();
        QVERIFY(script.finished());
        QCOMPARE(p.PlannerWaitList1->waitItem(1).caption, QStringLiteral("Call the bank again"));
        QCOMPARE(p.PlannerWaitList1->waitItem(1).color, 0xFFFFFF); // no colour chosen

        // Row 0 is now "Draft the will"; cancelling the question keeps both items.
        p.PlannerWaitList1->setCurrentRow(0);
        o.ask().answer(Interaction::Cancel);
        p.deleteWaitItem();
        QCOMPARE(p.PlannerWaitList1->itemCount(), 2);
        QCOMPARE(o.ask().texts(), QStringList{TDFrmDayPlanner::deleteWaitItemText});

        // Dropped on the day grid it becomes an appointment and leaves the list.
        std::unique_ptr<QMimeData> mime(TPlannerWaitList::encode(1, p.PlannerWaitList1->waitItem(1)));
        // A point just inside the hearing's rectangle, so the drop lands on its 9:00 slot; the new
        // appointment must start there.
        const QPoint target =
            p.DBPlanner1->itemRect(p.DBPlanner1->indexOf("{A0000000-0000-0000-0000-000000000001}")).topLeft() +
            QPoint(4, 2);
        // Enter is sent before drop, as in a real drag.
        QDragEnterEvent enter(target, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(p.DBPlanner1->viewport(), &enter);
        QDropEvent drop(target, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(p.DBPlanner1->viewport(), &drop);
        QCOMPARE(p.PlannerWaitList1->itemCount(), 1);
        QCOMPARE(p.PlannerWaitList1->waitItem(0).caption, QStringLiteral("Draft the will"));
        QCOMPARE(o.stamp("SELECT STARTTIME FROM EVENTS WHERE DESCRIPTION = 'Call the bank again'"),
                 QDateTime(today, QTime(9, 0)));
        QCOMPARE(o.stamp("SELECT ENDTIME FROM EVENTS WHERE DESCRIPTION = 'Call the bank again'"),
                 QDateTime(today, QTime(11, 30)));
    }

    // The main window's print command must show the planner panel first, so the panel is visible
    // and the hook runs once; ResourceNew opens the resource editor, rejected here.
    void thePlannerMenu()
    {
        Office o;
        TMainInterface window;
        window.bindData(o.dm);
        TDFrmDayPlanner *p = installPlanner(window, o.dm);
        window.show();
        int printed = 0;
        p->setPrintDialog([&](QPrinter &) {
            ++printed;
            return false;
        });
        window.PlannerPrint->run();
        QVERIFY(window.aqDayPlanner->isVisible());
        QCOMPARE(printed, 1);
        DialogScript script;
        script.when([] { return modal<TaDlgResourceEditor>(); }, [] { modal<TaDlgResourceEditor>()->reject(); });
        window.ResourceNew->run();
        QVERIFY(script.finished());
    }
};

// Creates the QApplication that the widgets and modal dialogs need and runs each private slot,
// feeding the rows of each *_data slot to the slot of the same name.
QTEST_MAIN(TestDayPlanner)
#include "tst_dayplanner.moc"
