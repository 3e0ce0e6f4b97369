/*
 * Wraps the Firebird client library's interfaces for the program: an Attachment opens and closes a
 * connection, a Transaction started on it commits, rolls back and moves blobs in segments, and a
 * Statement prepared in a transaction binds parameters into one input message buffer, runs or
 * opens a cursor and decodes the output buffer into QVariants. Server calls of a connection pass a
 * detail::Status made with its call watch, so their duration is watched. Failures go through
 * Attachment::raise. Named :parameters are rewritten to positional markers before preparing, and
 * encodeValue and decodeValue convert between QVariants and the message layout using each column's
 * type, scale and length.
 */
#include "fbclient.h"
#include "fbapi.h"

#include <QBuffer>
#include <QDateTime>
#include <QElapsedTimer>
#include <QIODevice>
#include <QRegularExpression>
#include <ibase.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

using namespace Firebird;

namespace db {
namespace {

// Buffer size for each blob segment read or written; 65535 is the largest length a 16-bit segment
// count holds.
constexpr unsigned blobSegment = 65535;
// Firebird dates count days from 1858-11-17; times count 1/10000 s from midnight.
constexpr qint64 fbEpochJulianDay = 2400001;

// The low bit of a type code marks a nullable column; clearing it leaves the base type that the
// SQL_* constants name.
int sqlType(IMessageMetadata *meta, detail::Status &st, unsigned i) { return int(meta->getType(&st, i) & ~1u); }

QDate decodeDate(ISC_DATE d) { return QDate::fromJulianDay(qint64(d) + fbEpochJulianDay); }
ISC_DATE encodeDate(const QDate &d) { return ISC_DATE(d.toJulianDay() - fbEpochJulianDay); }
// Times count 1/10000 s, so dividing by 10 gives milliseconds and multiplying by 10 goes back;
// tenths of a millisecond are dropped on reading.
QTime decodeTime(ISC_TIME t) { return QTime::fromMSecsSinceStartOfDay(int(t / 10)); }
ISC_TIME encodeTime(const QTime &t) { return ISC_TIME(t.msecsSinceStartOfDay()) * 10; }

QString noAnswerText(int seconds)
{
    return (seconds == 1 ? QStringLiteral("The database server did not answer within 1 second.")
                         : QStringLiteral("The database server did not answer within %1 seconds.").arg(seconds)) +
           QStringLiteral(" The network or the server may be down; connect again once it is back.");
}

// Accepts a letter followed by up to 62 letters, digits, '_' or '$', 63 characters in all, so the
// name put between double quotes in generatorValue holds no quote or other character of its own.
bool isValidIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    return re.match(name).hasMatch();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Named parameters

NamedSql translateNamedParameters(const QString &sql)
{
    // Scans the text once, copying it to out.sql and stepping over string literals, quoted names
    // and both kinds of comment, so a colon or question mark inside them is left alone. Each :name
    // becomes ? and adds its upper-cased name to positions; each bare ? adds an empty name.
    // Example: "WHERE a = :id OR b = ?" gives "WHERE a = ? OR b = ?" with positions ["ID", ""].
    NamedSql out;
    out.sql.reserve(sql.size());
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        // An unterminated literal is copied through to the end of the text.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Literal or quoted name: copy through to the closing quote (a doubled quote escapes).
            out.sql += c;
            for (++i; i < n; ++i) {
                out.sql += sql[i];
                if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c) {
                        out.sql += sql[++i];
                        continue;
                    }
                    break;
                }
            }
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            // A line comment is copied up to and including its newline; i then rests on the
            // newline and the loop steps past it.
            while (i < n && sql[i] != QLatin1Char('\n'))
                out.sql += sql[i++];
            if (i < n)
                out.sql += sql[i];
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            // An unclosed block comment runs to the end of the text; i is set one short because
            // the loop adds one.
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            out.sql += sql.mid(i, stop - i);
            i = stop - 1;
        } else if (c == QLatin1Char(':') && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_'))) {
            qsizetype j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_') || sql[j] == QLatin1Char('$')))
                ++j;
            out.positions << sql.mid(i + 1, j - i - 1).toUpper();
            out.sql += QLatin1Char('?');
            // One short of the first character after the name, since the loop adds one.
            i = j - 1;
        } else if (c == QLatin1Char('?')) {
            out.positions << QString();
            out.sql += c;
        } else {
            out.sql += c;
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Attachment

Attachment::Attachment() : m_watch(std::make_unique<detail::CallWatch>()) {}

// On success detach releases the interface; when it fails the reference is released here, so
// either way nothing is left held.
Attachment::~Attachment()
{
    if (m_att) {
        detail::Status st(m_watch.get());
        m_att->detach(&st);
        if (st.failed())
            m_att->release();
        m_att = nullptr;
    }
}

int Attachment::callTimeLimit() const
{
    // The watch keeps milliseconds; this reports whole seconds, truncated, so 1500 ms reads as 1.
    return m_watch->limit() / 1000;
}

// Saves the limit in milliseconds and sets the new one for the guard's lifetime; the destructor
// puts the saved value back, so nested guards unwind in reverse order.
CallTimeLimit::CallTimeLimit(Attachment &att, int seconds) : m_att(att), m_previous(att.callWatch()->limit())
{
    att.callWatch()->setLimit(seconds * 1000);
}

CallTimeLimit::~CallTimeLimit()
{
    m_att.callWatch()->setLimit(m_previous);
}

// Makes no call of its own: callers use it once the interface has been released, and clearing the
// watch lets the watchdog drop its reference too.
void Attachment::dropHandle()
{
    m_att = nullptr;
    m_watch->watch(nullptr);
}

// The translator sees the error first and may throw something of its own; if it returns, the error
// is thrown as it was.
void Attachment::raise(Error error) const
{
    if (m_translator)
        m_translator(error);
    throw error;
}

void Attachment::connect(const ConnectionParams &params)
{
    if (m_att)
        throw Error(QStringLiteral("Already connected"));
    // A status without a watch: there is no connection yet for the watchdog to abort, so the wait
    // ends only by the connect timeout when one is set.
    detail::Status st;
    IXpbBuilder *dpb = detail::util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    const QByteArray user = params.user.toUtf8(), password = params.password.toUtf8(),
                     role = params.role.trimmed().toUtf8(), charset = params.charset.toUtf8(),
                     database = params.database.toUtf8();
    if (!user.isEmpty())
        dpb->insertString(&st, isc_dpb_user_name, user.constData());
    if (!password.isEmpty())
        dpb->insertString(&st, isc_dpb_password, password.constData());
    // Only the role is trimmed; a role of spaces is left out of the block.
    if (!role.isEmpty())
        dpb->insertString(&st, isc_dpb_sql_role_name, role.constData());
    if (!charset.isEmpty())
        dpb->insertString(&st, isc_dpb_lc_ctype, charset.constData());
    dpb->insertInt(&st, isc_dpb_sql_dialect, params.dialect);
    if (params.connectTimeout > 0)
        dpb->insertInt(&st, isc_dpb_connect_timeout, params.connectTimeout);
    if (params.deadPeerInterval > 0)
        dpb->insertInt(&st, isc_dpb_dummy_packet_interval, params.deadPeerInterval);
    if (st.failed()) {
        dpb->dispose();
        raise(st.error());
    }
    QElapsedTimer waited;
    // Measures the attach call so a rejection can be told apart from a time-out below.
    waited.start();
    IAttachment *att = detail::provider()->attachDatabase(&st, database.constData(), dpb->getBufferLength(&st),
                                                          dpb->getBuffer(&st));
    dpb->dispose();
    if (st.failed()) {
        // The rejection counts as no answer only when at least nine tenths of the connect timeout
        // has passed: with 10 s that is 10 × 900 = 9000 ms; a quicker rejection keeps the
        // library's message. The error codes are kept either way.
        Error error = st.error();
        // The client library says "connection rejected by remote interface" when the server did
        // not answer in time, which sends the user looking for a refusal that never happened.
        if (params.connectTimeout > 0 && error.hasCode(isc_connect_reject) &&
            waited.elapsed() >= params.connectTimeout * 900)
            error = Error(noAnswerText(params.connectTimeout), error.codes());
        raise(std::move(error));
    }
    // State is stored only after success. The limit is set before the connection is handed to the
    // watch, so the watchdog's first look at it already sees the new limit.
    m_att = att;
    m_params = params;
    m_watch->setLimit(params.callTimeLimit * 1000);
    m_watch->watch(att);
}

void Attachment::disconnect()
{
    // Calling it while not connected does nothing.
    if (!m_att)
        return;
    detail::Status st(m_watch.get());
    m_att->detach(&st);
    // On failure the handle is kept and the error raised, so the attachment still counts as
    // connected.
    if (st.failed())
        raise(st.error());
    dropHandle(); // detach released the interface
}

void Attachment::dropDatabase()
{
    if (!m_att)
        return;
    detail::Status st(m_watch.get());
    m_att->dropDatabase(&st);
    if (st.failed())
        raise(st.error());
    dropHandle(); // dropping released the interface
}

// Gives the connection up without calling the server: the reference is released and the handle
// dropped, so a later connect() is accepted.
void Attachment::forceDisconnected()
{
    if (m_att) {
        m_att->release();
        dropHandle();
    }
}

// ---------------------------------------------------------------------------------------------
// Transaction

Transaction::Transaction(Attachment &att, Isolation iso, LockWait wait, bool readOnly) : m_attachment(att)
{
    if (!att.m_att)
        throw Error(QStringLiteral("Not connected to a database"));
    // Builds the transaction parameter block from the isolation, lock wait and access mode, then
    // starts the transaction on the attachment.
    detail::Status st(att.callWatch());
    IXpbBuilder *tpb = detail::util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
    tpb->insertTag(&st, readOnly ? isc_tpb_read : isc_tpb_write);
    // Snapshot maps to concurrency; anything else to read committed with record versions, where a
    // reader takes the latest committed version rather than waiting on another writer's
    // uncommitted one.
    if (iso == Isolation::Snapshot) {
        tpb->insertTag(&st, isc_tpb_concurrency);
    } else {
        tpb->insertTag(&st, isc_tpb_read_committed);
        tpb->insertTag(&st, isc_tpb_rec_version);
    }
    // With a 20 s call limit the lock timeout is 10 s; a 1 s limit gives max(1, 0) = 1 s. Without
    // a call limit the wait has no timeout.
    if (wait == LockWait::Wait) {
        tpb->insertTag(&st, isc_tpb_wait);
        // A wait for another user's row ends before the call time limit would give the connection
        // up: the statement fails with the lock conflict and the connection stays.
        if (const int limit = att.callTimeLimit(); limit > 0)
            tpb->insertInt(&st, isc_tpb_lock_timeout, std::max(1, limit / 2));
    } else {
        tpb->insertTag(&st, isc_tpb_nowait);
    }
    m_tra = att.m_att->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
    tpb->dispose();
    // The block is disposed before the check, so it is freed on both outcomes.
    if (st.failed())
        att.raise(st.error());
}

Transaction::~Transaction()
{
    // A transaction not committed or rolled back is rolled back here; a failed rollback only
    // releases the reference, since a destructor must not throw.
    if (m_tra) {
        detail::Status st(m_attachment.callWatch());
        m_tra->rollback(&st);
        if (st.failed())
            m_tra->release();
        m_tra = nullptr;
    }
}

void Transaction::commit()
{
    if (!m_tra)
        return;
    detail::Status st(m_attachment.callWatch());
    m_tra->commit(&st);
    if (st.failed())
        m_attachment.raise(st.error());
    // Cleared only after success, so after a failed commit the destructor still rolls back.
    m_tra = nullptr;
}

void Transaction::rollback()
{
    if (!m_tra)
        return;
    detail::Status st(m_attachment.callWatch());
    m_tra->rollback(&st);
    if (st.failed())
        m_attachment.raise(st.error());
    m_tra = nullptr;
}

// Runs the text once without preparing a statement, with no input or output message, in the
// connection's dialect.
void Transaction::executeImmediate(const QString &sql)
{
    detail::Status st(m_attachment.callWatch());
    const QByteArray text = sql.toUtf8();
    m_attachment.raw()->execute(&st, m_tra, unsigned(text.size()), text.constData(),
                                unsigned(m_attachment.params().dialect), nullptr, nullptr, nullptr, nullptr);
    if (st.failed())
        m_attachment.raise(st.error());
}

namespace {

// BlobId's halves map to the quad's high (signed) and low (unsigned) words; fromQuad reverses it.
ISC_QUAD toQuad(const BlobId &id)
{
    ISC_QUAD q;
    q.gds_quad_high = ISC_LONG(id.high);
    q.gds_quad_low = ISC_ULONG(id.low);
    return q;
}

BlobId fromQuad(const ISC_QUAD &q) { return {quint32(q.gds_quad_high), q.gds_quad_low}; }

qint64 blobLength(IBlob *blob, detail::Status &st)
{
    // Asks the server for the blob's total length. The reply starts with the item tag, then a
    // two-byte little-endian length, then the value in that many bytes.
    const unsigned char items[] = {isc_info_blob_total_length};
    unsigned char buffer[32] = {};
    blob->getInfo(&st, sizeof items, items, sizeof buffer, buffer);
    if (st.failed() || buffer[0] != isc_info_blob_total_length)
        return -1;
    // The result is -1 when the call fails or the first byte is not the requested tag; callers
    // pass it on as an unknown total.
    const int len = isc_vax_integer(reinterpret_cast<const ISC_SCHAR *>(buffer + 1), 2);
    return isc_portable_integer(buffer + 3, short(len));
}

// Ends a blob handle on every way out of a transfer: a blob being read is closed, one being
// written and not finished is cancelled (the server drops it). finish() closes a written blob and
// reports its failure.
class OpenBlob {
public:
    enum Ending { Close, Cancel };
    OpenBlob(IBlob *blob, Ending ending, Attachment &att) : m_blob(blob), m_ending(ending), m_att(att) {}
    ~OpenBlob()
    {
        if (!m_blob)
            return;
        detail::Status st(m_att.callWatch());
        if (m_ending == Close)
            m_blob->close(&st);
        else
            m_blob->cancel(&st);
        // Closing and cancelling release the interface when they succeed.
        if (st.failed())
            m_blob->release();
    }
    OpenBlob(const OpenBlob &) = delete;
    OpenBlob &operator=(const OpenBlob &) = delete;

    // Used only on the success path of a write: a closed blob keeps the id the server gave it.
    void finish()
    {
        detail::Status st(m_att.callWatch());
        // The handle is taken out first so the destructor does nothing afterwards; on a failed
        // close the reference is released here before raising.
        IBlob *blob = std::exchange(m_blob, nullptr);
        blob->close(&st);
        if (st.failed()) {
            Error e = st.error();
            blob->release();
            m_att.raise(std::move(e));
        }
    }

private:
    IBlob *m_blob;
    Ending m_ending;
    Attachment &m_att;
};

} // namespace

void Transaction::readBlobTo(const BlobId &id, QIODevice &target, const ProgressFn &progress)
{
    // Opens the blob in this transaction and copies segments to target until the server reports no
    // more data. RESULT_SEGMENT means a segment longer than the buffer came in part, and the rest
    // arrives on the next call.
    detail::Status st(m_attachment.callWatch());
    ISC_QUAD quad = toQuad(id);
    IBlob *blob = m_attachment.raw()->openBlob(&st, m_tra, &quad, 0, nullptr);
    if (st.failed())
        m_attachment.raise(st.error());
    // Closed however the loop ends: a progress callback may stop the transfer by throwing.
    OpenBlob guard(blob, OpenBlob::Close, m_attachment);
    // The length is asked for only when a progress callback needs it; clearing the status
    // afterwards means a failed query only leaves the total at -1.
    const qint64 total = progress ? blobLength(blob, st) : -1;
    st.clear();
    std::vector<char> buffer(blobSegment);
    qint64 done = 0;
    for (;;) {
        unsigned got = 0;
        // got holds the bytes actually placed in the buffer, which may be fewer than blobSegment.
        const int rc = blob->getSegment(&st, blobSegment, buffer.data(), &got);
        if (rc == IStatus::RESULT_NO_DATA)
            break;
        if (rc != IStatus::RESULT_OK && rc != IStatus::RESULT_SEGMENT)
            m_attachment.raise(st.error());
        // A short write raises an Error of its own; the guard still closes the blob.
        if (target.write(buffer.data(), got) != qint64(got))
            throw Error(QStringLiteral("Could not write: ") + target.errorString());
        done += got;
        if (progress)
            progress(done, total);
    }
}

QByteArray Transaction::readBlob(const BlobId &id, const ProgressFn &progress)
{
    // Collects the whole blob in memory through a QBuffer over data.
    QByteArray data;
    QBuffer target(&data);
    target.open(QIODevice::WriteOnly);
    readBlobTo(id, target, progress);
    return data;
}

QString Transaction::readTextBlob(const BlobId &id) { return QString::fromUtf8(readBlob(id)); }

namespace {

// Writes a blob from a pull function returning the next chunk (empty at the end).
template <typename Pull>
BlobId writeBlobFrom(Attachment &att, ITransaction *tra, qint64 total, const ProgressFn &progress, Pull pull)
{
    // createBlob fills quad with the new blob's id, which is returned only after the blob has been
    // closed.
    detail::Status st(att.callWatch());
    ISC_QUAD quad;
    IBlob *blob = att.raw()->createBlob(&st, tra, &quad, 0, nullptr);
    if (st.failed())
        att.raise(st.error());
    // A failing read or a progress callback that stops the transfer leaves no half blob behind.
    OpenBlob guard(blob, OpenBlob::Cancel, att);
    qint64 done = 0;
    for (;;) {
        // pull returns a pointer and a size; a size of zero or less ends the blob, and a throw
        // from pull or from progress leaves the guard to cancel it.
        const auto [data, size] = pull();
        if (size <= 0)
            break;
        blob->putSegment(&st, unsigned(size), data);
        if (st.failed())
            att.raise(st.error());
        done += size;
        if (progress)
            progress(done, total);
    }
    // Closing before returning the id; if the close fails the error is raised and no id escapes.
    guard.finish();
    return fromQuad(quad);
}

} // namespace

BlobId Transaction::writeBlob(const QByteArray &data, const ProgressFn &progress)
{
    // Hands the array out in slices of at most blobSegment bytes; once offset reaches the end the
    // size is 0 and ends the loop. 150000 bytes go as 65535, 65535, 18930, then 0. Empty data
    // makes an empty blob.
    qint64 offset = 0;
    return writeBlobFrom(m_attachment, m_tra, data.size(), progress, [&]() {
        const qint64 size = std::min<qint64>(blobSegment, data.size() - offset);
        const char *p = data.constData() + offset;
        offset += size;
        return std::pair<const char *, qint64>(p, size);
    });
}

BlobId Transaction::writeBlob(QIODevice &source, qint64 size, const ProgressFn &progress)
{
    // One buffer is reused for every read; a read of 0 bytes ends the blob, a negative one throws.
    // size only feeds the progress total.
    std::vector<char> buffer(blobSegment);
    return writeBlobFrom(m_attachment, m_tra, size, progress, [&]() {
        const qint64 got = source.read(buffer.data(), blobSegment);
        if (got < 0)
            throw Error(QStringLiteral("Could not read: ") + source.errorString());
        return std::pair<const char *, qint64>(buffer.data(), got);
    });
}

qint64 Transaction::generatorValue(const QString &generator, int increment)
{
    // The name is checked before it is put into the SQL text, since it cannot be passed as a
    // parameter.
    if (!isValidIdentifier(generator))
        throw Error(QStringLiteral("Invalid generator name: ") + generator);
    // GEN_ID adds increment to the generator and returns the new value; an increment of 0 reads
    // the current value.
    const QString sql = QStringLiteral("SELECT GEN_ID(\"%1\", %2) FROM RDB$DATABASE").arg(generator.toUpper()).arg(increment);
    return selectValue(*this, sql).toLongLong();
}

// ---------------------------------------------------------------------------------------------
// Statement

bool Column::isBlob() const { return type == SQL_BLOB; }

int Column::characters() const
{
    // Bytes per character of the character sets that use more than one.
    int width = 1;
    // length is in bytes; dividing by the widest character of the set gives characters: a UTF8
    // column of 40 bytes reports 10. Other sets count one byte per character.
    switch (charSet) {
    case 3: // UNICODE_FSS
        width = 3;
        break;
    case 4:  // UTF8
    case 68: // GB18030
        width = 4;
        break;
    case 5:  // SJIS_0208
    case 6:  // EUCJ_0208
    case 44: // KSC_5601
    case 56: // BIG_5
    case 57: // GB_2312
        width = 2;
        break;
    }
    return length / width;
}

Statement::Statement(Transaction &tra, const QString &sql, Params style) : m_tra(tra)
{
    QString text = sql;
    // m_paramOfPosition gets one entry per marker in order: the index of its name in m_paramNames,
    // or -1 for a bare ?. A repeated name shares one index, so ":a, ?, :a" gives names [A] and
    // positions [0, -1, 0].
    if (style == Params::Named) {
        NamedSql named = translateNamedParameters(sql);
        text = named.sql;
        for (const QString &name : named.positions) {
            if (name.isEmpty()) {
                m_paramOfPosition.push_back(-1);
                continue;
            }
            // Linear search keeps the names in first-seen order.
            qsizetype idx = m_paramNames.indexOf(name);
            if (idx < 0) {
                m_paramNames << name;
                idx = m_paramNames.size() - 1;
            }
            m_paramOfPosition.push_back(int(idx));
        }
    }
    Attachment &att = tra.attachment();
    detail::Status st(att.callWatch());
    const QByteArray utf8 = text.toUtf8();
    // The translated text is prepared, so the server only ever sees positional markers.
    m_stmt = att.raw()->prepare(&st, tra.raw(), unsigned(utf8.size()), utf8.constData(),
                                unsigned(att.params().dialect), IStatement::PREPARE_PREFETCH_METADATA);
    if (st.failed())
        att.raise(st.error());
    // A constructor that throws gets no destructor call, so the statement and any metadata already
    // obtained are released here before rethrowing.
    try {
        prepareInput();
        prepareOutput();
    } catch (...) {
        m_stmt->release();
        m_stmt = nullptr;
        if (m_inMeta)
            m_inMeta->release();
        if (m_outMeta)
            m_outMeta->release();
        throw;
    }
}

Statement::~Statement()
{
    // The cursor is closed before the statement is freed.
    close();
    if (m_inMeta)
        m_inMeta->release();
    if (m_outMeta)
        m_outMeta->release();
    if (m_stmt) {
        detail::Status st(m_tra.attachment().callWatch());
        m_stmt->free(&st);
        if (st.failed())
            m_stmt->release();
    }
}

void Statement::prepareInput()
{
    detail::Status st;
    // Records, for each input parameter, where its value and null flag sit in one buffer laid out
    // by the library, with the type, length and scale that encodeValue needs.
    m_inMeta = m_stmt->getInputMetadata(&st);
    if (st.failed())
        m_tra.attachment().raise(st.error());
    const unsigned count = m_inMeta->getCount(&st);
    m_inBuf.assign(m_inMeta->getMessageLength(&st), 0);
    // Every parameter starts NULL, so one never bound is sent as NULL.
    for (unsigned i = 0; i < count; ++i) {
        m_inOffsets.push_back(m_inMeta->getOffset(&st, i));
        m_inNullOffsets.push_back(m_inMeta->getNullOffset(&st, i));
        m_inTypes.push_back(unsigned(sqlType(m_inMeta, st, i)));
        m_inLengths.push_back(m_inMeta->getLength(&st, i));
        m_inScales.push_back(m_inMeta->getScale(&st, i));
        *reinterpret_cast<short *>(&m_inBuf[m_inNullOffsets.back()]) = -1; // NULL until bound
    }
    if (st.failed())
        m_tra.attachment().raise(st.error());
    // Pads the map with -1 up to the parameter count, so a statement prepared without named style,
    // which built no map, has an entry for every marker.
    if (m_paramOfPosition.size() < count)
        m_paramOfPosition.resize(count, -1);
}

void Statement::prepareOutput()
{
    detail::Status st;
    m_outMeta = m_stmt->getOutputMetadata(&st);
    if (st.failed())
        m_tra.attachment().raise(st.error());
    const unsigned count = m_outMeta->getCount(&st);
    // Without output columns execute passes no output message.
    m_hasOutput = count > 0;
    m_outBuf.assign(m_outMeta->getMessageLength(&st), 0);
    for (unsigned i = 0; i < count; ++i) {
        Column c;
        c.name = QString::fromUtf8(m_outMeta->getAlias(&st, i));
        c.relation = QString::fromUtf8(m_outMeta->getRelation(&st, i));
        c.field = QString::fromUtf8(m_outMeta->getField(&st, i));
        c.type = sqlType(m_outMeta, st, i);
        c.subType = m_outMeta->getSubType(&st, i);
        c.scale = m_outMeta->getScale(&st, i);
        c.length = int(m_outMeta->getLength(&st, i));
        c.charSet = int(m_outMeta->getCharSet(&st, i));
        c.nullable = m_outMeta->isNullable(&st, i);
        m_columns.push_back(c);
        m_outOffsets.push_back(m_outMeta->getOffset(&st, i));
        m_outNullOffsets.push_back(m_outMeta->getNullOffset(&st, i));
    }
    if (st.failed())
        m_tra.attachment().raise(st.error());
}

void Statement::bind(const QString &name, const QVariant &value)
{
    // Names are compared upper-cased, as translateNamedParameters stored them; every position that
    // uses the name is written with the same value.
    const qsizetype idx = m_paramNames.indexOf(name.toUpper());
    if (idx < 0)
        throw Error(QStringLiteral("Unknown parameter: ") + name);
    for (size_t pos = 0; pos < m_paramOfPosition.size(); ++pos)
        if (m_paramOfPosition[pos] == idx)
            writeParam(int(pos), value);
}

void Statement::bind(int index, const QVariant &value)
{
    // A zero-based index into the markers in the order they appear.
    if (index < 0 || size_t(index) >= m_inTypes.size())
        throw Error(QStringLiteral("Parameter index out of range: %1").arg(index));
    writeParam(index, value);
}

void Statement::bindBlob(const QString &name, const BlobId &id)
{
    bind(name, QVariant::fromValue(id));
}

NumericFit exactNumericFit(int sqlType, int fbScale, const QVariant &v, qint64 *unitsOut)
{
    // Firebird keeps scale as a negative exponent: NUMERIC(9,2) has fbScale -2, so the Decimal
    // scale is 2 and 12.345 becomes 1235 units after half-away rounding.
    const int scale = -fbScale;
    Decimal d;
    bool ok = true;
    if (v.userType() == qMetaTypeId<Decimal>()) {
        d = v.value<Decimal>();
    } else {
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::Bool:
            d = Decimal(v.toLongLong(), 0);
            break;
        case QMetaType::ULongLong:
            // A value above the largest qint64 cannot be held in any storage type.
            if (v.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
                return NumericFit::OutOfRange;
            d = Decimal(qint64(v.toULongLong()), 0);
            break;
        case QMetaType::Double:
        case QMetaType::Float: {
            const double x = v.toDouble();
            if (std::isnan(x))
                return NumericFit::NotANumber;
            d = Decimal::fromDouble(x, scale, &ok);
            if (!ok)
                return NumericFit::OutOfRange;
            break;
        }
        // Every other type is read through its text form.
        default: {
            const QString text = v.toString();
            d = Decimal::fromString(text, &ok);
            if (!ok) {
                // Too many digits for 64 bits is a number all the same.
                static const QRegularExpression number(QStringLiteral("^\\s*[-+]?\\$?[0-9,]*\\.?[0-9]+\\s*$"));
                // "99999999999999999999" matches the pattern and is out of range; "abc" and
                // "1.2.3" do not and are not numbers.
                return number.match(text).hasMatch() ? NumericFit::OutOfRange : NumericFit::NotANumber;
            }
        }
        }
    }
    Decimal scaled;
    // Fails when raising the scale overflows, as 10^18 at scale 2 would.
    if (!d.rescaledTo(scale, &scaled))
        return NumericFit::OutOfRange;
    const qint64 units = scaled.units();
    // SMALLINT and INTEGER are checked against their 16- and 32-bit ranges; BIGINT already fits by
    // being a qint64.
    const bool fits = sqlType == SQL_SHORT ? units >= std::numeric_limits<ISC_SHORT>::min() &&
                                                 units <= std::numeric_limits<ISC_SHORT>::max()
                      : sqlType == SQL_LONG ? units >= std::numeric_limits<ISC_LONG>::min() &&
                                                  units <= std::numeric_limits<ISC_LONG>::max()
                                            : true;
    if (!fits)
        return NumericFit::OutOfRange;
    if (unitsOut)
        *unitsOut = units;
    return NumericFit::Fits;
}

QString exactNumericLimit(int sqlType, int fbScale, bool largest)
{
    // The bounds of the storage type shown at the column's scale: SMALLINT at fbScale -2 gives
    // -327.68 to 327.67.
    qint64 units = 0;
    switch (sqlType) {
    case SQL_SHORT:
        units = largest ? std::numeric_limits<ISC_SHORT>::max() : std::numeric_limits<ISC_SHORT>::min();
        break;
    case SQL_LONG:
        units = largest ? std::numeric_limits<ISC_LONG>::max() : std::numeric_limits<ISC_LONG>::min();
        break;
    default:
        units = largest ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
        break;
    }
    return Decimal(units, -fbScale).toString();
}

void encodeValue(const Column &column, const QVariant &value, unsigned char *data)
{
    // Writes value into data in the layout of column's type; failures throw Error with a short
    // reason, which writeParam prefixes with the parameter.
    const unsigned length = unsigned(column.length);
    auto fail = [](const QString &why) { throw Error(why); };
    bool ok = true;
    switch (column.type) {
    case SQL_TEXT: {
        const QByteArray bytes =
            value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
        if (unsigned(bytes.size()) > length)
            fail(QStringLiteral("text too long"));
        // CHAR is padded with spaces to its full byte length; byte arrays go as they are, anything
        // else as UTF-8.
        std::memcpy(data, bytes.constData(), bytes.size());
        std::memset(data + bytes.size(), ' ', length - bytes.size());
        break;
    }
    // A 16-bit byte count comes first, then the bytes.
    case SQL_VARYING: {
        const QByteArray bytes = value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
        if (unsigned(bytes.size()) > length)
            fail(QStringLiteral("text too long"));
        *reinterpret_cast<ISC_USHORT *>(data) = ISC_USHORT(bytes.size());
        std::memcpy(data + sizeof(ISC_USHORT), bytes.constData(), bytes.size());
        break;
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        qint64 units = 0;
        switch (exactNumericFit(column.type, column.scale, value, &units)) {
        // Not a number is reported by the generic "cannot convert" message at the end.
        case NumericFit::NotANumber:
            ok = false;
            break;
        // The message names both bounds at the column's scale, for example "1000 is out of range
        // (-327.68 to 327.67)".
        case NumericFit::OutOfRange:
            fail(QStringLiteral("%1 is out of range (%2 to %3)")
                     .arg(value.toString(), exactNumericLimit(column.type, column.scale, false),
                          exactNumericLimit(column.type, column.scale, true)));
            break;
        case NumericFit::Fits:
            break;
        }
        if (column.type == SQL_SHORT)
            *reinterpret_cast<ISC_SHORT *>(data) = ISC_SHORT(units);
        else if (column.type == SQL_LONG)
            *reinterpret_cast<ISC_LONG *>(data) = ISC_LONG(units);
        else
            *reinterpret_cast<ISC_INT64 *>(data) = units;
        break;
    }
    case SQL_FLOAT:
        *reinterpret_cast<float *>(data) = value.userType() == qMetaTypeId<Decimal>()
                                               ? float(value.value<Decimal>().toDouble()) : value.toFloat(&ok);
        break;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        *reinterpret_cast<double *>(data) = value.userType() == qMetaTypeId<Decimal>()
                                                ? value.value<Decimal>().toDouble() : value.toDouble(&ok);
        break;
    // Any value is taken by toBool, so this case never fails.
    case SQL_BOOLEAN:
        *reinterpret_cast<FB_BOOLEAN *>(data) = value.toBool() ? FB_TRUE : FB_FALSE;
        break;
    case SQL_TYPE_DATE: {
        // A date and time gives its date, and for TIME below its time; a date for a TIMESTAMP
        // starts at midnight.
        const QDate d = value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
        if (!d.isValid())
            fail(QStringLiteral("not a date"));
        *reinterpret_cast<ISC_DATE *>(data) = encodeDate(d);
        break;
    }
    case SQL_TYPE_TIME: {
        const QTime t = value.typeId() == QMetaType::QDateTime ? value.toDateTime().time() : value.toTime();
        if (!t.isValid())
            fail(QStringLiteral("not a time"));
        *reinterpret_cast<ISC_TIME *>(data) = encodeTime(t);
        break;
    }
    case SQL_TIMESTAMP: {
        QDateTime dt = value.typeId() == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
        if (!dt.isValid())
            fail(QStringLiteral("not a date and time"));
        auto *ts = reinterpret_cast<ISC_TIMESTAMP *>(data);
        ts->timestamp_date = encodeDate(dt.date());
        ts->timestamp_time = encodeTime(dt.time());
        break;
    }
    case SQL_BLOB:
        // Only a BlobId is accepted here; writeParam has already turned bytes or text into a new
        // blob.
        if (value.userType() != qMetaTypeId<BlobId>())
            fail(QStringLiteral("not a blob id"));
        *reinterpret_cast<ISC_QUAD *>(data) = toQuad(value.value<BlobId>());
        break;
    default:
        fail(QStringLiteral("unsupported type %1").arg(column.type));
    }
    if (!ok)
        fail(QStringLiteral("cannot convert \"%1\"").arg(value.toString()));
}

QVariant decodeValue(const Column &c, const unsigned char *data)
{
    switch (c.type) {
    case SQL_TEXT: {
        // CHAR values come padded to their byte length: trim the padding.
        qsizetype len = c.length;
        // OCTETS keep their full length, trailing spaces included, as raw bytes.
        if (c.subType == 1) // OCTETS
            return QByteArray(reinterpret_cast<const char *>(data), len);
        // Trailing spaces are dropped, so spaces the value itself ended with are lost too.
        while (len > 0 && data[len - 1] == ' ')
            --len;
        return QString::fromUtf8(reinterpret_cast<const char *>(data), len);
    }
    case SQL_VARYING: {
        // The first two bytes give the length in bytes of what follows.
        const auto len = *reinterpret_cast<const ISC_USHORT *>(data);
        const char *p = reinterpret_cast<const char *>(data + sizeof(ISC_USHORT));
        if (c.subType == 1)
            return QByteArray(p, len);
        return QString::fromUtf8(p, len);
    }
    case SQL_SHORT: {
        const qint64 v = *reinterpret_cast<const ISC_SHORT *>(data);
        // A nonzero scale gives a Decimal with the sign turned: 1234 at scale -2 is Decimal(1234,
        // 2), that is 12.34; scale 0 gives a plain int.
        return c.scale ? QVariant::fromValue(Decimal(v, -c.scale)) : QVariant(int(v));
    }
    case SQL_LONG: {
        const qint64 v = *reinterpret_cast<const ISC_LONG *>(data);
        return c.scale ? QVariant::fromValue(Decimal(v, -c.scale)) : QVariant(int(v));
    }
    case SQL_INT64: {
        const qint64 v = *reinterpret_cast<const ISC_INT64 *>(data);
        return c.scale ? QVariant::fromValue(Decimal(v, -c.scale)) : QVariant(v);
    }
    case SQL_FLOAT:
        // FLOAT is widened to double.
        return double(*reinterpret_cast<const float *>(data));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return *reinterpret_cast<const double *>(data);
    case SQL_BOOLEAN:
        return *reinterpret_cast<const FB_BOOLEAN *>(data) != FB_FALSE;
    case SQL_TYPE_DATE:
        return decodeDate(*reinterpret_cast<const ISC_DATE *>(data));
    case SQL_TYPE_TIME:
        return decodeTime(*reinterpret_cast<const ISC_TIME *>(data));
    case SQL_TIMESTAMP: {
        const auto *ts = reinterpret_cast<const ISC_TIMESTAMP *>(data);
        return QDateTime(decodeDate(ts->timestamp_date), decodeTime(ts->timestamp_time));
    }
    case SQL_BLOB:
        return QVariant::fromValue(fromQuad(*reinterpret_cast<const ISC_QUAD *>(data)));
    default:
        throw Error(QStringLiteral("Unsupported column type %1 in %2").arg(c.type).arg(c.name));
    }
}

void Statement::writeParam(int position, const QVariant &value)
{
    unsigned char *data = &m_inBuf[m_inOffsets[position]];
    short &nullFlag = *reinterpret_cast<short *>(&m_inBuf[m_inNullOffsets[position]]);
    // An invalid or null variant only sets the null flag; the bytes already in the buffer are
    // left.
    if (!value.isValid() || value.isNull()) {
        nullFlag = -1;
        return;
    }
    Column c;
    c.type = int(m_inTypes[position]);
    c.scale = m_inScales[position];
    c.length = int(m_inLengths[position]);
    QVariant v = value;
    // Bytes or text bound to a blob parameter are first written as a new blob in the statement's
    // transaction, and its id is bound.
    if (c.type == SQL_BLOB && value.userType() != qMetaTypeId<BlobId>())
        v = QVariant::fromValue(
            m_tra.writeBlob(value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8()));
    try {
        encodeValue(c, v, data);
    } catch (const Error &e) {
        // The parameter's name, or its one-based position for a bare ?.
        const QString name = m_paramOfPosition[position] >= 0 ? m_paramNames[m_paramOfPosition[position]]
                                                              : QString::number(position + 1);
        throw Error(QStringLiteral("Parameter %1: %2").arg(name, e.text()));
    }
    // Cleared only after encoding succeeds, so a failed bind leaves the null flag as it was.
    nullFlag = 0;
}

void Statement::execute()
{
    // Any open cursor is closed first.
    close();
    detail::Status st(m_tra.attachment().callWatch());
    // With output columns the single result row lands in m_outBuf.
    m_stmt->execute(&st, m_tra.raw(), m_inMeta, m_inBuf.data(), m_hasOutput ? m_outMeta : nullptr,
                    m_hasOutput ? m_outBuf.data() : nullptr);
    if (st.failed())
        m_tra.attachment().raise(st.error());
}

void Statement::open()
{
    close();
    detail::Status st(m_tra.attachment().callWatch());
    // Rows come into m_outBuf one at a time through fetch.
    m_cursor = m_stmt->openCursor(&st, m_tra.raw(), m_inMeta, m_inBuf.data(), m_outMeta, 0);
    if (st.failed())
        m_tra.attachment().raise(st.error());
}

bool Statement::fetch()
{
    if (!m_cursor)
        throw Error(QStringLiteral("The query is not open"));
    // One status serves every fetch of the statement and is made on the first one, rather than one
    // per row.
    if (!m_fetchStatus)
        m_fetchStatus = std::make_unique<detail::Status>(m_tra.attachment().callWatch());
    detail::Status &st = *m_fetchStatus;
    const int rc = m_cursor->fetchNext(&st, m_outBuf.data());
    if (rc == IStatus::RESULT_OK)
        return true;
    if (rc == IStatus::RESULT_NO_DATA)
        return false;
    // The error is taken out and the status cleared before raising, so the next fetch starts from
    // a clean status.
    Error error = st.error();
    st.clear();
    m_tra.attachment().raise(std::move(error));
}

void Statement::close()
{
    if (!m_cursor)
        return;
    detail::Status st(m_tra.attachment().callWatch());
    m_cursor->close(&st);
    // On failure only the reference is released; the cursor is forgotten either way.
    if (st.failed())
        m_cursor->release();
    m_cursor = nullptr;
}

qint64 Statement::affectedRows() const
{
    detail::Status st(m_tra.attachment().callWatch());
    const ISC_UINT64 n = m_stmt->getAffectedRecords(&st);
    if (st.failed())
        m_tra.attachment().raise(st.error());
    return qint64(n);
}

int Statement::columnIndex(const QString &name) const
{
    // The first column whose alias matches, ignoring case; -1 when none does.
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

bool Statement::isNull(int col) const
{
    // Reads the current row in m_outBuf: a nonzero flag means NULL.
    return *reinterpret_cast<const short *>(&m_outBuf[m_outNullOffsets[col]]) != 0;
}

BlobId Statement::blobId(int col) const
{
    // An empty id for a NULL value or a column that is not a blob.
    if (isNull(col) || !m_columns[col].isBlob())
        return {};
    return fromQuad(*reinterpret_cast<const ISC_QUAD *>(&m_outBuf[m_outOffsets[col]]));
}

QVariant Statement::value(const QString &name) const
{
    const int col = columnIndex(name);
    if (col < 0)
        throw Error(QStringLiteral("Unknown column: ") + name);
    return value(col);
}

QVariant Statement::value(int col) const
{
    if (col < 0 || size_t(col) >= m_columns.size())
        throw Error(QStringLiteral("Column index out of range: %1").arg(col));
    if (isNull(col))
        return {};
    const Column &c = m_columns[col];
    // A blob is read in full from the server: sub-type 1 as UTF-8 text, others as bytes.
    if (c.type == SQL_BLOB) {
        const BlobId id = blobId(col);
        if (c.subType == 1)
            return m_tra.readTextBlob(id);
        return m_tra.readBlob(id);
    }
    return decodeValue(c, &m_outBuf[m_outOffsets[col]]);
}

const unsigned char *Statement::data(int col) const
{
    // Points into the current row and is overwritten by the next fetch or execute; null for a NULL
    // value.
    return isNull(col) ? nullptr : &m_outBuf[m_outOffsets[col]];
}

QString Statement::plan() const
{
    detail::Status st(m_tra.attachment().callWatch());
    // false asks for the plan in its short form, not the detailed one.
    const char *text = m_stmt->getPlan(&st, false);
    if (st.failed())
        m_tra.attachment().raise(st.error());
    return QString::fromUtf8(text).trimmed();
}

QVariant selectValue(Transaction &tra, const QString &sql, const QVariantHash &params)
{
    // The statement lives only for this call; its destructor closes the cursor.
    Statement stmt(tra, sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        stmt.bind(it.key(), it.value());
    stmt.open();
    // No row gives an invalid QVariant; otherwise the first column of the first row.
    if (!stmt.fetch())
        return {};
    return stmt.value(0);
}

} // namespace db
