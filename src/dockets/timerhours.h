#pragma once

#include <QString>
#include <QVariant>

// How the quick timer turns a stopwatch reading into billed hours.
namespace TimerHours {

// The profile's billing increment in minutes. A missing, zero or negative increment would divide
// the minutes by nothing (or count backwards): it counts as 1 minute, the value the profile rule
// stores in place of 0.
int billingIncrement(const QVariant &profileValue);

// Decimal hours of an elapsed time of h hours, m minutes and s seconds: more than 30 seconds
// count as a minute; the minutes are cut to whole increments, or rounded up to the next one when
// roundUp is set. Hours are kept whole (25:00:10 gives 25).
double hours(qint64 h, int m, int s, int increment, bool roundUp);
double hoursOfSeconds(qint64 elapsedSeconds, int increment, bool roundUp);

// "hh:mm:ss"; the hours go on past 24 (a 25-hour reading shows "25:00:00").
QString display(qint64 elapsedSeconds);

// The shortest decimal text of the hours rounded to two places ("2", "0.1", "0.25").
QString hoursText(double hours);

} // namespace TimerHours
