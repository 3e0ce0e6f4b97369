#include "simplesearch.h"

#include "core/errors.h"

namespace simplesearch {

const QList<Box> &boxes()
{
    static const QList<Box> list{
        {"First", "ContactFirstName", "FIRSTNAME", 50},
        {"Last", "ContactLastName", "LASTNAME", 50},
        {"Phone #", "PhoneNumber", "PHONE", 50},
        {"City", "City", "CITY", 50},
        {"Int. Client #", "InternalClientNo", "INTERNALNO", 30},
        {"Ref Key #", "AutoClientNo", "REFKEY", 20},
    };
    return list;
}

namespace {

QString likeEscaped(QString text)
{
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    text.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return text;
}

} // namespace

SearchStatement build(const QStringList &texts)
{
    SearchStatement statement;
    QStringList conditions;
    for (qsizetype i = 0; i < boxes().size(); ++i) {
        const QString text = texts.value(i);
        if (text.isEmpty())
            continue;
        const Box &box = boxes().at(i);
        // The pattern may grow to twice the column's length (every character escaped) plus the
        // two wildcards.
        conditions << QStringLiteral(" %1 LIKE CAST(:%2 AS VARCHAR(%3)) ESCAPE '\\' ")
                          .arg(QLatin1String(box.column), QLatin1String(box.param))
                          .arg(2 * box.length + 2);
        statement.params.insert(QLatin1String(box.param),
                                text.toUcs4().size() > box.length
                                    ? QVariant()
                                    : QVariant(QLatin1Char('%') + likeEscaped(text) + QLatin1Char('%')));
    }
    if (conditions.isEmpty())
        throw AppError(QStringLiteral("Please enter search criteria."));
    statement.sql = QStringLiteral("SELECT * FROM Clients WHERE ") + conditions.join(QStringLiteral(" AND "));
    return statement;
}

} // namespace simplesearch
