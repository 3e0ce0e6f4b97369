#include "callwatch.h"
#include "fbapi.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace db::detail {

namespace {

long long nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

// One thread for every watched connection. It reads the watches only under its mutex, which the
// calling threads take only to register a watch or change the connection it watches, never across
// a call; the watchdog itself does not hold it across a call either.
class Watchdog {
public:
    static Watchdog &instance()
    {
        // Never destroyed: an attachment may outlive every static object, and the thread only
        // sleeps between deadlines.
        static Watchdog *dog = new Watchdog;
        return *dog;
    }

    void add(CallWatch *watch)
    {
        std::lock_guard lock(m_mutex);
        m_watches.push_back(watch);
    }

    void remove(CallWatch *watch)
    {
        std::lock_guard lock(m_mutex);
        m_watches.erase(std::remove(m_watches.begin(), m_watches.end(), watch), m_watches.end());
    }

    // Puts a new connection under the watch and returns the previous one, whose reference the
    // caller releases after the lock is gone.
    Firebird::IAttachment *exchange(CallWatch *watch, Firebird::IAttachment *attachment)
    {
        std::lock_guard lock(m_mutex);
        Firebird::IAttachment *previous = std::exchange(watch->m_attachment, attachment);
        watch->m_fired = false;
        if (attachment && !m_thread.joinable())
            m_thread = std::thread(&Watchdog::run, this);
        m_wake.notify_one();
        return previous;
    }

    void limitChanged()
    {
        std::lock_guard lock(m_mutex);
        m_wake.notify_one();
    }

private:
    // The shortest limit of a watched connection; 0 when none has one.
    int shortestLimit() const
    {
        int shortest = 0;
        for (const CallWatch *watch : m_watches) {
            const int limit = watch->m_limitMs.load();
            if (watch->m_attachment && limit > 0)
                shortest = shortest == 0 ? limit : std::min(shortest, limit);
        }
        return shortest;
    }

    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            const int shortest = shortestLimit();
            if (shortest == 0) {
                m_wake.wait(lock);
                continue;
            }
            // A deadline is noticed within a tenth of the limit (a 20 s limit ends a call by 22 s).
            m_wake.wait_for(lock, std::chrono::milliseconds(std::clamp(shortest / 10, 20, 1000)));
            const long long now = nowMs();
            std::vector<Firebird::IAttachment *> overdue;
            for (CallWatch *watch : m_watches) {
                const long long deadline = watch->m_deadline.load();
                if (deadline == 0 || deadline > now || !watch->m_attachment || watch->m_fired)
                    continue;
                watch->m_fired = true;
                watch->m_attachment->addRef();
                overdue.push_back(watch->m_attachment);
            }
            if (overdue.empty())
                continue;
            // The client library is called without the mutex, so no thread that connects or closes
            // a connection waits on it; the references taken above keep the connections alive.
            lock.unlock();
            for (Firebird::IAttachment *attachment : overdue) {
                // Returns at once: the client library shuts the connection's socket without
                // waiting for the call that is blocked on it.
                Status st;
                attachment->cancelOperation(&st, fb_cancel_abort);
                attachment->release();
            }
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<CallWatch *> m_watches;
    std::thread m_thread;
};

CallWatch::CallWatch()
{
    Watchdog::instance().add(this);
}

CallWatch::~CallWatch()
{
    watch(nullptr);
    Watchdog::instance().remove(this);
}

void CallWatch::watch(Firebird::IAttachment *attachment)
{
    m_deadline.store(0);
    if (attachment)
        attachment->addRef();
    if (Firebird::IAttachment *previous = Watchdog::instance().exchange(this, attachment))
        previous->release();
}

void CallWatch::setLimit(int milliseconds)
{
    m_limitMs.store(std::max(milliseconds, 0));
    Watchdog::instance().limitChanged();
}

void CallWatch::arm()
{
    if (const int limit = m_limitMs.load(); limit > 0)
        m_deadline.store(nowMs() + limit);
}

} // namespace db::detail
