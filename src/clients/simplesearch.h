#pragma once

#include "searchstatement.h"

#include <QList>
#include <QStringList>

namespace db {
class Transaction;
}

// The simple search's statement: "SELECT * FROM Clients WHERE" and, for each box with text, one
// condition " Column LIKE <pattern> " joined by " AND ". Each text is a bound parameter matched as
// a substring with letter case as stored, % and _ included as ordinary characters, so no text can
// change the statement. A text longer than its column can never be found in it: it is bound as
// NULL, which matches no row.
namespace simplesearch {

struct Box {
    const char *caption; // "First"
    const char *column;  // as the statement names it: ContactFirstName
    const char *param;
    int length;    // characters the column holds
    char gramKind; // the kind of its grams in the trigram index
};
// The six boxes, in the order their conditions are joined.
const QList<Box> &boxes();

// texts: one per box, in the order of boxes(). Throws AppError "Please enter search criteria."
// when every text is empty.
SearchStatement build(const QStringList &texts);
// The same search reading only the candidates the trigram index gives for one box (see
// clientgrams.h): the same conditions, so the same rows; build()'s statement when no box has three
// characters to look up.
SearchStatement buildIndexed(db::Transaction &tra, const QStringList &texts);

} // namespace simplesearch
