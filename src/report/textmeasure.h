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
    // The font for a spec, resolved for painting (no hinting, so widths scale with the device).
    static QFont font(const FontSpec &spec);

    static double lineHeight(const FontSpec &spec);
    static double ascent(const FontSpec &spec);
    static double width(const QString &text, const FontSpec &spec);
    // The text broken into lines no wider than `width` (at word boundaries, inside a word only when
    // it is wider than the line); explicit line breaks are kept. Without wrapping, only at breaks.
    static QStringList breakLines(const QString &text, const FontSpec &spec, double width, bool wrap = true);
};

} // namespace report
