/*
 * Reads and writes the planner's rule text as a TRecurrenceRule, and expands a rule into the
 * occurrence starts that touch a period. For expansion, occurrenceStarts translates the rule into
 * a libical RRULE string without COUNT and walks it with libical's recurrence iterator. It then
 * does its own counting, period checks and exception filtering on each start. Conversion helpers
 * move date-times between QDateTime and icaltimetype without any time zone. IcalIterator owns the
 * libical iterator and frees it when it goes out of scope.
 */
#include "recurrence.h"

#include <QRegularExpression>
#include <algorithm>
#include <libical/ical.h>
#include <optional>

namespace {

// Index i holds weekday i+1, Monday first, matching the 1–7 day numbers of
// TRecurrenceRule::WeekDay.
const char *const dayCodes[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};

struct FrequencyName {
    TRecurrenceRule::Frequency frequency;
    const char *name;
};
// Used to convert FREQ both ways. None has no entry, so frequencyName returns an empty string for
// it.
const FrequencyName frequencyNames[] = {
    {TRecurrenceRule::Frequency::Hourly, "HOURLY"}, {TRecurrenceRule::Frequency::Daily, "DAILY"},
    {TRecurrenceRule::Frequency::Weekly, "WEEKLY"}, {TRecurrenceRule::Frequency::Monthly, "MONTHLY"},
    {TRecurrenceRule::Frequency::Yearly, "YEARLY"},
};

// Zero-pads to two digits; for example, 5 becomes "05".
QString two(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString frequencyName(TRecurrenceRule::Frequency f)
{
    for (const FrequencyName &n : frequencyNames)
        if (n.frequency == f)
            return QString::fromLatin1(n.name);
    return {};
}

// The last two characters are the day code, and anything before them is the position. For example,
// "-1FR" gives Friday at position -1, and "WE" gives every Wednesday. An unknown code, a position
// of 0, a non-numeric prefix or a prefix beyond ±53 rejects the entry.
std::optional<TRecurrenceRule::WeekDay> parseWeekDay(const QString &text)
{
    if (text.size() < 2)
        return std::nullopt;
    const QString code = text.right(2);
    int day = 0;
    for (int i = 0; i < 7; ++i)
        if (code == QLatin1String(dayCodes[i]))
            day = i + 1;
    if (day == 0)
        return std::nullopt;
    TRecurrenceRule::WeekDay wd;
    wd.day = day;
    const QString number = text.left(text.size() - 2);
    if (!number.isEmpty()) {
        bool ok = false;
        const int position = number.toInt(&ok);
        if (!ok || position == 0 || position < -53 || position > 53)
            return std::nullopt;
        wd.position = position;
    }
    return wd;
}

// Drops entries that are non-numeric or outside [low, high]. For example, "1,13,x,2" with a range
// of 1–12 gives [1, 2].
QList<int> parseNumbers(const QString &text, int low, int high)
{
    QList<int> numbers;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = part.toInt(&ok);
        if (ok && n >= low && n <= high)
            numbers << n;
    }
    return numbers;
}

QString joinNumbers(const QList<int> &numbers)
{
    QStringList parts;
    for (int n : numbers)
        parts << QString::number(n);
    return parts.join(QLatin1Char(','));
}

// Takes the list by value, so sorting does not touch the caller's rule. The stable sort keeps
// entries for the same day in their given order.
QString weekDaysText(QList<TRecurrenceRule::WeekDay> days)
{
    std::stable_sort(days.begin(), days.end(), [](const auto &a, const auto &b) { return a.day < b.day; });
    QStringList parts;
    for (const auto &d : days)
        parts << (d.position != 0 ? QString::number(d.position) : QString()) + TRecurrenceRule::dayCode(d.day);
    return parts.join(QLatin1Char(','));
}

// ---- libical

icaltimetype toIcal(const QDateTime &when)
{
    // No zone is set, so libical treats the time as floating. is_date 0 keeps the time of day.
    icaltimetype t = icaltime_null_time();
    t.year = when.date().year();
    t.month = when.date().month();
    t.day = when.date().day();
    t.hour = when.time().hour();
    t.minute = when.time().minute();
    t.second = when.time().second();
    t.is_date = 0;
    return t;
}

QDateTime fromIcal(const icaltimetype &t)
{
    // The result carries no zone information and is built as local time.
    return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
}

// The rule as libical reads it. COUNT is left out: the program counts itself, because it always
// counts the appointment's own start (libical skips a start that does not fit the rule) and
// because its rules may carry COUNT and UNTIL together.
QByteArray libicalRule(const TRecurrenceRule &rule)
{
    QString text = QStringLiteral("FREQ=") + frequencyName(rule.frequency);
    // Clamps the interval to at least 1, whatever the rule holds.
    text += QStringLiteral(";INTERVAL=") + QString::number(std::max(1, rule.interval));
    if (rule.until.isValid()) {
        const QDate d = rule.until.date();
        const QTime t = rule.until.time();
        // Unlike dateTimeText, the year is zero-padded to four digits here.
        text += QStringLiteral(";UNTIL=%1%2%3T%4%5%6")
                    .arg(d.year(), 4, 10, QLatin1Char('0'))
                    .arg(two(d.month()), two(d.day()), two(t.hour()), two(t.minute()), two(t.second()));
    }
    if (!rule.months.isEmpty())
        text += QStringLiteral(";BYMONTH=") + joinNumbers(rule.months);
    if (!rule.days.isEmpty())
        text += QStringLiteral(";BYDAY=") + weekDaysText(rule.days);
    // BYHOUR is passed on to libical even though toText never writes it.
    if (!rule.hours.isEmpty())
        text += QStringLiteral(";BYHOUR=") + joinNumbers(rule.hours);
    return text.toLatin1();
}

class IcalIterator {
public:
    // libical may return a null iterator for a rule it rejects; isValid reports this.
    IcalIterator(const icalrecurrencetype &rule, const QDateTime &start)
        : m_it(icalrecur_iterator_new(rule, toIcal(start)))
    {
    }
    ~IcalIterator()
    {
        if (m_it)
            icalrecur_iterator_free(m_it);
    }
    IcalIterator(const IcalIterator &) = delete;
    IcalIterator &operator=(const IcalIterator &) = delete;

