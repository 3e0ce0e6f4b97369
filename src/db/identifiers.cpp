/*
 * Quotes names as identifiers for statements, and tests whether a name fits the pattern of a
 * regular identifier.
 */
#include "identifiers.h"

#include <QRegularExpression>

namespace db {

QString quoteIdentifier(const QString &name)
{
    QString quoted = name;
    // Doubling keeps an inner quote inside the name: a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

bool isRegularIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,30}$"));
    return re.match(name).hasMatch();
}

} // namespace db
