/*
 * Builds the about box as a frameless, always-on-top dialog of fixed size cut to a rounded shape,
 * with a close button, a description and a web link placed by absolute geometry over a painted
 * banner. The size is set first because the mask and every child position are derived from it.
 * Each show re-centres the box, and painting draws the background, the banner, a separator at 220
 * pixels and the edge.
 */
#include "aboutbox.h"

#include "brandart.h"

#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace {

// Draws a light cross on a transparent 16x16 pixmap, so the close button needs no image file.
QIcon closeImage()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xe8, 0xec, 0xf0), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 4), QPointF(12, 12));
    p.drawLine(QPointF(12, 4), QPointF(4, 12));
    return QIcon(pixmap);
}

} // namespace

TAboutBox::TAboutBox(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About Brindlemark 2006"));
    setFixedSize(462, 334);
    setMask(brandart::roundedMask(size()));

    CloseImage = new QToolButton(this);
    CloseImage->setObjectName(QStringLiteral("CloseImage"));
    CloseImage->setAutoRaise(true);
    CloseImage->setIcon(closeImage());
    CloseImage->setToolTip(QStringLiteral("Close"));
    // Placed from width(): 462 - 34 = 428, so the 22-pixel button spans 428 to 450 and leaves 12
    // pixels to the right edge.
    CloseImage->setGeometry(width() - 34, 10, 22, 22);
    connect(CloseImage, &QToolButton::clicked, this, &QDialog::accept);

    auto *about = new QLabel(this);
    about->setObjectName(QStringLiteral("AboutText"));
    about->setWordWrap(true);
    about->setStyleSheet(QStringLiteral("color: #d8e0e8;"));
    about->setText(QStringLiteral("Docketing, time and disbursement billing for the law office.\n"
                                  "Clients, dockets, invoices, day planner and documents in one database."));
    // Sits below the 220-pixel banner with 28-pixel margins on each side, so it is 462 - 56 = 406
    // pixels wide.
    about->setGeometry(28, 236, width() - 56, 44);

    WebLink = new QLabel(this);
    WebLink->setObjectName(QStringLiteral("WebLink"));
    WebLink->setText(QStringLiteral("<a href=\"%1\" style=\"color:#c8a24a;\">%1</a>").arg(QLatin1String(webAddress)));
    WebLink->setTextFormat(Qt::RichText);
    WebLink->setOpenExternalLinks(true);
    WebLink->setGeometry(28, 288, width() - 56, 22);
}

void TAboutBox::showEvent(QShowEvent *event)
{
    brandart::centreOnScreen(*this);
    QDialog::showEvent(event);
}

void TAboutBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0x1d, 0x2a, 0x3a));
    brandart::paintBanner(p, QRect(0, 0, width(), 220), QStringLiteral("Legal docketing and time billing"));
    p.setPen(QPen(QColor(0xc8, 0xa2, 0x4a, 120), 1));
    p.drawLine(0, 220, width(), 220);
    brandart::paintEdge(p, rect());
}
