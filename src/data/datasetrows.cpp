/*
 * Packs the rows a dataset reads into one byte buffer each and finds rows again by their key.
 * RowLayout turns the statement's columns into stored columns, retyping plain CHAR text to the
 * VARCHAR layout and recording each column's fixed width or -1. PackedRow uses that layout to copy
 * values out of a fetched statement or to encode QVariants, and finds a column again by walking
 * the tag bytes and the sizes of the columns before it. keyHash and sameKey compare key columns by
 * their stored bytes, and RowKeyIndex maps those hashes to window positions with linear probing.
 * Every call on a row needs the same RowLayout that built it.
 */
#include "datasetrows.h"

#include <cstring>
#include <ibase.h>

namespace {

// Bytes a value of this column takes in the packed row, by SQL type as the client library's
// message buffer holds it; VARCHAR gives -1 because its length prefix differs per value, and
// unknown types fall back to the declared length.
int fixedWidth(const db::Column &c)
{
    switch (c.type) {
    case SQL_VARYING:
        return -1;
    case SQL_TEXT:
        return c.length; // only octets stay CHAR
    case SQL_SHORT:
        return int(sizeof(ISC_SHORT));
    case SQL_LONG:
        return int(sizeof(ISC_LONG));
    case SQL_INT64:
        return int(sizeof(ISC_INT64));
    case SQL_FLOAT:
        return int(sizeof(float));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return int(sizeof(double));
    case SQL_BOOLEAN:
        return int(sizeof(FB_BOOLEAN));
    case SQL_TYPE_DATE:
        return int(sizeof(ISC_DATE));
    case SQL_TYPE_TIME:
        return int(sizeof(ISC_TIME));
    case SQL_TIMESTAMP:
        return int(sizeof(ISC_TIMESTAMP));
    case SQL_BLOB:
        return int(sizeof(ISC_QUAD));
    default:
        return c.length;
    }
}

// Unaligned native-endian reads: packed values have no padding, so a pointer cast could be
// misaligned.
quint16 readU16(const unsigned char *p)
{
    quint16 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

quint32 readU32(const unsigned char *p)
{
    quint32 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Only these CHAR columns are trimmed and moved to the VARCHAR layout; sub-type 1 stays
// fixed-width CHAR.
bool isPlainText(const db::Column &c)
{
    return c.type == SQL_TEXT && c.subType != 1;
}

// Drops trailing blanks only: "AB  " with length 4 gives 2, and a value of only blanks gives 0.
qsizetype trimmedLength(const unsigned char *data, qsizetype length)
{
    while (length > 0 && data[length - 1] == ' ')
        --length;
    return length;
}

constexpr quint64 fnvOffset = 14695981039346656037ull;
constexpr quint64 fnvPrime = 1099511628211ull;

// One FNV-1a step per byte: xor the byte in, then multiply by the prime; chaining calls hashes the
// concatenated bytes.
quint64 mix(quint64 h, const unsigned char *data, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i)
        h = (h ^ data[i]) * fnvPrime;
    return h;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// RowLayout

RowLayout::RowLayout(const std::vector<db::Column> &columns) : m_source(columns), m_stored(columns)
{
    // The stored copy retypes plain CHAR as VARCHAR so value() decodes it as text of the trimmed
    // length, while the source copy keeps the declared length that fromStatement needs to trim the
    // message buffer.
    for (db::Column &c : m_stored)
        if (isPlainText(c))
            c.type = SQL_VARYING;
    // Widths come from the stored columns, so retyped CHAR columns get -1.
    for (const db::Column &c : m_stored)
        m_width.push_back(fixedWidth(c));
}

// ---------------------------------------------------------------------------------------------
// PackedRow

PackedRow PackedRow::fromStatement(const RowLayout &layout, const db::Statement &statement)
{
    // The first pass sizes the allocation: one tag byte per column plus each non-NULL payload,
    // where a null data pointer from the statement means NULL. Example: a NULL, an INTEGER and a
    // CHAR(10) holding "ab" and blanks give 3 + 0 + 4 + (2 + 2) = 11 bytes.
    const int n = layout.count();
    qsizetype size = n;
    for (int i = 0; i < n; ++i) {
        const unsigned char *d = statement.data(i);
        if (!d)
            continue;
        const int w = layout.width(i);
        if (w >= 0)
            size += w;
        else if (isPlainText(layout.source(i)))
            size += 2 + trimmedLength(d, layout.source(i).length);
        else
            size += 2 + readU16(d);
    }
    PackedRow row;
    // Left uninitialised: the second pass writes every tag and exactly the bytes counted above, in
    // the same order.
    row.m_bytes = std::make_unique_for_overwrite<unsigned char[]>(size_t(size));
    unsigned char *tags = row.m_bytes.get();
    unsigned char *out = tags + n;
    for (int i = 0; i < n; ++i) {
        const unsigned char *d = statement.data(i);
        if (!d) {
            tags[i] = Null;
            continue;
        }
        tags[i] = Native;
        const int w = layout.width(i);
        if (w >= 0) {
            std::memcpy(out, d, size_t(w));
            out += w;
        } else if (isPlainText(layout.source(i))) {
            // The trimmed length goes in as a native 16-bit prefix followed by the text, the same
            // shape a VARCHAR has in the message, so slice() and value() treat both alike.
            const auto len = quint16(trimmedLength(d, layout.source(i).length));
            std::memcpy(out, &len, 2);
            std::memcpy(out + 2, d, len);
            out += 2 + len;
        } else {
            // A VARCHAR is copied with its prefix but only for its actual length, not its declared
            // maximum.
            const quint16 len = readU16(d);
            std::memcpy(out, d, size_t(2 + len));
            out += 2 + len;
        }
    }
    return row;
}

// Encodes each value into a buffer of its own, then build() concatenates them; invalid or null
// QVariants, and positions past the end of the list, leave the column NULL.
PackedRow PackedRow::fromValues(const RowLayout &layout, const QVariantList &values)
{
    const int n = layout.count();
    std::vector<Slice> slices(static_cast<size_t>(n));
    std::vector<QByteArray> storage(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const QVariant v = values.value(i);
        if (!v.isValid() || v.isNull())
            continue;
        const db::Column &c = layout.stored(i);
        QByteArray &buf = storage[size_t(i)];
        Slice &s = slices[size_t(i)];
        // Text and Bytes payloads carry a native 32-bit length prefix, so they may exceed the
        // 16-bit VARCHAR limit and slice() can still step over them.
        auto keepAs = [&](Tag tag, const QByteArray &contents) {
            const auto len = quint32(contents.size());
            buf = QByteArray(reinterpret_cast<const char *>(&len), 4) + contents;
            s.tag = tag;
        };
        // A blob column that does not hold a blob id keeps the value itself: a QByteArray as
        // Bytes, anything else as its UTF-8 text.
        if (c.type == SQL_BLOB && v.userType() != qMetaTypeId<db::BlobId>()) {
            if (v.typeId() == QMetaType::QByteArray)
                keepAs(Bytes, v.toByteArray());
            else
                keepAs(Text, v.toString().toUtf8());
        } else {
            const int w = layout.width(i);
            // Room for the widest encoding: the fixed width, or the 2-byte prefix plus the
            // declared length for a VARCHAR.
            buf.resize(w >= 0 ? w : 2 + c.length);
            try {
                db::encodeValue(c, v, reinterpret_cast<unsigned char *>(buf.data()));
                // encodeValue writes the VARCHAR length first; the buffer is cut to prefix plus
                // that length so no unused bytes are kept.
                if (w < 0)
                    buf.truncate(2 + readU16(reinterpret_cast<const unsigned char *>(buf.constData())));
                s.tag = Native;
            } catch (const db::Error &) {
                keepAs(Text, v.toString().toUtf8());
            }
        }
        // The slices point into storage, which lives until build() below has copied them.
        s.data = reinterpret_cast<const unsigned char *>(buf.constData());
        s.size = buf.size();
    }
    return build(layout, slices);
}

// Concatenates the tags and payloads into one allocation; slice sizes already include any length
// prefix, and NULL slices add only their tag byte. slices must hold one entry per layout column.
PackedRow PackedRow::build(const RowLayout &layout, const std::vector<Slice> &slices)
{
    const int n = layout.count();
    qsizetype size = n;
    for (const Slice &s : slices)
        size += s.tag == Null ? 0 : s.size;
    PackedRow row;
    row.m_bytes = std::make_unique_for_overwrite<unsigned char[]>(size_t(size));
    unsigned char *out = row.m_bytes.get() + n;
    for (int i = 0; i < n; ++i) {
        const Slice &s = slices[size_t(i)];
        row.m_bytes[size_t(i)] = s.tag;
        if (s.tag == Null)
            continue;
        std::memcpy(out, s.data, size_t(s.size));
        out += s.size;
    }
    return row;
}

// No offsets are stored: a column is found by walking the payloads of every column before it, so
// the cost grows with the column index. column must be below layout.count(), as the loop has no
// other stop; a row without bytes gives an empty NULL slice.
PackedRow::Slice PackedRow::slice(const RowLayout &layout, int column) const
{
    if (!m_bytes)
        return {};
    const unsigned char *tags = m_bytes.get();
    const unsigned char *p = tags + layout.count();
    for (int i = 0;; ++i) {
        Slice s;
        s.tag = tags[i];
        s.data = p;
        switch (s.tag) {
        case Native: {
            const int w = layout.width(i);
            // A variable Native value spans its 16-bit prefix plus 2 bytes: a prefix of 5 gives 7.
            // NULL and any other tag take no bytes.
            s.size = w >= 0 ? w : 2 + readU16(p);
            break;
        }
        case Text:
        case Bytes:
            s.size = 4 + qsizetype(readU32(p));
            break;
        default:
            s.size = 0;
        }
        if (i == column)
            return s;
        p += s.size;
    }
}

bool PackedRow::isNull(const RowLayout &layout, int column) const
{
    // Out-of-range columns and a row without bytes read as NULL, so value() never walks past the
    // tags.
    return !m_bytes || column < 0 || column >= layout.count() || m_bytes[size_t(column)] == Null;
}

QVariant PackedRow::value(const RowLayout &layout, int column) const
{
    if (isNull(layout, column))
        return {};
    const Slice s = slice(layout, column);
    const char *chars = reinterpret_cast<const char *>(s.data);
    // Text and Bytes tags hold stored blob contents or values that could not be encoded; they come
    // back from after the 4-byte prefix whatever the column type.
    switch (s.tag) {
    case Text:
        return QString::fromUtf8(chars + 4, s.size - 4);
    case Bytes:
        return QByteArray(chars + 4, s.size - 4);
    default:
        break;
    }
    const db::Column &c = layout.stored(column);
    // VARCHAR, retyped CHAR included, is returned from after its prefix: sub-type 1 as bytes, any
    // other as UTF-8 text.
    if (c.type == SQL_VARYING) {
        if (c.subType == 1)
            return QByteArray(chars + 2, s.size - 2);
        return QString::fromUtf8(chars + 2, s.size - 2);
    }
    // CHAR values and payloads over 16 bytes are decoded where they lie; anything else fits the
    // 16-byte aligned buffer below.
    if (c.type == SQL_TEXT || s.size > 16)
        return db::decodeValue(c, s.data);
    // The values are packed without padding: decode from an aligned copy.
    alignas(16) unsigned char aligned[16];
    std::memcpy(aligned, s.data, size_t(s.size));
    return db::decodeValue(c, aligned);
}

QVariantList PackedRow::values(const RowLayout &layout) const
{
    QVariantList out;
    out.reserve(layout.count());
    for (int i = 0; i < layout.count(); ++i)
        out << value(layout, i);
    return out;
}

// Rebuilds the whole row from its slices with one column swapped; the other payloads are copied
// and this row stays unchanged. A null contents makes the column NULL, a QByteArray is stored as
// Bytes and anything else as UTF-8 Text. column must be a valid index.
PackedRow PackedRow::withContents(const RowLayout &layout, int column, const QVariant &contents) const
{
    std::vector<Slice> slices;
    slices.reserve(size_t(layout.count()));
    for (int i = 0; i < layout.count(); ++i)
        slices.push_back(slice(layout, i));
    const QByteArray bytes =
        contents.typeId() == QMetaType::QByteArray ? contents.toByteArray() : contents.toString().toUtf8();
    const auto len = quint32(bytes.size());
    const QByteArray payload = QByteArray(reinterpret_cast<const char *>(&len), 4) + bytes;
    Slice &s = slices[size_t(column)];
    s.tag = contents.isNull() ? Null : contents.typeId() == QMetaType::QByteArray ? Bytes : Text;
    s.data = reinterpret_cast<const unsigned char *>(payload.constData());
    s.size = payload.size();
    return build(layout, slices);
}

quint64 PackedRow::keyHash(const RowLayout &layout, const QList<int> &keyColumns) const
{
    // The tag byte is hashed along with each payload, so a NULL and a stored value never hash as
    // the same bytes.
    quint64 h = fnvOffset;
    for (int k : keyColumns) {
        const Slice s = slice(layout, k);
        h = mix(h, &s.tag, 1);
        h = mix(h, s.data, s.size);
    }
    return h;
}

bool PackedRow::sameKey(const RowLayout &layout, const QList<int> &keyColumns, const PackedRow &other) const
{
    // Equality is by bytes and tag: the same value stored under different tags, such as Native and
    // Text, counts as a different key.
    for (int k : keyColumns) {
        const Slice a = slice(layout, k);
        const Slice b = other.slice(layout, k);
        if (a.tag != b.tag || a.size != b.size || (a.size > 0 && std::memcmp(a.data, b.data, size_t(a.size)) != 0))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// RowKeyIndex

void RowKeyIndex::clear()
{
    // Frees the slots as well; the next insert grows the table to 64.
    m_slots.clear();
    m_count = 0;
}

void RowKeyIndex::insert(quint64 hash, qint32 position)
{
    // Grows before the load would pass 7/10: with 64 slots, inserting the 45th entry grows to 128,
    // and an empty table grows on its first insert.
    if (size_t(m_count + 1) * 10 > m_slots.size() * 7)
        grow();
    // The slot count is 64 doubled any number of times, a power of two, so masking wraps the
    // linear probe.
    const size_t mask = m_slots.size() - 1;
    // tagOf sets the low bit, so a stored tag is never 0, the empty marker. Entries with equal
    // hashes are all kept; find() tells them apart through its matcher.
    const quint32 tag = tagOf(hash);
    size_t i = startOf(tag) & mask;
    while (m_slots[i].tag != 0)
        i = (i + 1) & mask;
    m_slots[i] = {tag, position};
    ++m_count;
}

void RowKeyIndex::grow()
{
    std::vector<Slot> old = std::move(m_slots);
    // Doubles the table, 64 at the least, and re-places every entry from its tag alone.
    m_slots.assign(std::max<size_t>(64, old.size() * 2), Slot{});
    const size_t mask = m_slots.size() - 1;
    for (const Slot &s : old) {
        if (s.tag == 0)
            continue;
        size_t i = startOf(s.tag) & mask;
        while (m_slots[i].tag != 0)
            i = (i + 1) & mask;
        m_slots[i] = s;
    }
}
