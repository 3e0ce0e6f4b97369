#pragma once

#include "data/datasetcolumn.h"
#include "data/datasetrows.h"
#include "data/datasetsession.h"
#include "data/datasetsql.h"
#include "db/fbclient.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// A live dataset over one SELECT: the rows of the statement with a current row, edited in place
// and written back by key.
//
// Rows are read on demand. The dataset holds a window of consecutive rows of the ordered result:
// opening reads the first page; moving on reads further pages from the open cursor; jumping
// (last row, locating a value, a bookmark outside the window) starts a new window at the target
// with a query bounded by the ordering's values, and pages before the window are read backwards
// the same way. Rows of equal ordering values that reappear at a window's edge are recognised by
// their key. A window that starts at the first row of the result "is at start"; one whose last row
// is the result's last "is at end". The rows are held packed (PackedRow) and found by their key
// through an index, so neither memory nor a move grows faster than the rows held.
//
// An ordering of one expression is "folded" when the database has an ascending and a descending
// index on exactly this expression (for the CLIENTS list by last name and a link to PROFILES):
//     PROF_NUM || ASCII_CHAR(1) || COALESCE(UPPER(CONTACTLASTNAME), '') || ASCII_CHAR(1) || AUTOCLIENTNO
// (the master link's columns, the ordering, the key columns that are not link columns). The rows
// are then ordered by that one unique value, and every read (first page, last page, a sought
// name, the pages before and after a window) walks one index between two bounds: its cost does
// not grow with the list. Rows of equal names come in key order; NULL sorts as an empty text.
//
// Editing locks the row on the server at once (SELECT ... WITH LOCK in a read-committed no-wait
// transaction held until post or cancel), so a second editor fails at the start of the edit. Every
// post and delete is committed at once, and a posted row is read back from the server so that
// values the database computes show at once.
class Dataset : public QObject {
    Q_OBJECT

public:
    enum class State { Inactive, Browse, Edit, Insert, Search, Deleting };
    Q_ENUM(State)

    enum class Event {
        AfterOpen,
        BeforeClose,
        BeforeInsert,
        AfterInsert,
        BeforeEdit,
        AfterEdit,
        BeforePost,
        AfterPost,
        BeforeDelete,
        AfterDelete,
        BeforeCancel,
        AfterCancel,
        BeforeScroll,
        AfterScroll,
        // Any change seen through the dataset: current row, values, state, rows re-read.
        DataChange,
    };
    // Hooks run in the order added. A "before" hook cancels the operation by throwing (AppError,
    // SilentAbort); the dataset then stays as it was.
    using Hook = std::function<void(Dataset &)>;
    // A row's key values: stays valid across refreshes and reorderings.
    using Bookmark = QVariantList;
    using ErrorTranslator = std::function<void(db::Error &)>;

    Dataset(DataSession &session, const QString &name, QObject *parent = nullptr);
    ~Dataset() override;

    QString name() const { return m_name; }
    DataSession &session() const { return m_session; }

    // ---- definition (before opening; changing the statement or ordering of an open dataset
    // re-reads it)
    void setSql(const QString &sql);
    QString sql() const { return m_sql; }
    void setKeyColumns(const QStringList &columns);
    QStringList keyColumns() const { return m_keyNames; }
    // The table written by posts; by default the first table after FROM.
    void setUpdateTable(const QString &table) { m_updateTable = table.toUpper(); }
    QString updateTable() const;
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    // Statement parameters (":NAME"). Changing one takes effect at the next open or refresh.
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const { return m_params.value(name.toUpper()); }
    // Master link: this dataset shows the rows whose detail columns equal the master's current
    // row's columns, is re-read whenever that row changes, and copies them into new rows.
    void setMaster(Dataset *master, const QList<QPair<QString, QString>> &detailToMaster);
    Dataset *master() const { return m_master; }
    const QList<Dataset *> &details() const { return m_details; }
    // Value a new row gets before anything is typed.
    void setDefault(const QString &column, const QVariant &value);
    void setComputedDefault(const QString &column, std::function<QVariant()> value);
    // A new row takes the generator's next value into the column.
    void setGenerator(const QString &column, const QString &generator);
    // Named orderings. `column` links the ordering to a grid column title; by default the column
    // the expression names (inside UPPER() too).
    void addOrdering(const QString &name, const QString &expression, const QString &column = QString());
    QStringList orderingNames() const;
    // Empty name: the statement's own order. Re-reads an open dataset, keeping the current row.
    void setOrdering(const QString &name, bool descending = false);
    QString ordering() const { return m_orderingName; }
    bool orderingDescending() const { return m_orderingDesc; }
    // A click on a grid column title: selects the ordering linked to the column, or reverses it
    // when it is already selected. False when no ordering is linked to the column.
    bool orderByColumn(const QString &column);
    // Display and validation attributes of a column (may be set before opening).
    ColumnInfo &define(const QString &column);
    void setPageSize(int rows) { m_pageSize = qMax(1, rows); }
    int pageSize() const { return m_pageSize; }
    // Applied to database errors of edit, post and delete after the connection's own translation.
    void setErrorTranslator(ErrorTranslator fn) { m_translator = std::move(fn); }
    // Progress of blob columns written by a post.
    void setBlobProgress(db::ProgressFn fn) { m_blobProgress = std::move(fn); }
    void on(Event event, Hook hook);

