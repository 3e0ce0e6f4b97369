#pragma once

#include <QProxyStyle>

// The program's widget style: the platform's, with what must stay visible on any skin. The edge
// of a check box or radio button is drawn in a colour readable on the skin (the usual edge is a
// shade of the window colour, invisible on dark skins), and the tool bars' overflow arrow is an
// image in the skin's text colour, as are the panels' title bar buttons.
class TSkinStyle : public QProxyStyle {
    Q_OBJECT
public:
    explicit TSkinStyle(const QString &baseStyle);

    // Makes the application use the style, once.
    static void install();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};
