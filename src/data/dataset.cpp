/*
 * Keeps a scrolling window of rows from one Firebird SELECT and lets views and code read, search,
 * edit, insert and delete them. Only some rows are held as packed rows: the window grows forward
 * or backward by queries bounded at the edge row's ordering values, and a hashed key index finds
 * held rows by their key columns. An edit locks the row in its own no-wait transaction, kept until
 * post commits it or cancel rolls it back. Posting writes with INSERT or UPDATE and then reads the
 * row back. Hooks registered per event can veto an operation by throwing, master links requery
 * details when the master's link values change, and a search state gathers query-by-example
 * criteria that post applies.
 */
#include "dataset.h"

#include "core/errors.h"
#include "core/interaction.h"
#include "data/datasetcriteria.h"
#include "data/datasetformat.h"
#include "data/errortranslation.h"
#include "db/blobsource.h"
#include "db/identifiers.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <ibase.h>

using datasetsql::OrderTerm;

namespace {

// Cap on the prepared statements kept in m_cache. prepared() evicts the least recently used one
// that is not a live window cursor, so with ten statements held, an eleventh SQL text drops the
// front-most entry other than m_fwd and m_back.
constexpr int maxPrepared = 10;
// Rows whose memo texts one statement reads together.
constexpr int textBlock = 64;
// Memo texts up to this many characters come with that statement; longer ones are read alone.
constexpr int textBlockChars = 8191;
// Separates the parts of a folded ordering value; below every character of a name.
const QChar foldSeparator(1);
// Sorts just above foldSeparator, so a prefix ending in it bounds from above every folded value
// with the same start. A link value "7" gives the lower bound "7", separator, separator, and the
// upper bound "7", foldAfterSeparator, which together cover all rows of that master.
const QChar foldAfterSeparator(2);

// A blob column's value not read yet is its id: read when first asked for.
bool isDeferred(const QVariant &v)
{
    // Such a value stays in the row until resolved() or oldValue() replaces it by reading the
    // blob.
    return v.userType() == qMetaTypeId<db::BlobId>();
}

// A blob column's new value streamed from a device when the row is stored.
bool isStreamed(const QVariant &v)
{
    // Once the row has been written the stream is spent, so post() turns such a value back into
    // null when it cannot read the row back.
    return v.userType() == qMetaTypeId<db::BlobSource>();
}

// Binds a column's new value for an INSERT or UPDATE in `tra`. A streamed blob is written from its
// source, and a blob given as bytes or text is written here when its progress is followed; a blob
// id (the value left as it was) and everything else are bound as they are.
void bindColumnValue(db::Statement &st, db::Transaction &tra, const QString &name, const QVariant &value, bool isBlob,
                     const db::ProgressFn &progress)
{
    // The blob is written inside `tra`, the same transaction as the INSERT or UPDATE, so it is
    // committed with the row, and only its new id is bound.
    if (isStreamed(value)) {
        st.bindBlob(name, db::writeBlob(tra, value.value<db::BlobSource>(), progress));
    } else if (isBlob && progress && !isDeferred(value) && !value.isNull()) {
        const QByteArray bytes =
            value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
        st.bindBlob(name, tra.writeBlob(bytes, progress));
    } else {
        st.bind(name, value);
    }
}

// Lets locateNearest uppercase the typed text when the ordering sorts by UPPER(...), so the text
// is compared in the same case as the values. Leading spaces and any case of the keyword match.
bool isUpperExpression(const QString &expr)
{
    static const QRegularExpression re(QStringLiteral("^\\s*UPPER\\s*\\("), QRegularExpression::CaseInsensitiveOption);
    return re.match(expr).hasMatch();
}

// The column an ordering expression sorts by: "UPPER(LASTNAME)" -> LASTNAME.
QString orderedColumn(const QString &expr)
{
    // Captures a single identifier, possibly qualified with dots. Anything else inside UPPER(),
    // such as a concatenation, fails and falls to the plain-column test below. A non-column
    // expression yields an empty name, so orderByColumn can never pick that ordering by column.
    static const QRegularExpression re(QStringLiteral("^\\s*UPPER\\s*\\(\\s*([A-Za-z0-9_$.]+)\\s*\\)\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(expr);
    if (m.hasMatch())
        return datasetsql::plainColumnName(m.captured(1));
    return datasetsql::isPlainColumn(expr) ? datasetsql::plainColumnName(expr) : QString();
}

// Compares by null-ness and then by plain text, so an int 5 and a string "5" count as equal.
// masterChanged relies on this to skip a requery when the master's link values have not really
// changed.
bool sameValues(const QVariantList &a, const QVariantList &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].isNull() != b[i].isNull())
            return false;
        if (!a[i].isNull() && datasetformat::plainText(a[i]) != datasetformat::plainText(b[i]))
            return false;
    }
    return true;
}

} // namespace

// The dataset's name also becomes its objectName, and AppError messages and the ".refresh" request
// keys use it.
Dataset::Dataset(DataSession &session, const QString &name, QObject *parent)
    : QObject(parent), m_session(session), m_name(name)
{
    setObjectName(name);
}

// Unlinks both ways of the master/detail relation, so neither the master nor any detail keeps a
// pointer to this object. The cursor pointers are cleared before m_cache, which owns the
// statements they point into, is emptied.
Dataset::~Dataset()
{
    if (m_master)
        m_master->m_details.removeAll(this);
    for (Dataset *d : std::as_const(m_details))
        d->m_master = nullptr;
    m_fwd = m_back = nullptr;
    m_lock.reset();
    m_cache.clear();
}

// ---------------------------------------------------------------------------------------------
// Definition

void Dataset::setSql(const QString &sql)
{
    // An open dataset is closed and opened again around the change, so BeforeClose and AfterOpen
    // hooks run. m_parsed=false makes ensureParsed read the new text, and the search criteria in
    // force are dropped.
    const bool wasActive = isActive();
    if (wasActive)
        close();
    m_sql = sql;
    m_parsed = false;
    m_criteria.clear();
    if (wasActive)
        open();
}

// Names are kept uppercase. describe() looks each one up in the select list and throws if one is
// missing, so keys must be set before the dataset opens.
void Dataset::setKeyColumns(const QStringList &columns)
{
    m_keyNames.clear();
    for (const QString &c : columns)
        m_keyNames << c.toUpper();
}

// An explicit update table takes precedence. Otherwise the parsed FROM table is used, unless the
// parse marked the query complex. An empty result makes requireWritable refuse every edit, insert
// and delete.
QString Dataset::updateTable() const
{
    if (!m_updateTable.isEmpty())
        return m_updateTable;
    return m_parts.complex ? QString() : m_parts.table;
}

void Dataset::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
}

// Names are stored uppercase. bindAll uses these values for any statement parameter that the call
// does not supply itself, so a change takes effect at the next query, not on rows already held.
void Dataset::setParam(const QString &name, const QVariant &value)
{
    m_params.insert(name.toUpper(), value);
}

// Each pair is (detail column, master column), both uppercased. The dataset leaves the old
// master's detail list and joins the new one. No requery happens here: the next masterChanged or
// open reads with the new links.
void Dataset::setMaster(Dataset *master, const QList<QPair<QString, QString>> &detailToMaster)
{
    if (m_master)
        m_master->m_details.removeAll(this);
    m_master = master;
    m_links.clear();
    for (const auto &l : detailToMaster)
        m_links.push_back({l.first.toUpper(), l.second.toUpper()});
    if (m_master)
        m_master->m_details.push_back(this);
}

// Stored as a function returning the value, in the same map as computed defaults, so a later call
// for the same column replaces either kind. insert() calls it and coerces the result to the
// column.
void Dataset::setDefault(const QString &column, const QVariant &value)
{
    m_defaults[column.toUpper()] = [value] { return value; };
}

void Dataset::setComputedDefault(const QString &column, std::function<QVariant()> value)
{
    m_defaults[column.toUpper()] = std::move(value);
}

// insert() runs this generator for the column on every new row, ahead of the post.
void Dataset::setGenerator(const QString &column, const QString &generator)
{
    m_generators.insert(column.toUpper(), generator);
}

// Without an explicit column, the column is derived from the expression, so "UPPER(LASTNAME)"
// gives LASTNAME, the name orderByColumn matches against a clicked column.
void Dataset::addOrdering(const QString &name, const QString &expression, const QString &column)
{
    m_orderings.push_back({name, expression, column.isEmpty() ? orderedColumn(expression) : column.toUpper()});
}

QStringList Dataset::orderingNames() const
{
    QStringList names;
    for (const Ordering &o : m_orderings)
        names << o.name;
    return names;
}

// An empty name returns to the query's own ORDER BY, or to the key columns. An unknown name throws
// before anything changes.
void Dataset::setOrdering(const QString &name, bool descending)
{
    if (!name.isEmpty()) {
        const bool known =
            std::any_of(m_orderings.begin(), m_orderings.end(), [&](const Ordering &o) { return o.name == name; });
        if (!known)
            throw AppError(QStringLiteral("Unknown ordering \"%1\".").arg(name));
    }
    // The same ordering in the same direction changes nothing and emits no signal.
    if (name == m_orderingName && descending == m_orderingDesc)
        return;
    DataSession::Operation op(m_session);
    // A closed dataset only records the choice: open() will read in this order.
    if (!isActive()) {
        m_orderingName = name;
        m_orderingDesc = descending;
        emit orderingChanged();
        return;
    }
    // A pending edit is posted or cancelled, and the current row's key is kept. Cursors and cached
    // statements are dropped because their SQL carries the old order. Then the first window is
    // read in the new order.
    checkBrowseMode();
    const Bookmark current = bookmark();
    closeCursors();
    m_cache.clear();
    m_orderingName = name;
    m_orderingDesc = descending;
    emit orderingChanged();
    startWindow(nullptr, true);
    // The current row is kept if it lies in the new first window. Otherwise gotoBookmark starts a
    // window at it. If the row has gone, afterScroll makes the first row current.
    const int row = rowOfBookmark(current);
    if (row >= 0) {
        m_current = row;
        emit currentRowChanged(m_current);
        run(Event::DataChange);
    } else if (!current.isEmpty() && gotoBookmark(current)) {
        // positioned by gotoBookmark
    } else {
        afterScroll();
    }
}

// Clicking the column of the ordering in force toggles its direction. Another column's ordering
// starts ascending. Returns false when no ordering sorts by that column.
bool Dataset::orderByColumn(const QString &column)
{
    const QString col = column.toUpper();
    for (const Ordering &o : m_orderings) {
        if (o.column != col)
            continue;
        if (o.name == m_orderingName)
            setOrdering(o.name, !m_orderingDesc);
        else
            setOrdering(o.name, false);
        return true;
    }
    return false;
}

// A described column is changed in place. Otherwise the attributes go to m_definitions, which
// describe() merges into the column when the query is next described.
ColumnInfo &Dataset::define(const QString &column)
{
    const QString name = column.toUpper();
    for (ColumnInfo &c : m_columns)
        if (c.name == name)
            return c; // already described: attributes go to the live column (kept by describe())
    ColumnInfo &def = m_definitions[name];
    def.name = name;
    return def;
}

// Hooks for an event run in the order they were added. None is ever removed.
void Dataset::on(Event event, Hook hook)
{
    m_hooks[event].push_back(std::move(hook));
}

