/*
 * Shows a stopwatch panel whose time comes from a TQuickTimerState, not from counting ticks: each
 * tick and each button reads the elapsed seconds from the state's start and pause moments against
 * Clock::now(). A one-second QTimer only refreshes the label and emits captionChanged while the
 * state is running. The buttons run their handlers through runUserOperation. Save pauses the
 * timer, asks about long runs, converts the seconds into billable hours using the office profile's
 * settings, and hands both to the post dialog.
 */
#include "frmquicktimer.h"

#include "core/clock.h"
#include "core/interaction.h"
#include "data/datalinker.h"
#include "dlgquicktimepost.h"
#include "entryform.h"
#include "main/useroperation.h"
#include "timerhours.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TDFrmQuickTimer::TDFrmQuickTimer(TDataAcc &data, QWidget *parent) : QWidget(parent), m_data(data)
{
    setObjectName(QStringLiteral("FrmQuickTimer"));
    Display = new QLabel(this);
    Display->setObjectName(QStringLiteral("Display"));
    Display->setAlignment(Qt::AlignCenter);
    QFont big = Display->font();
    big.setPointSizeF(big.pointSizeF() * 2.2);
    big.setBold(true);
    Display->setFont(big);

    // Builds a named push button whose click calls the given member function through
    // runUserOperation, so all four buttons share one wiring.
    const auto button = [this](const QString &caption, const char *name, void (TDFrmQuickTimer::*click)()) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this,
                [this, click] { runUserOperation([this, click] { (this->*click)(); }); });
        return b;
    };
    StartButton = button(QStringLiteral("S&tart"), "StartButton", &TDFrmQuickTimer::StartClick);
    StopButton = button(QStringLiteral("Sto&p"), "StopButton", &TDFrmQuickTimer::StopClick);
    ResetButton = button(QStringLiteral("&Reset"), "ResetButton", &TDFrmQuickTimer::ResetClick);
    SaveButton = button(QStringLiteral("&Save"), "SaveButton", &TDFrmQuickTimer::SaveClick);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {StartButton, StopButton, ResetButton, SaveButton})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Display);
    layout->addLayout(buttons);
    layout->addStretch();

    m_ticker.setInterval(1000);
    connect(&m_ticker, &QTimer::timeout, this, &TDFrmQuickTimer::tick);

    // A timer restored from the settings store goes on as it was: running or paused.
    showElapsed(m_state.elapsedSeconds(Clock::now()));
    // Ticking follows the restored state only: a paused timer shows its frozen time and the QTimer
    // stays off.
    setTicking(m_state.isRunning());
}

QString TDFrmQuickTimer::displayText() const
{
    return Display->text();
}

void TDFrmQuickTimer::showElapsed(qint64 seconds)
{
    const QString text = TimerHours::display(seconds);
    Display->setText(text);
    emit captionChanged(QStringLiteral("Timer ") + text);
}

void TDFrmQuickTimer::setTicking(bool on)
{
    if (on)
        m_ticker.start();
    else
        m_ticker.stop();
}

void TDFrmQuickTimer::tick()
{
    showElapsed(m_state.elapsedSeconds(Clock::now()));
}

void TDFrmQuickTimer::StartClick()
{
    m_state.start(Clock::now());
    // tick() shows the new time at once; after that the ticker refreshes it every second.
    setTicking(true);
    tick();
}

void TDFrmQuickTimer::StopClick()
{
    // After the pause moment is set, the final tick shows the frozen time.
    setTicking(false);
    m_state.stop(Clock::now());
    tick();
}

void TDFrmQuickTimer::ResetClick()
{
    // Reset keeps the timer running or paused as it was; either way start and end now coincide, so
    // the tick shows 0 seconds.
    m_state.reset(Clock::now());
    tick();
}

double TDFrmQuickTimer::hoursFor(qint64 elapsedSeconds) const
{
    const Dataset &profile = m_data.OfficeInfo;
    // Without an active office profile row, the increment comes from billingIncrement(QVariant())
    // and rounding up is off.
    const bool any = profile.isActive() && profile.hasCurrentRow();
    const int increment =
        TimerHours::billingIncrement(any ? profile.value(QStringLiteral("BILLINGINCREMENT")) : QVariant());
    const bool roundUp = any && EntryForm::isTrue(profile.value(QStringLiteral("ROUNDUP")));
    return TimerHours::hoursOfSeconds(elapsedSeconds, increment, roundUp);
}

void TDFrmQuickTimer::SaveClick()
{
    // Saving pauses like Stop: a later Start resumes from the time shown, not from the time the
    // panel stood still.
    StopClick();
    // After StopClick the elapsed time no longer moves with the clock, so this value matches what
    // the display shows.
    const qint64 elapsed = m_state.elapsedSeconds(Clock::now());
    // Only a run of more than LongRunSeconds (36000 seconds) asks the question; any answer other
    // than Yes cancels the save and leaves the timer paused.
    if (elapsed > LongRunSeconds &&
        Interaction::current().message(
            applicationTitle(),
            QStringLiteral("The timer shows %1, more than 10 hours. Is that right?").arg(TimerHours::display(elapsed)),
            Interaction::Icon::Question, Interaction::Buttons(Interaction::Yes) | Interaction::No,
            Interaction::No) != Interaction::Yes)
        return;
    TaDlgQuickTimer dialog(m_data, window());
    // The dialog receives both the rounded hours as text and the unrounded seconds.
    dialog.execute(TimerHours::hoursText(hoursFor(elapsed)), elapsed);
}
