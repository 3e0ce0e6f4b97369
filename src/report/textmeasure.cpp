#include "textmeasure.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QTextLayout>
#include <array>
#include <limits>
#include <memory>

namespace report {
namespace {

constexpr int measureDpi = 1200;
constexpr double pxToMm = 25.4 / measureDpi;
// Texts kept per font and resolution (with their layouts, a few kilobytes each); a long session of
// reports starts afresh past this.
constexpr qsizetype maxShaped = 10000;

QImage deviceImage(int dpi)
{
    QImage img(1, 1, QImage::Format_ARGB32);
    const int dpm = int(dpi / 0.0254 + 0.5);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    return img;
}

struct StyleKey {
    QString family;
    double size;
    int flags;
    int dpi;

    bool operator==(const StyleKey &o) const
    {
        return size == o.size && flags == o.flags && dpi == o.dpi && family == o.family;
    }
};

size_t qHash(const StyleKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.family, k.size, k.flags, k.dpi);
}

StyleKey keyOf(const FontStyle &s, int dpi)
{
    return {s.family, s.size, (s.bold ? 1 : 0) | (s.italic ? 2 : 0) | (s.underline ? 4 : 0), dpi};
}

QFont makeFont(const FontStyle &style)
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

std::array<double, 0x250 - 0x20> filled(double v)
{
    std::array<double, 0x250 - 0x20> a;
    a.fill(v);
    return a;
}

// A font style at one resolution: the font resolved for it, its metrics and the texts shaped.
struct Measured {
    QImage device; // stands in for the real device: fonts are sized by its resolution only
    QFont font;
    QFontMetricsF metrics;
    QHash<QString, ShapedText> shaped;
    std::array<double, 0x250 - 0x20> advances = filled(-1); // of single characters; -1: not yet

    explicit Measured(const QFont &f, int dpi) : device(deviceImage(dpi)), font(f, &device), metrics(font, &device) {}

    // Whether `text` is surely no wider than `limit`, told without shaping it: plain Latin text of
    // this font is never wider than the sum of its characters' advances and some room for kerning.
    // False means "measure it".
    bool surelyFits(const QString &text, double limit)
    {
        const double room = limit - 0.5 * metrics.height();
        if (room <= 0)
            return false;
        double sum = 0;
        for (const QChar c : text) {
            const ushort u = c.unicode();
            if (u < 0x20 || u > 0x24f)
                return false;
            double &advance = advances[u - 0x20];
            if (advance < 0)
                advance = metrics.inFont(c) ? metrics.horizontalAdvance(c) : std::numeric_limits<double>::infinity();
            sum += advance;
            if (sum * 1.05 > room)
                return false;
        }
        return true;
    }

    // The text laid out on one line: its advance (as QFontMetricsF::horizontalAdvance gives it) and
    // the layout, which painting at this resolution draws without shaping the text again.
    ShapedText shape(const QString &text)
    {
        if (auto it = shaped.constFind(text); it != shaped.cend())
            return *it;
        if (shaped.size() >= maxShaped)
            shaped.clear();
        auto layout = std::make_shared<QTextLayout>(text, font, &device);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        const QTextLine line = layout->createLine();
        layout->endLayout();
        ShapedText out;
        if (line.isValid()) {
            out.width = line.horizontalAdvance();
            out.ascent = line.ascent();
            out.layout = std::move(layout);
        }
        shaped.insert(text, out);
        return out;
    }
};

// Kept for the program's life and never destroyed: fonts must not go after the application.
Measured &measured(const FontStyle &style, int dpi)
{
    static auto &cache = *new QHash<StyleKey, Measured *>;
    static FontStyle last;
    static int lastDpi = 0;
    static Measured *lastEntry = nullptr;
    // The layout asks for one style many times in a row.
    if (lastEntry && lastDpi == dpi && last.size == style.size && last.bold == style.bold &&
        last.italic == style.italic && last.underline == style.underline && last.family == style.family)
        return *lastEntry;
    const StyleKey key = keyOf(style, dpi);
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, new Measured(makeFont(style), dpi));
    last = style;
    lastDpi = dpi;
    lastEntry = *it;
    return **it;
}

} // namespace

QFont TextMeasure::font(const FontStyle &style)
{
    static auto &fonts = *new QHash<StyleKey, QFont>;
    const StyleKey key = keyOf(style, 0);
    auto it = fonts.find(key);
    if (it == fonts.end())
        it = fonts.insert(key, makeFont(style));
    return *it;
}

double TextMeasure::lineHeight(const FontStyle &style)
{
    return measured(style, measureDpi).metrics.lineSpacing() * pxToMm;
}

double TextMeasure::ascent(const FontStyle &style)
{
    return measured(style, measureDpi).metrics.ascent() * pxToMm;
}

double TextMeasure::width(const QString &text, const FontStyle &style)
{
    return measured(style, measureDpi).shape(text).width * pxToMm;
}

bool TextMeasure::fits(const QString &text, const FontStyle &style, double width)
{
    Measured &m = measured(style, measureDpi);
    const double widthPx = width / pxToMm;
    return m.surelyFits(text, widthPx) || m.shape(text).width <= widthPx;
}

const QFontMetricsF &TextMeasure::deviceMetrics(const FontStyle &style, int dpi)
{
    return measured(style, dpi).metrics;
}

double TextMeasure::deviceWidth(const QString &text, const FontStyle &style, int dpi)
{
    return measured(style, dpi).shape(text).width;
}

ShapedText TextMeasure::shaped(const QString &text, const FontStyle &style, int dpi)
{
    return measured(style, dpi).shape(text);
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
    Measured &m = measured(style, measureDpi);
    const double widthPx = width / pxToMm;
    for (const QString &paragraph : paragraphs) {
        if (paragraph.isEmpty() || m.surelyFits(paragraph, widthPx) || m.shape(paragraph).width <= widthPx) {
            out << paragraph;
            continue;
        }
        QTextLayout layout(paragraph, m.font, &m.device);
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
