#pragma once

#include <QDate>
#include <QSet>
#include <QString>

// How an issued invoice is kept among the client's stored documents: "CO-2006-014 20240315.pdf"
// (at most 30 characters, the length the store allows; characters a file name cannot hold become
// "-"), with "-2", "-3"... when the docket was invoiced more than once that day.
QString invoiceDocumentName(const QString &docket, const QDate &date, const QSet<QString> &taken);
// Its short description: "Invoice CO-2006-014, Mar 15, 2024".
QString invoiceDocumentDescription(const QString &docket, const QDate &date);
