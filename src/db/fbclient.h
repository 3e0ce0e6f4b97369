#pragma once

// A thin RAII layer over the Firebird client library's object-oriented API.
// Values travel as QVariant: integers, db::Decimal for scaled numerics, QDate/QTime/QDateTime,
// QString for text (CHAR values right-trimmed; text blobs read whole), QByteArray for binary blobs.

#include "decimal.h"
#include "fberror.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace Firebird {
class IAttachment;
class ITransaction;
class IStatement;
class IResultSet;
class IMessageMetadata;
}

class QIODevice;

namespace db {

namespace detail {
class CallWatch;
class Status;
} // namespace detail

struct ConnectionParams {
    QString database;   // "host:path" (or a plain path for the embedded engine)
    QString user;
    QString password;
    QString role;       // empty: no role
    QString charset = QStringLiteral("UTF8");
    int dialect = 3;
    // Seconds to wait for a server to answer a new connection, instead of the client library's
    // three minutes (0: its default).
    int connectTimeout = 15;
    // Seconds of silence after which the server checks that the program is still there, so that
    // the rows it holds locked are freed when its network is gone (0: the server's setting).
    int deadPeerInterval = 60;
    // Seconds one call may wait for the server before the connection is given up as lost, so a
    // stalled network does not hold the program (and the rows it has locked) until the dead-peer
    // check or the system's time-outs end it (0: no limit). Each call counts on its own: a long
    // blob transfer is many short calls.
    int callTimeLimit = 20;
};

// Progress of a long blob transfer: bytes done so far and the total (-1 when unknown).
using ProgressFn = std::function<void(qint64 done, qint64 total)>;

// Identifies a stored blob; read it through a transaction of the same attachment.
struct BlobId {
    quint32 high = 0;
    quint32 low = 0;
    bool isNull() const { return high == 0 && low == 0; }
};

class Attachment {
public:
    // Rewrites an error before it is thrown (the main connection's translation of known codes).
    using ErrorTranslator = std::function<void(Error &)>;

    Attachment();
    ~Attachment();
    Attachment(const Attachment &) = delete;
    Attachment &operator=(const Attachment &) = delete;

    void connect(const ConnectionParams &params);
    void disconnect();           // throws on failure; the attachment stays usable only if it succeeded
    void forceDisconnected();    // drops the handle without asking the server
    void dropDatabase();         // deletes the connected database on the server and disconnects
    bool isConnected() const { return m_att != nullptr; }
    const ConnectionParams &params() const { return m_params; }

    // The limit of one call in seconds (0: none): the connection's, or what a CallTimeLimit set.
    int callTimeLimit() const;

    void setErrorTranslator(ErrorTranslator fn) { m_translator = std::move(fn); }
    // Throws the error after passing it through the translator.
    [[noreturn]] void raise(Error error) const;

    Firebird::IAttachment *raw() const { return m_att; }
    // The client layer's watch over this connection's calls.
    detail::CallWatch *callWatch() const { return m_watch.get(); }

private:
    friend class Transaction;
    void dropHandle();

    Firebird::IAttachment *m_att = nullptr;
    ConnectionParams m_params;
    ErrorTranslator m_translator;
    std::unique_ptr<detail::CallWatch> m_watch;
};

// Raises (or lifts, 0) the time limit of one call of a connection while it lives, for work whose
// single calls may rightly run long (a report's queries); the previous limit comes back after.
class CallTimeLimit {
public:
    CallTimeLimit(Attachment &att, int seconds);
    ~CallTimeLimit();
    CallTimeLimit(const CallTimeLimit &) = delete;
    CallTimeLimit &operator=(const CallTimeLimit &) = delete;

private:
    Attachment &m_att;
    int m_previous;
};

enum class Isolation { Snapshot, ReadCommitted };
enum class LockWait { Wait, NoWait };

class Transaction {
public:
    Transaction(Attachment &att, Isolation iso = Isolation::Snapshot, LockWait wait = LockWait::Wait,
                bool readOnly = false);
    ~Transaction(); // rolls back when still active
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();
    void rollback();
    bool isActive() const { return m_tra != nullptr; }

    // Runs one statement without parameters or results (DDL, PSQL bodies: no parameter translation).
    void executeImmediate(const QString &sql);

    QByteArray readBlob(const BlobId &id, const ProgressFn &progress = {});
    QString readTextBlob(const BlobId &id);
    BlobId writeBlob(const QByteArray &data, const ProgressFn &progress = {});
    BlobId writeBlob(QIODevice &source, qint64 size, const ProgressFn &progress = {});
    void readBlobTo(const BlobId &id, QIODevice &target, const ProgressFn &progress = {});

    // Next value of a generator (increment 1 unless told).
    qint64 generatorValue(const QString &generator, int increment = 1);

