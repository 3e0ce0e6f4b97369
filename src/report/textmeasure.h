#pragma once

#include "reporttemplate.h"

#include <QFont>
#include <QStringList>

namespace report {

// Text measured the same way on every device: fonts without hinting, laid out on a 1200 dpi
// surface, lengths in millimetres. Lines are broken here, once, so the screen, the printer and the
// PDF show the same lines.
class TextMeasure {
public:
    // The font for a style, resolved for painting (no hinting, so widths scale with the device).
    static QFont font(const FontStyle &style);

    static double lineHeight(const FontStyle &style);
    static double ascent(const FontStyle &style);
    static double width(const QString &text, const FontStyle &style);
    // The text broken into lines no wider than `width` (at word boundaries, inside a word only when
    // it is wider than the line); explicit line breaks are kept. Without wrapping, only at breaks.
    static QStringList breakLines(const QString &text, const FontStyle &style, double width, bool wrap = true);
};

} // namespace report
