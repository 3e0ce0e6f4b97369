/*
 * Paints the program's artwork in code: a rounded window mask, a banner with gradient, faint
 * stripes, emblem, name, year and subtitle, and a light rounded edge. It also centres a top-level
 * window on its screen. Banner measures are scaled by its height over 191 pixels, so one drawing
 * fits both the 400x191 splash and the about box's 220-pixel band. Each painting routine saves and
 * restores the painter, so the caller's pen, brush and font are left as they were.
 */
#include "brandart.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWidget>

namespace brandart {

QRegion roundedMask(const QSize &size, int radius)
{
    QPainterPath path;
    // The path is flattened to a polygon with integer points because QRegion holds no curves;
    // setMask cuts the window to this region.
    path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), radius, radius);
    return QRegion(path.toFillPolygon().toPolygon());
}

namespace {

const QColor ink(0x1d, 0x2a, 0x3a);
const QColor deep(0x12, 0x3b, 0x4a);
const QColor brass(0xc8, 0xa2, 0x4a);

// A bookmark ribbon over an open ledger: the brand's mark.
void paintEmblem(QPainter &p, const QRectF &box)
{
    const qreal w = box.width();
    const qreal h = box.height();
    p.save();
    p.translate(box.topLeft());
    QPainterPath left;
    left.moveTo(0.5 * w, 0.25 * h);
    left.cubicTo(0.35 * w, 0.15 * h, 0.15 * w, 0.15 * h, 0.02 * w, 0.22 * h);
    left.lineTo(0.02 * w, 0.9 * h);
    left.cubicTo(0.15 * w, 0.83 * h, 0.35 * w, 0.83 * h, 0.5 * w, 0.93 * h);
    left.closeSubpath();
    QTransform mirror;
    mirror.translate(w, 0);
    mirror.scale(-1, 1);
    // The right page is the left one mirrored about the vertical centre line, so x maps to w - x.
    const QPainterPath right = mirror.map(left);
    p.setPen(QPen(brass, 1.6));
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawPath(left);
    p.drawPath(right);
    p.setPen(QPen(QColor(0x9a, 0xa7, 0xb4), 1.0));
    for (int i = 1; i <= 4; ++i) {
        // Draws four ruled lines per page, from 0.41h down to 0.74h in steps of 0.11h, each
        // dropping 0.03h toward the spine.
        const qreal y = 0.3 * h + i * 0.11 * h;
        p.drawLine(QPointF(0.1 * w, y), QPointF(0.42 * w, y + 0.03 * h));
        p.drawLine(QPointF(0.58 * w, y + 0.03 * h), QPointF(0.9 * w, y));
    }
    QPainterPath ribbon;
    ribbon.moveTo(0.62 * w, 0.0);
    ribbon.lineTo(0.76 * w, 0.0);
    ribbon.lineTo(0.76 * w, 0.62 * h);
    ribbon.lineTo(0.69 * w, 0.54 * h);
    ribbon.lineTo(0.62 * w, 0.62 * h);
    ribbon.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xa3, 0x2b, 0x2b));
    p.drawPath(ribbon);
    p.restore();
}

} // namespace

void paintBanner(QPainter &p, const QRect &rect, const QString &subtitle)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(rect.topLeft(), rect.bottomRight());
    sky.setColorAt(0.0, ink);
    sky.setColorAt(1.0, deep);
    p.fillRect(rect, sky);

    // Faint brindle stripes.
    p.setPen(QPen(QColor(255, 255, 255, 14), 9));
    // Each stripe rises at 45 degrees from the bottom edge to the top edge, one banner height
    // further right. Starting one height left of the rect lets the stripes also cover the lower
    // left corner.
    for (int x = rect.left() - rect.height(); x < rect.right(); x += 26)
        p.drawLine(x, rect.bottom(), x + rect.height(), rect.top());

    // For the about box's 220-pixel band, unit is about 1.15, so the 84-unit emblem comes out
    // about 97 pixels square.
    const qreal unit = rect.height() / 191.0;
    const QRectF emblem(rect.left() + 26 * unit, rect.top() + 38 * unit, 84 * unit, 84 * unit);
    paintEmblem(p, emblem);

    const qreal textLeft = emblem.right() + 22 * unit;
    QFont title(QStringLiteral("DejaVu Serif"));
    title.setPixelSize(qRound(34 * unit));
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    const QRectF titleBox(textLeft, rect.top() + 44 * unit, rect.right() - textLeft - 12, 44 * unit);
    p.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Brindlemark"));
    QFont year = title;
    year.setBold(false);
    year.setPixelSize(qRound(22 * unit));
    p.setFont(year);
    p.setPen(brass);
    p.drawText(QRectF(textLeft, titleBox.bottom(), titleBox.width(), 28 * unit), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("2006"));
    p.setPen(QPen(brass, 1.2));
    p.drawLine(QPointF(textLeft, titleBox.bottom() + 34 * unit),
               QPointF(rect.right() - 24 * unit, titleBox.bottom() + 34 * unit));

    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(qRound(11 * unit));
    p.setFont(small);
    p.setPen(QColor(0xd8, 0xe0, 0xe8));
    p.drawText(QRectF(textLeft, titleBox.bottom() + 38 * unit, titleBox.width(), 20 * unit),
               Qt::AlignLeft | Qt::AlignVCenter, subtitle);

    p.restore();
}

void paintEdge(QPainter &p, const QRect &rect)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    p.setBrush(Qt::NoBrush);
    // Inset by half a pixel so the 1-pixel pen lands on whole pixels inside the rect; the radius
    // of 14 matches roundedMask's default.
    p.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    p.restore();
}

void centreOnScreen(QWidget &window)
{
    // Falls back to the primary screen when the window has none yet, and does nothing when there
    // is no screen at all.
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

} // namespace brandart
