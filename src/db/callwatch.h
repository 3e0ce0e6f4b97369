#pragma once

// Internal: gives up a server call that does not come back.
//
// Over a network that stops carrying packets without closing the connection, a call blocks until
// the server's dead-peer check or the system's TCP time-outs end it (minutes), while the rows the
// program has locked stay locked for everyone else. Each attachment owns a CallWatch that its
// calls arm while they run (see detail::Status); one watchdog thread for the whole program aborts
// the connection of a call still running at its deadline (fb_cancel_abort). Over the network
// that shuts the connection's socket at once, so the blocked call returns with a network error and
// the program's handling of a lost connection takes over.

#include <atomic>

namespace Firebird {
class IAttachment;
}

namespace db::detail {

class CallWatch {
public:
    CallWatch();
    ~CallWatch();
    CallWatch(const CallWatch &) = delete;
    CallWatch &operator=(const CallWatch &) = delete;

    // The connection to abort when a call overruns; nullptr when there is none. The watch holds a
    // reference of its own, so the watchdog never reaches an interface that has been released.
    void watch(Firebird::IAttachment *attachment);
    // How long one call may take; 0 or less: as long as it takes.
    void setLimit(int milliseconds);
    int limit() const { return m_limitMs.load(); }

    // Called by the calling thread around every call: two atomic stores, no lock.
    void arm();
    void disarm() { m_deadline.store(0); }

private:
    friend class Watchdog;
    std::atomic<long long> m_deadline{0}; // steady-clock milliseconds; 0: no call running
    std::atomic<int> m_limitMs{0};
    // Guarded by the watchdog's mutex: the connection watched, and whether it has been aborted.
    Firebird::IAttachment *m_attachment = nullptr;
    bool m_fired = false;
};

} // namespace db::detail
