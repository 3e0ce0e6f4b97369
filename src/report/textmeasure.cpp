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

QString key(const FontSpec &s)
{
    return QStringLiteral("%1|%2|%3%4%5").arg(s.family).arg(s.size).arg(s.bold).arg(s.italic).arg(s.underline);
}

const QFontMetricsF &metrics(const FontSpec &spec)
{
    static QHash<QString, QFontMetricsF *> cache;
    const QString k = key(spec);
    auto it = cache.find(k);
    if (it == cache.end())
        it = cache.insert(k, new QFontMetricsF(TextMeasure::font(spec), device()));
    return **it;
}

} // namespace

QFont TextMeasure::font(const FontSpec &spec)
{
    QFont f(spec.family);
    f.setPointSizeF(spec.size);
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    return f;
}

double TextMeasure::lineHeight(const FontSpec &spec)
{
    return metrics(spec).lineSpacing() * pxToMm;
}

double TextMeasure::ascent(const FontSpec &spec)
{
    return metrics(spec).ascent() * pxToMm;
}

double TextMeasure::width(const QString &text, const FontSpec &spec)
{
    return metrics(spec).horizontalAdvance(text) * pxToMm;
}

QStringList TextMeasure::breakLines(const QString &text, const FontSpec &spec, double width, bool wrap)
{
    QStringList out;
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList paragraphs = normalised.split(QLatin1Char('\n'));
    if (!wrap || width <= 0)
        return paragraphs;
    const QFont f(font(spec), device());
    const double widthPx = width / pxToMm;
    for (const QString &paragraph : paragraphs) {
        if (paragraph.isEmpty() || metrics(spec).horizontalAdvance(paragraph) <= widthPx) {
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
