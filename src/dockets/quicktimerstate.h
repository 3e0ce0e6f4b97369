#pragma once

#include <QDateTime>

// The quick timer's stopwatch: a start moment and a pause moment (null: not set). It runs while it
// has a start moment and no pause moment; the elapsed time is the time since the start, or up to
// the pause while paused. Moments come from the caller (the program's clock).
//
// With `persistent` set every change is written to the settings store at once and the state is
// read back from it on construction, so a timer survives a crash or a power cut.
class TQuickTimerState {
public:
    explicit TQuickTimerState(bool persistent = false);

    QDateTime startMoment() const { return m_start; }
    QDateTime pauseMoment() const { return m_pause; }
    bool isRunning() const { return m_start.isValid() && !m_pause.isValid(); }
    bool isPaused() const { return m_start.isValid() && m_pause.isValid(); }

    // Starts, or resumes after a pause: the pause's length is skipped.
    void start(const QDateTime &now);
    // Pauses a running timer; a timer that is not running keeps its pause moment.
    void stop(const QDateTime &now);
    // Counts again from zero. A running timer goes on running; a timer that is not running stays
    // paused at zero, so the next start resumes from 00:00:00.
    void reset(const QDateTime &now);

    qint64 elapsedSeconds(const QDateTime &now) const;

private:
    void store() const;

    QDateTime m_start;
    QDateTime m_pause;
    bool m_persistent;
};
