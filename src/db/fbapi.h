#pragma once

// Internal: access to the client library's master interface and status handling.

#include "callwatch.h"
#include "fberror.h"

#include <firebird/Interface.h>

namespace db::detail {

Firebird::IMaster *master();
Firebird::IUtil *util();
Firebird::IProvider *provider();

// The status argument of every call. The client library's interface templates call
// clearException right before a call and checkException right after it; made with an attachment's
// watch, this wrapper arms the watch there and disarms it, so every call of the attachment is
// watched without a line of its own at the call sites.
class WatchedStatusWrapper : public Firebird::BaseStatusWrapper<WatchedStatusWrapper> {
public:
    WatchedStatusWrapper(Firebird::IStatus *status, CallWatch *watch) : BaseStatusWrapper(status), m_watch(watch) {}

    static void clearException(WatchedStatusWrapper *status)
    {
        status->BaseStatusWrapper::clearException();
        if (status->m_watch)
            status->m_watch->arm();
    }
    static void checkException(WatchedStatusWrapper *status)
    {
        if (status->m_watch)
            status->m_watch->disarm();
    }

private:
    CallWatch *m_watch;
};

// A status that turns a failed call into db::Error through a raise function. Made with an
// attachment's watch (Attachment::callWatch) its calls are watched; services and local work use
// the plain one.
class Status {
public:
    Status() : Status(nullptr) {}
    explicit Status(CallWatch *watch);
    ~Status();
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;

    WatchedStatusWrapper *operator&() { return &m_wrapper; }
    bool failed() const { return (m_wrapper.getState() & Firebird::IStatus::STATE_ERRORS) != 0; }
    Error error() { return Error::fromStatus(&m_wrapper); }
    void clear() { m_wrapper.init(); }

private:
    Firebird::IStatus *m_status;
    WatchedStatusWrapper m_wrapper;
};

} // namespace db::detail
