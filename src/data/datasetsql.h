#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The pieces of a dataset's SELECT that the dataset recomposes: its own conditions are added to the
// WHERE clause, its orderings replace the ORDER BY, and key or position conditions select single
// rows or pages without changing the statement's meaning.
namespace datasetsql {

struct OrderTerm {
    QString expr;
    bool descending = false;
    bool operator==(const OrderTerm &o) const { return expr == o.expr && descending == o.descending; }
};

struct SelectParts {
    QString selectList; // between SELECT and FROM
    QString fromClause; // after FROM, up to WHERE / ORDER BY
    QString table;      // first table named after FROM (upper case)
    QString alias;      // its alias, or the table name
    QString where;      // without the keyword; empty when none
    QList<OrderTerm> orderBy;
    bool selectStar = false; // the select list is "*"
    bool complex = false;    // GROUP BY, UNION, DISTINCT...: composed as a derived table
    QString original;        // the text as given
};

// Splits a SELECT at its top-level clauses (outside brackets, literals and comments).
SelectParts parse(const QString &sql);
// Splits a comma list at top level ("a, UPPER(b) DESC" -> two items).
QStringList splitTopLevel(const QString &text, QChar separator = QLatin1Char(','));
// "UPPER(LASTNAME) ASC" -> {UPPER(LASTNAME), false}.
OrderTerm parseOrderTerm(const QString &text);
// True when expr is a bare column name (optionally qualified).
bool isPlainColumn(const QString &expr);
// The column name of a bare column expression, upper case, without its qualifier.
QString plainColumnName(const QString &expr);

struct Composed {
    QString sql;
    int hiddenColumns = 0; // columns appended for the ordering values
};

// SELECT with extra conditions (ANDed), an ORDER BY and extra hidden columns appended to the
// select list. `keepBaseWhere` false drops the statement's own WHERE (reading a row by key).
// `plan` (a PLAN clause) is given to a plain statement only; `rowLimit` > 0 adds ROWS.
Composed compose(const SelectParts &parts, const QStringList &conditions, const QList<OrderTerm> &order,
                 const QStringList &hiddenExprs, bool keepBaseWhere = true, const QString &plan = QString(),
                 int rowLimit = 0);
// SELECT COUNT(*) with the same conditions.
QString composeCount(const SelectParts &parts, const QStringList &conditions);

// A condition selecting the rows at or after a position in an order (NULL sorts lowest, as the
// server sorts it). Values become parameters named prefix + index; they are added to `params`.
QString atOrAfter(const QList<OrderTerm> &order, const QVariantList &values, const QString &paramPrefix,
                  QVariantHash &params);
// The same order read backwards.
QList<OrderTerm> reversed(const QList<OrderTerm> &order);
QString orderByText(const QList<OrderTerm> &order);

} // namespace datasetsql
