#pragma once

#include "db/fberror.h"

#include <QString>

// The main connection's own words for three kinds of database failure. Every other error passes
// unchanged. Installed on `DocketDB` with Attachment::setErrorTranslator.
namespace DocketErrors {

inline const QString lockConflict = QStringLiteral("This record is currently locked by another user, update failed.");
inline const QString profileLockConflict = QStringLiteral(
    "This record is currently locked by another user, concurrent editing of Profiles is not allowed.");
inline const QString loginRefused = QStringLiteral("Username and/or password incorrect or does not exist.");
inline const QString uniqueViolation =
    QStringLiteral("One or more uniquely identified fields exist already in the database.");

// Every network failure of an attachment that was up, in one sentence.
inline const QString connectionLost = QStringLiteral(
    "The connection to the database server was lost. Choose File > Connect To Database to connect again.");

// True when the status vector says the connection to the server is gone (network read or write
// failed, connection lost or shut down).
bool isConnectionLost(const db::Error &error);

// True for a row-lock conflict: the classic lock-conflict code, or what Firebird 3 reports when a
// no-wait transaction meets a row another transaction holds (deadlock / update conflict).
bool isLockConflict(const db::Error &error);

} // namespace DocketErrors

// Rewrites the error's text in place when its status vector carries one of the known codes.
void translateDocketError(db::Error &error);
// The same, with the profile table's lock-conflict text.
void translateProfileError(db::Error &error);