// A hook that throws (SilentAbort, AppError) stops the hooks after it and reaches the caller. This
// is how BeforeInsert, BeforePost and BeforeDelete hooks veto the operation before anything is
// written.
void Dataset::run(Event event)
{
    const auto it = m_hooks.find(event);
    if (it == m_hooks.end())
        return;
    // Hooks may add hooks; iterate over a copy.
    const std::vector<Hook> hooks = it->second;
    for (const Hook &h : hooks)
        h(*this);
}

// Emits only on a real change. insert(), cancel() and deleteRow() set m_state directly so that
// stateChanged follows the row signals in the order views need.
void Dataset::changeState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void Dataset::requireActive() const
{
    if (!isActive())
        throw AppError(QStringLiteral("Cannot perform this operation on a closed dataset (%1).").arg(m_name));
}

// Writing needs an open dataset, no read-only flag and a known update table.
void Dataset::requireWritable() const
{
    requireActive();
    if (m_readOnly || updateTable().isEmpty())
        throw AppError(QStringLiteral("Cannot modify a read-only dataset (%1).").arg(m_name));
}

// The translator may rewrite the error's text in place. Callers then rethrow the same error
// object, so the user sees the rewritten message.
void Dataset::translate(db::Error &error) const
{
    if (m_translator)
        m_translator(error);
}

// ---------------------------------------------------------------------------------------------
// Statement building

void Dataset::ensureParsed()
{
    // The SQL is parsed once per text. setSql clears the flag.
    if (m_parsed)
        return;
    m_parts = datasetsql::parse(m_sql);
    m_parsed = true;
}

// With a folded expression chosen, the whole order is that one expression, taking the direction of
// the first plain term.
QList<OrderTerm> Dataset::orderTerms() const
{
    const QList<OrderTerm> plain = plainOrderTerms();
    if (!m_fold.isEmpty())
        return {OrderTerm{m_fold, plain.first().descending}};
    return plain;
}

// Builds one string expression that concatenates the link columns, the ordering expression (NULL
// as '') and the key columns that are not links, joined by ASCII_CHAR(1). One expression index
// then serves both the detail's filter and a total order. With links (DOCKET) and keys (DOCKET,
// ID) ordered by NAME, it is DOCKET, NAME and ID joined. Empty when every key is a link, leaving
// no tie-breaker.
QString Dataset::foldExpression(const QString &orderExpression) const
{
    const QString sep = QStringLiteral(" || ASCII_CHAR(1) || ");
    QStringList linkColumns;
    for (const auto &l : m_links)
        linkColumns << l.first;
    QStringList keys;
    for (const QString &k : m_keyNames)
        if (!linkColumns.contains(k))
            keys << k;
    if (keys.isEmpty())
        return {};
    QStringList parts = linkColumns;
    parts << QStringLiteral("COALESCE(") + orderExpression.trimmed() + QStringLiteral(", '')");
    parts << keys;
    return parts.join(sep);
}

// Folding applies only to a single plain order term on a simple one-table query over a live
// connection, and only when the server has both an ascending and a descending expression index on
// exactly this expression. Otherwise m_fold stays empty and windows use the plain terms with
// atOrAfter bounds.
void Dataset::chooseOrder()
{
    m_fold.clear();
    m_foldIndex.clear();
    m_foldIndexDesc.clear();
    const QList<OrderTerm> plain = plainOrderTerms();
    if (plain.size() != 1 || m_parts.complex || m_parts.table.isEmpty() || !m_session.isConnected())
        return;
    const QString fold = foldExpression(plain.first().expr);
    if (fold.isEmpty())
        return;
    const QString ascending = m_session.expressionIndex(m_parts.table, fold, false);
    const QString descending = m_session.expressionIndex(m_parts.table, fold, true);
    if (ascending.isEmpty() || descending.isEmpty())
        return;
    m_fold = fold;
    m_foldIndex = ascending;
    m_foldIndexDesc = descending;
}

// Precedence: the chosen named ordering, then the query's own ORDER BY, then the key columns
// ascending. Empty when none of these exists.
QList<OrderTerm> Dataset::plainOrderTerms() const
{
    if (!m_orderingName.isEmpty()) {
        for (const Ordering &o : m_orderings)
            if (o.name == m_orderingName)
                return {OrderTerm{o.expr, m_orderingDesc}};
    }
    if (!m_parts.orderBy.isEmpty())
        return m_parts.orderBy;
    QList<OrderTerm> keys;
    for (const QString &k : m_keyNames)
        keys << OrderTerm{k, false};
    return keys;
}

// Order expressions that the select list does not return are added as extra columns after the
// user's columns. describe() counts them as m_hidden and takes ordering values from them. A folded
// expression is never a plain column, so it is always hidden.
QStringList Dataset::hiddenExpressions() const
{
    // Output names of the select list, to see which ordering columns it already returns.
    QStringList outputs;
    // With SELECT * or a complex query, any plain column is taken as returned (see the test
    // below), so only expressions become hidden.
    if (!m_parts.selectStar && !m_parts.complex) {
        // Matches a trailing alias with or without AS, so "A + B AS TOTAL" and "A + B TOTAL" both
        // yield TOTAL.
        static const QRegularExpression asAlias(QStringLiteral("\\s+(?:AS\\s+)?([A-Za-z][A-Za-z0-9_$]*)\\s*$"),
                                                QRegularExpression::CaseInsensitiveOption);
        for (const QString &item : datasetsql::splitTopLevel(m_parts.selectList)) {
            if (datasetsql::isPlainColumn(item)) {
                outputs << datasetsql::plainColumnName(item);
            } else {
                const auto m = asAlias.match(item);
                if (m.hasMatch())
                    outputs << m.captured(1).toUpper();
            }
        }
    }
    QStringList hidden;
    for (const OrderTerm &t : orderTerms()) {
        const bool returned =
            datasetsql::isPlainColumn(t.expr) &&
            (m_parts.selectStar || m_parts.complex || outputs.contains(datasetsql::plainColumnName(t.expr)));
        if (!returned)
            hidden << t.expr;
    }
    return hidden;
}

// Link parameters BRM$L1, BRM$L2 and so on take the master's current values, or NULL when the
// master has no current row, and "= NULL" matches no row. Criteria on columns the query does not
// return are skipped, and each of the others gets its own BRM$C parameter.
QStringList Dataset::conditions(QVariantHash &params, bool withLinks) const
{
    QStringList conds;
    for (qsizetype i = 0; withLinks && i < m_links.size(); ++i) {
        const QString p = QStringLiteral("BRM$L%1").arg(i + 1);
        conds << m_links[i].first + QStringLiteral(" = :") + p;
        params.insert(p, m_master && m_master->hasCurrentRow() ? m_master->value(m_links[i].second) : QVariant());
    }
    int n = 0;
    for (auto it = m_criteria.begin(); it != m_criteria.end(); ++it) {
        const ColumnInfo *col = columnInfo(it.key());
        if (!col)
            continue;
        const QString c =
            datasetcriteria::condition(*col, col->name, it.value(), QStringLiteral("BRM$C%1").arg(++n), params);
        if (!c.isEmpty())
            conds << c;
    }
    return conds;
}

// Without a fold, the window is the filter plus an at-or-after bound on the plain ordering values.
// With a fold, the link values go into the bounds of the folded value instead of separate
// equalities.
QStringList Dataset::windowConditions(const QList<OrderTerm> &order, const QVariantList *from, const QString &prefix,
                                      QVariantHash &params) const
{
    if (m_fold.isEmpty()) {
        QStringList conds = conditions(params);
        if (from)
            conds << datasetsql::atOrAfter(order, *from, prefix, params);
        return conds;
    }
    // One lower and one upper bound on the folded value: the server walks its index between them
    // (two bounds on the same side would let it start from the weaker one).
    QStringList conds = conditions(params, false);
    QString linkPrefix;
    for (const auto &l : m_links) {
        const QVariant v = m_master && m_master->hasCurrentRow() ? m_master->value(l.second) : QVariant();
        // A null link value cannot match any row, so the window is empty ("1 = 0") and no bound is
        // added.
        if (v.isNull()) {
            conds << QStringLiteral("1 = 0");
            return conds;
        }
        // Built like the fold expression itself: each link value's plain text followed by the
        // separator.
        linkPrefix += datasetformat::plainText(v) + foldSeparator;
    }
    QString lower, upper;
    bool upperInclusive = false;
    if (!linkPrefix.isEmpty()) {
        // "7", separator, separator is the least folded value any row of link 7 can have, and "7"
        // followed by foldAfterSeparator exceeds them all.
        lower = linkPrefix + foldSeparator; // the empty name, the lowest value
        upper = linkPrefix.chopped(1) + foldAfterSeparator;
    }
    const bool descending = order.first().descending;
    // An edge row replaces the bound on the side the walk starts from. Ascending raises the lower
    // bound to the edge's folded value. Descending lowers the upper bound and makes it inclusive,
    // so the edge row and its ties come back, as readUnseen expects. The first order value is the
    // folded column, the only order term.
    if (from && !from->isEmpty()) {
        if (descending) {
            upper = from->first().toString();
            upperInclusive = true;
        } else {
            lower = from->first().toString();
        }
    }
    const QString e = QStringLiteral("(") + m_fold + QStringLiteral(")");
    if (!lower.isEmpty()) {
        conds << e + QStringLiteral(" >= :%1LO").arg(prefix);
        params.insert(prefix + QStringLiteral("LO"), lower);
    }
    if (!upper.isEmpty()) {
        conds << e + (upperInclusive ? QStringLiteral(" <= :%1HI") : QStringLiteral(" < :%1HI")).arg(prefix);
        params.insert(prefix + QStringLiteral("HI"), upper);
    }
    return conds;
}

QString Dataset::windowSql(const QStringList &conds, const QList<OrderTerm> &order, bool onePage) const
{
    QString plan;
    // Both bounds on the folded value match the index of either direction: left to itself, the
    // optimizer adds the other one as a bitmap of every row between the bounds, a cost that grows
    // with the list. Other conditions (a filter, search criteria) may be better served by other
    // indexes, so the plan is fixed only for the bare list.
    if (!m_fold.isEmpty() && m_criteria.isEmpty() && m_parts.where.trimmed().isEmpty()) {
        // The plan names the expression index of the walk's direction, under the query's own
        // alias.
        const QString &index = order.first().descending ? m_foldIndexDesc : m_foldIndex;
        plan = QStringLiteral("PLAN (") + m_parts.alias + QStringLiteral(" ORDER ") + db::quoteIdentifier(index) +
               QLatin1Char(')');
    }
    // The client library reads ahead as many rows as fit its buffers (hundreds), each a random
    // data page for the server: a read that only places the window asks for the rows it shows.
    const int limit = onePage && pageReadsLimited() ? m_pageSize : 0;
    return datasetsql::compose(m_parts, conds, order, hiddenExpressions(), true, plan, limit).sql;
}

// A limited read has no rows beyond its page, so its cursor is closed and nulled. fetchForward and
// fetchBefore then open a query bounded at the edge row instead.
void Dataset::endPageRead(db::Statement *&cursor)
{
    if (cursor && pageReadsLimited()) {
        cursor->close();
        cursor = nullptr;
    }
}

