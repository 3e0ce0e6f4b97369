#pragma once

#include <QString>
#include <QTime>

// The generated client code (AUTOCLIENTNO) of a new client: the first two characters of the
// surname and the first of the given name, with only the letters a to z upper-cased, then the time
// of the save as hhmmss. A shorter surname gives what it has. Characters are whole code points, so
// a name is never cut inside one.
QString clientCode(const QString &surname, const QString &givenName, const QTime &savedAt);
