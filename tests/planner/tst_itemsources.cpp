// The item sources of the day, week and month views against a real database: positions, what
// each view reads and writes, recurring appointments, keys.
#include "core/errors.h"
#include "core/interaction.h"
#include "core/settings.h"
#include "data/datalinker.h"
#include "planner/dayplannerfields.h"
#include "planner/widgets/dbitemsource.h"
#include "planner/widgets/recurrence.h"
#include "testdb.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// Three resources and five events. Event 1 is Alice's and fills the look and alarm columns. Events
// 2 and 3 belong to Bob and Carol on Tuesday the 5th. Event 4 repeats every Monday from 5
// February. Event 5 lies in April, outside every period set below.
const char *const seed = R"SQL(
INSERT INTO RESOURCELIST (RESOURCEID, DESCRIPTION) VALUES (1, 'Alice');
INSERT INTO RESOURCELIST (RESOURCEID, DESCRIPTION) VALUES (2, 'Bob');
INSERT INTO RESOURCELIST (RESOURCEID, DESCRIPTION) VALUES (3, 'Carol');
INSERT INTO EVENTS (RECORDID, RESOURCEID, STARTTIME, ENDTIME, DESCRIPTION, NOTES, SHAPE, COLOR_BASE, ALARM_ENABLED, ALARM_POSITION, ALARM_TIMEBEFORE, ALARM_MESSAGE)
VALUES ('{00000000-0000-0000-0000-000000000001}', 1, '2024-03-04 09:00', '2024-03-04 10:00', 'Hearing', 'Room 4', 1, 255, 'True', 0, 0.0104166666666667, 'Leave now');
INSERT INTO EVENTS (RECORDID, RESOURCEID, STARTTIME, ENDTIME, DESCRIPTION) VALUES ('{00000000-0000-0000-0000-000000000002}', 2, '2024-03-05 13:00', '2024-03-05 14:30', 'Closing');
INSERT INTO EVENTS (RECORDID, RESOURCEID, STARTTIME, ENDTIME, DESCRIPTION) VALUES ('{00000000-0000-0000-0000-000000000003}', 3, '2024-03-05 08:00', '2024-03-05 09:00', 'Carol only');
INSERT INTO EVENTS (RECORDID, RESOURCEID, STARTTIME, ENDTIME, DESCRIPTION, RECURRENCY) VALUES ('{00000000-0000-0000-0000-000000000004}', 1, '2024-02-05 08:00', '2024-02-05 08:30', 'Staff meeting', 'RRULE:FREQ=WEEKLY;BYDAY=MO');
INSERT INTO EVENTS (RECORDID, RESOURCEID, STARTTIME, ENDTIME, DESCRIPTION) VALUES ('{00000000-0000-0000-0000-000000000005}', 1, '2024-04-01 09:00', '2024-04-01 10:00', 'April')
)SQL";

// Builds a March 2024 timestamp from the day of the month, so at(6, 11, 30) is 6 March 11:30.
QDateTime at(int d, int h, int m = 0)
{
    return QDateTime(QDate(2024, 3, d), QTime(h, m));
}

// Test fixture: a seeded database, a temporary settings file, a scripted interaction and a data
// module connected to them. The destructor body runs before the members are destroyed, so the data
// module disconnects while the database still exists.
struct Office {
    TestDatabase tdb;
    QTemporaryDir dir;
    std::shared_ptr<ScriptedInteraction> ui = std::make_shared<ScriptedInteraction>();
    TDataAcc dm;

