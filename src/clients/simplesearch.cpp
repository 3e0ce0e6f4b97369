/*
 * Turns the six search boxes' texts into a client query with one escaped LIKE condition per filled
 * box. conditionsOf builds the conditions and parameters that both builders share. build places
 * them after a plain scan of Clients. buildIndexed asks the trigram ranking which filled box holds
 * the rarest gram, reads only that gram's candidate clients, and then applies the same conditions.
 */
#include "simplesearch.h"

#include "clientgrams.h"
#include "core/errors.h"

namespace simplesearch {

const QList<Box> &boxes()
{
    static const QList<Box> list{
        {"First", "ContactFirstName", "FIRSTNAME", 50, clientgrams::kind::name},
        {"Last", "ContactLastName", "LASTNAME", 50, clientgrams::kind::name},
        {"Phone #", "PhoneNumber", "PHONE", 50, clientgrams::kind::phone},
        {"City", "City", "CITY", 50, clientgrams::kind::city},
        {"Int. Client #", "InternalClientNo", "INTERNALNO", 30, clientgrams::kind::code},
        {"Ref Key #", "AutoClientNo", "REFKEY", 20, clientgrams::kind::code},
    };
    return list;
}

namespace {

// Backslashes are doubled first, so the backslashes added before % and _ are not doubled again;
// for example, 50%_off becomes 50\%\_off.
QString likeEscaped(QString text)
{
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    text.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return text;
}

} // namespace

namespace {

struct Conditions {
    QStringList conditions;    // each " Column LIKE <pattern> "
    SearchStatement statement; // its parameters
};

Conditions conditionsOf(const QStringList &texts)
{
    Conditions c;
    for (qsizetype i = 0; i < boxes().size(); ++i) {
        // QStringList::value returns an empty string past the end, so a list shorter than six
        // leaves the remaining boxes treated as empty.
        const QString text = texts.value(i);
        if (text.isEmpty())
            continue;
        const Box &box = boxes().at(i);
        // The pattern may grow to twice the column's length (every character escaped) plus the
        // two wildcards.
        c.conditions << QStringLiteral(" %1 LIKE CAST(:%2 AS VARCHAR(%3)) ESCAPE '\\' ")
                            .arg(QLatin1String(box.column), QLatin1String(box.param))
                            .arg(2 * box.length + 2);
        // Counting UCS-4 code points counts a surrogate pair as one character. With a length of
        // 50, a 51-character text is bound as NULL, but its condition is still added, so the
        // statement keeps the same form.
        c.statement.params.insert(QLatin1String(box.param),
                                  text.toUcs4().size() > box.length
                                      ? QVariant()
                                      : QVariant(QLatin1Char('%') + likeEscaped(text) + QLatin1Char('%')));
    }
    // Only a set of all-empty texts is refused; texts that are all too long still produce a
    // statement.
    if (c.conditions.isEmpty())
        throw AppError(QStringLiteral("Please enter search criteria."));
    return c;
}

} // namespace

SearchStatement build(const QStringList &texts)
{
    Conditions c = conditionsOf(texts);
    c.statement.sql = QStringLiteral("SELECT * FROM Clients WHERE ") + c.conditions.join(QStringLiteral(" AND "));
    return c.statement;
}

SearchStatement buildIndexed(db::Transaction &tra, const QStringList &texts)
{
    Conditions c = conditionsOf(texts);
    // Every condition must hold: the candidates of one box are enough, the box whose rarest gram is
    // held by the fewest clients.
    QList<clientgrams::KindedWindows> looked;
    for (qsizetype i = 0; i < boxes().size(); ++i) {
        // Boxes with no windows, and boxes bound as NULL, are skipped, since a NULL box matches no
        // row anyway.
        const QStringList windows = clientgrams::windows(texts.value(i), false);
        if (windows.isEmpty() || c.statement.params.value(QLatin1String(boxes().at(i).param)).isNull())
            continue;
        looked.append({boxes().at(i).gramKind, windows});
    }
    QList<clientgrams::Gram> rarest;
    // Compares the first gram of each ranked list and keeps the list whose first gram has the
    // fewest clients; on a tie, the earlier box wins.
    for (const QList<clientgrams::Gram> &ranked : clientgrams::rank(tra, looked))
        if (rarest.isEmpty() || ranked.first().clients < rarest.first().clients)
            rarest = ranked;
    // No box offered a gram to look up, so the plain statement is used instead.
    if (rarest.isEmpty())
        return build(texts);
    clientgrams::Candidates candidates;
    candidates.addGram(rarest.first());
    c.statement.sql = QStringLiteral("SELECT Clients.* FROM ") + candidates.derivedTable() +
                      clientgrams::Candidates::joinClients(QStringLiteral("Clients")) + QStringLiteral(" WHERE ") +
                      c.conditions.join(QStringLiteral(" AND "));
    // Adds the candidate table's parameters to those of the conditions.
    c.statement.params.insert(candidates.params());
    return c.statement;
}

} // namespace simplesearch
