/*
 * Turns column values into display text. format chooses money, percent or plain text according to
 * the column's display format. For money and percent, toDecimal first brings the value to a
 * db::Decimal.
 */
#include "datasetformat.h"

#include "db/decimal.h"

#include <QDate>
#include <QDateTime>

namespace datasetformat {
namespace {

// Integers become decimals with no fraction digits, floating values go through fromDouble with 2
// as its scale argument, and anything else is parsed from its text.
db::Decimal toDecimal(const QVariant &value)
{
    if (value.userType() == qMetaTypeId<db::Decimal>())
        return value.value<db::Decimal>();
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
        return db::Decimal(value.toLongLong(), 0);
    case QMetaType::Double:
    case QMetaType::Float:
        return db::Decimal::fromDouble(value.toDouble(), 2);
    default:
        return db::Decimal::fromString(value.toString());
    }
}

QString money(const QVariant &value)
{
    return toDecimal(value).toMoney();
}

QString percent(const QVariant &value)
{
    const db::Decimal d = toDecimal(value).rescaled(0);
    return QString::number(d.units()) + QLatin1Char('%');
}

} // namespace

// A date-time at exactly midnight shows as a date only, and byte arrays (blob contents) show as
// empty text.
QString plainText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.userType() == qMetaTypeId<db::Decimal>())
        return value.value<db::Decimal>().toString();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy-MM-dd"))
                                        : dt.toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    }
    case QMetaType::QByteArray:
        return {};
    default:
        return value.toString();
    }
}

// A null or invalid value shows as empty, whatever the format.
QString format(const QVariant &value, const QString &displayFormat)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (displayFormat == QLatin1String("$,0.00"))
        return money(value);
    if (displayFormat == QLatin1String("0%"))
        return percent(value);
    return plainText(value);
}

} // namespace datasetformat