    Office()
    {
        // Seeding comes before the data module connects, so its queries see the rows.
        tdb.exec(QString::fromLatin1(seed));
        // Settings go to a file inside the temporary directory, which QTemporaryDir removes with
        // the fixture.
        Settings::useFile(dir.filePath(QStringLiteral("settings.ini")));
        // The destructor installs nullptr again, so each test starts without this interaction.
        Interaction::install(ui);
        dm.DocketDB().connect(tdb.sysdba());
        dm.ConnectQueries();
        // Resources ordered by id make the columns run Alice, Bob, Carol; the position tests rely
        // on this order.
        dm.ResList.setSql(QStringLiteral("SELECT * FROM RESOURCELIST ORDER BY RESOURCEID"));
    }
    ~Office()
    {
        // Undoes the constructor in reverse: first the connections, then the interaction, then the
        // settings file.
        dm.DisconnectAll();
        Interaction::install(nullptr);
        Settings::useFile(QString());
    }
    // Reads the named columns of one event through its own attachment and a read-committed
    // transaction. It therefore sees what the sources committed, apart from the data module's
    // datasets. Columns are spliced into the SQL text; only the key is bound. The result is empty
    // when no row has the key.
    QVariantList row(const QString &key, const QString &columns)
    {
        db::Attachment att;
        att.connect(tdb.sysdba());
        db::Transaction tra(att, db::Isolation::ReadCommitted);
        db::Statement st(tra, QStringLiteral("SELECT %1 FROM EVENTS WHERE RECORDID = :K").arg(columns));
        st.bind(QStringLiteral("K"), key);
        st.open();
        QVariantList values;
        // Only the first row is read. No match leaves the list empty, which the deletion test
        // checks with isEmpty().
        if (st.fetch())
            for (int i = 0; i < st.columnCount(); ++i)
                values << st.value(i);
        return values;
    }
};

// The three sources of the planner, set up as the planner sets them up.
struct Sources {
    TDBDaySource day;
    TDBPeriodSource week;
    TDBMonthSource month;
    // All three sources work on the same events table, use three resources and are active. The day
    // source covers 4–5 March (two days), the week source 4–18 March, and the month source all of
    // March.
    explicit Sources(TDataAcc &dm) : day(dm.EventsTable), week(dm.EventsTable), month(dm.EventsTable)
    {
        // Only the day source gets the field mappers. The tests below expect week and month items
        // to come back in the default look and to leave the look columns alone.
        day.setFieldsToItem(DBDaySource1FieldsToItem);
        day.setItemToFields(DBDaySource1ItemToFields);
        for (TDBItemSource *s : {static_cast<TDBItemSource *>(&day), static_cast<TDBItemSource *>(&week),
                                 static_cast<TDBItemSource *>(&month)}) {
            s->setResourceDataset(&dm.ResList);
            s->setNumberOfResources(3);
            s->setActive(true);
        }
        day.setDay(QDate(2024, 3, 4));
        day.setNumberOfDays(2);
        week.setPeriod(QDate(2024, 3, 4), QDate(2024, 3, 18));
        month.setPeriod(QDate(2024, 3, 1), QDate(2024, 3, 31));
    }
    // Any name other than "day" or "week" selects the month source.
    TDBItemSource &byName(const QString &name)
    {
        return name == "day"    ? static_cast<TDBItemSource &>(day)
               : name == "week" ? static_cast<TDBItemSource &>(week)
                                : month;
    }
};

// Turns each item into caption plus day of month and time, e.g. "Hearing 04 09:00". Only the day
// is printed, not the month.
QStringList captions(const QList<TPlannerItem> &items)
{
    QStringList out;
    for (const TPlannerItem &i : items)
        out << i.caption + i.start.toString(QStringLiteral(" dd HH:mm"));
    return out;
}

// Sets every look and reminder field to a non-default value, so a test can tell whether a view
// read or stored them.
TPlannerItem lookOf(TPlannerItem item)
{
    item.shape = 2;
    item.color = 0x00FF00;
    item.trackColor = 0x0000FF;
    item.selectedColor = 0x123456;
    item.selectedFontColor = 0x654321;
    item.alarmEnabled = true;
    item.alarmPosition = 1;
    item.alarmTimeBefore = 0.25;
    item.alarmTimeAfter = 0.5;
    item.alarmMessage = QStringLiteral("Call back");
    return item;
}

} // namespace

class TestItemSources : public QObject {
    Q_OBJECT

private slots:
    // Columns run resource by resource, each over the days: column / 3 + 1 is the resource and
    // column % 3 the day offset. Column 4 is therefore Bob on 5 March.
    void dayColumnsAreResourcesTimesDays()
    {
        Office o;
        Sources s(o.dm);
        s.day.setNumberOfDays(3);
        s.day.setNumberOfResources(2);
        const QList<TPlannerPosition> p = s.day.positions();
        QCOMPARE(p.size(), 6);
        for (int column = 0; column < 6; ++column) {
            QCOMPARE(p[column].resource.toInt(), column / 3 + 1);
            QCOMPARE(p[column].date, QDate(2024, 3, 4).addDays(column % 3));
        }
        QCOMPARE(p[0].resourceCaption, QStringLiteral("Alice"));
        QCOMPARE(p[3].resourceCaption, QStringLiteral("Bob"));
    }

