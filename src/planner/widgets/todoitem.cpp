/*
 * Formats a to-do item's date, priority, finished flag and completion percentage for display and
 * storage; each function is an independent conversion with no shared state.
 */
#include "todoitem.h"

#include <QStringList>
#include <algorithm>

namespace todoformat {

QString dateText(const QDateTime &date)
{
    return date.isValid() ? date.toString(QStringLiteral("M/d/yyyy")) : QStringLiteral("None");
}

QString priorityText(int priority)
{
    static const QStringList names{QStringLiteral("Lowest"), QStringLiteral("Low"), QStringLiteral("Normal"),
                                   QStringLiteral("High"), QStringLiteral("Highest")};
    // Clamping maps any out-of-range priority to an end of the list: -3 gives "Lowest" and 9 gives
    // "Highest".
    return names.at(std::clamp(priority, 0, int(names.size()) - 1));
}

bool finishedFromText(const QString &text)
{
    // Only the first character counts, so "Yes" and "true" read as finished, while "F" or an empty
    // text do not.
    return !text.isEmpty() && QStringLiteral("TtYy").contains(text.front());
}

QString finishedToText(bool finished)
{
    return finished ? QStringLiteral("T") : QStringLiteral("F");
}

QColor completionColor(int percent)
{
    if (percent >= 90)
        return QColor(0x2e, 0x9d, 0x3a); // nearly done
    if (percent >= 70)
        return QColor(0xe0, 0xa0, 0x1c);
    return QColor(0x3b, 0x78, 0xc8);
}

} // namespace todoformat
