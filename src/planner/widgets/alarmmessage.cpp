/*
 * Decides which appointment reminders are due and raises each one through the alarm signal. check
 * scans the items, works out each wanted reminder's moment and key, and records every due key in
 * the current log before emitting anything. The log is either the built-in memory log or one set
 * by the caller.
 */
#include "alarmmessage.h"

// Keeps raised keys in a set for the object's life. It ignores the moment, so the set only grows.
class TAlarmMessage::MemoryLog : public TAlarmMessage::Log {
public:
    bool contains(const QString &reminder) const override { return m_raised.contains(reminder); }
    void add(const QString &reminder, const QDateTime &) override { m_raised.insert(reminder); }

private:
    QSet<QString> m_raised;
};

// m_log starts on the owned memory log, so check works before any setLog call.
TAlarmMessage::TAlarmMessage(QObject *parent)
    : QObject(parent), m_memory(std::make_unique<MemoryLog>()), m_log(m_memory.get())
{
}

TAlarmMessage::~TAlarmMessage() = default;

void TAlarmMessage::setLog(Log *log)
{
    // The given log is held as a raw pointer and is not owned: the caller must keep it alive while
    // it is set. Passing null goes back to the memory log.
    m_log = log ? log : m_memory.get();
}

QDateTime TAlarmMessage::moment(const TPlannerItem &item, Kind kind)
{
    // The lead and lag times are in days as doubles. For example, 0.25 days is 21600 seconds, and
    // adding 0.5 rounds the seconds to the nearest whole one.
    constexpr double secondsPerDay = 86400.0;
    if (kind == Kind::Before)
        return item.start.addSecs(-qint64(item.alarmTimeBefore * secondsPerDay + 0.5));
    return item.end.addSecs(qint64(item.alarmTimeAfter * secondsPerDay + 0.5));
}

QString TAlarmMessage::reminderKey(const TPlannerItem &item, Kind kind)
{
    // The key contains the reminder's moment. Moving an item or changing its lead or lag time
    // therefore makes a new key, which can be raised again, and each occurrence of a series gets
    // its own key.
    return item.key + QLatin1Char('|') + moment(item, kind).toString(Qt::ISODate) + QLatin1Char('|') +
           QLatin1Char(kind == Kind::Before ? 'B' : 'A');
}

void TAlarmMessage::check(const QList<TPlannerItem> &items, const QDateTime &now)
{
    // A reminder's message box runs its own event loop, in which the next check may come.
    if (m_checking)
        return;
    m_checking = true;
    struct Due {
        TPlannerItem item;
        Kind kind;
    };
    QList<Due> due;
    for (const TPlannerItem &item : items) {
        // Items without a key cannot be identified in the log, so they never raise a reminder.
        if (!item.alarmEnabled || item.key.isEmpty())
            continue;
        const int position = item.alarmPosition;
        for (Kind kind : {Kind::Before, Kind::After}) {
            const bool wanted = position == int(TAlarmPosition::Both) ||
                                (kind == Kind::Before ? position == int(TAlarmPosition::BeforeStart)
                                                      : position == int(TAlarmPosition::AfterEnd));
            if (!wanted)
                continue;
            const QDateTime when = moment(item, kind);
            // A reminder is due when its moment is not later than now and less than staleSeconds
            // ago. A moment exactly 86400 seconds old is skipped.
            if (when > now || when.secsTo(now) >= staleSeconds)
                continue;
            const QString key = reminderKey(item, kind);
            if (m_log->contains(key))
                continue;
            // The key is logged before any signal is sent. A handler that runs an event loop, or
            // throws, cannot cause the same reminder to be raised twice.
            m_log->add(key, when);
            due.append({item, kind});
        }
    }
    // All signals are emitted after the scan. On an exception the reentrancy flag is cleared
    // before the exception is rethrown, so later checks are not blocked for good.
    try {
        for (const Due &d : due)
            emit alarm(d.item, d.kind);
    } catch (...) {
        m_checking = false;
        throw;
    }
    m_checking = false;
}
