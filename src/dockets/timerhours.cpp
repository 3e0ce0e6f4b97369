/*
 * Turns stopwatch seconds into billed hours and into display text. hoursOfSeconds splits the
 * seconds for hours, which rounds the minutes to the profile's billing increment.
 */
#include "timerhours.h"

#include "core/myround.h"

namespace TimerHours {

int billingIncrement(const QVariant &profileValue)
{
    bool ok = false;
    const int minutes = profileValue.toInt(&ok);
    // A value that does not convert, or is at most 0, gives 1.
    return ok && minutes > 0 ? minutes : 1;
}

double hours(qint64 h, int m, int s, int increment, bool roundUp)
{
    if (increment <= 0)
        increment = 1;
    // 31 seconds add a minute; 30 do not.
    if (s > 30)
        ++m;
    if (m == 0)
        return double(h);
    int q = m / increment;
    if (roundUp) {
        if (m > q * increment)
            ++q;
        // Increment 15 and 50 minutes with roundUp: q is 3, rises to 4, and 4×15 = 60 carries, so
        // the result is h + 1. Without roundUp the result is h + 0.75.
        if (q * increment >= 60) {
            ++h;
            q = (q * increment - 60) / increment;
        }
    }
    return double(h) + double(q * increment) / 60.0;
}

double hoursOfSeconds(qint64 elapsedSeconds, int increment, bool roundUp)
{
    // A negative reading counts as zero.
    const qint64 s = qMax<qint64>(0, elapsedSeconds);
    return hours(s / 3600, int(s / 60 % 60), int(s % 60), increment, roundUp);
}

QString display(qint64 elapsedSeconds)
{
    const qint64 s = qMax<qint64>(0, elapsedSeconds);
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString hoursText(double hours)
{
    return QString::number(My_Round(2, hours), 'g', 15);
}

} // namespace TimerHours