    // ---- lifecycle
    void open();
    void close();
    bool isActive() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    // Re-reads the rows, keeping the current row when it still exists, else the row position.
    void refresh();
    // Closes and opens again: the first row becomes current.
    void reopen();

    // ---- columns
    int columnCount() const { return int(m_columns.size()); }
    const ColumnInfo &columnInfo(int column) const { return m_columns[size_t(column)]; }
    const ColumnInfo *columnInfo(const QString &name) const;
    int columnIndex(const QString &name) const;
    QStringList columnNames() const;

    // ---- rows of the window
    int rowCount() const { return int(m_rows.size()); }
    bool isEmpty(); // no row at all (reads one page if needed)
    bool atStart() const { return m_atStart; }
    bool atEnd() const { return m_atEnd; }
    bool canFetchMore() const { return isActive() && !m_atEnd; }
    bool canFetchBefore() const { return isActive() && !m_atStart; }
    // Reads up to n more rows at the end / the start of the window; returns how many came.
    int fetchMore(int n = 0);
    int fetchBefore(int n = 0);
    // Reads every row of the result into the window (reports, "Select All").
    void fetchAll();
    // Exact number of rows of the result, counted by the server when not all are read.
    qint64 recordCount();
    // The server's plan for reading the first page ("PLAN (CLIENTS ORDER ...)"): diagnostics.
    QString plan();
    // Takes rows out of the rows held (the database is not touched): they are not shown, counted or
    // walked until the dataset is read again (refresh, reopen). Reads the whole result first.
    void dropRows(const QList<Bookmark> &rows);

    // ---- current row and navigation
    int currentRow() const { return m_current; }
    bool hasCurrentRow() const { return m_current >= 0 && m_current < rowCount(); }
    void setCurrentRow(int row);
    void first();
    void prior();
    void next();
    void last();
    bool isFirstRow() const { return m_current <= 0 && m_atStart; }
    bool isLastRow(); // reads ahead when needed
    // Positions on the first row whose first ordering value is at or after `text` (upper-cased for
    // an UPPER() ordering); on the last row when none is. Reads only what it shows.
    bool locateNearest(const QString &text);
    // Positions on the first row whose column equals value (a bounded query, not a scan).
    bool locate(const QString &column, const QVariant &value);

    Bookmark bookmark() const; // of the current row; empty without one
    Bookmark bookmarkAt(int row) const;
    int rowOfBookmark(const Bookmark &bookmark) const; // -1 when not in the window
    bool gotoBookmark(const Bookmark &bookmark);

    // ---- values (current row; the edited values while editing or inserting)
    QVariant value(const QString &column) const;
    QVariant value(int column) const;
    QVariant valueAt(int row, int column) const;
    bool isNull(const QString &column) const { return value(column).isNull(); }
    QString text(const QString &column) const;      // plain text
    QString displayText(int row, int column) const; // with the column's display format
    // While editing or inserting: sets a column (text is converted to the column's type; an empty
    // text on a non-text column is NULL). In search mode: sets the column's criterion.
    void setValue(const QString &column, const QVariant &value);
    void setValue(int column, const QVariant &value);
    QVariant oldValue(const QString &column) const;
    bool isModified() const { return m_dirty; }
    // Streams a binary blob column of the current row (for large documents).
    db::BlobId blobId(const QString &column) const;

