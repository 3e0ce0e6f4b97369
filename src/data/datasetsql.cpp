/*
 * Splits a SELECT text into clauses by scanning only its top-level text, and rebuilds queries from
 * those parts with extra conditions, an ordering, hidden ordering columns, a plan and a row limit.
 * parse marks as complex any query with clauses the parts do not model or with a comma in FROM;
 * compose and composeCount then wrap the original text as the derived table BRM$Q instead of
 * editing it. atOrAfter builds the condition for rows at or after a given row in an ordering, and
 * reversed flips an ordering's directions.
 */
#include "datasetsql.h"

#include <QRegularExpression>

namespace datasetsql {
namespace {

// Walks the text, calling fn(position) for every character at bracket depth 0 outside literals,
// quoted names and comments.
template <typename F> void walkTopLevel(const QString &sql, F &&fn)
{
    int depth = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        // A literal or quoted name is skipped to its closing quote, where a doubled quote is an
        // escaped quote and not the end; an unclosed quote skips to the end of the text.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            for (++i; i < n; ++i) {
                if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c) {
                        ++i;
                        continue;
                    }
                    break;
                }
            }
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            // The newline ending a line comment is skipped as well, by the loop's increment.
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            // i is left on the closing slash so the increment steps past it; an unclosed comment
            // runs to the end. Brackets themselves are never reported.
            i = end < 0 ? n : end + 1;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (depth == 0) {
            fn(i);
        }
    }
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

struct KeywordHit {
    QString word;
    qsizetype pos;
    qsizetype end;
};

// Top-level keywords of a SELECT, in order of appearance.
QList<KeywordHit> topLevelKeywords(const QString &sql)
{
    static const QStringList words = {QStringLiteral("SELECT"), QStringLiteral("FROM"),  QStringLiteral("WHERE"),
                                      QStringLiteral("ORDER"),  QStringLiteral("GROUP"), QStringLiteral("HAVING"),
                                      QStringLiteral("UNION"),  QStringLiteral("PLAN"),  QStringLiteral("ROWS"),
                                      QStringLiteral("FOR"),    QStringLiteral("WITH"),  QStringLiteral("DISTINCT"),
                                      QStringLiteral("FIRST"),  QStringLiteral("SKIP"),  QStringLiteral("JOIN")};
    QList<KeywordHit> hits;
    qsizetype skipUntil = -1;
    // A word is taken only at its first letter, when the character before is no word character,
    // and the rest of it is then ignored, so keywords inside longer names such as FROMDATE never
    // match.
    walkTopLevel(sql, [&](qsizetype i) {
        if (i < skipUntil)
            return;
        if (!sql[i].isLetter() || (i > 0 && isWordChar(sql[i - 1])))
            return;
        qsizetype j = i;
        while (j < sql.size() && isWordChar(sql[j]))
            ++j;
        skipUntil = j;
        const QString word = sql.mid(i, j - i).toUpper();
        if (words.contains(word))
            hits.push_back({word, i, j});
    });
    return hits;
}

QString stripOrderDirection(QString text, bool *descending)
{
    // Only a direction word at the very end is removed, in any letter case; DESC and DESCENDING
    // set descending.
    static const QRegularExpression tail(QStringLiteral("\\s+(ASC|ASCENDING|DESC|DESCENDING)\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    *descending = false;
    const auto m = tail.match(text);
    if (m.hasMatch()) {
        *descending = m.captured(1).toUpper().startsWith(QLatin1String("DESC"));
        text.truncate(m.capturedStart());
    }
    return text.trimmed();
}

} // namespace

// Separators inside brackets, literals or comments do not split, and empty parts are dropped: "a,
// f(b, c)," gives "a" and "f(b, c)".
QStringList splitTopLevel(const QString &text, QChar separator)
{
    QStringList parts;
    qsizetype start = 0;
    walkTopLevel(text, [&](qsizetype i) {
        if (text[i] == separator) {
            parts << text.mid(start, i - start).trimmed();
            start = i + 1;
        }
    });
    parts << text.mid(start).trimmed();
    parts.removeAll(QString());
    return parts;
}

OrderTerm parseOrderTerm(const QString &text)
{
    OrderTerm t;
    t.expr = stripOrderDirection(text.trimmed(), &t.descending);
    return t;
}

bool isPlainColumn(const QString &expr)
{
    // Accepts an unquoted name, qualified at most once: "T.NAME" passes, while "T.A.B", a quoted
    // name or "NAME + 1" do not.
    static const QRegularExpression re(QStringLiteral("^([A-Za-z][A-Za-z0-9_$]*\\.)?[A-Za-z][A-Za-z0-9_$]*$"));
    return re.match(expr.trimmed()).hasMatch();
}

QString plainColumnName(const QString &expr)
{
    // Keeps the part after the last dot, upper-cased: "t.name" gives "NAME".
    const QString e = expr.trimmed();
    const qsizetype dot = e.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? e : e.mid(dot + 1)).toUpper();
}