    bool isValid() const { return m_it != nullptr; }
    // Does not check for a null iterator, so callers must check isValid first.
    void skipTo(const QDateTime &when) { icalrecur_iterator_set_start(m_it, toIcal(when)); }
    std::optional<QDateTime> next()
    {
        const icaltimetype t = icalrecur_iterator_next(m_it);
        // A null time means libical has no further occurrences.
        if (icaltime_is_null_time(t))
            return std::nullopt;
        return fromIcal(t);
    }

private:
    icalrecur_iterator *m_it;
};

// Guards against rules that never reach the period asked for.
constexpr int maxSteps = 200000;

} // namespace

QString TRecurrenceRule::dayCode(int day)
{
    return day >= 1 && day <= 7 ? QString::fromLatin1(dayCodes[day - 1]) : QString();
}

QString TRecurrenceRule::dateTimeText(const QDateTime &when)
{
    const QDate d = when.date();
    const QTime t = when.time();
    // The year is not padded. For example, 2006-12-31 23:59:59 gives "20061231T235959".
    return QString::number(d.year()) + two(d.month()) + two(d.day()) + QLatin1Char('T') + two(t.hour()) +
           two(t.minute()) + two(t.second());
}

namespace {

// The year is everything before the last four date digits, which is how unpadded years are read
// back. A date without "T" gets the time dateOnly. A time part may be hhmm or hhmmss; for example,
// "T0930" gives 09:30:00. A trailing "Z" is dropped, and the time is read as local.
QDateTime parseDateTimeAt(QString text, QTime dateOnly)
{
    text = text.trimmed().toUpper();
    if (text.endsWith(QLatin1Char('Z')))
        text.chop(1);
    const int t = text.indexOf(QLatin1Char('T'));
    const QString datePart = t < 0 ? text : text.left(t);
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    if (datePart.size() < 5 || !digits.match(datePart).hasMatch())
        return {};
    const QDate date(datePart.left(datePart.size() - 4).toInt(), datePart.mid(datePart.size() - 4, 2).toInt(),
                     datePart.right(2).toInt());
    if (!date.isValid())
        return {};
    QTime time = dateOnly;
    if (t >= 0) {
        const QString timePart = text.mid(t + 1);
        if ((timePart.size() != 6 && timePart.size() != 4) || !digits.match(timePart).hasMatch())
            return {};
        time = QTime(timePart.left(2).toInt(), timePart.mid(2, 2).toInt(),
                     timePart.size() == 6 ? timePart.mid(4, 2).toInt() : 0);
        if (!time.isValid())
            return {};
    }
    return QDateTime(date, time);
}

} // namespace

