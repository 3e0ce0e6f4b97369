#pragma once

#include <QApplication>
#include <exception>

// The program's application object. Every error that reaches the event loop ends here
// (QApplication::notify): a silent abort shows nothing, any other error is shown as
// "Error: " + its message with an error icon and an OK button, and the program goes on.
class QBExceptionHandler : public QApplication {
public:
    QBExceptionHandler(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Shows the exception being handled the same way; call it inside a catch block. Used where a
    // step must report its error and carry on (loading or saving the docking layouts).
    static void showCurrentException();
    // The text shown for an error: "Error: " + message.
    static QString errorText(const std::exception &error);
};
