/*
 * A top-level help window holding a read-only rich-text viewer and a Close button. Every show that
 * is not spontaneous reloads readme.rtf into the viewer, and only the first such show centres the
 * window.
 */
#include "gettingstarted.h"

#include "core/apppath.h"
#include "core/rtfreader.h"
#include "brandart.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QTextBrowser>
#include <QVBoxLayout>

TaDlgGettingStarted::TaDlgGettingStarted() : QWidget(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("aDlgGettingStarted"));
    setWindowTitle(QStringLiteral("Getting Started"));
    resize(642, 466);

    Viewer = new QTextBrowser(this);
    Viewer->setObjectName(QStringLiteral("Viewer"));
    Viewer->setReadOnly(true);
    Viewer->setOpenExternalLinks(true);

    CloseButton = new QPushButton(QStringLiteral("Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Viewer);
    layout->addLayout(buttons);
}

void TaDlgGettingStarted::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous shows, such as restoring from minimised, keep the current text and position.
    if (event->spontaneous())
        return;
    // Centred only once, so a window the user has moved stays where it was on later shows.
    if (!m_placed) {
        m_placed = true;
        brandart::centreOnScreen(*this);
    }
    Viewer->clear();
    RtfReader::readFile(appFile(QStringLiteral("readme.rtf")), *Viewer->document());
}
