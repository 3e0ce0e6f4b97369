/*
 * Drives the Firebird service manager: attaches with a user and password, starts one action
 * (backup, restore, user maintenance) and then reads its answers with repeated queries. Parameter
 * blocks are built through SpbBuilder, which raises the first failure of the library's builder.
 * start() must come before any query; queryItem() repeats a one-item query and hands each piece to
 * a callback until it returns false, and readLines() uses it to read verbose output, which also
 * surfaces a failure of the service. restoreFromStream() runs its own query loop, because there
 * each query both fetches output and carries the next block of backup data to the server.
 */
#include "fbservice.h"
#include "fbapi.h"

#include <ibase.h>

#include <QThread>
#include <vector>

using namespace Firebird;

namespace db {
namespace {

// The answer buffer of a query: the network protocol carries its length in 16 bits, so a larger one
// arrives as its length modulo 65536 (a few bytes per round trip).
constexpr unsigned responseSize = 65000;
// Input sent to a service: the server reads its 16-bit length as a signed number.
constexpr unsigned maxInput = 32767;

// Lengths and counts in answers are little-endian and unsigned (the library's helper sign-extends).
unsigned readLength(const unsigned char *p, int bytes)
{
    // The bytes are folded from the highest address down, so {0x34, 0x12} with bytes = 2 gives
    // 0x1234, and four bytes of 0xFF give 4294967295 rather than -1.
    unsigned value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}

// An SPB built through the client library's builder; failures of the builder are raised.
class SpbBuilder {
public:
    explicit SpbBuilder(unsigned kind)
    {
        // The builder starts empty (no initial buffer); check() throws at once if it could not be
        // made.
        m_xpb = detail::util()->getXpbBuilder(&m_st, kind, nullptr, 0);
        check();
    }
    ~SpbBuilder() { m_xpb->dispose(); }
    SpbBuilder(const SpbBuilder &) = delete;
    SpbBuilder &operator=(const SpbBuilder &) = delete;

