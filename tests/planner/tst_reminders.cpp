// Reminders: when they are raised, and that each is raised once, whatever re-reads the items.
#include "planner/widgets/alarmmessage.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Monday 4 March 2024 at 09:00: the start of every appointment and the base of every check time.
const QDateTime nine(QDate(2024, 3, 4), QTime(9, 0));

// Lead and lag minutes are stored as fractions of a day (1440 minutes), so 15 minutes becomes
// 15/1440. The table below uses position 0 for before, 1 for after and 2 for both.
TPlannerItem appointment(int position, int leadMinutes, int lagMinutes, bool on = true)
{
    TPlannerItem item;
    item.key = QStringLiteral("{K}");
    item.start = nine;
    item.end = nine.addSecs(3600);
    item.alarmEnabled = on;
    item.alarmPosition = position;
    item.alarmTimeBefore = leadMinutes / 1440.0;
    item.alarmTimeAfter = lagMinutes / 1440.0;
    item.alarmMessage = QStringLiteral("Court at nine");
    return item;
}

} // namespace

class TestReminders : public QObject {
    Q_OBJECT

private slots:
    void raisedWhenTheirMomentComes_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("on");
        QTest::addColumn<int>("minutesFromNine"); // the time of the check
        QTest::addColumn<QString>("raised");      // "B" before, "A" after, in order

        // Lead 15 minutes, lag 30 minutes; the appointment is 9:00 to 10:00.
        QTest::newRow("before: not yet") << 0 << true << -16 << "";
        QTest::newRow("before: at the lead time") << 0 << true << -15 << "B";
        // A before-reminder missed at its moment is still raised by a later check, here during the
        // appointment.
        QTest::newRow("before: during the appointment") << 0 << true << 20 << "B";
        QTest::newRow("after: not at the end") << 1 << true << 60 << "";
        // The after-moment is the end, 10:00 (60), plus the 30-minute lag: 90.
        QTest::newRow("after: end plus lag") << 1 << true << 90 << "A";
        QTest::newRow("both: the first") << 2 << true << -15 << "B";
        QTest::newRow("both: the two") << 2 << true << 90 << "BA";
        QTest::newRow("off") << 2 << false << 90 << "";
        // A check a full day after the start raises nothing, even though the before-reminder was
        // never raised.
        QTest::newRow("more than a day overdue") << 0 << true << 24 * 60 << "";
    }
    void raisedWhenTheirMomentComes()
    {
        QFETCH(int, position);
        QFETCH(bool, on);
        QFETCH(int, minutesFromNine);
        QFETCH(QString, raised);
        TAlarmMessage alarms;
        QString got;
        connect(&alarms, &TAlarmMessage::alarm, this, [&](const TPlannerItem &item, TAlarmMessage::Kind kind) {
            QCOMPARE(item.alarmMessage, QStringLiteral("Court at nine"));
            // Appending in signal order lets "BA" check both which reminders fired and in what
            // order.
            got += kind == TAlarmMessage::Kind::Before ? "B" : "A";
        });
        alarms.check({appointment(position, 15, 30, on)}, nine.addSecs(minutesFromNine * 60));
        QCOMPARE(got, raised);
    }

    // The same reminder comes again from every re-read of the view: a shared log raises it once.
    void raisedOnceAcrossReReads()
    {
        // The log records keys only, and every copy of the appointment uses the key "{K}", so
        // after one add every later contains() is true.
        struct Log : TAlarmMessage::Log {
            QStringList keys;
            bool contains(const QString &k) const override { return keys.contains(k); }
            void add(const QString &k, const QDateTime &) override { keys << k; }
        } log;
        int count = 0;
        // Three separate objects each check five times, at -20, -15, -10, -5 and 0 minutes. The
        // shared log must keep the total at one raise and one logged key.
        for (int reload = 0; reload < 3; ++reload) {
            TAlarmMessage alarms; // a view built again
            alarms.setLog(&log);
            connect(&alarms, &TAlarmMessage::alarm, this, [&] { ++count; });
            for (int minute = -20; minute <= 0; minute += 5)
                alarms.check({appointment(0, 15, 0)}, nine.addSecs(minute * 60));
        }
        QCOMPARE(count, 1);
        QCOMPARE(log.keys.size(), 1);
    }

    void aMovedAppointmentRemindsAgain()
    {
        TAlarmMessage alarms;
        int count = 0;
        connect(&alarms, &TAlarmMessage::alarm, this, [&] { ++count; });
        TPlannerItem item = appointment(0, 15, 0);
        alarms.check({item}, nine);
        // Moving the appointment by 30 minutes puts its lead moment at 9:15. The check at 9:20
        // raises again under the same key, so a new time counts as a new reminder.
        item.start = item.start.addSecs(1800);
        item.end = item.end.addSecs(1800);
        alarms.check({item}, nine.addSecs(1200));
        QCOMPARE(count, 2);
    }

    // A reminder's box runs its own event loop; a check arriving meanwhile raises nothing twice.
    void aCheckDuringAReminderWaits()
    {
        TAlarmMessage alarms;
        int count = 0;
        // The slot calls check again from inside the signal, while the first check is still
        // raising. The nested call must not raise the same reminder a second time.
        connect(&alarms, &TAlarmMessage::alarm, this, [&] {
            ++count;
            alarms.check({appointment(0, 15, 0)}, nine);
        });
        alarms.check({appointment(0, 15, 0)}, nine);
        QCOMPARE(count, 1);
    }
};

QTEST_GUILESS_MAIN(TestReminders)
#include "tst_reminders.moc"
