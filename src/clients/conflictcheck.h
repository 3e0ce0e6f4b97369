#pragma once

#include "searchstatement.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantHash>
#include <functional>

namespace db {
class Transaction;
}

// The conflict check's two searches over the clients of every profile, and what each row matched.
//
// The exact search is the data module's fixed ConflictQuery: the surname, both telephone numbers
// and the address compared by LIKE with the boxes' texts wrapped in % (an empty box: the empty
// text, which matches only empty texts), letter case as stored.
//
// The broad match also finds what a lawyer would call the same: letter case, accents, blanks and
// punctuation do not count, telephone numbers compare by their digits, and surnames that sound
// alike match (Smyth for Smith). It reads the folded texts and sounds-alike keys the database keeps
// in CLIENTSEARCH, folding the boxes' texts with the same database functions, so both sides are
// folded alike. Empty boxes take no part.
namespace conflictcheck {

enum class Box { LastName, Address, Phone1, Phone2 };
QString caption(Box box); // "Last Name", "Address", "Phone 1", "Phone 2"

struct Criteria {
    QString lastName;
    QString address;
    QString phone1;
    QString phone2;
    QString text(Box box) const;
};

// The longest texts the boxes take: a surname or telephone number, wrapped in two %, must still fit
// the 50 characters of its column; a folded address (twice as long at most), wrapped, the 250
// characters of CLIENTSEARCH.ADDRESS.
constexpr int MaxNameOrPhone = 48;
constexpr int MaxAddress = 120;
int maxLength(Box box);
// Refuses a text longer than its box takes.
void checkLengths(const Criteria &criteria);

// The exact search's parameters LAST, PHONE1, PHONE2, MAINADD.
QVariantHash exactParams(const Criteria &criteria);
// The exact search reading only the candidates the trigram index gives for the boxes (see
// clientgrams.h), with fixedSql's condition, so the same rows, in no order (the grid's dataset
// sorts them by surname: the server sorts once); fixedSql itself when a box's text has no three
// literal characters to look up.
SearchStatement exactStatement(db::Transaction &tra, const QString &fixedSql, const Criteria &criteria);

// One box matching one field of a row.
struct Match {
    Box box;
    QString field; // the field's label: "Last Name", "Phone", "Home", "Billing Address", "Alternate Address"
    bool soundsAlike = false;
    bool operator==(const Match &o) const { return box == o.box && field == o.field && soundsAlike == o.soundsAlike; }
};
// "Phone 1 → Home; Last Name → Last Name (sounds alike)".
QString matchedOnText(const QList<Match> &matches);

using RowValue = std::function<QVariant(const QString &column)>;

// The database's LIKE with % and _ as wildcards and no escape; NULL never matches.
bool likeMatches(const QVariant &value, const QString &pattern);
// What a row of the exact search matched.
QList<Match> exactMatches(const Criteria &criteria, const RowValue &row);

// The boxes folded by the database, and the sounds-alike key of the surname.
struct Folded {
    QString lastName;
    QString lastNameKey;
    QString address;
    QString phone1;
    QString phone2;
};
Folded fold(db::Transaction &tra, const Criteria &criteria);

// The broad statement over CLIENTS with one flag column per comparison (MATCH1...). Throws AppError
// "Please enter search criteria." when no box has anything to search for.
SearchStatement broadStatement(const Folded &folded);
// The same over the candidates the trigram index and the sounds-alike key give, in no order (as
// exactStatement); the statement above when a folded text has fewer than three characters.
SearchStatement broadStatement(db::Transaction &tra, const Folded &folded);
// The flag columns of the broad statement (hidden in grids).
QStringList flagColumns();
// What a row of the broad search matched, from its flag columns.
QList<Match> broadMatches(const RowValue &row);

} // namespace conflictcheck
