#pragma once

#include "app/exceptionhandler.h"

#include <QGuiApplication>
#include <QString>

// Runs an operation the user started (a command, a button, a list choice). Its error is shown the
// way the event loop shows errors ("Error: " + message; nothing after a silent abort), so no
// exception travels back through Qt's signal delivery.
template <typename Operation> void runUserOperation(Operation &&operation)
{
    try {
        operation();
    } catch (...) {
        QBExceptionHandler::showCurrentException();
    }
}

// The caption of the program's own questions and messages: the application title.
inline QString applicationTitle()
{
    return QGuiApplication::applicationDisplayName();
}
