#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// The recurrence rule of an appointment, in the planner's own rule text:
//
//   RRULE:FREQ=WEEKLY;COUNT=10;UNTIL=20061231T235959;INTERVAL=2;BYMONTH=1,2;BYDAY=MO,2WE#EXDATES:s/e,s/e
//
// Parts are written in that order and only when they say something (COUNT above 0, INTERVAL above
// 1, ...); days are written Monday first, Sunday last; date-times as yyyyMMddThhmmss with the year
// unpadded. Exception periods ("#EXDATES:") remove the occurrences that start inside them.
// Reading is lenient: letter case and blanks do not matter, "RRULE:" may be left out, a
// non-numeric INTERVAL counts as 1, and parts other than FREQ, COUNT, UNTIL, INTERVAL, BYDAY,
// BYHOUR and BYMONTH are ignored. docs/recurrence-rules.md compares the text with RFC 5545.
class TRecurrenceRule {
public:
    enum class Frequency { None, Hourly, Daily, Weekly, Monthly, Yearly };
    // One BYDAY entry: a weekday (1 Monday ... 7 Sunday) and which of its kind within the month or
    // year (0: every one; 1 first, 2 second, ..., -1 last).
    struct WeekDay {
        int day = 1;
        int position = 0;
        bool operator==(const WeekDay &o) const { return day == o.day && position == o.position; }
    };
    struct Period {
        QDateTime start;
        QDateTime end;
        bool operator==(const Period &o) const { return start == o.start && end == o.end; }
    };

    Frequency frequency = Frequency::None;
    int count = 0;     // number of occurrences; 0: no limit
    QDateTime until;   // last moment an occurrence may start; invalid: no limit
    int interval = 1;  // every n-th period
    QList<int> months; // 1 to 12
    QList<WeekDay> days;
    QList<int> hours; // read, never written
    QList<Period> exceptions;

    bool recurs() const { return frequency != Frequency::None; }

    static TRecurrenceRule fromText(const QString &text);
    // Empty for a rule that does not recur (and has no exceptions).
    QString toText() const;

    static QString dateTimeText(const QDateTime &when);
    // Also takes a date alone (the whole day: 23:59:59) and a trailing "Z".
    static QDateTime parseDateTime(const QString &text);
    static QString dayCode(int day); // "MO" ... "SU"

    bool operator==(const TRecurrenceRule &o) const;
};

// The occurrences of a recurring appointment that start at `start` and last `seconds`: the starts
// of those that overlap [from, to), in order, exception periods removed. The appointment's own
// start is always the first occurrence; occurrences are generated for the period asked only (a
// rule without COUNT is not walked from its start).
QList<QDateTime> occurrenceStarts(const TRecurrenceRule &rule, const QDateTime &start, qint64 seconds,
                                  const QDateTime &from, const QDateTime &to);
