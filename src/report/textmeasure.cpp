#include "textmeasure.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QTextLayout>

namespace report {
namespace {

constexpr double measureDpi = 1200;
constexpr double pxToMm = 25.4 / measureDpi;

const QPaintDevice *device()
{
    static const QImage image = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        const int dpm = int(measureDpi / 0.0254 + 0.5);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return &image;
}

QString key(const FontStyle &s)
{
    return QStringLiteral("%1|%2|%3%4%5").arg(s.family).arg(s.size).arg(s.bold).arg(s.italic).arg(s.underline);
}

const QFontMetricsF &metrics(const FontStyle &style)
{
    static QHash<QString, QFontMetricsF *> cache;
    const QString k = key(style);
    auto it = cache.find(k);
    if (it == cache.end())
        it = cache.insert(k, new QFontMetricsF(TextMeasure::font(style), device()));
    return **it;
}

} // namespace

QFont TextMeasure::font(const FontStyle &style)
{
    QFont f(style.family);
    f.setPointSizeF(style.size);
    f.setBold(style.bold);
    f.setItalic(style.italic);
    f.setUnderline(style.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    return f;
}

double TextMeasure::lineHeight(const FontStyle &style)
{
    return metrics(style).lineSpacing() * pxToMm;
}

double TextMeasure::ascent(const FontStyle &style)
{
    return metrics(style).ascent() * pxToMm;
}

double TextMeasure::width(const QString &text, const FontStyle &style)
{
    return metrics(style).horizontalAdvance(text) * pxToMm;
}

QStringList TextMeasure::breakLines(const QString &text, const FontStyle &style, double width, bool wrap)
{
    QStringList out;
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList paragraphs = normalised.split(QLatin1Char('\n'));
    if (!wrap || width <= 0)
        return paragraphs;
    const QFont f(font(style), device());
    const double widthPx = width / pxToMm;
    for (const QString &paragraph : paragraphs) {
        if (paragraph.isEmpty() || metrics(style).horizontalAdvance(paragraph) <= widthPx) {
            out << paragraph;
            continue;
        }
        QTextLayout layout(paragraph, f, device());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(widthPx);
            QString part = paragraph.mid(line.textStart(), line.textLength());
            while (part.endsWith(QLatin1Char(' ')))
                part.chop(1);
            out << part;
        }
        layout.endLayout();
    }
    return out;
}

} // namespace report
