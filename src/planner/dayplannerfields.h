#pragma once

#include "planner/widgets/dbitemsource.h"

// The day view's own columns of an appointment: shape, the four colours and the reminder, read
// into an item and written back by the day view's item source. A column left empty (rows stored
// by the week or month view of older databases) reads as the item's default.
void DBDaySource1FieldsToItem(const TRowFields &fields, TPlannerItem &item);
void DBDaySource1ItemToFields(const TPlannerItem &item, TRowWriter &fields);

// ALARM_ENABLED: "True"/"False" in any letter case, or a number (0 is false); anything else false.
bool alarmEnabledFromText(const QVariant &value);
