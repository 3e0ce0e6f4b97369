/*
 * Builds the conflict check's two searches and works out what each result row matched. The exact
 * search keeps the fixed SQL's LIKE condition, but reads only the trigram index's candidate
 * clients when every typed box can be looked up; exactMatches repeats the same LIKE in memory for
 * each row. The broad search first folds the boxes with the database's own functions, then ORs one
 * condition per comparison over CLIENTSEARCH. Each condition is also selected as a MATCHn flag,
 * which broadMatches reads back. The two broad readers depend on the order of the comparisons
 * table, since a flag's number is its position there.
 */
#include "conflictcheck.h"

#include "clientgrams.h"
#include "core/errors.h"
#include "data/datasetsql.h"
#include "db/fbclient.h"

#include <QRegularExpression>

namespace conflictcheck {

namespace {

// Every comparison of a box with a field: the client column the exact search compares, the
// CLIENTSEARCH column the broad match compares, and the parameter.
struct Comparison {
    Box box;
    const char *field;
    const char *clientColumn; // null: the broad match only
    const char *searchColumn;
    const char *param;
    // True only for the surname key entry, which compares with = against SURNAMEKEY and is never
    // wrapped in %.
    bool soundsAlike;
};

// broadStatementFrom, flagColumns and broadMatches all index this list, so inserting or reordering
// entries renumbers MATCH1 to MATCH8 for all three at once. Each telephone box is compared with
// both the PHONE and the HOME columns.
const QList<Comparison> &comparisons()
{
    static const QList<Comparison> list{
        {Box::LastName, "Last Name", "CONTACTLASTNAME", "SURNAME", "LAST", false},
        {Box::LastName, "Last Name", nullptr, "SURNAMEKEY", "LASTKEY", true},
        {Box::Phone1, "Phone", "PHONENUMBER", "PHONE", "PHONE1", false},
        {Box::Phone1, "Home", "HOMENUMBER", "HOME", "PHONE1", false},
        {Box::Phone2, "Phone", "PHONENUMBER", "PHONE", "PHONE2", false},
        {Box::Phone2, "Home", "HOMENUMBER", "HOME", "PHONE2", false},
        {Box::Address, "Billing Address", "BILLINGADDRESS", "ADDRESS", "MAINADD", false},
        {Box::Address, "Alternate Address", "ALTADDRESS", "ALTERNATEADDRESS", "MAINADD", false},
    };
    return list;
}

// Flags are numbered from 1: comparison 0 is MATCH1, and the sounds-alike surname entry, index 1,
// is MATCH2.
QString flagColumn(qsizetype comparison)
{
    return QStringLiteral("MATCH%1").arg(comparison + 1);
}

QString wrapped(const QString &text)
{
    // Empty text stays empty rather than becoming "%%", which would match every non-NULL value.
    // "Smith" becomes "%Smith%".
    return text.isEmpty() ? QString(QLatin1String("")) : QLatin1Char('%') + text + QLatin1Char('%');
}

} // namespace

QString caption(Box box)
{
    switch (box) {
    case Box::LastName:
        return QStringLiteral("Last Name");
    case Box::Address:
        return QStringLiteral("Address");
    case Box::Phone1:
        return QStringLiteral("Phone 1");
    case Box::Phone2:
        return QStringLiteral("Phone 2");
    }
    return {};
}

QString Criteria::text(Box box) const
{
    switch (box) {
    case Box::LastName:
        return lastName;
    case Box::Address:
        return address;
    case Box::Phone1:
        return phone1;
    case Box::Phone2:
        return phone2;
    }
    return {};
}

int maxLength(Box box)
{
    return box == Box::Address ? MaxAddress : MaxNameOrPhone;
}

void checkLengths(const Criteria &criteria)
{
    for (Box box : {Box::LastName, Box::Address, Box::Phone1, Box::Phone2})
        if (criteria.text(box).toUcs4().size() > maxLength(box))
            throw AppError(QStringLiteral("The text in \"%1\" is too long: at most %2 characters.")
                               .arg(caption(box))
                               .arg(maxLength(box)));
}

QVariantHash exactParams(const Criteria &criteria)
{
    // An empty box gives the empty text, never NULL: it matches the clients whose field is empty.
    return {{QStringLiteral("LAST"), wrapped(criteria.lastName)},
            {QStringLiteral("PHONE1"), wrapped(criteria.phone1)},
            {QStringLiteral("PHONE2"), wrapped(criteria.phone2)},
            {QStringLiteral("MAINADD"), wrapped(criteria.address)}};
}

namespace {

using KindedTexts = QList<QPair<char, QString>>;

char gramKind(Box box)
{
    switch (box) {
    case Box::LastName:
        return clientgrams::kind::name;
    case Box::Address:
        return clientgrams::kind::address;
    case Box::Phone1:
    case Box::Phone2:
        return clientgrams::kind::phone;
    }
    return clientgrams::kind::name;
}

// The candidates of a search over the boxes' texts: false when a text cannot be looked up in the
// trigram index (fewer than three literal characters), so the search must read every client.
bool addTexts(db::Transaction &tra, clientgrams::Candidates &candidates, const KindedTexts &texts)
{
    QList<clientgrams::KindedWindows> windows;
    for (const auto &[kind, text] : texts) {
        windows.append({kind, clientgrams::windows(text, true)});
        // One text without windows stops the whole index lookup, and the caller then falls back to
        // its plain statement.
        if (windows.last().second.isEmpty())
            return false;
    }
    // Only the first gram of each list that rank returns is added to the candidates.
    for (const QList<clientgrams::Gram> &ranked : clientgrams::rank(tra, windows)) {
        // A gram no client holds: no client contains this text.
        if (ranked.first().clients > 0)
            candidates.addGram(ranked.first());
    }
    return true;
}

} // namespace

SearchStatement exactStatement(db::Transaction &tra, const QString &fixedSql, const Criteria &criteria)
{
    const SearchStatement plain{fixedSql, exactParams(criteria)};
    clientgrams::Candidates candidates;
    KindedTexts texts;
    for (Box box : {Box::LastName, Box::Phone1, Box::Phone2, Box::Address}) {
        const QString text = criteria.text(box);
        // Empty boxes go in as markers, not texts, so addTexts only sees the boxes that have
        // something typed.
        if (text.isEmpty())
            candidates.addMarker(""); // matches only empty texts
        else
            texts.append({gramKind(box), text});
    }
    // On false, the fixed statement is returned with its parameters unchanged, reading every
    // client.
    if (!addTexts(tra, candidates, texts))
        return plain;
    if (!criteria.address.isEmpty())
        candidates.addMarker("+");
    // The fixed statement's own condition over the candidates; the order is the grid's.
    SearchStatement statement = plain;
    // Only the WHERE of the fixed SQL is kept, taken out by datasetsql::parse. Its FROM is
    // replaced by the candidate table joined to CLIENTS.
    statement.sql = QStringLiteral("SELECT CLIENTS.*\nFROM ") + candidates.derivedTable() +
                    clientgrams::Candidates::joinClients(QStringLiteral("CLIENTS")) + QStringLiteral("\nWHERE \n") +
                    datasetsql::parse(fixedSql).where;
    // Merges the candidates' parameters into the exact ones; a name present in both takes the
    // candidates' value.
    statement.params.insert(candidates.params());
    return statement;
}

QString matchedOnText(const QList<Match> &matches)
{
    QStringList parts;
    for (const Match &m : matches)
        parts << caption(m.box) + QStringLiteral(" → ") + m.field +
                     (m.soundsAlike ? QStringLiteral(" (sounds alike)") : QString());
    return parts.join(QStringLiteral("; "));
}

bool likeMatches(const QVariant &value, const QString &pattern)
{
    // A NULL column never matches, not even the empty pattern, as with SQL LIKE.
    if (value.isNull())
        return false;
    QString expression;
    // Example: "%o_n%" becomes ".*o.n.*", anchored so the whole text must match. Every other
    // character, regular expression metacharacters included, is escaped to match literally.
    for (const QChar c : pattern) {
        if (c == QLatin1Char('%'))
            expression += QStringLiteral(".*");
        else if (c == QLatin1Char('_'))
            expression += QLatin1Char('.');
        else
            expression += QRegularExpression::escape(QString(c));
    }
    // DotMatchesEverything lets % and _ span line breaks, so a multi-line address can still match.
    // The match is case-sensitive.
    const QRegularExpression like(QRegularExpression::anchoredPattern(expression),
                                  QRegularExpression::DotMatchesEverythingOption);
    return like.match(value.toString()).hasMatch();
}

QList<Match> exactMatches(const Criteria &criteria, const RowValue &row)
{
    QList<Match> matches;
    for (const Comparison &c : comparisons()) {
        // The surname key entry has no client column and is skipped, so exact results never report
        // sounds alike.
        if (!c.clientColumn)
            continue;
        const Match m{c.box, QLatin1String(c.field), false};
        // An empty box gives the empty pattern, so it is listed as matching a field only when that
        // field is empty, as in the exact SQL.
        if (!matches.contains(m) && likeMatches(row(QLatin1String(c.clientColumn)), wrapped(criteria.text(c.box))))
            matches << m;
    }
    return matches;
}

Folded fold(db::Transaction &tra, const Criteria &criteria)
{
    // RDB$DATABASE has a single row, so one fetch returns all four folded boxes and the surname
    // key.
    db::Statement st(tra, QStringLiteral("SELECT SEARCH_FOLD(:LAST, 0), SURNAME_KEY(:LAST), SEARCH_FOLD(:ADDRESS, 1), "
                                         "SEARCH_FOLD(:PHONE1, 2), SEARCH_FOLD(:PHONE2, 2) FROM RDB$DATABASE"));
    st.bind(QStringLiteral("LAST"), criteria.lastName);
    st.bind(QStringLiteral("ADDRESS"), criteria.address);
    st.bind(QStringLiteral("PHONE1"), criteria.phone1);
    st.bind(QStringLiteral("PHONE2"), criteria.phone2);
    st.open();
    Folded folded;
    // Without a row, every field of folded stays empty, which broadStatement then refuses as no
    // criteria.
    if (st.fetch()) {
        folded.lastName = st.value(0).toString();
        folded.lastNameKey = st.value(1).toString();
        folded.address = st.value(2).toString();
        folded.phone1 = st.value(3).toString();
        folded.phone2 = st.value(4).toString();
    }
    st.close();
    return folded;
}

namespace {

const QString broadJoin =
    QStringLiteral(" JOIN CLIENTS ON CLIENTS.PROF_NUM = CLIENT_PROF_NUM AND CLIENTS.AUTOCLIENTNO = "
                   "CLIENT_AUTOCLIENTNO");

// The broad statement over the rows of `from` (CLIENTSEARCH joined with CLIENTS), by surname or
// in no order.
SearchStatement broadStatementFrom(const Folded &folded, const QString &from, bool ordered)
{
    // LASTKEY is not wrapped: the key comparison uses =, so it must equal the stored key exactly.
    const QHash<QString, QString> values{{QStringLiteral("LAST"), wrapped(folded.lastName)},
                                         {QStringLiteral("LASTKEY"), folded.lastNameKey},
                                         {QStringLiteral("PHONE1"), wrapped(folded.phone1)},
                                         {QStringLiteral("PHONE2"), wrapped(folded.phone2)},
                                         {QStringLiteral("MAINADD"), wrapped(folded.address)}};
    SearchStatement statement;
    QStringList flags;
    QStringList conditions;
    for (qsizetype i = 0; i < comparisons().size(); ++i) {
        const Comparison &c = comparisons().at(i);
        const QString param = QLatin1String(c.param);
        const QString value = values.value(param);
        QString condition;
        // An empty folded value leaves its comparison out, even when the box had text that folded
        // away to nothing.
        if (!value.isEmpty()) {
            condition = QStringLiteral("%1 %2 :%3")
                            .arg(QLatin1String(c.searchColumn),
                                 c.soundsAlike ? QStringLiteral("=") : QStringLiteral("LIKE"), param);
            // Phone1 and Phone2 each feed two comparisons under one parameter; inserting it twice
            // keeps the one value.
            statement.params.insert(param, value);
            conditions << condition;
        }
        // A comparison left out still has its flag, always 0, so the columns stay the same.
        flags << QStringLiteral("IIF(%1, 1, 0) AS %2")
                     .arg(condition.isEmpty() ? QStringLiteral("1 = 0") : condition, flagColumn(i));
    }
    // Reached when every folded value is empty, before any SQL is built.
    if (conditions.isEmpty())
        throw AppError(QStringLiteral("Please enter search criteria."));
    // With only a surname, the WHERE is (SURNAME LIKE :LAST OR SURNAMEKEY = :LASTKEY), and MATCH3
    // to MATCH8 are IIF(1 = 0, 1, 0).
    statement.sql = QStringLiteral("SELECT CLIENTS.*, ") + flags.join(QStringLiteral(", ")) +
                    QStringLiteral("\nFROM ") + from + QStringLiteral("\nWHERE (") +
                    conditions.join(QStringLiteral(" OR ")) + QStringLiteral(")") +
                    (ordered ? QStringLiteral("\nORDER BY CONTACTLASTNAME") : QString());
    return statement;
}

} // namespace

SearchStatement broadStatement(const Folded &folded)
{
    // Reads the whole CLIENTSEARCH table, sorted by surname on the server.
    return broadStatementFrom(folded, QStringLiteral("CLIENTSEARCH") + broadJoin, true);
}

SearchStatement broadStatement(db::Transaction &tra, const Folded &folded)
{
    const SearchStatement plain = broadStatement(folded);
    clientgrams::Candidates candidates;
    KindedTexts texts;
    // Unlike exactStatement, empty texts add no marker: an empty box adds no condition to the OR,
    // so it needs no candidates.
    const KindedTexts all{{gramKind(Box::LastName), folded.lastName},
                          {gramKind(Box::Phone1), folded.phone1},
                          {gramKind(Box::Phone2), folded.phone2},
                          {gramKind(Box::Address), folded.address}};
    for (const auto &text : all)
        if (!text.second.isEmpty())
            texts << text;
    if (!addTexts(tra, candidates, texts))
        return plain;
    // The key's clients come from a separate select, because a sounds-alike surname need not share
    // any trigram with the typed one.
    if (!folded.lastNameKey.isEmpty())
        candidates.addSelect(QStringLiteral(
            "SELECT CLIENT_PROF_NUM, CLIENT_AUTOCLIENTNO FROM CLIENTSEARCH WHERE SURNAMEKEY = :LASTKEY"));
    // Builds the same flags and conditions as the plain statement, but over the candidates joined
    // to CLIENTSEARCH and CLIENTS, unordered. The conditions still filter the candidates.
    SearchStatement statement = broadStatementFrom(
        folded,
        candidates.derivedTable() +
            QStringLiteral(" JOIN CLIENTSEARCH ON CLIENTSEARCH.CLIENT_PROF_NUM = CANDIDATES.CANDIDATE_PROF_NUM "
                           "AND CLIENTSEARCH.CLIENT_AUTOCLIENTNO = CANDIDATES.CANDIDATE_AUTOCLIENTNO") +
            broadJoin,
        false);
    statement.params.insert(candidates.params());
    return statement;
}

QStringList flagColumns()
{
    QStringList columns;
    // Uses the same numbering as broadStatementFrom, so grids hide exactly these columns.
    for (qsizetype i = 0; i < comparisons().size(); ++i)
        columns << flagColumn(i);
    return columns;
}

QList<Match> broadMatches(const RowValue &row)
{
    QList<Match> matches;
    for (qsizetype i = 0; i < comparisons().size(); ++i) {
        const Comparison &c = comparisons().at(i);
        // Each flag is 1 or 0 from IIF. A column the row lacks gives a null QVariant, which toInt
        // makes 0, so it is skipped.
        if (row(flagColumn(i)).toInt() != 1)
            continue;
        // A surname found as text is not listed again as sounding alike.
        const Match asText{c.box, QLatin1String(c.field), false};
        if (c.soundsAlike && matches.contains(asText))
            continue;
        const Match m{c.box, QLatin1String(c.field), c.soundsAlike};
        if (!matches.contains(m))
            matches << m;
    }
    return matches;
}

} // namespace conflictcheck
