/*
 * Builds the lines of the client's two address labels from columns fetched through the caller's
 * text function. The billing label always fills its five slots, empty or not, while the alternate
 * label drops each missing part.
 */
#include "addresslabels.h"

namespace addresslabels {

namespace {

QString name(const ColumnText &text)
{
    // With both names empty this line is a single space, and it is still never dropped.
    return text("CONTACTFIRSTNAME") + QLatin1Char(' ') + text("CONTACTLASTNAME");
}

} // namespace

QStringList billing(const ColumnText &text)
{
    return {name(text), text("BILLINGADDRESS"), text("CITY") + QStringLiteral(", ") + text("STATEORPROVINCE"),
            text("POSTALCODE").toUpper(), text("COUNTRY_REGION")};
}

QStringList alternate(const ColumnText &text)
{
    QStringList lines{name(text)};
    if (const QString address = text("ALTADDRESS"); !address.isEmpty())
        lines << address;
    // Only the city is tested, so a province without a city is left out.
    if (const QString city = text("ALTCITY"); !city.isEmpty())
        lines << city + QStringLiteral(", ") + text("ALTSTATEORPROVINCE");
    if (const QString postal = text("ALTPOSTALCODE"); !postal.isEmpty())
        lines << postal.toUpper();
    if (const QString country = text("ALTCOUNTRY_REGION"); !country.isEmpty())
        lines << country;
    return lines;
}

} // namespace addresslabels
