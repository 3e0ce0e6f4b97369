#pragma once

#include "quicktimerstate.h"

#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;
class TDataAcc;

// The "QuickTimer" panel: a stopwatch for billable work. Start, Stop (pause), Reset and Save;
// Save pauses the timer, turns the elapsed time into hours rounded to the current profile's
// billing increment and opens the post dialog. The start and pause moments live in the settings
// store, so a running or paused timer survives a restart.
class TDFrmQuickTimer : public QWidget {
    Q_OBJECT

public:
    explicit TDFrmQuickTimer(TDataAcc &data, QWidget *parent = nullptr);

    // A timer that has run longer than this asks at Save whether the time is right.
    static constexpr qint64 LongRunSeconds = 10 * 3600;

    void StartClick();
    void StopClick();
    void ResetClick();
    void SaveClick();
    // The one-second tick: the display and the panel's caption follow the elapsed time.
    void tick();

    const TQuickTimerState &state() const { return m_state; }
    bool isTicking() const { return m_ticker.isActive(); }
    QString displayText() const;
    // The hours Save would post for an elapsed time, with the current profile's increment and
    // rounding rule.
    double hoursFor(qint64 elapsedSeconds) const;

    QLabel *Display = nullptr;
    QPushButton *StartButton = nullptr;
    QPushButton *StopButton = nullptr;
    QPushButton *ResetButton = nullptr;
    QPushButton *SaveButton = nullptr;

signals:
    // "Timer " + the display, for the panel's caption.
    void captionChanged(const QString &caption);

private:
    void showElapsed(qint64 seconds);
    void setTicking(bool on);

    TDataAcc &m_data;
    TQuickTimerState m_state{true};
    QTimer m_ticker;
};