    Attachment &attachment() const { return m_attachment; }
    Firebird::ITransaction *raw() const { return m_tra; }

private:
    Attachment &m_attachment;
    Firebird::ITransaction *m_tra = nullptr;
};

struct Column {
    QString name;        // alias as the query names it
    QString relation;    // table, empty for expressions
    QString field;       // column in the table
    int type = 0;        // SQL_* code without the null flag
    int subType = 0;
    int scale = 0;       // Firebird's negative scale
    int length = 0;      // bytes
    int charSet = 0;     // Firebird character set id of a text column
    bool nullable = true;
    bool isBlob() const;
    // How many characters a CHAR or VARCHAR column holds (its length is given in bytes).
    int characters() const;
    bool isTextBlob() const { return isBlob() && subType == 1; }
};

// One prepared statement. SQL may use named parameters (":NAME"); a name may repeat.
class Statement {
public:
    enum class Params { Named, Positional };

    Statement(Transaction &tra, const QString &sql, Params style = Params::Named);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Parameters: by name (case-insensitive) or position. A null QVariant binds NULL.
    void bind(const QString &name, const QVariant &value);
    void bind(int index, const QVariant &value);
    void bindBlob(const QString &name, const BlobId &id);
    QStringList parameterNames() const { return m_paramNames; }

    // Runs a statement without a cursor (INSERT/UPDATE/DELETE, EXECUTE PROCEDURE, ... RETURNING).
    // Output of a singleton (RETURNING) is then readable with value().
    void execute();
    // Opens the cursor of a SELECT. fetch() moves to the next row; false at the end.
    void open();
    bool fetch();
    void close();
    bool isOpen() const { return m_cursor != nullptr; }
    // Rows changed by the last execute() (insert, update, delete).
    qint64 affectedRows() const;

    int columnCount() const { return int(m_columns.size()); }
    const std::vector<Column> &columns() const { return m_columns; }
    int columnIndex(const QString &name) const; // -1 when absent
    bool isNull(int col) const;
    // Current row's value; blobs read whole (text blobs as QString).
    QVariant value(int col) const;
    QVariant value(const QString &name) const;
    // Current row's blob column as an id, for streamed or deferred reads.
    BlobId blobId(int col) const;
    // Current row's value as the server sent it (the layout decodeValue reads); null for NULL.
    const unsigned char *data(int col) const;
    // The server's plan of the statement ("PLAN (CLIENTS ORDER ...)").
    QString plan() const;

    Transaction &transaction() const { return m_tra; }

private:
    void prepareInput();
    void prepareOutput();
    void writeParam(int position, const QVariant &value);

    Transaction &m_tra;
    Firebird::IStatement *m_stmt = nullptr;
    Firebird::IResultSet *m_cursor = nullptr;
    Firebird::IMessageMetadata *m_inMeta = nullptr;
    Firebird::IMessageMetadata *m_outMeta = nullptr;
    std::vector<unsigned char> m_inBuf, m_outBuf;
    std::vector<unsigned> m_inOffsets, m_inNullOffsets, m_inTypes, m_inLengths;
    std::vector<int> m_inScales;
    std::vector<unsigned> m_outOffsets, m_outNullOffsets;
    std::vector<Column> m_columns;
    QStringList m_paramNames;          // distinct names in order of first use
    std::vector<int> m_paramOfPosition; // position -> index in m_paramNames (-1 positional)
    bool m_hasOutput = false;
    // Reused by fetch(): a status object per row would cost an allocation each.
    std::unique_ptr<detail::Status> m_fetchStatus;
};

// One value in the client library's message layout of a column: decodeValue reads it (a blob as
// its BlobId), encodeValue writes it (throws Error saying why a value does not fit; a blob must
// be given as a BlobId). SQL_VARYING is a 16-bit length followed by the bytes.
QVariant decodeValue(const Column &column, const unsigned char *data);
void encodeValue(const Column &column, const QVariant &value, unsigned char *data);

// Translates ":NAME" parameters into "?" outside literals, quoted names and comments.
// Returns the SQL text and, per "?", the parameter name it stands for.
struct NamedSql {
    QString sql;
    QStringList positions;
};
NamedSql translateNamedParameters(const QString &sql);

// Whether a value fits an exact numeric column (SMALLINT, INTEGER, BIGINT, NUMERIC, DECIMAL) of
// the given SQL type and Firebird scale. The server stores the integer it is handed, so a value
// that does not fit would come back wrapped around; it must be refused before it is sent.
enum class NumericFit { Fits, OutOfRange, NotANumber };
NumericFit exactNumericFit(int sqlType, int fbScale, const QVariant &value, qint64 *units = nullptr);
// The smallest and largest value of such a column, as text ("-32768", "92233720368547758.07").
QString exactNumericLimit(int sqlType, int fbScale, bool largest);

// Convenience: a single value of the first row of a query, or an invalid QVariant without rows.
QVariant selectValue(Transaction &tra, const QString &sql, const QVariantHash &params = {});

} // namespace db

Q_DECLARE_METATYPE(db::BlobId)
