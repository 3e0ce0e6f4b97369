/*
 * Keeps one process-wide reporter in a function-local static. reportCurrent hands the exception in
 * flight to that reporter. Without one, it logs the exception by its type, and SilentAbort is
 * dropped without a message.
 */
#include "plannererrors.h"

#include "core/errors.h"

#include <QDebug>
#include <exception>

namespace plannererrors {

namespace {

Reporter &reporter()
{
    static Reporter r;
    return r;
}

} // namespace

void setReporter(Reporter r)
{
    reporter() = std::move(r);
}

void reportCurrent()
{
    if (reporter()) {
        reporter()();
        return;
    }
    try {
        // Rethrows the active exception to sort it by type. This is why the function must be
        // called from inside a catch block: a bare throw with no active exception terminates the
        // program.
        throw;
    } catch (const SilentAbort &) {
    } catch (const AppError &e) {
        qWarning().noquote() << e.message();
    } catch (const std::exception &e) {
        qWarning() << e.what();
    } catch (...) {
        qWarning() << "unknown error";
    }
}

} // namespace plannererrors