    // Each insertion is checked straight away and returns the builder, so calls chain and the
    // first failing one raises.
    SpbBuilder &tag(unsigned char t)
    {
        m_xpb->insertTag(&m_st, t);
        return check();
    }
    SpbBuilder &text(unsigned char t, const QString &value)
    {
        // The UTF-8 bytes live until the call returns; constData() is NUL-terminated, as
        // insertString takes a C string.
        const QByteArray bytes = value.toUtf8();
        m_xpb->insertString(&m_st, t, bytes.constData());
        return check();
    }
    SpbBuilder &number(unsigned char t, int value)
    {
        m_xpb->insertInt(&m_st, t, value);
        return check();
    }
    // The builder's buffer is copied into the QByteArray, so the result outlives the builder's
    // dispose() in the destructor.
    QByteArray bytes()
    {
        const unsigned len = m_xpb->getBufferLength(&m_st);
        const unsigned char *buf = m_xpb->getBuffer(&m_st);
        check();
        return QByteArray(reinterpret_cast<const char *>(buf), qsizetype(len));
    }

private:
    SpbBuilder &check()
    {
        if (m_st.failed())
            throw m_st.error();
        return *this;
    }
    detail::Status m_st;
    IXpbBuilder *m_xpb = nullptr;
};

} // namespace

// An empty server name means the local service manager: "" gives "service_mgr", while "db1" gives
// "db1:service_mgr".
QString ServiceManager::serviceName(const QString &server)
{
    return server.isEmpty() ? QStringLiteral("service_mgr") : server + QStringLiteral(":service_mgr");
}

ServiceManager::ServiceManager(const ServiceParams &params)
{
    SpbBuilder spb(IXpbBuilder::SPB_ATTACH);
    spb.text(isc_spb_user_name, params.user).text(isc_spb_password, params.password);
    const QByteArray buf = spb.bytes();
    const QByteArray name = serviceName(params.server).toUtf8();
    detail::Status st;
    m_svc = detail::provider()->attachServiceManager(&st, name.constData(), unsigned(buf.size()),
                                                     reinterpret_cast<const unsigned char *>(buf.constData()));
    // On a failed attach no handle is kept; the constructor throws, so the object never exists.
    if (st.failed()) {
        m_svc = nullptr;
        throw st.error();
    }
}

ServiceManager::~ServiceManager()
{
    if (m_svc) {
        detail::Status st;
        m_svc->detach(&st);
        // When a polite detach fails, release() only drops the client's reference to the handle.
        if (st.failed())
            m_svc->release();
    }
}

// The thrown Error carries no codes, so hasCode() is false for every code on it.
void ServiceManager::fail(const QString &what) const
{
    throw Error(QStringLiteral("The server's service manager answered unexpectedly (%1).").arg(what));
}

void ServiceManager::start(const QByteArray &spb)
{
    // Another program's user maintenance holds the service for a moment: wait for it.
    for (int attempt = 0;; ++attempt) {
        detail::Status st;
        m_svc->start(&st, unsigned(spb.size()), reinterpret_cast<const unsigned char *>(spb.constData()));
        if (!st.failed())
            return;
        Error error = st.error();
        if (!error.hasCode(gds::serviceInUse) || attempt >= 50)
            throw error;
        QThread::msleep(100);
    }
}

void ServiceManager::queryItem(unsigned char item, const PieceFn &piece)
{
    const unsigned char items[] = {item};
    // One 65000-byte answer buffer and one status object are reused by every round of the loop.
    std::vector<unsigned char> buf(responseSize);
    detail::Status st;
    for (;;) {
        m_svc->query(&st, 0, nullptr, sizeof items, items, unsigned(buf.size()), buf.data());
        if (st.failed())
            throw st.error();
        // The answer must begin with the item that was asked for; anything else means the reply
        // cannot be parsed.
        if (buf[0] != item)
            fail(QStringLiteral("item %1").arg(buf[0]));
        // The layout is item byte, 2-byte length, data, then one byte that says what follows the
        // data.
        const unsigned len = readLength(&buf[1], 2);
        // The data and the byte after it must fit in the buffer: len = 64997 gives 3 + 64997 =
        // 65000 and is refused.
        if (3 + len >= buf.size())
            fail(QStringLiteral("length %1").arg(len));
        // Nothing yet from a service still at work: ask again.
        if (len == 0 && buf[3] == isc_info_data_not_ready)
            continue;
        // The callback gets the data, its length and the byte after it (isc_info_truncated, for
        // instance); returning false ends the loop.
        if (!piece(&buf[3], len, buf[3 + len]))
            return;
    }
}

void ServiceManager::readLines(const LineFn &verbose)
{
    // One line per query until the empty line that ends the output; a failure of the service comes
    // back as the status of the query that would have read past its last line.
    queryItem(isc_info_svc_line, [&](const unsigned char *data, unsigned len, unsigned char) {
        // With no callback, lines are still read to the end so the service finishes and its
        // failure still raises.
        if (len > 0 && verbose)
            verbose(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(len)));
        return len > 0;
    });
}

QByteArray ServiceManager::restoreRequest(const QString &backupFile, const QString &database, int options,
                                          int pageBuffers, int pageSize)
{
    // Shared by restore() and restoreFromStream(); the verbose tag makes gbak report its progress
    // as lines.
    SpbBuilder spb(IXpbBuilder::SPB_START);
    spb.tag(isc_action_svc_restore)
        .text(isc_spb_bkp_file, backupFile)
        .text(isc_spb_dbname, database)
        .number(isc_spb_options, options)
        .number(isc_spb_res_buffers, pageBuffers)
        .number(isc_spb_res_page_size, pageSize)
        .tag(isc_spb_verbose);
    return spb.bytes();
}

void ServiceManager::backup(const QString &database, const QString &backupFile, int options, const LineFn &verbose)
{
    SpbBuilder spb(IXpbBuilder::SPB_START);
    spb.tag(isc_action_svc_backup)
        .text(isc_spb_dbname, database)
        .text(isc_spb_bkp_file, backupFile)
        .number(isc_spb_options, options)
        .tag(isc_spb_verbose);
    start(spb.bytes());
    readLines(verbose);
}

