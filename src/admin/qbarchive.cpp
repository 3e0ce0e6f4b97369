/*
 * Writes and reads a one-entry backup archive: a zero path-length byte, a name-length byte, the
 * Latin-1 name, the original and compressed sizes as 32-bit little-endian values, then the zlib
 * stream. write streams the source through deflate in blockSize pieces and patches the compressed
 * size into the header afterwards; extract checks the header against the file and the target's
 * free space, then inflates while checking the stated sizes. Both write through QSaveFile, so the
 * target file is replaced only on commit, and report every failure as AppError.
 */
#include "qbarchive.h"

#include "core/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <QtEndian>

#include <vector>
#include <zlib.h>

namespace qbarchive {
namespace {

// The size of each read and of each buffer handed to zlib, for both directions.
constexpr qsizetype blockSize = 256 * 1024;

// Builds messages of the form: what "native path": Qt's error text.
QString fileError(const QString &what, const QFileDevice &file)
{
    return QStringLiteral("%1 \"%2\": %3").arg(what, QDir::toNativeSeparators(file.fileName()), file.errorString());
}

// A short write counts as a failure.
void writeAll(QFileDevice &out, const char *data, qint64 size)
{
    if (out.write(data, size) != size)
        throw AppError(fileError(QStringLiteral("Cannot write"), out));
}

QString damaged(const QString &archiveFile, const QString &why)
{
    return QStringLiteral("The backup archive \"%1\" cannot be restored: %2.")
        .arg(QDir::toNativeSeparators(archiveFile), why);
}

// Owns a zlib stream for the length of one entry.
class ZStream {
public:
    // m_z is zeroed first so zalloc, zfree and opaque are null and zlib uses its default
    // allocator; a failed init throws before the destructor could end a stream never begun.
    explicit ZStream(bool inflating) : m_inflating(inflating)
    {
        m_z = {};
        const int rc = inflating ? inflateInit(&m_z) : deflateInit(&m_z, Z_DEFAULT_COMPRESSION);
        if (rc != Z_OK)
            throw AppError(QStringLiteral("The compression library could not start (%1).").arg(rc));
    }
    // Ends the stream with the call matching its init.
    ~ZStream() { m_inflating ? inflateEnd(&m_z) : deflateEnd(&m_z); }
    ZStream(const ZStream &) = delete;
    ZStream &operator=(const ZStream &) = delete;
    z_stream *operator->() { return &m_z; }
    z_stream *get() { return &m_z; }

private:
    bool m_inflating;
    z_stream m_z;
};

} // namespace

void write(const QString &sourceFile, const QString &entryName, const QString &archiveFile, const ProgressFn &progress)
{
    QFile in(sourceFile);
    if (!in.open(QIODevice::ReadOnly))
        throw AppError(fileError(QStringLiteral("Cannot read"), in));
    const qint64 total = in.size();
    // Checked before anything is written, because the sizes are stored in 32 bits.
    if (total > maxEntrySize)
        throw AppError(
            QStringLiteral("The database is %1 bytes; a backup archive holds files of less than 4 GiB.").arg(total));
    const QByteArray name = entryName.toLatin1();
    // The length is stored in one byte, so the name must be 1 to 255 Latin-1 bytes.
    if (name.isEmpty() || name.size() > 255)
        throw AppError(QStringLiteral("The archive entry name \"%1\" is not valid.").arg(entryName));

    // Should anything below throw, the QSaveFile is destroyed without commit and any archive
    // already at that path is left as it was.
    QSaveFile out(archiveFile);
    if (!out.open(QIODevice::WriteOnly))
        throw AppError(fileError(QStringLiteral("Cannot write"), out));
    const char header[2] = {0, char(name.size())}; // empty path, then the name's length
    writeAll(out, header, 1);
    writeAll(out, header + 1, 1);
    writeAll(out, name.constData(), name.size());
    // Where the two size fields start, so they can be rewritten once the compressed size is known.
    const qint64 sizesAt = out.pos();
    uchar sizes[8] = {};
    // The original size is known now; the compressed size stays zero until the end.
    qToLittleEndian<quint32>(quint32(total), sizes);
    writeAll(out, reinterpret_cast<const char *>(sizes), 8); // compressed size written when known

    ZStream z(false);
    std::vector<char> inBuf(blockSize), outBuf(blockSize);
    qint64 done = 0, compressed = 0;
    int flush = Z_NO_FLUSH;
    do {
        const qint64 got = in.read(inBuf.data(), blockSize);
        if (got < 0)
            throw AppError(fileError(QStringLiteral("Cannot read"), in));
        done += got;
        // With 600 KiB and 256 KiB blocks the reads give 256, 256 and 88 KiB, and the third sets
        // Z_FINISH; an empty file gives got 0 on the first read and finishes at once.
        flush = (got == 0 || done >= total) ? Z_FINISH : Z_NO_FLUSH;
        z->next_in = reinterpret_cast<Bytef *>(inBuf.data());
        z->avail_in = uInt(got);
        // deflate is called again while it fills the whole output buffer, since a full buffer may
        // leave output still pending.
        do {
            z->next_out = reinterpret_cast<Bytef *>(outBuf.data());
            z->avail_out = uInt(blockSize);
            deflate(z.get(), flush);
            const qint64 have = blockSize - z->avail_out;
            writeAll(out, outBuf.data(), have);
            compressed += have;
        } while (z->avail_out == 0);
        if (progress)
            progress(done, total);
    } while (flush != Z_FINISH);
    // A file that grew makes done overrun total in its last block; one that shrank ends with got 0
    // before total.
    if (done != total)
        throw AppError(
            QStringLiteral("\"%1\" changed while it was archived.").arg(QDir::toNativeSeparators(sourceFile)));
    if (compressed > maxEntrySize)
        throw AppError(QStringLiteral("The compressed backup does not fit a backup archive (4 GiB or more)."));

    qToLittleEndian<quint32>(quint32(compressed), sizes + 4);
    // Goes back to the size fields and writes all eight bytes again, now with the compressed size.
    if (!out.seek(sizesAt))
        throw AppError(fileError(QStringLiteral("Cannot write"), out));
    writeAll(out, reinterpret_cast<const char *>(sizes), 8);
    if (!out.commit())
        throw AppError(fileError(QStringLiteral("Cannot write"), out));
}

void extract(const QString &archiveFile, const QString &expectedName, const QString &targetFile,
             const ProgressFn &progress)
{
    QFile in(archiveFile);
    if (!in.open(QIODevice::ReadOnly))
        throw AppError(fileError(QStringLiteral("Cannot read"), in));
    // Any short read means the archive is cut off.
    const auto readExactly = [&](qint64 n) {
        const QByteArray bytes = in.read(n);
        if (bytes.size() != n)
            throw AppError(damaged(archiveFile, QStringLiteral("it ends too early")));
        return bytes;
    };
    // A non-zero path length is refused, and the message quotes the folder it names.
    const int pathLength = uchar(readExactly(1)[0]);
    if (pathLength != 0)
        throw AppError(damaged(
            archiveFile,
            QStringLiteral("its entry names a folder (\"%1\")").arg(QString::fromLatin1(readExactly(pathLength)))));
    // One length byte, then that many bytes of name.
    const QString name = QString::fromLatin1(readExactly(uchar(readExactly(1)[0])));
    if (name != expectedName)
        throw AppError(
            damaged(archiveFile, QStringLiteral("it holds \"%1\" instead of \"%2\"").arg(name, expectedName)));
    // Read into an array of our own: the sizes are never taken from a byte array that may be empty.
    char sizes[8];
    if (in.read(sizes, sizeof sizes) != qint64(sizeof sizes))
        throw AppError(damaged(archiveFile, QStringLiteral("it ends too early")));
    const qint64 size = qFromLittleEndian<quint32>(sizes);
    const qint64 compressed = qFromLittleEndian<quint32>(sizes + 4);
    // The compressed data must fill the rest of the file exactly: 100 bytes left with 120 stated
    // ends too early, 140 left means something follows the entry.
    if (in.size() - in.pos() != compressed)
        throw AppError(damaged(archiveFile, in.size() - in.pos() < compressed
                                                ? QStringLiteral("it ends too early")
                                                : QStringLiteral("it holds more than one entry")));
    const QStorageInfo storage(QFileInfo(targetFile).absolutePath());
    // Skipped when the volume cannot be queried or reports a negative free size.
    if (storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < size)
        throw AppError(QStringLiteral("There is not enough free space in \"%1\" for the %2 bytes of the backup.")
                           .arg(QDir::toNativeSeparators(storage.rootPath()))
                           .arg(size));

    QSaveFile out(targetFile);
    if (!out.open(QIODevice::WriteOnly))
        throw AppError(fileError(QStringLiteral("Cannot write"), out));
    ZStream z(true);
    std::vector<char> inBuf(blockSize), outBuf(blockSize);
    qint64 read = 0, written = 0;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        // New input is read only once zlib has used all of the last piece.
        if (z->avail_in == 0) {
            // Never reads past the stated compressed size; a stated size of 0 makes got 0, so that
            // archive is refused as ending too early.
            const qint64 got = in.read(inBuf.data(), qMin<qint64>(blockSize, compressed - read));
            if (got <= 0)
                throw AppError(damaged(archiveFile, QStringLiteral("its compressed data ends too early")));
            read += got;
            z->next_in = reinterpret_cast<Bytef *>(inBuf.data());
            z->avail_in = uInt(got);
        }
        z->next_out = reinterpret_cast<Bytef *>(outBuf.data());
        z->avail_out = uInt(blockSize);
        // Z_STREAM_END ends the loop; every other result except Z_OK means damaged data.
        rc = inflate(z.get(), Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            throw AppError(damaged(archiveFile, QStringLiteral("its compressed data is damaged")));
        const qint64 have = blockSize - z->avail_out;
        written += have;
        // Stops a stream that inflates beyond its stated size before it fills the disk.
        if (written > size)
            throw AppError(damaged(archiveFile, QStringLiteral("its content is larger than it states")));
        writeAll(out, outBuf.data(), have);
        if (progress)
            progress(written, size);
    }
    // The stream ended before the stated original size was reached.
    if (written != size)
        throw AppError(damaged(archiveFile, QStringLiteral("its content is smaller than it states")));
    // read below compressed means stated bytes were never used; bytes left in avail_in mean data
    // after the stream's end within what was read.
    if (read != compressed || z->avail_in != 0)
        throw AppError(damaged(archiveFile, QStringLiteral("its compressed data does not end where it states")));
    // Only now is the target replaced by the restored file.
    if (!out.commit())
        throw AppError(fileError(QStringLiteral("Cannot write"), out));
}

} // namespace qbarchive
