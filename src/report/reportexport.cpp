/*
 * Turns a prepared report, made of pages of objects placed in millimetres, into PDF, page
 * pictures, a standalone HTML page or plain text, either as a value in memory or as a file. The
 * to* functions build the output, and the export* wrappers pass it to writeFile. PDF and pictures
 * are drawn through paintPage and renderPage. HTML and text lay out each object themselves from
 * its rect, look and already broken lines.
 */
#include "reportexport.h"

#include "reportrender.h"
#include "textmeasure.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>

namespace report {
namespace {

// Resolution for both the PDF writer and paintPage; at 1200 dots per inch one millimetre is about
// 47.2 device units.
constexpr double pdfDpi = 1200;

bool writeFile(const QString &path, const QByteArray &data, QString *error)
{
    // QSaveFile writes to a temporary file and only replaces the path on commit, so a failed write
    // leaves any existing file unchanged.
    QSaveFile file(path);
    // A short write counts as a failure just like a failed open or commit; the message is prefixed
    // with the path.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

QString num(double v)
{
    // Fixed two decimals, so 3 becomes "3.00" and 10.5 becomes "10.50".
    return QString::number(v, 'f', 2);
}

QString cssColour(const QColor &c)
{
    return c.name(QColor::HexRgb);
}

QString cssFont(const FontStyle &f)
{
    // Single quotes are stripped from the family because it sits inside a single-quoted CSS
    // string; sans-serif is the fallback and the size stays in points.
    return QStringLiteral("font-family:'%1',sans-serif;font-size:%2pt;%3%4%5")
        .arg(QString(f.family).replace(QLatin1Char('\''), QString()))
        .arg(f.size)
        .arg(f.bold ? QStringLiteral("font-weight:bold;") : QString())
        .arg(f.italic ? QStringLiteral("font-style:italic;") : QString())
        .arg(f.underline ? QStringLiteral("text-decoration:underline;") : QString());
}

QString border(const PreparedObject &o)
{
    // No frame sides or an invalid colour gives no border at all; otherwise each set side gets its
    // own declaration, so Left|Bottom yields border-left and border-bottom only.
    if (!o.look.frame || !o.look.frameColor.isValid())
        return QString();
    const QString b = QStringLiteral("%1mm solid %2").arg(num(o.look.frameWidth), cssColour(o.look.frameColor));
    QString out;
    if (o.look.frame & FrameLeft)
        out += QStringLiteral("border-left:%1;").arg(b);
    if (o.look.frame & FrameTop)
        out += QStringLiteral("border-top:%1;").arg(b);
    if (o.look.frame & FrameRight)
        out += QStringLiteral("border-right:%1;").arg(b);
    if (o.look.frame & FrameBottom)
        out += QStringLiteral("border-bottom:%1;").arg(b);
    return out;
}

QString box(const QRectF &r)
{
    return QStringLiteral("left:%1mm;top:%2mm;width:%3mm;height:%4mm;")
        .arg(num(r.left()), num(r.top()), num(r.width()), num(r.height()));
}

} // namespace

QByteArray toPdf(const PreparedReport &report)
{
    QByteArray data;
    // The PDF goes into this byte array, and the writer lives in an inner scope so that its
    // destruction finishes the document before data is returned.
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(int(pdfDpi));
        writer.setTitle(report.name);
        writer.setCreator(QStringLiteral("Brindlemark"));
        // Every page uses the first page's size; a report with no pages falls back to a fixed
        // 215.9 × 279.4 mm.
        const QSizeF size = report.pages.isEmpty() ? QSizeF(215.9, 279.4) : report.pages.first().size;
        writer.setPageSize(QPageSize(size, QPageSize::Millimeter));
        // Zero margins, so object coordinates measure from the paper edge.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        for (int i = 0; i < report.pages.size(); ++i) {
            // The writer already has its first page open, so newPage is called only before the
            // second and later pages.
            if (i > 0)
                writer.newPage();
            paintPage(painter, report.pages[i], pdfDpi);
        }
        // The painter must end before the writer is destroyed, or the last page is not flushed.
        painter.end();
    } // the writer finishes the file when it goes
    return data;
}

bool exportPdf(const PreparedReport &report, const QString &path, QString *error)
{
    return writeFile(path, toPdf(report), error);
}

