#pragma once

#include "itemsource.h"

#include <QPointer>
#include <functional>

#include "data/dataset.h"

// The columns of one appointment row, as a handler of an item source reads them...
class TRowFields {
public:
    virtual ~TRowFields() = default;
    // Null when the row has no such column.
    virtual QVariant value(const QString &column) const = 0;
};

// ... and writes them.
class TRowWriter {
public:
    virtual ~TRowWriter() = default;
    virtual void setValue(const QString &column, const QVariant &value) = 0;
};

// An item source over the appointments table (EVENTS). Items are read for the period shown by one
// query bound to the period and the resources shown, recurring appointments expanded; every
// insertion, change and deletion is written at once through the appointments dataset, the row
// found by its key (RECORDID).
//
// The source maps the key, start, end, resource, subject (DESCRIPTION), notes and recurrence rule
// (RECURRENCY) itself; more columns are mapped by the two handlers, when given.
class TDBItemSource : public TPlannerItemSource {
    Q_OBJECT

public:
    using FieldsToItem = std::function<void(const TRowFields &fields, TPlannerItem &item)>;
    using ItemToFields = std::function<void(const TPlannerItem &item, TRowWriter &fields)>;

    explicit TDBItemSource(Dataset &events, QObject *parent = nullptr);

    Dataset &events() const { return m_events; }
    // The resources shown are the first NumberOfResources rows of this dataset, in its order,
    // captioned with their DESCRIPTION. Detached (null), the source keeps the resources it had.
    void setResourceDataset(Dataset *resources);
    Dataset *resourceDataset() const { return m_resources; }
    void setNumberOfResources(int count);
    int numberOfResources() const { return m_numberOfResources; }

    void setFieldsToItem(FieldsToItem handler) { m_fieldsToItem = std::move(handler); }
    void setItemToFields(ItemToFields handler) { m_itemToFields = std::move(handler); }

    QList<TPlannerPosition> positions() const override;
    QList<TPlannerItem> readItems() override;
    void insertItem(TPlannerItem &item) override;
    void updateItem(TPlannerItem &item) override;
    void deleteItem(const TPlannerItem &item) override;

    // The views drop items whose rows are gone (and show what others changed): they read again.
    void synchronize();

    // The resources shown: id and caption of each, in order.
    struct Resource {
        QVariant id;
        QString caption;
    };
    QList<Resource> resources() const;

protected:
    // The period whose items are read.
    virtual QDateTime rangeStart() const = 0;
    virtual QDateTime rangeEnd() const = 0;
    // Whether items are read for the resources shown only, and their resource and recurrence
    // columns written.
    virtual bool bindsResources() const { return true; }
    // Gives a new item what the view cannot (its owner, for a view without resources).
    virtual void completeNewItem(TPlannerItem &item) const { Q_UNUSED(item); }

private:
    void writeColumns(const TPlannerItem &item, TRowWriter &row) const;
    bool locate(const QString &key);

    Dataset &m_events;
    QPointer<Dataset> m_resources;
    int m_numberOfResources = 1;
    // The resources of the last attachment, kept while detached.
    mutable QList<Resource> m_kept;
    FieldsToItem m_fieldsToItem;
    ItemToFields m_itemToFields;
};

// The day grid's source: NumberOfDays columns per resource, starting at Day.
class TDBDaySource : public TDBItemSource {
    Q_OBJECT

public:
    using TDBItemSource::TDBItemSource;

    Axis axis() const override { return Axis::DayTime; }
    QList<TPlannerPosition> positions() const override;

    QDate day() const { return m_day; }
    void setDay(const QDate &day);
    int numberOfDays() const { return m_numberOfDays; }
    void setNumberOfDays(int days);

protected:
    QDateTime rangeStart() const override;
    QDateTime rangeEnd() const override;

private:
    QDate m_day = QDate::currentDate();
    int m_numberOfDays = 1;
};

// The week grid's source: one row per resource over the days from the period's start to its end.
class TDBPeriodSource : public TDBItemSource {
    Q_OBJECT

public:
    using TDBItemSource::TDBItemSource;

    Axis axis() const override { return Axis::Days; }
    QDate periodStart() const override { return m_start; }
    QDate periodEnd() const override { return m_end; }
    void setPeriod(const QDate &start, const QDate &end) override;

protected:
    QDateTime rangeStart() const override;
    QDateTime rangeEnd() const override;

private:
    QDate m_start = QDate::currentDate();
    QDate m_end = QDate::currentDate();
};

// The month view's source: the appointments of every resource over the days the view shows. It
// writes no resource or recurrence column; a new appointment belongs to the current row of the
// resource dataset.
class TDBMonthSource : public TDBPeriodSource {
    Q_OBJECT

public:
    using TDBPeriodSource::TDBPeriodSource;

    QList<TPlannerPosition> positions() const override { return {}; }

protected:
    bool bindsResources() const override { return false; }
    void completeNewItem(TPlannerItem &item) const override;
};
