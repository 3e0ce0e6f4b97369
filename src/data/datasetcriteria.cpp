/*
 * Turns the text typed for a column in search mode into an SQL condition plus named parameters.
 * condition picks a column kind from the SQL type and recognises the forms in this order: a lone =
 * or <>, a range with .., a leading comparison operator, * or ? wildcards on text, and otherwise
 * equality. Each value goes through convert, which parses it for that kind or throws AppError via
 * malformed. Text values are checked against the column's character capacity, so an overlong value
 * becomes an equivalent condition instead of an oversized parameter.
 */
#include "datasetcriteria.h"

#include "core/errors.h"
#include "db/decimal.h"

#include <QDate>
#include <QRegularExpression>
#include <ibase.h>

namespace datasetcriteria {
namespace {

enum class Kind { Text, Integer, Exact, Floating, Date, Timestamp, Blob };

// A nonzero scale on an integer type marks a fixed-point number, so the value is parsed as
// db::Decimal rather than as an integer; every type not listed, including the character types, is
// searched as text.
Kind kindOf(const ColumnInfo &c)
{
    switch (c.sqlType) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        return c.scale ? Kind::Exact : Kind::Integer;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return Kind::Floating;
    case SQL_TYPE_DATE:
        return Kind::Date;
    case SQL_TIMESTAMP:
        return Kind::Timestamp;
    case SQL_BLOB:
        return Kind::Blob;
    default:
        return Kind::Text;
    }
}

[[noreturn]] void malformed(const ColumnInfo &c, const QString &text)
{
    throw AppError(QStringLiteral("\"%1\" is not a valid search value for \"%2\".").arg(text, c.displayLabel()));
}

// Date and Timestamp both yield a QDate, accepting yyyy-MM-dd or the unpadded yyyy-M-d; condition
// casts a timestamp column to DATE, so it is compared by day. Text is upper-cased when the column
// ignores case, matching the UPPER() that condition wraps around the column.
QVariant convert(const ColumnInfo &c, Kind kind, const QString &text)
{
    const QString t = text.trimmed();
    bool ok = true;
    switch (kind) {
    case Kind::Integer: {
        const qlonglong v = t.toLongLong(&ok);
        if (!ok)
            malformed(c, text);
        return v;
    }
    case Kind::Exact: {
        const db::Decimal d = db::Decimal::fromString(t, &ok);
        if (!ok)
            malformed(c, text);
        return QVariant::fromValue(d);
    }
    case Kind::Floating: {
        const double v = t.toDouble(&ok);
        if (!ok)
            malformed(c, text);
        return v;
    }
    case Kind::Date:
    case Kind::Timestamp: {
        QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid())
            d = QDate::fromString(t, QStringLiteral("yyyy-M-d"));
        if (!d.isValid())
            malformed(c, text);
        return d;
    }
    case Kind::Text:
    case Kind::Blob:
        return c.caseInsensitive ? text.toUpper() : text;
    }
    return text;
}

// A text criterion compared with a text column. A text longer than the column holds fits no
// parameter of the column's type (and the server refuses it where an index serves the comparison),
// yet its meaning is plain: no value of the column equals it, and a value orders before or after it
// as it orders before or after the criterion's first characters.
QString compareText(const ColumnInfo &c, const QString &lhs, QString op, const QString &value, const QString &name,
                    QVariantHash &params)
{
    const int capacity = c.characters;
    // Example with a CHAR(3) column and criterion "<ABCD": no value equals ABCD, and a value
    // orders before it exactly when it is at most ABC. The condition therefore becomes lhs <= :A
    // with ABC bound, while ">" and ">=" both become > ABC.
    if (capacity > 0 && value.size() > capacity) {
        if (op == QLatin1String("="))
            return QStringLiteral("1 = 0");
        if (op == QLatin1String("<>"))
            return lhs + QStringLiteral(" IS NOT NULL");
        op = op.startsWith(QLatin1Char('>')) ? QStringLiteral(">") : QStringLiteral("<=");
        params.insert(name, value.left(capacity));
    } else {
        params.insert(name, value);
    }
    return lhs + QLatin1Char(' ') + op + QStringLiteral(" :") + name;
}

// The fewest characters a LIKE pattern matches.
int shortestMatch(const QString &pattern)
{
    // Each % adds nothing, while _ and any other character add one, and a backslash pair counts
    // once: A\%B% gives 3.
    int n = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == QLatin1Char('\\'))
            ++i; // an escaped character stands for itself
        else if (pattern[i] == QLatin1Char('%'))
            continue;
        ++n;
    }
    return n;
}