void ServiceManager::backupToStream(const QString &database, int options, const SinkFn &sink)
{
    SpbBuilder spb(IXpbBuilder::SPB_START);
    // "stdout" as the backup file makes the server return the backup itself through
    // isc_info_svc_to_eof queries; no verbose tag is sent, so only backup data arrives.
    spb.tag(isc_action_svc_backup)
        .text(isc_spb_dbname, database)
        .text(isc_spb_bkp_file, QStringLiteral("stdout"))
        .number(isc_spb_options, options);
    start(spb.bytes());
    queryItem(isc_info_svc_to_eof, [&](const unsigned char *data, unsigned len, unsigned char after) {
        if (len > 0)
            sink(reinterpret_cast<const char *>(data), qsizetype(len));
        // A full buffer says truncated and more follows.
        return len > 0 || after == isc_info_truncated;
    });
}

void ServiceManager::restore(const QString &backupFile, const QString &database, int options, int pageBuffers,
                             int pageSize, const LineFn &verbose)
{
    start(restoreRequest(backupFile, database, options, pageBuffers, pageSize));
    readLines(verbose);
}

void ServiceManager::restoreFromStream(const SourceFn &source, const QString &database, int options, int pageBuffers,
                                       int pageSize, const LineFn &verbose)
{
    // "stdin" makes the server ask for the backup's bytes through isc_info_svc_stdin answers
    // instead of reading a file.
    start(restoreRequest(QStringLiteral("stdin"), database, options, pageBuffers, pageSize));

    // Each query asks for an output line and for how much input the server wants; the input it
    // asked for travels with the next query as a "line" item of the send buffer.
    const unsigned char items[] = {isc_info_svc_stdin, isc_info_svc_line};
    // While input is being sent the lines come in fragments: they are put together again at each
    // "gbak:" that begins a line.
    QString pending;
    // The search starts at index 1 so a "gbak:" at the very start does not cut an empty piece:
    // "gbak: a gbak: b" emits "gbak: a" and keeps "gbak: b" until a later "gbak:" arrives or all
    // is true.
    const auto emitLines = [&](bool all) {
        for (qsizetype next; (next = pending.indexOf(QLatin1String("gbak:"), 1)) > 0 || (all && !pending.isEmpty());) {
            const qsizetype cut = next > 0 ? next : pending.size();
            if (verbose)
                verbose(pending.left(cut).trimmed());
            pending.remove(0, cut);
        }
    };
    std::vector<unsigned char> buf(responseSize);
    // The send buffer holds three header bytes (item and 2-byte length) and at most 32767 bytes of
    // input.
    std::vector<unsigned char> send(maxInput + 3);
    unsigned sendLength = 0;
    detail::Status st;
    for (;;) {
        // The first query sends nothing; each later one carries the input prepared after the
        // previous answer.
        m_svc->query(&st, sendLength, sendLength ? send.data() : nullptr, sizeof items, items, unsigned(buf.size()),
                     buf.data());
        if (st.failed())
            throw st.error();
        // Cleared at once so a block of input is sent only once.
        sendLength = 0;
        unsigned wanted = 0;
        bool gotLine = false;
        for (const unsigned char *p = buf.data(); *p != isc_info_end;) {
            if (*p == isc_info_svc_stdin) {
                // isc_info_svc_stdin carries a 4-byte count of how many bytes the server wants
                // next.
                wanted = readLength(p + 1, 4);
                p += 5;
            } else if (*p == isc_info_svc_line) {
                const unsigned len = readLength(p + 1, 2);
                if (len > 0) {
                    gotLine = true;
                    pending += QString::fromUtf8(reinterpret_cast<const char *>(p + 3), qsizetype(len));
                }
                p += 3 + len;
            } else if (*p == isc_info_truncated || *p == isc_info_data_not_ready) {
                gotLine = true; // more to come
                ++p;
            } else {
                // fail() throws, so an unknown item ends the whole restore rather than looping.
                fail(QStringLiteral("item %1").arg(*p));
            }
        }
        if (wanted > 0) {
            // At most 32767 bytes go at a time even when the server asks for more.
            const qsizetype max = qsizetype(qMin(wanted, maxInput));
            const qsizetype got = source(reinterpret_cast<char *>(&send[3]), max);
            send[0] = isc_info_svc_line;
            // The length is written little-endian: got = 1000 gives bytes 0xE8, 0x03.
            send[1] = static_cast<unsigned char>(got & 0xff);
            send[2] = static_cast<unsigned char>((got >> 8) & 0xff);
            sendLength = unsigned(3 + got);
        } else if (!gotLine) {
            emitLines(true);
            return;
        }
        emitLines(false);
    }
}