// Null key parts become IS NULL. The others are bound under prefix+1, prefix+2 and so on, so key
// (5, NULL) with prefix BRM$K gives "ID = :BRM$K1 AND SUB IS NULL".
QString Dataset::keyCondition(const Bookmark &key, const QString &prefix, QVariantHash &params) const
{
    QStringList parts;
    for (qsizetype i = 0; i < m_keyNames.size(); ++i) {
        const QVariant v = key.value(i);
        if (v.isNull()) {
            parts << m_keyNames[i] + QStringLiteral(" IS NULL");
        } else {
            const QString p = prefix + QString::number(i + 1);
            parts << m_keyNames[i] + QStringLiteral(" = :") + p;
            params.insert(p, v);
        }
    }
    return parts.join(QStringLiteral(" AND "));
}

// Prepared statements are cached by SQL text, least recently used first. A hit is rotated to the
// back, and since entries own their statements through pointers, references given out earlier stay
// valid. The statement returned may be one a window cursor is still reading; locateNearest deals
// with that case.
db::Statement &Dataset::prepared(const QString &sql) const
{
    for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
        if (it->sql == sql) {
            if (it + 1 != m_cache.end())
                std::rotate(it, it + 1, m_cache.end());
            return *m_cache.back().stmt;
        }
    }
    if (int(m_cache.size()) >= maxPrepared) {
        for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
            if (it->stmt.get() != m_fwd && it->stmt.get() != m_back) {
                m_cache.erase(it);
                break;
            }
        }
    }
    // Every cached statement is prepared in the session's read transaction, so writes use
    // statements built outside this cache.
    auto stmt = std::make_unique<db::Statement>(m_session.readTransaction(), sql);
    m_cache.push_back({sql, std::move(stmt)});
    return *m_cache.back().stmt;
}

// Each parameter the statement names is bound: from `extra` when given there, otherwise from
// setParam's values. A name found in neither is bound as an invalid QVariant.
void Dataset::bindAll(db::Statement &st, const QVariantHash &extra) const
{
    for (const QString &name : st.parameterNames()) {
        if (extra.contains(name))
            st.bind(name, extra.value(name));
        else
            st.bind(name, m_params.value(name));
    }
}

// Builds the column list from a prepared statement. Attributes set on the live columns are first
// copied back into m_definitions so that labels and formats survive. The first columnCount minus
// m_hidden statement columns are the user's columns, and the hidden ordering columns follow them.
// Also fills m_keyCols and m_orderCols.
void Dataset::describe(const db::Statement &st)
{
    const QString table = updateTable();
    // Attributes set on the live columns survive a new description.
    for (const ColumnInfo &c : m_columns)
        m_definitions[c.name] = c;
    // Counted from the same hiddenExpressions() that compose used to build the statement, so the
    // split between user and hidden columns matches it.
    m_hidden = int(hiddenExpressions().size());
    const int userCount = st.columnCount() - m_hidden;
    std::vector<ColumnInfo> cols;
    cols.reserve(size_t(userCount));
    for (int i = 0; i < userCount; ++i) {
        const db::Column &c = st.columns()[size_t(i)];
        const QString name = c.name.toUpper();
        ColumnInfo info;
        const auto def = m_definitions.find(name);
        if (def != m_definitions.end())
            info = def->second;
        info.name = name;
        info.nullable = c.nullable;
        info.isBlob = c.isBlob();
        info.isTextBlob = c.isTextBlob();
        info.sqlType = c.type;
        info.scale = c.scale;
        info.length = c.length;
        // Character counts apply only to CHAR and VARCHAR columns. locateNearest uses the hidden
        // fold column's count to cut its bound.
        info.characters = c.type == SQL_TEXT || c.type == SQL_VARYING ? c.characters() : 0;
        // Only columns the server reports as coming from the update table, with a source field,
        // count as fromTable. post() writes only those.
        info.fromTable = !table.isEmpty() && c.relation.toUpper() == table && !c.field.isEmpty();
        info.field = c.field.toUpper();
        cols.push_back(info);
    }
    m_columns = std::move(cols);
    m_layout = RowLayout(st.columns());
    m_keyCols.clear();
    for (const QString &k : m_keyNames) {
        const int idx = columnIndex(k);
        if (idx < 0)
            throw AppError(QStringLiteral("The key column %1 is missing from %2.").arg(k, m_name));
        m_keyCols << idx;
    }
    m_orderCols.clear();
    int hiddenIdx = 0;
    const QStringList hidden = hiddenExpressions();
    // Hidden terms map in order to the columns after the user's columns. The others map to the
    // plain column's index, which is -1 if the column is absent, and orderValues then gives null.
    for (const OrderTerm &t : orderTerms()) {
        if (hidden.contains(t.expr))
            m_orderCols << userCount + hiddenIdx++;
        else
            m_orderCols << columnIndex(datasetsql::plainColumnName(t.expr));
    }
}

// ---------------------------------------------------------------------------------------------
// Reading

PackedRow Dataset::readRow(const db::Statement &st) const
{
    return PackedRow::fromStatement(m_layout, st);
}

Dataset::Bookmark Dataset::keyOf(const PackedRow &row) const
{
    Bookmark key;
    for (int c : m_keyCols)
        key << row.value(m_layout, c);
    return key;
}

// The ordering values of an edge row, the starting point of a bounded query. A term with no column
// gives null.
QVariantList Dataset::orderValues(const PackedRow &row) const
{
    QVariantList values;
    for (int c : m_orderCols)
        values << (c >= 0 ? row.value(m_layout, c) : QVariant());
    return values;
}

// Positions are stored as row + m_shift, so prepending rows only lowers m_shift. With rows 0 to 49
// indexed at shift 0, prepending 10 makes the shift -10: stored 0 now means row 10, and the new
// rows are stored as -10 to -1. A stale index is skipped because its rebuild covers these rows.
void Dataset::indexRows(int first, int last)
{
    if (m_indexStale || m_keyCols.isEmpty())
        return;
    for (int r = first; r <= last; ++r)
        m_index.insert(m_rows[size_t(r)].keyHash(m_layout, m_keyCols), r + m_shift);
}

// Runs lazily from const lookups, on mutable members, after an insert or erase has marked the
// index stale. It resets the shift to 0.
void Dataset::rebuildIndex() const
{
    m_index.clear();
    m_shift = 0;
    m_indexStale = false;
    if (m_keyCols.isEmpty())
        return;
    for (size_t r = 0; r < m_rows.size(); ++r)
        m_index.insert(m_rows[r].keyHash(m_layout, m_keyCols), qint32(r));
}

// Hash lookup whose predicate compares the candidate row's actual key, so hash collisions cannot
// give a wrong row. Positions outside the held rows are rejected. Returns -1 without key columns
// or when the row is not held.
int Dataset::rowOfKey(const PackedRow &key) const
{
    if (m_keyCols.isEmpty())
        return -1;
    if (m_indexStale)
        rebuildIndex();
    const auto pos = m_index.find(key.keyHash(m_layout, m_keyCols), [&](qint32 p) {
        const qint64 r = qint64(p) - m_shift;
        return r >= 0 && r < qint64(m_rows.size()) && m_rows[size_t(r)].sameKey(m_layout, m_keyCols, key);
    });
    return pos ? int(*pos - m_shift) : -1;
}

// The statements stay in m_cache for reuse: only the cursors end.
void Dataset::closeCursors()
{
    if (m_fwd)
        m_fwd->close();
    if (m_back)
        m_back->close();
    m_fwd = m_back = nullptr;
}

// The row replacement is wrapped in aboutToReset and reset for the views. m_count = -1 makes
// recordCount ask the server again, and the first row, if any, becomes current.
void Dataset::setRows(std::vector<PackedRow> rows, bool atStart, bool atEnd)
{
    emit aboutToReset();
    m_rows = std::move(rows);
    rebuildIndex();
    m_atStart = atStart;
    m_atEnd = atEnd;
    m_count = -1;
    m_current = m_rows.empty() ? -1 : 0;
    emit reset();
}

// With no `from`, reads from the first row. With `from`, reads from those ordering values.
// chooseOrder must run before orderTerms. describe runs on every start because the order, and with
// it the hidden columns, may have changed.
void Dataset::startWindow(const QVariantList *from, bool fromStart)
{
    ensureParsed();
    closeCursors();
    chooseOrder();
    QVariantHash params;
    const QList<OrderTerm> order = orderTerms();
    const QStringList conds = windowConditions(order, from, QStringLiteral("BRM$K"), params);
    db::Statement &st = prepared(windowSql(conds, order, true));
    describe(st);
    bindAll(st, params);
    st.open();
    m_fwd = &st;
    // The rows are emptied before fetchForward appends the first page through m_fwd.
    setRows({}, fromStart, false);
    fetchForward(m_pageSize);
    endPageRead(m_fwd);
}

// Continues through the open cursor when there is one, otherwise from the last held row. Returns
// the number of rows appended. The first row becomes current when none was.
int Dataset::fetchForward(int n)
{
    if (m_atEnd)
        return 0;
    if (!m_fwd) // continue after the window's last row with a bounded query
        m_fwd = &openFrom(orderTerms(), m_rows.empty() ? nullptr : &m_rows.back(), QStringLiteral("BRM$F"));
    std::vector<PackedRow> got = readUnseen(m_fwd, m_atEnd, n);
    if (got.empty())
        return 0;
    const int first = rowCount();
    const int last = first + int(got.size()) - 1;
    emit rowsAboutToBeInserted(first, last);
    for (PackedRow &r : got)
        m_rows.push_back(std::move(r));
    indexRows(first, last);
    emit rowsInserted(first, last);
    if (m_current < 0)
        m_current = 0;
    return int(got.size());
}

// A null edge reads from the start in the given order, which fetchBefore and last() pass reversed
// to read backwards.
db::Statement &Dataset::openFrom(const QList<OrderTerm> &order, const PackedRow *edge, const QString &prefix)
{
    QVariantHash params;
    const QVariantList from = edge ? orderValues(*edge) : QVariantList();
    const QStringList conds = windowConditions(order, edge ? &from : nullptr, prefix, params);
    db::Statement &st = prepared(windowSql(conds, order, false));
    bindAll(st, params);
    st.open();
    return st;
}

// Stops after n new rows, or at the end of the data, where the cursor is closed and nulled and
// `atEdge` is set. Rows already held, such as the edge row and its ties, are skipped without
// counting toward n.
std::vector<PackedRow> Dataset::readUnseen(db::Statement *&cursor, bool &atEdge, int n)
{
    // The bounded query starts at the edge row itself (ties included): skip rows already held.
    std::vector<PackedRow> got;
    while (int(got.size()) < n) {
        if (!cursor->fetch()) {
            cursor->close();
            cursor = nullptr;
            atEdge = true;
            break;
        }
        PackedRow row = readRow(*cursor);
        if (rowOfKey(row) >= 0)
            continue;
        got.push_back(std::move(row));
    }
    return got;
}

// n of zero or less means one page.
int Dataset::fetchMore(int n)
{
    if (!canFetchMore())
        return 0;
    DataSession::Operation op(m_session);
    return fetchForward(n > 0 ? n : m_pageSize);
}

