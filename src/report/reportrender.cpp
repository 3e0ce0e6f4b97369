#include "reportrender.h"

#include "textmeasure.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>

namespace report {
namespace {

QRectF scaled(const QRectF &mm, double k)
{
    return QRectF(mm.left() * k, mm.top() * k, mm.width() * k, mm.height() * k);
}

// Fills without antialiasing: neighbouring cells of a table meet without a pale seam.
void fill(QPainter &painter, const QRectF &r, const QColor &colour)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(r, colour);
    painter.restore();
}

QPen pen(const QColor &colour, double widthMm, double k)
{
    QPen p(colour, std::max(widthMm * k, 0.5));
    p.setCapStyle(Qt::SquareCap);
    return p;
}

void paintFrame(QPainter &painter, const PreparedObject &o, const QRectF &r, double k)
{
    const int sides = o.look.frame;
    if (!sides || !o.look.frameColor.isValid())
        return;
    painter.setPen(pen(o.look.frameColor, o.look.frameWidth, k));
    painter.setBrush(Qt::NoBrush);
    if (sides == FrameAll) {
        painter.drawRect(r);
        return;
    }
    if (sides & FrameLeft)
        painter.drawLine(r.topLeft(), r.bottomLeft());
    if (sides & FrameTop)
        painter.drawLine(r.topLeft(), r.topRight());
    if (sides & FrameRight)
        painter.drawLine(r.topRight(), r.bottomRight());
    if (sides & FrameBottom)
        painter.drawLine(r.bottomLeft(), r.bottomRight());
}

// Whether the text stays inside its object (it may use the padding of the side it is aligned
// away from), so that clipping to the object cannot cut anything. Widths are the layout's own
// (millimetres), with a device pixel to spare for the difference of resolutions.
bool staysInside(const PreparedObject &o, const QRectF &r, double pad, double textHeight, double k)
{
    if (textHeight > r.height() - pad)
        return false;
    const double room = (r.width() - pad - 1) / k;
    for (const QString &line : o.lines)
        if (!TextMeasure::fits(line, o.look.font, room))
            return false;
    return true;
}

void paintText(QPainter &painter, const PreparedObject &o, const QRectF &r, double k)
{
    if (o.lines.isEmpty())
        return;
    painter.setFont(TextMeasure::font(o.look.font));
    painter.setPen(o.look.color.isValid() ? o.look.color : QColor(Qt::black));
    // Texts are shaped once per font and resolution, not for every line painted: a PDF (or a
    // printer) draws the lines as the layout shaped them to measure them.
    const int dpi = painter.device()->logicalDpiY();
    const double ascent = TextMeasure::deviceMetrics(o.look.font, dpi).ascent();
    const bool drawShaped = painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Pdf;
    const auto draw = [&](double x, double baseline, const QString &line) {
        if (!drawShaped) {
            painter.drawText(QPointF(x, baseline), line);
            return;
        }
        const ShapedText shaped = TextMeasure::shaped(line, o.look.font, dpi);
        if (shaped.layout)
            shaped.layout->draw(&painter, QPointF(x, baseline - shaped.ascent));
    };
    const double pad = o.look.padding * k;
    const double lh = o.lineHeight * k;
    const double textHeight = lh * o.lines.size();

    QRectF box = r.adjusted(pad, pad, -pad, -pad);
    if (o.rotation != 0) {
        // Turned text is centred on the box and may leave it (a watermark across the page).
        painter.save();
        painter.translate(r.center());
        painter.rotate(-o.rotation);
        double top = -textHeight / 2;
        for (const QString &line : o.lines) {
            draw(-TextMeasure::deviceWidth(line, o.look.font, dpi) / 2, top + ascent, line);
            top += lh;
        }
        painter.restore();
        return;
    }
    // A clip is a costly change of state (and, in a PDF, a path written out for every object):
    // only text that may leave its object gets one.
    const bool clip = !staysInside(o, r, pad, textHeight, k);
    if (clip) {
        painter.save();
        painter.setClipRect(r.adjusted(-0.5, -0.5, 0.5, 0.5), Qt::IntersectClip);
    }
    double top = box.top();
    if (o.look.valign == VAlign::Center)
        top += (box.height() - textHeight) / 2;
    else if (o.look.valign == VAlign::Bottom)
        top += box.height() - textHeight;
    for (const QString &line : o.lines) {
        double x = box.left();
        if (o.look.align != HAlign::Left) {
            const double w = TextMeasure::deviceWidth(line, o.look.font, dpi);
            x = o.look.align == HAlign::Right ? box.right() - w : box.left() + (box.width() - w) / 2;
        }
        draw(x, top + ascent, line);
        top += lh;
    }
    if (clip)
        painter.restore();
}

void paintPicture(QPainter &painter, const PreparedObject &o, const QRectF &r)
{
    if (o.image.isNull())
        return;
    QRectF target = r;
    if (o.scale == PictureScale::Fit) {
        QSizeF s = o.image.size();
        s.scale(r.size(), Qt::KeepAspectRatio);
        target = QRectF(QPointF(r.left() + (r.width() - s.width()) / 2, r.top() + (r.height() - s.height()) / 2), s);
    } else if (o.scale == PictureScale::None) {
        const double k = painter.device()->logicalDpiX() / 96.0;
        target = QRectF(r.topLeft(), QSizeF(o.image.width() * k, o.image.height() * k)).intersected(r);
    }
    painter.drawImage(target, o.image);
}

} // namespace

void paintPage(QPainter &painter, const PreparedPage &page, double dpi, const QList<QRectF> &highlights)
{
    const double k = dpi / 25.4;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const PreparedObject &o : page.objects) {
        const QRectF r = scaled(o.rect, k);
        switch (o.kind) {
        case ObjectKind::Line:
            painter.setPen(pen(o.look.color, o.look.frameWidth, k));
            painter.drawLine(QLineF(r.topLeft(), r.bottomRight()));
            break;
        case ObjectKind::Rect:
            if (o.look.fill.isValid())
                fill(painter, r, o.look.fill);
            paintFrame(painter, o, r, k);
            break;
        case ObjectKind::Picture:
            if (o.look.fill.isValid())
                fill(painter, r, o.look.fill);
            paintPicture(painter, o, r);
            paintFrame(painter, o, r, k);
            break;
        case ObjectKind::Memo:
            if (o.look.fill.isValid())
                fill(painter, r, o.look.fill);
            paintText(painter, o, r, k);
            paintFrame(painter, o, r, k);
            break;
        }
    }
    for (const QRectF &h : highlights)
        painter.fillRect(scaled(h, k), QColor(255, 200, 0, 90));
    painter.restore();
}

QImage renderPage(const PreparedPage &page, double dpi)
{
    const double k = dpi / 25.4;
    QImage image(QSize(int(page.size.width() * k + 0.5), int(page.size.height() * k + 0.5)), QImage::Format_RGB32);
    const int dpm = int(dpi / 0.0254 + 0.5);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, page, dpi);
    return image;
}

} // namespace report
