#pragma once

#include "core/errors.h"
#include "db/fberror.h"

#include <QString>

// Errors met while a view reads or writes a dataset (painting, a widget's change signal) cannot
// travel through the view: they are shown once control is back in the event loop.
namespace datasetviewerrors {

void reportLater(const QString &message);

// Runs work; a database error or AppError it throws is reported later. False when it threw.
template <typename F> bool reportingLater(F &&work)
{
    try {
        work();
        return true;
    } catch (const db::Error &e) {
        reportLater(e.text());
    } catch (const AppError &e) {
        reportLater(e.message());
    }
    return false;
}

} // namespace datasetviewerrors