    // ---- editing
    // Posting checks the columns marked required (after the BeforePost hooks): an empty one shows
    // "Field '<name>' must have a value", asks for the focus and cancels the post silently.
    void insert();
    void edit();
    void post();
    void cancel();
    void deleteRow();
    // Posts a modified edit or insert, cancels an unmodified one, leaves search mode.
    void checkBrowseMode();

    // ---- a row typed across a lost connection
    // The row being inserted or edited with what was typed into it, kept while the dataset is
    // closed and opened again on a new connection.
    struct PendingRow {
        State state = State::Insert;
        Bookmark key;         // the edited row's key; a new row's key values (incomplete when the
                              // server assigns them)
        QVariantHash values;  // column name -> value: every value of a new row, the changed ones
                              // of an edited row
        QStringList modified; // the columns typed into
    };
    // The modified insert or edit; none otherwise.
    std::optional<PendingRow> pendingRow() const;
    // On the open dataset: stores the pending row once. A new row whose key shows it already
    // reached the server is only made current; one whose key is not known yet is inserted again
    // with its values and left for the user to post. An edited row that the lost connection still
    // holds locked is edited again without the lock (post takes it). Throws as post does; a failed
    // post leaves the dataset inserting or editing with the values.
    void resumePendingRow(const PendingRow &row);

    // ---- query by example
    void enterSearch();
    void setCriterion(const QString &column, const QString &text);
    QString criterion(const QString &column) const;
    void clearCriteria();
    QHash<QString, QString> criteria() const { return m_criteria; }
    bool isFiltered() const { return !m_criteria.isEmpty(); }

signals:
    void stateChanged(Dataset::State state);
    void currentRowChanged(int row);
    void aboutToReset();
    void reset();
    void rowsAboutToBeInserted(int first, int last);
    void rowsInserted(int first, int last);
    void rowsAboutToBeRemoved(int first, int last);
    void rowsRemoved(int first, int last);
    void rowChanged(int row);
    void orderingChanged();
    void criteriaChanged();
    // A post stopped at this empty column: the edit widget bound to it takes the focus.
    void focusRequested(const QString &column);

private:
    using Values = QList<QVariant>;
    struct Ordering {
        QString name;
        QString expr;
        QString column;
    };
    struct Prepared {
        QString sql;
        std::unique_ptr<db::Statement> stmt;
    };

    void run(Event event);
    void changeState(State state);
    // Edit mode on the current row (the lock, if any, taken by the caller).
    void beginEditing();
    void requireActive() const;
    void requireWritable() const;
    void translate(db::Error &error) const;

    // Statement building
    void ensureParsed();
    // The ordering as the statement or the chosen ordering gives it.
    QList<datasetsql::OrderTerm> plainOrderTerms() const;
    // The order the rows are read in: the folded expression when there is one.
    QList<datasetsql::OrderTerm> orderTerms() const;
    void chooseOrder();
    QString foldExpression(const QString &orderExpression) const;
    QStringList hiddenExpressions() const;
    // The link to the master (unless withLinks is false) and the search criteria.
    QStringList conditions(QVariantHash &params, bool withLinks = true) const;
    // Conditions of a read in `order` (the window's order or its reverse) starting at the order
    // values `from` (an edge row's, or a sought value), or at the first row without them.
    QStringList windowConditions(const QList<datasetsql::OrderTerm> &order, const QVariantList *from,
                                 const QString &prefix, QVariantHash &params) const;
    QString keyCondition(const Bookmark &key, const QString &prefix, QVariantHash &params) const;
    // A read of the window in `order` under `conds`. In a folded order it walks the one index of
    // that direction, and a read that places the window (`onePage`) asks for one page only.
    QString windowSql(const QStringList &conds, const QList<datasetsql::OrderTerm> &order, bool onePage) const;
    // Whether windowSql(..., true) limits its rows, so that its end is not the end of the rows.
    bool pageReadsLimited() const { return !m_fold.isEmpty(); }
    // Closes a cursor that has given a limited read's page: later reads continue with bounded queries.
    void endPageRead(db::Statement *&cursor);
    db::Statement &prepared(const QString &sql) const;
    void bindAll(db::Statement &st, const QVariantHash &extra) const;
    void describe(const db::Statement &st);

