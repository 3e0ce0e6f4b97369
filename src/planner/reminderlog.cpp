#include "reminderlog.h"

#include "core/clock.h"
#include "core/settings.h"

namespace {

// A reminder's key holds its moment as its second part (see TAlarmMessage::reminderKey).
QDateTime momentOf(const QString &reminder)
{
    return QDateTime::fromString(reminder.section(QLatin1Char('|'), 1, 1), Qt::ISODate);
}

} // namespace

TSettingsReminderLog::TSettingsReminderLog() : m_shown(Settings().read(keys::DayPlanner::Reminders)) {}

bool TSettingsReminderLog::contains(const QString &reminder) const
{
    // Another instance of the program may have shown it meanwhile.
    return m_shown.contains(reminder) || Settings().read(keys::DayPlanner::Reminders).contains(reminder);
}

void TSettingsReminderLog::add(const QString &reminder, const QDateTime &)
{
    Settings settings;
    QStringList shown = settings.read(keys::DayPlanner::Reminders);
    const QDateTime oldest = Clock::now().addSecs(-2 * TAlarmMessage::staleSeconds);
    shown.removeIf([&](const QString &r) {
        const QDateTime moment = momentOf(r);
        return !moment.isValid() || moment < oldest;
    });
    shown << reminder;
    settings.write(keys::DayPlanner::Reminders, shown);
    settings.sync();
    m_shown = shown;
}
