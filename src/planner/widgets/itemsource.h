#pragma once

#include "planneritem.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

// One column of a day grid (one row of a grid laid out across): the resource it belongs to and,
// for a grid of times of day, its date.
struct TPlannerPosition {
    QVariant resource;
    QString resourceCaption;
    QDate date; // invalid when the grid's time axis runs over days
};

// What a planner view reads its items from and writes its changes to. The views know this
// interface only; sources bound to a database implement it without touching any widget.
class TPlannerItemSource : public QObject {
    Q_OBJECT

public:
    // The time axis of a grid: times of one day (split into units of minutes), or whole days.
    enum class Axis { DayTime, Days };

    using QObject::QObject;

    virtual Axis axis() const = 0;
    // The grid's positions, in order.
    virtual QList<TPlannerPosition> positions() const = 0;
    // The days of an axis over days (also the days a month view shows).
    virtual QDate periodStart() const { return {}; }
    virtual QDate periodEnd() const { return {}; }
    // Views that choose their own period (a month view) tell the source.
    virtual void setPeriod(const QDate &first, const QDate &last)
    {
        Q_UNUSED(first);
        Q_UNUSED(last);
    }

    // The items of the positions and period shown, occurrences of recurring ones expanded. An
    // inactive source has none.
    virtual QList<TPlannerItem> readItems() = 0;
    // Stores a new item and gives it its key.
    virtual void insertItem(TPlannerItem &item) = 0;
    // Stores a changed item (an occurrence changes its series).
    virtual void updateItem(TPlannerItem &item) = 0;
    // Removes an item (an occurrence is excepted from its series).
    virtual void deleteItem(const TPlannerItem &item) = 0;

    bool isActive() const { return m_active; }
    // Switching a source on makes its views read it again; switched off, it reads and writes
    // nothing.
    void setActive(bool active);

signals:
    // What the views show has changed (positions, period or items): they read it again.
    void changed();

private:
    bool m_active = false;
};