bool exportImages(const PreparedReport &report, const QString &path, const char *format, double dpi,
                  QStringList *written, QString *error)
{
    const QFileInfo info(path);
    for (int i = 0; i < report.pages.size(); ++i) {
        // A single page uses the path as given; otherwise pages are numbered beside it, so out.png
        // with three pages gives out-1.png, out-2.png and out-3.png.
        const QString name =
            report.pages.size() == 1
                ? path
                : info.dir().filePath(
                      QStringLiteral("%1-%2.%3").arg(info.completeBaseName()).arg(i + 1).arg(info.suffix()));
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        // Quality 90 is passed to the picture encoder. The first failure stops the loop, and files
        // already written stay on disk and stay listed in written.
        if (!renderPage(report.pages[i], dpi).save(&buffer, format, 90)) {
            if (error)
                *error = QStringLiteral("%1: the picture cannot be made").arg(name);
            return false;
        }
        if (!writeFile(name, data, error))
            return false;
        if (written)
            *written << name;
    }
    return true;
}

QString toHtml(const PreparedReport &report)
{
    QString html = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>\n"
                                  "<style>body{background:#8a8a8a;margin:0;padding:8mm}"
                                  ".page{position:relative;background:#fff;margin:0 auto 8mm;overflow:hidden;"
                                  "box-shadow:0 0 2mm #444}.o{position:absolute;box-sizing:border-box;overflow:hidden}"
                                  ".l{white-space:pre}svg{position:absolute;left:0;top:0}</style>\n</head><body>\n")
                       .arg(report.name.toHtmlEscaped());
    for (const PreparedPage &page : report.pages) {
        html += QStringLiteral("<div class=\"page\" style=\"width:%1mm;height:%2mm\">\n")
                    .arg(num(page.size.width()), num(page.size.height()));
        // Lines are collected into one SVG per page, drawn after the page's other objects.
        QString lines;
        for (const PreparedObject &o : page.objects) {
            switch (o.kind) {
            case ObjectKind::Line:
                // The SVG viewBox equals the page size in millimetres, so these coordinates and
                // the stroke width are in millimetres too.
                lines += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" "
                                        "stroke-width=\"%6\"/>")
                             .arg(num(o.rect.left()), num(o.rect.top()), num(o.rect.right()), num(o.rect.bottom()),
                                  cssColour(o.look.color), num(o.look.frameWidth));
                break;
            case ObjectKind::Rect:
                html += QStringLiteral("<div class=\"o\" style=\"%1%2%3\"></div>\n")
                            .arg(box(o.rect), border(o),
                                 o.look.fill.isValid() ? QStringLiteral("background:%1;").arg(cssColour(o.look.fill))
                                                       : QString());
                break;
            case ObjectKind::Picture: {
                // Null pictures are left out; others are embedded as base64 PNG data URLs. Stretch
                // maps to fill and every other scale to contain.
                if (o.image.isNull())
                    break;
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                o.image.save(&buffer, "PNG");
                html +=
                    QStringLiteral("<img class=\"o\" style=\"%1%2object-fit:%3\" src=\"data:image/png;base64,%4\">\n")
                        .arg(box(o.rect), border(o),
                             o.scale == PictureScale::Stretch ? QStringLiteral("fill") : QStringLiteral("contain"),
                             QString::fromLatin1(png.toBase64()));
                break;
            }
            case ObjectKind::Memo: {
                // Horizontal alignment uses text-align, and vertical alignment uses
                // justify-content on the flex column.
                const char *align = o.look.align == HAlign::Right    ? "right"
                                    : o.look.align == HAlign::Center ? "center"
                                                                     : "left";
                const char *justify = o.look.valign == VAlign::Bottom   ? "flex-end"
                                      : o.look.valign == VAlign::Center ? "center"
                                                                        : "flex-start";
                QString style = box(o.rect) + border(o) + cssFont(o.look.font) +
                                QStringLiteral("color:%1;text-align:%2;padding:%3mm;display:flex;flex-direction:column;"
                                               "justify-content:%4;line-height:%5mm;")
                                    .arg(cssColour(o.look.color), QLatin1String(align), num(o.look.padding),
                                         QLatin1String(justify), num(o.lineHeight));
                if (o.look.fill.isValid())
                    style += QStringLiteral("background:%1;").arg(cssColour(o.look.fill));
                if (o.rotation != 0)
                    style += QStringLiteral("overflow:visible;transform:rotate(%1deg);").arg(-o.rotation);
                html += QStringLiteral("<div class=\"o\" style=\"%1\">").arg(style);
                // Each line is already broken and kept with white-space:pre; an empty line gets
                // &nbsp; so it keeps its height.
                for (const QString &line : o.lines)
                    html += QStringLiteral("<div class=\"l\">%1</div>")
                                .arg(line.isEmpty() ? QStringLiteral("&nbsp;") : line.toHtmlEscaped());
                html += QStringLiteral("</div>\n");
                break;
            }
            }
        }
        if (!lines.isEmpty())
            html += QStringLiteral("<svg width=\"%1mm\" height=\"%2mm\" viewBox=\"0 0 %1 %2\">%3</svg>\n")
                        .arg(num(page.size.width()), num(page.size.height()), lines);
        html += QStringLiteral("</div>\n");
    }
    html += QStringLiteral("</body></html>\n");
    return html;
}

