#pragma once

#include <QRect>
#include <QRegion>

class QPainter;
class QWidget;

// The program's own artwork, painted rather than loaded: the splash and the about box share it.
namespace brandart {

// Rounded outline that shapes the borderless picture windows.
QRegion roundedMask(const QSize &size, int radius = 14);
// Background, emblem and the program's name, laid out to fit rect.
void paintBanner(QPainter &painter, const QRect &rect, const QString &subtitle);
// The fine light edge along a picture window's rounded outline.
void paintEdge(QPainter &painter, const QRect &rect);
// Centres a top-level window on the screen it will appear on.
void centreOnScreen(QWidget &window);

} // namespace brandart