QDateTime TRecurrenceRule::parseDateTime(const QString &text)
{
    // A date alone stands for the whole day, so its time is the day's last second.
    return parseDateTimeAt(text, QTime(23, 59, 59));
}

TRecurrenceRule TRecurrenceRule::fromText(const QString &source)
{
    // Built once: every appointment row read is parsed here, and compiling the pattern per call
    // cost more than reading the rows.
    static const QRegularExpression whitespace(QStringLiteral("\\s"));
    // Letter case and all whitespace are removed from the whole text, values included, before
    // anything is split.
    QString text = source.toUpper();
    text.remove(whitespace);
    const int hash = text.indexOf(QLatin1Char('#'));
    // The rule is everything before the first '#'; what follows holds the exception periods.
    QString rulePart = hash < 0 ? text : text.left(hash);
    if (rulePart.startsWith(QLatin1String("RRULE:")))
        rulePart = rulePart.mid(6);

    TRecurrenceRule rule;
    // Pairs without '=' and unknown keys are skipped. A repeated key replaces the earlier value.
    for (const QString &pair : rulePart.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = pair.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = pair.left(eq);
        const QString value = pair.mid(eq + 1);
        if (key == QLatin1String("FREQ")) {
            // An unrecognised FREQ value leaves the rule not recurring.
            rule.frequency = Frequency::None;
            for (const FrequencyName &n : frequencyNames)
                if (value == QLatin1String(n.name))
                    rule.frequency = n.frequency;
        } else if (key == QLatin1String("COUNT")) {
            // A non-numeric COUNT reads as 0 and a negative one is raised to 0; both mean no
            // limit.
            rule.count = std::max(0, value.toInt());
        } else if (key == QLatin1String("UNTIL")) {
            // An unparsable UNTIL gives an invalid QDateTime, which means no limit.
            rule.until = parseDateTime(value);
        } else if (key == QLatin1String("INTERVAL")) {
            bool ok = false;
            const int n = value.toInt(&ok);
            rule.interval = ok && n > 0 ? n : 1;
        } else if (key == QLatin1String("BYDAY")) {
            // BYDAY entries that parseWeekDay rejects are dropped, and the others are kept in
            // their given order.
            rule.days.clear();
            for (const QString &d : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
                if (const auto wd = parseWeekDay(d))
                    rule.days << *wd;
        } else if (key == QLatin1String("BYHOUR")) {
            rule.hours = parseNumbers(value, 0, 23);
        } else if (key == QLatin1String("BYMONTH")) {
            rule.months = parseNumbers(value, 1, 12);
        }
    }

    const QLatin1String exdates("#EXDATES:");
    // "#EXDATES:" is looked for only after the first '#', and its list ends at the next '#'.
    const int ex = hash < 0 ? -1 : text.indexOf(exdates, hash);
    if (ex >= 0) {
        QString list = text.mid(ex + exdates.size());
        const int nextHash = list.indexOf(QLatin1Char('#'));
        if (nextHash >= 0)
            list.truncate(nextHash);
        for (const QString &p : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QStringList ends = p.split(QLatin1Char('/'));
            if (ends.size() != 2)
                continue;
            // A date without a time starts at 00:00 as a period start and ends at 23:59:59 as a
            // period end. "20060105/20060105" therefore covers the whole day.
            const QDateTime s = parseDateTimeAt(ends[0], QTime(0, 0));
            const QDateTime e = parseDateTimeAt(ends[1], QTime(23, 59, 59));
            // Periods with a missing end or an unreadable date are skipped.
            if (s.isValid() && e.isValid())
                rule.exceptions.append({s, e});
        }
    }
    return rule;
}

QString TRecurrenceRule::toText() const
{
    if (!recurs())
        return {};
    QString text = QStringLiteral("RRULE:FREQ=") + frequencyName(frequency);
    // BYHOUR and INTERVAL 1 are not written, so hours are lost on a write and read round trip.
    if (count > 0)
        text += QStringLiteral(";COUNT=") + QString::number(count);
    if (until.isValid())
        text += QStringLiteral(";UNTIL=") + dateTimeText(until);
    if (interval > 1)
        text += QStringLiteral(";INTERVAL=") + QString::number(interval);
    if (!months.isEmpty())
        text += QStringLiteral(";BYMONTH=") + joinNumbers(months);
    if (!days.isEmpty())
        text += QStringLiteral(";BYDAY=") + weekDaysText(days);
    if (!exceptions.isEmpty()) {
        QStringList periods;
        for (const Period &p : exceptions)
            periods << dateTimeText(p.start) + QLatin1Char('/') + dateTimeText(p.end);
        text += QStringLiteral("#EXDATES:") + periods.join(QLatin1Char(','));
    }
    return text;
}

bool TRecurrenceRule::operator==(const TRecurrenceRule &o) const
{
    // List comparisons depend on order: days [MO, WE] and [WE, MO] compare unequal.
    return frequency == o.frequency && count == o.count && until == o.until && interval == o.interval &&
           months == o.months && days == o.days && hours == o.hours && exceptions == o.exceptions;
}

// The appointment's own start is always considered first. Later starts come from libical in
// ascending order and go through the same consider step. That step enforces COUNT, stops at `to`,
// and keeps only starts that overlap the period and fall in no exception.
QList<QDateTime> occurrenceStarts(const TRecurrenceRule &rule, const QDateTime &start, qint64 seconds,
                                  const QDateTime &from, const QDateTime &to)
{
    QList<QDateTime> result;
    const auto overlaps = [&](const QDateTime &s) {
        // The occurrence must start before `to` and end after `from`. For example, with from at
        // 10:00, an occurrence at 09:00 lasting 3600 seconds ends at exactly 10:00 and is left
        // out. A zero-length occurrence must start at or after `from`.
        return s < to && (seconds > 0 ? s.addSecs(seconds) > from : s >= from);
    };
    const auto excepted = [&](const QDateTime &s) {
        return std::any_of(rule.exceptions.begin(), rule.exceptions.end(), [&](const TRecurrenceRule::Period &p) {
            // The equality test also catches a zero-length exception period, whose half-open range
            // would be empty.
            return s == p.start || (s >= p.start && s < p.end);
        });
    };
    // Counts every occurrence reached, including those excepted or before the period. This is how
    // COUNT is measured from the series start.
    int produced = 0;
    // False once no later occurrence can matter.
    const auto consider = [&](const QDateTime &s) {
        if (rule.count > 0 && produced >= rule.count)
            return false;
        ++produced;
        // Starts arrive in order, so the first one at or after `to` ends the walk.
        if (s >= to)
            return false;
        if (overlaps(s) && !excepted(s))
            result << s;
        return true;
    };

    // A rule that does not recur yields at most the start itself.
    if (!start.isValid() || !consider(start) || !rule.recurs())
        return result;

    const QByteArray text = libicalRule(rule);
    const icalrecurrencetype recur = icalrecurrencetype_from_string(text.constData());
    // libical could not read the rule.
    if (recur.freq == ICAL_NO_RECURRENCE)
        return result;

    // Occurrences before this cannot reach the period.
    const QDateTime earliest = from.addSecs(-std::max<qint64>(seconds, 0));
    // Every occurrence starts no later than UNTIL, so none can reach the period.
    if (rule.until.isValid() && earliest > rule.until)
        return result;
    QDateTime iteratorStart = start;
    // Skipping ahead is only allowed without COUNT, because with COUNT every occurrence since the
    // start must be counted.
    const bool skip = rule.count == 0 && earliest > start;
    // libical cannot move an hourly rule's start without losing its step: the start is moved
    // by whole steps instead.
    if (skip && rule.frequency == TRecurrenceRule::Frequency::Hourly) {
        const qint64 step = qint64(std::max(1, rule.interval)) * 3600;
        // Rounds down to whole steps. For example, with a start of 08:00, an interval of 3 and an
        // earliest of 20:30, 45000 seconds divided by steps of 10800 gives 4 steps. The iterator
        // then starts at 20:00, still on the series' grid.
        iteratorStart = start.addSecs(start.secsTo(earliest) / step * step);
    }
    IcalIterator it(recur, iteratorStart);
    if (!it.isValid())
        return result;
    if (skip && rule.frequency != TRecurrenceRule::Frequency::Hourly)
        it.skipTo(earliest);

    // maxSteps bounds the walk, for a rule whose filters match rarely or never.
    for (int step = 0; step < maxSteps; ++step) {
        const auto next = it.next();
        if (!next)
            break;
        // The start has already been considered, and libical may return it again or earlier times.
        if (*next <= start)
            continue;
        if (!consider(*next))
            break;
    }
    return result;
}