bool exportHtml(const PreparedReport &report, const QString &path, QString *error)
{
    return writeFile(path, toHtml(report).toUtf8(), error);
}

QString toPlainText(const PreparedReport &report)
{
    // About ten characters to the inch and six lines: a printed page reads the same on screen.
    constexpr double columnWidth = 2.1;
    // A page becomes a grid of characters, 2.1 mm per column and 4.2 mm per row.
    constexpr double rowHeight = 4.2;
    QStringList pages;
    for (const PreparedPage &page : report.pages) {
        QStringList grid;
        // Writes text into the grid, adding rows as needed. If the line already has non-space text
        // at or after the column, the text goes one space past the line's end. For example, "42"
        // at column 2 on "Total" lands at column 6, giving "Total 42". Otherwise the line is
        // padded with spaces and the text overwrites that many characters.
        auto put = [&grid](int row, int column, const QString &text) {
            while (grid.size() <= row)
                grid << QString();
            QString &line = grid[row];
            column = std::max(column, 0);
            if (line.size() > column && !line.mid(column).trimmed().isEmpty())
                column = int(line.trimmed().isEmpty() ? 0 : line.size() + 1);
            if (line.size() < column)
                line += QString(column - line.size(), QLatin1Char(' '));
            line = line.left(column) + text + line.mid(column + text.size());
        };
        // Rotated memos are left out. The stable sort by left edge places text from left to right,
        // so collisions push later text rightward.
        QList<const PreparedObject *> memos;
        for (const PreparedObject &o : page.objects)
            if (o.kind == ObjectKind::Memo && o.rotation == 0)
                memos << &o;
        std::stable_sort(memos.begin(), memos.end(), [](const PreparedObject *a, const PreparedObject *b) {
            return a->rect.left() < b->rect.left();
        });
        for (const PreparedObject *o : memos) {
            for (int i = 0; i < o->lines.size(); ++i) {
                const QString text = o->lines[i];
                if (text.isEmpty())
                    continue;
                const double top = o->rect.top() + o->look.padding + i * o->lineHeight;
                // Rounded to the nearest row, so a top of 10 mm gives 10/4.2 + 0.5 = 2.88, which
                // is row 2.
                const int row = int(top / rowHeight + 0.5);
                int column = int((o->rect.left() + o->look.padding) / columnWidth + 0.5);
                // Right-aligned text ends at the right edge's column, and centred text starts half
                // its length before the centre's column.
                if (o->look.align == HAlign::Right)
                    column = int((o->rect.right() - o->look.padding) / columnWidth + 0.5) - int(text.size());
                else if (o->look.align == HAlign::Center)
                    column = int(o->rect.center().x() / columnWidth + 0.5) - int(text.size() / 2);
                put(row, column, text);
            }
        }
        // Trailing spaces and blank rows at the top and bottom are removed, so an empty page
        // becomes an empty string.
        for (QString &l : grid)
            while (l.endsWith(QLatin1Char(' ')))
                l.chop(1);
        while (!grid.isEmpty() && grid.first().isEmpty())
            grid.removeFirst();
        while (!grid.isEmpty() && grid.last().isEmpty())
            grid.removeLast();
        pages << grid.join(QLatin1Char('\n'));
    }
    // Pages are separated by a form feed on its own line, and the result always ends with a
    // newline, so a report without pages gives "\n".
    return pages.join(QStringLiteral("\n\f\n")) + QLatin1Char('\n');
}

bool exportText(const PreparedReport &report, const QString &path, QString *error)
{
    // Written as UTF-8, the same as HTML.
    return writeFile(path, toPlainText(report).toUtf8(), error);
}

} // namespace report
