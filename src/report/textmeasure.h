#pragma once

#include "reporttemplate.h"

#include <QFont>
#include <QStringList>
#include <QTextLayout>
#include <memory>

class QFontMetricsF;

namespace report {

// A text laid out on one line, in device pixels: its advance, its ascent (where its baseline lies)
// and the layout, shaped (none for a text that has no line).
struct ShapedText {
    double width = 0;
    double ascent = 0;
    std::shared_ptr<const QTextLayout> layout;
};

// Text measured the same way on every device: fonts without hinting, laid out on a 1200 dpi
// surface, lengths in millimetres. Lines are broken here, once, so the screen, the printer and the
// PDF show the same lines.
//
// A report measures the same few fonts and many repeated texts (dates, amounts, work types) again
// and again, in the layout and when painting: fonts, metrics and widths are kept per font style
// and resolution.
class TextMeasure {
public:
    // The font for a style, resolved for painting (no hinting, so widths scale with the device).
    static QFont font(const FontStyle &style);

    static double lineHeight(const FontStyle &style);
    static double ascent(const FontStyle &style);
    static double width(const QString &text, const FontStyle &style);
    // Whether the text is no wider than `width`; plain text well inside it is not even measured.
    static bool fits(const QString &text, const FontStyle &style, double width);
    // The text broken into lines no wider than `width` (at word boundaries, inside a word only when
    // it is wider than the line); explicit line breaks are kept. Without wrapping, only at breaks.
    static QStringList breakLines(const QString &text, const FontStyle &style, double width, bool wrap = true);

    // Metrics and text widths in device pixels of a device of `dpi` (its logical vertical dpi, which
    // is what fonts are sized by), for painting.
    static const QFontMetricsF &deviceMetrics(const FontStyle &style, int dpi);
    static double deviceWidth(const QString &text, const FontStyle &style, int dpi);
    static ShapedText shaped(const QString &text, const FontStyle &style, int dpi);
};

} // namespace report