SelectParts parse(const QString &sqlText)
{
    SelectParts p;
    p.original = sqlText;
    const QString sql = sqlText.trimmed();
    const QList<KeywordHit> hits = topLevelKeywords(sql);
    auto find = [&](const QString &word, qsizetype after = -1) -> const KeywordHit * {
        for (const KeywordHit &h : hits)
            if (h.word == word && h.pos > after)
                return &h;
        return nullptr;
    };
    const KeywordHit *sel = find(QStringLiteral("SELECT"));
    const KeywordHit *from = find(QStringLiteral("FROM"));
    // Text that does not start with SELECT or lacks a top-level FROM is complex with a star list,
    // so it is only ever used wrapped.
    if (!sel || !from || sel->pos != 0) {
        p.complex = true;
        p.selectStar = true;
        return p;
    }
    // Clauses and modifiers the parts cannot represent mark the query complex; parsing goes on, so
    // where, order and table are still filled in.
    for (const QString &w :
         {QStringLiteral("GROUP"), QStringLiteral("HAVING"), QStringLiteral("UNION"), QStringLiteral("PLAN"),
          QStringLiteral("ROWS"), QStringLiteral("FOR"), QStringLiteral("WITH"), QStringLiteral("DISTINCT"),
          QStringLiteral("FIRST"), QStringLiteral("SKIP"), QStringLiteral("JOIN")})
        if (find(w))
            p.complex = true;

    // WHERE and ORDER count only after FROM.
    const KeywordHit *where = find(QStringLiteral("WHERE"), from->pos);
    const KeywordHit *order = find(QStringLiteral("ORDER"), from->pos);
    p.selectList = sql.mid(sel->end, from->pos - sel->end).trimmed();
    p.selectStar = p.selectList == QLatin1String("*");
    // FROM runs to WHERE, else to ORDER, else to the end; WHERE runs to a later ORDER or to the
    // end.
    const qsizetype fromEnd = where ? where->pos : order ? order->pos : sql.size();
    p.fromClause = sql.mid(from->end, fromEnd - from->end).trimmed();
    if (where) {
        const qsizetype whereEnd = order && order->pos > where->pos ? order->pos : sql.size();
        p.where = sql.mid(where->end, whereEnd - where->end).trimmed();
    }
    if (order) {
        QString rest = sql.mid(order->end).trimmed();
        static const QRegularExpression by(QStringLiteral("^BY\\s+"), QRegularExpression::CaseInsensitiveOption);
        // BY is removed with the blanks after it, and a trailing semicolon is not taken as part of
        // the last term.
        rest.remove(by);
        if (rest.endsWith(QLatin1Char(';')))
            rest.chop(1);
        for (const QString &term : splitTopLevel(rest))
            p.orderBy << parseOrderTerm(term);
    }
    if (p.where.endsWith(QLatin1Char(';')))
        p.where.chop(1);
    if (p.fromClause.endsWith(QLatin1Char(';')))
        p.fromClause.chop(1);
    const QStringList fromWords = p.fromClause.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (!fromWords.isEmpty()) {
        // The first FROM word is the table, upper-cased; the alias is the second word, or the
        // third after AS, or the table word as written: "emp e" gives EMP and e, "emp AS e" gives
        // e, "emp" gives emp.
        p.table = fromWords[0].toUpper();
        p.alias =
            fromWords.size() > 1
                ? fromWords[fromWords.size() > 2 && fromWords[1].compare(QLatin1String("AS"), Qt::CaseInsensitive) == 0
                                ? 2
                                : 1]
                : fromWords[0];
    }
    // Any comma in the FROM text marks the query complex.
    if (p.fromClause.contains(QLatin1Char(',')))
        p.complex = true;
    return p;
}

