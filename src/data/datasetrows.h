#pragma once

#include "db/fbclient.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

// The columns of the rows a dataset holds (the statement's columns, hidden ordering columns
// included): how each value is stored in a PackedRow.
class RowLayout {
public:
    RowLayout() = default;
    explicit RowLayout(const std::vector<db::Column> &columns);

    int count() const { return int(m_stored.size()); }
    // The column as its values are stored: CHAR text is kept trimmed, in the VARCHAR layout.
    const db::Column &stored(int column) const { return m_stored[size_t(column)]; }
    const db::Column &source(int column) const { return m_source[size_t(column)]; }
    // Bytes of a fixed-width value; -1 for a VARCHAR (its length comes first).
    int width(int column) const { return m_width[size_t(column)]; }

private:
    std::vector<db::Column> m_source;
    std::vector<db::Column> m_stored;
    std::vector<int> m_width;
};

// One row in a single allocation: a tag byte per column, then the values that are not NULL, each
// as the client library's message holds it (a VARCHAR only as long as its text). A large window of
// rows thus costs little more than its values, instead of a QVariant and a string per cell.
// A blob column holds the blob's id until its text is read; the text then replaces the id.
class PackedRow {
public:
    PackedRow() = default; // every value NULL
    PackedRow(PackedRow &&) noexcept = default;
    PackedRow &operator=(PackedRow &&) noexcept = default;

    static PackedRow fromStatement(const RowLayout &layout, const db::Statement &statement);
    // Values that cannot be stored in their column's layout are kept as their text.
    static PackedRow fromValues(const RowLayout &layout, const QVariantList &values);

    bool isNull(const RowLayout &layout, int column) const;
    // A blob column gives its db::BlobId until its contents were stored with withContents().
    QVariant value(const RowLayout &layout, int column) const;
    QVariantList values(const RowLayout &layout) const;
    // The same row with the column's value replaced by a blob's contents (QString or QByteArray).
    PackedRow withContents(const RowLayout &layout, int column, const QVariant &contents) const;

    // The key of a row, by the bytes of its key columns: equal keys give equal hashes.
    quint64 keyHash(const RowLayout &layout, const QList<int> &keyColumns) const;
    bool sameKey(const RowLayout &layout, const QList<int> &keyColumns, const PackedRow &other) const;

private:
    enum Tag : unsigned char { Null = 0, Native = 1, Text = 2, Bytes = 3 };
    struct Slice {
        unsigned char tag = Null;
        const unsigned char *data = nullptr;
        qsizetype size = 0; // payload bytes, length prefix included
    };
    Slice slice(const RowLayout &layout, int column) const;
    static PackedRow build(const RowLayout &layout, const std::vector<Slice> &slices);

    std::unique_ptr<unsigned char[]> m_bytes;
};

// Finds a row of a window by its key without searching: an open-addressing table from the key's
// hash to the row's position. Entries are only added; the window clears and refills it when rows
// move in its middle.
class RowKeyIndex {
public:
    void clear();
    void insert(quint64 hash, qint32 position);
    // The first position with this hash that `matches` accepts (a hash may be shared).
    template <typename Matches> std::optional<qint32> find(quint64 hash, Matches &&matches) const
    {
        if (m_slots.empty())
            return std::nullopt;
        const quint32 tag = tagOf(hash);
        const size_t mask = m_slots.size() - 1;
        for (size_t i = startOf(tag) & mask;; i = (i + 1) & mask) {
            const Slot &s = m_slots[i];
            if (s.tag == 0)
                return std::nullopt;
            if (s.tag == tag && matches(s.position))
                return s.position;
        }
    }
    int size() const { return m_count; }

private:
    struct Slot {
        quint32 tag = 0; // 0: empty
        qint32 position = 0;
    };
    static quint32 tagOf(quint64 hash) { return quint32(hash >> 32) | 1u; }
    // Probing starts from the tag alone, so that growing needs no hashes.
    static size_t startOf(quint32 tag) { return size_t(tag >> 1); }
    void grow();

    std::vector<Slot> m_slots;
    int m_count = 0;
};
