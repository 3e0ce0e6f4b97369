/*
 * Builds icons that render SVG resources on demand, replacing the shipped outline colour text with
 * the one set through setOutline. The outline is one process-wide colour read at each pixmap
 * request, and because it is part of the pixmap cache key, an existing icon renders anew after
 * setOutline without being rebuilt. SVG bytes are read once per path and kept for the program's
 * life.
 */
#include "skinicons.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>

namespace {

// The outline colour every shipped image is drawn with.
const QByteArray kImageOutline = QByteArrayLiteral("#34414f");

// Function-static, so it exists from first use; it starts invalid, meaning the images' own outline
// until setOutline gives a valid colour.
QColor &currentOutline()
{
    static QColor colour;
    return colour;
}

QByteArray imageSource(const QString &path)
{
    // An unreadable file is cached as empty, so it is not read again and isNull reports true for
    // it.
    static QHash<QString, QByteArray> sources;
    auto it = sources.find(path);
    if (it == sources.end()) {
        QFile file(path);
        it = sources.insert(path, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    return *it;
}

class TSkinIconEngine : public QIconEngine {
public:
    explicit TSkinIconEngine(QString path) : m_path(std::move(path)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    // The SVG scales, so any size asked for is served as is.
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        if (size.isEmpty())
            return {};
        const QColor outline = currentOutline();
        // For example ":/icons/overflow.svg" at 16x16 in normal mode with no outline set gives
        // "brm-skin-icon::/icons/overflow.svg:16x16:own:0".
        const QString key = QStringLiteral("brm-skin-icon:%1:%2x%3:%4:%5")
                                .arg(m_path)
                                .arg(size.width())
                                .arg(size.height())
                                .arg(outline.isValid() ? outline.name(QColor::HexArgb) : QStringLiteral("own"))
                                .arg(int(mode));
        QPixmap out;
        if (QPixmapCache::find(key, &out))
            return out;
        QByteArray source = imageSource(m_path);
        if (outline.isValid())
            source.replace(kImageOutline, outline.name(QColor::HexRgb).toLatin1());
        QBuffer buffer(&source);
        QImageReader reader(&buffer, "svg");
        reader.setScaledSize(size);
        out = QPixmap::fromImage(reader.read());
        if (out.isNull())
            return out;
        // The disabled look comes from the style with the current application palette; mode is in
        // the key, so disabled and normal renderings are cached apart. The icon state is ignored.
        if (mode == QIcon::Disabled) {
            QStyleOption option;
            option.palette = QApplication::palette();
            out = QApplication::style()->generatedIconPixmap(mode, out, &option);
        }
        QPixmapCache::insert(key, out);
        return out;
    }

    QIconEngine *clone() const override { return new TSkinIconEngine(m_path); }
    QString key() const override { return QStringLiteral("TSkinIconEngine"); }
    bool isNull() override { return imageSource(m_path).isEmpty(); }

private:
    QString m_path;
};

} // namespace

namespace SkinIcons {

QIcon icon(const QString &name)
{
    return QIcon(new TSkinIconEngine(QStringLiteral(":/icons/%1.svg").arg(name)));
}

void setOutline(const QColor &colour)
{
    currentOutline() = colour;
}

QColor outline()
{
    return currentOutline();
}

} // namespace SkinIcons
