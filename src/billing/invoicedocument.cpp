/*
 * Builds the stored file name and short description of an issued invoice. The name joins the
 * cleaned docket id, the date as yyyyMMdd and a numbered suffix chosen so it is not already taken.
 */
#include "invoicedocument.h"

#include <QRegularExpression>

namespace {

constexpr int maxName = 30;

QString safe(const QString &text)
{
    static const QRegularExpression unsafe(QStringLiteral(R"([^A-Za-z0-9 ._-])"));
    QString out = text.trimmed();
    out.replace(unsafe, QStringLiteral("-"));
    // Leading dots are dropped, and if nothing is left the id becomes "Invoice".
    while (out.startsWith(QLatin1Char('.')))
        out.remove(0, 1);
    return out.isEmpty() ? QStringLiteral("Invoice") : out;
}

} // namespace

QString invoiceDocumentName(const QString &docket, const QDate &date, const QSet<QString> &taken)
{
    const QString id = safe(docket);
    const QString day = date.toString(QStringLiteral("yyyyMMdd"));
    for (int n = 1; n < 1000; ++n) {
        const QString suffix = (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) + QStringLiteral(".pdf");
        // Example: ".pdf" leaves room for 30 - 12 - 1 = 17 id characters, "-2.pdf" for 15 and
        // "-10.pdf" for 14.
        const int room = maxName - int(day.size() + suffix.size()) - 1;
        const QString name = id.left(room).trimmed() + QLatin1Char(' ') + day + suffix;
        if (!taken.contains(name))
            return name;
    }
    // If all 999 candidate names are taken, the result is empty.
    return QString();
}

QString invoiceDocumentDescription(const QString &docket, const QDate &date)
{
    return QStringLiteral("Invoice %1, %2")
        .arg(docket.trimmed(), date.toString(QStringLiteral("MMM d, yyyy")))
        .left(50);
}
