#include "invoicedata.h"

#include "data/datalinker.h"

namespace {

db::Decimal decimal(const Dataset &ds, int row, const QString &column)
{
    const QVariant v = ds.valueAt(row, ds.columnIndex(column));
    if (v.userType() == qMetaTypeId<db::Decimal>())
        return v.value<db::Decimal>();
    if (!v.isValid() || v.isNull())
        return db::Decimal();
    return db::Decimal(v.toLongLong(), 0);
}

QString text(const Dataset &ds, int row, const QString &column)
{
    return ds.valueAt(row, ds.columnIndex(column)).toString().trimmed();
}

// n / 100 rounded half away from zero.
qint64 percentOf(qint64 cents, int percent)
{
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
    if (docket.isActive() && docket.rowCount() > 0) {
        inv.docket = text(docket, 0, QStringLiteral("INVOICEID"));
        inv.docketDescription = text(docket, 0, QStringLiteral("DOCKETDESCRIPTION"));
        inv.clientCode = text(docket, 0, QStringLiteral("AUTOCLIENTNO"));
        inv.discountPercent = docket.valueAt(0, docket.columnIndex(QStringLiteral("DISCOUNT"))).toInt();
        inv.applyTax = text(docket, 0, QStringLiteral("USETAX")) == u"True";
        inv.retainerRemaining = decimal(docket, 0, QStringLiteral("RETAINERREMAINING"));
    }
    const Dataset &client = data.Finalq4;
    if (client.isActive() && client.rowCount() > 0)
        inv.clientName = QStringLiteral("%1, %2").arg(text(client, 0, QStringLiteral("CONTACTLASTNAME")),
                                                      text(client, 0, QStringLiteral("CONTACTFIRSTNAME")));

    Dataset &time = data.Finalq1;
    time.fetchAll();
    for (int r = 0; r < time.rowCount(); ++r) {
        Line l;
        l.entry = time.valueAt(r, time.columnIndex(QStringLiteral("ENTRYNUMBER"))).toLongLong();
        l.date = time.valueAt(r, time.columnIndex(QStringLiteral("ENTRYDATE"))).toDate();
        l.item = text(time, r, QStringLiteral("WORKTYPE"));
        l.description = text(time, r, QStringLiteral("DESCRIPTION"));
        l.units = decimal(time, r, QStringLiteral("TIMEW"));
        l.unitCost = decimal(time, r, QStringLiteral("HOURLYCOST"));
        l.total = decimal(time, r, QStringLiteral("COSTS"));
        l.charged = time.valueAt(r, time.columnIndex(QStringLiteral("BILLABLE"))).toInt() == 1;
        inv.time << l;
    }
    Dataset &dis = data.Finalq2;
    dis.fetchAll();
    for (int r = 0; r < dis.rowCount(); ++r) {
        Line l;
        l.entry = dis.valueAt(r, dis.columnIndex(QStringLiteral("ENTRYNUMBER"))).toLongLong();
        l.date = dis.valueAt(r, dis.columnIndex(QStringLiteral("ENTRYDATE"))).toDate();
        l.item = text(dis, r, QStringLiteral("NAME"));
        l.description = text(dis, r, QStringLiteral("DESCRIPTION"));
        l.units = decimal(dis, r, QStringLiteral("QTY"));
        l.unitCost = decimal(dis, r, QStringLiteral("COST"));
        l.total = decimal(dis, r, QStringLiteral("TOTAL"));
        l.taxable = text(dis, r, QStringLiteral("GST")) == u"True";
        inv.disbursements << l;
    }
    return inv;
}

InvoiceAmounts InvoiceAmounts::of(const InvoiceData &invoice)
{
    InvoiceAmounts a;
    for (const InvoiceData::Line &l : invoice.time)
        if (l.charged)
            a.fees += l.total.cents();
    qint64 taxableDisbursements = 0;
    for (const InvoiceData::Line &l : invoice.disbursements) {
        a.disbursements += l.total.cents();
        if (l.taxable)
            taxableDisbursements += l.total.cents();
    }
    a.discount = percentOf(a.fees, invoice.discountPercent);
    a.subtotal = a.fees - a.discount + a.disbursements;
    if (invoice.applyTax) {
        a.taxOnFees = percentOf(a.fees - a.discount, invoice.taxRate);
        a.taxOnDisbursements = percentOf(taxableDisbursements, invoice.taxRate);
    }
    a.tax = a.taxOnFees + a.taxOnDisbursements;
    a.invoiceTotal = a.subtotal + a.tax;
    a.retainer = invoice.retainerRemaining.cents();
    a.owing = a.invoiceTotal - a.retainer;
    return a;
}
