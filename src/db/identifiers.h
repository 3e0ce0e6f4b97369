#pragma once

#include <QString>

namespace db {

// A name put into a statement as a quoted identifier: whatever it holds stays one name.
QString quoteIdentifier(const QString &name);

// Whether a name is a regular identifier of the server (a letter, then letters, digits, "_" or
// "$", at most 31 characters).
bool isRegularIdentifier(const QString &name);

} // namespace db
