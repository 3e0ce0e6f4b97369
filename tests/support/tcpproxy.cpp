/*
 * Forwards TCP connections from a loopback listener on a kernel-chosen port to the local server
 * port, pairing each accepted client socket with a new socket to the server, all inside one
 * background thread. The public calls set flags under the mutex, bump a request counter, write a
 * byte to a pipe to wake poll, and block until the thread reports the request applied. Each pass
 * of the thread applies pending flags, polls the pipe, the listener and the unstalled sockets,
 * accepts new pairs, copies bytes across and closes pairs whose read or write failed.
 */
#include "tcpproxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <vector>

namespace {

sockaddr_in loopback(quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// send may write fewer bytes than asked, so it loops; MSG_NOSIGNAL turns a closed peer into a
// failed return instead of SIGPIPE, and a zero return also fails so the loop cannot spin.
bool writeAll(int fd, const char *data, ssize_t size)
{
    while (size > 0) {
        const ssize_t written = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

// A client's connection and the one made for it to the server.
struct Pair {
    int client = -1;
    int server = -1;
    // A stalled pair is left out of poll entirely, so neither side is read until it is dropped.
    bool stalled = false;
    void close()
    {
        ::close(client);
        ::close(server);
    }
};

} // namespace

TcpProxy::TcpProxy(quint16 serverPort) : m_serverPort(serverPort)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Port 0 lets the kernel pick a free port; getsockname below reads the chosen one back into
    // address.
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    int pipeFds[2];
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 16) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0 ||
        ::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("the test proxy could not listen");
    m_port = ntohs(address.sin_port);
    m_wakeRead = pipeFds[0];
    m_wakeWrite = pipeFds[1];
    // Started last, once every field the thread reads is set.
    m_thread = std::thread(&TcpProxy::run, this);
}

TcpProxy::~TcpProxy()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    const char wake = 1;
    [[maybe_unused]] const auto ignored = ::write(m_wakeWrite, &wake, 1);
    // Joined before the descriptors are closed, so the thread never polls a closed one.
    m_thread.join();
    ::close(m_listener);
    ::close(m_wakeRead);
    ::close(m_wakeWrite);
}

QString TcpProxy::connectionString(const QString &path) const
{
    return QStringLiteral("127.0.0.1/%1:%2").arg(m_port).arg(path);
}

void TcpProxy::stall()
{
    request(Change::Stall);
}
void TcpProxy::resume()
{
    request(Change::Resume);
}
void TcpProxy::drop()
{
    request(Change::Drop);
}
void TcpProxy::dropStalled()
{
    request(Change::DropStalled);
}
void TcpProxy::dropAtNextRequest()
{
    request(Change::DropAtNextRequest);
}

void TcpProxy::request(Change change)
{
    std::unique_lock lock(m_mutex);
    switch (change) {
    case Change::Stall:
        // m_stallRequested marks existing pairs once; m_stallNew keeps stalling new pairs until
        // resume clears it.
        m_stallRequested = m_stallNew = true;
        break;
    case Change::Resume:
        m_stallNew = false;
        break;
    case Change::Drop:
        m_dropRequested = true;
        // A plain drop cancels a pending drop at the next request.
        m_dropAtNextRequest = false;
        break;
    case Change::DropStalled:
        m_dropStalledRequested = true;
        break;
    case Change::DropAtNextRequest:
        m_dropAtNextRequest = true;
        break;
    }
    // The thread copies m_requested into m_applied, so this wait ends on the first pass that saw
    // this request, even when several callers queued requests together.
    const unsigned number = ++m_requested;
    const char wake = 1;
    [[maybe_unused]] const auto ignored = ::write(m_wakeWrite, &wake, 1);
    m_done.wait(lock, [&] { return m_applied >= number; });
}

void TcpProxy::run()
{
    std::vector<Pair> pairs;
    auto dropAll = [&] {
        for (Pair &p : pairs)
            p.close();
        pairs.clear();
    };
    for (;;) {
        bool stallNew, dropAtNextRequest;
        {
            std::lock_guard lock(m_mutex);
            if (m_quit)
                break;
            if (m_dropRequested)
                dropAll();
            if (m_dropStalledRequested) {
                for (Pair &p : pairs)
                    if (p.stalled)
                        p.close();
                pairs.erase(std::remove_if(pairs.begin(), pairs.end(), [](const Pair &p) { return p.stalled; }),
                            pairs.end());
            }
            if (m_stallRequested)
                for (Pair &p : pairs)
                    p.stalled = true;
            // Only these one-shot flags are cleared; m_stallNew and m_dropAtNextRequest last
            // across passes.
            m_dropRequested = m_dropStalledRequested = m_stallRequested = false;
            stallNew = m_stallNew;
            dropAtNextRequest = m_dropAtNextRequest;
            m_applied = m_requested;
        }
        // Notified after the lock is released, so woken callers can take it at once.
        m_done.notify_all();

        // Stalled connections are not read at all; before a drop at the next request, only the
        // clients' side is read.
        std::vector<pollfd> fds{{m_wakeRead, POLLIN, 0}, {m_listener, POLLIN, 0}};
        for (const Pair &p : pairs) {
            if (p.stalled)
                continue;
            fds.push_back({p.client, POLLIN, 0});
            if (!dropAtNextRequest)
                fds.push_back({p.server, POLLIN, 0});
        }
        // A failed poll, such as one interrupted by a signal, just restarts the pass.
        if (::poll(fds.data(), fds.size(), -1) < 0)
            continue;
        if (fds[0].revents) {
            char buffer[64];
            while (::read(m_wakeRead, buffer, sizeof buffer) > 0) {
            }
            continue; // what was asked changes what is carried: nothing goes under the old rules
        }
        if (fds[1].revents & POLLIN) {
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                const sockaddr_in address = loopback(m_serverPort);
                // The connect blocks this thread; if it fails, the accepted client is closed at
                // once.
                if (server >= 0 && ::connect(server, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
                    pairs.push_back({client, server, stallNew});
                else
                    Pair{client, server}.close();
            }
        }
        bool dropNow = false;
        std::vector<int> closed;
        // Index 2 onward skips the pipe and listener entries; each socket is matched back to its
        // pair by descriptor.
        for (size_t i = 2; i < fds.size() && !dropNow; ++i) {
            if (!fds[i].revents)
                continue;
            // In this mode only client sockets are polled, so any activity means a request
            // arrived; every pair is dropped without reading it.
            if (dropAtNextRequest) {
                dropNow = true;
                break;
            }
            for (Pair &p : pairs) {
                if (fds[i].fd != p.client && fds[i].fd != p.server)
                    continue;
                const int to = fds[i].fd == p.client ? p.server : p.client;
                char buffer[65536];
                const ssize_t got = ::recv(fds[i].fd, buffer, sizeof buffer, 0);
                // Pairs are only marked here, by client descriptor, because erasing while
                // iterating pairs would invalidate the loop; a pair marked twice is found only
                // once below.
                if (got <= 0 || !writeAll(to, buffer, got))
                    closed.push_back(p.client);
            }
        }
        if (dropNow) {
            dropAll();
            std::lock_guard lock(m_mutex);
            // Cleared by the thread after it fires, so the drop happens once.
            m_dropAtNextRequest = false;
            continue;
        }
        for (int client : closed) {
            for (size_t k = 0; k < pairs.size(); ++k) {
                if (pairs[k].client == client) {
                    pairs[k].close();
                    pairs.erase(pairs.begin() + std::ptrdiff_t(k));
                    break;
                }
            }
        }
    }
    // On quit, every remaining connection is closed.
    dropAll();
}
