#pragma once

// The ".qb" backup archive: entries of a path, a name, the uncompressed and compressed sizes
// (32-bit, little-endian) and the file's content as one zlib stream. Files are streamed through
// zlib a block at a time, never held whole in memory.

#include <QString>
#include <functional>

namespace qbarchive {

// Progress of a long step: bytes done and the total.
using ProgressFn = std::function<void(qint64 done, qint64 total)>;

// The largest file an entry can describe.
constexpr qint64 maxEntrySize = 0xFFFFFFFFll;

// Writes an archive holding the one file under the name given and an empty path, replacing the
// archive file only once it is complete. Throws AppError (nothing is written then).
void write(const QString &sourceFile, const QString &entryName, const QString &archiveFile,
           const ProgressFn &progress = {});

// Reads an archive that must hold exactly one entry with an empty path and the expected name, whose
// stream inflates to exactly its stated size and ends where its stated compressed size ends, and
// writes its content to targetFile, replacing it only when all of that holds. Throws AppError
// (targetFile is then as it was).
void extract(const QString &archiveFile, const QString &expectedName, const QString &targetFile,
             const ProgressFn &progress = {});

} // namespace qbarchive
