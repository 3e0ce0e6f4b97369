/*
 * Builds db::Error values from Firebird status objects and holds the process-wide entry points of
 * the client library. fromStatus keeps every gds and warning code of a failed call's status vector
 * plus the library's formatted message, so callers can test codes after a translator has rewritten
 * the text. master(), util() and provider() each fetch their interface once, on first use, and
 * keep it for the rest of the run. detail::Status pairs a fresh status object from master() with a
 * wrapper tied to a CallWatch and disposes of it when destroyed.
 */
#include "fberror.h"
#include "fbapi.h"

#include <firebird/Interface.h>
#include <ibase.h>

namespace db {

// what() hands out m_what, so the UTF-8 copy is made once here rather than on each call.
Error::Error(QString text, QList<qint64> codes)
    : m_text(std::move(text)), m_what(m_text.toStdString()), m_codes(std::move(codes))
{
}

void Error::setText(const QString &text)
{
    // Both members change together so what() and text() never disagree after a translator runs.
    m_text = text;
    m_what = text.toStdString();
}

Error Error::fromStatus(Firebird::IStatus *status)
{
    QList<qint64> codes;
    // Walk the vector: every isc_arg_gds / isc_arg_warning value is a code; other clusters are skipped.
    for (const intptr_t *v = status->getErrors(); v && *v != isc_arg_end;) {
        const intptr_t kind = v[0];
        if (kind == isc_arg_gds || kind == isc_arg_warning) {
            codes << qint64(v[1]);
            v += 2;
        } else if (kind == isc_arg_cstring) {
            // A cstring cluster takes three slots (kind, length, pointer); every other kind takes
            // two, so skipping by the wrong width would misread the codes after it.
            v += 3;
        } else {
            v += 2;
        }
    }
    char buffer[4096];
    detail::util()->formatStatus(buffer, sizeof buffer, status);
    // The library's text can be empty; a generic message is used then so an error never reaches
    // the user blank.
    QString text = QString::fromUtf8(buffer).trimmed();
    if (text.isEmpty())
        text = QStringLiteral("Database error");
    return Error(text, codes);
}

namespace detail {

Firebird::IMaster *master()
{
    // Function-local statics are initialised once, on first call, and C++ makes that first
    // initialisation thread-safe.
    static Firebird::IMaster *m = Firebird::fb_get_master_interface();
    return m;
}

Firebird::IUtil *util()
{
    static Firebird::IUtil *u = master()->getUtilInterface();
    return u;
}

Firebird::IProvider *provider()
{
    static Firebird::IProvider *p = master()->getDispatcher();
    return p;
}

Status::Status(CallWatch *watch) : m_status(master()->getStatus()), m_wrapper(m_status, watch) {}

Status::~Status() { m_status->dispose(); }

} // namespace detail
} // namespace db