// Reads backwards from the first held row, reverses the rows into display order and prepends them.
// The current row and the row a cancelled insert returns to move down by the count, so they still
// denote the same rows.
int Dataset::fetchBefore(int n)
{
    if (!canFetchBefore())
        return 0;
    DataSession::Operation op(m_session);
    if (n <= 0)
        n = m_pageSize;
    const QList<OrderTerm> back = datasetsql::reversed(orderTerms());
    if (!m_back)
        m_back = &openFrom(back, m_rows.empty() ? nullptr : &m_rows.front(), QStringLiteral("BRM$B"));
    std::vector<PackedRow> got = readUnseen(m_back, m_atStart, n);
    if (got.empty())
        return 0;
    std::reverse(got.begin(), got.end());
    const int count = int(got.size());
    emit rowsAboutToBeInserted(0, count - 1);
    m_rows.insert(m_rows.begin(), std::make_move_iterator(got.begin()), std::make_move_iterator(got.end()));
    // Keeps the stored positions of the existing rows valid without reindexing them (see
    // indexRows).
    m_shift -= count;
    indexRows(0, count - 1);
    if (m_current >= 0)
        m_current += count;
    else
        m_current = 0;
    if (m_rowBeforeInsert >= 0)
        m_rowBeforeInsert += count;
    emit rowsInserted(0, count - 1);
    return count;
}

// Built without the query's base WHERE, the links or the criteria, so a row is found by its key
// even when its new values take it out of the list's filter.
std::optional<PackedRow> Dataset::readBack(const Bookmark &key)
{
    ensureParsed();
    QVariantHash params;
    const QString cond = keyCondition(key, QStringLiteral("BRM$R"), params);
    const auto composed = datasetsql::compose(m_parts, {cond}, {}, hiddenExpressions(), /*keepBaseWhere=*/false);
    return readSingleRow(composed.sql, params);
}

// Only the first row is read, and the statement is closed so its cache entry can be reused at
// once.
std::optional<PackedRow> Dataset::readSingleRow(const QString &sql, const QVariantHash &params)
{
    db::Statement &st = prepared(sql);
    bindAll(st, params);
    st.open();
    std::optional<PackedRow> row;
    if (st.fetch())
        row = readRow(st);
    st.close();
    return row;
}

// A master inserting a new row does not count: its link values are not stored yet, so the detail
// shows no rows.
bool Dataset::masterPositioned() const
{
    return m_master && m_master->isActive() && m_master->hasCurrentRow() && m_master->state() != State::Insert;
}

// An empty list when the master is not positioned. queryFromStart records it for masterChanged to
// compare against.
QVariantList Dataset::linkValues() const
{
    QVariantList values;
    if (!masterPositioned())
        return values;
    for (const auto &l : m_links)
        values << m_master->value(l.second);
    return values;
}

// Used when the master is not positioned: no rows are fetched, and both edges count as reached, so
// fetchMore and fetchBefore do nothing.
void Dataset::loadEmpty()
{
    ensureParsed();
    closeCursors();
    chooseOrder();
    // Prepare the statement anyway: its columns describe the dataset for the views.
    QVariantHash params;
    const QStringList conds = conditions(params);
    const auto composed = datasetsql::compose(m_parts, conds, orderTerms(), hiddenExpressions());
    describe(prepared(composed.sql));
    setRows({}, true, true);
}

// Order: rows read, state Browse, AfterOpen hooks, then afterScroll, which informs the details and
// runs DataChange.
void Dataset::open()
{
    if (isActive())
        return;
    DataSession::Operation op(m_session);
    ensureParsed();
    queryFromStart();
    changeState(State::Browse);
    run(Event::AfterOpen);
    afterScroll();
}

// BeforeClose hooks run first and may throw to keep the dataset open. Unposted typing is
// discarded, and a held edit lock is rolled back with its errors ignored. notifyDetails(true)
// makes every detail requery, and since this master is now inactive they load empty.
void Dataset::close()
{
    if (!isActive())
        return;
    DataSession::Operation op(m_session);
    run(Event::BeforeClose);
    if (m_lock) {
        try {
            m_lock->rollback();
        } catch (const db::Error &) {
        }
        m_lock.reset();
    }
    closeCursors();
    m_cache.clear();
    m_edit.clear();
    m_modified.clear();
    m_dirty = false;
    m_rowBeforeInsert = -1;
    setRows({}, true, true);
    changeState(State::Inactive);
    run(Event::DataChange);
    notifyDetails(true);
}

// close() runs the BeforeClose hooks, so one that throws leaves the dataset open and nothing
// reread.
void Dataset::reopen()
{
    DataSession::Operation op(m_session);
    close();
    open();
}

// Reads the held rows again and keeps the current row by its key when it still belongs to the
// result. Otherwise the same position is kept, clamped. A pending edit is posted or cancelled
// first, and a detail whose master is not positioned just empties.
void Dataset::refresh()
{
    requireActive();
    DataSession::Operation op(m_session);
    checkBrowseMode();
    if (m_master && !masterPositioned()) {
        loadEmpty();
        afterScroll();
        return;
    }
    const Bookmark current = bookmark();
    const int position = m_current;
    // A row that now sorts after every other row held (an entry posted with today's date at the
    // foot of a long list) would not be among the rows read again: the window starts at it at
    // once, without reading again the rows it would then leave.
    int row = -1;
    if (const std::optional<PackedRow> beyond = readBeyondWindow(current)) {
        startWindowAt(*beyond, current);
        row = rowOfBookmark(current);
    } else {
        // At least as many rows as were held, so a list of 230 rows with a page of 50 reads all
        // 230 again and does not shrink. A window not at the start restarts at its first row's
        // values.
        const int want = std::max(rowCount(), m_pageSize);
        const bool fromStart = m_atStart || m_rows.empty();
        const QVariantList firstValues = m_rows.empty() ? QVariantList() : orderValues(m_rows.front());
        startWindow(fromStart ? nullptr : &firstValues, fromStart);
        if (rowCount() < want)
            fetchForward(want - rowCount());
        row = rowOfBookmark(current);
        if (row < 0 && !current.isEmpty()) {
            // The row may have moved out of the rows read (a name changed, a new row posted): find it.
            if (const std::optional<PackedRow> moved = readInResult(current)) {
                startWindowAt(*moved, current);
                row = rowOfBookmark(current);
            }
        }
    }
    // If the row is gone, the position is clamped: position 12 with 8 rows left gives row 7, and
    // no rows gives -1.
    m_current = row >= 0 ? row : std::min(position, rowCount() - 1);
    emit currentRowChanged(m_current);
    // A different current row gets the full afterScroll. The same row only lets the details check
    // their link values and runs DataChange.
    if (bookmark() != current)
        afterScroll();
    else {
        notifyDetails(false);
        run(Event::DataChange);
    }
}

// The link values are recorded before reading, so a later masterChanged can tell whether the
// master has moved since.
void Dataset::queryFromStart()
{
    m_lastLinkValues = linkValues();
    if (m_master && !masterPositioned())
        loadEmpty();
    else
        startWindow(nullptr, true);
}

void Dataset::requery()
{
    DataSession::Operation op(m_session);
    checkBrowseMode();
    queryFromStart();
    afterScroll();
}

// Without `force`, unchanged link values leave the rows as they are. close() forces it so that the
// details empty.
void Dataset::masterChanged(bool force)
{
    if (!isActive())
        return;
    // Open and every requery record the link values the rows were read for.
    if (!force && sameValues(linkValues(), m_lastLinkValues))
        return;
    requery();
}

void Dataset::notifyDetails(bool force)
{
    for (Dataset *d : std::as_const(m_details))
        d->masterChanged(force);
}

// Order: signal, AfterScroll hooks, details requeried, then DataChange. So DataChange hooks
// already see the detail rows of the new master row.
void Dataset::afterScroll()
{
    emit currentRowChanged(m_current);
    run(Event::AfterScroll);
    notifyDetails(false);
    run(Event::DataChange);
}

// Reads blocks of at least 500 rows toward both edges until no more come, which may bring in the
// whole result.
void Dataset::fetchAll()
{
    if (!isActive())
        return;
    DataSession::Operation op(m_session);
    while (canFetchBefore() && fetchBefore(std::max(m_pageSize, 500)) > 0) {
    }
    while (canFetchMore() && fetchMore(std::max(m_pageSize, 500)) > 0) {
    }
}

// Removes rows from the held list only: nothing is deleted on the server. The whole result is
// fetched first so every bookmark can be found. Positions are sorted from the bottom up and
// deduplicated, so an erase never shifts a row still to be erased.
void Dataset::dropRows(const QList<Bookmark> &rows)
{
    requireActive();
    DataSession::Operation op(m_session);
    checkBrowseMode();
    fetchAll();
    // Positions first (the key index goes stale with the first erase), then from the bottom up.
    std::vector<int> at;
    for (const Bookmark &b : rows)
        if (const int r = rowOfBookmark(b); r >= 0)
            at.push_back(r);
    std::sort(at.begin(), at.end(), std::greater<int>());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    if (at.empty())
        return;
    for (int r : at) {
        emit rowsAboutToBeRemoved(r, r);
        m_rows.erase(m_rows.begin() + r);
        m_indexStale = true;
        if (m_current > r)
            --m_current;
        if (m_current >= rowCount())
            m_current = rowCount() - 1;
        emit rowsRemoved(r, r);
    }
    afterScroll();
}

// With the whole result held, it is the held count, less the unposted inserted row. Otherwise a
// COUNT query runs once and its result is cached until setRows, post or deleteRow reset it.
qint64 Dataset::recordCount()
{
    requireActive();
    if (m_atStart && m_atEnd)
        return rowCount() - (m_state == State::Insert ? 1 : 0);
    if (m_count >= 0)
        return m_count;
    QVariantHash params;
    const QStringList conds = conditions(params);
    db::Statement &st = prepared(datasetsql::composeCount(m_parts, conds));
    bindAll(st, params);
    st.open();
    m_count = st.fetch() ? st.value(0).toLongLong() : 0;
    st.close();
    return m_count;
}

// The server's plan for the statement that places the first window, with the same order, bounds
// and limit.
QString Dataset::plan()
{
    requireActive();
    QVariantHash params;
    const QList<OrderTerm> order = orderTerms();
    const QStringList conds = windowConditions(order, nullptr, QStringLiteral("BRM$K"), params);
    return prepared(windowSql(conds, order, true)).plan();
}

// A closed dataset counts as empty. An empty window whose edges are not reached reads one row each
// way before answering.
bool Dataset::isEmpty()
{
    if (!isActive())
        return true;
    if (m_rows.empty() && !m_atEnd)
        fetchMore(1);
    if (m_rows.empty() && !m_atStart)
        fetchBefore(1);
    return m_rows.empty();
}

// ---------------------------------------------------------------------------------------------
// Columns

const ColumnInfo *Dataset::columnInfo(const QString &name) const
{
    // Null for an unknown name. conditions() uses this to skip criteria on columns the query does
    // not return.
    const int i = columnIndex(name);
    return i < 0 ? nullptr : &m_columns[size_t(i)];
}

// Case-insensitive linear search; -1 when absent.
int Dataset::columnIndex(const QString &name) const
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QStringList Dataset::columnNames() const
{
    QStringList names;
    for (const ColumnInfo &c : m_columns)
        names << c.name;
    return names;
}