// The user's wildcards * and ? become % and _, while a literal %, _ or backslash is escaped with a
// backslash, matching the ESCAPE '\' clause of the LIKE condition.
QString escapeLike(const QString &text)
{
    QString out;
    for (const QChar ch : text) {
        if (ch == QLatin1Char('*'))
            out += QLatin1Char('%');
        else if (ch == QLatin1Char('?'))
            out += QLatin1Char('_');
        else if (ch == QLatin1Char('%') || ch == QLatin1Char('_') || ch == QLatin1Char('\\'))
            out += QLatin1Char('\\') + QString(ch);
        else
            out += ch;
    }
    return out;
}

} // namespace

QString condition(const ColumnInfo &column, const QString &expr, const QString &textIn, const QString &paramPrefix,
                  QVariantHash &params)
{
    const QString text = textIn.trimmed();
    if (text.isEmpty())
        return {};
    const Kind kind = kindOf(column);
    const bool textual = kind == Kind::Text || kind == Kind::Blob;
    QString lhs = expr;
    if (textual && column.caseInsensitive)
        lhs = QStringLiteral("UPPER(") + expr + QStringLiteral(")");
    else if (kind == Kind::Timestamp)
        lhs = QStringLiteral("CAST(") + expr + QStringLiteral(" AS DATE)");
    // Parameter names are the prefix plus A or B, so conditions for several columns can share one
    // params hash when each column gets its own prefix.
    const QString a = paramPrefix + QStringLiteral("A");
    const QString b = paramPrefix + QStringLiteral("B");
    auto compare = [&](const QString &op, const QString &typed, const QString &name) {
        const QVariant value = convert(column, kind, typed);
        if (kind == Kind::Text)
            return compareText(column, lhs, op, value.toString(), name, params);
        params.insert(name, value);
        return lhs + QLatin1Char(' ') + op + QStringLiteral(" :") + name;
    };

    // A lone = finds missing values and a lone <> finds present ones; for text, an empty string
    // also counts as missing.
    if (text == QLatin1String("="))
        return textual ? QStringLiteral("(%1 IS NULL OR %1 = '')").arg(expr) : expr + QStringLiteral(" IS NULL");
    if (text == QLatin1String("<>"))
        return textual ? QStringLiteral("(%1 IS NOT NULL AND %1 <> '')").arg(expr)
                       : expr + QStringLiteral(" IS NOT NULL");

    // Ranges: a..b, a.., ..b (inclusive).
    const qsizetype dots = text.indexOf(QStringLiteral(".."));
    // Example with prefix P: "10..20" gives lhs >= :PA AND lhs <= :PB, "10.." keeps only the first
    // part, and ".." alone is malformed.
    if (dots >= 0) {
        const QString lo = text.left(dots).trimmed(), hi = text.mid(dots + 2).trimmed();
        if (lo.isEmpty() && hi.isEmpty())
            malformed(column, textIn);
        QStringList parts;
        if (!lo.isEmpty())
            parts << compare(QStringLiteral(">="), lo, a);
        if (!hi.isEmpty())
            parts << compare(QStringLiteral("<="), hi, b);
        return parts.join(QStringLiteral(" AND "));
    }

    // Comparisons.
    static const QRegularExpression cmp(QStringLiteral("^(<>|>=|<=|=|<|>)\\s*(.+)$"));
    const auto m = cmp.match(text);
    if (m.hasMatch())
        return compare(m.captured(1), m.captured(2), a);

    // Wildcards on text.
    if (textual && (text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?')))) {
        const QString pattern = escapeLike(column.caseInsensitive ? text.toUpper() : text);
        // An overlong pattern that can still match a shorter value has no faithful shorter form,
        // so it is refused. Example with 4 characters: ABCDE* needs 5 characters and finds
        // nothing, while A*B*C* needs 3 and raises AppError.
        if (column.characters > 0 && pattern.size() > column.characters) {
            if (shortestMatch(pattern) > column.characters)
                return QStringLiteral("1 = 0"); // longer than any value of the column
            throw AppError(QStringLiteral("The search text for \"%1\" is too long.").arg(column.displayLabel()));
        }
        params.insert(a, pattern);
        return lhs + QStringLiteral(" LIKE :") + a + QStringLiteral(" ESCAPE '\\'");
    }

    return compare(QStringLiteral("="), text, a);
}

} // namespace datasetcriteria
