#pragma once

#include "planner/widgets/alarmmessage.h"

#include <QStringList>

// The reminders already shown, kept in the settings store ("DayPlanner\Reminders") so that a
// reminder shows once, also after the program is started again. Reminders too old to be shown
// again are forgotten.
class TSettingsReminderLog : public TAlarmMessage::Log {
public:
    TSettingsReminderLog();

    bool contains(const QString &reminder) const override;
    void add(const QString &reminder, const QDateTime &moment) override;

private:
    QStringList m_shown;
};