// ---------------------------------------------------------------------------------------------
// Navigation

void Dataset::setCurrentRow(int row)
{
    // An out-of-range row or the current row does nothing, and no hooks run. The target's key is
    // taken before checkBrowseMode, because a post it triggers may refresh and reorder the rows,
    // and BeforeScroll hooks may throw to stop the move.
    requireActive();
    if (row < 0 || row >= rowCount() || row == m_current)
        return;
    DataSession::Operation op(m_session);
    const Bookmark target = bookmarkAt(row);
    checkBrowseMode();
    run(Event::BeforeScroll);
    // Posting or cancelling may have changed the window: find the row again.
    int idx = rowOfBookmark(target);
    // The target left the window: the nearest position stands in for it.
    if (idx < 0)
        idx = std::min(row, rowCount() - 1);
    if (idx == m_current)
        return;
    m_current = idx;
    afterScroll();
}

// A window already starting at the first row only moves to it. Otherwise a new window is read from
// the start.
void Dataset::first()
{
    requireActive();
    DataSession::Operation op(m_session);
    checkBrowseMode();
    if (m_atStart) {
        if (m_current != 0 && rowCount() > 0)
            setCurrentRow(0);
        return;
    }
    run(Event::BeforeScroll);
    startWindow(nullptr, true);
    afterScroll();
}

// At the last held row, one page is fetched first. At the true end of the data the row does not
// move.
void Dataset::next()
{
    requireActive();
    DataSession::Operation op(m_session);
    checkBrowseMode();
    if (m_current + 1 >= rowCount())
        fetchMore();
    if (m_current + 1 < rowCount())
        setCurrentRow(m_current + 1);
}

void Dataset::prior()
{
    requireActive();
    DataSession::Operation op(m_session);
    checkBrowseMode();
    if (m_current <= 0)
        fetchBefore();
    if (m_current > 0)
        setCurrentRow(m_current - 1);
}

// Reads the last page in reversed order and turns it into display order. The window is at its end,
// and at its start only if the query ran out within the page. The cursor stays in m_back to
// continue backwards unless page reads are limited.
void Dataset::last()
{
    requireActive();
    DataSession::Operation op(m_session);
    checkBrowseMode();
    if (m_atEnd) {
        if (rowCount() > 0)
            setCurrentRow(rowCount() - 1);
        return;
    }
    run(Event::BeforeScroll);
    closeCursors();
    QVariantHash params;
    const QList<OrderTerm> back = datasetsql::reversed(orderTerms());
    const QStringList conds = windowConditions(back, nullptr, QStringLiteral("BRM$B"), params);
    db::Statement &st = prepared(windowSql(conds, back, true));
    bindAll(st, params);
    st.open();
    std::vector<PackedRow> rows;
    bool exhausted = false;
    while (int(rows.size()) < m_pageSize) {
        if (!st.fetch()) {
            exhausted = true;
            break;
        }
        rows.push_back(readRow(st));
    }
    std::reverse(rows.begin(), rows.end());
    if (exhausted)
        st.close();
    setRows(std::move(rows), exhausted, true);
    m_back = exhausted ? nullptr : &st;
    endPageRead(m_back);
    m_current = rowCount() - 1;
    afterScroll();
}

// May fetch a page to learn whether more rows follow the current one.
bool Dataset::isLastRow()
{
    if (m_current < rowCount() - 1)
        return false;
    if (!m_atEnd)
        fetchMore();
    return m_current >= rowCount() - 1;
}

// Moves to the first row whose ordering value is at or after the text, or at or before it when
// descending. If there is none, moves to the last row and returns false. Without a fold, only the
// first order term is compared.
bool Dataset::locateNearest(const QString &text)
{
    requireActive();
    DataSession::Operation op(m_session);
    checkBrowseMode();
    const QList<OrderTerm> order = orderTerms();
    if (order.isEmpty())
        return false;
    // Text compared against UPPER(...) is uppercased, so "smi" finds "SMITH".
    const QString value = isUpperExpression(plainOrderTerms().first().expr) ? text.toUpper() : text;
    QVariantHash params;
    QStringList conds;
    if (m_fold.isEmpty()) {
        conds = conditions(params);
        conds << datasetsql::atOrAfter(order.mid(0, 1), {value}, QStringLiteral("BRM$N"), params);
    } else {
        // The folded value of the first row whose name is at or after the text (or at or before
        // it, descending): the link, the text and the separator that ends a name.
        // A text longer than any name is cut to what the bound can hold (the parameter takes the
        // folded value's type, not a cast, so that the server keeps to the one index).
        QString linkPrefix;
        for (const QVariant &v : linkValues())
            linkPrefix += datasetformat::plainText(v) + foldSeparator;
        // Name, then separator, is the least folded value of rows with that name, so ascending it
        // includes "SMITH" and "SMITHSON" for the text "SMITH". Descending, name then
        // foldAfterSeparator, inclusive, is above every row named exactly that.
        const QChar end = order.first().descending ? foldAfterSeparator : foldSeparator;
        // Capacity in characters of the hidden fold column. The text is cut one character at a
        // time until the bound fits: with room 10, a two-character link prefix and the
        // one-character end, seven characters of text remain.
        const qsizetype room = m_orderCols.isEmpty() ? 0 : m_layout.stored(m_orderCols.first()).characters();
        QString bound = linkPrefix + value + end;
        for (QString cut = value; bound.size() > room && !cut.isEmpty();) {
            cut.chop(1);
            bound = linkPrefix + cut + end;
        }
        const QVariantList from{bound};
        conds = windowConditions(order, &from, QStringLiteral("BRM$N"), params);
    }
    db::Statement &st = prepared(windowSql(conds, order, true));
    // The window may still be reading through this very statement (an earlier search step): it
    // then goes on with bounded queries.
    if (m_fwd == &st)
        m_fwd = nullptr;
    if (m_back == &st)
        m_back = nullptr;
    bindAll(st, params);
    st.open();
    // No row at or after the text: the list goes to its last row.
    if (!st.fetch()) {
        st.close();
        last();
        return false;
    }
    PackedRow found = readRow(st);
    const int inWindow = rowOfKey(found);
    // A row already held only becomes current: the window stays.
    if (inWindow >= 0) {
        st.close();
        // The window's cursors were closed: continue it with bounded queries when needed.
        setCurrentRow(inWindow);
        return true;
    }
    // Otherwise the window restarts at the row found, with this statement as its forward cursor.
    // The window is not at its start, so earlier rows can still be fetched backwards.
    run(Event::BeforeScroll);
    closeCursors();
    std::vector<PackedRow> rows;
    rows.push_back(std::move(found));
    setRows(std::move(rows), false, false);
    m_fwd = &st;
    fetchForward(m_pageSize - 1);
    endPageRead(m_fwd);
    m_current = 0;
    afterScroll();
    return true;
}

// Moves to the first row whose column equals `value`. A single key column uses the key index.
// Other columns are scanned among the held rows by plain text, so 5 matches "5". The row being
// edited is skipped because its held values may differ from the typed ones. Only then is the
// server asked, unless the whole result is held.
bool Dataset::locate(const QString &column, const QVariant &value)
{
    requireActive();
    DataSession::Operation op(m_session);
    checkBrowseMode();
    const int col = columnIndex(column);
    if (col < 0)
        return false;
    // A row being edited may have changed its key in the edit buffer, so the key index is not
    // trusted then and the plain scan runs instead.
    if (m_keyCols.size() == 1 && m_keyCols.first() == col && !value.isNull() && !isEditing()) {
        const int row = rowOfBookmark({value});
        if (row >= 0) {
            setCurrentRow(row);
            return true;
        }
    } else if (!value.isNull()) {
        const QString wanted = datasetformat::plainText(value);
        for (int i = 0; i < rowCount(); ++i) {
            if (i == m_current && isEditing())
                continue;
            const QVariant v = valueAt(i, col);
            if (!v.isNull() && datasetformat::plainText(v) == wanted) {
                setCurrentRow(i);
                return true;
            }
        }
    }
    if (m_atStart && m_atEnd)
        return false;
    QVariantHash params;
    QStringList conds = conditions(params);
    // The server returns the first match in the list's own order, and gotoBookmark then starts a
    // window at it.
    conds << columnInfo(col).name + QStringLiteral(" = :BRM$V1");
    params.insert(QStringLiteral("BRM$V1"), value);
    // The plain order: the server sorts the few matching rows instead of walking a folded index.
    const auto composed = datasetsql::compose(m_parts, conds, plainOrderTerms(), hiddenExpressions());
    db::Statement &st = prepared(composed.sql);
    bindAll(st, params);
    st.open();
    const bool found = st.fetch();
    const Bookmark key = found ? keyOf(readRow(st)) : Bookmark();
    st.close();
    return found && gotoBookmark(key);
}

// The current row's key values. Empty without a current row, which rowOfBookmark and gotoBookmark
// treat as not found.
Dataset::Bookmark Dataset::bookmark() const
{
    return hasCurrentRow() ? bookmarkAt(m_current) : Bookmark();
}

Dataset::Bookmark Dataset::bookmarkAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return keyOf(m_rows[size_t(row)]);
}

// Builds a packed row with only its key columns set so that rowOfKey can be used. An empty
// bookmark, or one of the wrong length, gives -1.
int Dataset::rowOfBookmark(const Bookmark &bookmark) const
{
    if (bookmark.size() != m_keyCols.size() || bookmark.isEmpty())
        return -1;
    Values values(m_layout.count());
    for (qsizetype i = 0; i < m_keyCols.size(); ++i)
        values[m_keyCols[i]] = bookmark[i];
    return rowOfKey(PackedRow::fromValues(m_layout, values));
}

// Returns the row only if it still belongs to the result: same links, filter and criteria, plus
// its key.
std::optional<PackedRow> Dataset::readInResult(const Bookmark &bookmark)
{
    QVariantHash params;
    QStringList conds = conditions(params);
    conds << keyCondition(bookmark, QStringLiteral("BRM$R"), params);
    const auto composed = datasetsql::compose(m_parts, conds, {}, hiddenExpressions());
    return readSingleRow(composed.sql, params);
}

// Returns the bookmarked row only if it now sorts strictly after the last held row other than
// itself, with more rows beyond the window. Renaming row C of a window A to Z, with rows after Z,
// to "ZZ" makes refresh start the window at it.
std::optional<PackedRow> Dataset::readBeyondWindow(const Bookmark &bookmark)
{
    if (bookmark.isEmpty() || m_atEnd)
        return std::nullopt;
    // The last row held besides the row itself.
    int last = rowCount() - 1;
    // The bookmarked row's held values are the old ones, so it cannot serve as the comparison
    // edge.
    if (last == m_current)
        --last;
    if (last < 0)
        return std::nullopt;
    QVariantHash params;
    QStringList conds = conditions(params);
    conds << keyCondition(bookmark, QStringLiteral("BRM$R"), params);
    // Strictly after: not at or before that row. Where NULLs leave this unknown, no row comes and
    // the rows are read again as usual.
    conds << QStringLiteral("NOT (") +
                 datasetsql::atOrAfter(datasetsql::reversed(orderTerms()), orderValues(m_rows[size_t(last)]),
                                       QStringLiteral("BRM$W"), params) +
                 QStringLiteral(")");
    const auto composed = datasetsql::compose(m_parts, conds, {}, hiddenExpressions());
    return readSingleRow(composed.sql, params);
}

