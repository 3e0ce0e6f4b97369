#pragma once

#include <QString>
#include <QVariant>

// Display formats of the datasets' columns.
namespace datasetformat {

// "$,0.00": dollar sign, thousands separator, two decimals ("-$1,234.50"); "0%": a whole number
// followed by a percent sign; empty: the value's plain text (dates as yyyy-MM-dd).
QString format(const QVariant &value, const QString &displayFormat);
// The plain text of a value (no display format).
QString plainText(const QVariant &value);

} // namespace datasetformat
