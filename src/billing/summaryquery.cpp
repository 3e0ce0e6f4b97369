/*
 * Runs the database's FINANCIAL_SUMMARY procedure and keeps its single result row as two parallel
 * lists, column names and values, which the views read by column name. The statement is prepared
 * lazily on the session's read transaction and reused until that transaction object changes or the
 * work docket closes. RefreshSummary gathers the inputs from the current rows of WorkDocket,
 * OfficeInfo and Client, and run binds them, fetches and replaces the result. Every replacement or
 * clearing emits changed, so every view re-reads the one shared result. requestRefresh defers the
 * refresh through the session under the name "RefreshSummary".
 */
#include "summaryquery.h"

#include "data/datalinker.h"
#include "data/datasetformat.h"
#include "main/useroperation.h"

#include <QPointer>
#include <QScopeGuard>

namespace {

// The display format for the amount columns; any other column gets an empty format.
const QString money = QStringLiteral("$,0.00");

// The columns shown as amounts wherever a bound control shows the result.
const QStringList moneyColumns{QStringLiteral("BILLED_TIME_TOTALS"),
                               QStringLiteral("UNBILLED_TIME_TOTALS"),
                               QStringLiteral("BILLED_DIS_TOTALS"),
                               QStringLiteral("UNBILLED_DIS_TOTALS"),
                               QStringLiteral("SUBTOTAL"),
                               QStringLiteral("RETREM"),
                               QStringLiteral("TOTAL"),
                               QStringLiteral("UNBILLED_GST_DIS"),
                               QStringLiteral("UNBILLED_GST_TIME"),
                               QStringLiteral("UBT_COST"),
                               QStringLiteral("GSTOUT"),
                               QStringLiteral("UNBILLED_GST_TOTAL"),
                               QStringLiteral("DISCOUT")};

// The procedure's text inputs are this wide: a longer id (one still being typed) is cut, not refused.
QVariant fixedWidth(const QVariant &value, int width)
{
    // A null value stays null, so the procedure receives NULL rather than an empty string. For
    // example, a 25-character client number bound at width 20 keeps only its first 20 characters.
    return value.isNull() ? value : QVariant(value.toString().left(width));
}

QVariant currentValue(const Dataset &ds, const QString &column)
{
    // A closed dataset or one without a current row gives null instead of reading a value that is
    // not there.
    return ds.isActive() && ds.hasCurrentRow() ? ds.value(column) : QVariant();
}

} // namespace

const QString TSummaryQuery::Sql =
    QStringLiteral("SELECT * FROM FINANCIAL_SUMMARY (:INVOICEID, :DISCOUNT, :GSTR8, :PROF_NUM, :CLIENTNO)");

TSummaryQuery::TSummaryQuery(TDataAcc &data, QObject *parent) : QObject(parent), m_data(data)
{
    setObjectName(QStringLiteral("Summary"));
    // The browsing transaction ends, or the connection is replaced, only after the datasets are
    // closed: the statement goes first.
    data.WorkDocket.on(Dataset::Event::BeforeClose, [self = QPointer<TSummaryQuery>(this)](Dataset &) {
        // The handler can outlive this object, and the guard turns a call after destruction into
        // nothing.
        if (self)
            self->m_statement.reset();
    });
}

TSummaryQuery::~TSummaryQuery() = default;

db::Statement &TSummaryQuery::statement()
{
    db::Transaction &tra = m_data.session().readTransaction();
    // A new statement is prepared when there is none yet, or when the read transaction is a
    // different object from the one the statement was prepared on, as after the connection is
    // replaced.
    if (!m_statement || m_preparedOn != &tra) {
        m_statement.reset();
        m_statement = std::make_unique<db::Statement>(tra, Sql);
        m_preparedOn = &tra;
    }
    return *m_statement;
}

TSummaryQuery::Params TSummaryQuery::currentParams() const
{
    Params p;
    p.invoiceId = currentValue(m_data.WorkDocket, QStringLiteral("INVOICEID"));
    const QVariant discount = currentValue(m_data.WorkDocket, QStringLiteral("DISCOUNT"));
    // An empty discount is sent as 0 rather than NULL.
    p.discount = discount.isNull() ? QVariant(0) : discount;
    p.gstRate = currentValue(m_data.OfficeInfo, QStringLiteral("GST"));
    p.profNum = currentValue(m_data.OfficeInfo, QStringLiteral("PROF_NUM"));
    p.clientNo = currentValue(m_data.Client, QStringLiteral("AUTOCLIENTNO"));
    return p;
}

void TSummaryQuery::RefreshSummary()
{
    if (!m_data.DocketDB().isConnected())
        return;
    // A closed or empty work docket clears the result instead of running the procedure.
    if (!m_data.WorkDocket.isActive() || m_data.WorkDocket.isEmpty()) {
        clear();
        return;
    }
    run(currentParams());
}

void TSummaryQuery::requestRefresh()
{
    m_data.session().defer(QStringLiteral("RefreshSummary"),
                           [this] { runUserOperation([this] { RefreshSummary(); }); });
}

void TSummaryQuery::run(const Params &params)
{
    if (!m_data.DocketDB().isConnected())
        return;
    db::Statement &st = statement();
    // The docket id is cut to 16 characters and, below, the client number to 20, matching the
    // widths of the procedure's text inputs.
    st.bind(QStringLiteral("INVOICEID"), fixedWidth(params.invoiceId, 16));
    st.bind(QStringLiteral("DISCOUNT"), params.discount);
    st.bind(QStringLiteral("GSTR8"), params.gstRate);
    st.bind(QStringLiteral("PROF_NUM"), params.profNum);
    st.bind(QStringLiteral("CLIENTNO"), fixedWidth(params.clientNo, 20));
    st.open();
    // Always closed again, also when reading fails: the statement is used once more next time.
    const auto closeCursor = qScopeGuard([&st] { st.close(); });
    QStringList columns;
    QVector<QVariant> row;
    // When the procedure returns no row, both lists end up empty, just as after clear(), so
    // hasRow() is false. Rows after the first are never read.
    if (st.fetch()) {
        for (int c = 0; c < st.columnCount(); ++c) {
            columns << st.columns()[size_t(c)].name;
            row << st.value(c);
        }
    }
    // The lists are assigned only after the fetch succeeds, so a throw from open or fetch leaves
    // the previous result in place.
    m_columns = columns;
    m_row = row;
    emit changed();
}

void TSummaryQuery::clear()
{
    m_columns.clear();
    m_row.clear();
    emit changed();
}

QVariant TSummaryQuery::value(const QString &column) const
{
    // The lookup uses the upper-cased name, so "total" finds TOTAL. An unknown column, or no
    // result at all, gives a null QVariant.
    const qsizetype i = m_columns.indexOf(column.toUpper());
    return i < 0 ? QVariant() : m_row.value(i);
}

QString TSummaryQuery::text(const QString &column) const
{
    return datasetformat::plainText(value(column));
}

QString TSummaryQuery::displayText(const QString &column) const
{
    return datasetformat::format(value(column), displayFormat(column));
}

QString TSummaryQuery::displayFormat(const QString &column)
{
    // The column is matched case-insensitively against the amount list.
    return moneyColumns.contains(column.toUpper()) ? money : QString();
}
