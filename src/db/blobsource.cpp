/*
 * Stores the source's device as a blob, passing each progress report to the caller's callback and
 * the source's own, either of which may be empty; a source without a device throws.
 */
#include "blobsource.h"

namespace db {

BlobId writeBlob(Transaction &tra, const BlobSource &source, const ProgressFn &progress)
{
    if (!source.device)
        throw Error(QStringLiteral("No data to store"));
    return tra.writeBlob(*source.device, source.size, [&](qint64 done, qint64 total) {
        if (progress)
            progress(done, total);
        if (source.progress)
            source.progress(done, total);
    });
}

} // namespace db
