/*
 * Makes a label ask for no more than a set width and paint its text shortened with an ending mark
 * when it doesn't fit.
 */
#include "elidedlabel.h"

#include <QPainter>
#include <QStyle>

void TElidedLabel::setWidthLimit(int width)
{
    // An unchanged limit skips updateGeometry and so avoids a pointless relayout.
    if (width == m_widthLimit)
        return;
    m_widthLimit = width;
    updateGeometry();
}

QSize TElidedLabel::limited(QSize size) const
{
    // Only a positive limit applies; 0 or a negative value leaves the base hint as it is.
    if (m_widthLimit > 0)
        size.setWidth(std::min(size.width(), m_widthLimit));
    return size;
}

QSize TElidedLabel::sizeHint() const
{
    return limited(QLabel::sizeHint());
}

QSize TElidedLabel::minimumSizeHint() const
{
    return limited(QLabel::minimumSizeHint());
}

void TElidedLabel::paintEvent(QPaintEvent *event)
{
    const QRect area = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    // A text that fits is painted by QLabel itself, so rich text, indent and other label behaviour
    // are kept.
    if (shown == text()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    style()->drawItemText(&painter, area, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
}
