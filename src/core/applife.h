#pragma once

// The program's life-cycle flags, shared by start-up, the login and the main window.
class AppLife {
public:
    // Set by a successful login; while false, start-up ends without showing the main window.
    static bool showMainWindow() { return s_showMainWindow; }
    static void setShowMainWindow(bool show) { s_showMainWindow = show; }

    // Set once the main window has been shown: a cancelled login no longer ends the program.
    static bool mainWindowShown() { return s_mainWindowShown; }
    static void setMainWindowShown() { s_mainWindowShown = true; }

    // Tells the program to end: the event loop ends (or is never entered).
    static void terminate();
    static bool terminated() { return s_terminated; }

    // Marks the stretch in which the program's main event loop runs.
    static void setEventLoopRunning(bool running) { s_eventLoopRunning = running; }

    // Back to the state of a fresh start (tests).
    static void reset()
    {
        s_showMainWindow = false;
        s_mainWindowShown = false;
        s_terminated = false;
        s_eventLoopRunning = false;
    }

private:
    static inline bool s_showMainWindow = false;
    static inline bool s_mainWindowShown = false;
    static inline bool s_terminated = false;
    static inline bool s_eventLoopRunning = false;
};