namespace {

QString whereText(const SelectParts &p, const QStringList &conditions, bool keepBaseWhere)
{
    // Each condition is bracketed before the AND join so that an OR inside it stays within it;
    // nothing kept gives an empty string.
    QStringList all;
    if (keepBaseWhere && !p.where.isEmpty())
        all << QStringLiteral("(") + p.where + QStringLiteral(")");
    for (const QString &c : conditions)
        all << QStringLiteral("(") + c + QStringLiteral(")");
    return all.isEmpty() ? QString() : QStringLiteral(" WHERE ") + all.join(QStringLiteral(" AND "));
}

} // namespace

QString orderByText(const QList<OrderTerm> &order)
{
    QStringList terms;
    // Only DESC is written; ascending terms get no keyword.
    for (const OrderTerm &t : order)
        terms << t.expr + (t.descending ? QStringLiteral(" DESC") : QString());
    return terms.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
}

Composed compose(const SelectParts &p, const QStringList &conditions, const QList<OrderTerm> &order,
                 const QStringList &hiddenExprs, bool keepBaseWhere, const QString &plan, int rowLimit)
{
    // Hidden expressions become trailing columns BRM$O1, BRM$O2 and so on after the shown ones,
    // and hiddenColumns counts them; a row limit of 0 or less adds no ROWS clause.
    const QString rows = rowLimit > 0 ? QStringLiteral(" ROWS %1").arg(rowLimit) : QString();
    Composed c;
    c.hiddenColumns = int(hiddenExprs.size());
    QStringList hidden;
    for (int i = 0; i < hiddenExprs.size(); ++i)
        hidden << hiddenExprs[i] + QStringLiteral(" AS BRM$O%1").arg(i + 1);
    // A complex query is wrapped unchanged as the derived table BRM$Q: its own WHERE always stays
    // inside, the plan is not used, and the conditions and order are applied to the derived
    // table's columns.
    if (p.complex) {
        QString inner = p.original.trimmed();
        if (inner.endsWith(QLatin1Char(';')))
            inner.chop(1);
        QString list = QStringLiteral("BRM$Q.*");
        if (!hidden.isEmpty())
            list += QStringLiteral(", ") + hidden.join(QStringLiteral(", "));
        c.sql = QStringLiteral("SELECT ") + list + QStringLiteral(" FROM (") + inner + QStringLiteral(") BRM$Q") +
                whereText(SelectParts{}, conditions, false) + orderByText(order) + rows;
        return c;
    }
    // A star list with hidden columns becomes the alias with a star, as in "e.*, x AS BRM$O1";
    // otherwise the select list is kept as written.
    QString list = p.selectStar && !hidden.isEmpty() ? p.alias + QStringLiteral(".*") : p.selectList;
    if (!hidden.isEmpty())
        list += QStringLiteral(", ") + hidden.join(QStringLiteral(", "));
    // The plan goes between WHERE and ORDER BY, and ROWS comes last.
    c.sql = QStringLiteral("SELECT ") + list + QStringLiteral(" FROM ") + p.fromClause +
            whereText(p, conditions, keepBaseWhere) + (plan.isEmpty() ? QString() : QStringLiteral(" ") + plan) +
            orderByText(order) + rows;
    return c;
}

