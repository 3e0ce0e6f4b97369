// The document store's transfers against the bare blob calls of the client layer, in the same run:
//  1. storing a file: the document manager's path (a new DocManage row with the file streamed
//     through the transfer gate that keeps the windows painting, posted, read back) vs. a bare
//     blob written from the file and one INSERT;
//  2. restoring it: the path of "Save As" (its own transaction, the progress window, a file
//     replaced only when complete) vs. a bare SELECT and blob read into a file.
// Prints throughputs, the ratio of the times, and how much the resident memory grew at its peak
// while the document manager's path ran (the file is never held whole).
// Usage: bench_documents [host:]path [megabytes=200] [rounds=3]
// Any database made by scripts/create-db with at least one client in profile 1 will do (--demo).

#include "benchtools.h"
#include "core/settings.h"
#include "documents/documentstore.h"
#include "documents/transfergate.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The file name every round stores under. removeStored deletes rows by this name, so the
// benchmark's rows are cleared without touching the client's other documents.
const QString benchName = QStringLiteral("bench-document.bin");

// Returns the SHA-1 of the file as hex text. If the file cannot be opened or read, it returns an
// empty array.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (!f.open(QIODevice::ReadOnly) || !hash.addData(&f))
        return {};
    return hash.result().toHex();
}

// Writes size bytes of pseudo-random data in 1 MiB chunks. The fixed seed makes every run produce
// the same content. A size that is not a multiple of 1 MiB gets a shorter last write.
void makeFile(const QString &path, qint64 size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw AppError(QStringLiteral("cannot write ") + path);
    QRandomGenerator gen(42);
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (qint64 done = 0; done < size; done += chunk.size()) {
        // fillRange counts 32-bit words, so a 1 MiB chunk takes 262144 of them.
        gen.fillRange(reinterpret_cast<quint32 *>(chunk.data()), chunk.size() / 4);
        f.write(chunk.constData(), std::min<qint64>(chunk.size(), size - done));
    }
}

// Deletes this client's benchmark document in profile 1 in its own committed transaction. It runs
// before the first round so a leftover row is not duplicated, and after each store and restore so
// the next round inserts afresh.
void removeStored(db::Attachment &att, const QVariant &client)
{
    db::Transaction tra(att);
    db::Statement st(tra, QStringLiteral("DELETE FROM DOCMANAGE WHERE PROF_NUM = 1 AND AUTOCLIENTNO = :C AND "
                                         "FILENAME = :F"));
    st.bind(QStringLiteral("C"), client);
    st.bind(QStringLiteral("F"), benchName);
    st.execute();
    tra.commit();
}

