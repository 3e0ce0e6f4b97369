/*
 * Shows the start-up banner in a fixed, rounded, centred window, with a single-shot timer that
 * lets start-up wait until the minimum display time has passed.
 */
#include "splash.h"

#include "brandart.h"

#include <QCoreApplication>
#include <QPainter>

TSplashScreen::TSplashScreen(int minimumMs)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("SplashScreen"));
    setAttribute(Qt::WA_TranslucentBackground, false);
    setFixedSize(400, 191);
    setMask(brandart::roundedMask(size()));
    brandart::centreOnScreen(*this);
    m_timer.setSingleShot(true);
    // The timer starts in the constructor, so the minimum time counts from creation and not from
    // show.
    m_timer.start(minimumMs);
}

void TSplashScreen::waitUntilClosable()
{
    // The timer's own event wakes the wait; nothing else is created meanwhile.
    while (!canClose())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void TSplashScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    brandart::paintBanner(p, rect(), QStringLiteral("Legal docketing and time billing"));
    brandart::paintEdge(p, rect());
}