QString composeCount(const SelectParts &p, const QStringList &conditions)
{
    // Filters as compose does but without ordering, hidden columns or row limit, and the base
    // WHERE is always kept.
    if (p.complex) {
        QString inner = p.original.trimmed();
        if (inner.endsWith(QLatin1Char(';')))
            inner.chop(1);
        return QStringLiteral("SELECT COUNT(*) FROM (") + inner + QStringLiteral(") BRM$Q") +
               whereText(SelectParts{}, conditions, false);
    }
    return QStringLiteral("SELECT COUNT(*) FROM ") + p.fromClause + whereText(p, conditions, true);
}

QList<OrderTerm> reversed(const QList<OrderTerm> &order)
{
    // Flips each direction; the expressions stay the same.
    QList<OrderTerm> r = order;
    for (OrderTerm &t : r)
        t.descending = !t.descending;
    return r;
}

// Values are bound as parameters named by the prefix and the 1-based term number, so prefix P
// gives :P1, :P2; a NULL value binds nothing. Example, A ASC and B ASC at (1, 2): the last term
// gives ((B) >= :P2), and the first gives ((A) >= :P1 AND ((A) > :P1 OR ((A) = :P1 AND ((B) >=
// :P2)))).
QString atOrAfter(const QList<OrderTerm> &order, const QVariantList &values, const QString &paramPrefix,
                  QVariantHash &params)
{
    // Built from the last term backwards: rest(i) = after(i) OR (equal(i) AND rest(i+1)),
    // with rest(n) = TRUE. NULL is the lowest value in either direction.
    QString rest; // empty means TRUE
    bool restFalse = false;
    for (qsizetype i = order.size() - 1; i >= 0; --i) {
        const OrderTerm &t = order[i];
        const QVariant &v = values.value(i);
        const QString e = QStringLiteral("(") + t.expr + QStringLiteral(")");
        QString after, equal; // empty after = FALSE
        QString guard;        // a redundant bound that lets the server use an index
        // For a NULL, ascending, every non-NULL value comes after it; descending, nothing does, so
        // only equal NULLs and the later terms decide.
        if (v.isNull() || !v.isValid()) {
            equal = e + QStringLiteral(" IS NULL");
            if (!t.descending)
                after = e + QStringLiteral(" IS NOT NULL");
        } else {
            const QString param = QStringLiteral(":") + paramPrefix + QString::number(i + 1);
            params.insert(paramPrefix + QString::number(i + 1), v);
            equal = e + QStringLiteral(" = ") + param;
            // Descending, a smaller value or a NULL follows, as NULL sorts last in that direction;
            // no guard is added.
            if (t.descending) {
                after = QStringLiteral("(") + e + QStringLiteral(" < ") + param + QStringLiteral(" OR ") + e +
                        QStringLiteral(" IS NULL)");
            } else {
                after = e + QStringLiteral(" > ") + param;
                guard = e + QStringLiteral(" >= ") + param;
            }
        }
        // term = after OR (equal AND rest)
        QString equalPart;
        bool equalFalse = false;
        if (restFalse)
            equalFalse = true;
        else
            equalPart = rest.isEmpty() ? equal : equal + QStringLiteral(" AND ") + rest;
        QString term;
        bool termFalse = false;
        if (after.isEmpty() && equalFalse)
            termFalse = true;
        else if (after.isEmpty())
            term = QStringLiteral("(") + equalPart + QStringLiteral(")");
        else if (equalFalse)
            term = QStringLiteral("(") + after + QStringLiteral(")");
        else if (rest.isEmpty() && !guard.isEmpty())
            term = QStringLiteral("(") + guard + QStringLiteral(")"); // after OR equal == guard
        else
            term = QStringLiteral("(") + after + QStringLiteral(" OR (") + equalPart + QStringLiteral("))");
        // Only a term with later terms gets the outer guard; the last term's guard already
        // replaced its whole test.
        if (!termFalse && !guard.isEmpty() && !(rest.isEmpty()))
            term = QStringLiteral("(") + guard + QStringLiteral(" AND ") + term + QStringLiteral(")");
        rest = term;
        restFalse = termFalse;
    }
    // Never empty: an empty ordering gives 1 = 1.
    if (restFalse)
        return QStringLiteral("1 = 0");
    return rest.isEmpty() ? QStringLiteral("1 = 1") : rest;
}

} // namespace datasetsql
