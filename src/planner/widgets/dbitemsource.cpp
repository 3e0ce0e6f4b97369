/*
 * Reads appointment rows from EVENTS for a time range and writes item changes back through a
 * Dataset. readItems builds one SELECT bound to the range and, when bindsResources is true, to the
 * shown resources. It turns each row into a TPlannerItem, expanding recurring rows into
 * occurrences. insertItem, updateItem and deleteItem find or add the row by RECORDID and wrap each
 * edit in changeRow. Subclasses supply the range and positions: days per resource, a period per
 * resource, or a month without resource binding.
 */
#include "dbitemsource.h"

#include "core/errors.h"
#include "data/dataset.h"
#include "recurrence.h"

#include <QHash>

namespace {

const QString cRecordId = QStringLiteral("RECORDID");
const QString cStart = QStringLiteral("STARTTIME");
const QString cEnd = QStringLiteral("ENDTIME");
const QString cResource = QStringLiteral("RESOURCEID");
const QString cSubject = QStringLiteral("DESCRIPTION");
const QString cNotes = QStringLiteral("NOTES");
const QString cRecurrency = QStringLiteral("RECURRENCY");

// Lets a FieldsToItem handler read any column of the current statement row by name. Each column's
// index is looked up once and cached; a missing column caches -1 and is returned as a null
// QVariant.
class StatementFields : public TRowFields {
public:
    explicit StatementFields(const db::Statement &st) : m_st(st) {}
    QVariant value(const QString &column) const override
    {
        auto it = m_columns.find(column);
        if (it == m_columns.end())
            it = m_columns.insert(column, m_st.columnIndex(column));
        return *it < 0 ? QVariant() : m_st.value(*it);
    }

private:
    const db::Statement &m_st;
    mutable QHash<QString, int> m_columns;
};

// Forwards writes to the current row of the dataset, so the built-in columns and the ItemToFields
// handler write through the same interface.
class DatasetWriter : public TRowWriter {
public:
    explicit DatasetWriter(Dataset &ds) : m_ds(ds) {}
    void setValue(const QString &column, const QVariant &value) override { m_ds.setValue(column, value); }

private:
    Dataset &m_ds;
};

QVariant textOrNull(const QString &text)
{
    // Empty text is stored as SQL NULL rather than as an empty string.
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// Runs one change of the appointments dataset; a failed one leaves the dataset browsing.
template <typename Change> void changeRow(Dataset &ds, Change &&change)
{
    try {
        change();
    } catch (...) {
        // A failed edit, insert or post may leave the dataset editing. It is cancelled before the
        // exception is rethrown so that the next change starts from browsing.
        if (ds.isEditing())
            ds.cancel();
        throw;
    }
}

} // namespace

TDBItemSource::TDBItemSource(Dataset &events, QObject *parent) : TPlannerItemSource(parent), m_events(events) {}

void TDBItemSource::setResourceDataset(Dataset *resources)
{
    // On detaching, the resources are read once more while the old dataset is still reachable. If
    // the dataset is destroyed instead, the QPointer goes null and the list from the last
    // resources() call is used.
    if (!resources && m_resources)
        m_kept = this->resources();
    m_resources = resources;
}

void TDBItemSource::setNumberOfResources(int count)
{
    // Zero or negative counts become 1, so there is always at least one resource slot.
    m_numberOfResources = std::max(1, count);
}

QList<TDBItemSource::Resource> TDBItemSource::resources() const
{
    // While detached, the snapshot is returned unchanged.
    if (!m_resources)
        return m_kept;
    QList<Resource> list;
    Dataset &ds = *m_resources;
    if (!ds.isActive())
        return list;
    const int id = ds.columnIndex(cResource);
    const int caption = ds.columnIndex(cSubject);
    if (id < 0)
        return list;
    // Rows are fetched only until there are enough for NumberOfResources. A fetch that adds no
    // rows ends the loop so that it cannot spin.
    while (ds.rowCount() < m_numberOfResources && ds.canFetchMore())
        if (ds.fetchMore() == 0)
            break;
    for (int row = 0; row < ds.rowCount() && list.size() < m_numberOfResources; ++row) {
        if (ds.state() == Dataset::State::Insert && row == ds.currentRow())
            continue; // a row being typed is not a resource yet
        list.append({ds.valueAt(row, id), caption < 0 ? QString() : ds.valueAt(row, caption).toString()});
    }
    // Every read of an attached dataset that reaches this point refreshes the snapshot used when
    // detached.
    m_kept = list;
    return list;
}

QList<TPlannerPosition> TDBItemSource::positions() const
{
    QList<TPlannerPosition> list;
    // One position per resource, with a null date, because this base source has no per-day
    // columns.
    for (const Resource &r : resources())
        list.append({r.id, r.caption, QDate()});
    return list;
}

void TDBItemSource::synchronize()
{
    // Only emits changed; the listeners then read the items again.
    emit changed();
}

QList<TPlannerItem> TDBItemSource::readItems()
{
    QList<TPlannerItem> items;
    // Returns nothing when the source is inactive or the session has no connection, instead of
    // querying.
    if (!isActive() || !m_events.session().isConnected())
        return items;
    const QDateTime from = rangeStart();
    const QDateTime to = rangeEnd();

    // Matches rows that start before the range end and end after its start, plus zero-length rows
    // with a null end inside the range. Every row with a non-empty RECURRENCY is matched whatever
    // its dates, because its occurrences are worked out below.
    QString sql = QStringLiteral("SELECT * FROM EVENTS WHERE STARTTIME < :UPTO AND (ENDTIME > :SINCE OR "
                                 "(ENDTIME IS NULL AND STARTTIME >= :SINCE) OR RECURRENCY > '')");
    QVariantHash binds{{QStringLiteral("UPTO"), to}, {QStringLiteral("SINCE"), from}};
    if (bindsResources()) {
        QStringList names;
        for (const Resource &r : resources()) {
            // Each resource gets its own bind name: three resources give ":R0, :R1, :R2" in the IN
            // list.
            const QString name = QStringLiteral("R%1").arg(names.size());
            names << QLatin1Char(':') + name;
            binds.insert(name, r.id);
        }
        // With no resources shown, nothing is read, which also avoids an empty IN () in the SQL.
        if (names.isEmpty())
            return items;
        sql += QStringLiteral(" AND RESOURCEID IN (%1)").arg(names.join(QStringLiteral(", ")));
    }
    sql += QStringLiteral(" ORDER BY STARTTIME");

    db::Statement st(m_events.session().readTransaction(), sql);
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        st.bind(it.key(), it.value());
    // Column indices are looked up once before the fetch loop rather than by name on every row.
    const int key = st.columnIndex(cRecordId);
    const int start = st.columnIndex(cStart);
    const int end = st.columnIndex(cEnd);
    const int resource = st.columnIndex(cResource);
    const int subject = st.columnIndex(cSubject);
    const int notes = st.columnIndex(cNotes);
    const int recurrency = st.columnIndex(cRecurrency);
    StatementFields fields(st);
    st.open();
    while (st.fetch()) {
        TPlannerItem item;
        item.start = st.value(start).toDateTime();
        // Rows without a valid start time are skipped.
        if (!item.start.isValid())
            continue;
        item.key = st.value(key).toString();
        // A null end makes a zero-length item, and an end before the start is raised to the start.
        item.end = st.isNull(end) ? item.start : st.value(end).toDateTime();
        if (item.end < item.start)
            item.end = item.start;
        item.resource = st.value(resource);
        item.caption = st.value(subject).toString();
        item.notes = st.value(notes).toString();
        item.recurrency = st.value(recurrency).toString();
        // The handler runs after the built-in columns, so it can override any of them.
        if (m_fieldsToItem)
            m_fieldsToItem(fields, item);

        const TRecurrenceRule rule = TRecurrenceRule::fromText(item.recurrency);
        if (!rule.recurs()) {
            // The date test is repeated here because rows whose RECURRENCY text does not parse as
            // recurring were also fetched through the recurrence branch of the query.
            if (item.start < to && (item.end > from || (item.end == item.start && item.start >= from)))
                items.append(item);
            continue;
        }
        // Each occurrence keeps the series row's length. seriesStart and seriesEnd keep the stored
        // times, the key is shared, and occurrence records which instance this is, for deleteItem.
        const qint64 length = item.start.secsTo(item.end);
        for (const QDateTime &s : occurrenceStarts(rule, item.start, length, from, to)) {
            TPlannerItem occurrence = item;
            occurrence.seriesStart = item.start;
            occurrence.seriesEnd = item.end;
            occurrence.occurrence = s;
            occurrence.start = s;
            occurrence.end = s.addSecs(length);
            items.append(occurrence);
        }
    }
    st.close();
    return items;
}

void TDBItemSource::writeColumns(const TPlannerItem &item, TRowWriter &row) const
{
    // The resource and recurrence columns are written only when resources are bound. The
    // ItemToFields handler runs last and may overwrite anything.
    row.setValue(cStart, item.storedStart());
    row.setValue(cEnd, item.storedEnd());
    if (bindsResources())
        row.setValue(cResource, item.resource);
    row.setValue(cSubject, item.caption);
    row.setValue(cNotes, textOrNull(item.notes));
    if (bindsResources())
        row.setValue(cRecurrency, textOrNull(item.recurrency));
    if (m_itemToFields)
        m_itemToFields(item, row);
}

bool TDBItemSource::locate(const QString &key)
{
    // The dataset is opened on demand before it is searched by RECORDID.
    if (!m_events.isActive())
        m_events.open();
    return m_events.locate(cRecordId, key);
}

void TDBItemSource::insertItem(TPlannerItem &item)
{
    if (!isActive())
        return;
    completeNewItem(item);
    if (!m_events.isActive())
        m_events.open();
    // The new key is given to the item only after post succeeds. If changeRow rethrows, the item
    // keeps its old, empty key.
    const QString key = TPlannerItem::newKey();
    changeRow(m_events, [&] {
        m_events.insert();
        DatasetWriter row(m_events);
        row.setValue(cRecordId, key);
        // writeColumns skips the resource when resources are not bound, so an inserted row gets
        // the resource set by completeNewItem here. Updates leave it as stored.
        if (!bindsResources())
            row.setValue(cResource, item.resource);
        writeColumns(item, row);
        m_events.post();
    });
    item.key = key;
}

void TDBItemSource::updateItem(TPlannerItem &item)
{
    if (!isActive() || item.key.isEmpty())
        return;
    // A row that is gone raises an AppError instead of being inserted again.
    if (!locate(item.key))
        throw AppError(
            QStringLiteral("The appointment \"%1\" no longer exists: another user has deleted it.").arg(item.caption));
    changeRow(m_events, [&] {
        m_events.edit();
        DatasetWriter row(m_events);
        writeColumns(item, row);
        m_events.post();
    });
}

void TDBItemSource::deleteItem(const TPlannerItem &item)
{
    if (!isActive() || item.key.isEmpty() || !locate(item.key))
        return;
    // A single appointment loses its whole row at once.
    if (!item.isRecurring()) {
        m_events.deleteRow();
        return;
    }
    // One occurrence goes: the series keeps its row and excepts that occurrence.
    TRecurrenceRule rule = TRecurrenceRule::fromText(m_events.value(cRecurrency).toString());
    // The exception spans the occurrence for the series' length. For a 9:00 to 10:00 series,
    // deleting one occurrence adds an exception from that occurrence's 9:00 to 3600 seconds later.
    rule.exceptions.append({item.occurrence, item.occurrence.addSecs(item.seriesStart.secsTo(item.seriesEnd))});
    changeRow(m_events, [&] {
        m_events.edit();
        m_events.setValue(cRecurrency, rule.toText());
        m_events.post();
    });
}

// ---- day source

QList<TPlannerPosition> TDBDaySource::positions() const
{
    // Positions are grouped by resource, then by day. Two resources and three days give six
    // positions: resource A on days 0 to 2, then resource B on days 0 to 2.
    QList<TPlannerPosition> list;
    for (const Resource &r : resources())
        for (int d = 0; d < m_numberOfDays; ++d)
            list.append({r.id, r.caption, m_day.addDays(d)});
    return list;
}

void TDBDaySource::setDay(const QDate &day)
{
    m_day = day;
}

void TDBDaySource::setNumberOfDays(int days)
{
    // At least one day is always shown.
    m_numberOfDays = std::max(1, days);
}

QDateTime TDBDaySource::rangeStart() const
{
    return m_day.startOfDay();
}

QDateTime TDBDaySource::rangeEnd() const
{
    // The range is half-open, from Day at midnight to midnight NumberOfDays later; one day gives
    // exactly 24 hours.
    return m_day.addDays(m_numberOfDays).startOfDay();
}

// ---- period source

void TDBPeriodSource::setPeriod(const QDate &start, const QDate &end)
{
    m_start = start;
    // An end before the start is raised to the start, so the period is never empty.
    m_end = end < start ? start : end;
}

QDateTime TDBPeriodSource::rangeStart() const
{
    return m_start.startOfDay();
}

QDateTime TDBPeriodSource::rangeEnd() const
{
    // The end day is included: the range runs to the midnight after it.
    return m_end.addDays(1).startOfDay();
}

// ---- month source

void TDBMonthSource::completeNewItem(TPlannerItem &item) const
{
    // The new item takes the resource dataset's current row only when one exists; otherwise it
    // keeps the resource it came with.
    Dataset *resources = resourceDataset();
    if (resources && resources->isActive() && resources->hasCurrentRow())
        item.resource = resources->value(cResource);
}
