#pragma once

#include <QString>

namespace admin {

// A name put into a statement as a quoted identifier: whatever it holds stays one name.
QString quoteIdentifier(const QString &name);

// Whether a typed user or role name is a regular identifier of the server (a letter, then letters,
// digits, "_" or "$", at most 31 characters), the only names the panel creates.
bool isRegularIdentifier(const QString &name);

} // namespace admin
