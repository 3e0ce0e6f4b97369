/*
 * Catches every exception thrown while an event is delivered, shows it through the interaction
 * service as an error box, and lets the program carry on. notify wraps the base dispatch.
 * showCurrentException rethrows the active exception to sort it by type, and messageOf picks the
 * text each error type carries.
 */
#include "exceptionhandler.h"

#include "core/errors.h"
#include "core/interaction.h"
#include "db/fberror.h"

#include <QGuiApplication>

namespace {

QString messageOf(const std::exception &error)
{
    // Program and database errors supply their own message; any other std::exception falls back to
    // what().
    if (const auto *app = dynamic_cast<const AppError *>(&error))
        return app->message();
    if (const auto *database = dynamic_cast<const db::Error *>(&error))
        return database->text();
    return QString::fromUtf8(error.what());
}

void showText(const QString &text)
{
    Interaction::current().message(QGuiApplication::applicationDisplayName(), text, Interaction::Icon::Error,
                                   Interaction::Ok, Interaction::Ok);
}

} // namespace

QBExceptionHandler::QBExceptionHandler(int &argc, char **argv) : QApplication(argc, argv) {}

bool QBExceptionHandler::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showCurrentException();
    }
    // An event whose handler threw counts as not handled.
    return false;
}

QString QBExceptionHandler::errorText(const std::exception &error)
{
    return QStringLiteral("Error: ") + messageOf(error);
}

void QBExceptionHandler::showCurrentException()
{
    try {
        throw;
    } catch (const SilentAbort &) {
        // The rule that aborted has told the user already.
    } catch (const std::exception &e) {
        showText(errorText(e));
    } catch (...) {
        showText(QStringLiteral("Error: an unknown error occurred."));
    }
}
