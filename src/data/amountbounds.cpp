/*
 * Holds the allowed range of each checked amount column, keyed by table and column, together with
 * its database constraint name, the label users see, and the display format. apply() copies these
 * ranges onto a dataset's column definitions. checkDisbursementTotal() checks cost times quantity
 * against a bound kept outside the main list. refusalText() turns a database check-constraint
 * error into the same "must lie between" sentence, found by the constraint name in the error text.
 */
#include "amountbounds.h"

#include "core/errors.h"
#include "data/dataset.h"
#include "data/datasetformat.h"

#include <QRegularExpression>

namespace AmountBounds {
namespace {

// Display formats passed to datasetformat::format; an empty format uses the value's own text
// instead.
const QString money = QStringLiteral("$,0.00");
const QString percent = QStringLiteral("0%");

db::Decimal whole(qint64 n)
{
    // An integer amount with scale 0, used for the whole-number bounds.
    return db::Decimal(n, 0);
}

QString shown(const db::Decimal &value, const QString &format)
{
    return format.isEmpty() ? value.toString() : datasetformat::format(QVariant::fromValue(value), format);
}

QString sentence(const Bound &b)
{
    return QStringLiteral("\"%1\" must lie between %2 and %3.")
        .arg(b.label, shown(b.low, b.format), shown(b.high, b.format));
}

} // namespace

const QList<Bound> &all()
{
    // Each entry is table, column, constraint name, label, format, low and high. Both limits are
    // inclusive, since only values below low or above high are refused.
    static const QList<Bound> bounds{
        {"TIMEENTRIES", "HOURLYCOST", "CK_TIMEENTRIES_HOURLYCOST", "Cost / Hr.", money, whole(-100000), whole(100000)},
        {"TIMEENTRIES", "TIMEW", "CK_TIMEENTRIES_TIMEW", "Time", QString(), whole(-10000), whole(10000)},
        {"WORKTYPE", "HOURLYCOST", "CK_WORKTYPE_HOURLYCOST", "Cost Per Hour", money, whole(-100000), whole(100000)},
        {"DISBURSEMENTENTRIES", "COST", "CK_DISBURSEMENTENTRIES_COST", "Cost / Item", money, whole(-1000000000),
         whole(1000000000)},
        {"DISBURSEMENTENTRIES", "QTY", "CK_DISBURSEMENTENTRIES_QTY", "Qty.", QString(), whole(-1000000),
         whole(1000000)},
        {"DISBURSEMENTSFORCATEGORIES", "COST", "CK_DISBURSEMENTSFORCAT_COST", "Cost", money, whole(-1000000000),
         whole(1000000000)},
        {"INVOICE", "DISCOUNT", "CK_INVOICE_DISCOUNT", "Discount", percent, whole(0), whole(100)},
        {"INVOICE", "RETAINER", "CK_INVOICE_RETAINER", "Retainer", money, whole(-1000000000000), whole(1000000000000)},
        {"INVOICE", "RETAINERREMAINING", "CK_INVOICE_RETAINERREMAINING", "Retainer Remaining", money,
         whole(-1000000000000), whole(1000000000000)},
        {"CLIENTTYPE", "DISCOUNT", "CK_CLIENTTYPE_DISCOUNT", "Discount %", percent, whole(0), whole(100)},
        {"PROFILES", "GST", "CK_PROFILES_GST", "G.S.T.", percent, whole(0), whole(100)},
        {"PROFILES", "PST", "CK_PROFILES_PST", "R.S.T.", percent, whole(0), whole(100)},
    };
    return bounds;
}

const Bound &disbursementTotal()
{
    // Kept out of all(), so apply() never puts it on a column; only checkDisbursementTotal() and
    // refusalText() use it.
    static const Bound total{"DISBURSEMENTENTRIES", "TOTAL", "CK_DISBURSEMENTENTRIES_TOTAL",
                             "Total Costs",         money,   whole(-1000000000),
                             whole(1000000000)};
    return total;
}

void apply(Dataset &dataset, const QString &table)
{
    for (const Bound &b : all()) {
        // Table names are compared exactly, with case significant.
        if (b.table != table)
            continue;
        ColumnInfo &c = dataset.define(b.column);
        c.minimum = b.low;
        c.maximum = b.high;
    }
}

void checkDisbursementTotal(const Dataset &disbursements)
{
    const QVariant cost = disbursements.value(QStringLiteral("COST"));
    const QVariant qty = disbursements.value(QStringLiteral("QTY"));
    // Nothing is checked until both fields have a value.
    if (cost.isNull() || qty.isNull())
        return;
    // Each factor is within its own bounds by now, so the product fits 64 bits.
    const db::Decimal c = cost.userType() == qMetaTypeId<db::Decimal>() ? cost.value<db::Decimal>()
                                                                        : db::Decimal::fromString(cost.toString());
    // The cost's units times the quantity, at the cost's scale. For example, 12.50 held as 1250 at
    // scale 2, with quantity 3, gives 3750 at scale 2, which is 37.50.
    const db::Decimal total(c.units() * qty.toLongLong(), c.scale());
    const Bound &b = disbursementTotal();
    if (total < b.low || b.high < total)
        throw AppError(QStringLiteral("The total of this disbursement (%1 × %2) is %3; %4")
                           .arg(shown(c, money), qty.toString(), shown(total, money), sentence(b)));
}

QString refusalText(const db::Error &error)
{
    // Returns an empty text for any other database error, so callers can fall back to the error's
    // own message.
    if (!error.hasCode(335544558)) // isc_check_constraint
        return {};
    // Takes the first whole word beginning with CK_ in the error text.
    static const QRegularExpression name(QStringLiteral("\\bCK_[A-Z0-9_$]+"));
    const QString constraint = name.match(error.text()).captured(0);
    if (constraint == disbursementTotal().constraint)
        return sentence(disbursementTotal());
    for (const Bound &b : all())
        if (b.constraint == constraint)
            return sentence(b);
    // A constraint that is not listed also gives an empty text.
    return {};
}

} // namespace AmountBounds