// The window starts at the row's ordering values. Rows with equal values may come first, so
// further pages are read until the bookmarked row is held; otherwise the first row becomes
// current.
void Dataset::startWindowAt(const PackedRow &row, const Bookmark &bookmark)
{
    const QVariantList from = orderValues(row);
    startWindow(&from, false);
    // Rows of equal ordering values may come before it.
    int at = rowOfBookmark(bookmark);
    while (at < 0 && canFetchMore() && fetchForward(m_pageSize) > 0)
        at = rowOfBookmark(bookmark);
    m_current = at >= 0 ? at : (rowCount() > 0 ? 0 : -1);
}

// A held row just becomes current. Otherwise the row must still belong to the result, and
// BeforeScroll hooks run before the window moves to it. Returns whether the row is held at the
// end.
bool Dataset::gotoBookmark(const Bookmark &bookmark)
{
    requireActive();
    DataSession::Operation op(m_session);
    checkBrowseMode();
    const int idx = rowOfBookmark(bookmark);
    if (idx >= 0) {
        setCurrentRow(idx);
        return true;
    }
    // The row must still belong to the dataset: then a window starts at its position.
    const std::optional<PackedRow> row = readInResult(bookmark);
    if (!row)
        return false;
    run(Event::BeforeScroll);
    startWindowAt(*row, bookmark);
    afterScroll();
    return rowOfBookmark(bookmark) >= 0;
}

// ---------------------------------------------------------------------------------------------
// Values

QVariant Dataset::readBlobValue(const ColumnInfo &column, const db::BlobId &id) const
{
    // Read in the browsing transaction: text blobs as a string, others as bytes.
    db::Transaction &tra = m_session.readTransaction();
    return column.isTextBlob ? QVariant(tra.readTextBlob(id)) : QVariant(tra.readBlob(id));
}

// The edited current row reads from the edit buffer. A deferred text blob there is read once and
// kept in the buffer, and in the held row when that value is not null. Binary blobs are read on
// every call. Browsed text blobs are loaded in blocks first, and read alone only if still
// deferred.
QVariant Dataset::resolved(int row, int column) const
{
    const ColumnInfo &c = m_columns[size_t(column)];
    if (isEditing() && row == m_current) {
        QVariant &v = m_edit[column];
        if (!isDeferred(v))
            return v;
        const QVariant contents = readBlobValue(c, v.value<db::BlobId>());
        if (c.isTextBlob) {
            // Text is kept once read; binary blobs (pictures, documents) are read each time.
            v = contents;
            if (!m_rows[size_t(row)].isNull(m_layout, column))
                m_rows[size_t(row)] = m_rows[size_t(row)].withContents(m_layout, column, contents);
        }
        return contents;
    }
    const QVariant v = m_rows[size_t(row)].value(m_layout, column);
    if (!isDeferred(v))
        return v;
    if (!c.isTextBlob)
        return readBlobValue(c, v.value<db::BlobId>());
    loadTexts(row, column);
    const QVariant loaded = m_rows[size_t(row)].value(m_layout, column);
    if (!isDeferred(loaded))
        return loaded;
    const QVariant contents = readBlobValue(c, loaded.value<db::BlobId>());
    m_rows[size_t(row)] = m_rows[size_t(row)].withContents(m_layout, column, contents);
    return contents;
}

