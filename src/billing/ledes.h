#pragma once

#include "invoicedata.h"

#include <QByteArray>

// An issued invoice in the LEDES 1998B e-billing format: "LEDES1998B[]", the 24 field names, then
// one line per billed entry, "|" between fields and "[]" after each line, in plain ASCII.
//
// Time entries are fee lines (F; an entry not charged has an adjustment that brings it to 0),
// disbursements expense lines (E); the discount and the G.S.T. are invoice adjustments on fees (IF)
// and on expenses (IE), so INVOICE_TOTAL, the sum of the line totals, is the invoice's total before
// the retainer is applied (a retainer is a payment, not a line of the bill).
QByteArray ledes1998b(const InvoiceData &invoice);

// The invoice number LEDES carries: the docket id (at most eleven characters) and the date.
QString ledesInvoiceNumber(const InvoiceData &invoice);
