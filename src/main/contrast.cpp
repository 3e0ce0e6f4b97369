/*
 * Computes WCAG relative luminance and contrast ratio, and searches the straight line between two
 * colours for the first one that is readable on a background.
 */
#include "contrast.h"

#include <algorithm>
#include <cmath>

namespace Contrast {

double luminance(const QColor &colour)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const QColor c = colour.toRgb();
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double ratio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The 0.05 keeps the ratio finite: white (1.0) against black (0.0) gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor &background, const QColor &start, const QColor &towards)
{
    const QColor from = start.toRgb();
    const QColor to = towards.toRgb();
    // Twenty-one evenly spaced samples, with share running from 0 to 1 in steps of 0.05; step 0
    // tests start itself.
    for (int step = 0; step <= 20; ++step) {
        const float share = float(step) / 20;
        const QColor c = QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * share,
                                          from.greenF() + (to.greenF() - from.greenF()) * share,
                                          from.blueF() + (to.blueF() - from.blueF()) * share);
        // A little room, so the colour stays readable once rounded to 8-bit channels or blended.
        if (ratio(c, background) >= Readable + 0.1)
            return c;
    }
    return to;
}

} // namespace Contrast
