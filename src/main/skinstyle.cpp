/*
 * Wraps the current platform style in a proxy that redraws the edges of check boxes and radio
 * buttons and serves skin-coloured images for a few standard icons; everything else is left to the
 * base style.
 */
#include "skinstyle.h"

#include "contrast.h"
#include "skinicons.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>

TSkinStyle::TSkinStyle(const QString &baseStyle) : QProxyStyle(baseStyle) {}

void TSkinStyle::install()
{
    // Keeps repeated calls from stacking proxies; the new style wraps a fresh base style of the
    // current style's name.
    if (!qobject_cast<TSkinStyle *>(QApplication::style()))
        QApplication::setStyle(new TSkinStyle(QApplication::style()->name()));
}

void TSkinStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                               const QWidget *widget) const
{
    // The base style draws the indicator first; the edge below is drawn over it.
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton)
        return;
    // Readable on the box's own fill and on the window around it.
    const QPalette &p = option->palette;
    QColor edge = Contrast::readableOn(p.color(QPalette::Base), p.color(QPalette::Mid), p.color(QPalette::Text));
    // The first call's result becomes the candidate that is checked against the window colour.
    edge = Contrast::readableOn(p.color(QPalette::Window), edge, p.color(QPalette::WindowText));
    if (!(option->state & State_Enabled))
        edge.setAlphaF(0.6f);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, element == PE_IndicatorRadioButton);
    painter->setPen(QPen(edge, 1));
    painter->setBrush(Qt::NoBrush);
    // The half-pixel inset puts the 1-pixel pen on pixel centres inside the rect; antialiasing is
    // used only for the circle, so the square edge stays crisp.
    const QRectF box = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    if (element == PE_IndicatorRadioButton)
        painter->drawEllipse(box);
    else
        painter->drawRect(box);
    painter->restore();
}

QIcon TSkinStyle::standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const
{
    switch (icon) {
    case SP_ToolBarHorizontalExtensionButton:
        return SkinIcons::icon(QStringLiteral("overflow"));
    case SP_TitleBarCloseButton:
    case SP_DockWidgetCloseButton:
        return SkinIcons::icon(QStringLiteral("dockclose"));
    case SP_TitleBarNormalButton:
        return SkinIcons::icon(QStringLiteral("dockfloat"));
    default:
        break;
    }
    return QProxyStyle::standardIcon(icon, option, widget);
}
