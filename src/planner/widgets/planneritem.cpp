/*
 * Derives an item's identity and the times to store for its series from the occurrence's current
 * times.
 */
#include "planneritem.h"

#include <QUuid>

QString TPlannerItem::id() const
{
    if (!isRecurring())
        return key;
    return key + QLatin1Char('@') + occurrence.toString(Qt::ISODate);
}

QDateTime TPlannerItem::storedStart() const
{
    if (!isRecurring())
        return start;
    // Applies the occurrence's shift to the series start. For example, a series starting Monday
    // 09:00 whose Wednesday 09:00 occurrence is now at 10:00 is stored as starting Monday 10:00.
    return seriesStart.addSecs(occurrence.secsTo(start));
}

QDateTime TPlannerItem::storedEnd() const
{
    if (!isRecurring())
        return end;
    // The stored duration is the occurrence's current length, measured from its own start and end.
    return storedStart().addSecs(start.secsTo(end));
}

QString TPlannerItem::newKey()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}
