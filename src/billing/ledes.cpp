/*
 * Builds a LEDES 1998B file from an issued invoice. Each time entry, disbursement and nonzero
 * discount or tax becomes an Item. Each item is then written as one line carrying the invoice-wide
 * fields (date, number, client, matter, total, billing period) next to its own. All free text goes
 * through ascii, which strips accents, separators and non-ASCII characters, so the file can be
 * returned as Latin-1 bytes.
 */
#include "ledes.h"

#include <QStringList>

namespace {

// The header order; the values list in ledes1998b must give its fields in exactly this order, 24
// in all.
const QStringList fields = {"INVOICE_DATE",
                            "INVOICE_NUMBER",
                            "CLIENT_ID",
                            "LAW_FIRM_MATTER_ID",
                            "INVOICE_TOTAL",
                            "BILLING_START_DATE",
                            "BILLING_END_DATE",
                            "INVOICE_DESCRIPTION",
                            "LINE_ITEM_NUMBER",
                            "EXP/FEE/INV_ADJ_TYPE",
                            "LINE_ITEM_NUMBER_OF_UNITS",
                            "LINE_ITEM_ADJUSTMENT_AMOUNT",
                            "LINE_ITEM_TOTAL",
                            "LINE_ITEM_DATE",
                            "LINE_ITEM_TASK_CODE",
                            "LINE_ITEM_EXPENSE_CODE",
                            "LINE_ITEM_ACTIVITY_CODE",
                            "TIMEKEEPER_ID",
                            "LINE_ITEM_DESCRIPTION",
                            "LAW_FIRM_ID",
                            "LINE_ITEM_UNIT_COST",
                            "TIMEKEEPER_NAME",
                            "TIMEKEEPER_CLASSIFICATION",
                            "CLIENT_MATTER_ID"};

// Plain ASCII without the format's separators: accents dropped, line breaks as spaces.
QString ascii(const QString &text, int maxLength = -1)
{
    QString out;
    // Decomposition splits an accented letter into its base letter and a non-spacing mark, and the
    // mark is then skipped, so "é" becomes "e".
    for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if (c == u'\n' || c == u'\r' || c == u'\t')
            out += QLatin1Char(' ');
        else if (c == u'|' || c == u'[' || c == u']')
            out += QLatin1Char(' ');
        else if (c.unicode() < 32 || c.unicode() > 126)
            out += QLatin1Char('?');
        else
            out += c;
    }
    // Collapses runs of spaces and trims before truncating, so maxLength counts the visible text;
    // a negative maxLength means no limit.
    out = out.simplified();
    return maxLength >= 0 ? out.left(maxLength) : out;
}

QString date(const QDate &d)
{
    // An invalid date leaves the field empty rather than writing a placeholder.
    return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString();
}

QString amount(qint64 cents)
{
    return db::Decimal::fromCents(cents).toString();
}

QString number(const db::Decimal &d)
{
    // 1.5000 -> 1.5; 2 -> 2
    QString s = d.toString();
    // Only a decimal part is trimmed, so "20" keeps its zero while "1.5000" becomes "1.5" and
    // "2.00" becomes "2".
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
}

// "Research: Review of the file."; the work type or disbursement name alone without a description.
QString lineDescription(const InvoiceData::Line &l)
{
    return l.description.isEmpty() ? l.item : l.item + QStringLiteral(": ") + l.description;
}

// "Margaret Lawson" -> "Lawson, Margaret"; initials "ML".
QString timekeeperName(const QString &name)
{
    // "Mary Ann Lee" splits into three words and gives "Lee, Mary Ann"; a single word is returned
    // as it is.
    const QStringList parts = ascii(name).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return ascii(name);
    return parts.last() + QStringLiteral(", ") + parts.mid(0, parts.size() - 1).join(QLatin1Char(' '));
}

QString timekeeperId(const QString &name)
{
    // The first letter of each word, upper-cased: "Mary Ann Lee" gives "MAL", capped at 20
    // characters.
    QString id;
    for (const QString &p : ascii(name).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        id += p.left(1).toUpper();
    return id.left(20);
}

} // namespace

QString ledesInvoiceNumber(const InvoiceData &invoice)
{
    // Spaces are removed before the docket is cut to eleven characters, so with the eight-digit
    // date and the dash the number is at most 20 characters; an invalid date leaves a trailing
    // dash.
    QString id = ascii(invoice.docket).remove(QLatin1Char(' '));
    return id.left(11) + QLatin1Char('-') + date(invoice.date);
}