// Blocks are aligned to textBlock: row 130 loads rows 128 to 191, clamped to the held rows. Only
// rows still deferred are included, never the edited row, and with fewer than two keys a single
// read serves. Texts over textBlockChars come back NULL, are skipped and stay ids.
void Dataset::loadTexts(int row, int column) const
{
    // A grid asks for a memo cell by cell: read the block of rows around it in one statement
    // instead of one blob read per cell. Texts too long for it stay ids and are read alone.
    const ColumnInfo &c = m_columns[size_t(column)];
    const QString table = updateTable();
    // The query selects from the update table by its key fields, so it needs key columns and a
    // column from that table.
    if (m_keyCols.isEmpty() || !c.fromTable || table.isEmpty())
        return;
    const int first = row - row % textBlock;
    const int last = std::min(first + textBlock, rowCount()) - 1;
    QList<Bookmark> keys;
    for (int r = first; r <= last; ++r)
        if (!(isEditing() && r == m_current) && isDeferred(m_rows[size_t(r)].value(m_layout, column)))
            keys << keyOf(m_rows[size_t(r)]);
    if (keys.size() < 2)
        return;
    // A fixed number of keys (the last repeated) keeps one prepared statement per column.
    while (keys.size() < textBlock)
        keys << keys.last();
    QStringList keyFields, alternatives;
    for (int k : m_keyCols)
        keyFields << m_columns[size_t(k)].field;
    QVariantHash params;
    for (qsizetype i = 0; i < keys.size(); ++i)
        alternatives << QStringLiteral("(") + keyCondition(keys[i], QStringLiteral("BRM$T%1_").arg(i), params) +
                            QStringLiteral(")");
    const QString sql =
        QStringLiteral("SELECT %1, IIF(CHAR_LENGTH(%2) <= %3, CAST(%2 AS VARCHAR(%3)), NULL) FROM %4 WHERE %5")
            .arg(keyFields.join(QStringLiteral(", ")), c.field, QString::number(textBlockChars), table,
                 alternatives.join(QStringLiteral(" OR ")));
    db::Statement &st = prepared(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        st.bind(it.key(), it.value());
    st.open();
    // Result columns 0 to n-1 are the key and column n is the text.
    const int n = int(m_keyCols.size());
    while (st.fetch()) {
        if (st.isNull(n))
            continue;
        Bookmark key;
        for (int i = 0; i < n; ++i)
            key << st.value(i);
        const int r = rowOfBookmark(key);
        if (r >= 0 && isDeferred(m_rows[size_t(r)].value(m_layout, column)))
            m_rows[size_t(r)] = m_rows[size_t(r)].withContents(m_layout, column, st.value(n));
    }
    st.close();
}

// An out-of-range row or column gives an invalid QVariant instead of throwing.
QVariant Dataset::valueAt(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    return resolved(row, column);
}

QVariant Dataset::value(int column) const
{
    if (!hasCurrentRow())
        return {};
    return valueAt(m_current, column);
}

// Unlike the index form, an unknown name throws an error that names the dataset and the field.
QVariant Dataset::value(const QString &column) const
{
    const int idx = columnIndex(column);
    if (idx < 0)
        throw AppError(QStringLiteral("%1: field '%2' not found").arg(m_name, column));
    return value(idx);
}

QString Dataset::text(const QString &column) const
{
    return datasetformat::plainText(value(column));
}

// Binary blobs are shown as "(BLOB)" without reading them. Others are formatted with the column's
// display format.
QString Dataset::displayText(int row, int column) const
{
    if (column < 0 || column >= columnCount())
        return {};
    const ColumnInfo &c = m_columns[size_t(column)];
    if (c.isBlob && !c.isTextBlob)
        return QStringLiteral("(BLOB)");
    return datasetformat::format(valueAt(row, column), c.displayFormat);
}

// The held value of the current row, that is, before the edits in progress. Null for an inserted
// row or an unknown column. A deferred blob is read.
QVariant Dataset::oldValue(const QString &column) const
{
    const int idx = columnIndex(column);
    if (idx < 0 || !hasCurrentRow() || m_state == State::Insert)
        return {};
    const QVariant v = m_rows[size_t(m_current)].value(m_layout, idx);
    return isDeferred(v) ? readBlobValue(m_columns[size_t(idx)], v.value<db::BlobId>()) : v;
}

// The id only while the blob is still unread, otherwise an empty id. While editing, the edit
// buffer is consulted.
db::BlobId Dataset::blobId(const QString &column) const
{
    const int idx = columnIndex(column);
    if (idx < 0 || !hasCurrentRow())
        return {};
    const QVariant v = isEditing() ? m_edit[idx] : m_rows[size_t(m_current)].value(m_layout, idx);
    return isDeferred(v) ? v.value<db::BlobId>() : db::BlobId();
}

namespace {

// The integer storage types, which Firebird also uses for NUMERIC and DECIMAL columns with a
// scale.
bool isExactNumber(const ColumnInfo &c)
{
    return c.sqlType == SQL_SHORT || c.sqlType == SQL_LONG || c.sqlType == SQL_INT64;
}

// Always throws.
[[noreturn]] void outOfRange(const ColumnInfo &c, const QString &value, const QString &low, const QString &high)
{
    throw AppError(QStringLiteral("The value %1 is out of range for the field \"%2\" (from %3 to %4).")
                       .arg(value, c.displayLabel(), low, high));
}

// An exact number at its column's scale, refused (naming the field) when it does not fit the
// column's type or the bounds the program sets for it: the server would store it wrapped around.
QVariant checkedNumber(const ColumnInfo &c, const QVariant &value, const QString &typed)
{
    // exactNumericFit turns the value into integer units at the column's scale. A non-number
    // throws with the text as typed, and a value beyond the type's limits throws with those
    // limits. The program's own minimum and maximum are checked next, on the decimal value.
    qint64 units = 0;
    switch (db::exactNumericFit(c.sqlType, c.scale, value, &units)) {
    case db::NumericFit::NotANumber:
        throw AppError(QStringLiteral("'%1' is not a valid value for field '%2'").arg(typed, c.displayLabel()));
    case db::NumericFit::OutOfRange:
        outOfRange(c, typed, db::exactNumericLimit(c.sqlType, c.scale, false),
                   db::exactNumericLimit(c.sqlType, c.scale, true));
    case db::NumericFit::Fits:
        break;
    }
    const db::Decimal number(units, -c.scale);
    if ((c.minimum && number < *c.minimum) || (c.maximum && *c.maximum < number)) {
        // A missing bound shows as "-". A present one uses the display format when the column has
        // one.
        const auto bound = [&c](const std::optional<db::Decimal> &b) {
            if (!b)
                return QStringLiteral("-");
            return c.displayFormat.isEmpty() ? b->toString()
                                             : datasetformat::format(QVariant::fromValue(*b), c.displayFormat);
        };
        outOfRange(c, typed, bound(c.minimum), bound(c.maximum));
    }
    // Exact numbers keep one representation: db::Decimal at the column's scale (integers as such).
    if (c.scale == 0)
        return c.sqlType == SQL_INT64 ? QVariant(units) : QVariant(int(units));
    return QVariant::fromValue(number);
}

} // namespace

// Null and invalid values give null. Text columns trim strings only when c.trimmed is set. A blank
// string for any non-text column is null. Exact numbers are checked, other non-strings pass
// unchanged, and strings are parsed for floating, date and timestamp columns. A parse failure
// throws, naming the field.
QVariant Dataset::coerce(const ColumnInfo &c, const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return {};
    const bool isString = value.typeId() == QMetaType::QString;
    const bool textual = c.sqlType == SQL_TEXT || c.sqlType == SQL_VARYING || c.isTextBlob;
    if (textual) {
        if (isString && c.trimmed)
            return value.toString().trimmed();
        return value;
    }
    if (isExactNumber(c)) {
        if (isString && value.toString().trimmed().isEmpty())
            return {};
        const QString typed =
            value.userType() == qMetaTypeId<db::Decimal>() ? value.value<db::Decimal>().toString() : value.toString();
        return checkedNumber(c, isString ? QVariant(value.toString().trimmed()) : value, typed.trimmed());
    }
    if (!isString)
        return value;
    const QString t = value.toString().trimmed();
    if (t.isEmpty())
        return {};
    bool ok = true;
    QVariant out;
    switch (c.sqlType) {
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        out = t.toDouble(&ok);
        break;
    case SQL_TYPE_DATE: {
        const QDate d = QDate::fromString(t, Qt::ISODate);
        ok = d.isValid();
        out = d;
        break;
    }
    case SQL_TIMESTAMP: {
        QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
        // A date-only text for a timestamp column is taken as the start of that day in local time.
        if (!dt.isValid())
            dt = QDate::fromString(t, Qt::ISODate).startOfDay();
        ok = dt.isValid();
        out = dt;
        break;
    }
    default:
        out = value;
    }
    if (!ok)
        throw AppError(QStringLiteral("'%1' is not a valid value for field '%2'").arg(t, c.displayLabel()));
    return out;
}

void Dataset::setValue(const QString &column, const QVariant &value)
{
    const int idx = columnIndex(column);
    if (idx < 0)
        throw AppError(QStringLiteral("%1: field '%2' not found").arg(m_name, column));
    setValue(idx, value);
}

// In search mode, the value becomes the column's criterion text instead. Outside editing it
// throws. Every change marks the row dirty, so moving off it later posts it (see checkBrowseMode).
void Dataset::setValue(int column, const QVariant &value)
{
    if (column < 0 || column >= columnCount())
        return;
    DataSession::Operation op(m_session);
    if (m_state == State::Search) {
        setCriterion(m_columns[size_t(column)].name, value.toString());
        return;
    }
    if (!isEditing())
        throw AppError(QStringLiteral("Dataset not in edit or insert mode"));
    const QVariant v = coerce(m_columns[size_t(column)], value);
    m_edit[column] = v;
    m_modified.insert(column);
    m_dirty = true;
    emit rowChanged(m_current);
    run(Event::DataChange);
}

// ---------------------------------------------------------------------------------------------
// Editing

void Dataset::checkBrowseMode()
{
    if (m_state == State::Search) {
        cancel();
    } else if (isEditing()) {
        if (m_dirty)
            post();
        else
            cancel();
    }
}

// Adds an unposted row at the current position, or at 0, filled in order with defaults, the
// master's link values and generator numbers, so a later source overrides an earlier one for the
// same column. Each filled column is marked modified, so post writes it even when null. Nothing
// reaches the server until post.
void Dataset::insert()
{
    requireWritable();
    DataSession::Operation op(m_session);
    checkBrowseMode();
    run(Event::BeforeInsert);
    run(Event::BeforeScroll);
    Values row;
    // Includes the hidden columns, so the row matches the packed layout.
    const int total = columnCount() + m_hidden;
    for (int i = 0; i < total; ++i)
        row << QVariant();
    QSet<int> assigned;
    for (const auto &[name, fn] : m_defaults) {
        const int idx = columnIndex(name);
        if (idx >= 0) {
            row[idx] = coerce(m_columns[size_t(idx)], fn());
            assigned.insert(idx);
        }
    }
    if (m_master && m_master->hasCurrentRow()) {
        for (const auto &l : m_links) {
            const int idx = columnIndex(l.first);
            if (idx >= 0) {
                row[idx] = m_master->value(l.second);
                assigned.insert(idx);
            }
        }
    }
    for (auto it = m_generators.begin(); it != m_generators.end(); ++it) {
        const int idx = columnIndex(it.key());
        if (idx < 0)
            continue;
        // Generators stand outside transactions: the browsing transaction serves, with a statement
        // kept prepared between inserts.
        static const QRegularExpression name(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
        if (!name.match(it.value()).hasMatch())
            throw AppError(QStringLiteral("Invalid generator name: ") + it.value());
        // Each call advances the generator, so a cancelled insert leaves its number used.
        db::Statement &st = prepared(QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(it.value()));
        st.open();
        st.fetch();
        row[idx] = st.value(0).toLongLong();
        st.close();
        assigned.insert(idx);
    }
    // With row 4 current, the new row takes 4 and the old one moves to 5, which m_rowBeforeInsert
    // then holds for cancel. In an empty list the row goes to 0 and m_rowBeforeInsert stays -1.
    const int at = m_current >= 0 ? m_current : 0;
    m_rowBeforeInsert = m_current;
    emit rowsAboutToBeInserted(at, at);
    m_rows.insert(m_rows.begin() + at, PackedRow::fromValues(m_layout, row));
    m_indexStale = true;
    m_current = at;
    if (m_rowBeforeInsert >= at)
        ++m_rowBeforeInsert;
    m_edit = row;
    m_modified = assigned;
    m_dirty = false;
    m_state = State::Insert; // before the views hear of the new row, so they show it as inserted
    emit rowsInserted(at, at);
    emit stateChanged(m_state);
    run(Event::AfterInsert);
    afterScroll();
}

// Already editing: nothing happens. Otherwise it locks the row with SELECT ... WITH LOCK in a
// read-committed, no-wait transaction, so a row another user holds fails at once, with the error
// translated. A vanished row throws AppError. The lock transaction lives in m_lock until post
// commits it or cancel rolls it back.
void Dataset::edit()
{
    if (isEditing())
        return;
    requireWritable();
    if (!hasCurrentRow())
        throw AppError(QStringLiteral("There is no current row to edit."));
    DataSession::Operation op(m_session);
    checkBrowseMode();
    run(Event::BeforeEdit);
    const Bookmark key = bookmark();
    auto lock =
        std::make_unique<db::Transaction>(m_session.attachment(), db::Isolation::ReadCommitted, db::LockWait::NoWait);
    try {
        QVariantHash params;
        const QString cond = keyCondition(key, QStringLiteral("BRM$K"), params);
        db::Statement st(
            *lock, QStringLiteral("SELECT %1 FROM %2 WHERE %3 WITH LOCK").arg(m_keyNames.first(), updateTable(), cond));
        for (auto it = params.begin(); it != params.end(); ++it)
            st.bind(it.key(), it.value());
        st.open();
        const bool exists = st.fetch();
        st.close();
        if (!exists)
            throw AppError(QStringLiteral("The record no longer exists; another user may have deleted it."));
    } catch (db::Error &e) {
        translate(e);
        throw;
    }
    // Edit what the server holds now, not what was read earlier.
    if (std::optional<PackedRow> fresh = readBack(key)) {
        m_rows[size_t(m_current)] = std::move(*fresh);
        emit rowChanged(m_current);
    }
    m_lock = std::move(lock);
    beginEditing();
}

// The edit buffer starts as a copy of all the held values, and deferred blobs stay ids until read.
// resumePendingRow also calls this when the lock cannot be taken.
void Dataset::beginEditing()
{
    m_edit = m_rows[size_t(m_current)].values(m_layout);
    m_modified.clear();
    m_dirty = false;
    changeState(State::Edit);
    run(Event::AfterEdit);
    run(Event::DataChange);
}

// In search mode this applies the typed criteria. Otherwise it runs BeforePost hooks and the
// required-field test, writes the row (INSERT in its own transaction, UPDATE in the lock
// transaction), commits, then reads the row back and runs AfterPost and the details.
void Dataset::post()
{
    if (m_state == State::Search) {
        DataSession::Operation op(m_session);
        // The list and the state change only once the query with the new criteria is open: a
        // malformed criterion or a refusing server leaves search mode (and the list) as it was.
        const QHash<QString, QString> previous = m_criteria;
        m_criteria = m_searchCriteria;
        try {
            startWindow(nullptr, true);
        } catch (...) {
            m_criteria = previous;
            try {
                startWindow(nullptr, true); // the rows of the criteria in force, should they have gone
            } catch (...) {
            }
            throw;
        }
        changeState(State::Browse);
        emit criteriaChanged();
        afterScroll();
        return;
    }
    if (!isEditing())
        return;
    DataSession::Operation op(m_session);
    run(Event::BeforePost);
    for (int i = 0; i < columnCount(); ++i) {
        const ColumnInfo &c = m_columns[size_t(i)];
        // A column counts as required only when marked required and not marked not required. The
        // first empty one gets the focus and aborts the post, after the BeforePost hooks have
        // already run.
        if (!c.required || c.notRequired || !value(i).isNull())
            continue;
        Interaction::current().message(QString(), QStringLiteral("Field '%1' must have a value").arg(c.name),
                                       Interaction::Icon::Warning, Interaction::Ok);
        emit focusRequested(c.name);
        throw SilentAbort();
    }
    const QString table = updateTable();
    Bookmark key;
    const bool inserting = m_state == State::Insert;
    try {
        if (inserting) {
            QStringList names, values;
            QVariantHash params;
            for (int i = 0; i < columnCount(); ++i) {
                const ColumnInfo &c = m_columns[size_t(i)];
                // Only table columns not marked read-only are written. A column neither assigned
                // nor typed into that is still null is left out so the server's default applies.
                // With none left, DEFAULT VALUES is used.
                if (!c.fromTable || c.readOnly)
                    continue;
                if (!m_modified.contains(i) && m_edit[i].isNull())
                    continue;
                names << c.field;
                values << QStringLiteral(":BRM$V%1").arg(i);
                params.insert(QStringLiteral("BRM$V%1").arg(i), m_edit[i]);
            }
            QStringList keyFields;
            for (int k : m_keyCols)
                keyFields << m_columns[size_t(k)].field;
            const QString sql = names.isEmpty()
                                    ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING %2")
                                          .arg(table, keyFields.join(QStringLiteral(", ")))
                                    : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                                          .arg(table, names.join(QStringLiteral(", ")),
                                               values.join(QStringLiteral(", ")), keyFields.join(QStringLiteral(", ")));
            db::Transaction tra(m_session.attachment(), db::Isolation::ReadCommitted, db::LockWait::NoWait);
            db::Statement st(tra, sql);
            for (auto it = params.begin(); it != params.end(); ++it) {
                // Parameter names are "BRM$V" followed by the column index, so "BRM$V12" gives
                // column 12.
                const ColumnInfo &c = m_columns[size_t(it.key().mid(5).toInt())];
                bindColumnValue(st, tra, it.key(), it.value(), c.isBlob, m_blobProgress);
            }
            st.execute();
            for (int i = 0; i < int(m_keyCols.size()); ++i)
                key << st.value(i);
            tra.commit();
        } else {
            QStringList sets;
            QVariantHash params;
            QList<int> blobCols;
            // Only the columns typed into or assigned are written.
            for (int i : std::as_const(m_modified)) {
                const ColumnInfo &c = m_columns[size_t(i)];
                if (!c.fromTable || c.readOnly)
                    continue;
                sets << c.field + QStringLiteral(" = :BRM$V%1").arg(i);
                params.insert(QStringLiteral("BRM$V%1").arg(i), m_edit[i]);
            }
            // The old key finds the row to update. The key in the edit buffer, which may have been
            // changed, is the one the row is read back by.
            const Bookmark oldKey = bookmark();
            for (int k : std::as_const(m_keyCols))
                key << m_edit[k];
            if (!m_lock) // a row resumed while still locked: the update takes the lock
                m_lock = std::make_unique<db::Transaction>(m_session.attachment(), db::Isolation::ReadCommitted,
                                                           db::LockWait::NoWait);
            // With no table column changed, no UPDATE runs, but the lock transaction is still
            // committed and released.
            if (!sets.isEmpty()) {
                const QString cond = keyCondition(oldKey, QStringLiteral("BRM$K"), params);
                db::Statement st(
                    *m_lock,
                    QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QStringLiteral(", ")), cond));
                for (auto it = params.begin(); it != params.end(); ++it) {
                    // The key condition's values are bound as they are.
                    const bool column = it.key().startsWith(QLatin1String("BRM$V"));
                    const bool isBlob = column && m_columns[size_t(it.key().mid(5).toInt())].isBlob;
                    bindColumnValue(st, *m_lock, it.key(), it.value(), isBlob, m_blobProgress);
                }
                st.execute();
                // Zero rows updated means the row was deleted despite the lock.
                if (st.affectedRows() == 0)
                    throw AppError(QStringLiteral("The record no longer exists; another user may have deleted it."));
            }
            m_lock->commit();
            m_lock.reset();
        }
    } catch (db::Error &e) {
        translate(e);
        throw;
    }
    // The row is stored and committed: from here on the dataset browses whatever happens. Read
    // it back so that values the database computes show at once, on the same row.
    std::optional<PackedRow> fresh;
    QString readBackError;
    try {
        fresh = readBack(key);
    } catch (db::Error &e) {
        translate(e);
        readBackError = e.text();
    }
    // Without a row read back, the held row is built from the edit buffer, with the key the server
    // returned.
    PackedRow row;
    if (fresh) {
        row = std::move(*fresh);
    } else {
        Values values = m_edit;
        for (qsizetype k = 0; k < m_keyCols.size() && k < key.size(); ++k)
            values[m_keyCols[k]] = key[k]; // the key the server gave the row
        for (QVariant &v : values) {
            if (isStreamed(v))
                v = QVariant(); // the stream is spent: empty until the row is read again
        }
        row = PackedRow::fromValues(m_layout, values);
    }
    // A new row, or one whose key changed, makes the key index stale.
    if (inserting || !row.sameKey(m_layout, m_keyCols, m_rows[size_t(m_current)]))
        m_indexStale = true;
    m_rows[size_t(m_current)] = std::move(row);
    m_edit.clear();
    m_modified.clear();
    m_dirty = false;
    m_rowBeforeInsert = -1;
    m_count = -1;
    changeState(State::Browse);
    emit rowChanged(m_current);
    // The row shows as saved and the state is already Browse. Only DataChange runs before the
    // error, and the AfterPost hooks and the details are skipped.
    if (!readBackError.isEmpty()) {
        // What follows a post (refreshes, details) would only meet the same failure.
        run(Event::DataChange);
        throw AppError(QStringLiteral("The record was saved, but it could not be read back: %1").arg(readBackError));
    }
    run(Event::AfterPost);
    notifyDetails(false);
    run(Event::DataChange);
}

