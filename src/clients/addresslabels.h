#pragma once

#include <QStringList>
#include <functional>

// The two address labels of the client panel, as their lines. `text` gives a column of the
// current client as text (null as empty).
namespace addresslabels {

using ColumnText = std::function<QString(const char *column)>;

// Always five entries: given name and surname; the billing address (its own line breaks kept);
// city, ", " and province; the postal code in upper case; the country.
QStringList billing(const ColumnText &text);
// Given name and surname, then only what the alternate address has: the address; city, ", " and
// province when there is a city; the postal code in upper case; the country.
QStringList alternate(const ColumnText &text);

} // namespace addresslabels
