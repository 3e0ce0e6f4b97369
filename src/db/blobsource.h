#pragma once

#include "fbclient.h"

#include <QIODevice>
#include <memory>

namespace db {

// A blob value given as a device read segment by segment when the row is stored, so that a large
// file is never held whole in memory. `progress` is called after each segment besides the writer's
// own; it may throw to stop the transfer (the half-written blob is discarded).
struct BlobSource {
    std::shared_ptr<QIODevice> device;
    qint64 size = -1; // for progress; -1 when unknown
    ProgressFn progress;
};

// Writes the source's bytes into a new blob of the transaction.
BlobId writeBlob(Transaction &tra, const BlobSource &source, const ProgressFn &progress = {});

} // namespace db

Q_DECLARE_METATYPE(db::BlobSource)
