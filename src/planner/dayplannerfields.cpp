/*
 * Moves the day view's appointment columns into a planner item and back. Reads fall back to the
 * item's defaults for null or unparsable values, and clamp the reminder position and the shape to
 * their ranges.
 */
#include "dayplannerfields.h"

namespace {

// Returns fallback when v is null or not convertible to int. For example, null or "abc" gives
// fallback, and "3" gives 3.
int intOr(const QVariant &v, int fallback)
{
    bool ok = false;
    const int n = v.toInt(&ok);
    return v.isNull() || !ok ? fallback : n;
}

double doubleOr(const QVariant &v, double fallback)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    return v.isNull() || !ok ? fallback : d;
}

} // namespace

bool alarmEnabledFromText(const QVariant &value)
{
    const QString text = value.toString().trimmed();
    // "TRUE" and "true" match here. "1" and "2.5" parse as nonzero numbers and are true, while
    // "0", "" and "yes" are false.
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    const double number = text.toDouble(&ok);
    return ok && number != 0;
}

void DBDaySource1FieldsToItem(const TRowFields &fields, TPlannerItem &item)
{
    item.alarmEnabled = alarmEnabledFromText(fields.value(QStringLiteral("ALARM_ENABLED")));
    // Out-of-range positions are pulled into 0..2, so a stored 7 reads as 2 and -1 reads as 0. The
    // shape below is clamped to 0..4 the same way.
    item.alarmPosition = std::clamp(intOr(fields.value(QStringLiteral("ALARM_POSITION")), 0), 0, 2);
    item.alarmTimeBefore = doubleOr(fields.value(QStringLiteral("ALARM_TIMEBEFORE")), 0);
    item.alarmTimeAfter = doubleOr(fields.value(QStringLiteral("ALARM_TIMEAFTER")), 0);
    item.alarmMessage = fields.value(QStringLiteral("ALARM_MESSAGE")).toString();
    item.shape = std::clamp(intOr(fields.value(QStringLiteral("SHAPE")), 0), 0, 4);
    item.selectedColor = intOr(fields.value(QStringLiteral("COLOR_SELECTED")), TPlannerItem::DefaultSelectedColor);
    item.color = intOr(fields.value(QStringLiteral("COLOR_BASE")), TPlannerItem::DefaultColor);
    item.trackColor = intOr(fields.value(QStringLiteral("COLOR_TRACK")), TPlannerItem::DefaultTrackColor);
    item.selectedFontColor =
        intOr(fields.value(QStringLiteral("COLOR_SELECTEDFONT")), TPlannerItem::DefaultSelectedFontColor);
}

void DBDaySource1ItemToFields(const TPlannerItem &item, TRowWriter &fields)
{
    fields.setValue(QStringLiteral("SHAPE"), item.shape);
    // An empty message is stored as null rather than as an empty string.
    fields.setValue(QStringLiteral("ALARM_MESSAGE"), item.alarmMessage.isEmpty() ? QVariant() : item.alarmMessage);
    fields.setValue(QStringLiteral("ALARM_TIMEBEFORE"), item.alarmTimeBefore);
    fields.setValue(QStringLiteral("ALARM_TIMEAFTER"), item.alarmTimeAfter);
    fields.setValue(QStringLiteral("ALARM_POSITION"), item.alarmPosition);
    // Stored as text in the form alarmEnabledFromText reads back.
    fields.setValue(QStringLiteral("ALARM_ENABLED"),
                    item.alarmEnabled ? QStringLiteral("True") : QStringLiteral("False"));
    fields.setValue(QStringLiteral("COLOR_SELECTED"), item.selectedColor);
    fields.setValue(QStringLiteral("COLOR_BASE"), item.color);
    fields.setValue(QStringLiteral("COLOR_TRACK"), item.trackColor);
    fields.setValue(QStringLiteral("COLOR_SELECTEDFONT"), item.selectedFontColor);
}
