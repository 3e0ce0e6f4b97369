#pragma once

#include "splash.h"

#include <QString>
#include <functional>

struct StartupOptions {
    // How long the splash stays at least.
    int splashMinimumMs = TSplashScreen::productMinimumMs;
    // Told the name of each step as it happens.
    std::function<void(const QString &step)> trace;
};

// The program: splash, the single-instance windows and the data module in their order, the login,
// then the event loop with the main window. Returns the program's exit code. Needs the
// application object (QBExceptionHandler) and the interaction service in place.
int runBrindlemark(const StartupOptions &options = {});