QList<ServerUser> ServiceManager::displayUsers(const QString &name)
{
    SpbBuilder spb(IXpbBuilder::SPB_START);
    spb.tag(isc_action_svc_display_user);
    // An empty name lists every user; otherwise only the named one is asked for.
    if (!name.isEmpty())
        spb.text(isc_spb_sec_username, name);
    start(spb.bytes());

    // The list comes in pieces that may split an item, until an empty one.
    QByteArray data;
    // Pieces are gathered first, as one item may span two of them; an empty piece ends the list.
    queryItem(isc_info_svc_get_users, [&](const unsigned char *piece, unsigned len, unsigned char) {
        data.append(reinterpret_cast<const char *>(piece), qsizetype(len));
        return len > 0;
    });

    QList<ServerUser> users;
    const auto *p = reinterpret_cast<const unsigned char *>(data.constData());
    const unsigned char *end = p + data.size();
    while (p < end) {
        const unsigned char item = *p++;
        // These three items carry a 4-byte number and no length; every other item is a 2-byte
        // length and UTF-8 text.
        if (item == isc_spb_sec_userid || item == isc_spb_sec_groupid || item == isc_spb_sec_admin) {
            p += 4;
            continue;
        }
        if (p + 2 > end)
            fail(QStringLiteral("user list"));
        const unsigned len = readLength(p, 2);
        p += 2;
        if (p + len > end)
            fail(QStringLiteral("user list"));
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(p), qsizetype(len));
        p += len;
        switch (item) {
        case isc_spb_sec_username:
            // Each user name starts a new entry; the name fields after it fill that entry, and any
            // that come before the first name are dropped.
            users.append(ServerUser{text, {}, {}, {}});
            break;
        case isc_spb_sec_firstname:
            if (!users.isEmpty())
                users.last().firstName = text;
            break;
        case isc_spb_sec_middlename:
            if (!users.isEmpty())
                users.last().middleName = text;
            break;
        case isc_spb_sec_lastname:
            if (!users.isEmpty())
                users.last().lastName = text;
            break;
        default:
            break; // group name and other texts
        }
    }
    return users;
}

QStringList ServiceManager::userNames()
{
    QStringList names;
    for (const ServerUser &u : displayUsers(QString()))
        names << u.name;
    return names;
}

ServerUser ServiceManager::user(const QString &name)
{
    const QList<ServerUser> users = displayUsers(name);
    for (const ServerUser &u : users) {
        // The server's list is filtered by a case-insensitive name match; with no match a default
        // ServerUser with an empty name is returned.
        if (u.name.compare(name, Qt::CaseInsensitive) == 0)
            return u;
    }
    return {};
}

void ServiceManager::addUser(const ServerUser &user, const QString &password)
{
    SpbBuilder spb(IXpbBuilder::SPB_START);
    spb.tag(isc_action_svc_add_user)
        .text(isc_spb_sec_username, user.name)
        .text(isc_spb_sec_password, password)
        .text(isc_spb_sec_firstname, user.firstName)
        .text(isc_spb_sec_middlename, user.middleName)
        .text(isc_spb_sec_lastname, user.lastName);
    start(spb.bytes());
    readLines({});
}

void ServiceManager::modifyUser(const ServerUser &user, const QString &password)
{
    SpbBuilder spb(IXpbBuilder::SPB_START);
    spb.tag(isc_action_svc_modify_user).text(isc_spb_sec_username, user.name);
    // An empty password is not sent at all, so the request carries no new password; the name
    // fields are always sent as given.
    if (!password.isEmpty())
        spb.text(isc_spb_sec_password, password);
    spb.text(isc_spb_sec_firstname, user.firstName)
        .text(isc_spb_sec_middlename, user.middleName)
        .text(isc_spb_sec_lastname, user.lastName);
    start(spb.bytes());
    readLines({});
}

void ServiceManager::deleteUser(const QString &name)
{
    SpbBuilder spb(IXpbBuilder::SPB_START);
    spb.tag(isc_action_svc_delete_user).text(isc_spb_sec_username, name);
    start(spb.bytes());
    readLines({});
}

} // namespace db