// Captures unposted typing so that it can be replayed later through resumePendingRow. An insert
// keeps all values, and its key comes from the buffer, possibly with nulls. An edit keeps only
// modified values and its bookmark. Nothing is returned when nothing was typed.
std::optional<Dataset::PendingRow> Dataset::pendingRow() const
{
    if (!isEditing() || !m_dirty)
        return std::nullopt;
    PendingRow row;
    row.state = m_state;
    for (int i = 0; i < columnCount(); ++i) {
        const QString &name = m_columns[size_t(i)].name;
        if (m_modified.contains(i))
            row.modified << name;
        if (m_state == State::Insert || m_modified.contains(i))
            row.values.insert(name, m_edit[i]);
    }
    if (m_state == State::Insert) {
        for (int k : m_keyCols)
            row.key << m_edit[k];
    } else {
        row.key = bookmark();
    }
    return row;
}

void Dataset::resumePendingRow(const PendingRow &pending)
{
    requireWritable();
    DataSession::Operation op(m_session);
    // A key counts as known only when it has every part and none is null.
    const bool keyKnown = !pending.key.isEmpty() && std::none_of(pending.key.begin(), pending.key.end(),
                                                                 [](const QVariant &v) { return v.isNull(); });
    // An insert whose row already exists with that key was committed earlier: the list moves to
    // it, and the typing is not replayed.
    if (pending.state == State::Insert) {
        if (keyKnown) {
            // The lost post may have been committed before the connection went.
            QVariantHash params;
            const QString cond = keyCondition(pending.key, QStringLiteral("BRM$K"), params);
            db::Statement &st = prepared(QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(updateTable(), cond));
            bindAll(st, params);
            st.open();
            const bool stored = st.fetch();
            st.close();
            if (stored) {
                gotoBookmark(pending.key);
                return;
            }
        }
        insert();
    } else {
        if (!gotoBookmark(pending.key))
            throw AppError(QStringLiteral("The record no longer exists; another user may have deleted it."));
        try {
            edit();
        } catch (const db::Error &e) {
            // The lost connection may still hold the row: the server frees it only once it notices
            // that connection is gone. The typing goes back all the same, and a later post takes
            // the lock when the row is free.
            if (!DocketErrors::isLockConflict(e))
                throw;
            beginEditing();
        }
    }
    // Values go straight into the edit buffer, without coerce and without a DataChange per value.
    // Names the query no longer returns are skipped.
    for (auto it = pending.values.begin(); it != pending.values.end(); ++it) {
        const int column = columnIndex(it.key());
        if (column >= 0)
            m_edit[column] = it.value();
    }
    for (const QString &name : pending.modified)
        if (const int column = columnIndex(name); column >= 0)
            m_modified.insert(column);
    m_dirty = true;
    emit rowChanged(m_current);
    run(Event::DataChange);
    // An edit, or an insert whose key is known, is posted at once. An insert without a full key
    // stays in insert mode with its values.
    if (pending.state == State::Edit || keyKnown)
        post();
}

// Search mode drops the typed criteria, back to those in force. An edit rolls back its lock, with
// errors ignored, and restores the held values. An insert removes its placeholder row and makes
// the row current before it current again.
void Dataset::cancel()
{
    DataSession::Operation op(m_session);
    if (m_state == State::Search) {
        m_searchCriteria = m_criteria;
        changeState(State::Browse);
        emit criteriaChanged();
        run(Event::DataChange);
        return;
    }
    if (!isEditing())
        return;
    run(Event::BeforeCancel);
    if (m_state == State::Edit) {
        if (m_lock) {
            try {
                m_lock->rollback();
            } catch (const db::Error &) {
            }
            m_lock.reset();
        }
        m_edit.clear();
        m_modified.clear();
        m_dirty = false;
        changeState(State::Browse);
        emit rowChanged(m_current);
        run(Event::AfterCancel);
        run(Event::DataChange);
        return;
    }
    // Insert: the new row goes again and the row current before it comes back.
    const int at = m_current;
    emit rowsAboutToBeRemoved(at, at);
    m_rows.erase(m_rows.begin() + at);
    m_indexStale = true;
    m_edit.clear();
    m_modified.clear();
    m_dirty = false;
    // A row inserted at 4 left the previous row at 5. After removal it is back at 4. With no row
    // before (-1) or no rows left, the position is clamped to 0, or the list has no current row.
    int back = m_rowBeforeInsert;
    if (back > at)
        --back;
    m_rowBeforeInsert = -1;
    m_current = rowCount() == 0 ? -1 : std::clamp(back, 0, rowCount() - 1);
    m_state = State::Browse;
    emit rowsRemoved(at, at);
    emit stateChanged(m_state);
    run(Event::AfterCancel);
    afterScroll();
}

// An unposted insert is only cancelled. While hooks and the DELETE run, the state is Deleting. The
// DELETE uses the edit lock's transaction when there is one, otherwise a new no-wait one, and
// commits. On a veto or an error the state is restored, except an edit whose lock went with the
// attempt, which returns to Browse.
void Dataset::deleteRow()
{
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    requireWritable();
    if (!hasCurrentRow())
        throw AppError(QStringLiteral("There is no current row to delete."));
    DataSession::Operation op(m_session);
    if (m_state == State::Search)
        cancel();
    const State before = m_state;
    changeState(State::Deleting);
    try {
        run(Event::BeforeDelete);
        const Bookmark key = bookmark();
        QVariantHash params;
        const QString cond = keyCondition(key, QStringLiteral("BRM$K"), params);
        const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(updateTable(), cond);
        try {
            std::unique_ptr<db::Transaction> tra = std::move(m_lock);
            if (!tra)
                tra = std::make_unique<db::Transaction>(m_session.attachment(), db::Isolation::ReadCommitted,
                                                        db::LockWait::NoWait);
            db::Statement st(*tra, sql);
            for (auto it = params.begin(); it != params.end(); ++it)
                st.bind(it.key(), it.value());
            st.execute();
            tra->commit();
        } catch (db::Error &e) {
            translate(e);
            throw;
        }
    } catch (...) {
        if (before == State::Edit && !m_lock)
            m_state = State::Browse; // the lock went with the failed attempt
        else
            m_state = before;
        emit stateChanged(m_state);
        throw;
    }
    const int at = m_current;
    emit rowsAboutToBeRemoved(at, at);
    m_rows.erase(m_rows.begin() + at);
    m_indexStale = true;
    m_edit.clear();
    m_modified.clear();
    m_dirty = false;
    m_count = -1;
    // The position stays: deleting row 3 of 10 makes the old row 4 current, and deleting the last
    // row moves up one.
    m_current = rowCount() == 0 ? -1 : std::min(at, rowCount() - 1);
    m_state = State::Browse;
    emit rowsRemoved(at, at);
    emit stateChanged(m_state);
    // A window emptied by the delete while the server holds more rows reads one page.
    if (rowCount() == 0 && canFetchMore())
        fetchForward(m_pageSize);
    run(Event::AfterDelete);
    afterScroll();
}

// ---------------------------------------------------------------------------------------------
// Query by example

void Dataset::enterSearch()
{
    requireActive();
    DataSession::Operation op(m_session);
    checkBrowseMode();
    m_searchCriteria = m_criteria;
    changeState(State::Search);
    emit criteriaChanged();
    run(Event::DataChange);
}

// Names are uppercased. Blank text removes the column's criterion. Only allowed in search mode.
void Dataset::setCriterion(const QString &column, const QString &text)
{
    const QString name = column.toUpper();
    if (m_state != State::Search)
        throw AppError(QStringLiteral("Dataset not in search mode"));
    if (text.trimmed().isEmpty())
        m_searchCriteria.remove(name);
    else
        m_searchCriteria.insert(name, text);
    emit criteriaChanged();
    run(Event::DataChange);
}

// While searching, the typed criterion. Otherwise the one in force.
QString Dataset::criterion(const QString &column) const
{
    const QString name = column.toUpper();
    return m_state == State::Search ? m_searchCriteria.value(name) : m_criteria.value(name);
}

// Clears only the typed criteria, which take effect at post(). Outside search mode nothing
// happens.
void Dataset::clearCriteria()
{
    if (m_state == State::Search) {
        m_searchCriteria.clear();
        emit criteriaChanged();
        run(Event::DataChange);
    }
}
