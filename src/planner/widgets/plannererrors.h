#pragma once

#include <functional>

// The planner's views run the user's changes inside their own event handlers, where no error may
// escape: they report it through the reporter set here (the program's error display) and go on.
namespace plannererrors {

// Called inside a catch block; it may rethrow to find out what was thrown.
using Reporter = std::function<void()>;
void setReporter(Reporter reporter);
void reportCurrent();

// Runs `work`; false when it failed (the failure has been reported).
template <typename Work> bool guarded(Work &&work)
{
    try {
        work();
        return true;
    } catch (...) {
        reportCurrent();
        return false;
    }
}

} // namespace plannererrors