QByteArray ledes1998b(const InvoiceData &invoice)
{
    const InvoiceAmounts a = InvoiceAmounts::of(invoice);
    // The billing period spans the earliest and latest valid dates of all time and disbursement
    // lines; with no dated line both stay invalid and their fields are empty.
    QDate first, last;
    for (const auto *list : {&invoice.time, &invoice.disbursements})
        for (const InvoiceData::Line &l : *list) {
            if (!l.date.isValid())
                continue;
            if (!first.isValid() || l.date < first)
                first = l.date;
            if (!last.isValid() || l.date > last)
                last = l.date;
        }

    struct Item {
        QString type;
        QString units;
        qint64 adjustment = 0;
        qint64 total = 0;
        QDate date;
        bool fee = false;
        QString description;
        QString unitCost;
    };
    QList<Item> items;
    // A charged entry carries its total with no adjustment; an uncharged one keeps total 0 and an
    // adjustment of minus its value, so a 15000-cent entry not charged gets adjustment -15000
    // cents and adds nothing to INVOICE_TOTAL.
    for (const InvoiceData::Line &l : invoice.time) {
        const qint64 total = l.total.cents();
        const QString desc = lineDescription(l);
        items << Item{QStringLiteral("F"),
                      number(l.units),
                      l.charged ? 0 : -total,
                      l.charged ? total : 0,
                      l.date,
                      true,
                      desc + (l.charged ? QString() : QStringLiteral(" (no charge)")),
                      amount(l.unitCost.cents())};
    }
    for (const InvoiceData::Line &l : invoice.disbursements) {
        // Disbursements have no adjustment and are not fees, so they get no timekeeper fields.
        items << Item{QStringLiteral("E"), number(l.units),           0, l.total.cents(), l.date, false,
                      lineDescription(l),  amount(l.unitCost.cents())};
    }
    // The discount is written negated, so that it lowers the sum of the line totals.
    if (a.discount != 0)
        items << Item{QStringLiteral("IF"),
                      QString(),
                      0,
                      -a.discount,
                      invoice.date,
                      false,
                      QStringLiteral("Discount %1% on fees").arg(invoice.discountPercent),
                      QString()};
    if (a.taxOnFees != 0)
        items << Item{QStringLiteral("IF"),
                      QString(),
                      0,
                      a.taxOnFees,
                      invoice.date,
                      false,
                      QStringLiteral("G.S.T. %1% on fees").arg(invoice.taxRate),
                      QString()};
    if (a.taxOnDisbursements != 0)
        items << Item{QStringLiteral("IE"),
                      QString(),
                      0,
                      a.taxOnDisbursements,
                      invoice.date,
                      false,
                      QStringLiteral("G.S.T. %1% on disbursements").arg(invoice.taxRate),
                      QString()};

    QString out = QStringLiteral("LEDES1998B[]\r\n") + fields.join(QLatin1Char('|')) + QStringLiteral("[]\r\n");
    // Line item numbers start at 1 and follow the order of items: time entries, then
    // disbursements, then adjustments.
    int number = 0;
    for (const Item &item : items) {
        // The task, expense, activity, classification and client-matter fields stay empty; the
        // zero adjustment is written as the literal "0.00".
        const QStringList values = {date(invoice.date),
                                    ledesInvoiceNumber(invoice),
                                    ascii(invoice.clientCode, 20),
                                    ascii(invoice.docket, 20),
                                    amount(a.invoiceTotal),
                                    date(first),
                                    date(last),
                                    ascii(invoice.docketDescription, 2000),
                                    QString::number(++number),
                                    item.type,
                                    item.units,
                                    item.adjustment ? amount(item.adjustment) : QStringLiteral("0.00"),
                                    amount(item.total),
                                    date(item.date),
                                    QString(),
                                    QString(),
                                    QString(),
                                    item.fee ? timekeeperId(invoice.lawyerName) : QString(),
                                    ascii(item.description),
                                    ascii(invoice.officeName, 20),
                                    item.unitCost,
                                    item.fee ? timekeeperName(invoice.lawyerName) : QString(),
                                    QString(),
                                    QString()};
        out += values.join(QLatin1Char('|')) + QStringLiteral("[]\r\n");
    }
    // The free text has passed through ascii, so these fields map to single bytes in the
    // conversion.
    return out.toLatin1();
}
