#pragma once

#include "planneritem.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <memory>

// The reminders of appointments. An item whose reminder is on has a moment before its start (by
// the lead time) and/or after its end (by the lag time), as its position says. check() is given
// the current time and raises each reminder whose moment has come exactly once: the reminders
// raised are kept in a log, which may outlive the items (re-reading a view) and the program (a
// log kept in the settings store). A reminder more than a day overdue is not raised any more: a
// view moved back over past weeks does not bring up their reminders.
class TAlarmMessage : public QObject {
    Q_OBJECT

public:
    class Log {
    public:
        virtual ~Log() = default;
        virtual bool contains(const QString &reminder) const = 0;
        // `moment` lets a log forget reminders that can no longer be raised.
        virtual void add(const QString &reminder, const QDateTime &moment) = 0;
    };

    enum class Kind { Before, After };

    explicit TAlarmMessage(QObject *parent = nullptr);
    ~TAlarmMessage() override;

    // Null: a log in memory, for this object's life.
    void setLog(Log *log);

    void check(const QList<TPlannerItem> &items, const QDateTime &now);

    static QDateTime moment(const TPlannerItem &item, Kind kind);
    // What identifies one reminder of one occurrence in the log.
    static QString reminderKey(const TPlannerItem &item, Kind kind);
    static constexpr qint64 staleSeconds = 24 * 3600;

signals:
    // A reminder is due; `item` is the appointment's item, `kind` which of its reminders.
    void alarm(const TPlannerItem &item, TAlarmMessage::Kind kind);

private:
    class MemoryLog;
    std::unique_ptr<Log> m_memory;
    Log *m_log;
    bool m_checking = false;
};
