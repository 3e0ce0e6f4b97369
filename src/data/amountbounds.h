#pragma once

#include "db/decimal.h"
#include "db/fberror.h"

#include <QList>
#include <QString>

class Dataset;

// The bounds the database puts on the amounts its computed columns and FINANCIAL_SUMMARY multiply
// (CHECK constraints of the schema upgrade step "amount-bounds"), so that neither ever overflows.
// The datasets refuse a value beyond them as it is typed, naming the field; a refusal by the
// server (another program, a row written by a statement of its own) is worded after them too.
namespace AmountBounds {

struct Bound {
    QString table;
    QString column;
    QString constraint; // the CHECK constraint that holds it in the database
    QString label;      // what the user knows the column as
    QString format;     // display format of the bounds ("$,0.00", "0%", plain)
    db::Decimal low;
    db::Decimal high;
};

const QList<Bound> &all();

// Gives the dataset's columns of the table their bounds.
void apply(Dataset &dataset, const QString &table);

// A disbursement's total (cost per item times quantity) lies within these.
const Bound &disbursementTotal();
// Refuses (AppError) a disbursement row whose total lies outside its bounds.
void checkDisbursementTotal(const Dataset &disbursements);

// The sentence for a refusal by one of the constraints; empty for any other error.
QString refusalText(const db::Error &error);

} // namespace AmountBounds
