#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantHash>

namespace db {
class Transaction;
}

// The trigram index of the client searches (CLIENTGRAMS, kept by the database): every client holds
// the upper-cased three-character pieces ("grams") of its searched texts, each after the kind of
// text it comes from, so the clients whose text of a kind contains a typed piece are among those
// holding each of the piece's grams of that kind. A search reads
// those candidates through the index and applies its own comparisons to them; a text without three
// literal characters cannot be looked up, and its search reads every client as before.
namespace clientgrams {

// Counts stop here: a gram held by more clients is common, whichever it is.
constexpr int countLimit = 2000;
// At most this many windows of one text are counted.
constexpr int maxCounted = 6;

// The text's three-character windows of literal characters, each once: with wildcards, % and _
// (which LIKE reads as wildcards) split the text and never belong to a window.
QStringList windows(const QString &text, bool wildcards);

// The kinds of text, as the database marks them.
namespace kind {
constexpr char name = 'N';  // given name, surname (also folded)
constexpr char phone = 'T'; // business and home numbers (also as digits)
constexpr char city = 'C';
constexpr char code = 'K';    // office and program client numbers
constexpr char address = 'A'; // billing and alternate address (also folded)
} // namespace kind

struct Gram {
    QString gram; // as stored: the kind and the window upper-cased by the database
    int clients;  // clients holding it, at most countLimit
};
// A text's windows (see windows()) with the kind of text it is looked up in.
using KindedWindows = QPair<char, QStringList>;
// For each text, the grams of its windows, rarest first, each once; windows beyond maxCounted are
// left out, taken from across the text. All texts are counted in one round trip.
QList<QList<Gram>> rank(db::Transaction &tra, const QList<KindedWindows> &texts);

// The candidate clients of a search, the union of the clients found for each text, as a derived
// table CANDIDATES (CANDIDATE_PROF_NUM, CANDIDATE_AUTOCLIENTNO) with its parameters.
class Candidates {
public:
    // The clients holding a gram. (A second gram's index probe per client, to keep those holding
    // both, cost more than it saved when measured: a text's grams mostly go together.)
    void addGram(const Gram &gram);
    // The clients marked '' (an empty searched text) or '+' (an address longer than the grams cover).
    void addMarker(const char *marker);
    // Clients found by a query of their own: SELECT <prof>, <code> FROM ...
    void addSelect(const QString &select);

    // "(SELECT ... UNION SELECT ...) CANDIDATES (CANDIDATE_PROF_NUM, CANDIDATE_AUTOCLIENTNO)"
    QString derivedTable() const;
    // " JOIN <table> ON <table>.PROF_NUM = CANDIDATES.CANDIDATE_PROF_NUM AND ..."
    static QString joinClients(const QString &table);
    const QVariantHash &params() const { return m_params; }

private:
    QString gramParam(const QString &gram);
    QStringList m_selects;
    QVariantHash m_params;
};

} // namespace clientgrams
