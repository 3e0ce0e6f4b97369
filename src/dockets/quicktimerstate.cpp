/*
 * Keeps the quick timer as two moments, a start and an optional pause, and derives the elapsed
 * time from them instead of counting. A persistent state reads both moments from Settings when
 * constructed and writes both after every change. Each is stored as ISO text with milliseconds, or
 * as an empty string when not set.
 */
#include "quicktimerstate.h"

#include "core/settings.h"

namespace {

QDateTime readMoment(const Settings &settings, const StringSetting &key)
{
    const QString text = settings.read(key);
    return text.isEmpty() ? QDateTime() : QDateTime::fromString(text, Qt::ISODateWithMs);
}

void writeMoment(Settings &settings, const StringSetting &key, const QDateTime &moment)
{
    settings.write(key, moment.isValid() ? moment.toString(Qt::ISODateWithMs) : QString());
}

} // namespace

TQuickTimerState::TQuickTimerState(bool persistent) : m_persistent(persistent)
{
    if (!persistent)
        return;
    const Settings settings;
    m_start = readMoment(settings, keys::QuickTimer::Start);
    // A stored pause without a valid start is dropped on load.
    m_pause = m_start.isValid() ? readMoment(settings, keys::QuickTimer::Pause) : QDateTime();
}

void TQuickTimerState::start(const QDateTime &now)
{
    if (!m_start.isValid())
        m_start = now;
    if (m_pause.isValid()) {
        // Resuming moves the start forward by the paused span. Example: started 9:00, paused 9:30,
        // resumed 10:00 gives a start of 9:30, so at 10:15 the timer reads 45 minutes.
        m_start = m_start.addMSecs(m_pause.msecsTo(now));
        m_pause = QDateTime();
    }
    store();
}

void TQuickTimerState::stop(const QDateTime &now)
{
    // A second Stop must not move the pause: the time between the two would be counted.
    if (!isRunning())
        return;
    m_pause = now;
    store();
}

void TQuickTimerState::reset(const QDateTime &now)
{
    const bool running = isRunning();
    m_start = now;
    if (!running)
        m_pause = now;
    store();
}

qint64 TQuickTimerState::elapsedSeconds(const QDateTime &now) const
{
    if (!m_start.isValid())
        return 0;
    const QDateTime until = m_pause.isValid() ? m_pause : now;
    // The result is in whole seconds, truncated. A start later than the end, as when the clock is
    // set back, gives 0 rather than a negative value.
    return qMax<qint64>(0, m_start.msecsTo(until) / 1000);
}

void TQuickTimerState::store() const
{
    if (!m_persistent)
        return;
    Settings settings;
    writeMoment(settings, keys::QuickTimer::Start, m_start);
    writeMoment(settings, keys::QuickTimer::Pause, m_pause);
    settings.sync();
}
