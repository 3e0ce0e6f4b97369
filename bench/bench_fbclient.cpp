// Client layer vs. the bare Firebird OO API, measured in the same run on the same database:
//  1. fetching time-entry rows (every non-blob column decoded),
//  2. writing and reading a 100 MB blob.
// Usage: bench_fbclient [host:]path [rows=1000000] [blobMB=100]
// The SYSDBA password comes from BRINDLEMARK_SYSDBA_PASSWORD or the server's password file.

#include "db/fbapi.h"
#include "db/fbclient.h"
#include "sysdbapassword.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <cstdio>
#include <ibase.h>
#include <string>

using namespace Firebird;

namespace {

// QString::arg puts the row count after FIRST, so 1000000 reads at most a million rows.
const char *kRowsSql = "SELECT FIRST %1 ENTRYNUMBER, INVOICEID, AUTOCLIENTNO, PROF_NUM, ENTRYDATE, WORKTYPE, "
                       "HOURLYCOST, TIMEW, COSTS, BILLED, BILLABLE, REMOTETRAVEL FROM TIMEENTRIES";

// Turns a failed status into an exception, so any raw call checked this way ends in main's
// handler.
void check(db::detail::Status &st)
{
    if (st.failed())
        throw st.error();
}

// Bare API: prepare, open, fetch, decode each column into plain C++ values.
qint64 bareFetch(IAttachment *att, const QByteArray &sql, qint64 &checksum)
{
    db::detail::Status st;
    ITransaction *tra = att->startTransaction(&st, 0, nullptr);
    check(st);
    // Dialect 3. PREPARE_PREFETCH_METADATA asks for the output metadata together with the prepare.
    IStatement *stmt = att->prepare(&st, tra, 0, sql.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
    check(st);
    IMessageMetadata *meta = stmt->getOutputMetadata(&st);
    const unsigned n = meta->getCount(&st);
    // For each column: where its value lies in the message, where its null indicator lies, and its
    // type.
    std::vector<unsigned> off(n), nul(n), type(n);
    for (unsigned i = 0; i < n; ++i) {
        off[i] = meta->getOffset(&st, i);
        nul[i] = meta->getNullOffset(&st, i);
        // The low bit of a type code marks a nullable column. Clearing it lets one case cover
        // both, so SQL_LONG + 1 is matched as SQL_LONG.
        type[i] = meta->getType(&st, i) & ~1u;
    }
    // One buffer of the message length is reused for every row, and each fetchNext overwrites it.
    std::vector<unsigned char> buf(meta->getMessageLength(&st));
    IResultSet *rs = stmt->openCursor(&st, tra, nullptr, nullptr, meta, 0);
    check(st);
    qint64 rows = 0;
    std::string text;
    // Any result other than RESULT_OK, including the end of the cursor, stops the loop.
    while (rs->fetchNext(&st, buf.data()) == IStatus::RESULT_OK) {
        ++rows;
        for (unsigned i = 0; i < n; ++i) {
            // A nonzero null indicator means NULL. Such a value adds nothing, as the layer side
            // skips null QVariants.
            if (*reinterpret_cast<short *>(&buf[nul[i]]))
                continue;
            const unsigned char *p = &buf[off[i]];
            switch (type[i]) {
            case SQL_VARYING:
                // A VARCHAR is a two-byte length followed by its bytes. Only the length enters the
                // checksum.
                text.assign(reinterpret_cast<const char *>(p + 2), *reinterpret_cast<const ISC_USHORT *>(p));
                checksum += qint64(text.size());
                break;
            case SQL_SHORT:
                checksum += *reinterpret_cast<const ISC_SHORT *>(p);
                break;
            case SQL_LONG:
                checksum += *reinterpret_cast<const ISC_LONG *>(p);
                break;
            case SQL_INT64:
                // The integer is added as stored, unscaled.
                checksum += *reinterpret_cast<const ISC_INT64 *>(p);
                break;
            case SQL_TYPE_DATE:
                checksum += *reinterpret_cast<const ISC_DATE *>(p);
                break;
            case SQL_TIMESTAMP:
                // Only the date half of a timestamp enters the sum. The time of day is ignored on
                // both sides.
                checksum += reinterpret_cast<const ISC_TIMESTAMP *>(p)->timestamp_date;
                break;
            // Columns of any other type add nothing.
            default:
                break;
            }
        }
    }
    rs->close(&st);
    meta->release();
    stmt->free(&st);
    tra->commit(&st);
    return rows;
}

qint64 layerFetch(db::Attachment &att, const QString &sql, qint64 &checksum)
{
    db::Transaction tra(att, db::Isolation::Snapshot);
    db::Statement stmt(tra, sql);
    stmt.open();
    qint64 rows = 0;
    const int n = stmt.columnCount();
    while (stmt.fetch()) {
        ++rows;
        for (int i = 0; i < n; ++i) {
            // The layer decodes each column into a QVariant. The sums below mirror the bare
            // switch.
            const QVariant v = stmt.value(i);
            // The same sums as the bare side takes from the message buffer (text in bytes, dates in
            // the server's day numbers), so that the two can be compared.
            constexpr qint64 serverEpochJulianDay = 2400001;
            if (v.isNull())
                continue;
            if (v.typeId() == QMetaType::QString)
                checksum += v.toString().toUtf8().size();
            else if (v.userType() == qMetaTypeId<db::Decimal>())
                checksum += v.value<db::Decimal>().units();
            else if (v.typeId() == QMetaType::QDate)
                checksum += v.toDate().toJulianDay() - serverEpochJulianDay;
            else if (v.typeId() == QMetaType::QDateTime)
                checksum += v.toDateTime().date().toJulianDay() - serverEpochJulianDay;
            else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
                checksum += v.toLongLong();
        }
    }
    tra.commit();
    return rows;
}

// Bare API blob write then read of the same data inside one transaction (rolled back).
std::pair<double, double> bareBlob(IAttachment *att, const QByteArray &data)
{
    db::detail::Status st;
    ITransaction *tra = att->startTransaction(&st, 0, nullptr);
    check(st);
    QElapsedTimer t;
    t.start();
    ISC_QUAD id;
    // createBlob fills id, which is used to reopen the blob for the read within the same
    // transaction.
    IBlob *blob = att->createBlob(&st, tra, &id, 0, nullptr);
    // Segments hold at most 65535 bytes. A 100 MB blob is written as 1600 full segments plus one
    // of 1600 bytes.
    for (qint64 pos = 0; pos < data.size(); pos += 65535) {
        blob->putSegment(&st, unsigned(std::min<qint64>(65535, data.size() - pos)), data.constData() + pos);
        check(st);
    }
    blob->close(&st);
    // The write time includes close, which completes the blob.
    const double writeMs = t.nsecsElapsed() / 1e6;
    t.restart();
    blob = att->openBlob(&st, tra, &id, 0, nullptr);
    QByteArray back;
    // Reserving the full size keeps regrowth out of the timed read.
    back.reserve(data.size());
    std::vector<char> buf(65535);
    for (;;) {
        unsigned got = 0;
        const int rc = blob->getSegment(&st, 65535, buf.data(), &got);
        // RESULT_SEGMENT signals a partial segment with more to follow, and it is appended like a
        // full one. Any other code, including the end of the blob, stops the loop.
        if (rc != IStatus::RESULT_OK && rc != IStatus::RESULT_SEGMENT)
            break;
        back.append(buf.data(), got);
    }
    blob->close(&st);
    const double readMs = t.nsecsElapsed() / 1e6;
    // The rollback leaves no blob behind. The note in main about later rounds reusing released
    // pages depends on this.
    tra->rollback(&st);
    // The comparison comes after both timings, so verification counts in neither figure.
    if (back != data)
        throw db::Error(QStringLiteral("bare blob read back differs"));
    return {writeMs, readMs};
}

std::pair<double, double> layerBlob(db::Attachment &att, const QByteArray &data)
{
    db::Transaction tra(att);
    QElapsedTimer t;
    t.start();
    // The layer's whole-array write and read are timed the same way as the bare side's segment
    // loops.
    const db::BlobId id = tra.writeBlob(data);
    const double writeMs = t.nsecsElapsed() / 1e6;
    t.restart();
    const QByteArray back = tra.readBlob(id);
    const double readMs = t.nsecsElapsed() / 1e6;
    if (back != data)
        throw db::Error(QStringLiteral("layer blob read back differs"));
    return {writeMs, readMs};
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s [host:]path [rows=1000000] [blobMB=100]\n", argv[0]);
        return 2;
    }
    QString database = QString::fromLocal8Bit(argv[1]);
    if (!database.contains(QLatin1Char(':')))
        database.prepend(QStringLiteral("127.0.0.1:"));
    const qint64 rows = argc > 2 ? QByteArray(argv[2]).toLongLong() : 1000000;
    const int blobMb = argc > 3 ? QByteArray(argv[3]).toInt() : 100;

    try {
        db::ConnectionParams p;
        p.database = database;
        p.user = QStringLiteral("SYSDBA");
        p.password = localSysdbaPassword();
        db::Attachment att;
        att.connect(p);
        // raw() gives the bare side the layer attachment's own IAttachment, so both sides share
        // one connection.
        IAttachment *raw = att.raw();
        const QString sql = QString::fromLatin1(kRowsSql).arg(rows);

        // Warm the server's page cache, then alternate runs so neither side is favoured.
        qint64 sink = 0;
        // The warm-up's sum goes to sink and is never compared.
        bareFetch(raw, sql.toUtf8(), sink);
        // Starting the bests at 1e18 ms means the first timed run always replaces them.
        double bareBest = 1e18, layerBest = 1e18;
        qint64 bareRows = 0, layerRows = 0, bareSum = 0, layerSum = 0;
        auto runBare = [&] {
            QElapsedTimer t;
            t.start();
            // The sums are reset each run, so the comparison after the loop uses each side's last
            // run.
            bareSum = 0;
            bareRows = bareFetch(raw, sql.toUtf8(), bareSum);
            bareBest = std::min(bareBest, t.nsecsElapsed() / 1e6);
        };
        auto runLayer = [&] {
            QElapsedTimer t;
            t.start();
            layerSum = 0;
            layerRows = layerFetch(att, sql, layerSum);
            layerBest = std::min(layerBest, t.nsecsElapsed() / 1e6);
        };
        for (int round = 0; round < 4; ++round) {
            if (round % 2 == 0) {
                runBare();
                runLayer();
            } else {
                runLayer();
                runBare();
            }
        }
        std::printf("fetch %lld time-entry rows (12 columns, best of 4, order alternating)\n", bareRows);
        // Rows per second from milliseconds: 1000000 rows in 2000 ms gives 500000 rows/s.
        std::printf("  bare OO API   %9.1f ms  (%8.0f rows/s)\n", bareBest, bareRows / bareBest * 1000);
        std::printf("  client layer  %9.1f ms  (%8.0f rows/s)\n", layerBest, layerRows / layerBest * 1000);
        // Below 1 the layer is faster. The target lets it take up to 20% longer.
        std::printf("  ratio layer/bare = %.3f   (target <= 1.2)\n", layerBest / bareBest);
        if (bareRows != layerRows || bareSum != layerSum)
            std::printf("  WARNING: the two reads differ (rows %lld vs %lld, checksums %lld vs %lld)\n", bareRows,
                        layerRows, bareSum, layerSum);
        else
            std::printf("  checksums equal (%lld)\n", bareSum);

        // The buffer is filled once and the same bytes are written in every round, so each
        // read-back has one known expected content.
        QByteArray data(qsizetype(blobMb) * 1024 * 1024, Qt::Uninitialized);
        for (qsizetype i = 0; i < data.size(); ++i)
            data[i] = char((i * 2654435761u) >> 13);
        // The very first blob of a run lands on fresh pages at the end of the file; later ones reuse
        // the pages the previous round released, which costs the server more. One unmeasured round
        // puts both sides on the same footing; the order then alternates.
        bareBlob(raw, data);
        // Keeps the smaller write time and the smaller read time separately, so the best write and
        // the best read may come from different rounds.
        auto keepBest = [](std::pair<double, double> &best, std::pair<double, double> run) {
            best = {std::min(best.first, run.first), std::min(best.second, run.second)};
        };
        std::pair<double, double> bare{1e18, 1e18}, layer{1e18, 1e18};
        for (int round = 0; round < 4; ++round) {
            if (round % 2 == 0) {
                keepBest(bare, bareBlob(raw, data));
                keepBest(layer, layerBlob(att, data));
            } else {
                keepBest(layer, layerBlob(att, data));
                keepBest(bare, bareBlob(raw, data));
            }
        }
        const auto [bw, br] = bare;
        const auto [lw, lr] = layer;
        const double mb = blobMb;
        std::printf("blob of %d MB (best of 4, order alternating)\n", blobMb);
        // With the same megabytes on both sides, the throughput ratio is the inverse of the time
        // ratio, bw / lw. A bare write of 400 ms against a layer write of 450 ms gives 0.889, and
        // 100 MB in 500 ms prints as 200 MB/s.
        std::printf("  write: bare %7.1f MB/s, layer %7.1f MB/s, throughput ratio layer/bare = %.3f (target >= 0.8)\n",
                    mb / bw * 1000, mb / lw * 1000, bw / lw);
        std::printf("  read:  bare %7.1f MB/s, layer %7.1f MB/s, throughput ratio layer/bare = %.3f (target >= 0.8)\n",
                    mb / br * 1000, mb / lr * 1000, br / lr);
        att.disconnect();
    } catch (const db::Error &e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        // Only db::Error is caught here, and it ends the program with code 1.
        return 1;
    }
    return 0;
}
