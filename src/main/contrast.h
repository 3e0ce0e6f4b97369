#pragma once

#include <QColor>

// Contrast of colours as accessibility guidelines measure it (WCAG 2): the ratio of the relative
// luminances, from 1:1 (same) to 21:1 (black on white). Text and images need at least 4.5:1.
namespace Contrast {

constexpr double Readable = 4.5;

double luminance(const QColor &colour);
double ratio(const QColor &a, const QColor &b);
// The colour from `start` towards `towards` nearest to `start` that is readable on `background`
// (`towards` itself when nothing nearer is).
QColor readableOn(const QColor &background, const QColor &start, const QColor &towards);

} // namespace Contrast
