#pragma once

#include <QString>
#include <condition_variable>
#include <mutex>
#include <thread>

// A TCP forwarder between the client library and the local database server, for tests of a
// network that stalls or goes away. It runs in a thread of its own, so a test's call that blocks
// on the network does not stop it. Connect with connectionString(path).
class TcpProxy {
public:
    explicit TcpProxy(quint16 serverPort = 3050);
    ~TcpProxy();
    TcpProxy(const TcpProxy &) = delete;
    TcpProxy &operator=(const TcpProxy &) = delete;

    quint16 port() const { return m_port; }
    QString connectionString(const QString &path) const;

    // Each returns once the forwarding thread has done it.
    // Stops carrying bytes either way on every connection; new ones are taken but not answered (a
    // network that no longer carries packets).
    void stall();
    // Carries new connections again; the stalled ones stay stalled until dropped (the network is
    // back, but a server learns only later that a connection it held is gone).
    void resume();
    // Closes every connection at once (a network that is gone); new connections are carried.
    void drop();
    // Closes the stalled connections only (the server learns that they are gone).
    void dropStalled();
    // Drops every connection as soon as a client next sends something: the request is lost on
    // the way and the client meets the closed connection while waiting for the answer.
    void dropAtNextRequest();

private:
    enum class Change { Stall, Resume, Drop, DropStalled, DropAtNextRequest };
    void run();
    void request(Change change);

    quint16 m_serverPort;
    quint16 m_port = 0;
    int m_listener = -1;
    int m_wakeRead = -1, m_wakeWrite = -1;

    std::mutex m_mutex;
    std::condition_variable m_done;
    // Guarded by m_mutex: what the forwarding thread is asked to do next.
    bool m_stallRequested = false;
    bool m_stallNew = false;
    bool m_dropRequested = false;
    bool m_dropStalledRequested = false;
    bool m_dropAtNextRequest = false;
    bool m_quit = false;
    unsigned m_requested = 0, m_applied = 0;
    std::thread m_thread;
};
