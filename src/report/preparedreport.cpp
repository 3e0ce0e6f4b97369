/*
 * Writes prepared pages to a versioned binary stream and reads them back, and renders them as a
 * text listing. save writes a header (magic number and format version), the report name, and then
 * each page's size and objects. load checks the header and reads into a separate report, replacing
 * this one only when the whole stream has been read cleanly. The stream operators in the anonymous
 * namespace set each structure's byte layout, and their write and read sides must keep the same
 * field order.
 */
#include "preparedreport.h"

#include <QBuffer>
#include <QDataStream>
#include <algorithm>

namespace report {
namespace {

constexpr quint32 magic = 0x42525052; // "BRPR"
// load accepts only this exact value, so it refuses a file carrying any other format number.
constexpr quint16 formatVersion = 1;

QDataStream &operator<<(QDataStream &s, const FontStyle &f)
{
    return s << f.family << f.size << f.bold << f.italic << f.underline;
}
QDataStream &operator>>(QDataStream &s, FontStyle &f)
{
    return s >> f.family >> f.size >> f.bold >> f.italic >> f.underline;
}

QDataStream &operator<<(QDataStream &s, const Appearance &a)
{
    return s << a.font << a.color << a.fill << qint32(a.align) << qint32(a.valign) << qint32(a.frame) << a.frameWidth
             << a.frameColor << a.padding;
}
QDataStream &operator>>(QDataStream &s, Appearance &a)
{
    qint32 align = 0, valign = 0, frame = 0;
    s >> a.font >> a.color >> a.fill >> align >> valign >> frame >> a.frameWidth >> a.frameColor >> a.padding;
    // Enum values read from a file are clamped, so a damaged alignment of 7 becomes 2 instead of
    // an undefined enumerator; frame keeps only the bits inside FrameAll.
    a.align = HAlign(std::clamp(align, 0, 2));
    a.valign = VAlign(std::clamp(valign, 0, 2));
    a.frame = frame & FrameAll;
    return s;
}

QDataStream &operator<<(QDataStream &s, const PreparedObject &o)
{
    s << qint32(o.kind) << o.name << o.rect << o.look << o.text << o.lines << o.lineHeight << o.rotation
      << qint32(o.scale);
    // A flag comes before the image, so a null image adds no bytes; a real image is stored as PNG
    // data.
    s << bool(!o.image.isNull());
    if (!o.image.isNull()) {
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        o.image.save(&buf, "PNG");
        s << png;
    }
    return s;
}
QDataStream &operator>>(QDataStream &s, PreparedObject &o)
{
    qint32 kind = 0, scale = 0;
    bool hasImage = false;
    s >> kind >> o.name >> o.rect >> o.look >> o.text >> o.lines >> o.lineHeight >> o.rotation >> scale >> hasImage;
    // Out-of-range kinds and scales are clamped the same way as alignments, so a bad kind of 9
    // reads as enumerator 3.
    o.kind = ObjectKind(std::clamp(kind, 0, 3));
    o.scale = PictureScale(std::clamp(scale, 0, 2));
    if (hasImage) {
        QByteArray png;
        s >> png;
        o.image.loadFromData(png, "PNG");
    }
    return s;
}

// One decimal place, e.g. 12.34 becomes "12.3".
QString mm(double v)
{
    return QString::number(v, 'f', 1);
}

const char *kindName(ObjectKind k)
{
    switch (k) {
    case ObjectKind::Memo:
        return "memo";
    case ObjectKind::Line:
        return "line";
    case ObjectKind::Rect:
        return "rect";
    case ObjectKind::Picture:
        return "picture";
    }
    // Reached only for a kind value outside the four enumerators.
    return "?";
}

} // namespace

QStringList PreparedPage::texts() const
{
    QList<const PreparedObject *> memos;
    for (const PreparedObject &o : objects)
        if (o.kind == ObjectKind::Memo && !o.text.isEmpty())
            memos << &o;
    // Tops within half a millimetre count as one line, so memos at tops of 20.0 and 20.3 are
    // ordered by their left edges; stable_sort keeps the object order for equal keys.
    std::stable_sort(memos.begin(), memos.end(), [](const PreparedObject *a, const PreparedObject *b) {
        if (qAbs(a->rect.top() - b->rect.top()) > 0.5)
            return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    QStringList out;
    for (const PreparedObject *o : memos)
        out << o->text;
    return out;
}

void PreparedReport::save(QIODevice &device) const
{
    QDataStream s(&device);
    s.setVersion(QDataStream::Qt_6_4);
    // The page and object counts are written as qint32, and load checks them against its bounds
    // before reading.
    s << magic << formatVersion << name << qint32(pages.size());
    for (const PreparedPage &p : pages) {
        s << p.size << qint32(p.objects.size());
        for (const PreparedObject &o : p.objects)
            s << o;
    }
}

bool PreparedReport::load(QIODevice &device)
{
    QDataStream s(&device);
    s.setVersion(QDataStream::Qt_6_4);
    quint32 m = 0;
    quint16 version = 0;
    s >> m >> version;
    if (m != magic || version != formatVersion)
        return false;
    PreparedReport r;
    qint32 count = 0;
    s >> r.name >> count;
    // These bounds keep a corrupt count from driving a huge read loop; a negative count is
    // rejected as well.
    if (count < 0 || count > 1000000)
        return false;
    // Both loops also stop once the stream fails, and the status check after them then rejects the
    // file.
    for (qint32 i = 0; i < count && s.status() == QDataStream::Ok; ++i) {
        PreparedPage p;
        qint32 objects = 0;
        s >> p.size >> objects;
        if (objects < 0 || objects > 10000000)
            return false;
        for (qint32 j = 0; j < objects && s.status() == QDataStream::Ok; ++j) {
            PreparedObject o;
            s >> o;
            p.objects << std::move(o);
        }
        r.pages << std::move(p);
    }
    // Every failure path returns before the assignment, so a failed load leaves this report
    // unchanged.
    if (s.status() != QDataStream::Ok)
        return false;
    *this = std::move(r);
    return true;
}

QString PreparedReport::dump() const
{
    QString out;
    for (int i = 0; i < pages.size(); ++i) {
        const PreparedPage &p = pages[i];
        // A page line reads e.g. "page 1 of 2 (210.0 x 297.0)". Object lines follow, each indented
        // and giving the kind, an optional name and the rect.
        out += QStringLiteral("page %1 of %2 (%3 x %4)\n")
                   .arg(i + 1)
                   .arg(pages.size())
                   .arg(mm(p.size.width()), mm(p.size.height()));
        for (const PreparedObject &o : p.objects) {
            out +=
                QStringLiteral("  %1%2 %3 %4 %5 %6")
                    .arg(QLatin1String(kindName(o.kind)), o.name.isEmpty() ? QString() : QStringLiteral(" ") + o.name,
                         mm(o.rect.left()), mm(o.rect.top()), mm(o.rect.width()), mm(o.rect.height()));
            if (o.kind == ObjectKind::Memo) {
                // A memo without lines ends in a bare bar; otherwise its first line follows a bar,
                // and each further line sits on a new indented row under it.
                if (o.lines.isEmpty())
                    out += QStringLiteral(" |");
                for (int l = 0; l < o.lines.size(); ++l)
                    out += (l == 0 ? QStringLiteral(" | ") : QStringLiteral("\n      | ")) + o.lines[l];
            }
            out += QLatin1Char('\n');
        }
    }
    return out;
}

} // namespace report