    // Reading
    PackedRow readRow(const db::Statement &st) const;
    // Runs a query expected to give at most one row and reads it.
    std::optional<PackedRow> readSingleRow(const QString &sql, const QVariantHash &params);
    Bookmark keyOf(const PackedRow &row) const;
    QVariantList orderValues(const PackedRow &row) const;
    void closeCursors();
    // A new window at the first row, or at the row with the order values `from`.
    void startWindow(const QVariantList *from, bool fromStart);
    int fetchForward(int n);
    // Opens a query in the given order starting at the edge row (the whole result without one).
    db::Statement &openFrom(const QList<datasetsql::OrderTerm> &order, const PackedRow *edge, const QString &prefix);
    // Reads up to n rows not held yet from the cursor; at its end closes it and sets atEdge.
    std::vector<PackedRow> readUnseen(db::Statement *&cursor, bool &atEdge, int n);
    void setRows(std::vector<PackedRow> rows, bool atStart, bool atEnd);
    std::optional<PackedRow> readBack(const Bookmark &key);
    std::optional<PackedRow> readInResult(const Bookmark &key);
    // The row of the result with this key when it sorts strictly after the last other row of a
    // window that is not at end: a refresh would not read it with the rows held.
    std::optional<PackedRow> readBeyondWindow(const Bookmark &key);
    void startWindowAt(const PackedRow &row, const Bookmark &key);
    // The key-to-row index: rows appended or prepended are added; rows inserted or removed in the
    // middle make it stale, and it is rebuilt when next asked.
    void indexRows(int first, int last);
    void rebuildIndex() const;
    int rowOfKey(const PackedRow &key) const;
    // Reads the text of a memo column for a block of rows around `row` in one statement.
    void loadTexts(int row, int column) const;
    void loadEmpty();
    // Reads the first page, or no rows while the master has no row to link to.
    void queryFromStart();
    bool masterPositioned() const;
    QVariantList linkValues() const;
    void requery();
    void masterChanged(bool force);
    void afterScroll();
    void notifyDetails(bool force);
    QVariant coerce(const ColumnInfo &column, const QVariant &value) const;
    QVariant readBlobValue(const ColumnInfo &column, const db::BlobId &id) const;
    QVariant resolved(int row, int column) const;

    DataSession &m_session;
    QString m_name;
    QString m_sql;
    datasetsql::SelectParts m_parts;
    bool m_parsed = false;
    QStringList m_keyNames;
    QString m_updateTable;
    bool m_readOnly = false;
    QVariantHash m_params;
    Dataset *m_master = nullptr;
    QList<QPair<QString, QString>> m_links;
    QList<Dataset *> m_details;
    QVariantList m_lastLinkValues;
    std::map<QString, std::function<QVariant()>> m_defaults;
    QHash<QString, QString> m_generators;
    QList<Ordering> m_orderings;
    QString m_orderingName;
    bool m_orderingDesc = false;
    std::map<QString, ColumnInfo> m_definitions;
    int m_pageSize = 50;
    ErrorTranslator m_translator;
    db::ProgressFn m_blobProgress;
    std::map<Event, std::vector<Hook>> m_hooks;

    State m_state = State::Inactive;
    std::vector<ColumnInfo> m_columns;
    RowLayout m_layout; // every column of the statement, hidden ones included
    QList<int> m_keyCols;
    QList<int> m_orderCols;
    int m_hidden = 0;
    QString m_fold;                       // the folded ordering expression; empty when the rows are read in plain order
    QString m_foldIndex, m_foldIndexDesc; // its ascending and descending indexes
    mutable std::vector<Prepared> m_cache;

    mutable std::vector<PackedRow> m_rows;
    // Row r is at position r + m_shift in the index (rows prepended lower m_shift).
    mutable RowKeyIndex m_index;
    mutable qint32 m_shift = 0;
    mutable bool m_indexStale = false;
    int m_current = -1;
    bool m_atStart = true;
    bool m_atEnd = true;
    db::Statement *m_fwd = nullptr;
    db::Statement *m_back = nullptr;
    qint64 m_count = -1;

    // Editing
    mutable Values m_edit;
    QSet<int> m_modified;
    bool m_dirty = false;
    int m_rowBeforeInsert = -1;
    std::unique_ptr<db::Transaction> m_lock;
    State m_stateBeforeDelete = State::Browse;

    // Search
    QHash<QString, QString> m_criteria;
    QHash<QString, QString> m_searchCriteria;
};
