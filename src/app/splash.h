#pragma once

#include <QTimer>
#include <QWidget>

// The start-up picture: borderless, on top, centred, 400 x 191, shaped by a mask. Its one-shot
// timer runs from creation; the splash may close only once the timer has fired.
class TSplashScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int productMinimumMs = 6000;

    explicit TSplashScreen(int minimumMs = productMinimumMs);

    bool canClose() const { return !m_timer.isActive(); }
    // Processes pending events until the splash may close.
    void waitUntilClosable();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer m_timer;
};