    // With one resource the day view shows Alice's items on 4–5 March; a second resource adds
    // Bob's Closing. The week range includes its last day, 18 March, and each Monday shows one
    // occurrence of the weekly meeting. The month view lists Carol's item and the 25th although
    // resources is 1, and leaves out the April event.
    void eachViewReadsItsPeriodAndResources_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<int>("resources");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("day, two days, one resource")
            << "day" << 1 << QStringList{"Hearing 04 09:00", "Staff meeting 04 08:00"};
        QTest::newRow("day, two days, two resources")
            << "day" << 2 << QStringList{"Hearing 04 09:00", "Closing 05 13:00", "Staff meeting 04 08:00"};
        QTest::newRow("week, one resource") << "week" << 1
                                            << QStringList{"Hearing 04 09:00", "Staff meeting 04 08:00",
                                                           "Staff meeting 11 08:00", "Staff meeting 18 08:00"};
        QTest::newRow("month, every resource")
            << "month" << 1 << QStringList{"Carol only 05 08:00",    "Hearing 04 09:00",       "Closing 05 13:00",
                                           "Staff meeting 04 08:00", "Staff meeting 11 08:00", "Staff meeting 18 08:00",
                                           "Staff meeting 25 08:00"};
    }
    void eachViewReadsItsPeriodAndResources()
    {
        QFETCH(QString, view);
        QFETCH(int, resources);
        QFETCH(QStringList, expected);
        Office o;
        Sources s(o.dm);
        TDBItemSource &source = s.byName(view);
        source.setNumberOfResources(resources);
        QStringList got = captions(source.readItems());
        // Both lists are sorted because the order readItems returns is not part of the check.
        got.sort();
        expected.sort();
        QCOMPARE(got, expected);
    }

    // The day view maps notes, shape, colour and alarm from the row. ALARM_TIMEBEFORE is a
    // fraction of a day: 0.0104166… × 24 × 60 rounds to 15 minutes.
    void theDayViewReadsItsOwnColumns()
    {
        Office o;
        Sources s(o.dm);
        const QList<TPlannerItem> items = s.day.readItems();
        const auto hearing = std::find_if(items.begin(), items.end(), [](auto &i) { return i.caption == "Hearing"; });
        QVERIFY(hearing != items.end());
        QCOMPARE(hearing->notes, QStringLiteral("Room 4"));
        QCOMPARE(hearing->shape, 1);
        QCOMPARE(hearing->color, 255);
        QVERIFY(hearing->alarmEnabled);
        QCOMPARE(hearing->alarmMessage, QStringLiteral("Leave now"));
        QCOMPARE(qRound(hearing->alarmTimeBefore * 24 * 60), 15);
        // The week view shows its items in the default look.
        const QList<TPlannerItem> week = s.week.readItems();
        // Every week item has shape 0 and no alarm, even Hearing, whose row stores shape 1 and
        // alarm True.
        for (const TPlannerItem &i : week) {
            QCOMPARE(i.shape, 0);
            QVERIFY(!i.alarmEnabled);
        }
    }

    void emptyColumnsReadAsDefaults()
    {
        // A row whose every column reads as a null QVariant.
        struct Empty : TRowFields {
            QVariant value(const QString &) const override { return {}; }
        } empty;
        // The item starts with lookOf values. The check then proves that the mapper overwrites
        // each field with its default and does not keep what was there.
        TPlannerItem item = lookOf(TPlannerItem());
        DBDaySource1FieldsToItem(empty, item);
        const TPlannerItem defaults;
        QCOMPARE(item.shape, defaults.shape);
        QCOMPARE(item.color, defaults.color);
        QCOMPARE(item.trackColor, defaults.trackColor);
        QCOMPARE(item.selectedColor, defaults.selectedColor);
        QCOMPARE(item.selectedFontColor, defaults.selectedFontColor);
        QCOMPARE(item.alarmEnabled, false);
        QCOMPARE(item.alarmPosition, 0);
        QCOMPARE(item.alarmTimeBefore, 0.0);
        QCOMPARE(item.alarmTimeAfter, 0.0);
    }

    // Stored alarm text: "True", "true" and "-1" switch the alarm on. "False", "0", a null value
    // and any other text leave it off.
    void alarmFlagText_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("on");
        QTest::newRow("True") << QVariant("True") << true;
        QTest::newRow("true") << QVariant("true") << true;
        QTest::newRow("False") << QVariant("False") << false;
        QTest::newRow("-1") << QVariant("-1") << true;
        QTest::newRow("0") << QVariant("0") << false;
        QTest::newRow("empty") << QVariant() << false;
        QTest::newRow("junk") << QVariant("maybe") << false;
    }
    void alarmFlagText()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, on);
        QCOMPARE(alarmEnabledFromText(stored), on);
    }

    // Each view writes its own columns: the day view every column, the week view the seven basic
    // ones, the month view neither resource nor recurrence (a new row takes the current resource).
    void storedColumnsPerView_data()
    {
        // The day and week views store the item's resource 2. The month view stores the current
        // resource of the list instead, 3 here. Only the day view stores the look; the day and
        // week views store the recurrence.
        QTest::addColumn<QString>("view");
        QTest::addColumn<int>("resource");    // stored for a new item of resource 2
        QTest::addColumn<bool>("lookKept");   // shape, colours and reminder stored
        QTest::addColumn<bool>("ruleStored"); // recurrence stored
        QTest::newRow("day") << "day" << 2 << true << true;
        QTest::newRow("week") << "week" << 2 << false << true;
        QTest::newRow("month") << "month" << 3 << false << false;
    }
    void storedColumnsPerView()
    {
        QFETCH(QString, view);
        QFETCH(int, resource);
        QFETCH(bool, lookKept);
        QFETCH(bool, ruleStored);
        Office o;
        Sources s(o.dm);
        // Makes Carol the current resource, so the month view's new row has a resource to take.
        QVERIFY(o.dm.ResList.locate("RESOURCEID", 3)); // the current resource
        TDBItemSource &source = s.byName(view);

        // Each look field and the recurrence are non-default, so each column read back shows
        // whether this view wrote it.
        TPlannerItem item = lookOf(TPlannerItem());
        item.start = at(6, 10);
        item.end = at(6, 11, 30);
        item.resource = 2;
        item.caption = QStringLiteral("New client");
        item.notes = QStringLiteral("Bring ID");
        item.recurrency = QStringLiteral("RRULE:FREQ=DAILY;COUNT=2");
        // insertItem takes the item by reference and writes the new key into it.
        source.insertItem(item);
        // The key is a braced, upper-case GUID.
        QVERIFY(QRegularExpression("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$")
                    .match(item.key)
                    .hasMatch());

        const QVariantList row = o.row(item.key, "RESOURCEID, STARTTIME, ENDTIME, DESCRIPTION, NOTES, RECURRENCY, "
                                                 "SHAPE, COLOR_BASE, COLOR_TRACK, COLOR_SELECTED, COLOR_SELECTEDFONT, "
                                                 "ALARM_ENABLED, ALARM_POSITION, ALARM_TIMEBEFORE, ALARM_TIMEAFTER, "
                                                 "ALARM_MESSAGE");
        // One value for each of the 16 requested columns.
        QCOMPARE(row.size(), 16);
        QCOMPARE(row[0].toInt(), resource);
        QCOMPARE(row[1].toDateTime(), at(6, 10));
        QCOMPARE(row[2].toDateTime(), at(6, 11, 30));
        QCOMPARE(row[3].toString(), QStringLiteral("New client"));
        QCOMPARE(row[4].toString(), QStringLiteral("Bring ID"));
        QCOMPARE(row[5].toString(), ruleStored ? item.recurrency : QString());
        // look matches lookOf, with the alarm stored as the text "True". defaults are what the
        // columns hold when the view does not write them, with a null message. Both sides are
        // compared as strings, so numbers and text line up and the null compares as empty.
        const QVariantList look{2, 0x00FF00, 0x0000FF, 0x123456, 0x654321, "True", 1, 0.25, 0.5, "Call back"};
        const QVariantList defaults{0, 0xFFFFFF, 0xFF0000, 0xE0FFFF, 0, "False", 0, 0.0, 0.0, QVariant()};
        const QVariantList &want = lookKept ? look : defaults;
        for (int i = 0; i < want.size(); ++i)
            QCOMPARE(row[6 + i].toString(), want[i].toString());
    }

    // The week view writes the resource and times but keeps the stored look. The month view then
    // writes only the times.
    void changesWriteTheirViewsColumns()
    {
        Office o;
        Sources s(o.dm);
        const QString key = QStringLiteral("{00000000-0000-0000-0000-000000000001}");
        QList<TPlannerItem> week = s.week.readItems();
        auto hearing = std::find_if(week.begin(), week.end(), [&](auto &i) { return i.key == key; });
        QVERIFY(hearing != week.end());
        // lookOf sets shape 2 and other colours, yet the row afterwards still holds 1, 255 and
        // "True".
        TPlannerItem changed = lookOf(*hearing);
        changed.start = at(7, 9);
        changed.end = at(7, 11);
        changed.resource = 2;
        s.week.updateItem(changed);
        QVariantList row = o.row(key, "RESOURCEID, STARTTIME, ENDTIME, SHAPE, COLOR_BASE, ALARM_ENABLED");
        QCOMPARE(row, (QVariantList{2, at(7, 9), at(7, 11), 1, 255, "True"}));

        // The month view moves the day, not the owner.
        QList<TPlannerItem> month = s.month.readItems();
        hearing = std::find_if(month.begin(), month.end(), [&](auto &i) { return i.key == key; });
        changed = *hearing;
        changed.start = at(8, 9);
        changed.end = at(8, 11);
        // Resource 3 is dropped: the row keeps resource 2.
        changed.resource = 3;
        s.month.updateItem(changed);
        row = o.row(key, "RESOURCEID, STARTTIME, ENDTIME");
        QCOMPARE(row, (QVariantList{2, at(8, 9), at(8, 11)}));
    }

    // A week insert writes only the basic columns, so the day view reads the item back in the
    // default look. The item spans midnight 5 March to midnight 6 March, inside the day view's two
    // days.
    void aWeekAppointmentOpensInTheDayView()
    {
        Office o;
        Sources s(o.dm);
        TPlannerItem item;
        item.start = at(5, 0);
        item.end = at(6, 0);
        item.resource = 1;
        item.caption = QStringLiteral("Out of office");
        s.week.insertItem(item);
        const QList<TPlannerItem> day = s.day.readItems();
        const auto found = std::find_if(day.begin(), day.end(), [&](auto &i) { return i.key == item.key; });
        QVERIFY(found != day.end());
        QCOMPARE(found->start, at(5, 0));
        QCOMPARE(found->end, at(6, 0));
        QCOMPARE(found->shape, 0);
        QCOMPARE(found->color, TPlannerItem::DefaultColor);
        QVERIFY(!found->alarmEnabled);
    }

    // Deleting the 11 March occurrence of the weekly meeting keeps the row. It appends "#EXDATES:"
    // with that occurrence's start and end to the rule. The series still starts on 5 February, and
    // the week view now shows only the 4th and the 18th.
    void deletingAnOccurrenceExceptsIt()
    {
        Office o;
        Sources s(o.dm);
        const QString key = QStringLiteral("{00000000-0000-0000-0000-000000000004}");
        QList<TPlannerItem> items = s.week.readItems();
        const auto second =
            std::find_if(items.begin(), items.end(), [&](auto &i) { return i.key == key && i.start == at(11, 8); });
        QVERIFY(second != items.end());
        QVERIFY(second->isRecurring());
        s.week.deleteItem(*second);
        QCOMPARE(o.row(key, "RECURRENCY").value(0).toString(),
                 QStringLiteral("RRULE:FREQ=WEEKLY;BYDAY=MO#EXDATES:20240311T080000/20240311T083000"));
        QCOMPARE(captions(s.week.readItems()).filter("Staff"),
                 (QStringList{"Staff meeting 04 08:00", "Staff meeting 18 08:00"}));
        QCOMPARE(o.row(key, "STARTTIME").value(0).toDateTime(), QDateTime(QDate(2024, 2, 5), QTime(8, 0)));
    }

    // Moving the 4 March occurrence to 09:15–10:00 rewrites the times of the series row but keeps
    // its first date, 5 February. The length grows from 30 to 45 minutes. Every weekly occurrence
    // then starts at 09:15.
    void movingAnOccurrenceMovesItsSeries()
    {
        Office o;
        Sources s(o.dm);
        const QString key = QStringLiteral("{00000000-0000-0000-0000-000000000004}");
        QList<TPlannerItem> items = s.day.readItems();
        auto meeting = std::find_if(items.begin(), items.end(), [&](auto &i) { return i.key == key; });
        QVERIFY(meeting != items.end());
        TPlannerItem moved = *meeting;
        moved.start = at(4, 9, 15);
        moved.end = at(4, 10, 0);
        s.day.updateItem(moved);
        QCOMPARE(o.row(key, "STARTTIME, ENDTIME"), (QVariantList{QDateTime(QDate(2024, 2, 5), QTime(9, 15)),
                                                                 QDateTime(QDate(2024, 2, 5), QTime(10, 0))}));
        QCOMPARE(captions(s.week.readItems()).filter("Staff"),
                 (QStringList{"Staff meeting 04 09:15", "Staff meeting 11 09:15", "Staff meeting 18 09:15"}));
    }

    void deletingASingleAppointmentDeletesItsRow()
    {
        Office o;
        Sources s(o.dm);
        const QString key = QStringLiteral("{00000000-0000-0000-0000-000000000002}");
        // With one resource Bob's Closing is not read. The source must be widened to two resources
        // and read again to find it.
        QList<TPlannerItem> items = s.week.readItems();
        s.week.setNumberOfResources(2);
        items = s.week.readItems();
        const auto closing = std::find_if(items.begin(), items.end(), [&](auto &i) { return i.key == key; });
        QVERIFY(closing != items.end());
        // A non-recurring item is deleted with its row, so row() finds nothing.
        s.week.deleteItem(*closing);
        QVERIFY(o.row(key, "RECORDID").isEmpty());
    }

    void changingARowAnotherUserDeletedSaysSo()
    {
        Office o;
        Sources s(o.dm);
        const QList<TPlannerItem> items = s.day.readItems();
        TPlannerItem hearing = items.first();
        // Deletes the row directly in the database, behind the source's back.
        o.tdb.exec(QStringLiteral("DELETE FROM EVENTS WHERE RECORDID = '%1'").arg(hearing.key));
        hearing.caption = QStringLiteral("Changed");
        // The update throws AppError, and the events table is left out of edit mode.
        QVERIFY_THROWS_EXCEPTION(AppError, s.day.updateItem(hearing));
        QVERIFY(!o.dm.EventsTable.isEditing());
    }

    void anInactiveSourceReadsAndWritesNothing()
    {
        Office o;
        Sources s(o.dm);
        // When inactive, readItems returns nothing and insertItem assigns no key, so nothing is
        // written.
        s.day.setActive(false);
        QVERIFY(s.day.readItems().isEmpty());
        TPlannerItem item;
        item.start = at(4, 12);
        item.end = at(4, 13);
        item.resource = 1;
        s.day.insertItem(item);
        QVERIFY(item.key.isEmpty());
    }

    void aDetachedSourceKeepsItsResources()
    {
        Office o;
        Sources s(o.dm);
        // With two resources the source holds Alice and Bob.
        s.day.setNumberOfResources(2);
        s.day.setResourceDataset(nullptr);
        // After detaching, the changed resource query does not affect the resources already held.
        o.dm.ResList.setSql(QStringLiteral("SELECT * FROM RESOURCELIST WHERE RESOURCEID = 3"));
        QCOMPARE(s.day.resources().size(), 2);
        QCOMPARE(s.day.resources().at(1).caption, QStringLiteral("Bob"));
        // Reattaching reads the list again. Only Carol remains, so there is one resource although
        // the count is still 2.
        s.day.setResourceDataset(&o.dm.ResList);
        QCOMPARE(s.day.resources().size(), 1);
        QCOMPARE(s.day.resources().at(0).caption, QStringLiteral("Carol"));
    }
};

QTEST_MAIN(TestItemSources)
#include "tst_itemsources.moc"
