#pragma once

#include <QString>
#include <stdexcept>

// A refusal or failure with a message for the user; shown as "Error: " + message when it reaches
// the event loop.
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// Cancels an operation whose rule has already told the user why; shows nothing more.
class SilentAbort : public std::exception {
public:
    const char *what() const noexcept override { return "operation aborted"; }
};
