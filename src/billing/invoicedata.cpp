/*
 * Reads an issued invoice from the report datasets and works out its amounts in whole cents.
 * collect takes the office profile from OfficeInfo's current row and the docket and client from
 * the first rows of Finalq3 and Finalq4. It builds one Line per row of Finalq1 (time) and Finalq2
 * (disbursements), and any part that is absent keeps its default. InvoiceAmounts::of then sums
 * those lines and applies discount, tax and retainer in a fixed order.
 */
#include "invoicedata.h"

#include "data/datalinker.h"

namespace {

// A Decimal value is returned as it is, and a null or invalid value gives a default Decimal.
// Anything else is read as a whole number through toLongLong.
db::Decimal decimal(const Dataset &ds, int row, const QString &column)
{
    const QVariant v = ds.valueAt(row, ds.columnIndex(column));
    if (v.userType() == qMetaTypeId<db::Decimal>())
        return v.value<db::Decimal>();
    if (!v.isValid() || v.isNull())
        return db::Decimal();
    return db::Decimal(v.toLongLong(), 0);
}

// Trimming lets padded text compare exactly, e.g. "True  " matches "True".
QString text(const Dataset &ds, int row, const QString &column)
{
    return ds.valueAt(row, ds.columnIndex(column)).toString().trimmed();
}

// The columns a report query names the parts of a billed line by; the date, the entry number and
// the description are named alike in both.
struct LineColumns {
    const char *item;
    const char *units;
    const char *unitCost;
    const char *total;
};

// Every row of the query as a line; `flags` sets what only one kind of line has.
template <typename Flags> QList<InvoiceData::Line> readLines(Dataset &ds, const LineColumns &columns, Flags flags)
{
    // fetchAll is called before rowCount is read, because rowCount both sizes the list and bounds
    // the loop.
    ds.fetchAll();
    QList<InvoiceData::Line> lines;
    lines.reserve(ds.rowCount());
    for (int r = 0; r < ds.rowCount(); ++r) {
        InvoiceData::Line l;
        l.entry = ds.valueAt(r, ds.columnIndex(QStringLiteral("ENTRYNUMBER"))).toLongLong();
        l.date = ds.valueAt(r, ds.columnIndex(QStringLiteral("ENTRYDATE"))).toDate();
        l.item = text(ds, r, QLatin1String(columns.item));
        l.description = text(ds, r, QStringLiteral("DESCRIPTION"));
        l.units = decimal(ds, r, QLatin1String(columns.units));
        l.unitCost = decimal(ds, r, QLatin1String(columns.unitCost));
        l.total = decimal(ds, r, QLatin1String(columns.total));
        // flags runs after the shared fields are filled and sets only the kind-specific flag, so a
        // disbursement keeps charged at its default of true.
        flags(ds, r, l);
        lines << l;
    }
    return lines;
}

// n / 100 rounded half away from zero.
qint64 percentOf(qint64 cents, int percent)
{
    // Example: 12345 cents at 10% gives n = 123450, and (123450 + 50) / 100 = 1235. For -12345 the
    // magnitude is rounded the same way, giving -1235.
    const qint64 n = cents * percent;
    const qint64 a = n < 0 ? -n : n;
    const qint64 r = (a + 50) / 100;
    return n < 0 ? -r : r;
}

} // namespace

InvoiceData InvoiceData::collect(TDataAcc &data, const QDate &date)
{
    InvoiceData inv;
    inv.date = date;
    const Dataset &office = data.OfficeInfo;
    if (office.hasCurrentRow()) {
        const int r = office.currentRow();
        inv.profile = office.valueAt(r, office.columnIndex(QStringLiteral("PROF_NUM"))).toInt();
        inv.officeName = text(office, r, QStringLiteral("PNAME"));
        inv.lawyerName = text(office, r, QStringLiteral("LAWYERNAME"));
        inv.taxRate = office.valueAt(r, office.columnIndex(QStringLiteral("GST"))).toInt();
    }
    const Dataset &docket = data.Finalq3;
    // An inactive or empty docket query leaves the docket text empty, discount 0, applyTax false
    // and a default retainer.
    if (docket.isActive() && docket.rowCount() > 0) {
        inv.docket = text(docket, 0, QStringLiteral("INVOICEID"));
        inv.docketDescription = text(docket, 0, QStringLiteral("DOCKETDESCRIPTION"));
        inv.clientCode = text(docket, 0, QStringLiteral("AUTOCLIENTNO"));
        inv.discountPercent = docket.valueAt(0, docket.columnIndex(QStringLiteral("DISCOUNT"))).toInt();
        // Tax applies only when USETAX reads exactly "True" after trimming.
        inv.applyTax = text(docket, 0, QStringLiteral("USETAX")) == u"True";
        inv.retainerRemaining = decimal(docket, 0, QStringLiteral("RETAINERREMAINING"));
    }
    const Dataset &client = data.Finalq4;
    if (client.isActive() && client.rowCount() > 0)
        inv.clientName = QStringLiteral("%1, %2").arg(text(client, 0, QStringLiteral("CONTACTLASTNAME")),
                                                      text(client, 0, QStringLiteral("CONTACTFIRSTNAME")));

    inv.time = readLines(data.Finalq1, {"WORKTYPE", "TIMEW", "HOURLYCOST", "COSTS"},
                         [](const Dataset &ds, int r, InvoiceData::Line &l) {
                             // A time line is charged only when BILLABLE is 1.
                             l.charged = ds.valueAt(r, ds.columnIndex(QStringLiteral("BILLABLE"))).toInt() == 1;
                         });
    inv.disbursements =
        readLines(data.Finalq2, {"NAME", "QTY", "COST", "TOTAL"}, [](const Dataset &ds, int r, InvoiceData::Line &l) {
            l.taxable = text(ds, r, QStringLiteral("GST")) == u"True";
        });
    return inv;
}

InvoiceAmounts InvoiceAmounts::of(const InvoiceData &invoice)
{
    InvoiceAmounts a;
    // Only charged time counts toward fees. Every disbursement counts, and those marked taxable
    // also go into the taxable sum.
    for (const InvoiceData::Line &l : invoice.time)
        if (l.charged)
            a.fees += l.total.cents();
    qint64 taxableDisbursements = 0;
    for (const InvoiceData::Line &l : invoice.disbursements) {
        a.disbursements += l.total.cents();
        if (l.taxable)
            taxableDisbursements += l.total.cents();
    }
    // Example: fees of 100000 with a 10% discount give 10000 off. Disbursements of 5000, 2000 of
    // them taxable, make the subtotal 95000. At 10% tax, 9000 on the discounted fees plus 200 on
    // disbursements gives tax of 9200 and a total of 104200; a retainer of 50000 leaves 54200
    // owing.
    a.discount = percentOf(a.fees, invoice.discountPercent);
    a.subtotal = a.fees - a.discount + a.disbursements;
    if (invoice.applyTax) {
        // Tax on fees is taken after the discount. Disbursements that are not taxable add no tax.
        a.taxOnFees = percentOf(a.fees - a.discount, invoice.taxRate);
        a.taxOnDisbursements = percentOf(taxableDisbursements, invoice.taxRate);
    }
    a.tax = a.taxOnFees + a.taxOnDisbursements;
    a.invoiceTotal = a.subtotal + a.tax;
    a.retainer = invoice.retainerRemaining.cents();
    a.owing = a.invoiceTotal - a.retainer;
    return a;
}
