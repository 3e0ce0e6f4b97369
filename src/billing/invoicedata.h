#pragma once

#include "db/decimal.h"

#include <QDate>
#include <QList>
#include <QString>

class TDataAcc;

// An invoice as issued: the rows it bills and the docket, client and office it is for, read from
// the report queries after the invoice was prepared. Amounts follow the rules of the financial
// summary (README, "How totals are computed"); the shipped template works them out the same way.
struct InvoiceData {
    struct Line {
        qint64 entry = 0;
        QDate date;
        QString item;        // work type, disbursement name
        QString description; // the entry's description
        db::Decimal units;   // hours, quantity
        db::Decimal unitCost;
        db::Decimal total;
        bool charged = true;  // time: billable; disbursements: always
        bool taxable = false; // disbursements marked G.S.T.
    };

    QDate date;
    int profile = 0;
    QString officeName;
    QString lawyerName;
    QString docket;
    QString docketDescription;
    QString clientCode;
    QString clientName;
    int discountPercent = 0;
    int taxRate = 0;
    bool applyTax = false;
    db::Decimal retainerRemaining;
    QList<Line> time;
    QList<Line> disbursements;

    static InvoiceData collect(TDataAcc &data, const QDate &date);
};

// Every amount in cents, each rounded half up as soon as it is worked out.
struct InvoiceAmounts {
    qint64 fees = 0;     // billable time
    qint64 discount = 0; // on fees only
    qint64 disbursements = 0;
    qint64 subtotal = 0; // fees - discount + disbursements
    qint64 taxOnFees = 0;
    qint64 taxOnDisbursements = 0;
    qint64 tax = 0;
    qint64 invoiceTotal = 0; // subtotal + tax
    qint64 retainer = 0;     // remaining before this invoice
    qint64 owing = 0;        // invoiceTotal - retainer; negative: retainer left over

    static InvoiceAmounts of(const InvoiceData &invoice);
};
