/*
 * A borderless, always-on-top notice shown while the program blocks in a connection attempt.
 */
#include "connectbox.h"

#include "app/brandart.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

Tconnect::Tconnect() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("connect"));
    setWindowTitle(QStringLiteral("Connecting..."));
    setFixedSize(278, 89);
    setAutoFillBackground(true);
    Message = new QLabel(QStringLiteral("Attempting connection please wait ..."), this);
    Message->setObjectName(QStringLiteral("Message"));
    Message->setAlignment(Qt::AlignCenter);
    Message->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Message);
}

void Tconnect::showAndPaint()
{
    brandart::centreOnScreen(*this);
    show();
    raise();
    // repaint paints at once and processEvents lets the window system show the window; without
    // them the blocking call that follows would leave it blank.
    repaint();
    QCoreApplication::processEvents();
}
