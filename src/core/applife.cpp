#include "applife.h"

#include <QCoreApplication>

void AppLife::terminate()
{
    s_terminated = true;
    // Before the main loop starts the flag alone keeps it from being entered; exiting then would
    // also end the modal loops still to come.
    if (s_eventLoopRunning)
        QCoreApplication::exit(0);
}
