/*
 * Turns report values into the text they print as. formatValue chooses by type: dates and times go
 * through Qt patterns with defaults, booleans become True or False, byte arrays print empty, and
 * numbers take one of three paths: plain, money or percent, or a digit pattern handled by
 * numberWithPattern. Every path that rounds goes through atScale, which uses exactDecimal to keep
 * integers and db::Decimal exact and only falls back to a double for other numbers.
 */
#include "reportformat.h"

#include "db/decimal.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

namespace report {
namespace {

// The value at `decimals` places: units and scale, rounded half away from zero.
db::Decimal atScale(const QVariant &value, int decimals)
{
    // Integers and db::Decimal values are rescaled without passing through a double; any other
    // number is converted from its double straight at the wanted places.
    qint64 units = 0;
    int scale = 0;
    if (exactDecimal(value, units, scale))
        return db::Decimal(units, scale).rescaled(decimals);
    return db::Decimal::fromDouble(value.toDouble(), decimals);
}

QString numberWithPattern(const QVariant &value, const QString &format)
{
    // Split "prefix pattern suffix" where the pattern is made of # 0 , .
    qsizetype start = 0;
    // The prefix is everything before the first of # 0 , . and the pattern is the run of those
    // characters after it; the rest is the suffix. For "0.00 h" the prefix is empty, the pattern
    // "0.00" and the suffix " h".
    while (start < format.size() && !QStringLiteral("#0,.").contains(format[start]))
        ++start;
    qsizetype end = start;
    while (end < format.size() && QStringLiteral("#0,.").contains(format[end]))
        ++end;
    const QString prefix = format.left(start);
    const QString pattern = format.mid(start, end - start);
    const QString suffix = format.mid(end);
    // With no pattern characters the format is returned as literal text and the value is not
    // printed.
    if (pattern.isEmpty())
        return format;

    const bool grouping = pattern.contains(QLatin1Char(','));
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    const QString frac = point >= 0 ? pattern.mid(point + 1) : QString();
    // For "0.0##" the fraction part is "0##": minDecimals 1, maxDecimals 3.
    const int minDecimals = int(frac.count(QLatin1Char('0')));
    const int maxDecimals = int(frac.size());

    const db::Decimal d = atScale(value, maxDecimals);
    const bool negative = d.units() < 0;
    QString digits = QString::number(negative ? -d.units() : d.units());
    // Padding keeps at least one whole digit: units 5 at two places gives "005", then whole "0"
    // and fraction "05".
    while (digits.size() <= maxDecimals)
        digits.prepend(QLatin1Char('0'));
    QString whole = digits.left(digits.size() - maxDecimals);
    QString fraction = digits.right(maxDecimals);
    // Optional places are dropped while they are zero. For 1.5 with "0.0##", units 1500 give whole
    // "1" and fraction "500", which trims to "5" and prints "1.5".
    while (fraction.size() > minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (grouping)
        whole = db::Decimal::groupThousands(whole);
    QString text = whole;
    if (!fraction.isEmpty())
        text += QLatin1Char('.') + fraction;
    const bool zero = d.units() == 0;
    // The minus sign goes ahead of the prefix, so "$#,##0.00" prints -1234.5 as "-$1,234.50".
    return (negative && !zero ? QStringLiteral("-") : QString()) + prefix + text + suffix;
}

QString plainNumber(const QVariant &value)
{
    // Decimals print at their own scale. Doubles print with 15 significant digits, so 0.1 + 0.2
    // prints "0.3".
    if (value.userType() == qMetaTypeId<db::Decimal>())
        return value.value<db::Decimal>().toString();
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double v = value.toDouble();
        if (!std::isfinite(v))
            return QString();
        return QString::number(v, 'g', 15);
    }
    return value.toString();
}

} // namespace

bool exactDecimal(const QVariant &value, qint64 &units, int &scale)
{
    if (value.userType() == qMetaTypeId<db::Decimal>()) {
        const auto d = value.value<db::Decimal>();
        units = d.units();
        scale = d.scale();
        return true;
    }
    // Only the integer kinds listed here count as exact, at scale 0. Every other type reports
    // false and leaves units and scale untouched.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::UShort:
        units = value.toLongLong();
        scale = 0;
        return true;
    default:
        return false;
    }
}

bool isNumber(const QVariant &value)
{
    qint64 u;
    int s;
    return exactDecimal(value, u, s) || value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

QString formatValue(const QVariant &value, const QString &numberFormat, const QString &dateFormat)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(dateFormat.isEmpty() ? QStringLiteral("yyyy-MM-dd") : dateFormat);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (!dateFormat.isEmpty())
            return dt.toString(dateFormat);
        // A date-time at exactly midnight prints as its date alone.
        return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy-MM-dd"))
                                        : dt.toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    }
    case QMetaType::QTime:
        return value.toTime().toString(dateFormat.isEmpty() ? QStringLiteral("hh:mm") : dateFormat);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        return QString();
    default:
        break;
    }
    if (!isNumber(value))
        return value.toString();
    if (value.typeId() == QMetaType::Double && !std::isfinite(value.toDouble()))
        return QString();
    if (numberFormat.isEmpty())
        return plainNumber(value);
    if (numberFormat == u"money" || numberFormat == u"$,0.00")
        return atScale(value, 2).toMoney();
    // The value is not multiplied by 100: 12.4 prints "12%".
    if (numberFormat == u"0%")
        return QString::number(atScale(value, 0).units()) + QLatin1Char('%');
    return numberWithPattern(value, numberFormat);
}

} // namespace report