// Elapsed time in seconds, from the timer's nanoseconds.
double seconds(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform lets the QApplication start without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_documents [host:]path [megabytes=200] [rounds=3]\n");
        return 2;
    }
    // atoi gives 0 for text that is not a number, and max raises that to 1. The product is taken
    // in qint64, so 200 gives 209715200 bytes.
    const qint64 size = (argc > 2 ? std::max(1, atoi(argv[2])) : 200) * qint64(1024 * 1024);
    const int rounds = argc > 3 ? std::max(1, atoi(argv[3])) : 3;
    QTemporaryDir dir;
    // Settings are written to a file inside the temporary directory, which is removed when main
    // returns.
    Settings::useFile(dir.filePath(QStringLiteral("settings.ini")));
    const db::ConnectionParams params = bench::params(QString::fromLocal8Bit(argv[1]));
    try {
        TDataAcc dm;
        dm.DocketDB().connect(params);
        dm.ConnectQueries();
        // After ConnectQueries the Client dataset must have a current row. Its AUTOCLIENTNO is the
        // client every stored row belongs to.
        if (!dm.Client.hasCurrentRow())
            throw AppError(QStringLiteral("the database has no client in profile 1"));
        const QVariant client = dm.Client.value(QStringLiteral("AUTOCLIENTNO"));
        // A second attachment, used by the bare side and by the cleanups, apart from the document
        // manager's connection.
        db::Attachment att;
        att.connect(params);
        removeStored(att, client);

        const QString source = dir.filePath(QStringLiteral("source.bin"));
        makeFile(source, size);
        const QByteArray sourceHash = fileHash(source);
        const QString restored = dir.filePath(QStringLiteral("restored.bin"));
        TDocumentStore store(dm, nullptr);
        std::printf("%lld MB file, client %s, %d rounds, medians\n", (long long)(size >> 20),
                    qPrintable(client.toString()), rounds);

        std::vector<double> oursStore, bareStore, oursRestore, bareRestore;
        // Largest growth of resident memory over all rounds, in kilobytes.
        long peakGrowth = 0;
        bool identical = true;
        auto ours = [&] {
            // The peak is reset before the baseline is read, so peakResidentKb() minus before is
            // what this round alone added.
            bench::resetPeak();
            const long before = bench::residentKb();
            QElapsedTimer t;
            t.start();
            {
                // The gate lives in its own scope, so its destruction falls inside the measured
                // store time.
                TTransferGate gate;
                store.prepare(source, benchName, QStringLiteral("benchmark"), &gate);
                if (store.post(&gate) != TDocumentStore::Outcome::Stored)
                    throw AppError(QStringLiteral("the document manager's post failed"));
            }
            oursStore.push_back(seconds(t));
            // The restore below starts only once DocManage is positioned on the row just posted.
            if (!dm.DocManage.locate(QStringLiteral("FILENAME"), benchName))
                throw AppError(QStringLiteral("the stored document is not listed"));
            t.restart();
            store.restoreTo(restored);
            oursRestore.push_back(seconds(t));
            peakGrowth = std::max(peakGrowth, bench::peakResidentKb() - before);
            identical = identical && fileHash(restored) == sourceHash;
            QFile::remove(restored);
            removeStored(att, client);
            // The refresh keeps the next round's locate from finding the deleted row.
            dm.DocManage.refresh();
        };
        auto bare = [&] {
            QElapsedTimer t;
            t.start();
            {
                // NoWait makes a lock conflict fail at once instead of stalling inside the timing.
                db::Transaction tra(att, db::Isolation::ReadCommitted, db::LockWait::NoWait);
                QFile f(source);
                f.open(QIODevice::ReadOnly);
                const db::BlobId id = tra.writeBlob(f, f.size());
                db::Statement st(tra, QStringLiteral("INSERT INTO DOCMANAGE (PROF_NUM, AUTOCLIENTNO, FILENAME, "
                                                     "DESC_SHORT, DOCUMENT) VALUES (1, :C, :F, 'benchmark', :D)"));
                st.bind(QStringLiteral("C"), client);
                st.bind(QStringLiteral("F"), benchName);
                st.bindBlob(QStringLiteral("D"), id);
                st.execute();
                tra.commit();
            }
            bareStore.push_back(seconds(t));
            t.restart();
            {
                db::Transaction tra(att, db::Isolation::Snapshot, db::LockWait::Wait, true);
                db::Statement st(tra, QStringLiteral("SELECT DOCUMENT FROM DOCMANAGE WHERE PROF_NUM = 1 AND "
                                                     "AUTOCLIENTNO = :C AND FILENAME = :F"));
                st.bind(QStringLiteral("C"), client);
                st.bind(QStringLiteral("F"), benchName);
                st.open();
                st.fetch();
                QFile out(restored);
                out.open(QIODevice::WriteOnly);
                // The blob is streamed into the open file. Closing it before the hash is taken
                // means all written data is on disk.
                tra.readBlobTo(st.blobId(0), out);
                out.close();
                st.close();
                tra.commit();
            }
            bareRestore.push_back(seconds(t));
            identical = identical && fileHash(restored) == sourceHash;
            QFile::remove(restored);
            removeStored(att, client);
        };
        // The side that goes first changes each round: in round 0 ours runs before bare, and in
        // round 1 bare runs before ours.
        for (int r = 0; r < rounds; ++r) {
            if (r % 2 == 0) {
                ours();
                bare();
            } else {
                bare();
                ours();
            }
        }
        const double mb = double(size) / (1024.0 * 1024.0);
        auto line = [mb](const char *what, double oursS, double bareS) {
            // With equal sizes the ratio reduces to bareS / oursS. For example, ours at 4 s and
            // bare at 3.5 s gives 0.875, which passes the 0.8 bar.
            const double ratio = (mb / oursS) / (mb / bareS);
            std::printf("%-10s ours %7.1f MB/s (%6.2f s)   bare %7.1f MB/s (%6.2f s)   throughput ratio %4.2f "
                        "(at least 0.8) %s\n",
                        what, mb / oursS, oursS, mb / bareS, bareS, ratio, ratio >= 0.8 ? "ok" : "UNDER");
        };
        line("store", bench::median(oursStore), bench::median(bareStore));
        line("restore", bench::median(oursRestore), bench::median(bareRestore));
        std::printf("peak resident growth during the document manager's store and restore: %.1f MB (under 32) %s\n",
                    double(peakGrowth) / 1024.0, peakGrowth < 32 * 1024 ? "ok" : "OVER");
        std::printf("restored files identical to the source: %s\n", identical ? "yes" : "NO");
        dm.DisconnectAll();
        // Only a mismatch of the restored files changes the exit code. The UNDER and OVER marks
        // are printed but do not affect it.
        return identical ? 0 : 1;
    } catch (const db::Error &e) {
        std::fprintf(stderr, "database error: %s\n", qPrintable(e.text()));
    } catch (const AppError &e) {
        std::fprintf(stderr, "error: %s\n", qPrintable(e.message()));
    }
    // Reached only after one of the caught errors.
    return 1;
}
