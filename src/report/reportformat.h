#pragma once

#include <QString>
#include <QVariant>

namespace report {

// The text a value prints as. Numbers take `numberFormat`, dates and times `dateFormat` (Qt's date
// patterns); without a format, numbers print plainly and dates as yyyy-MM-dd.
//
// Number formats: "money" or "$,0.00" (-$1,234.50); "0%" (a whole number and a percent sign); or a
// pattern such as "#,##0.00", "0.0##" or "0": a comma asks for thousands separators, the zeros after
// the point are the decimals always shown and the # signs those shown when not zero. Text around the
// pattern is kept ("0.00 h"). Amounts are rounded half away from zero.
QString formatValue(const QVariant &value, const QString &numberFormat, const QString &dateFormat);

// A number value as an exact decimal when it is one (integers, db::Decimal), else nothing.
bool exactDecimal(const QVariant &value, qint64 &units, int &scale);
bool isNumber(const QVariant &value);

} // namespace report
